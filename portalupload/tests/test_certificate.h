// A throw-away certificate authority for the test portal's TLS login service:
// a self-signed certificate for 127.0.0.1 and its key, written as PEM files.
#pragma once
#include <string>

namespace sendquay_test {

struct TestCertificate {
  std::string certificate_file;  // also the trust anchor handed to the library
  std::string key_file;
};

// Writes both files into folder; aborts the test run when OpenSSL fails.
TestCertificate MakeTestCertificate(const std::string& folder);

}  // namespace sendquay_test
