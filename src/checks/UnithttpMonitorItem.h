#pragma once
// Kind 0, "HTTP": asks a web server for one URL (HEAD, GET or POST of form
// fields), optionally through the options' proxy and with basic
// authentication. A check succeeds when the request completes with a 2xx
// answer (or a used-up redirect limit) and the answer passes the keyword
// tests; the description is the final response's status line.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/UnitBaseMonitorItem.h"
#include "net/HttpClient.h"

class ThttpMonitorItem : public TbaseMonitorItem {
 public:
  static constexpr std::uint8_t KindCode = 0;  // the stored "ServiceType"
  static constexpr std::uint8_t MethodHead = 0;
  static constexpr std::uint8_t MethodGet = 1;
  static constexpr std::uint8_t MethodPost = 2;

  ThttpMonitorItem();

  // The client settings of the current check; exists from PrepareClient to
  // ReleaseClient.
  std::unique_ptr<net::THttpRequest> HttpClient;

  // Settings, in the order of their keys ("http_" + name).
  std::uint8_t Method = 0;  // 0 HEAD, 1 GET, 2 POST; others load as HEAD
  bool HandleRedirects = false;
  std::string UserAgent;
  std::int32_t ConnectTimeout = 0;  // seconds
  std::int32_t ReadTimeout = 0;     // seconds without data
  bool AuthRequire = false;
  std::string AuthUser;
  std::string AuthPass;  // never print or log it
  bool ShouldContain = false;
  std::string Keyword;
  bool ShouldNotContain = false;
  std::string NotKeyword;
  std::string PostData;  // form fields, one "name=value" per line
  // HTTPS: accept a server whose certificate or host name does not verify.
  bool IgnoreCertErrors = false;

  void SetUpProxy() override;
  void CheckService() override;
  void PrepareClient() override;
  void ReleaseClient() override;
  void SaveToIni(TCustomIniFile& ini) override;
  void LoadFromIni(TCustomIniFile& ini) override;

  // The texts of the keyword tests.
  static constexpr const char* KeywordNotFound = "keyword not found";
  static constexpr const char* KeywordNotFoundInCutAnswer =
      "keyword not found (only the first 16 MiB of the answer were searched)";
  static constexpr const char* NotKeywordFound = "\"Shoud Not Contain keyword\" found";

 private:
  net::THttpMethod EffectiveMethod() const;
  // Throws with the keyword tests' message when the answer fails them.
  void TestKeywords(const net::THttpResponse& response, net::THttpMethod method) const;
};
