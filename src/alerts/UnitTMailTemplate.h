#pragma once
// Mail templates: named subject and body texts with placeholders, kept in the
// template store (TemplatesIni, "MailTemplate.txt", one section per template
// with the keys "Subject" and "Body"), and the composition of one
// notification mail for one item.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class TbaseMonitorItem;
class TMultiLineMemIniFile;
struct TstatusInfo;

struct TMailTemplate {
  std::string Name;
  std::string Subject;
  std::string Body;  // CR LF line breaks
};

struct TMailVariableDetail {
  std::string Variable;
  std::string Detail;
};

// The placeholders offered to the operator, in the order the template editor
// lists them.
extern const std::array<TMailVariableDetail, 6> MailVariables;

// Template names are equal when they are equal after lowering the ASCII
// letters A-Z; other bytes (UTF-8 letters included) must match exactly.
bool SameTemplateName(const std::string& a, const std::string& b);

// The template store for one operation: create, LoadFromFile, work, and
// SaveToFile when something changed. Records are copied in and out. Errors
// are std::runtime_error with the messages the dialogs show.
class TMailTemplateList {
 public:
  // Works on `store`, or on TemplatesIni when null.
  explicit TMailTemplateList(TMultiLineMemIniFile* store = nullptr);

  // Appends one template per section of the store, in file order, through
  // Add (the list is not emptied first). A section whose name repeats an
  // earlier section's (SameTemplateName) is skipped: every read of the store
  // finds the earlier one, so the first wins (see IgnoredTemplateSections).
  // The store is read as one consistent copy, so a save on another thread is
  // seen either completely or not at all.
  void LoadFromFile();
  // Replaces the whole store by the templates of this list ("Subject", then
  // "Body", in list order; nothing else) and writes the file.
  void SaveToFile() const;

  // "Template NAME already exist" when the name is taken.
  void Add(const TMailTemplate& mailTemplate);
  // "Template does not exist"
  void Delete(const std::string& name);
  // "Template not found"
  TMailTemplate GetByName(const std::string& name) const;
  // Replaces the first template named `name` by `mailTemplate`, name
  // included (a rename; the new name is not checked). "Template not found"
  void Update(const std::string& name, const TMailTemplate& mailTemplate);
  bool Exists(const std::string& name) const;
  int Count() const;
  // 0 <= index < Count()
  TMailTemplate GetByIndex(int index) const;

 private:
  std::size_t IndexOf(const std::string& name) const;  // npos when missing
  TMultiLineMemIniFile& Store() const;

  TMultiLineMemIniFile* StoreOverride;
  std::vector<TMailTemplate> Templates;
};

// A section of the template store that gives no template, because its name
// repeats the name of an earlier section (hand-edited or imported files).
struct TIgnoredTemplateSection {
  std::string Name;     // the ignored section
  std::string Earlier;  // the section that is the template of that name
};
// The ignored sections of `store` (TemplatesIni when null), in file order.
std::vector<TIgnoredTemplateSection> IgnoredTemplateSections(TMultiLineMemIniFile* store = nullptr);
// Tells the operator (ReportOperatorMessage) about each ignored section:
// Ignoring section "NAME" of FILE: template "EARLIER" comes first, and
// template names ignore letter case
// Front-ends call it whenever the template file has been loaded.
void ReportIgnoredTemplateSections(TMultiLineMemIniFile* store = nullptr);

// The built-in template (empty Name); never stored, never listed.
TMailTemplate DefaultMailTemplate();

// The six placeholders replaced by the item's values, one pass each in this
// order over the whole text: <%ItemName%>, <%Host%>, <%Time%>, <%Status%>,
// <%Description%>, <%StartTime%>. A value put in by an earlier pass is seen
// by the later ones. Time, status and description are those of `result`,
// the check being reported. The start time is read under the item's lock,
// since Start may renew it meanwhile.
std::string ReplaceMailVariables(const TbaseMonitorItem& item, const TstatusInfo& result,
                                 const std::string& text);

// The subject and body for the item's `result` from the template
// `templateName`, or from the default template when the name is empty or not
// in the store.
TMailTemplate BuildNotificationMail(const TbaseMonitorItem& item, const TstatusInfo& result,
                                    const std::string& templateName,
                                    TMultiLineMemIniFile* store = nullptr);
