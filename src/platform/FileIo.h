#pragma once
// Whole-file reads and complete writes on file descriptors. Failures name
// the file and the system's reason, in the platform's wording:
//   Cannot open file "PATH". REASON

#include <optional>
#include <string>
#include <string_view>

// The whole content of `path`; nullopt when there is no file there (the
// file or a folder on the way is missing). Any other failure raises
// std::runtime_error, so a file that could not be read is never taken for an
// empty one.
std::optional<std::string> ReadFileIfExists(const std::string& path);

// As ReadFileIfExists, and a missing file raises too.
std::string ReadWholeFile(const std::string& path);

// Writes all of `data` to `fd`, going on after short and interrupted writes.
// False, with errno set, when a write fails.
bool WriteAll(int fd, std::string_view data);
