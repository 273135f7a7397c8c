// Start-up and shut-down of the drawing layer. Nothing needs initialising on
// this platform; the calls exist so that callers keep their start-up token
// discipline, and they always succeed.
#pragma once
#include <cstdint>

#include "gdiplus/types.h"

namespace Gdiplus {

struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
};
struct GdiplusStartupOutput {};

Status GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(std::uintptr_t token);

}  // namespace Gdiplus
