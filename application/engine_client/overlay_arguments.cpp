/*
 * Builds the argument records of the caption and image effects from text, title, logo and image
 * clips. Stored positions, in 1/10000 of the frame, are scaled to the output frame, while the
 * effect entry's values supply the types and, for some kinds, the alignment or the band. Captions
 * and logos take the time span they are given, such as one cut by CutToSpan; titles use their own.
 * Which slot of the values means what depends on the clip's sub-kind, so the branches must be
 * changed together.
 */
#include "engine_client/overlay_arguments.h"

#include <algorithm>

#include "base/utf.h"
#include "clips/clip_codes.h"
#include "contract/caption_effect.h"

namespace engine_client {
namespace {

// Each entry in 1/30000 of the frame height: 5 % to 20 %.
constexpr std::int32_t kFontScale[FONT_SIZE_INDEX_COUNT] = {1500, 2000, 2500, 3000, 3500,
                                                            4000, 4500, 5000, 5500, 6000};
// News bands: the font and the band's top and bottom in 1/900 of the height.
constexpr std::int64_t kNewsUnits = 900;
// 60 of 900 is a fifteenth of the height: 72 at a height of 1080.
constexpr std::int64_t kNewsFontUnits = 60;
// A logo is built without an effect entry, so its type is fixed here instead of coming from
// values[2].
constexpr std::int32_t kLogoCaptionType = 4000;
constexpr std::uint32_t kLogoBoxLineColor = 255;
constexpr std::int32_t kShapeType = 3000;

// The product is formed in 64 bits before dividing, and the fraction is dropped: 3333 of 10000 at
// a height of 1080 gives 359.
std::int32_t Share(std::int64_t whole, std::int64_t part, std::int64_t units) {
  return static_cast<std::int32_t>(whole * part / units);
}

// A shape's corner packed for the effect: y in the high 16 bits, x in the low.
double PackedPoint(OutputFrame frame, std::int32_t x, std::int32_t y) {
  // The masks keep a negative or oversized coordinate from spilling into the other half. The
  // corner (5000, 5000) in a 1920 x 1080 frame gives x 960 and y 540, packed as 540 * 65536 + 960
  // = 35390400, which a double holds exactly.
  const std::uint32_t px = static_cast<std::uint32_t>(Share(frame.width, x, 10000)) & 0xFFFF;
  const std::uint32_t py = static_cast<std::uint32_t>(Share(frame.height, y, 10000)) & 0xFFFF;
  return static_cast<double>(py * 65536u + px);
}

void SetRect(CaptionArguments& a, const ClipRect& r) {
  a.left = r.left, a.top = r.top, a.right = r.right, a.bottom = r.bottom;
}

// Joins what the effect needs into one string, the file's path first and the clip's text after the
// separator; plain text goes alone. The folder is joined without a slash, so it must already end
// in one. A balloon's picture follows its tail: data name "a" with tail 2 gives "a/a_2.epn" in the
// folder.
std::string CaptionText(const CClipBase& c, const EffectEntryValues& entry, const std::string& folder) {
  const std::string& sep = GetTextParamSeparator();
  switch (c.m_nSubKind) {
    case TEXT_SUBKIND_NEWS: return folder + entry.dataName + sep + c.GetText(0) + sep + c.GetText(1);
    case TEXT_SUBKIND_BALLOON:
      return folder + entry.dataName + "/" + entry.dataName + "_" + std::to_string(c.GetBalloonTail()) + ".epn" + sep +
             c.GetText(0);
    case TEXT_SUBKIND_ACTION: return folder + entry.dataName + sep + c.GetText(0);
    default: return c.GetText(0);
  }
}

}  // namespace

// Converted once, on the first call; the reference stays valid for later callers.
const std::string& GetTextParamSeparator() {
  static const std::string separator = vs::Utf16ToUtf8(TEXT_PARAM_SEPARATOR);
  return separator;
}

// The size is an index into the table, not a height: index 3 at a height of 1080 gives 108. An
// index outside the table takes its nearest end.
std::int32_t ScaledFontSize(int frameHeight, std::int32_t sizeValue) {
  const int index = std::clamp<std::int32_t>(sizeValue, 0, FONT_SIZE_INDEX_COUNT - 1);
  return Share(frameHeight, kFontScale[index], 30000);
}

ClipRect ScaledRect(const ClipRect& r, OutputFrame f) {
  return ClipRect{Share(f.width, r.left, 10000), Share(f.height, r.top, 10000), Share(f.width, r.right, 10000),
                  Share(f.height, r.bottom, 10000)};
}

std::int32_t NotNegative(std::int32_t ms) { return std::max<std::int32_t>(ms, 0); }

// The overlap of the clip with the main span: a clip from 2000 to 9000 in a main span from 3000 to
// 8000 gives 3000 to 8000. Without an overlap the end lies before the start: a clip from 0 to 1000
// there gives 3000 and 1000.
TimeSpan CutToSpan(const CClipBase& clip, TimeSpan main) {
  return TimeSpan{NotNegative(std::max(main.start, clip.m_tmStart.m_nTime)),
                  std::min(main.end, NotNegative(clip.GetEndTime().m_nTime))};
}

TimeSpan OwnSpan(const CClipBase& clip) {
  return TimeSpan{NotNegative(clip.m_tmStart.m_nTime), NotNegative(clip.GetEndTime().m_nTime)};
}

CaptionArguments MakeCaptionArguments(const CClipBase& c, const EffectEntryValues& entry, const std::string& folder,
                                      OutputFrame frame, TimeSpan times) {
  const auto& v = entry.values;
  const bool news = c.m_nSubKind == TEXT_SUBKIND_NEWS;
  const bool action = c.m_nSubKind == TEXT_SUBKIND_ACTION;
  CaptionArguments a;
  a.start = times.start, a.end = times.end;
  a.type = v[2];
  a.font = c.GetFontName();
  // A news band ignores the clip's own size index, since its font has to fit the band.
  a.fontSize = news ? Share(frame.height, kNewsFontUnits, kNewsUnits) : ScaledFontSize(frame.height, c.GetFontSize());
  a.fontColor = c.GetFontColor();
  a.bold = c.GetTextStyle();
  a.underline = c.m_nOpacity;
  a.boxLineColor = c.GetShadowColor();
  a.boxFillColor = c.GetFillColor();
  if (news) {
    // The band spans the frame's width: left and right pass as stored.
    const ClipRect stored = c.GetPositionRect();
    // Band values of 750 and 840 at a height of 1080 give a top of 900 and a bottom of 1008.
    SetRect(a, ClipRect{stored.left, Share(frame.height, v[4], kNewsUnits), stored.right,
                        Share(frame.height, v[6], kNewsUnits)});
  } else {
    SetRect(a, ScaledRect(c.GetPositionRect(), frame));
  }
  a.horzAlign = action ? v[3] : c.GetHorzAlign();
  // Slot 4 is the vertical alignment for action and balloon text but the band's top for news,
  // which therefore keeps the clip's own alignment.
  a.vertAlign = (action || c.m_nSubKind == TEXT_SUBKIND_BALLOON) ? v[4] : c.GetVertAlign();
  a.text = CaptionText(c, entry, folder);
  return a;
}

// The entry may be null, which gives type 0. The text goes without a path or separator, whatever
// the entry.
CaptionArguments MakeTitleArguments(const CClipBase& t, const EffectEntryValues* entry, OutputFrame frame) {
  CaptionArguments a;
  const TimeSpan own = OwnSpan(t);
  a.start = own.start, a.end = own.end;
  a.type = entry ? entry->values[2] : 0;
  a.font = t.GetFontName();
  a.fontSize = ScaledFontSize(frame.height, t.GetFontSize());
  a.fontColor = t.GetFontColor();
  a.bold = t.GetTextStyle();
  a.underline = 0;
  a.boxLineColor = t.GetShadowColor();
  a.boxFillColor = t.GetFillColor();
  SetRect(a, ScaledRect(t.GetPositionRect(), frame));
  a.horzAlign = t.GetHorzAlign();
  a.vertAlign = t.GetVertAlign();
  a.text = t.GetText(0);
  return a;
}

CaptionArguments MakeLogoArguments(const CClipBase& logo, OutputFrame frame, TimeSpan times) {
  CaptionArguments a;
  a.start = times.start, a.end = times.end;
  a.type = kLogoCaptionType;
  a.font = logo.GetFontName();
  // Passed as stored, without the size table that captions and titles go through.
  a.fontSize = logo.GetFontSize();
  a.fontColor = logo.GetFontColor();
  a.bold = logo.IsBold();
  a.underline = logo.IsUnderline();
  a.boxLineColor = kLogoBoxLineColor;
  // The logo's opacity travels in the fill colour's field.
  a.boxFillColor = static_cast<std::uint32_t>(logo.m_nOpacity);
  SetRect(a, ScaledRect(logo.GetPositionRect(), frame));
  a.horzAlign = logo.GetHorzAlign();
  a.vertAlign = logo.GetVertAlign();
  // The picture alone: without a separator the effect takes the whole text
  // as the picture's path.
  a.text = logo.m_strPath;
  return a;
}

ImageEffectArguments MakeImageEffectArguments(const CClipBase& image, const EffectEntryValues& entry,
                                              const std::string& folder, OutputFrame frame) {
  const auto& v = entry.values;
  ImageEffectArguments a;
  a.kind = v[1];
  // A base image needs only its kind and two parameters; type, text and alpha keep their defaults.
  if (image.m_nSubKind == IMAGE_SUBKIND_BASE) {
    a.params[0] = v[8];
    a.params[1] = v[9];
    return a;
  }
  a.type = image.m_nSubKind == IMAGE_SUBKIND_SHAPE ? kShapeType : v[2];
  a.text = folder + entry.dataName;
  a.alpha = image.m_nOpacity;
  if (image.m_nSubKind == IMAGE_SUBKIND_ANI) {
    // Frame count and renders per frame: at least one of each.
    a.params[0] = std::max<std::int32_t>(v[0], 1);
    a.params[1] = std::max<std::int32_t>(v[7], 1);
  } else if (image.m_nSubKind == IMAGE_SUBKIND_SHAPE) {
    // A shape sends its rectangle as two packed corners, so four coordinates take only two
    // parameters and leave the next two for the effect parameter and the fill colour.
    const ClipRect r = image.GetPositionRect();
    a.params[0] = PackedPoint(frame, r.left, r.top);
    a.params[1] = PackedPoint(frame, r.right, r.bottom);
    a.params[2] = image.m_nEffectParam;
    a.params[3] = static_cast<double>(image.GetFillColor());
  }
  return a;
}

}  // namespace engine_client
