// TfrmMain: start-up, layout, the per-check hand-over, the guard's state,
// the tray icon and closing. The commands are in MainCommands.cpp.
#include "ui/UnitMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "alerts/UnitRegularMail.h"
#include "config/UnitPublicFunctions.h"
#include "guard/UnitLocalChecker.h"
#include "platform/TextUtil.h"
#include "ui/GuardIndicator.h"
#include "ui/MessageLog.h"
#include "ui/OperatorPrompts.h"

// Resources of a static library must be registered by name.
static void InitMainWindowResources() { Q_INIT_RESOURCE(mainwindow); }

namespace ui {

namespace {

// How long the newest message stays in the status bar.
constexpr int MessageShownMs = 60 * 1000;

}  // namespace

// FLink is a shared cell holding this window's pointer; item callbacks keep only weak references
// to it, and the destructor sets it to null.
TfrmMain::TfrmMain(TMainWindowSetup setup, QWidget* parent)
    : QMainWindow(parent),
      Setup(std::move(setup)),
      FLink(std::make_shared<TfrmMain*>(this)),
      FMonitorItems(Setup.Options) {
  InitMainWindowResources();
  // Without an item-list factory the whole parts set is replaced with the standard one, including
  // any other parts the setup gave.
  if (!Setup.Parts.ItemList) Setup.Parts = StandardMainWindowParts();
  if (!Setup.TrayAvailable)
    Setup.TrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  // A log from the setup is used as it is; otherwise the window owns a log of its own.
  FMessages = Setup.Messages != nullptr ? Setup.Messages : new TMessageLog(this);
  setWindowIcon(QIcon(":/main/ostravue.svg"));

  // Created before the layout, as BuildLayout hands the actions to the item list and triggers Edit
  // from it.
  FActions = TMainActions::Create(this);
  FActions.FillMainMenu(menuBar());
  auto* toolBar = addToolBar(tr("工具栏"));
  toolBar->setObjectName("ToolBar1");
  toolBar->setMovable(false);
  FActions.FillToolBar(toolBar);
  BuildLayout();
  BuildStatusBar();
  ConnectCommands();

  // The start-up order of the running system.
  if (Setup.StartRegularMail)
    FRegularMail = std::make_unique<TRegularMail>(*Setup.Options, Setup.WindowThread);
  if (Setup.Published) FMonitorItems.PublishTo(Setup.Published);
  // Items are loaded, each connected through ConnectItem, before the guard starts, since the
  // guard's first state is applied to FMonitorItems.
  LoadItems();
  if (Setup.StartGuard) SetUpConnectionGuard();
  FItemList->SetItems(FMonitorItems);
  ReplaceStatusPanel();
  // The explorer needs the filled item list; RebuildServerList does nothing until FExplorer
  // exists, so it must come after this.
  FExplorer = Setup.Parts.Explorer(PanelExplorer, *FItemList);
  PanelExplorer->layout()->addWidget(FExplorer->Widget());
  setWindowTitle(QString::fromUtf8(ApplicationTitle));
  RebuildServerList();
  BuildTrayIcon();

  // Last, as it measures the explorer's widget.
  PlaceOnScreen();
}

// The window opens centred, large enough for the list, the nine statistics
// rows of the status panel and the explorer's names in this font, but never
// larger than the screen.
void TfrmMain::PlaceOnScreen() {
  const QFontMetrics metrics(font());
  // A row is at least 20 pixels; with a 14-pixel font height it is 20.
  const int row = std::max(20, metrics.height() + 6);
  // Header strip, tab bar, list header, nine rows, a scroll bar.
  const int panelHeight = std::max(263, 25 + 28 + row + 9 * row + 20);
  int explorerWidth = 161;
  if (auto* tree = qobject_cast<QAbstractItemView*>(FExplorer->Widget())) {
    // The explorer is kept between 161 and 260 pixels, whatever its widest name.
    explorerWidth = std::clamp(tree->sizeHintForColumn(0) + 24, 161, 260);
  }
  Splitter1->setSizes({explorerWidth, 805});
  Splitter2->setSizes({10 * row, panelHeight});
  // A 200-pixel explorer gives 805 + 39 = 844, raised to the 960 floor; with 20-pixel rows the
  // height is 240 + 273 + 120 = 633.
  QSize size(std::max(805 + explorerWidth - 161, 960), std::max(586, 12 * row + panelHeight + 120));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    // Capped at nine tenths of the screen's free area, then centred on it.
    size = size.boundedTo(available.size() * 9 / 10);
    resize(size);
    move(available.center() - rect().center());
  } else {
    resize(size);
  }
}

