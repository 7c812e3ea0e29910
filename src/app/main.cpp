// Entry point: parses the command line and starts the chosen mode on its
// data folder.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Modes.h"
#include "config/UnitPublicFunctions.h"
#ifdef OSTRAVUE_WITH_GUI
#include "ui/DisplayProbe.h"
#endif

namespace {

// The modes that only read take no lock: the data folder is prepared and
// the stores are opened here. An export must not create the folder that a
// mistyped --data-dir names (and then back up an empty configuration).
void OpenStoresToRead(const CommandLine& cl) {
  if (cl.mode != CommandLine::Mode::Export) EnsureDataFolders();
  OpenDataFiles();
}

// The modes that lock (--headless, --import) hold the data folder before
// they read any data file, and open the stores themselves.
int Dispatch(const CommandLine& cl) {
  switch (cl.mode) {
    case CommandLine::Mode::Check:
      OpenStoresToRead(cl);
      return RunCheck(cl);
    case CommandLine::Mode::Export:
      OpenStoresToRead(cl);
      return RunExport(cl);
    case CommandLine::Mode::Report:
      OpenStoresToRead(cl);
      return RunReport(cl);
    case CommandLine::Mode::Import:
      return RunImport(cl);
    case CommandLine::Mode::Default:  // without a display (see main)
    case CommandLine::Mode::Headless:
    default:
      return RunHeadless(cl);
  }
}

// The desktop program when a display can be opened: Qt aborts the process on
// a display it cannot open, so the connection is tried first.
bool DesktopPossible() {
#ifdef OSTRAVUE_WITH_GUI
  std::string reason;
  return ui::DisplayUsable(reason);
#else
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto cl = ParseCommandLine(args, error);
  if (!cl) {
    std::fprintf(stderr, "ostravue: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (cl->mode == CommandLine::Mode::Help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (cl->mode == CommandLine::Mode::Version) {
    std::printf("ostravue %s\n", OSTRAVUE_VERSION);
    return 0;
  }

  bool desktop = false;
  if (cl->mode == CommandLine::Mode::Default) {
    desktop = DesktopPossible();
    if (!desktop) std::fputs("No display: running headless (use --headless to say so)\n", stderr);
  }

  try {
    if (!cl->dataDir.empty()) SetDataDirOverride(cl->dataDir);
#ifdef OSTRAVUE_WITH_GUI
    if (desktop) return RunDesktop(*cl);
#endif
    return Dispatch(*cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ostravue: %s\n", e.what());
    return 2;
  }
}
