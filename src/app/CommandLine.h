#pragma once
// The command line of the program:
//   ostravue [--data-dir DIR] [--lang zh|en] [MODE]
//   MODE: --headless | --check NAME | --export FILE | --import FILE [--force]
//       | --report NAME --from T --to T --out FILE | --help | --version
//   --metrics [ADDR:]PORT with --headless or the desktop program (no mode)

#include <optional>
#include <string>
#include <vector>

#include "metrics/MetricsAddress.h"

struct CommandLine {
  enum class Mode { Default, Headless, Check, Export, Import, Report, Help, Version };
  Mode mode = Mode::Default;
  std::string name;     // --check NAME, --report NAME
  std::string file;     // --export FILE, --import FILE
  std::string from;     // --report --from T
  std::string to;       // --report --to T
  std::string out;      // --report --out FILE
  std::string dataDir;  // --data-dir DIR; empty when not given
  std::string lang;     // --lang zh|en (the desktop program); empty when not given
  bool force = false;   // --import --force: import a backup that holds nothing
  std::string metrics;  // --metrics [ADDR:]PORT as given; empty when not given
  std::optional<TMetricsAddress> metricsAddress;  // parsed from `metrics`
};

// Parses the arguments after the program name. On bad usage returns nullopt
// and sets `error` to a one-line reason.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// The usage text, ending with a line break.
const char* UsageText();
