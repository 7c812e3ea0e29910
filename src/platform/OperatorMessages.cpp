#include "platform/OperatorMessages.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// Never destroyed: a background thread may still report while the process
// ends, and must not meet a destroyed mutex or sink.
struct TOperatorMessages {
  std::mutex Mutex;
  std::shared_ptr<const TOperatorMessageSink> Sink;
};

TOperatorMessages& Messages() {
  static auto* messages = new TOperatorMessages;
  return *messages;
}

void WriteToStderr(const std::string& message) {
  // One call per line, so lines of concurrent reports never interleave.
  const std::string line = message + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

void ReportOperatorMessage(const std::string& message) {
  std::shared_ptr<const TOperatorMessageSink> sink;
  {
    std::lock_guard lock(Messages().Mutex);
    sink = Messages().Sink;
  }
  // Called outside the lock: a sink may take its time, or report in turn.
  if (sink) {
    (*sink)(message);
  } else {
    WriteToStderr(message);
  }
}

void SetOperatorMessageSink(TOperatorMessageSink sink) {
  auto shared = sink ? std::make_shared<const TOperatorMessageSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(Messages().Mutex);
  Messages().Sink = std::move(shared);
}
