#pragma once
// TfrmMain, the main window and the owner of the running system: the item
// collection, the connectivity guard, the report mail, the focused item's
// status panel and the explorer tree. Every change to the set of items and
// every start or stop goes through its commands, on the window thread; after
// each check, the item's monitor thread hands the item over to
// ItemCycleDone, which repaints that item's row and, for the focused item,
// the status panel.
//
// The commands are QActions (TMainActions) shared by the main menu, the tool
// bar and the context menu. Message boxes and file dialogs go through
// TOperatorPrompts; failures that no command waits for go to the message
// log, never into a box of their own.

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/UnitMonitorItems.h"
#include "guard/GuardReaction.h"
#include "ui/MainActions.h"
#include "ui/MainWindowParts.h"

class QCloseEvent;
class QLabel;
class QSplitter;
class QSystemTrayIcon;
class QTimer;
class TCustomIniFile;
class TItemFileImage;
class TLocalNetChecker;
class TPublishedItems;
class TRegularMail;
class TWindowThread;

namespace ui {

class TGuardIndicator;
class TMessageLog;
class TMessageLogDialog;
class TOperatorPrompts;

// What the window asks of the item editor.
struct TItemEditRequest {
  enum class TMode {
    New,    // a new item of Kind
    Edit,   // Item, changed
    Clone,  // a new item filled from Item, named "NAME (2)" (the first free number)
  };
  TMode Mode = TMode::New;
  std::uint8_t Kind = 0;
  const TbaseMonitorItem* Item = nullptr;
  // Whether some item has this name, letters compared without regard to case.
  std::function<bool(const std::string& name)> NameExists;
};

// The dialogs of other parts of the program that the window opens. A command
// whose dialog is not given is disabled.
struct TMainWindowDialogs {
  // The item editor. Returns the item it built (not started, events not
  // set), or nullptr when the operator cancels; may raise an error with a
  // message.
  std::function<std::shared_ptr<TbaseMonitorItem>(QWidget* parent, const TItemEditRequest& request)>
      EditItem;
  // The options dialog, on its connection page or its first page; true when
  // the operator confirmed it and the options are written.
  std::function<bool(QWidget* parent, bool connectionPage)> Options;
  std::function<void(QWidget* parent)> MailTemplates;
  // The history window of an item whose log file exists. Without one, the
  // log file opens in the desktop's viewer.
  std::function<void(QWidget* parent, const std::shared_ptr<TbaseMonitorItem>& item)> History;
};

struct TMainWindowSetup {
  TCustomIniFile* Items = nullptr;          // the items store (required)
  const TCustomIniFile* Options = nullptr;  // the options store (required)
  // Runs the report mail's timer; the process's window thread when null.
  std::shared_ptr<TWindowThread> WindowThread;
  TOperatorPrompts* Prompts = nullptr;  // required; outlives the window
  TMessageLog* Messages = nullptr;      // the window makes its own when null
  // Whether the desktop has a system tray (QSystemTrayIcon's answer when
  // empty).
  std::function<bool()> TrayAvailable;
  bool StartGuard = true;
  bool StartRegularMail = true;
  TMainWindowParts Parts;  // StandardMainWindowParts() when empty
  TMainWindowDialogs Dialogs;
  // Called after each ItemCycleDone (measurements).
  std::function<void(TbaseMonitorItem& item)> CycleObserver;
  // Where the collection publishes its items for other threads (the metrics
  // endpoint), and who else hears the guard's state reports; both optional.
  std::shared_ptr<TPublishedItems> Published;
  std::function<void(std::uint8_t state)> GuardObserver;
};

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  // Runs the start-up in its order: report mail, items loaded (and started
  // when marked), guard, list, status panel, explorer, caption, servers,
  // tray icon. The window is not shown yet.
  explicit TfrmMain(TMainWindowSetup setup, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // ---- Operations that other parts call -------------------------------------
  // Whether some item has this name, letters compared without regard to case.
  bool ItemNameExists(const std::string& name) const;
  // The items' after-check handler, on the window thread.
  void ItemCycleDone(TbaseMonitorItem& item);
  // The guard's state handler, on the window thread.
  void ConnectionStateChanged(std::uint8_t state);
  void RebuildServerList();
  // Replaces the guard by a new one that reads the options now.
  void SetUpConnectionGuard();

  // ---- Commands ----------------------------------------------------------------
  void NewItem(std::uint8_t kind);
  void EditItem();
  // New item filled from the first selected one.
  void CloneItem();
  void DeleteItems();
  void StartSelected();
  void StopSelected();
  void StartAll();
  void StopAll();
  void ShowHistory();
  void ShowAllItems();
  void ShowOptions(bool connectionPage);
  void ShowMailTemplates();
  void ShowMessages();
  void importConfiguration();
  void exportConfiguration();
  void ShowHelp();
  void ShowContact();
  void ShowAbout();
  // Ends the program at once, without the "Tray" check.
  void ExitProgram();
  // Brings the window back from the tray (or from behind other windows).
  void ShowWindowAgain();

  // ---- Parts, for the program and for tests --------------------------------------
  TMonitorItems& MonitorItems() { return FMonitorItems; }
  TItemListPart& ItemList() const { return *FItemList; }
  TStatusPanelPart* StatusPanel() const { return FStatusPanel.get(); }
  TExplorerPart& Explorer() const { return *FExplorer; }
  TLocalNetChecker* LocalNetChecker() const { return FLocalNetChecker.get(); }
  const TMainActions& Actions() const { return FActions; }
  TGuardIndicator& GuardIndicator() const { return *FGuardIndicator; }
  TMessageLog& Messages() const { return *FMessages; }
  QLabel& MessageLabel() const { return *FMessageLabel; }
  QSystemTrayIcon& TrayIcon() const { return *FTrayIcon; }
  // The tray click rule: hides a visible window, else shows it again.
  void TrayIconClicked();
  // Shows a balloon through the tray icon; without a tray it goes to the
  // message log.
  void ShowBalloon(const QString& title, const QString& text);

 signals:
  // The program should end (Exit, or closing without "Tray").
  void QuitRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildLayout();
  void PlaceOnScreen();
  void BuildStatusBar();
  void BuildTrayIcon();
  void ConnectCommands();
  void LoadItems();
  void ConnectItem(TbaseMonitorItem& item);
  // The editor's answer to New or Clone: saved, listed, started when marked.
  void AddEditedItem(const TItemEditRequest& request);
  TItemEditRequest EditRequest(TItemEditRequest::TMode mode, std::uint8_t kind,
                               const TbaseMonitorItem* item) const;
  void ReplaceStatusPanel();
  void FocusedItemChanged(TbaseMonitorItem* item);
  void RefreshFocusedPanel(TbaseMonitorItem& item);
  void ReloadItemsFromFile(const TItemFileImage& before);
  // One message-log entry per non-empty line.
  void AppendMessages(const std::string& lines);
  bool HidesToTray() const;
  void ShowMessageInStatusBar(const QString& text);
  // Runs a command's body; an error it raises is shown in a warning box.
  void Guarded(const std::function<void()>& body);
  TMonitorItems::ItemPtr FirstSelected() const;

  TMainWindowSetup Setup;
  // What the items' after-check handler reaches the window through; cleared
  // when the window goes, so a hand-over already on its way finds nobody.
  std::shared_ptr<TfrmMain*> FLink;
  TMonitorItems FMonitorItems;
  std::unique_ptr<TRegularMail> FRegularMail;
  std::unique_ptr<TLocalNetChecker> FLocalNetChecker;

  TMainActions FActions;
  QSplitter* Splitter1 = nullptr;  // explorer | main panel
  QSplitter* Splitter2 = nullptr;  // list / status panel
  QWidget* PanelExplorer = nullptr;
  QWidget* PanelChart = nullptr;
  std::unique_ptr<TItemListPart> FItemList;
  std::unique_ptr<TExplorerPart> FExplorer;
  std::unique_ptr<TStatusPanelPart> FStatusPanel;

  TGuardIndicator* FGuardIndicator = nullptr;
  QLabel* FMessageLabel = nullptr;
  QTimer* FMessageTimer = nullptr;
  TMessageLog* FMessages = nullptr;
  TMessageLogDialog* FMessageDialog = nullptr;
  QSystemTrayIcon* FTrayIcon = nullptr;
  bool FExiting = false;
};

}  // namespace ui
