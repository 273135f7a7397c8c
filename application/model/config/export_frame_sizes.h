// The frame sizes the export offers, by the configuration's frame-size
// index (CAppConfig::m_nExportSize); all of them 4:3.
#pragma once
#include <algorithm>
#include <cstdint>

struct ExportFrameSize {
  std::int32_t width, height;
};

inline constexpr ExportFrameSize ExportFrameSizes[8] = {{160, 120}, {176, 132}, {240, 180}, {320, 240},
                                                        {400, 300}, {448, 336}, {576, 432}, {640, 480}};

// The size of an index; an index out of the table is taken as the nearest end.
inline ExportFrameSize ExportFrameSizeAt(std::int32_t index) { return ExportFrameSizes[std::clamp(index, 0, 7)]; }
