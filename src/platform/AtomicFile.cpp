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

// The file that writing `path` replaces: `path` itself, or, when it is a
// symbolic link, the file at the end of its links, so that the links stay.
// A link that leads nowhere yet names the file to create.
std::string ResolveLinks(const std::string& path) {
  constexpr int MaxLinks = 40;  // as the kernel's own limit
  std::string current = path;
  for (int hops = 0; hops < MaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) Fail(path, errno);
    if (static_cast<std::size_t>(n) == target.size()) Fail(path, ENAMETOOLONG);  // link changed
    const std::string text(target.data(), static_cast<std::size_t>(n));
    if (text.empty()) Fail(path, ENOENT);
    current = text.front() == '/' ? text : FolderOf(current) + "/" + text;
  }
  Fail(path, ELOOP);
}

// The operator marks a file as not to be changed by taking its owner's write
// bit away. A rename would replace it all the same (and root could even
// write it in place), so the mode bits decide, not the access check.
void RefuseReadOnly(const std::string& path, const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
    throw EFCreateError("Cannot write file \"" + path + "\". Read-only file");
  }
}

}  // namespace

void AtomicWriteFile(const std::string& path, std::string_view content, mode_t mode) {
  const std::string file = ResolveLinks(path);
  RefuseReadOnly(path, file);
  const std::string folder = FolderOf(file);
  const auto slash = file.rfind('/');
  const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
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
  if (::rename(tempPath.c_str(), file.c_str()) != 0) failAndClean(errno);
  SyncFolder(folder);
}
