/*
 * Turns typed ODBC connection strings into one tidy line. SplitPairs cuts text at each ";" outside
 * braces, and NormalizeConnectionString trims and rejoins the pairs. ComposeConnectionString
 * builds a string from separate fields, bracing values where needed, and appends the normalized
 * extra pairs.
 */
#include "net/ConnectionString.h"

#include <vector>

#include "platform/TextUtil.h"

namespace net {
namespace {

// The pairs of `text`, untrimmed.
std::vector<std::string_view> SplitPairs(std::string_view text) {
  std::vector<std::string_view> pairs;
  std::size_t start = 0;
  bool braced = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (braced) {
      if (c != '}') continue;
      // Inside braces, "}}" is skipped as one literal brace and a single "}" closes the value: in
      // "{a}}b};x" the only split falls at the ";" after the last brace, giving "{a}}b}" and "x".
      if (i + 1 < text.size() && text[i + 1] == '}') ++i;  // "}}": a literal "}"
      else braced = false;
    } else if (c == '{') {
      braced = true;
    } else if (c == ';') {
      pairs.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last pair is pushed even when empty, so a trailing ";" yields an empty final pair;
  // NormalizeConnectionString drops it.
  pairs.push_back(text.substr(start));
  return pairs;
}

std::string Braced(std::string_view value) {
  std::string out = "{";
  for (const char c : value) {
    out += c;
    // Doubling "}" lets SplitPairs read it back as a literal: "a}b" becomes "{a}}b}".
    if (c == '}') out += '}';
  }
  return out + "}";
}

std::string Value(std::string_view value) {
  // A value with ";", a brace, or blanks at either end is braced so that it keeps them; anything
  // else goes out bare.
  const bool plain =
      value.find_first_of(";{}") == std::string_view::npos && TrimBlanks(value).size() == value.size();
  return plain ? std::string(value) : Braced(value);
}

}  // namespace

std::string ComposeConnectionString(const OdbcConnectionFields& fields) {
  std::string out;
  const auto add = [&out](std::string_view pair) {
    if (!out.empty()) out += ';';
    out += pair;
  };
  // DataSource takes precedence, so at most one of DSN and Driver is written; the driver name is
  // braced even when plain.
  if (!fields.DataSource.empty()) {
    add("DSN=" + Value(fields.DataSource));
  } else if (!fields.Driver.empty()) {
    add("Driver=" + Braced(fields.Driver));
  }
  const std::pair<const char*, const std::string*> named[] = {{"Server", &fields.Server},
                                                              {"Port", &fields.Port},
                                                              {"Database", &fields.Database},
                                                              {"Uid", &fields.User},
                                                              {"Pwd", &fields.Password}};
  for (const auto& [key, value] : named)
    if (!value->empty()) add(std::string(key) + "=" + Value(*value));
  // Extra is normalized first, so its line breaks and empty pairs never reach the result.
  const std::string extra = NormalizeConnectionString(fields.Extra);
  if (!extra.empty()) add(extra);
  return out;
}

std::string NormalizeConnectionString(std::string_view text) {
  std::string out;
  for (const std::string_view pair : SplitPairs(text)) {
    const std::string_view trimmed = TrimBlanks(pair);
    if (trimmed.empty()) continue;
    if (!out.empty()) out += ';';
    out += trimmed;
  }
  return out;
}

}  // namespace net
