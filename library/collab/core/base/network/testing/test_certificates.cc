/*
 * Creates test certificates by running openssl in a shell, with file names built from one folder
 * and a name. The authority has to come first, because MakeSigned signs with its ca.pem and
 * ca.key. ok_ links the steps: after one fails, later calls skip openssl and return false.
 */
#include "collab/core/base/network/testing/test_certificates.h"

#include <cstdlib>
#include <fstream>

namespace brevane::docs::core::network {
namespace {

// Runs a shell command line made of fixed texts and test paths; true when it succeeds.
bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

// The result of "good" is not looked at here, since ok_ keeps it for the caller to check.
TestCertificates::TestCertificates(std::string dir) : dir_(std::move(dir)) {
  ok_ = Shell("mkdir -p " + dir_) &&
        Shell("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + dir_ + "/ca.key -out " + dir_ +
              "/ca.pem -days 2 -subj /CN=test-ca");
  MakeSigned("good", "localhost", "-days 2");
  // The platform's trust store, replaced for this process by the test authority.
  ::setenv("SSL_CERT_FILE", (dir_ + "/ca.pem").c_str(), 1);
}

TestCertificates::~TestCertificates() { Shell("rm -rf " + dir_); }

bool TestCertificates::MakeSigned(const std::string& name, const std::string& host,
                                  const std::string& validity) {
  const std::string& d = dir_;
  // The host goes into an extension file because openssl's x509 command does not by default copy
  // extensions from the request. Clients match host names against this entry.
  std::ofstream(d + "/" + name + ".ext") << "subjectAltName=DNS:" << host << "\n";
  // Two steps: a new key with a signing request, then the authority's signature over it.
  // `validity` is passed on as written, so it may hold several options.
  ok_ = ok_ &&
        Shell("openssl req -newkey rsa:2048 -nodes -keyout " + d + "/" + name + ".key -out " + d +
              "/" + name + ".csr -subj /CN=" + host) &&
        Shell("openssl x509 -req -in " + d + "/" + name + ".csr -CA " + d + "/ca.pem -CAkey " + d +
              "/ca.key -CAcreateserial -out " + d + "/" + name + ".pem -extfile " + d + "/" + name +
              ".ext " + validity);
  return ok_;
}

// Needs no authority or extension file: req -x509 signs with the new key and adds the host name
// itself.
bool TestCertificates::MakeSelfSigned(const std::string& name) {
  ok_ = ok_ &&
        Shell("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + Key(name) + " -out " +
              Cert(name) + " -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost");
  return ok_;
}

}  // namespace brevane::docs::core::network
