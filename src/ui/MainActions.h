#pragma once
// The main window's commands as QActions, and the menus and the tool bar
// made of them. One QAction per command carries its menu caption (text), its
// tool-bar caption (iconText), its hint, icon and shortcut; the main menu
// and the tool bar show that same action. Where the context menu or the
// tray menu words a command differently, it shows a forwarding entry that
// triggers the command's action and follows its enabled state.

#include <QList>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QToolBar;
class QToolButton;
class QWidget;

namespace ui {

struct TMainActions {
  // New item of each registered kind ("HTTP" ... "Database"), in code
  // order; an action's data() is its kind's code.
  std::vector<QAction*> NewKind;
  QAction* Edit = nullptr;
  QAction* Clone = nullptr;  // context menu only
  QAction* Delete = nullptr;
  QAction* StartSelected = nullptr;
  QAction* StopSelected = nullptr;
  QAction* StartAll = nullptr;
  QAction* StopAll = nullptr;
  QAction* Report = nullptr;  // history and report
  QAction* ShowAllItems = nullptr;
  QAction* Options = nullptr;
  QAction* MailTemplates = nullptr;
  QAction* Messages = nullptr;  // the message log
  QAction* Import = nullptr;
  QAction* Export = nullptr;
  QAction* Help = nullptr;
  QAction* Contact = nullptr;
  QAction* About = nullptr;
  QAction* Exit = nullptr;
  QAction* ShowWindow = nullptr;  // the tray menu's first entry

  // The drop-down of the tool bar's "添加" button (popupMenuAddNew).
  QMenu* AddNewMenu = nullptr;
  QToolButton* NewButton = nullptr;

  // Creates every action (children of `owner`) with captions, hints, icons
  // and shortcuts. The actions trigger nothing yet: the window connects them.
  static TMainActions Create(QWidget* owner);

  // "文件(&F)", "监控项目(&M)", "监测(&O)", "历史/报告(&R)", "工具(&T)",
  // "帮助(&H)", each with its entries.
  void FillMainMenu(QMenuBar* menuBar) const;
  // tbNew, tbEdit, tbDelete | tbStart, tbStop | tbReport | tbOptions, tbHelp.
  void FillToolBar(QToolBar* toolBar);
  // PopupMenuMonitorItem: "添加" (the kinds), "编辑", "克隆", "删除" | "开始",
  // "停止" | "历史/报告" | "显示所有监测项目". Entries are children of
  // `owner`; the list holds separators as separator actions.
  QList<QAction*> ContextMenuActions(QObject* owner) const;
  // PopupMenuTray: the show entry | "退出(&E)".
  void FillTrayMenu(QMenu* menu) const;

  // Every command action (for tests and for enabling by availability).
  QList<QAction*> Commands() const;
};

// An entry that shows `text` and triggers `command`, enabled while it is.
QAction* ForwardingAction(QAction* command, const QString& text, QObject* owner);

}  // namespace ui
