/*
 * Decodes frames of an exported video into raw RGB pictures and scores one against the caption
 * effect's own rendering. Compare turns a saved clip into effect arguments, has RenderAlone run
 * the helper program twice, once in place and once moved, and passes both results to Over for
 * averaging. The external tools hand their pixels over in raw files without a header, so the
 * caller's width and height must match what was written. A failed command or a file of the wrong
 * length ends the call with false.
 */
#include "caption_rendering.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "config/effect_folders.h"
#include "effects/effect_category.h"
#include "shell_command.h"

namespace xvfb_user {

namespace fs = std::filesystem;

namespace {

// Each channel is tested by itself and the limit is inclusive: with tolerance 40, a red of 94
// accepts 54 to 134.
bool Near(COLORREF c, COLORREF colour, int tolerance) {
  return std::abs(GetRValue(c) - GetRValue(colour)) <= tolerance &&
         std::abs(GetGValue(c) - GetGValue(colour)) <= tolerance &&
         std::abs(GetBValue(c) - GetBValue(colour)) <= tolerance;
}

// Whether two pixels differ by more than compression noise.
bool Differ(const unsigned char* a, const unsigned char* b) {
  // The three channel differences are summed, so 10 in each (30) still counts as noise while 11,
  // 10 and 10 (31) does not.
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
}

// Two digits per byte keep spaces and line breaks in a text from splitting its properties line:
// "Hi" becomes 4869. The unsigned loop variable stops bytes above 0x7F from being sign-extended
// into longer numbers.
std::string Hex(const std::string& text) {
  std::string out;
  char b[3];
  for (unsigned char c : text) std::snprintf(b, sizeof b, "%02x", c), out += b;
  return out;
}

// The mean difference per channel between a frame and the effect's
// rendering over the box where the rendering and the same caption moved
// differ (the caption's ink at both places), leaving out the program's
// logo, which the export draws over every frame.
Difference Over(const Picture& frame, const Picture& alone, const Picture& moved, const Picture& logo,
                const unsigned char* ground) {
  // The box starts inside out; if the two renderings never differ it stays so, the summing loops
  // do not run, and the result keeps 0 pixels and its huge default mean.
  int left = alone.width, top = alone.height, right = -1, bottom = -1;
  for (int y = 0; y < alone.height; ++y)
    for (int x = 0; x < alone.width; ++x)
      if (Differ(alone.At(x, y), moved.At(x, y)))
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  Difference d;
  double sum = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      if (Differ(logo.At(x, y), ground)) continue;
      for (int c = 0; c < 3; ++c) sum += std::abs(frame.At(x, y)[c] - alone.At(x, y)[c]);
      ++d.pixels;
    }
  if (d.pixels > 0) d.mean = sum / (3.0 * d.pixels);
  return d;
}

}  // namespace

bool Picture::Read(const fs::path& raw, int w, int h) {
  std::ifstream in(raw, std::ios::binary);
  rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  width = w, height = h;
  // Widening before multiplying avoids int overflow. A 320 x 240 picture needs exactly 230400
  // bytes, so a missing or cut-off file fails here.
  return rgb.size() == static_cast<std::size_t>(w) * h * 3;
}

int Picture::CountNear(COLORREF colour, int tolerance) const {
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) n += Near(Colour(x, y), colour, tolerance);
  return n;
}

