// The last few texts each thread measured or drew, kept laid out: a caption
// drawn every frame (measured once, drawn for its shadow and again for its
// text) is itemized and shaped once, not on every call. Each thread has its
// own cache on its own Pango context (pictures are painted in row bands on
// several threads, and Pango objects are not shared between threads).
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "gdiplus/text_layout.h"

namespace Gdiplus::detail {

// Holds at most this many layouts per thread, the least recently used
// leaving first: a title whose text changes every frame does not grow.
constexpr std::size_t kCachedTextLayouts = 8;

// The layout of utf8 in font for drawing on cr as it is now (its transform
// and its target's font options): a kept one when an earlier call asked for
// the same, else a new one that is kept. The layout's context is updated for
// cr, so it can be drawn on cr right away.
std::shared_ptr<const TextLayout> CachedTextLayout(cairo_t* cr, const Font& font, const std::string& utf8,
                                                   REAL wrap_width, StringAlignment align);

// Forgets the calling thread's layouts, so that the next call lays out anew
// (tests compare with such fresh layouts).
void ClearTextLayoutCache();

}  // namespace Gdiplus::detail
