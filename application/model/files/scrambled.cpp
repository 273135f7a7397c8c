/*
 * Writes and reads integers and texts in the inverted little-endian form. A writer appends to one
 * growing byte string, and a reader moves a position through a view of the caller's bytes, which
 * must outlive it. The reads all end in ReadPlainUInt32 or ReadPlain, which compare the length
 * with what remains before the position moves. A failure stays set, so a caller may chain reads
 * and test once.
 */
#include "files/scrambled.h"

#include "base/utf.h"

namespace {
void AppendUInt32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// The caller has checked that 4 bytes remain from pos. Going through unsigned char keeps a byte of
// 0x80 or more from spreading its sign into the higher bytes.
std::uint32_t LoadUInt32(std::string_view bytes, std::size_t pos) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(bytes[pos + i])} << (8 * i);
  return v;
}
// A zero byte or unit ends a stored text.
template <class S>
void CutAtZero(S& text) {
  auto zero = text.find(typename S::value_type{0});
  if (zero != S::npos) text.resize(zero);
}
}  // namespace

// The index starts at 0 in each call, so bytes scrambled in one piece must be unscrambled in the
// same piece. 'A' (0x41) at index 1 becomes 0x40 after the XOR and is stored as 0xBF.
std::string ScrambleBytes(std::string_view plain) {
  std::string out(plain);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(~(static_cast<unsigned char>(out[i]) ^ (i & 0xFF)));
  return out;
}

std::string UnscrambleBytes(std::string_view stored) {
  std::string out(stored);
  // NOT and XOR may be applied in either order, so this undoes the step above: 0xBF at index 1
  // gives 0x40, then 0x41.
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(~static_cast<unsigned char>(out[i]) ^ (i & 0xFF));
  return out;
}

void ScrambledWriter::WriteScrambledInt(std::int32_t value) { AppendUInt32(m_bytes, ~static_cast<std::uint32_t>(value)); }

void ScrambledWriter::WriteScrambledInt64(std::int64_t value) {
  const auto v = static_cast<std::uint64_t>(value);
  // The low half goes first, and ReadScrambledInt64 relies on that order.
  AppendUInt32(m_bytes, ~static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
  AppendUInt32(m_bytes, ~static_cast<std::uint32_t>(v >> 32));
}

void ScrambledWriter::WritePlainUInt32(std::uint32_t value) { AppendUInt32(m_bytes, value); }

bool ScrambledWriter::WriteStringV1(std::string_view utf8) {
  // Without a zero, find gives npos and the whole text is kept. The length is tested before the
  // count is written, so a refused text leaves no half record.
  std::string_view text = utf8.substr(0, utf8.find('\0'));
  if (text.size() > SCRAMBLED_TEXT_MAX_UNITS) return false;
  WriteScrambledInt(static_cast<std::int32_t>(text.size()));
  m_bytes.append(ScrambleBytes(text));
  return true;
}

bool ScrambledWriter::WriteStringV2(std::string_view utf8) {
  if (utf8.find('\0') != std::string_view::npos) return false;
  std::u16string units = vs::Utf8ToUtf16(utf8);
  if (units.size() > SCRAMBLED_TEXT_MAX_UNITS) return false;
  // The count is in bytes, not units: "ab" is stored with a count of 4.
  WriteScrambledInt(static_cast<std::int32_t>(2 * units.size()));
  for (char16_t u : units) {
    auto s = static_cast<std::uint16_t>(~static_cast<std::uint16_t>(u));
    m_bytes.push_back(static_cast<char>(s & 0xFF));
    m_bytes.push_back(static_cast<char>(s >> 8));
  }
  return true;
}

void ScrambledWriter::WriteScrambledBytes(std::string_view bytes) { m_bytes.append(ScrambleBytes(bytes)); }

bool ScrambledReader::ReadPlainUInt32(std::uint32_t& value) {
  if (m_failed || Remaining() < 4) return Fail();
  value = LoadUInt32(m_bytes, m_pos);
  m_pos += 4;
  return true;
}

bool ScrambledReader::ReadScrambledUInt(std::uint32_t& value) {
  std::uint32_t stored;
  if (!ReadPlainUInt32(stored)) return false;
  value = ~stored;
  return true;
}

bool ScrambledReader::ReadScrambledInt(std::int32_t& value) {
  std::uint32_t v;
  if (!ReadScrambledUInt(v)) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool ScrambledReader::ReadScrambledInt64(std::int64_t& value) {
  std::uint32_t low, high;
  // When either half fails, value keeps what it held before.
  if (!ReadScrambledUInt(low) || !ReadScrambledUInt(high)) return false;
  value = static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
  return true;
}

bool ScrambledReader::ReadScrambledBytes(std::size_t count, std::string& bytes) {
  std::string_view stored;
  if (!ReadPlain(count, stored)) return false;
  bytes = UnscrambleBytes(stored);
  return true;
}

bool ScrambledReader::ReadStringV1(std::string& utf8) {
  std::uint32_t count;
  if (!ReadScrambledUInt(count)) return false;
  // The count is unsigned, so a negative stored length turns into a huge one and is refused here.
  if (count > SCRAMBLED_TEXT_MAX_UNITS) return FailLimit();
  if (!ReadScrambledBytes(count, utf8)) return false;
  CutAtZero(utf8);
  return true;
}

bool ScrambledReader::ReadStringV2(std::string& utf8) {
  std::uint32_t count;
  if (!ReadScrambledUInt(count)) return false;
  // The limit is 518 bytes, and an odd count would split a unit.
  if (count > 2 * SCRAMBLED_TEXT_MAX_UNITS || count % 2 != 0) return FailLimit();
  std::string_view stored;
  if (!ReadPlain(count, stored)) return false;
  std::u16string units(count / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    auto lo = static_cast<unsigned char>(stored[2 * i]), hi = static_cast<unsigned char>(stored[2 * i + 1]);
    units[i] = static_cast<char16_t>(~static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  CutAtZero(units);
  utf8 = vs::Utf16ToUtf8(units);
  return true;
}

bool ScrambledReader::ReadPlain(std::size_t count, std::string_view& bytes) {
  // Comparing with Remaining() instead of adding count to m_pos cannot overflow, however large the
  // count is.
  if (m_failed || Remaining() < count) return Fail();
  bytes = m_bytes.substr(m_pos, count);
  m_pos += count;
  return true;
}

bool ScrambledReader::Skip(std::size_t count) {
  if (m_failed || Remaining() < count) return Fail();
  m_pos += count;
  return true;
}

bool ScrambledReader::Seek(std::size_t position) {
  // The end itself is a valid position with nothing left to read. A seek does not clear an earlier
  // failure.
  if (m_failed || position > m_bytes.size()) return Fail();
  m_pos = position;
  return true;
}
