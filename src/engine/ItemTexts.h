#pragma once
// Texts of an item that the report, the windows and the metrics endpoint show
// alike: the name of its kind and its target.
//
// A target can hold a password: a database connection string ("PWD=...;")
// or a URL ("https://user:pass@host/"). Whatever leaves the program (reports
// are made to be passed on, metrics are collected elsewhere) shows the target
// masked, so passwords are never shown.

#include <string>
#include <string_view>

// The name of a registered kind (the item factory's table: "HTTP", "HTTPS",
// "FTP", ...); the number itself for any other kind.
std::string ServiceTypeName(int serviceType);

// `host` with the value of every "PWD" or "Password" key of a connection
// string, and the password of a URL's user information, replaced by "****".
std::string MaskHostSecrets(std::string_view host);
