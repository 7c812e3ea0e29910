/*
 * Checks a value before it goes into a protocol line. RequireOneLine refuses CR, LF and NUL.
 * RequireMailAddress adds "<" and ">" to those checks. Each raises NetError naming the value by
 * the caller's `what`.
 */
#include "net/CommandValue.h"

#include <fmt/format.h>

#include "net/NetError.h"

namespace net {

void RequireOneLine(std::string_view value, std::string_view what) {
  if (value.find_first_of("\r\n") != std::string_view::npos)
    throw NetError(fmt::format("The {} must not contain a line break", what));
  if (value.find('\0') != std::string_view::npos)
    throw NetError(fmt::format("The {} must not contain a NUL character", what));
}

void RequireMailAddress(std::string_view address, std::string_view what) {
  RequireOneLine(address, what);
  if (address.find_first_of("<>") != std::string_view::npos)
    throw NetError(fmt::format("The {} must not contain \"<\" or \">\"", what));
}

}  // namespace net