TfrmMain::~TfrmMain() {
  *FLink = nullptr;
  // The collection goes with the window: its items must not run on without
  // an owner. Nothing waits for their threads here.
  FMonitorItems.StopAll();
  FLocalNetChecker.reset();
  FRegularMail.reset();
}

// ---- Layout -------------------------------------------------------------------

void TfrmMain::BuildLayout() {
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  PanelExplorer = new QWidget(Splitter1);
  auto* explorerLayout = new QVBoxLayout(PanelExplorer);
  explorerLayout->setContentsMargins(0, 0, 0, 0);

  Splitter2 = new QSplitter(Qt::Vertical, Splitter1);  // PanelMain
  FItemList = Setup.Parts.ItemList(Splitter2);
  Splitter2->addWidget(FItemList->Widget());
  PanelChart = new QWidget(Splitter2);
  auto* chartLayout = new QVBoxLayout(PanelChart);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  Splitter2->addWidget(PanelChart);
  // The item list takes any extra height and the status panel keeps its size.
  Splitter2->setStretchFactor(0, 1);
  Splitter2->setStretchFactor(1, 0);

  Splitter1->addWidget(PanelExplorer);
  Splitter1->addWidget(Splitter2);
  // The explorer keeps its width when the window is resized.
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  setCentralWidget(Splitter1);

  FItemList->SetContextActions(FActions.ContextMenuActions(this));
  // An edit request from the list goes through the Edit action, the same path as the menu.
  FItemList->OnEditRequested = [this] { FActions.Edit->trigger(); };
  FItemList->OnFocusedItemChanged = [this](TbaseMonitorItem* item) { FocusedItemChanged(item); };
}

void TfrmMain::BuildStatusBar() {
  FGuardIndicator = new TGuardIndicator(this);
  statusBar()->addPermanentWidget(FGuardIndicator);
  FMessageLabel = new QLabel(this);
  // Plain text, so a message is never read as markup.
  FMessageLabel->setTextFormat(Qt::PlainText);
  FMessageLabel->setMinimumWidth(50);
  statusBar()->addPermanentWidget(FMessageLabel, 1);
  statusBar()->setSizeGripEnabled(true);
  FMessageTimer = new QTimer(this);
  FMessageTimer->setSingleShot(true);
  // The label clears 60 seconds after the latest message, as each new one restarts the timer.
  connect(FMessageTimer, &QTimer::timeout, FMessageLabel, &QLabel::clear);
  connect(FMessages, &TMessageLog::MessageAdded, this, &TfrmMain::ShowMessageInStatusBar);
  connect(FGuardIndicator, &TGuardIndicator::SettingsRequested, this,
          [this] { ShowOptions(true); });
}

void TfrmMain::ShowMessageInStatusBar(const QString& text) {
  FMessageLabel->setText(text);
  FMessageLabel->setToolTip(text);
  FMessageTimer->start(MessageShownMs);
}

void TfrmMain::BuildTrayIcon() {
  FTrayIcon = new QSystemTrayIcon(windowIcon(), this);
  auto* menu = new QMenu(this);
  FActions.FillTrayMenu(menu);
  FTrayIcon->setContextMenu(menu);
  FTrayIcon->setToolTip(QString::fromUtf8(ApplicationTitle));
  connect(FTrayIcon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason why) {
            // Only a single click toggles the window; other activations do nothing here.
            if (why == QSystemTrayIcon::Trigger) TrayIconClicked();
          });
  // The icon is made even without a tray, so ShowBalloon can ask it whether it is visible.
  if (Setup.TrayAvailable()) FTrayIcon->show();
}

// ---- Items ------------------------------------------------------------------------

void TfrmMain::ConnectItem(TbaseMonitorItem& item) {
  std::weak_ptr<TfrmMain*> link = FLink;
  item.OnMonitored = [link](TbaseMonitorItem& sender) {
    // The lock fails once the cell is gone, and a null pointer inside means the window is being
    // destroyed; either way the cycle is ignored.
    if (const auto window = link.lock(); window && *window) (*window)->ItemCycleDone(sender);
  };
  item.OnThreadEnd = [](TdoMonitor&) {};
}

void TfrmMain::LoadItems() {
  std::ostringstream errors;
  FMonitorItems.LoadAll(
      *Setup.Items, [this](TbaseMonitorItem& item) { ConnectItem(item); }, errors);
  // One message per line of the load errors; empty lines are dropped by AppendMessages.
  AppendMessages(errors.str());
}

