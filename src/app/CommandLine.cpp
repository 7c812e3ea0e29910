/*
 * Turns the argument vector into a CommandLine in two phases. The loop looks each argument up in
 * three tables: modes, at most one of which may appear; value options, each allowed once; and
 * flags. An option that takes an argument stores the next element through a pointer to member.
 * After the loop, Help and Version return at once, and every other mode passes four cross-option
 * checks in a fixed order, the first failure's reason becoming the error.
 */
#include "app/CommandLine.h"

namespace {

using Mode = CommandLine::Mode;

struct ModeOption {
  const char* Name;
  Mode ModeValue;
  // The pointer to member lets one loop write into the right field, e.g. "--export out.ini" sets
  // file.
  std::string CommandLine::*Argument;  // nullptr: the option takes no argument
};

constexpr ModeOption ModeOptions[] = {
    {"--headless", Mode::Headless, nullptr},
    {"--check", Mode::Check, &CommandLine::name},
    {"--export", Mode::Export, &CommandLine::file},
    {"--import", Mode::Import, &CommandLine::file},
    {"--report", Mode::Report, &CommandLine::name},
    {"--help", Mode::Help, nullptr},
    {"--version", Mode::Version, nullptr},
};

struct ValueOption {
  const char* Name;
  std::string CommandLine::*Field;
};

// Options that only go with --report, --metrics that goes with the running
// modes, --lang that goes with the desktop program (and is accepted by
// --headless), and --data-dir that goes with any mode.
constexpr ValueOption ValueOptions[] = {
    {"--from", &CommandLine::from},
    {"--to", &CommandLine::to},
    {"--out", &CommandLine::out},
    {"--metrics", &CommandLine::metrics},
    {"--data-dir", &CommandLine::dataDir},
    {"--lang", &CommandLine::lang},
};

// Options without an argument that go with one mode.
struct FlagOption {
  const char* Name;
  bool CommandLine::*Field;
  Mode OnlyWith;
  // Used only for the error text; the check itself compares OnlyWith with the parsed mode.
  const char* OnlyWithName;
};

constexpr FlagOption FlagOptions[] = {
    {"--force", &CommandLine::force, Mode::Import, "--import"},
};

const ModeOption* FindMode(const std::string& arg) {
  for (const ModeOption& m : ModeOptions) {
    if (arg == m.Name) return &m;
  }
  return nullptr;
}

const ValueOption* FindValue(const std::string& arg) {
  for (const ValueOption& v : ValueOptions) {
    if (arg == v.Name) return &v;
  }
  return nullptr;
}

const FlagOption* FindFlag(const std::string& arg) {
  for (const FlagOption& f : FlagOptions) {
    if (arg == f.Name) return &f;
  }
  return nullptr;
}

bool CheckFlags(const CommandLine& cl, std::string& error) {
  for (const FlagOption& f : FlagOptions) {
    // This runs after the loop, so order on the line does not matter: "--force --import F" is
    // accepted like "--import F --force".
    if (cl.*(f.Field) && cl.mode != f.OnlyWith) {
      error = std::string(f.Name) + " goes only with " + f.OnlyWithName;
      return false;
    }
  }
  return true;
}

// The report needs its output file; the range defaults to the whole log.
// These options mean nothing elsewhere.
bool CheckReportOptions(const CommandLine& cl, std::string& error) {
  // Outside --report any of the three is refused; under --report only --out is required.
  const bool any = !cl.from.empty() || !cl.to.empty() || !cl.out.empty();
  if (cl.mode != Mode::Report) {
    if (any) error = "--from, --to and --out go only with --report";
    return !any;
  }
  if (cl.out.empty()) {
    error = "--report needs --out FILE";
    return false;
  }
  return true;
}

bool CheckLangOption(const CommandLine& cl, std::string& error) {
  if (cl.lang.empty()) return true;
  if (cl.mode != Mode::Default && cl.mode != Mode::Headless) {
    error = "--lang goes only with the desktop program or --headless";
    return false;
  }
  // The match is exact and case-sensitive, so "EN" is refused.
  if (cl.lang != "zh" && cl.lang != "en") {
    error = "--lang takes zh or en";
    return false;
  }
  return true;
}

// Only a program that keeps running serves metrics.
bool CheckMetricsOption(CommandLine& cl, std::string& error) {
  if (cl.metrics.empty()) return true;
  if (cl.mode != Mode::Default && cl.mode != Mode::Headless) {
    error = "--metrics goes only with --headless or the desktop program";
    return false;
  }
  // The only check that changes cl: it fills metricsAddress, and on no value it returns false with
  // `error` as ParseMetricsAddress left it.
  cl.metricsAddress = ParseMetricsAddress(cl.metrics, error);
  return cl.metricsAddress.has_value();
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  bool modeSeen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string CommandLine::*target = nullptr;
    if (const ModeOption* m = FindMode(arg)) {
      // A second mode is refused even when it repeats the first, so "--headless --headless" fails
      // here.
      if (modeSeen) {
        error = "only one of --headless, --check, --export, --import, --report, --help, "
                "--version may be given";
        return std::nullopt;
      }
      modeSeen = true;
      cl.mode = m->ModeValue;
      target = m->Argument;
    } else if (const ValueOption* v = FindValue(arg)) {
      // An empty argument is refused below, so a stored value is never empty and a non-empty field
      // means the option came earlier.
      if (!(cl.*(v->Field)).empty()) {
        error = arg + " is given twice";
        return std::nullopt;
      }
      target = v->Field;
    } else if (const FlagOption* f = FindFlag(arg)) {
      if (cl.*(f->Field)) {
        error = arg + " is given twice";
        return std::nullopt;
      }
      cl.*(f->Field) = true;
    } else {
      error = "unknown option \"" + arg + "\"";
      return std::nullopt;
    }
    if (target == nullptr) continue;
    // The next element is taken whatever it looks like: "--out --from" sets out to "--from"; only
    // a missing or empty element is refused.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      error = arg + " needs an argument";
      return std::nullopt;
    }
    // The pre-increment consumes the argument so the loop does not read it again as an option.
    cl.*target = args[++i];
  }
  // --help and --version skip every check below, so "--help --out x" still succeeds.
  if (cl.mode == Mode::Help || cl.mode == Mode::Version) return cl;
  if (!CheckReportOptions(cl, error)) return std::nullopt;
  if (!CheckLangOption(cl, error)) return std::nullopt;
  if (!CheckFlags(cl, error)) return std::nullopt;
  if (!CheckMetricsOption(cl, error)) return std::nullopt;
  return cl;
}

