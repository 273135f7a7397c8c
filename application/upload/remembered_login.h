// A client's last successful login, kept as a salted digest of the id and
// the password: a later login with the same pair is recognised without the
// password staying in memory. The salt is random per object and the digest
// is never written anywhere.
#pragma once
#include <array>
#include <string_view>

class RememberedLogin {
 public:
  RememberedLogin();
  ~RememberedLogin();
  RememberedLogin(const RememberedLogin&) = delete;
  RememberedLogin& operator=(const RememberedLogin&) = delete;

  bool Matches(std::string_view id, std::string_view password) const;
  void Remember(std::string_view id, std::string_view password);
  void Forget();

 private:
  using Digest = std::array<unsigned char, 32>;
  Digest DigestOf(std::string_view id, std::string_view password) const;

  Digest salt_{};
  Digest digest_{};
  bool remembered_ = false;
};
