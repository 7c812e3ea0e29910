#pragma once
// Buffered reading of CR LF lines from a TcpStream. A lone LF also ends a
// line (some servers send one); the line comes back without its ending.
// Lines are capped, so a peer that never ends a line cannot exhaust memory.

#include <cstddef>
#include <string>

#include "net/TcpStream.h"

namespace net {

class LineReader {
 public:
  static constexpr std::size_t MaxLineLength = 64 * 1024;

  explicit LineReader(TcpStream* stream) : Stream_(stream) {}
  // Reads the next line, waiting until `deadline` at most. Raises
  // TimeoutError when the deadline passes, NetError when the peer closes the
  // stream or sends an over-long line.
  std::string ReadLine(const Deadline& deadline);
  // Bytes received but not read yet.
  bool HasBuffered() const { return Start_ < Buffer_.size(); }
  // Reads from another stream from now on (after a TLS upgrade).
  void Attach(TcpStream* stream) { Stream_ = stream; }

 private:
  bool TakeLine(std::string& line);
  TcpStream* Stream_;
  std::string Buffer_;
  std::size_t Start_ = 0;
};

}  // namespace net
