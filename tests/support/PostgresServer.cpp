/*
 * Brings up a throwaway PostgreSQL server for tests by running its tools as the postgres user
 * through runuser. The constructor finds the server programs, hands the temporary folder to that
 * user, runs initdb, starts postgres on a free loopback port with its socket in the same folder,
 * waits until sessions are accepted and creates the test role. Each step throws with the tool's
 * output when it fails. Psql and the readiness probe reach the server over that socket, where
 * logins are trusted, while TCP clients need a password.
 */
#include "support/PostgresServer.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

// Debian installs the server programs under /usr/lib/postgresql/VERSION/bin.
std::string FindBinDir() {
  std::error_code ec;
  // The error_code overload turns a missing /usr/lib/postgresql into an empty loop, so the throw
  // below reports it. With several versions installed, the first entry the iteration yields whose
  // bin holds both initdb and postgres is used.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    auto bin = entry.path() / "bin";
    if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "postgres")) {
      return bin.string();
    }
  }
  throw std::runtime_error("PostgreSQL server programs not found under /usr/lib/postgresql");
}

void GiveToPostgres(const std::string& path) {
  passwd* user = ::getpwnam("postgres");
  if (user == nullptr) throw std::runtime_error("there is no postgres user");
  // The server and its tools run as postgres, so that user must own the folder to create the data
  // directory and the socket in it; mode 0700 shuts out other users.
  if (::chown(path.c_str(), user->pw_uid, user->pw_gid) != 0 || ::chmod(path.c_str(), 0700) != 0) {
    throw std::runtime_error("cannot give " + path + " to the postgres user");
  }
}

std::vector<std::string> AsPostgres(std::vector<std::string> argv) {
  // The "--" ends runuser's own options, so flags such as -D reach the wrapped program instead of
  // runuser.
  std::vector<std::string> full = {FindProgram({"runuser"}), "-u", "postgres", "--"};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

void RunOrThrow(const std::string& what, std::vector<std::string> argv) {
  CommandResult result = RunCommand(AsPostgres(std::move(argv)));
  if (result.ExitCode != 0) throw std::runtime_error(what + " failed: " + result.Output);
}

}  // namespace

PostgresServer::PostgresServer() : BinDir_(FindBinDir()) {
  GiveToPostgres(Dir_.Path());
  std::string data = Dir_ / "data";
  // --no-sync skips flushing to disk, which a throwaway cluster does not need.
  RunOrThrow("initdb", {BinDir_ + "/initdb", "-D", data, "-U", "postgres", "--no-sync",
                        "--auth-local=trust", "--auth-host=scram-sha-256", "-E", "UTF8"});
  Port_ = FreeTcpPort("127.0.0.1");
  // The socket directory given to -k is the temporary folder, the same path that -h names in Psql
  // and pg_isready, so those tools connect over the local socket with trusted logins.
  Server_ = std::make_unique<ChildProcess>(AsPostgres(
      {BinDir_ + "/postgres", "-D", data, "-h", "127.0.0.1", "-p", std::to_string(Port_), "-k",
       Dir_.Path(), "-c", "fsync=off", "-c", "logging_collector=off"}));
  if (!WaitForTcpPort("127.0.0.1", Port_, std::chrono::seconds(30))) {
    throw std::runtime_error("postgres did not come up: " + Server_->Output());
  }
  // The port opens before recovery ends; until then every session is refused
  // with "the database system is starting up".
  WaitUntilAcceptingSessions();
  // This runs only after the readiness wait, since psql would otherwise be refused while the
  // server is still starting up.
  Psql(std::string("CREATE ROLE ") + User + " LOGIN PASSWORD '" + Password + "'");
}

void PostgresServer::WaitUntilAcceptingSessions() const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    // pg_isready exits 0 once the server accepts connections. It is retried every 100 ms until the
    // 30 s deadline, and then both its output and the server's output go into the error.
    CommandResult ready = RunCommand(AsPostgres({BinDir_ + "/pg_isready", "-h", Dir_.Path(), "-p",
                                                 std::to_string(Port_), "-U", "postgres"}));
    if (ready.ExitCode == 0) return;
    if (std::chrono::steady_clock::now() > until) {
      throw std::runtime_error("postgres did not accept sessions within 30 s: " + ready.Output +
                               Server_->Output());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

PostgresServer::~PostgresServer() {
  // SIGTERM is a smart shutdown; SIGINT ends the sessions and stops at once.
  if (Server_) {
    Server_->Signal(SIGINT);
    // This gives the server up to 10 s to exit before the members, the temporary folder among
    // them, are destroyed.
    Server_->Wait(std::chrono::seconds(10));
  }
}

std::string PostgresServer::Psql(const std::string& sql) const {
  // ON_ERROR_STOP=1 makes psql exit non-zero when a statement fails, which the check below turns
  // into an exception. The -A and -t flags give bare unaligned rows, so a single value comes back
  // as plain text.
  CommandResult result = RunCommand(AsPostgres({BinDir_ + "/psql", "-h", Dir_.Path(), "-p",
                                                std::to_string(Port_), "-U", "postgres", "-d",
                                                Database, "-v", "ON_ERROR_STOP=1", "-Atc", sql}));
  if (result.ExitCode != 0) throw std::runtime_error("psql failed: " + result.Output);
  return result.Output;
}

}  // namespace testsupport
