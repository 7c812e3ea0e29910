#include "net/Pop3Client.h"

namespace net {
namespace {

const Pop3ReplyGrammar Status(false);
const Pop3ReplyGrammar List(true);

}  // namespace

Pop3Client::Pop3Client(Pop3Settings settings) : Settings_(settings), Engine_(std::move(settings)) {}

void Pop3Client::Connect() {
  try {
    Engine_.Open();
    ExpectOk(Engine_.ReadReply(Status));
    const Reply capa = Engine_.Command("CAPA", List);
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
