/*
 * Builds layout table rows whose text fields are bare pointers. Strings put together at run time
 * pass through Keep, which owns them, while literals go in directly.
 */
#include "layout_rows.h"

#include <deque>
#include <string>
#include <utility>

const char* Keep(std::string text) {
  // A deque does not move its elements on push_back, so pointers returned earlier stay valid; a
  // vector would move short strings.
  static std::deque<std::string> kept;
  kept.push_back(std::move(text));
  return kept.back().c_str();
}

std::string At(int x, int y) { return "CtrlPoint='" + std::to_string(x) + "," + std::to_string(y) + "'"; }

LayoutControl BoundButton(unsigned id) { return {id, "BUTTON", "WS_VISIBLE", 0, 0, 20, 20, "", "", ""}; }

LayoutControl PageLabel(unsigned id, const std::string& key, int x, int y, int w) {
  const char* text = Keep("Text='lang:" + key + "' TextClr='C8C8C8' " + At(x, y));
  return {id, "STATIC", "WS_VISIBLE", x, y, w, 14, "", "ZRSTATICEX", text};
}

LayoutControl CloseButton(unsigned id, int x) {
  return SkinButton(id, x, 9, "main_btn_close.KUB", "", "", 18, 18, "WS_VISIBLE");
}

LayoutControl SkinButton(unsigned id, int x, int y, const char* image, const char* text, const std::string& more, int w,
                         int h, const char* style) {
  // The space goes in only with further attributes: At(5, 9) and "Disable='true'" give
  // "CtrlPoint='5,9' Disable='true'".
  const std::string place = At(x, y) + (more.empty() ? "" : " " + more);
  const char* skin = Keep(std::string("BasePath='skin/skin00/btn/") + image + "' " + place);
  return {id, "BUTTON", style, x, y, w, h, text, "KUB_SKIN_BTN", skin};
}
