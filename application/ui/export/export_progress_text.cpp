/*
 * Turns encode progress into display text with integer arithmetic only; the per mille value feeds
 * both formatters.
 */
#include "ui/export/export_progress_text.h"

#include <algorithm>
#include <cstdio>

int ExportPerMille(std::int64_t position, std::int64_t duration) {
  if (duration <= 0) return 0;
  // Multiplying first keeps the fraction: 53 of 1000 gives 53, shown as "05.3 %", where dividing
  // first would give 0.
  return static_cast<int>(std::clamp<std::int64_t>(position * 1000 / duration, 0, 1000));
}

std::string FormatExportPercent(int perMille) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%d %%", perMille / 10, perMille % 10);
  return text;
}

std::string FormatExportRemaining(std::int64_t elapsedSeconds, int perMille) {
  if (perMille <= 0) return std::string();
  // Assumes a steady pace: 100 seconds at 250 per mille leave 300, shown as "00:05:30".
  const std::int64_t remaining = elapsedSeconds * (1000 - perMille) / perMille;
  std::int64_t hours = remaining / 3600, minutes = remaining / 60 % 60, seconds = remaining % 60;
  if (seconds > 30) {
    seconds = 0;
    // A carry may run through to the hours: 3599 seconds become "01:00:00".
    if (++minutes == 60) {
      minutes = 0;
      ++hours;
    }
  } else {
    seconds = 30;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                static_cast<long long>(minutes), static_cast<long long>(seconds));
  return text;
}
