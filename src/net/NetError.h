#pragma once
// Errors of the protocol clients. Every error carries a message a person can
// act on: the peer and what went wrong, or the server's own reply text when
// the server refused a command.

#include <stdexcept>
#include <string>

namespace net {

class NetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A wait for the peer ran out of time.
class TimeoutError : public NetError {
 public:
  using NetError::NetError;
};

// The server answered, but not with what the exchange needs; what() is the
// server's reply text.
class ReplyError : public NetError {
 public:
  using NetError::NetError;
};

}  // namespace net
