#pragma once
// Values from outside (a hand-edited or imported items file, the options)
// that the clients put into a protocol line or a header. A CR or LF there
// would end the line and let the rest run as a command or header of its own
// (a POP3 password "x\r\nDELE 1" deletes mail); a NUL cuts the line short
// for many servers. Such a value is refused before anything is sent.

#include <string_view>

namespace net {

// Raises NetError "The WHAT must not contain a line break" (CR or LF) or
// "The WHAT must not contain a NUL character".
void RequireOneLine(std::string_view value, std::string_view what);

// RequireOneLine, and an address that goes between "<" and ">" in a mail
// command must not hold either: raises NetError
// "The WHAT must not contain "<" or ">"".
void RequireMailAddress(std::string_view address, std::string_view what);

}  // namespace net
