// The editor's one time type: whole milliseconds in a signed 32-bit value.
// Arithmetic wraps instead of overflowing so that values read from files can
// never trigger undefined behaviour; the editor's own values stay far inside.
#pragma once
#include <compare>
#include <cstdint>

class CTimeMedia {
 public:
  CTimeMedia() = default;
  CTimeMedia(std::int32_t milliseconds) : m_nTime(milliseconds) {}  // NOLINT: converts freely like a number
  CTimeMedia(const CTimeMedia&) = default;
  CTimeMedia& operator=(const CTimeMedia&) = default;
  virtual ~CTimeMedia() = default;

  CTimeMedia operator+(const CTimeMedia& other) const { return Wrap(std::int64_t{m_nTime} + other.m_nTime); }
  CTimeMedia operator+(std::int32_t ms) const { return Wrap(std::int64_t{m_nTime} + ms); }
  CTimeMedia operator-(const CTimeMedia& other) const { return Wrap(std::int64_t{m_nTime} - other.m_nTime); }
  CTimeMedia operator-(std::int32_t ms) const { return Wrap(std::int64_t{m_nTime} - ms); }
  CTimeMedia operator*(std::int32_t factor) const { return Wrap(std::int64_t{m_nTime} * factor); }
  // Truncates toward zero; a divisor of 0 gives 0 rather than a crash.
  CTimeMedia operator/(std::int32_t divisor) const;

  bool operator==(const CTimeMedia& o) const { return m_nTime == o.m_nTime; }
  auto operator<=>(const CTimeMedia& o) const { return m_nTime <=> o.m_nTime; }

  int GetHours() const;
  int GetMinutes() const;
  int GetSeconds() const;

  // Half of a length as the managers compute it: (value x 50) / 100, done
  // without the intermediate product so long values cannot overflow.
  CTimeMedia Half() const { return CTimeMedia(m_nTime / 2); }

  std::int32_t m_nTime = 0;

 private:
  static CTimeMedia Wrap(std::int64_t v) { return CTimeMedia(static_cast<std::int32_t>(static_cast<std::uint32_t>(v))); }
};

// Every time of a project lies below this: 100 hours, the most the time
// displays show with their two hour digits.
inline constexpr std::int32_t TIMELINE_TIME_LIMIT = 100 * 3600 * 1000;

// Width of the start and end zones of a clip's hit test.
inline const CTimeMedia CLIP_EDGE_MARGIN{1000};