void TfrmMain::AppendMessages(const std::string& lines) {
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) FMessages->Append(QString::fromStdString(line));
}

bool TfrmMain::ItemNameExists(const std::string& name) const {
  for (int i = 0; i < FMonitorItems.Count(); ++i)
    if (EqualsNoCaseAscii(FMonitorItems.Items(i)->Name, name)) return true;
  return false;
}

void TfrmMain::ItemCycleDone(TbaseMonitorItem& item) {
  FItemList->RefreshItem(&item);
  // The list row is refreshed first, then the panel, then any observer from the setup.
  RefreshFocusedPanel(item);
  if (Setup.CycleObserver) Setup.CycleObserver(item);
}

void TfrmMain::RefreshFocusedPanel(TbaseMonitorItem& item) {
  if (!FStatusPanel) return;
  const auto focused = FItemList->FocusedItem();
  // Matched by name, not by pointer, against the item focused in the list.
  if (focused && focused->Name == item.Name) FStatusPanel->ShowSnapshot(item.Snapshot());
}

void TfrmMain::ReplaceStatusPanel() {
  FStatusPanel.reset();
  // A new panel is built for each focused item, so nothing of the previous item's panel is kept.
  FStatusPanel = Setup.Parts.StatusPanel(PanelChart);
  PanelChart->layout()->addWidget(FStatusPanel->Widget());
}

void TfrmMain::FocusedItemChanged(TbaseMonitorItem* item) {
  // With no item focused the current panel stays as it is.
  if (item == nullptr) return;
  ReplaceStatusPanel();
  FStatusPanel->SetItemName(item->Name);
  RefreshFocusedPanel(*item);
}

void TfrmMain::RebuildServerList() {
  if (FExplorer) FExplorer->RebuildServerList(FMonitorItems);
}

// ---- Connectivity guard -----------------------------------------------------------

void TfrmMain::SetUpConnectionGuard() {
  FLocalNetChecker.reset();
  FLocalNetChecker = std::make_unique<TLocalNetChecker>(*Setup.Options);
  FLocalNetChecker->OnNetStateChange = [this](std::uint8_t state) {
    ConnectionStateChanged(state);
  };
  // The current state is applied at once instead of waiting for the first change.
  ConnectionStateChanged(FLocalNetChecker->NetState());
}

void TfrmMain::ConnectionStateChanged(std::uint8_t state) {
  // The free function of this name, reached with "::", works out from the state, the items and the
  // options what the indicator shows.
  FGuardIndicator->Show(::ConnectionStateChanged(state, FMonitorItems, *Setup.Options));
  if (FItemList) FItemList->RefreshAll();
  if (Setup.GuardObserver) Setup.GuardObserver(state);
}

// ---- Tray and closing --------------------------------------------------------------

bool TfrmMain::HidesToTray() const {
  // Without a tray the window always closes, whatever the layout option says.
  return ReadLayoutTray(*Setup.Options) && Setup.TrayAvailable();
}

void TfrmMain::TrayIconClicked() {
  if (isVisible()) {
    hide();
  } else {
    ShowWindowAgain();
  }
}

void TfrmMain::ShowWindowAgain() {
  // The minimized flag is cleared so the window comes back at its former size.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TfrmMain::ShowBalloon(const QString& title, const QString& text) {
  // Without a visible icon or message support, the balloon's text goes to the message log.
  if (FTrayIcon->isVisible() && QSystemTrayIcon::supportsMessages()) {
    FTrayIcon->showMessage(title, text);
  } else {
    FMessages->Append(title + ": " + text);
  }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // ExitProgram sets FExiting so an exit command really quits even when closing would only hide
  // the window.
  if (!FExiting && HidesToTray()) {
    event->ignore();
    hide();
    return;
  }
  // The guard is stopped before the quit is requested.
  FLocalNetChecker.reset();
  event->accept();
  emit QuitRequested();
}

void TfrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized() || !HidesToTray()) return;
  // Hiding from inside the state change confuses some window managers.
  QTimer::singleShot(0, this, [this] {
    // Checked again, as the window may have been restored before this deferred call runs.
    if (isMinimized()) hide();
  });
}

void TfrmMain::ExitProgram() {
  FExiting = true;
  FLocalNetChecker.reset();
  emit QuitRequested();
}

}  // namespace ui
