/*
 * Keeps a static label exactly as large as its text. SetText turns line marks into line breaks,
 * stores the text, measures it in the window's current font and resizes the window. For that
 * reason a font has to be set before the text, as SetTextFont does. ApplySkin runs the same steps
 * from skin attributes, then places and aligns the label.
 */
#include "ui/controls/zr_static.h"

#include <algorithm>
#include <sstream>

#include "gfx/text_layout.h"
#include "ui/toolkit/lang_text.h"

CZRStatic::CZRStatic() { SetTextColor(0); }

const vs::MessageMap<CZRStatic>& CZRStatic::Map() {
  static const vs::MessageMap<CZRStatic> map{{vs::OnSignal<&CZRStatic::OnDestroy>(WM_DESTROY)}, &CStatic::Map()};
  return map;
}

SIZE CZRStatic::Measure(const std::string& text) const {
  vs::DC measure;
  measure.SelectFont(GetFont());
  int line_height = vs::TextLayout("Ag", GetFont()).LineHeight(0);
  SIZE size{0, 0};
  std::stringstream lines(text);
  std::string line;
  // Blank lines count too: "a", an empty line and "b" take three line heights. An empty text gives
  // no line at all and gets one line height below.
  while (std::getline(lines, line)) {
    size.cx = std::max<LONG>(size.cx, measure.GetTextExtent(line).cx);
    size.cy += line_height;
  }
  if (size.cy == 0) size.cy = line_height;
  return size;
}

void CZRStatic::SetText(const std::string& text, COLORREF colour) {
  if (colour != kKeepColour) SetTextColor(colour);
  std::string shown = ReplaceLineMarks(text, "\n");
  SetWindowText(shown);
  SIZE size = Measure(shown);
  SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

void CZRStatic::UseOwnFont(int size, BOOL bold, bool underline) {
  // Saved only the first time; a second call would otherwise store the label's own font as the one
  // to give back.
  if (!own_font_) previous_font_ = GetFont();
  vs::LogFont font = GetFont();
  if (size > 0) font = vs::PointFont(size * 10, font.face, bold);
  font.weight = bold ? 700 : 400;
  font.underline = underline;
  own_font_ = true;
  SetFont(font, TRUE);
}

void CZRStatic::SetTextFont(const std::string& text, int size, COLORREF colour, BOOL bold) {
  UseOwnFont(size, bold, false);
  SetText(text, colour);
}

void CZRStatic::SetTextAlign(int align) {
  if (align < 0 || align > 2) return;
  ModifyStyle(0, static_cast<DWORD>(align));
  Invalidate(TRUE);
}

void CZRStatic::MoveTo(int x, int y) {
  RECT r;
  // The present size is passed on, so moving keeps what SetText worked out.
  GetClientRect(&r);
  MoveWindow(x, y, RectWidth(r), RectHeight(r), TRUE);
}

void CZRStatic::OnDestroy() {
  // The window is going away, so no redraw is asked for.
  if (own_font_) SetFont(previous_font_, FALSE);
  own_font_ = false;
  Default();
}

bool CZRStatic::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  if (attrs.Empty("Text")) return false;
  // Neither bold nor a size given: the label keeps the window's font.
  if (!attrs.Flag("TextBold") && attrs.Int("TextSize") == 0)
    SetText(attrs.Text("Text"), attrs.Colour("TextClr"));
  else
    SetTextFont(attrs.Text("Text"), attrs.Int("TextSize"), attrs.Colour("TextClr"), attrs.Flag("TextBold"));
  POINT at = attrs.Pair("CtrlPoint");
  MoveTo(at.x, at.y);
  if (attrs.Align() >= 0) SetTextAlign(attrs.Align());
  return true;
}
