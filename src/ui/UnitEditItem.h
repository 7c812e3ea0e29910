#pragma once
// TfrmEditItem, the item editor: the modal dialog in which the operator
// creates an item of a chosen kind or changes one. It shows the settings
// every kind shares, the detail page of the item's kind, the failure and
// recovery actions and a page of further settings, and checks the name and
// the block-out times before it closes with OK.
//
// The editor never changes an item: FillItemEditor copies an item into a
// fresh editor, and BuildItemFromEditor makes a new item from the editor's
// controls. Saving, replacing and starting the item are the main window's.

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/DateTime.h"
#include "ui/ItemEditorServices.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TbaseMonitorItem;

namespace ui {

class TAlertPage;
class TDbItemPage;
class TDnsItemPage;
class THttpItemPage;
class TItemPage;
class TItemTestNow;
class TLineServiceItemPage;
class TOtherSettingsPage;
class TPingItemPage;
class TUpDown;

class TfrmEditItem : public QDialog {
  Q_OBJECT

 public:
  static constexpr int KindCount = 8;

  explicit TfrmEditItem(TItemEditorServices services, QWidget* parent = nullptr);
  ~TfrmEditItem() override;

  // Shows the detail page of `kind` (0 HTTP ... 7 Database) and only that
  // one, with the dialog's caption. Raises std::runtime_error for a kind
  // that has no page.
  void SetServiceType(std::uint8_t kind);
  std::uint8_t GetServiceType() const { return FServiceType; }
  // Both template lists get the names of the template store, in file
  // order, none chosen.
  void FillTemplateLists();
  // Puts "http://" or "https://" in front of an HTTP or HTTPS address that
  // lacks it.
  void NormalizeUrl();
  // Turns the editor into one for a new item of this name (a clone).
  void MakeNewItemNamed(const std::string& name);
  // The detail page of the kind being edited.
  TItemPage& DetailPage() const;

  // ---- Fields -------------------------------------------------------------------
  std::uint8_t FServiceType = 0;
  TDateTime FCreateTime = 0;  // the item's own when editing; set at OK when new
  bool FIsEdit = false;       // filled from an existing item
  std::string FOldName;       // that item's name; empty for a new item

  // ---- Controls -------------------------------------------------------------------
  QLineEdit* EditName = nullptr;
  TUpDown* udInterval = nullptr;  // seconds
  QCheckBox* cbAutoStart = nullptr;
  QPushButton* BBtnOk = nullptr;
  QPushButton* bbtnCancel = nullptr;
  QTabWidget* pcAdvanced = nullptr;
  THttpItemPage* tsHttpDetail = nullptr;
  TLineServiceItemPage* tsFtpDetail = nullptr;
  TLineServiceItemPage* tsSMTPDetail = nullptr;
  TLineServiceItemPage* tsPop3Detail = nullptr;
  TPingItemPage* tsPingDetail = nullptr;
  TDnsItemPage* tsDNSDetail = nullptr;
  TDbItemPage* tsDBDetail = nullptr;
  TAlertPage* tsAlert = nullptr;
  TAlertPage* tsAlertRecover = nullptr;
  TOtherSettingsPage* tsOther = nullptr;
  TItemTestNow* TestNow = nullptr;

 private:
  void BuildPages();
  QWidget* NameRow();
  QWidget* ButtonRow();
  // The OK button: the checks in their order; closes with OK when all pass,
  // else shows the first failure and stays open.
  void btnOKClick();
  // The first failing check's message and the control to focus; true when
  // every check passes.
  bool CheckFields(QString& message, QWidget*& focus);
  void FocusControl(QWidget* control);
  void ShowTemplateManager();
  // The item as it stands in the dialog, for a test.
  std::shared_ptr<TbaseMonitorItem> ItemToTest() const;

  TItemEditorServices FServices;
  std::array<TItemPage*, KindCount> FPages{};  // by kind
};

// The main window's half of the editor's contract: an item into a fresh
// editor (edit mode), and a new, stopped item of the editor's kind from its
// controls. Building raises std::runtime_error when a block-out time is not
// a time of day.
void FillItemEditor(const TbaseMonitorItem& item, TfrmEditItem& editor);
std::shared_ptr<TbaseMonitorItem> BuildItemFromEditor(const TfrmEditItem& editor);

// The address an HTTP (0) or HTTPS (1) item is saved with: "http://" or
// "https://" in front unless the text, upper-cased, contains "HTTP://"
// or "HTTPS://" already. Other kinds keep their text.
std::string NormalizedUrl(std::uint8_t kind, const std::string& text);

}  // namespace ui
