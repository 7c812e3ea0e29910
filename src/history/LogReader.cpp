#include "history/LogReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "config/UnitPublicFunctions.h"
#include "platform/DateTime.h"
#include "platform/TextUtil.h"
#include "platform/UniqueFd.h"

namespace {

constexpr std::string_view Separator = " -- ";

bool IsOk(std::string_view status) { return EqualsNoCaseAscii(status, "OK"); }

// Digits only, at most 32 bits; anything else reads as 0.
std::uint32_t ParseTimeTaken(std::string_view text) {
  if (text.empty() || text.size() > 10) return 0;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(value);
}

// Calls onLine for every line of an open file descriptor (without its LF and
// a CR before it). Lines longer than the buffer make the buffer grow.
// onBlock(bytesRead) runs after every block's lines; when it returns false
// the read ends there and ForEachLine returns false.
template <class OnLine, class OnBlock>
bool ForEachLine(int fd, const std::string& path, OnLine&& onLine, OnBlock&& onBlock) {
  std::vector<char> buffer(1 << 20);
  std::size_t filled = 0;
  std::uint64_t bytesRead = 0;
  for (;;) {
    if (filled == buffer.size()) buffer.resize(buffer.size() * 2);
    const ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("Cannot read file \"" + path + "\". " + std::strerror(errno));
    }
    const bool atEnd = n == 0;
    filled += static_cast<std::size_t>(n);
    bytesRead += static_cast<std::uint64_t>(n);
    const char* data = buffer.data();
    std::size_t start = 0;
    while (start < filled) {
      const void* lf = std::memchr(data + start, '\n', filled - start);
      if (lf == nullptr) break;
      const auto end = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
      std::size_t lineEnd = end;
      if (lineEnd > start && data[lineEnd - 1] == '\r') --lineEnd;
      onLine(std::string_view(data + start, lineEnd - start));
      start = end + 1;
    }
    if (atEnd) {
      // A last line without a line end (the writer may be half-way through it).
      if (start < filled) onLine(std::string_view(data + start, filled - start));
      return true;
    }
    std::memmove(buffer.data(), data + start, filled - start);
    filled -= start;
    if (!onBlock(bytesRead)) return false;
  }
}

template <class OnLine>
void ForEachLine(int fd, const std::string& path, OnLine&& onLine) {
  ForEachLine(fd, path, std::forward<OnLine>(onLine), [](std::uint64_t) { return true; });
}

UniqueFd OpenLogFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Valid()) return fd;
  if (errno == ENOENT) throw std::runtime_error("Log file " + path + " does not exist!");
  throw std::runtime_error("Cannot read file \"" + path + "\". " + std::strerror(errno));
}

}  // namespace

bool ParseLogLine(std::string_view line, TstatusInfo& record) {
  const std::size_t first = line.find(Separator);
  if (first == std::string_view::npos) return false;
  record.Status = IsOk(TrimBlanks(line.substr(0, first))) ? 0 : 1;

  std::string_view rest = line.substr(first + Separator.size());
  const std::size_t second = rest.find(Separator);
  const std::optional<TDateTime> checkTime = TryStrToDateTime(TrimBlanks(rest.substr(0, second)));
  if (!checkTime) return false;
  record.CheckTime = *checkTime;

  std::string_view timeTaken;
  std::string_view description;
  if (second != std::string_view::npos) {
    rest = rest.substr(second + Separator.size());
    const std::size_t third = rest.find(Separator);
    if (third != std::string_view::npos) {
      timeTaken = rest.substr(0, third);
      description = rest.substr(third + Separator.size());
    } else {
      // A line whose trailing blank was lost: "OK -- T -- 12 --".
      timeTaken = TrimBlanks(rest);
      if (timeTaken.ends_with(" --")) timeTaken.remove_suffix(3);
    }
  }
  record.TimeTaken = ParseTimeTaken(TrimBlanks(timeTaken));
  description = TrimBlanks(description);
  record.Description.assign(description.data(), description.size());
  return true;
}

std::size_t ReadLogFile(const std::string& path,
                        const std::function<void(const TstatusInfo&)>& onRecord) {
  const UniqueFd file = OpenLogFile(path);
  TstatusInfo record;
  std::size_t skipped = 0;
  ForEachLine(file.Get(), path, [&](std::string_view line) {
    if (ParseLogLine(line, record)) {
      onRecord(record);
    } else {
      ++skipped;
    }
  });
  return skipped;
}

THistoryLog LoadLogFile(const std::string& path, const TLogReadWatch& watch) {
  const UniqueFd file = OpenLogFile(path);
  THistoryLog log;
  struct stat st {};
  std::uint64_t fileSize = 0;
  if (::fstat(file.Get(), &st) == 0 && st.st_size > 0) {
    fileSize = static_cast<std::uint64_t>(st.st_size);
    // A typical line is well over 40 bytes; reserving ahead avoids moving
    // millions of records while the vector grows.
    constexpr std::size_t MaxReserve = std::size_t{1} << 24;
    log.Records.reserve(std::min(static_cast<std::size_t>(st.st_size) / 40 + 1, MaxReserve));
  }
  const auto onLine = [&](std::string_view line) {
    TstatusInfo& record = log.Records.emplace_back();
    if (!ParseLogLine(line, record)) {
      log.Records.pop_back();
      ++log.SkippedLines;
    }
  };
  log.Complete = ForEachLine(file.Get(), path, onLine, [&](std::uint64_t bytesRead) {
    return !watch || watch(bytesRead, fileSize);
  });
  return log;
}

THistoryLog LoadLog(const std::string& itemName) {
  if (!IsSafeItemName(itemName)) {
    throw std::runtime_error("Item \"" + itemName +
                             "\" has no log file: its name cannot be a file name");
  }
  return LoadLogFile(LogFilePath(itemName));
}
