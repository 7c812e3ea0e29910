#pragma once
// A PostgreSQL server of the test's own: initdb into a temporary folder
// owned by the postgres user, then postgres on a free 127.0.0.1 port, both
// run as postgres through runuser (initdb refuses root). Local socket logins
// are trusted (for the set-up); TCP logins need a password (scram-sha-256).
// A test role with a password is created. The server is stopped and the
// folder removed when the object goes away.

#include <memory>
#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

class PostgresServer {
 public:
  // Raises std::runtime_error with the tool's output when a step fails.
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  int Port() const { return Port_; }
  static constexpr const char* User = "ostravue_test";
  static constexpr const char* Password = "Test-Only-Pass-7";
  static constexpr const char* Database = "postgres";
  // Runs SQL as the superuser over the local socket; returns psql's output.
  std::string Psql(const std::string& sql) const;

 private:
  void WaitUntilAcceptingSessions() const;
  std::string BinDir_;
  TempDir Dir_{"ostravue-pg"};
  int Port_ = 0;
  std::unique_ptr<ChildProcess> Server_;
};

}  // namespace testsupport
