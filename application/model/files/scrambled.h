// The light, keyless scrambling of the program's own data files: integers are
// stored bitwise inverted, 8-bit texts byte by byte as NOT(b XOR (i & 0xFF)),
// 16-bit texts unit by unit inverted, all little-endian.
//
// Files are read whole into memory and parsed through ScrambledReader, which
// checks every length against the bytes that remain: a short file or a
// count outside the format's limits is an error, never a silent default.
// Writers build the file in memory first, so a save can be written to a
// temporary name and renamed only when complete.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Longest text of either form: 259 bytes (8-bit) or 259 UTF-16 units.
inline constexpr std::uint32_t SCRAMBLED_TEXT_MAX_UNITS = 259;

class ScrambledWriter {
 public:
  void WriteScrambledInt(std::int32_t value);
  void WriteScrambledInt64(std::int64_t value);
  // false (and nothing written) when the text needs more than 259 bytes.
  bool WriteStringV1(std::string_view utf8);
  // false (and nothing written) when the text needs more than 259 UTF-16
  // units or holds a zero character, which the form cannot carry.
  bool WriteStringV2(std::string_view utf8);
  // A fixed text of k bytes scrambled like an 8-bit text, without a count.
  void WriteScrambledBytes(std::string_view bytes);
  void WritePlain(std::string_view bytes) { m_bytes.append(bytes); }
  void WritePlainUInt32(std::uint32_t value);

  const std::string& Bytes() const { return m_bytes; }
  std::string& Bytes() { return m_bytes; }

 private:
  std::string m_bytes;
};

class ScrambledReader {
 public:
  explicit ScrambledReader(std::string_view bytes) : m_bytes(bytes) {}

  // Each returns false when the bytes run out or a count is out of range;
  // after a failure every later read fails too.
  bool ReadScrambledInt(std::int32_t& value);
  bool ReadScrambledUInt(std::uint32_t& value);
  bool ReadScrambledInt64(std::int64_t& value);
  bool ReadStringV1(std::string& utf8);
  bool ReadStringV2(std::string& utf8);
  // k scrambled bytes without a count (the file magics).
  bool ReadScrambledBytes(std::size_t count, std::string& bytes);
  bool ReadPlainUInt32(std::uint32_t& value);
  bool ReadPlain(std::size_t count, std::string_view& bytes);
  bool Skip(std::size_t count);
  bool Seek(std::size_t position);

  std::size_t Position() const { return m_pos; }
  std::size_t Remaining() const { return m_bytes.size() - m_pos; }
  std::size_t Size() const { return m_bytes.size(); }
  std::string_view Bytes() const { return m_bytes; }
  bool Failed() const { return m_failed; }
  // True when the failure was a text count outside the format's limits
  // rather than the end of the bytes.
  bool LimitExceeded() const { return m_limitExceeded; }

 private:
  bool Fail() {
    m_failed = true;
    return false;
  }
  bool FailLimit() {
    m_limitExceeded = true;
    return Fail();
  }
  std::string_view m_bytes;
  std::size_t m_pos = 0;
  bool m_failed = false;
  bool m_limitExceeded = false;
};

// The byte rule on its own, shared by the fixed magics and .epn heads.
std::string ScrambleBytes(std::string_view plain);
std::string UnscrambleBytes(std::string_view stored);
