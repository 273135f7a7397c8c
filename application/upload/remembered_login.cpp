#include "upload/remembered_login.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>

RememberedLogin::RememberedLogin() {
  if (RAND_bytes(salt_.data(), static_cast<int>(salt_.size())) != 1) {
    // Without randomness the digest still hides the password; it is only
    // easier to test guesses against, and it never leaves the process.
    salt_.fill(0x5a);
  }
}

RememberedLogin::~RememberedLogin() {
  OPENSSL_cleanse(digest_.data(), digest_.size());
  OPENSSL_cleanse(salt_.data(), salt_.size());
}

RememberedLogin::Digest RememberedLogin::DigestOf(std::string_view id, std::string_view password) const {
  Digest digest{};
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // The id's length goes first, so no other split of the same bytes matches.
  const std::uint64_t id_length = id.size();
  bool ok = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
            EVP_DigestUpdate(context, salt_.data(), salt_.size()) == 1 &&
            EVP_DigestUpdate(context, &id_length, sizeof id_length) == 1 &&
            EVP_DigestUpdate(context, id.data(), id.size()) == 1 &&
            EVP_DigestUpdate(context, password.data(), password.size()) == 1 &&
            EVP_DigestFinal_ex(context, digest.data(), nullptr) == 1;
  EVP_MD_CTX_free(context);
  if (!ok) digest.fill(0);
  return digest;
}

bool RememberedLogin::Matches(std::string_view id, std::string_view password) const {
  if (!remembered_) return false;
  const Digest candidate = DigestOf(id, password);
  // An all-zero digest is what a failed computation gives: never a match.
  if (candidate == Digest{}) return false;
  return CRYPTO_memcmp(candidate.data(), digest_.data(), digest_.size()) == 0;
}

void RememberedLogin::Remember(std::string_view id, std::string_view password) {
  digest_ = DigestOf(id, password);
  remembered_ = digest_ != Digest{};
}

void RememberedLogin::Forget() {
  OPENSSL_cleanse(digest_.data(), digest_.size());
  remembered_ = false;
}
