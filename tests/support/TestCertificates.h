#pragma once
// TLS certificates made at test time with the openssl command: a test CA,
// a server certificate signed by it for 127.0.0.1 and localhost, and a
// self-signed server certificate (for the "untrusted server" cases), and a
// CA-signed certificate for another host name.
//
// Trust the CA the way an operator would, through OpenSSL's own variable:
//   ChildOptions{.Env = {{"SSL_CERT_FILE", certs.CaCert()}}}   (a child)
//   setenv("SSL_CERT_FILE", certs.CaCert().c_str(), 1)         (in-process,
//                                                  before threads start)

#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

class TestCertificates {
 public:
  // Makes all files in a temporary folder owned by the object. Raises
  // std::runtime_error with openssl's output when a step fails.
  TestCertificates();

  const std::string& Folder() const { return Dir_.Path(); }
  std::string CaCert() const { return Dir_ / "ca.crt"; }          // PEM, the CA
  std::string ServerCert() const { return Dir_ / "server.crt"; }  // signed by the CA
  std::string ServerKey() const { return Dir_ / "server.key"; }
  std::string SelfSignedCert() const { return Dir_ / "selfsigned.crt"; }  // no CA trusts it
  std::string SelfSignedKey() const { return Dir_ / "selfsigned.key"; }
  // Signed by the CA, but for the name "other.invalid" only (host-name checks).
  std::string WrongNameCert() const { return Dir_ / "wrongname.crt"; }
  std::string WrongNameKey() const { return Dir_ / "wrongname.key"; }

 private:
  void Run(const std::vector<std::string>& argv) const;
  void MakeSigned(const std::string& name, const std::string& subjectAltName) const;
  TempDir Dir_{"ostravue-certs"};
};

}  // namespace testsupport
