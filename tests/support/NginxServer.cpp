/*
 * Runs nginx for tests from a configuration written into its own temporary prefix folder. The
 * constructor creates the fixed pages and an htpasswd file, then picks ports, writes nginx.conf
 * and starts nginx, up to three times. TryStart counts the server as up only once every listener
 * accepts connections. The logs are read back from files in the same folder.
 */
#include "support/NginxServer.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

std::string Listeners(int httpPort, int httpsPort, const NginxOptions& options) {
  // A deep accept queue: thousands of items connect in the same instant in
  // the benchmarks, and an overflow shows up as one-second SYN retries.
  const std::string backlog = " backlog=" + std::to_string(options.WorkerConnections);
  std::string text = "    listen 127.0.0.1:" + std::to_string(httpPort) + backlog + ";\n";
  if (httpsPort != 0) {
    text += "    listen 127.0.0.1:" + std::to_string(httpsPort) + backlog + " ssl;\n";
    text += "    ssl_certificate " + options.CertFile + ";\n";
    text += "    ssl_certificate_key " + options.KeyFile + ";\n";
  }
  return text;
}

// Hashes the password with openssl passwd -apr1, a form that nginx's auth_basic reads. The
// trailing line end is stripped, so the file holds the single line "user:hash".
std::string HtpasswdLine(const std::string& user, const std::string& pass) {
  auto r = RunCommand({FindProgram({"openssl"}), "passwd", "-apr1", pass});
  if (r.ExitCode != 0) throw std::runtime_error("openssl passwd failed: " + r.Output);
  std::string hash = r.Output;
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
  return user + ":" + hash + "\n";
}

}  // namespace

NginxServer::NginxServer(NginxOptions options) {
  const std::string ownRoot = Dir_ / "html";
  std::filesystem::create_directories(ownRoot);
  std::filesystem::create_directories(Dir_ / "private");
  std::filesystem::create_directories(Dir_ / "temp");
  WriteTextFile(ownRoot + "/index.html", kWelcomeBody);
  WriteTextFile(Dir_ / "private/index.html", "private area\n");
  WriteTextFile(Dir_ / "htpasswd", HtpasswdLine(kAuthUser, kAuthPass));
  // The fixed pages always come from the fixture's own html folder; only other paths use Root_.
  Root_ = options.DocumentRoot.empty() ? ownRoot : options.DocumentRoot;
  // The ports are free when chosen; another process may take one before nginx
  // binds it, so a failed start is retried on new ports.
  for (int attempt = 0; attempt < 3; ++attempt) {
    HttpPort_ = FreeTcpPort();
    HttpsPort_ = options.CertFile.empty() ? 0 : FreeTcpPort();
    WriteConfig(options);
    if (TryStart()) return;
  }
  // The message carries the last attempt's output and the error log.
  throw std::runtime_error("nginx did not start:\n" + (Process_ ? Process_->Output() : "") +
                           ErrorLog());
}

NginxServer::~NginxServer() {
  if (Process_) Process_->Stop();
}

void NginxServer::WriteConfig(const NginxOptions& options) {
  const std::string d = Dir_.Path();
  // worker_rlimit_nofile allows two descriptors per connection plus 64, for example 192 for the
  // default 64 connections. The temp paths and logs all lie in the test folder, and
  // absolute_redirect off gives /redirect its relative Location. /missing has no location of its
  // own: it is a 404 only because no such file lies under the root.
  std::string conf =
      "user root root;\n"
      "worker_processes 1;\n"
      "worker_rlimit_nofile " + std::to_string(2 * options.WorkerConnections + 64) + ";\n"
      "pid " + d + "/nginx.pid;\n"
      "error_log " + d + "/error.log info;\n"
      "events { worker_connections " + std::to_string(options.WorkerConnections) + "; }\n"
      "http {\n"
      "  default_type text/html;\n"
      "  log_format ostravue '$request_method $request_uri \"$http_user_agent\" $remote_user $status';\n"
      "  access_log " + d + "/access.log ostravue;\n"
      "  client_body_temp_path " + d + "/temp/body;\n"
      "  proxy_temp_path " + d + "/temp/proxy;\n"
      "  fastcgi_temp_path " + d + "/temp/fastcgi;\n"
      "  uwsgi_temp_path " + d + "/temp/uwsgi;\n"
      "  scgi_temp_path " + d + "/temp/scgi;\n"
      "  absolute_redirect off;\n"
      "  server {\n" + Listeners(HttpPort_, HttpsPort_, options) +
      "    root " + Root_ + ";\n"
      "    location = / { root " + d + "/html; try_files /index.html =404; }\n"
      "    location = /index.html { root " + d + "/html; }\n"
      "    location = /error { return 500; }\n"
      "    location = /redirect { return 302 /index.html; }\n"
      "    location = /loop { return 302 /loop; }\n"
      "    location /private/ {\n"
      "      root " + d + ";\n"
      "      auth_basic \"Ostravue test\";\n"
      "      auth_basic_user_file " + d + "/htpasswd;\n"
      "    }\n"
      "  }\n"
      "}\n";
  WriteTextFile(d + "/nginx.conf", conf);
}

// The previous child is dropped first, so a retry never leaves two running. A missing nginx throws
// at once and is not retried. The -e option sends errors logged before the configuration is read
// to the same error log.
bool NginxServer::TryStart() {
  Process_.reset();
  const std::string nginx = FindProgram({"nginx"});
  if (nginx.empty()) throw std::runtime_error("nginx is not installed");
  Process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      nginx, "-p", Dir_.Path(), "-c", Dir_ / "nginx.conf", "-e", Dir_ / "error.log", "-g",
      "daemon off;"});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // A child that has exited, for example because a port was taken, ends this attempt early.
    // Otherwise each pass waits up to 50 ms per port until the 10-second deadline.
    if (!Process_->Running()) return false;
    if (WaitForTcpPort("127.0.0.1", HttpPort_, std::chrono::milliseconds(50)) &&
        (HttpsPort_ == 0 || WaitForTcpPort("127.0.0.1", HttpsPort_, std::chrono::milliseconds(50))))
      return true;
  }
  return false;
}

std::string NginxServer::HttpUrl(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(HttpPort_) + path;
}

std::string NginxServer::HttpsUrl(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(HttpsPort_) + path;
}

std::string NginxServer::AccessLog() const { return ReadTextFile(Dir_ / "access.log"); }
std::string NginxServer::ErrorLog() const { return ReadTextFile(Dir_ / "error.log"); }

// Returns the log even when the text never appeared, so the caller must check it; the log is
// reread every 10 ms.
std::string NginxServer::WaitForAccessLog(const std::string& text, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string log = AccessLog();
  while (log.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    log = AccessLog();
  }
  return log;
}

}  // namespace testsupport
