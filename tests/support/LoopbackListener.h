#pragma once
// A TCP listener on 127.0.0.1 at a free port for the in-process test
// servers, with a stop signal: Stop() wakes every poll that watches
// StopFd(), so the accept loop and every open connection end promptly.
//
//   LoopbackListener listener("HTTP test server");
//   for (int client; (client = listener.Accept()) >= 0;) ...   // server thread
//   listener.Stop(); thread.join();                            // owner

#include <string>

namespace testsupport {

class LoopbackListener {
 public:
  // Throws std::runtime_error("<who> cannot listen: <reason>").
  explicit LoopbackListener(const std::string& who, int backlog = 16);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int Port() const { return Port_; }
  // Readable (at end of file) once Stop() was called.
  int StopFd() const { return StopPipe_[0]; }
  void Stop();
  // The next connection (close-on-exec), or -1 once stopped.
  int Accept();

 private:
  int Fd_ = -1;
  int StopPipe_[2] = {-1, -1};
  int Port_ = 0;
};

}  // namespace testsupport
