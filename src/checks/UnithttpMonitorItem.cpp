#include "checks/UnithttpMonitorItem.h"

#include <stdexcept>

#include "checks/CheckOutcome.h"
#include "checks/TimeoutSetting.h"

namespace {

constexpr std::int32_t DefaultTimeoutSeconds = 10;

net::THttpProxyKind SocksKind(std::uint8_t version) {
  switch (version) {
    case 1: return net::THttpProxyKind::Socks4;
    case 2: return net::THttpProxyKind::Socks4A;
    default: return net::THttpProxyKind::Socks5;
  }
}

}  // namespace

ThttpMonitorItem::ThttpMonitorItem() { ServiceType = KindCode; }

void ThttpMonitorItem::PrepareClient() {
  HttpClient = std::make_unique<net::THttpRequest>();
  HttpClient->TlsTransport.reset();  // the HTTP kind speaks plain HTTP only
  HttpClient->FollowRedirects = HandleRedirects;
  HttpClient->ConnectTimeout = TimeoutSetting(ConnectTimeout, DefaultTimeoutSeconds);
  HttpClient->ReadTimeout = TimeoutSetting(ReadTimeout, DefaultTimeoutSeconds);
  HttpClient->UserAgent = UserAgent;
  if (AuthRequire) {
    HttpClient->BasicAuth = true;
    HttpClient->AuthUser = AuthUser;
    HttpClient->AuthPass = AuthPass;
  }
}

void ThttpMonitorItem::ReleaseClient() { HttpClient.reset(); }

void ThttpMonitorItem::SetUpProxy() {
  TbaseMonitorItem::SetUpProxy();
  if (!HttpClient) return;
  if (SocksInfo) {
    // The SOCKS proxy carries the connection; TLS, when attached, runs
    // inside it end to end.
    HttpClient->Proxy = {SocksKind(SocksInfo->Version), SocksInfo->Host, SocksInfo->Port,
                         SocksInfo->Username, SocksInfo->Password};
  } else if (Proxy.ProxyType == 4) {
    HttpClient->Proxy = {net::THttpProxyKind::Http, Proxy.ProxyServer, Proxy.ProxyPort,
                         Proxy.ProxyUser, Proxy.ProxyPass};
  }
}

net::THttpMethod ThttpMonitorItem::EffectiveMethod() const {
  // Unknown values check as HEAD. LoadFromIni has corrected a loaded one
  // already; the monitor thread never writes settings.
  switch (Method) {
    case MethodGet: return net::THttpMethod::Get;
    case MethodPost: return net::THttpMethod::Post;
    default: return net::THttpMethod::Head;
  }
}

void ThttpMonitorItem::TestKeywords(const net::THttpResponse& response,
                                    net::THttpMethod method) const {
  // A HEAD answer has no body: its keyword tests look at the status line.
  // A body is searched as text, whatever character set the page is in.
  const std::string answer =
      method == net::THttpMethod::Head ? response.StatusLine : net::BodyText(response);
  if (ShouldContain && (Keyword.empty() || answer.find(Keyword) == std::string::npos))
    throw std::runtime_error(response.BodyCut ? KeywordNotFoundInCutAnswer : KeywordNotFound);
  if (ShouldNotContain && !NotKeyword.empty() && answer.find(NotKeyword) != std::string::npos)
    throw std::runtime_error(NotKeywordFound);
}

void ThttpMonitorItem::CheckService() {
  RunCheckExchange(CurrentResult, "HTTP", [&] {
    if (!HttpClient) throw std::logic_error("HTTP check run without a prepared client");
    const net::THttpMethod method = EffectiveMethod();
    HttpClient->Method = method;
    HttpClient->Url = Host;
    if (method == net::THttpMethod::Post) HttpClient->PostData = PostData;
    const net::THttpResponse response = net::HttpRequest(*HttpClient);
    CurrentResult.Status = 0;
    CurrentResult.Description = response.StatusLine;
    TestKeywords(response, method);
  });
}

void ThttpMonitorItem::SaveToIni(TCustomIniFile& ini) {
  TbaseMonitorItem::SaveToIni(ini);
  const std::string& s = Name;
  ini.WriteInteger(s, "http_Method", Method);
  ini.WriteBool(s, "http_HandleRedirects", HandleRedirects);
  ini.WriteString(s, "http_UserAgent", UserAgent);
  ini.WriteInteger(s, "http_ConnectTimeout", ConnectTimeout);
  ini.WriteInteger(s, "http_ReadTimeout", ReadTimeout);
  ini.WriteBool(s, "http_AuthRequire", AuthRequire);
  ini.WriteString(s, "http_AuthUser", AuthUser);
  ini.WriteString(s, "http_AuthPass", AuthPass);
  ini.WriteBool(s, "http_ShouldContain", ShouldContain);
  ini.WriteString(s, "http_Keyword", Keyword);
  ini.WriteBool(s, "http_ShouldNotContain", ShouldNotContain);
  ini.WriteString(s, "http_NotKeyword", NotKeyword);
  ini.WriteString(s, "http_PostData", PostData);
  ini.WriteBool(s, "http_IgnoreCertErrors", IgnoreCertErrors);
  ini.UpdateFile();
}

void ThttpMonitorItem::LoadFromIni(TCustomIniFile& ini) {
  TbaseMonitorItem::LoadFromIni(ini);
  const std::string& s = Name;
  // The stored integer is kept in 8 bits, as the field always was; a value
  // that names no method is HEAD in memory too (the file keeps what it
  // holds until the item is saved), so the editor shows what is checked.
  Method = static_cast<std::uint8_t>(ini.ReadInteger(s, "http_Method", 0));
  if (Method > MethodPost) Method = MethodHead;
  HandleRedirects = ini.ReadBool(s, "http_HandleRedirects", true);
  UserAgent = ini.ReadString(s, "http_UserAgent", "Korvane");
  ConnectTimeout = ini.ReadInteger(s, "http_ConnectTimeout", DefaultTimeoutSeconds);
  ReadTimeout = ini.ReadInteger(s, "http_ReadTimeout", DefaultTimeoutSeconds);
  AuthRequire = ini.ReadBool(s, "http_AuthRequire", false);
  AuthUser = ini.ReadString(s, "http_AuthUser", "");
  AuthPass = ini.ReadString(s, "http_AuthPass", "");
  ShouldContain = ini.ReadBool(s, "http_ShouldContain", false);
  Keyword = ini.ReadString(s, "http_Keyword", "");
  ShouldNotContain = ini.ReadBool(s, "http_ShouldNotContain", false);
  NotKeyword = ini.ReadString(s, "http_NotKeyword", "");
  PostData = ini.ReadString(s, "http_PostData", "");
  IgnoreCertErrors = ini.ReadBool(s, "http_IgnoreCertErrors", false);
}
