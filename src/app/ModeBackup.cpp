// ostravue --export FILE / --import FILE: the configuration backup from the
// command line.
#include <cstdio>
#include <exception>
#include <string>

#include "app/Modes.h"
#include "app/Startup.h"
#include "config/ConfigurationBackup.h"

namespace {

int Refuse(const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  return 2;
}

}  // namespace

int RunExport(const CommandLine& cl) {
  try {
    ExportConfiguration(cl.file);
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }
  return 0;
}

int RunImport(const CommandLine& cl) {
  // Held for the whole import, so no program can start on this folder
  // halfway through and save its old configuration over the new one. A
  // missing data folder is created: a backup restores onto a new machine.
  const TDataFolderHold hold = HoldDataFolder(ClaimOnStderr, TStoresAtStart::Closed);
  if (!hold.Lock) return hold.ExitCode;
  try {
    ImportConfiguration(cl.file, {}, cl.force);
  } catch (const EEmptyBackup& e) {
    return Refuse(std::string(e.what()) + "; use --force to import it anyway");
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }
  std::printf("%s\n", std::string(ImportCompleteMessage).c_str());
  std::fflush(stdout);
  return 0;
}