std::pair<int, int> Picture::BandOf(COLORREF colour, int tolerance) const {
  int first = -1, last = -1;
  for (int y = 0; y < height; ++y) {
    int n = 0;
    for (int x = 0; x < width; ++x) n += Near(Colour(x, y), colour, tolerance);
    // A row needs strictly more than half its pixels, 161 of 320. Rows between the first and last
    // match may fail, as where text interrupts a box.
    if (n > width / 2) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

bool VideoSize(const fs::path& video, int* width, int* height) {
  std::string size;
  return RunCommand("ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0:s=x '" +
                        video.string() + "'",
                    &size) &&
         std::sscanf(size.c_str(), "%dx%d", width, height) == 2;
}

bool DecodePicture(const fs::path& video, double seconds, int width, int height, const fs::path& raw,
                   Picture* picture) {
  // The length check in Read also catches a run that succeeds without writing a frame.
  return RunCommand("ffmpeg -loglevel error -y -ss " + std::to_string(seconds) + " -i '" + video.string() +
                    "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" + raw.string() + "'") &&
         picture->Read(raw, width, height);
}

bool CaptionRendering::RenderAlone(const engine_client::CaptionArguments& a, float progress, const fs::path& out) const {
  const fs::path properties = out.string() + ".properties";
  std::ofstream p(properties);
  p << "Type " << a.type << "\nText " << Hex(a.text) << "\nFont " << Hex(a.font) << "\nFontSize " << a.fontSize
    << "\nFontColor " << a.fontColor << "\nBold " << a.bold << "\nUnderline " << a.underline << "\nBoxLineColor "
    << a.boxLineColor << "\nBoxFillColor " << a.boxFillColor << "\nleft " << a.left << "\ntop " << a.top << "\nright "
    << a.right << "\nbottom " << a.bottom << "\nHorzAlign " << a.horzAlign << "\nVertAlign " << a.vertAlign
    << "\nDuration " << (a.end - a.start) << "\nFramerate 25\n";
  // Closing flushes the properties to disk before the helper program opens them.
  p.close();
  char ground[16];
  std::snprintf(ground, sizeof ground, "%02x%02x%02x", GetRValue(ground_), GetGValue(ground_), GetBValue(ground_));
  return RunCommand("'" + renderer_.string() + "' " + std::to_string(width_) + " " + std::to_string(height_) + " " +
                    std::to_string(progress) + " " + ground + " '" + properties.string() + "' '" + out.string() + "'");
}

// Both scores use the same box and logo mask, so they cover the same pixels and can be compared
// directly.
bool CaptionRendering::Compare(const CClipBase& c, int atMs, const Picture& exported, const Picture& logo,
                               const fs::path& stem, Difference* same, Difference* wrong) const {
  const int category = TEXT_BASE + 100 * c.m_nSubKind;
  engine_client::EffectEntryValues entry;
  for (int v = 0; v < 12; ++v) entry.values[v] = library_.GetValue(category, c.m_nEffectIndex, v);
  entry.dataName = library_.GetDataName(category, c.m_nEffectIndex);
  const engine_client::OutputFrame frame{width_, height_};
  auto args = engine_client::MakeCaptionArguments(c, entry, EffectFolderPath(folder_.string() + "/", category + 1),
                                                  frame, engine_client::OwnSpan(c));
  // The export centres a news band across the frame.
  if (c.m_nSubKind == TEXT_SUBKIND_NEWS) args.horzAlign = 1;
  // A clip from 5000 to 9000 seen at 7000 gives 0.5; the span must not be zero.
  const float progress = static_cast<float>(atMs - args.start) / static_cast<float>(args.end - args.start);
  auto moved = args;
  moved.top += height_ / 10, moved.bottom += height_ / 10;
  // Steps the alignment back by one with wrap-around: 2 to 1, 1 to 0, 0 to 2, so it always
  // changes.
  if (c.m_nSubKind == TEXT_SUBKIND_TITLE) moved.vertAlign = (args.vertAlign + 2) % 3;
  const fs::path aloneFile = stem.string() + "-alone.rgb", movedFile = stem.string() + "-moved.rgb";
  Picture alone, elsewhere;
  if (!RenderAlone(args, progress, aloneFile) || !alone.Read(aloneFile, width_, height_) ||
      !RenderAlone(moved, progress, movedFile) || !elsewhere.Read(movedFile, width_, height_))
    return false;
  // Red first, matching the byte order of the rgb24 pictures.
  const unsigned char ground[3] = {static_cast<unsigned char>(GetRValue(ground_)),
                                   static_cast<unsigned char>(GetGValue(ground_)),
                                   static_cast<unsigned char>(GetBValue(ground_))};
  *same = Over(exported, alone, elsewhere, logo, ground);
  *wrong = Over(elsewhere, alone, elsewhere, logo, ground);
  return true;
}

}  // namespace xvfb_user
