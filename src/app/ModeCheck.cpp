// --check NAME: one check of one item, printed as its log line. No log line
// is written, no alert runs, block-out windows and the guard are ignored.
#include <cstdio>
#include <exception>
#include <string>

#include "app/Modes.h"
#include "checks/RegisterChecks.h"
#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"
#include "engine/UnitMonitorItems.h"

int RunCheck(const CommandLine& cl) {
  RegisterAllChecks();
  std::shared_ptr<TbaseMonitorItem> item;
  try {
    item = LoadMonitorItemByName(*ItemsIni, cl.name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  if (!item) {
    std::fprintf(stderr, "No monitoring item named %s\n", cl.name.c_str());
    return 2;
  }
  item->Options = OptionsIni.get();
  const TDateTime began = item->Clock->Now();
  TstatusInfo result;
  try {
    result = CheckOnce(*item);
  } catch (const std::exception& e) {
    // A kind's check never lets an error out; should one do so anyway, it is
    // still this check's failure.
    result = {began, 1, 0, e.what()};
  }
  const std::string line = TbaseMonitorItem::FormatLogLine(result);
  std::printf("%s\n", line.substr(0, line.size() - 2).c_str());
  std::fflush(stdout);
  return result.Status == 0 ? 0 : 1;
}
