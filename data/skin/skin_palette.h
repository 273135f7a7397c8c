// The one palette of the program's skin: every generated picture takes its
// colours from here, so dialogs, buttons and text read as one product.
#pragma once

namespace skingen {

struct Rgb {
  double r, g, b;
};
constexpr Rgb Hex(unsigned v) { return Rgb{((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }

namespace palette {
constexpr Rgb kCaptionTop = Hex(0x3B82D6);
constexpr Rgb kCaptionBottom = Hex(0x2A63B0);
constexpr Rgb kBodyTop = Hex(0x343A46);
constexpr Rgb kBodyBottom = Hex(0x282C35);
constexpr Rgb kOutline = Hex(0x171A20);
constexpr Rgb kPanel = Hex(0xF4F6F9);
constexpr Rgb kCaptionText = Hex(0xFFFFFF);
constexpr Rgb kSubtleText = Hex(0xAFC6E6);
// Primary action (OK), secondary action (Cancel), close button.
constexpr Rgb kPrimary[4] = {Hex(0x2F8AE5), Hex(0x4AA2F2), Hex(0x1F68B8), Hex(0x5A606B)};
constexpr Rgb kSecondary[4] = {Hex(0x4A5160), Hex(0x5C6475), Hex(0x383E4A), Hex(0x454A54)};
constexpr Rgb kButtonText[4] = {Hex(0xFFFFFF), Hex(0xFFFFFF), Hex(0xE6EEF8), Hex(0x9097A3)};
constexpr Rgb kClose[4] = {Hex(0x2A63B0), Hex(0xE0524A), Hex(0xB03A33), Hex(0x4A5160)};
constexpr Rgb kCloseGlyph[4] = {Hex(0xDCE8F7), Hex(0xFFFFFF), Hex(0xF2D0CD), Hex(0x8A909B)};
}  // namespace palette

}  // namespace skingen
