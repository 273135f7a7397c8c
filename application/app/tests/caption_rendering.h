// An exported caption held against the caption effect's own rendering of
// the same clip: pictures decoded from a video by ffmpeg, the caption
// rendered alone by the effect (the helper program of the effect's tests),
// and the difference over the caption's ink. Shared by the Xvfb tests that
// export captions.
#pragma once
#include <cstddef>
#include <filesystem>
#include <utility>
#include <vector>

#include "clips/clip_base.h"
#include "effects/define_effect.h"
#include "engine_client/overlay_arguments.h"
#include "gfx/geometry.h"

namespace xvfb_user {

// A picture of a video file or of the effect's rendering, rgb24.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
  COLORREF Colour(int x, int y) const { return RGB(At(x, y)[0], At(x, y)[1], At(x, y)[2]); }
  bool Read(const std::filesystem::path& raw, int w, int h);
  // Pixels within `tolerance` levels of the colour in every channel.
  int CountNear(COLORREF colour, int tolerance) const;
  // The first and last rows where most pixels are near the colour (-1, -1
  // when none is).
  std::pair<int, int> BandOf(COLORREF colour, int tolerance) const;
};

// The video's width and height as ffprobe reads them; false when it cannot.
bool VideoSize(const std::filesystem::path& video, int* width, int* height);
// The picture `seconds` into the video, decoded through `raw` (a file the
// test keeps); false when ffmpeg gave no picture of the video's size.
bool DecodePicture(const std::filesystem::path& video, double seconds, int width, int height,
                   const std::filesystem::path& raw, Picture* picture);

// How far an exported frame lies from the effect's rendering: the mean
// difference per channel and the pixels compared.
struct Difference {
  double mean = 1e9;
  int pixels = 0;
};

// Renders saved caption clips alone, as the export hands them to the
// effect, over one ground colour at the export's size.
class CaptionRendering {
 public:
  CaptionRendering(std::filesystem::path renderer, std::filesystem::path programFolder, const CDefineEffect& library,
                   int width, int height, COLORREF ground)
      : renderer_(std::move(renderer)), folder_(std::move(programFolder)), library_(library), width_(width),
        height_(height), ground_(ground) {}

  // The caption clip `atMs` into the timeline against the exported frame
  // there: `same` over the box where the effect's rendering and the same
  // caption a tenth of the frame lower (a title caption one location
  // lower) differ, leaving out the program's logo (`logo`: an exported
  // frame without a caption over the same ground); `wrong`, what the moved
  // rendering scores, for scale. The renderings are kept as `stem`-alone.rgb
  // and `stem`-moved.rgb. False when the effect could not render.
  bool Compare(const CClipBase& caption, int atMs, const Picture& exported, const Picture& logo,
               const std::filesystem::path& stem, Difference* same, Difference* wrong) const;

 private:
  bool RenderAlone(const engine_client::CaptionArguments& a, float progress, const std::filesystem::path& out) const;

  std::filesystem::path renderer_, folder_;
  const CDefineEffect& library_;
  int width_, height_;
  COLORREF ground_;
};

}  // namespace xvfb_user
