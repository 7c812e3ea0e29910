#pragma once
// An item's target as a report may show it: a database connection string can
// hold a password ("PWD=...;"), and so can a URL ("https://user:pass@host/").
// Reports are made to be passed on, and passwords are never shown.

#include <string>
#include <string_view>

// `host` with the value of every "PWD" or "Password" key of a connection
// string, and the password of a URL's user information, replaced by "****".
std::string MaskHostSecrets(std::string_view host);
