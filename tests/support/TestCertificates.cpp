#include "support/TestCertificates.h"

#include <stdexcept>

namespace testsupport {

namespace {
// The SAN for both server certificates.
const char* const kSubjectAltName = "subjectAltName=IP:127.0.0.1,DNS:localhost";
}

// Runs a single openssl step; the command in the error is the arguments joined by spaces.
void TestCertificates::Run(const std::vector<std::string>& argv) const {
  auto result = RunCommand(argv);
  if (result.ExitCode != 0) {
    std::string command;
    for (const auto& a : argv) command += a + " ";
    throw std::runtime_error("certificate step failed: " + command + "\n" + result.Output);
  }
}

// NAME.key and NAME.crt, signed by the CA.
void TestCertificates::MakeSigned(const std::string& name, const std::string& subjectAltName) const {
  // Makes an EC key with a certificate request for CN=name, then signs it with the CA. The
  // extension file sets the given SAN, marks it as no CA and limits it to server use.
  // -CAcreateserial creates the CA's serial file on first use. Certificates are valid for 2 days.
  const std::string openssl = FindProgram({"openssl"});
  Run({openssl, "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
       "-keyout", Dir_ / (name + ".key"), "-out", Dir_ / (name + ".csr"), "-subj", "/CN=" + name});
  WriteTextFile(Dir_ / (name + ".ext"),
                subjectAltName + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  Run({openssl, "x509", "-req", "-in", Dir_ / (name + ".csr"), "-CA", CaCert(), "-CAkey", Dir_ / "ca.key",
       "-CAcreateserial", "-out", Dir_ / (name + ".crt"), "-days", "2", "-extfile",
       Dir_ / (name + ".ext")});
}

TestCertificates::TestCertificates() {
  const std::string openssl = FindProgram({"openssl"});
  if (openssl.empty()) throw std::runtime_error("the openssl command is not installed");
  // EC keys: made in milliseconds, unlike RSA ones.
  const std::vector<std::string> ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                          "-nodes"};
  // Builds one argument list as head, then the EC key options, then tail, so every key is made the
  // same way.
  auto withKey = [&](std::vector<std::string> head, std::vector<std::string> tail) {
    head.insert(head.end(), ecKey.begin(), ecKey.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  Run(withKey({openssl, "req", "-x509"},
              {"-keyout", Dir_ / "ca.key", "-out", CaCert(), "-days", "2", "-subj",
               "/CN=Ostravue Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
               "keyUsage=critical,keyCertSign,cRLSign"}));
  // The CA files must exist before this call, since both signed certificates use them.
  MakeSigned("server", kSubjectAltName);
  MakeSigned("wrongname", "subjectAltName=DNS:other.invalid");
  Run(withKey({openssl, "req", "-x509"},
              {"-keyout", SelfSignedKey(), "-out", SelfSignedCert(), "-days", "2", "-subj",
               "/CN=127.0.0.1", "-addext", kSubjectAltName}));
}

}  // namespace testsupport
