/*
 * Checks the caller's arguments and hands back a fixed token; nothing is set up, so shutdown
 * releases nothing.
 */
#include "gdiplus/startup.h"

namespace Gdiplus {

Status GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  *token = 1;
  return Ok;
}

void GdiplusShutdown(std::uintptr_t) {}

}  // namespace Gdiplus
