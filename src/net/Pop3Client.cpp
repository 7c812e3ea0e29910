#include "net/Pop3Client.h"

#include "net/CommandValue.h"

namespace net {
namespace {

const Pop3ReplyGrammar Status(false);
// CAPA is optional (RFC 2449): whatever a server answers that is not "+OK"
// only means it has no list to give.
const Pop3ReplyGrammar CapaList(true, /*lenient=*/true);

}  // namespace

Pop3Client::Pop3Client(Pop3Settings settings) : Settings_(settings), Engine_(std::move(settings)) {}

void Pop3Client::Connect() {
  if (Settings_.AutoLogin) {
    RequireOneLine(Settings_.Username, "POP3 login name");
    RequireOneLine(Settings_.Password, "POP3 password");
  }
  try {
    Engine_.Open();
    ExpectOk(Engine_.ReadReply(Status));
    const Reply capa = Engine_.Command("CAPA", CapaList);
    if (capa.Positive) Capabilities_ = capa.Data;
    if (Settings_.AutoLogin) {
      ExpectOk(Engine_.Command("USER " + Settings_.Username, Status));
      ExpectOk(Engine_.Command("PASS " + Settings_.Password, Status));
    }
  } catch (...) {
    Engine_.Close();
    throw;
  }
}

void Pop3Client::Disconnect() {
  try {
    ExpectOk(Engine_.Command("QUIT", Status));
  } catch (...) {
    Engine_.Close();
    throw;
  }
  Engine_.Close();
}

}  // namespace net
