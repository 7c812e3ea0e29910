#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/FileIo.h"
#include "platform/UniqueFd.h"

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(error));
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename itself durable; a failure here loses nothing already
// written, so it is not reported.
void SyncFolder(const std::string& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) ::fsync(fd.Get());
}

}  // namespace

void AtomicWriteFile(const std::string& path, std::string_view content, mode_t mode) {
  const std::string folder = FolderOf(path);
  const auto slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string templ = folder + "/." + base + ".XXXXXX";
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');

  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd.Valid()) Fail(path, errno);
  const std::string tempPath(name.data());
  auto failAndClean = [&](int error) {
    fd.Reset();
    ::unlink(tempPath.c_str());
    Fail(path, error);
  };
  if (::fchmod(fd.Get(), mode) != 0) failAndClean(errno);
  if (!WriteAll(fd.Get(), content)) failAndClean(errno);
  if (::fsync(fd.Get()) != 0) failAndClean(errno);
  if (fd.Close() != 0) failAndClean(errno);
  if (::rename(tempPath.c_str(), path.c_str()) != 0) failAndClean(errno);
  SyncFolder(folder);
}
