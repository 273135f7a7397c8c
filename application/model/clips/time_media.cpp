/*
 * Division and clock parts of a millisecond time, worked in whole numbers.
 */
#include "clips/time_media.h"

CTimeMedia CTimeMedia::operator/(std::int32_t divisor) const {
  if (divisor == 0) return CTimeMedia(0);
  // INT32_MIN / -1 does not fit 32 bits, so the negation runs in 64 bits and wraps back.
  if (divisor == -1) return CTimeMedia(static_cast<std::int32_t>(static_cast<std::uint32_t>(-std::int64_t{m_nTime})));
  return CTimeMedia(m_nTime / divisor);
}

// Each step truncates toward zero, so negative values give negative parts.
int CTimeMedia::GetHours() const {
  int s = m_nTime / 1000, m = s / 60;
  return m / 60;
}

int CTimeMedia::GetMinutes() const {
  int m = (m_nTime / 1000) / 60;
  // 3,725,000 ms is 62 whole minutes, less 1 * 60, so 2.
  return m - (m / 60) * 60;
}

int CTimeMedia::GetSeconds() const {
  int s = m_nTime / 1000;
  return s - (s / 60) * 60;
}
