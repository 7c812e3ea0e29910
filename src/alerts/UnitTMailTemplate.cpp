/*
 * Keeps mail templates as sections of an INI-style store and fills their placeholders for one
 * notification. TMailTemplateList copies the store's text (the given store or TemplatesIni) and
 * builds a vector of records from it. It looks records up by name with case ignored, and on save
 * writes a fresh text with one SetText followed by UpdateFile. BuildNotificationMail loads a new
 * list on every call, picks a template or the built-in one, and runs ReplaceMailVariables over
 * subject and body.
 */
#include "alerts/UnitTMailTemplate.h"

#include <stdexcept>

#include "config/UnitMultiLineMemIni.h"
#include "config/UnitPublicFunctions.h"
#include "engine/UnitBaseMonitorItem.h"
#include "platform/DateTime.h"
#include "platform/OperatorMessages.h"
#include "platform/TextUtil.h"

// This list and the literals in ReplaceMailVariables are kept apart: an entry added here is shown
// to the operator but is not replaced until ReplaceMailVariables gets a pass for it too.
const std::array<TMailVariableDetail, 6> MailVariables = {{
    {"<%ItemName%>", "Monitoring Item Name"},
    {"<%Host%>", "Monitoring Host/URL"},
    {"<%Time%>", "Time of the last monitoring"},
    {"<%Status%>", "Last Status of the monitoring item (Error or Recovered)"},
    {"<%Description%>", "Description of the last monitoring"},
    {"<%StartTime%>", "Monitoring start time"},
}};

namespace {

// The search resumes after the inserted text, so a replacement is never scanned again within one
// call: ReplaceAll("aa", "a", "ab") finds twice and gives "abab".
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

// Any status other than 0 and 1 gives an empty text, so <%Status%> just disappears from the mail.
std::string StatusText(std::uint8_t status) {
  if (status == 0) return "OK(Recovered)";
  if (status == 1) return "Error";
  return {};
}

// The earlier section whose name `sections[index]` repeats, or nullptr.
const std::string* EarlierSection(const std::vector<std::string>& sections, std::size_t index) {
  // Returns the first matching earlier name, so with sections "A", "a", "A" both index 1 and index
  // 2 point to "A" at index 0.
  for (std::size_t i = 0; i < index; ++i)
    if (SameTemplateName(sections[i], sections[index])) return &sections[i];
  return nullptr;
}

TMultiLineMemIniFile& StoreOrTemplatesIni(TMultiLineMemIniFile* store) {
  if (store) return *store;
  // With no store given and TemplatesIni not open, the list's load and save and
  // IgnoredTemplateSections all fail with this message.
  if (!TemplatesIni) throw std::runtime_error("The mail template file is not open");
  return *TemplatesIni;
}

std::vector<std::string> SectionsOf(const TMultiLineMemIniFile& copy) {
  std::vector<std::string> sections;
  copy.ReadSections(sections);
  return sections;
}

}  // namespace

bool SameTemplateName(const std::string& a, const std::string& b) {
  return EqualsNoCaseAscii(a, b);
}

TMailTemplateList::TMailTemplateList(TMultiLineMemIniFile* store) : StoreOverride(store) {}

TMultiLineMemIniFile& TMailTemplateList::Store() const {
  return StoreOrTemplatesIni(StoreOverride);
}

void TMailTemplateList::LoadFromFile() {
  // One consistent copy of the store, taken under its lock; the sections are
  // then read from the copy.
  TMultiLineMemIniFile copy("");
  copy.SetText(Store().GetText());
  const std::vector<std::string> sections = SectionsOf(copy);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // A repeated name would make Add refuse the whole file, and with it
    // every alert mail; the store reads the first section of a name anyway.
    if (EarlierSection(sections, i) != nullptr) continue;
    const std::string& name = sections[i];
    // The duplicate check in Add is against the list, not the file, so a second LoadFromFile on
    // the same list throws "already exist" at its first template.
    Add({name, copy.ReadString(name, "Subject", ""), copy.ReadString(name, "Body", "")});
  }
}

void TMailTemplateList::SaveToFile() const {
  TMultiLineMemIniFile fresh("");
  for (const auto& t : Templates) {
    // Sections are written in list order, so the next LoadFromFile sees the list's order; keys
    // other than Subject and Body in the old store are dropped.
    fresh.WriteString(t.Name, "Subject", t.Subject);
    fresh.WriteString(t.Name, "Body", t.Body);
  }
  // Replacing the whole text at once keeps a reader on a monitor thread from
  // seeing the store half rewritten.
  TMultiLineMemIniFile& store = Store();
  store.SetText(fresh.GetText());
  store.UpdateFile();
}

