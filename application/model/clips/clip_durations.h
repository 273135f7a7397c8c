// Default, minimum and maximum durations per clip type. The configuration
// owns the table of the running program; clips and managers read it through
// CurrentClipDurations(), which falls back to the built-in values when no
// configuration exists (tools, tests).
#pragma once
#include <cstdint>

#include "clips/clip_codes.h"

struct ClipDurationTable {
  std::int32_t m_nDefaultDuration[CLIP_TYPE_COUNT];
  std::int32_t m_nMinDuration[CLIP_TYPE_COUNT];
  std::int32_t m_nMaxDuration[CLIP_TYPE_COUNT];

  void SetBuiltinDurations();
  // Out-of-range types read as 0 rather than past the table.
  std::int32_t DefaultOf(int type) const { return Valid(type) ? m_nDefaultDuration[type] : 0; }
  std::int32_t MinOf(int type) const { return Valid(type) ? m_nMinDuration[type] : 0; }
  std::int32_t MaxOf(int type) const { return Valid(type) ? m_nMaxDuration[type] : 0; }

 private:
  static bool Valid(int type) { return type >= 0 && type < CLIP_TYPE_COUNT; }
};

const ClipDurationTable& CurrentClipDurations();
// The configuration installs its own table (null restores the built-in one).
void SetCurrentClipDurations(const ClipDurationTable* table);