// A string literal, so the pointer stays valid for the whole program and is never freed.
const char* UsageText() {
  return "usage: ostravue [--data-dir DIR] [--lang zh|en] [MODE]\n"
         "\n"
         "  (no mode)                 the desktop program; without a display, as --headless\n"
         "  --headless                run the monitoring engine without a GUI until\n"
         "                            SIGINT or SIGTERM; SIGHUP reloads the data files\n"
         "  --check NAME              run one check of item NAME; exit 0 on OK, 1 on Error\n"
         "  --export FILE             write a configuration backup to FILE\n"
         "  --import FILE             restore the configuration from backup FILE\n"
         "  --import FILE --force     also import a backup that holds no items, no options\n"
         "                            and no templates\n"
         "  --report NAME --from T --to T --out FILE\n"
         "                            write the HTML report of item NAME's log range\n"
         "                            (--from and --to default to the whole log)\n"
         "  --metrics [ADDR:]PORT     with --headless or the desktop program: serve\n"
         "                            /metrics for Prometheus on ADDR (default 127.0.0.1)\n"
         "  --data-dir DIR            use DIR/Ostravue as the data folder\n"
         "  --lang zh|en              the desktop program's language (default: by locale)\n"
         "  --help                    show this text\n"
         "  --version                 show the version\n"
         "\n"
         "Exit codes: 0 success, 1 a check's Error, 2 anything else.\n";
}