std::size_t TMailTemplateList::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < Templates.size(); ++i)
    if (SameTemplateName(Templates[i].Name, name)) return i;
  return std::string::npos;
}

void TMailTemplateList::Add(const TMailTemplate& mailTemplate) {
  if (Exists(mailTemplate.Name))
    throw std::runtime_error("Template " + mailTemplate.Name + " already exist");
  Templates.push_back(mailTemplate);
}

void TMailTemplateList::Delete(const std::string& name) {
  const auto i = IndexOf(name);
  if (i == std::string::npos) throw std::runtime_error("Template does not exist");
  Templates.erase(Templates.begin() + static_cast<std::ptrdiff_t>(i));
}

TMailTemplate TMailTemplateList::GetByName(const std::string& name) const {
  const auto i = IndexOf(name);
  if (i == std::string::npos) throw std::runtime_error("Template not found");
  return Templates[i];
}

void TMailTemplateList::Update(const std::string& name, const TMailTemplate& mailTemplate) {
  const auto i = IndexOf(name);
  if (i == std::string::npos) throw std::runtime_error("Template not found");
  Templates[i] = mailTemplate;
}

bool TMailTemplateList::Exists(const std::string& name) const {
  return IndexOf(name) != std::string::npos;
}

int TMailTemplateList::Count() const { return static_cast<int>(Templates.size()); }

TMailTemplate TMailTemplateList::GetByIndex(int index) const {
  // at() throws std::out_of_range past the end; a negative index becomes a huge size_t and fails
  // the same way.
  return Templates.at(static_cast<std::size_t>(index));
}

std::vector<TIgnoredTemplateSection> IgnoredTemplateSections(TMultiLineMemIniFile* store) {
  TMultiLineMemIniFile copy("");
  copy.SetText(StoreOrTemplatesIni(store).GetText());
  const std::vector<std::string> sections = SectionsOf(copy);
  std::vector<TIgnoredTemplateSection> ignored;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // Earlier is always the first section of that name, so "X", "x", "X" give two entries that
    // both name "X".
    if (const std::string* earlier = EarlierSection(sections, i))
      ignored.push_back({sections[i], *earlier});
  }
  return ignored;
}

void ReportIgnoredTemplateSections(TMultiLineMemIniFile* store) {
  const std::string file = StoreOrTemplatesIni(store).FileName;
  for (const auto& section : IgnoredTemplateSections(store)) {
    ReportOperatorMessage("Ignoring section \"" + section.Name + "\" of " + file + ": template \"" +
                          section.Earlier +
                          "\" comes first, and template names ignore letter case");
  }
}

TMailTemplate DefaultMailTemplate() {
  return {"", "[Ostravue] Notification Email for <%ItemName%>",
          "Monitoring Item Name: <%ItemName%>\r\n"
          "Host: <%Host%>\r\n"
          "Time: <%Time%>\r\n"
          "Status: <%Status%>\r\n"
          "Description: <%Description%>\r\n"
          "Monitoring Start: <%StartTime%>"};
}

std::string ReplaceMailVariables(const TbaseMonitorItem& item, const TstatusInfo& result,
                                 const std::string& text) {
  // Each pass scans the output of the previous one: a Description holding "<%ItemName%>" stays
  // literal, while an item name holding "<%Host%>" becomes the host.
  std::string out = ReplaceAll(text, "<%ItemName%>", item.Name);
  out = ReplaceAll(out, "<%Host%>", item.Host);
  out = ReplaceAll(out, "<%Time%>", DateTimeToStr(result.CheckTime));
  out = ReplaceAll(out, "<%Status%>", StatusText(result.Status));
  out = ReplaceAll(out, "<%Description%>", result.Description);
  out = ReplaceAll(out, "<%StartTime%>", DateTimeToStr(item.StartTime()));
  return out;
}

TMailTemplate BuildNotificationMail(const TbaseMonitorItem& item, const TstatusInfo& result,
                                    const std::string& templateName, TMultiLineMemIniFile* store) {
  // A fresh list is read for every notification, so a newly saved template applies to the next
  // mail; if the store is closed this throws before any template is chosen.
  TMailTemplateList list(store);
  list.LoadFromFile();
  // An empty name skips the lookup, and a name that matches nothing in any letter case falls back
  // to the default text instead of failing.
  TMailTemplate mail = !templateName.empty() && list.Exists(templateName)
                           ? list.GetByName(templateName)
                           : DefaultMailTemplate();
  mail.Subject = ReplaceMailVariables(item, result, mail.Subject);
  mail.Body = ReplaceMailVariables(item, result, mail.Body);
  return mail;
}
