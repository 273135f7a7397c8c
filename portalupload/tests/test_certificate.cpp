/*
 * Makes an EC key and a self-signed certificate in memory with OpenSSL, writes both as PEM files
 * into the given folder and returns their paths.
 */
#include "test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>

namespace sendquay_test {

namespace {

// Unlike assert, this still checks when NDEBUG is defined.
void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "test certificate: %s failed\n", what);
    std::abort();
  }
}

}  // namespace

TestCertificate MakeTestCertificate(const std::string& folder) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  Require(key != nullptr, "key generation");
  X509* cert = X509_new();
  // Version numbers start at zero, so 2 means X.509 v3, which the extensions below need.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                             0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  // A client that connects by address checks the IP entry here, not the common name. CA:TRUE lets
  // the certificate act as its own trust anchor.
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                            std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr, "extension");
    // X509_add_ext stores a copy, so the extension is still ours to free.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }
  // Signing comes last because the signature covers the names, dates and extensions set above.
  Require(X509_sign(cert, key, EVP_sha256()) > 0, "signing");

  TestCertificate files{folder + "/portal-cert.pem", folder + "/portal-key.pem"};
  FILE* out = std::fopen(files.certificate_file.c_str(), "w");
  Require(out && PEM_write_X509(out, cert) == 1, "writing the certificate");
  std::fclose(out);
  out = std::fopen(files.key_file.c_str(), "w");
  Require(out && PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "writing the key");
  std::fclose(out);
  X509_free(cert);
  EVP_PKEY_free(key);
  return files;
}

}  // namespace sendquay_test
