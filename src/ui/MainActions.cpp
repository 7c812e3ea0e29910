/*
 * Creates the main window's command actions and places them in the menu bar, the tool bar, the
 * item context menu and the tray menu. Create must run first, because the other functions only
 * arrange the actions it made. FillToolBar also builds the "添加" button around AddNewMenu and keeps
 * it in NewButton. The main menu and the tool bar show the same action objects, while other
 * wordings come from ForwardingAction entries that trigger a command and copy its enabled state.
 */
#include "ui/MainActions.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "engine/UnitMonitorItems.h"

namespace ui {

namespace {

// `caption` is the menu text, `buttonCaption` the tool-bar text (empty: the
// action is not on the tool bar).
QAction* Command(QWidget* owner, const QString& caption, const QString& buttonCaption = {},
                 const QString& hint = {}, const char* icon = nullptr) {
  auto* action = new QAction(caption, owner);
  // Without an explicit tool-bar caption, Qt derives iconText from the menu text.
  if (!buttonCaption.isEmpty()) action->setIconText(buttonCaption);
  if (!hint.isEmpty()) {
    // The hint goes to the status tip too, so the status bar shows it while a menu entry is
    // hovered.
    action->setToolTip(hint);
    action->setStatusTip(hint);
  }
  if (icon != nullptr) action->setIcon(QIcon(icon));
  return action;
}

QAction* Separator(QObject* owner) {
  auto* separator = new QAction(owner);
  separator->setSeparator(true);
  return separator;
}

}  // namespace

QAction* ForwardingAction(QAction* command, const QString& text, QObject* owner) {
  auto* entry = new QAction(command->icon(), text, owner);
  entry->setEnabled(command->isEnabled());
  // The shortcut is copied so the menu shows it beside the text. WidgetShortcut keeps it from
  // firing as a second window-wide action with the same key, so the key reaches the command's own
  // action only.
  entry->setShortcut(command->shortcut());
  // Shown in a menu only: the command's own action owns the key.
  entry->setShortcutContext(Qt::WidgetShortcut);
  // Calling trigger() runs every slot on the command, including those connected after this entry
  // was made.
  QObject::connect(entry, &QAction::triggered, command, [command] { command->trigger(); });
  // Only the enabled state follows the command; the text, icon and shortcut are copied once here.
  QObject::connect(command, &QAction::enabledChanged, entry, &QAction::setEnabled);
  return entry;
}

TMainActions TMainActions::Create(QWidget* owner) {
  TMainActions a;
  // Each registered kind gets one action, in the order RegisteredItemKinds gives. Its code is
  // stored in data() so that ConnectCommands can read it back with toInt().
  for (const TItemKindPtr& kind : RegisteredItemKinds()) {
    auto* action = new QAction(QString::fromStdString(kind->Name), owner);
    action->setData(int{kind->Code});
    a.NewKind.push_back(action);
  }
  a.Edit = Command(owner, QObject::tr("编辑(&E)"), QObject::tr("编辑"), QObject::tr("编辑监测项目"),
                   ":/main/edit.svg");
  a.Edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  // Clone has no tool-bar caption and no icon, and FillToolBar does not add it.
  a.Clone = Command(owner, QObject::tr("克隆"), {}, QObject::tr("以选定项目为样本新建监测项目"));
  a.Delete = Command(owner, QObject::tr("删除(&D)"), QObject::tr("删除"),
                     QObject::tr("删除选定监测项目"), ":/main/delete.svg");
  a.Delete->setShortcut(QKeySequence(Qt::Key_Delete));
  a.StartSelected = Command(owner, QObject::tr("开始选定"), QObject::tr("开始"),
                            QObject::tr("开始监测"), ":/main/start.svg");
  a.StopSelected = Command(owner, QObject::tr("停止选定"), QObject::tr("停止"),
                           QObject::tr("停止监测"), ":/main/stop.svg");
  a.StartAll = Command(owner, QObject::tr("全部开始"));
  a.StopAll = Command(owner, QObject::tr("全部停止"));
  a.Report = Command(owner, QObject::tr("历史/报告(&H)"), QObject::tr("报告"),
                     QObject::tr("报告& 历史"), ":/main/report.svg");
  a.ShowAllItems = Command(owner, QObject::tr("显示所有监测项目"));
  a.Options = Command(owner, QObject::tr("选项"), QObject::tr("选项"), QObject::tr("选项"),
                      ":/main/options.svg");
  a.MailTemplates = Command(owner, QObject::tr("电子邮件通知模板"));
  a.Messages = Command(owner, QObject::tr("消息"));
  a.Import = Command(owner, QObject::tr("&导入配置..."));
  a.Export = Command(owner, QObject::tr("&导出配置..."));
  a.Help = Command(owner, QObject::tr("帮助"), QObject::tr("帮助"), QObject::tr("帮助"),
                   ":/main/help.svg");
  a.Help->setShortcut(QKeySequence(Qt::Key_F1));
  a.Contact = Command(owner, QObject::tr("联系我们(&C)..."));
  a.About = Command(owner, QObject::tr("关于(&A)..."));
  a.Exit = Command(owner, QObject::tr("退出(&x)"));
  a.ShowWindow = Command(owner, QObject::tr("打开Tamrel监测网站(&O)"));

  // The kind actions are shared with the main menu's "新建" submenu and the context menu's "添加"
  // submenu, so all three fire the same actions.
  a.AddNewMenu = new QMenu(owner);
  for (QAction* kind : a.NewKind) a.AddNewMenu->addAction(kind);
  return a;
}

void TMainActions::FillMainMenu(QMenuBar* menuBar) const {
  QMenu* file = menuBar->addMenu(QObject::tr("文件(&F)"));
  file->addAction(Import);
  file->addAction(Export);
  file->addSeparator();
  file->addAction(Exit);

  QMenu* items = menuBar->addMenu(QObject::tr("监控项目(&M)"));
  QMenu* create = items->addMenu(QObject::tr("新建(&N)"));
  for (QAction* kind : NewKind) create->addAction(kind);
  items->addAction(Edit);
  items->addAction(Delete);

  QMenu* monitoring = menuBar->addMenu(QObject::tr("监测(&O)"));
  monitoring->addAction(StartSelected);
  monitoring->addAction(StopSelected);
  monitoring->addAction(StartAll);
  monitoring->addAction(StopAll);

  QMenu* history = menuBar->addMenu(QObject::tr("历史/报告(&R)"));
  history->addAction(Report);

  QMenu* tools = menuBar->addMenu(QObject::tr("工具(&T)"));
  tools->addAction(Options);
  tools->addAction(MailTemplates);
  tools->addSeparator();
  tools->addAction(Messages);

  QMenu* help = menuBar->addMenu(QObject::tr("帮助(&H)"));
  help->addAction(Help);
  help->addAction(Contact);
  help->addAction(About);
}

// This is not const because it stores the button in NewButton. ConnectCommands enables that
// button, so this must run before it.
void TMainActions::FillToolBar(QToolBar* toolBar) {
  toolBar->setIconSize(QSize(24, 24));
  toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

  // tbNew drops down the kinds, from its body as from its arrow.
  NewButton = new QToolButton(toolBar);
  NewButton->setText(QObject::tr("添加"));
  NewButton->setToolTip(QObject::tr("添加新的监测项目"));
  NewButton->setIcon(QIcon(":/main/new.svg"));
  NewButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  NewButton->setMenu(AddNewMenu);
  // InstantPopup opens the kinds on a click anywhere on the button, so the button has no command
  // of its own.
  NewButton->setPopupMode(QToolButton::InstantPopup);
  toolBar->addWidget(NewButton);

  toolBar->addAction(Edit);
  toolBar->addAction(Delete);
  toolBar->addSeparator();
  toolBar->addAction(StartSelected);
  toolBar->addAction(StopSelected);
  toolBar->addSeparator();
  toolBar->addAction(Report);
  toolBar->addSeparator();
  toolBar->addAction(Options);
  toolBar->addAction(Help);
}

QList<QAction*> TMainActions::ContextMenuActions(QObject* owner) const {
  // The submenu reuses the NewKind actions and joins the list through its menuAction().
  auto* add = new QMenu(QObject::tr("添加"), qobject_cast<QWidget*>(owner));
  add->setIcon(QIcon(":/main/new.svg"));
  for (QAction* kind : NewKind) add->addAction(kind);
  // Clone and ShowAllItems go in as the shared actions. Every call makes new forwarding entries
  // and separators owned by `owner`, so calling it twice leaves two sets alive.
  return {add->menuAction(),
          ForwardingAction(Edit, QObject::tr("编辑"), owner),
          Clone,
          ForwardingAction(Delete, QObject::tr("删除"), owner),
          Separator(owner),
          ForwardingAction(StartSelected, QObject::tr("开始"), owner),
          ForwardingAction(StopSelected, QObject::tr("停止"), owner),
          Separator(owner),
          ForwardingAction(Report, QObject::tr("历史/报告"), owner),
          Separator(owner),
          ShowAllItems};
}

void TMainActions::FillTrayMenu(QMenu* menu) const {
  menu->addAction(ShowWindow);
  menu->addSeparator();
  // This exit entry has its own accelerator (&E instead of &x) and belongs to the tray menu.
  menu->addAction(ForwardingAction(Exit, QObject::tr("退出(&E)"), menu));
}

QList<QAction*> TMainActions::Commands() const {
  // NewKind comes first, in kind order; AddNewMenu and NewButton are not command actions and are
  // left out.
  QList<QAction*> all(NewKind.begin(), NewKind.end());
  all << Edit << Clone << Delete << StartSelected << StopSelected << StartAll << StopAll << Report
      << ShowAllItems << Options << MailTemplates << Messages << Import << Export << Help << Contact
      << About << Exit << ShowWindow;
  return all;
}

}  // namespace ui
