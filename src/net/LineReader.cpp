/*
 * Splits buffered stream bytes into lines: TakeLine cuts one complete line starting at Start_, and
 * ReadLine reads another chunk only when no full line is buffered.
 */
#include "net/LineReader.h"

#include <fmt/format.h>

namespace net {

bool LineReader::TakeLine(std::string& line) {
  const auto end = Buffer_.find('\n', Start_);
  if (end == std::string::npos) return false;
  std::size_t stop = end;
  // Drops the CR only when it lies inside this line, so the end of a LF-only line is handled too.
  if (stop > Start_ && Buffer_[stop - 1] == '\r') --stop;
  line.assign(Buffer_, Start_, stop - Start_);
  Start_ = end + 1;
  // Once everything is consumed the buffer is emptied rather than kept growing.
  if (Start_ == Buffer_.size()) {
    Buffer_.clear();
    Start_ = 0;
  }
  return true;
}

std::string LineReader::ReadLine(const Deadline& deadline) {
  std::string line;
  for (;;) {
    if (TakeLine(line)) return line;
    // The cap is checked only on a tail that has no line end, before the next read.
    if (Buffer_.size() - Start_ > MaxLineLength)
      throw NetError(fmt::format("{} sent a line longer than {} bytes", Stream_->PeerName(),
                                 MaxLineLength));
    // Consumed bytes are dropped before appending, so the buffer holds only the unfinished line.
    if (Start_ > 0) {
      Buffer_.erase(0, Start_);
      Start_ = 0;
    }
    const Millis left = deadline.Remaining();
    if (left.count() == 0)
      throw TimeoutError(fmt::format("No data from {} in time", Stream_->PeerName()));
    char chunk[4096];
    const std::size_t n = Stream_->Read(chunk, sizeof chunk, left);
    if (n == 0) throw NetError(fmt::format("Connection closed by {}", Stream_->PeerName()));
    Buffer_.append(chunk, n);
  }
}

}  // namespace net
