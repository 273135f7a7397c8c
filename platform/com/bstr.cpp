/*
 * Allocates and frees length-prefixed strings in one malloc block, handing out a pointer to the
 * characters, 8 bytes into it. Every allocating function ends in AllocBytes, and the length
 * functions read the prefix back, so embedded zeros survive.
 */
#include "com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/utf.h"

namespace {
// Layout: [uint32 byte length][padding to 8][characters...][two zero bytes].
// The prefix sits immediately before the characters, as callers expect.
constexpr std::size_t kHeader = 8;

std::uint32_t* LengthSlot(BSTR text) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - sizeof(std::uint32_t));
}

BSTR AllocBytes(const void* data, std::size_t bytes) {
  // Keeps the byte count, and the block size with its 11 extra bytes, within 32 bits.
  if (bytes > std::numeric_limits<std::uint32_t>::max() - 16) return nullptr;
  char* block = static_cast<char*>(std::malloc(kHeader + bytes + sizeof(OLECHAR) + 1));
  if (!block) return nullptr;
  BSTR text = reinterpret_cast<BSTR>(block + kHeader);
  *LengthSlot(text) = static_cast<std::uint32_t>(bytes);
  if (data)
    std::memcpy(text, data, bytes);
  else
    std::memset(text, 0, bytes);
  // Three zero bytes, so an odd byte count still ends in a whole zero character: with 3 bytes,
  // offsets 4 and 5 are zero.
  std::memset(reinterpret_cast<char*>(text) + bytes, 0, sizeof(OLECHAR) + 1);
  return text;
}
}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return AllocBytes(text, vs::Utf16Length(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // Widened before multiplying, so a huge length is refused by AllocBytes instead of wrapping.
  return AllocBytes(text, std::size_t(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT length) { return AllocBytes(bytes, length); }

void SysFreeString(BSTR text) {
  // Steps back to the start of the malloc block; only pointers made by AllocBytes may come here.
  if (text) std::free(reinterpret_cast<char*>(text) - kHeader);
}

UINT SysStringByteLen(BSTR text) { return text ? *LengthSlot(text) : 0; }

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

BOOL SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (!target) return FALSE;
  // Copied before the old string is freed, so text may point into *target, and a failed allocation
  // leaves *target intact.
  BSTR copy = SysAllocString(text);
  if (text && !copy) return FALSE;
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}

namespace vs {
BSTR AllocBstr(std::u16string_view text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}
BSTR AllocBstrUtf8(std::string_view text) { return AllocBstr(Utf8ToUtf16(text)); }
std::u16string BstrToU16(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }
std::string BstrToUtf8(BSTR text) { return Utf16ToUtf8(BstrToU16(text)); }
}  // namespace vs
