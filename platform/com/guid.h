// GUIDs with compile-time parsing of the "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
// form, so identities are written once, exactly as the registry shows them.
#pragma once
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8] = {};

  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
  }
  friend constexpr bool operator<(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
    return false;
  }
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

constexpr GUID GUID_NULL{};

inline constexpr bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }

namespace vs::detail {
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace vs::detail

// Parses "{...}" or the bare form; nullopt for anything malformed.
constexpr std::optional<GUID> ParseGuid(std::string_view text) {
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return std::nullopt;
  constexpr int kDash[] = {8, 13, 18, 23};
  for (int d : kDash)
    if (text[d] != '-') return std::nullopt;
  std::uint8_t bytes[16] = {};
  int n = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '-') {
      ++i;
      continue;
    }
    int hi = vs::detail::HexDigit(text[i]), lo = vs::detail::HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  GUID g;
  g.Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
  g.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  g.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
  return g;
}

// A GUID from a literal; a malformed literal fails to compile when used in a
// constant expression.
consteval GUID MakeGuid(const char* text) {
  std::string_view view(text);
  auto parsed = ParseGuid(view);
  if (!parsed) throw "malformed GUID literal";
  return *parsed;
}

// Upper-case "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", as the registry stores it.
std::string GuidToString(const GUID& guid);
std::u16string GuidToString16(const GUID& guid);

// The 16 bytes of a GUID as stored in memory and files (Data1..3 little-endian).
void GuidToBytes(const GUID& guid, std::uint8_t out[16]);
GUID GuidFromBytes(const std::uint8_t in[16]);

struct GuidHash {
  std::size_t operator()(const GUID& g) const noexcept {
    std::size_t h = g.Data1 ^ (std::size_t(g.Data2) << 32) ^ (std::size_t(g.Data3) << 48);
    for (int i = 0; i < 8; ++i) h = h * 131 + g.Data4[i];
    return h;
  }
};
