// The desktop program: `ostravue` without a mode, when a display can be
// opened. One program per data folder (a second launch shows the running
// window), the stores opened under the lock, the main window, the message
// log that takes what --headless prints on stderr, and an exit that never
// hangs.
#ifdef OSTRAVUE_WITH_GUI

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "alerts/UnitTMailTemplate.h"
#include "app/Modes.h"
#include "app/Startup.h"
#include "config/UnitPublicFunctions.h"
#include "history/widgets/UnitHistory.h"
#include "platform/OperatorMessages.h"
#include "ui/BackgroundTask.h"
#include "ui/DesktopMetrics.h"
#include "ui/ItemEditorCommand.h"
#include "ui/Language.h"
#include "ui/MessageLog.h"
#include "ui/OperatorPrompts.h"
#include "ui/QtWindowThread.h"
#include "ui/SingleInstance.h"
#include "ui/UnitMailTemplate.h"
#include "ui/UnitMain.h"
#include "ui/UnitOption.h"

namespace {

int RunWindow(const CommandLine& cl, ui::TOperatorPrompts& prompts) {
  // A port that cannot be bound ends the program before anything is
  // checked.
  ui::TDesktopMetrics started =
      ui::StartDesktopMetrics(cl.metricsAddress, OSTRAVUE_VERSION, prompts);
  if (started.ExitCode != 0) return started.ExitCode;
  const std::unique_ptr<TMetricsEndpoint> metrics = std::move(started.Endpoint);
  auto window = ui::TQtWindowThread::Create();
  const TWindowThreadScope windowScope(window);
  InstallEngineHooks(*OptionsIni);

  ui::TMessageLog messages;
  // Failures that no command waits for go to the message log, never into a
  // box of their own.
  SetOperatorMessageSink(ui::MessageLogSink(&messages, window));
  ReportIgnoredTemplateSections();
  if (!started.Notice.empty()) messages.Append(QString::fromStdString(started.Notice));

  ui::TMainWindowSetup setup;
  setup.Items = ItemsIni.get();
  setup.Options = OptionsIni.get();
  setup.WindowThread = window;
  setup.Prompts = &prompts;
  setup.Messages = &messages;
  const auto templateManager = [&prompts](QWidget* parent) {
    ui::RunMailTemplateManager(parent, prompts);
  };
  setup.Dialogs.MailTemplates = templateManager;
  setup.Dialogs.Options = [&prompts](QWidget* parent, bool connectionPage) {
    return ui::RunOptionsDialog(parent, connectionPage, *OptionsIni, prompts);
  };
  ui::TItemEditorServices editor;
  editor.Prompts = &prompts;
  editor.Options = OptionsIni.get();
  editor.TemplateManager = templateManager;
  setup.Dialogs.EditItem = ui::ItemEditorHook(std::move(editor));
  setup.Dialogs.History = [&prompts](QWidget* parent,
                                     const std::shared_ptr<TbaseMonitorItem>& item) {
    ShowHistoryWindow(parent, item, {&prompts, OptionsIni.get(), {}});
  };
  if (metrics) {
    setup.Published = metrics->Items();
    setup.GuardObserver = [endpoint = metrics.get()](std::uint8_t state) {
      endpoint->GuardStateChanged(state);
    };
  }
  int exitCode = 0;
  {
    // Listening before the items load: a second launch meanwhile reaches
    // this program and is answered once the window is up.
    ui::TInstanceServer instance(DataFolder());
    ui::TfrmMain form(std::move(setup));
    QObject::connect(&instance, &ui::TInstanceServer::ShowRequested, &form,
                     &ui::TfrmMain::ShowWindowAgain);
    QObject::connect(&form, &ui::TfrmMain::QuitRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form.show();
    exitCode = QApplication::exec();
    // The window thread has let every waiting monitor thread go (the
    // application's aboutToQuit); now ask every item to stop.
    window->Quit();
    form.MonitorItems().StopAll();
  }
  SetOperatorMessageSink({});
  // A test of the item editor may still wait on its server: it gets the
  // monitor threads' moment, and the process ends at once without it.
  if (!ui::WaitForBackgroundTasks(MonitorThreadsExitWait)) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
  }
  return FinishFrontEnd(exitCode);
}

}  // namespace

int RunDesktop(const CommandLine& cl) {
  // Qt sees no option of ours: they are parsed already.
  int argc = 1;
  char name[] = "ostravue";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QApplication::setApplicationName(ApplicationTitle);
  QApplication::setApplicationVersion(OSTRAVUE_VERSION);
  // The window decides when the program ends: closing may hide it instead.
  QApplication::setQuitOnLastWindowClosed(false);
  QString languageError;
  if (!ui::InstallLanguage(app, ui::ChooseLanguage(cl.lang), languageError)) {
    std::fprintf(stderr, "ostravue: %s\n", languageError.toLocal8Bit().constData());
  }
  auto prompts = ui::StandardOperatorPrompts();
  try {
    // A second launch on this folder brings the running window forward.
    const auto claim = [&prompts](const std::string& dataFolder) {
      ui::TDataFolderClaim claimed = ui::ClaimDataFolder(dataFolder, *prompts);
      return TDataFolderHold{std::move(claimed.Lock), claimed.ExitCode};
    };
    const TDataFolderHold hold = HoldDataFolder(claim, TStoresAtStart::Open);
    if (!hold.Lock) return hold.ExitCode;
    return RunWindow(cl, *prompts);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ostravue: %s\n", e.what());
    prompts->Warning(nullptr, QString::fromStdString(e.what()));
    return 2;
  }
}

#endif  // OSTRAVUE_WITH_GUI
