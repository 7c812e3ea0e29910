#pragma once
// Whole-file writes that never leave a half-written file behind.

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <string_view>

// Raised when a file cannot be written: "Cannot create file "PATH". REASON".
// The configuration stores raise it too (as EFCreateError).
class EFCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `content` to a temporary file in the folder of `path`, flushes it to
// the disk and renames it over `path`, so a reader (or a crash, or a full
// disk) sees either the old file or the new one. The file gets `mode`.
// When `path` is a symbolic link, the file it leads to is written so (in
// that file's folder) and the link stays. A file without a write bit for its
// owner is not replaced: EFCreateError "Cannot write file "PATH". Read-only
// file". On failure the temporary file is removed, `path` is untouched and
// EFCreateError is raised naming `path` and the system's reason.
void AtomicWriteFile(const std::string& path, std::string_view content, mode_t mode = 0600);
