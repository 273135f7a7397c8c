// Probes of the caption effect's drawing apart from its input: the area it
// tells, its overlay drawn into a transparent part of that area, and the
// overlay laid over the grey input the way the engine lays it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "caption_fixture.h"

namespace caption_test {

struct Area {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Area&, const Area&) = default;
};

// Every style that draws text alone: the plain, row and backdrop captions.
inline constexpr LONG kTextStyles[] = {1000, 1001, 1002, 1003, 1004, 2000, 2001, 2002, 2003, 2004,
                                       3000, 3001, 3002, 3003, 3004, 3005, 3006};

// Where a caption is centred on the frame.
struct Place {
  const char* name;
  LONG left, top;
};
// Calls check, traced, with a 24 px caption of every text style centred on
// every place, with all it may draw (a shadow and a half-transparent box
// band), at moments through its span: just begun, early, half way, ending.
void ForEveryTextCaption(std::initializer_list<Place> places,
                         const std::function<void(const Caption& caption, FLOAT progress)>& check);

// What IDXDrawnArea tells at the effect's current Progress.
Area DrawnArea(CMMEffect* effect, HRESULT* hr);
// What IDXOverlay draws into a transparent part the size of the area.
Frame DrawOverlay(CMMEffect* effect, const Area& area, HRESULT* hr);

// A new effect with the caption, set up for w x h frames at the progress.
ComPtr<CMMEffect> SetUpCaption(const Caption& caption, LONG w, LONG h, FLOAT progress);

// Pixels of a part that something was drawn on.
std::size_t DrawnPixels(const Frame& part);
// A premultiplied pixel laid over the grey input.
std::uint32_t OverGrey(std::uint32_t drawn);

// Compares the overlay a new effect draws into its drawn area, laid over
// the grey input, with what Execute outputs there: every channel within 2
// (the two orders of rounding). True when the overlay drew anything, which
// it must when Execute changed the frame.
bool ExpectOverlayAsExecuted(const Caption& caption, LONG w, LONG h, FLOAT progress);

}  // namespace caption_test
