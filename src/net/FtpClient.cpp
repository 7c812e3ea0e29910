#include "net/FtpClient.h"

#include <sstream>

#include "net/CommandValue.h"
#include "platform/TextUtil.h"

namespace net {
namespace {

const NumericReplyGrammar Grammar;

// Whether the FEAT reply lists `feature` (one feature per inner line, led by
// a blank; the first word names it).
bool Lists(const Reply& feat, const std::string& feature) {
  if (feat.Code != 211) return false;
  for (std::size_t i = 1; i + 1 < feat.Lines.size(); ++i) {
    std::istringstream words(feat.Lines[i]);
    std::string first;
    if (words >> first && EqualsNoCaseAscii(first, feature)) return true;
  }
  return false;
}

}  // namespace

FtpClient::FtpClient(FtpSettings settings) : Settings_(settings), Engine_(std::move(settings)) {}

void FtpClient::Connect() {
  if (Settings_.AutoLogin) {
    RequireOneLine(Settings_.Username, "FTP login name");
    RequireOneLine(Settings_.Password, "FTP password");
    RequireOneLine(Settings_.ClientName, "FTP client name");
  }
  try {
    Engine_.Open();
    ExpectCode(Engine_.ReadReply(Grammar), {220});
    if (Settings_.AutoLogin) Login();
  } catch (...) {
    Engine_.Close();
    throw;
  }
}

void FtpClient::Login() {
  const Reply user = Engine_.Command("USER " + Settings_.Username, Grammar);
  ExpectCode(user, {230, 232, 331});
  if (user.Code == 331) ExpectCode(Engine_.Command("PASS " + Settings_.Password, Grammar), {230});
  // Whatever FEAT and SYST answer, the login stands; only the transfer type
  // must be accepted.
  const Reply feat = Engine_.Command("FEAT", Grammar);
  if (Lists(feat, "CLNT")) Engine_.Command("CLNT " + Settings_.ClientName, Grammar);
  ExpectCode(Engine_.Command("TYPE I", Grammar), {200});
  Engine_.Command("SYST", Grammar);
}

}  // namespace net
