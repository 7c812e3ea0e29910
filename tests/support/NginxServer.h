#pragma once
// nginx (Debian's nginx-light) as a child process on free 127.0.0.1 ports,
// with its own prefix folder, configuration, pid file and logs. It runs in
// the foreground (`daemon off;`) and is stopped when the object goes away.
//
// Pages (on both listeners):
//   /  and /index.html   200, body "<html><body>Welcome to the Ostravue test page</body></html>"
//   /missing             404
//   /error               500
//   /redirect            302 to /index.html (relative Location)
//   /loop                302 to itself, for ever
//   /private/            401 unless basic auth "monitor" / "secret"; then 200 "private area"
//   anything else        a file under DocumentRoot() (tests may add files at any time)
// The access log records one line per request:
//   METHOD REQUEST-URI "USER-AGENT" REMOTE-USER STATUS

#include <memory>
#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

struct NginxOptions {
  // An HTTPS listener with this certificate and key.
  static NginxOptions Tls(std::string certFile, std::string keyFile) {
    NginxOptions o;
    o.CertFile = std::move(certFile);
    o.KeyFile = std::move(keyFile);
    return o;
  }

  // Serve these files instead of the fixture's own document root (the fixed
  // pages above still answer).
  std::string DocumentRoot;
  // With both set, an HTTPS listener is added with this certificate and key
  // (see TestCertificates).
  std::string CertFile;
  std::string KeyFile;
  // Simultaneous connections nginx accepts (the benchmarks need thousands).
  int WorkerConnections = 64;
};

class NginxServer {
 public:
  // Starts nginx and waits until it listens; raises std::runtime_error with
  // nginx's output when it does not come up.
  explicit NginxServer(NginxOptions options = {});
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  int HttpPort() const { return HttpPort_; }
  int HttpsPort() const { return HttpsPort_; }  // 0 without certificate
  // "http://127.0.0.1:PORT" + path, "https://127.0.0.1:PORT" + path
  std::string HttpUrl(const std::string& path = "/") const;
  std::string HttpsUrl(const std::string& path = "/") const;
  const std::string& DocumentRoot() const { return Root_; }
  std::string AccessLog() const;  // the log's text so far
  // nginx writes a request's log line after it answered: polls the access
  // log until it holds `text` or the time-out passes; returns the log.
  std::string WaitForAccessLog(const std::string& text, int timeoutMs = 5000) const;
  std::string ErrorLog() const;
  // The master process (its workers are its children); -1 when not running.
  pid_t Pid() const { return Process_ ? Process_->Pid() : -1; }

  static constexpr const char* kWelcomeBody =
      "<html><body>Welcome to the Ostravue test page</body></html>\n";
  static constexpr const char* kAuthUser = "monitor";
  static constexpr const char* kAuthPass = "secret";

 private:
  void WriteConfig(const NginxOptions& options);
  bool TryStart();

  TempDir Dir_{"ostravue-nginx"};
  std::string Root_;
  int HttpPort_ = 0;
  int HttpsPort_ = 0;
  std::unique_ptr<ChildProcess> Process_;
};

}  // namespace testsupport
