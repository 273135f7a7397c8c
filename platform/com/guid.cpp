/*
 * Converts a GUID to brace-wrapped text, narrow or UTF-16, and to and from a 16-byte layout. The
 * UTF-16 text is widened from the narrow one, so one format string serves both. The byte functions
 * use shifts, so their layout does not depend on the host's byte order.
 */
#include "com/guid.h"

#include <cstdio>

#include "base/utf.h"

std::string GuidToString(const GUID& g) {
  // 38 characters of text plus the terminating null.
  char buffer[39];
  std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buffer;
}

std::u16string GuidToString16(const GUID& guid) { return vs::Utf8ToUtf16(GuidToString(guid)); }

void GuidToBytes(const GUID& g, std::uint8_t out[16]) {
  // Lowest byte first: 0x12345678 is written as 78 56 34 12.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(g.Data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) out[4 + i] = static_cast<std::uint8_t>(g.Data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) out[6 + i] = static_cast<std::uint8_t>(g.Data3 >> (8 * i));
  for (int i = 0; i < 8; ++i) out[8 + i] = g.Data4[i];
}

GUID GuidFromBytes(const std::uint8_t in[16]) {
  GUID g;
  // Widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit an int.
  g.Data1 = std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8) | (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[3]) << 24);
  g.Data2 = static_cast<std::uint16_t>(in[4] | (in[5] << 8));
  g.Data3 = static_cast<std::uint16_t>(in[6] | (in[7] << 8));
  for (int i = 0; i < 8; ++i) g.Data4[i] = in[8 + i];
  return g;
}
