// Certificates for the tests of TLS, made by openssl for one run in a folder of their own: an
// authority, which the platform's trust store is replaced by for the process, and server
// certificates, signed by it or by themselves.
#pragma once

#include <string>

namespace brevane::docs::core::network {

class TestCertificates {
 public:
  // Makes the authority in `dir`, and a certificate for localhost that it signs, "good", valid
  // for two days; SSL_CERT_FILE names the authority from then on.
  explicit TestCertificates(std::string dir);
  // Removes the folder.
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  // Whether everything asked of openssl so far was made.
  bool ok() const { return ok_; }
  // A certificate `name` for `host`, signed by the authority with openssl's `validity` ("-days 2").
  bool MakeSigned(const std::string& name, const std::string& host, const std::string& validity);
  // A certificate `name` for localhost that signs itself.
  bool MakeSelfSigned(const std::string& name);
  std::string Cert(const std::string& name) const { return dir_ + "/" + name + ".pem"; }
  std::string Key(const std::string& name) const { return dir_ + "/" + name + ".key"; }

 private:
  std::string dir_;
  bool ok_ = false;
};

}  // namespace brevane::docs::core::network
