// BSTR: a UTF-16 string preceded by its length in bytes (32-bit) and followed
// by a terminating zero; it may hold embedded zero characters. A null BSTR is
// the empty string.
#pragma once
#include <string>
#include <string_view>

#include "base/types.h"

using BSTR = OLECHAR*;

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);  // text may be null: zero-filled
BSTR SysAllocStringByteLen(const char* bytes, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
// Replaces *target with a copy of text; false when out of memory.
BOOL SysReAllocString(BSTR* target, const OLECHAR* text);

namespace vs {
BSTR AllocBstr(std::u16string_view text);
BSTR AllocBstrUtf8(std::string_view text);
std::u16string BstrToU16(BSTR text);  // keeps embedded zeros
std::string BstrToUtf8(BSTR text);

// Owns one BSTR for the length of a scope.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text) : p_(AllocBstr(text)) {}
  explicit Bstr(const char* utf8) : p_(AllocBstrUtf8(utf8)) {}
  explicit Bstr(const std::string& utf8) : p_(AllocBstrUtf8(utf8)) {}
  ~Bstr() { SysFreeString(p_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& o) noexcept : p_(o.Detach()) {}
  Bstr& operator=(Bstr&& o) noexcept {
    if (this != &o) {
      SysFreeString(p_);
      p_ = o.Detach();
    }
    return *this;
  }
  BSTR Get() const { return p_; }
  BSTR* Put() {
    SysFreeString(p_);
    p_ = nullptr;
    return &p_;
  }
  BSTR Detach() {
    BSTR p = p_;
    p_ = nullptr;
    return p;
  }
  UINT Length() const { return SysStringLen(p_); }
  std::string Utf8() const { return BstrToUtf8(p_); }

 private:
  BSTR p_ = nullptr;
};
}  // namespace vs
