// Server replies of FTP, SMTP and POP3 as the dialog engine reads them: any
// byte sequence, split into lines, must either complete a reply or raise a
// NetError -- never crash or grow without bound.

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/DialogEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const net::NumericReplyGrammar numeric;
  const net::Pop3ReplyGrammar status(false);
  const net::Pop3ReplyGrammar list(true);
  for (const net::ReplyGrammar* grammar :
       {static_cast<const net::ReplyGrammar*>(&numeric), static_cast<const net::ReplyGrammar*>(&status),
        static_cast<const net::ReplyGrammar*>(&list)}) {
    net::Reply reply;
    std::size_t start = 0;
    try {
      while (start <= input.size()) {
        auto end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        if (grammar->Add(reply, input.substr(start, end - start), "fuzz:1")) break;
        start = end + 1;
      }
      (void)reply.Text();
    } catch (const net::NetError&) {
    }
  }
  return 0;
}
