// One paragraph of text laid out in a font (wrapped at a width, or on one
// line), for controls that edit text: where each byte index of the UTF-8
// text lies, which index a point hits, where the cursor goes next (whole
// clusters, so a Korean syllable or an accented letter is one step), word
// edges, and drawing with a selected range and an underlined composition.
#pragma once

#include <string>
#include <utility>

#include "gfx/font.h"
#include "gfx/geometry.h"

namespace vs {

class DC;

class TextLayout {
 public:
  // wrap_width <= 0: one line per paragraph, never wrapped.
  TextLayout(const std::string& text, const LogFont& font, int wrap_width = 0);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  const std::string& Text() const { return text_; }
  SIZE Size() const;
  int LineCount() const;
  // Top and height of a line, in pixels from the layout's top.
  int LineTop(int line) const;
  int LineHeight(int line) const;
  int LineOf(int index) const;
  // Byte range [first, end) of a line.
  std::pair<int, int> LineRange(int line) const;
  // The cursor's rectangle (1 pixel wide) before byte index `index`.
  RECT CursorRect(int index) const;
  // The byte index nearest to a point (x, y relative to the layout).
  int IndexAt(int x, int y) const;
  // The next cursor position to the right (+1) or left (-1), by clusters;
  // stays inside [0, text size].
  int MoveCursor(int index, int direction) const;
  // Start and end of the word around index (for double clicks and Ctrl+arrows).
  int WordStart(int index) const;
  int WordEnd(int index) const;
  // Underlines bytes [first, end) (the composition of an input method).
  void SetUnderline(int first, int end);

  // Draws at (x, y) of the context: text in `text`, bytes [sel_first,
  // sel_end) on a `sel_back` band in `sel_text`.
  void Draw(DC& dc, int x, int y, COLORREF text, int sel_first = 0, int sel_end = 0, COLORREF sel_text = 0,
            COLORREF sel_back = 0) const;

 private:
  std::string text_;
  PangoLayout* layout_;
};

}  // namespace vs
