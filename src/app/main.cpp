// Entry point: parses the command line, prepares the data folder and the
// stores, and starts the chosen mode.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Modes.h"
#include "config/UnitPublicFunctions.h"

namespace {

int Dispatch(const CommandLine& cl) {
  switch (cl.mode) {
    case CommandLine::Mode::Check:
      return RunCheck(cl);
    case CommandLine::Mode::Export:
      return RunExport(cl);
    case CommandLine::Mode::Import:
      return RunImport(cl);
    case CommandLine::Mode::Report:
      return RunReport(cl);
    case CommandLine::Mode::Default:  // the desktop program runs headless until it exists
    case CommandLine::Mode::Headless:
    default:
      return RunHeadless(cl);
  }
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

  try {
    if (!cl->dataDir.empty()) SetDataDirOverride(cl->dataDir);
    EnsureDataFolders();
    OpenDataFiles();
    return Dispatch(*cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ostravue: %s\n", e.what());
    return 2;
  }
}
