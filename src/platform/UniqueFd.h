#pragma once
// An owning file descriptor: closed exactly once, by whoever holds it last.
// Moving hands the descriptor over; -1 means "none".

#include <unistd.h>

#include <utility>

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : FDescriptor(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : FDescriptor(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const noexcept { return FDescriptor; }
  bool Valid() const noexcept { return FDescriptor >= 0; }
  // Gives the descriptor up without closing it.
  int Release() noexcept { return std::exchange(FDescriptor, -1); }
  // Closes the held descriptor (if any) and holds `fd` instead.
  void Reset(int fd = -1) noexcept {
    if (FDescriptor >= 0) ::close(FDescriptor);
    FDescriptor = fd;
  }
  // Closes now and returns close()'s result (0, or -1 with errno set): a
  // file just written must learn of a failed close, a later read would not.
  int Close() noexcept { return FDescriptor < 0 ? 0 : ::close(Release()); }

 private:
  int FDescriptor = -1;
};
