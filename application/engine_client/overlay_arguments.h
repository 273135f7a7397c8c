// What the engine client hands the engine for one overlay, derived from a clip
// and its effect-library entry: the twenty arguments of a caption effect
// (captions, titles and the logo) and the arguments of an image effect. Pure
// functions of their inputs, so every rule is tested without an engine.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "clips/clip_base.h"

namespace engine_client {

// Separates the picture path from the caption, and the two captions of a news
// band, inside a picture caption's text.
const std::string& GetTextParamSeparator();

// The picture every overlay is laid on, in pixels.
struct OutputFrame {
  int width = 0;
  int height = 0;
};

// A stretch of the timeline in milliseconds.
struct TimeSpan {
  std::int32_t start = 0;
  std::int32_t end = 0;
};

// The values and data name of an effect-library entry.
struct EffectEntryValues {
  std::array<std::int32_t, 12> values{};
  std::string dataName;
};

// AddGlyphora's arguments after the effect number, composition and track.
struct CaptionArguments {
  std::int32_t start = 0, end = 0;
  std::int32_t type = 0;
  std::string font;
  std::int32_t fontSize = 0;
  std::uint32_t fontColor = 0;
  std::int32_t bold = 0, underline = 0;
  std::uint32_t boxLineColor = 0, boxFillColor = 0;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::int32_t horzAlign = 0, vertAlign = 0;
  std::string text;
};

// AddEffect's arguments after the effect number, group, composition, track and
// times.
struct ImageEffectArguments {
  std::int32_t kind = 0, type = 0;
  std::string text;
  std::int32_t alpha = 0;
  std::array<double, 5> params{};
};

// Pixel font size of a caption or title: a share of the frame height chosen
// by the clip's size value 0 to 9 (values outside take the nearest entry).
std::int32_t ScaledFontSize(int frameHeight, std::int32_t sizeValue);
// The clip's position rectangle (1/10000 of the frame) in pixels.
ClipRect ScaledRect(const ClipRect& rect, OutputFrame frame);
// A clip's time on the timeline raised to 0 when negative.
std::int32_t NotNegative(std::int32_t ms);
// The part of a clip's span inside a main clip's span.
TimeSpan CutToSpan(const CClipBase& clip, TimeSpan main);
// A clip's own span, each end raised to 0.
TimeSpan OwnSpan(const CClipBase& clip);

// A caption (type 5) of sub-kind 0 to 4; dataFolder is its style's data
// folder (news, balloon, action). The horizontal alignment passed is the
// clip's as it is; news captions are set to 1 by the caller afterwards.
CaptionArguments MakeCaptionArguments(const CClipBase& caption, const EffectEntryValues& entry,
                                      const std::string& dataFolder, OutputFrame frame, TimeSpan times);
// An opening (sub-kind 0) or ending (1) title; entry is null for another
// sub-kind, whose caption type is then 0.
CaptionArguments MakeTitleArguments(const CClipBase& title, const EffectEntryValues* entry, OutputFrame frame);
CaptionArguments MakeLogoArguments(const CClipBase& logo, OutputFrame frame, TimeSpan times);

// An image overlay of sub-kind 0 (base), 1 (frame), 2 (animation) or 3
// (shape); dataFolder is its kind's data folder.
ImageEffectArguments MakeImageEffectArguments(const CClipBase& image, const EffectEntryValues& entry,
                                              const std::string& dataFolder, OutputFrame frame);

}  // namespace engine_client
