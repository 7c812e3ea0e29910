// Mail texts come from the options file, templates and server replies (the
// description): whatever they hold, the message must keep its header block
// intact -- no bare CR or LF, no line starting a new header from the subject.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "alerts/UnitSendMailThread.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Four fields separated by NUL bytes: sender, recipients, subject, body.
  std::string fields[4];
  std::size_t field = 0;
  for (char c : input) {
    if (c == '\0' && field < 3) {
      ++field;
      continue;
    }
    fields[field] += c;
  }
  TMailConfig config;
  config.MailAddress = fields[0];
  config.Recipients = fields[1];
  config.Subject = fields[2];
  config.Body = fields[3];
  const std::string message = BuildMailMessage(config, {"Sun, 13 Dec 2026 01:00:00 +0000", "<id@x>"});
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '\n' && (i == 0 || message[i - 1] != '\r')) std::abort();
    if (message[i] == '\r' && (i + 1 >= message.size() || message[i + 1] != '\n')) std::abort();
  }
  const std::size_t subject = message.find("\r\nSubject: ");
  const std::size_t date = message.find("\r\nDate: ");
  if (subject == std::string::npos || date == std::string::npos) std::abort();
  // Between Subject and Date only folded continuation lines may appear.
  for (std::size_t p = message.find("\r\n", subject + 2); p < date; p = message.find("\r\n", p + 2))
    if (message[p + 2] != ' ') std::abort();
  ParseMailAddress(fields[0]);
  SplitRecipients(fields[1]);
  return 0;
}
