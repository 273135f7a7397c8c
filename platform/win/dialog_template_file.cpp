/*
 * Turns XML text into dialog templates and registers them under their ids. LoadDialogTemplateFile
 * reads a file and passes its text to LoadDialogTemplates, which checks each DIALOG and its
 * CONTROL elements with the parse helpers and gathers the results in a local list. Registration
 * starts only after the last dialog has passed, so an error leaves the registered templates as
 * they were. Failures return -1, with the reason in the caller's string if one was given.
 */
#include "win/dialog_template_file.h"

#include <pugixml.hpp>

#include <charconv>
#include <map>
#include <sstream>
#include <vector>

#include "base/atomic_file.h"
#include "win/dialog_template.h"

namespace vs {

namespace {

// Names of different control classes share values (ES_RIGHT, CBS_DROPDOWN and UDS_SETBUDDYINT are
// all 0x2), so the lookup cannot tell whether a name suits the control it is used on.
const std::map<std::string, DWORD>& StyleNames() {
  static const std::map<std::string, DWORD> names = {
      {"WS_POPUP", WS_POPUP},           {"WS_CHILD", WS_CHILD},
      {"WS_VISIBLE", WS_VISIBLE},       {"WS_DISABLED", WS_DISABLED},
      {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS}, {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
      {"WS_BORDER", WS_BORDER},         {"WS_VSCROLL", WS_VSCROLL},
      {"WS_HSCROLL", WS_HSCROLL},       {"WS_GROUP", WS_GROUP},
      {"WS_TABSTOP", WS_TABSTOP},       {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
      {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
      {"BS_CHECKBOX", BS_CHECKBOX},     {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
      {"BS_GROUPBOX", BS_GROUPBOX},     {"BS_OWNERDRAW", BS_OWNERDRAW},
      {"SS_LEFT", SS_LEFT},             {"SS_CENTER", SS_CENTER},
      {"SS_RIGHT", SS_RIGHT},           {"SS_BITMAP", SS_BITMAP},
      {"SS_NOTIFY", SS_NOTIFY},         {"WS_EX_TOPMOST", WS_EX_TOPMOST},
      {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT}, {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
      {"WS_EX_ACCEPTFILES", WS_EX_ACCEPTFILES},
      // The standard controls' own styles (edit, combo box, up-down, scroll bar).
      {"ES_RIGHT", 0x2},                {"ES_MULTILINE", 0x4},
      {"ES_AUTOHSCROLL", 0x80},         {"ES_READONLY", 0x800},
      {"ES_WANTRETURN", 0x1000},        {"ES_NUMBER", 0x2000},
      {"ES_PASSWORD", 0x20},
      {"CBS_DROPDOWN", 0x2},            {"CBS_DROPDOWNLIST", 0x3},
      {"UDS_SETBUDDYINT", 0x2},         {"UDS_ALIGNRIGHT", 0x4},
      {"UDS_AUTOBUDDY", 0x10},          {"UDS_ARROWKEYS", 0x20},
      {"SBS_VERT", 0x1},
  };
  return names;
}

// Splits at '|' and ORs the parts together, so "WS_VISIBLE | 0x10" gives WS_VISIBLE with bit 0x10
// added. Empty text succeeds with 0, which is how a missing attribute passes. On failure bad holds
// the trimmed token and style only the bits gathered before it.
bool ParseStyle(const std::string& text, DWORD* style, std::string* bad) {
  *style = 0;
  std::stringstream parts(text);
  std::string token;
  while (std::getline(parts, token, '|')) {
    // For a token of blanks alone, find_first_not_of returns npos and this erases everything; in
    // the next line npos + 1 wraps to 0, which is harmless on the empty string.
    token.erase(0, token.find_first_not_of(" \t"));
    token.erase(token.find_last_not_of(" \t") + 1);
    if (token.empty()) continue;
    auto it = StyleNames().find(token);
    if (it != StyleNames().end()) {
      *style |= it->second;
      continue;
    }
    unsigned long value = 0;
    int base = token.rfind("0x", 0) == 0 ? 16 : 10;
    // from_chars does not accept a 0x prefix even in base 16, so the digits start two characters
    // later. A bare "0x" then has no digits and fails.
    const char* begin = token.c_str() + (base == 16 ? 2 : 0);
    auto [end, ec] = std::from_chars(begin, token.c_str() + token.size(), value, base);
    // The end must be reached too: "12abc" parses as 12 but stops at the 'a' and is rejected.
    if (ec != std::errc() || end != token.c_str() + token.size()) {
      *bad = token;
      return false;
    }
    *style |= static_cast<DWORD>(value);
  }
  return true;
}

// Limits of what a template may say: a window no larger than a bitmap of the
// layer, controls placed within that distance of their dialog, fonts of a
// sane size. Larger numbers come from a damaged file (and would overflow the
// rectangle arithmetic).
constexpr int kMaxSide = 16384;
constexpr int kMaxFontSize = 1000;

// Trims spaces only, then requires the whole token to be a number: "12x", an empty token, a
// leading plus sign and a value too large for int all return false.
bool ParseInt(std::string token, int* value) {
  token.erase(0, token.find_first_not_of(' '));
  token.erase(token.find_last_not_of(' ') + 1);
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), *value);
  return ec == std::errc() && end == token.data() + token.size();
}

// Succeeds only with exactly count numbers, so a caller may index out up to count - 1 after true.
// "360,190" passes for 2 and fails for 4; null text counts as no numbers.
bool ParseInts(const char* text, std::vector<int>* out, std::size_t count) {
  out->clear();
  std::stringstream parts(text ? text : "");
  std::string token;
  while (std::getline(parts, token, ',')) {
    int v = 0;
    if (!ParseInt(token, &v)) return false;
    out->push_back(v);
  }
  return out->size() == count;
}

}  // namespace

int LoadDialogTemplates(const std::string& xml_text, std::string* error) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml_text.data(), xml_text.size());
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return -1;
  };
  if (!parsed) return fail(std::string("not XML: ") + parsed.description());
  std::vector<std::pair<UINT, DialogTemplate>> found;
  // The root element's name is not checked, and a root without DIALOG children gives 0 rather than
  // an error.
  for (pugi::xml_node d : doc.document_element().children("DIALOG")) {
    DialogTemplate t;
    UINT id = d.attribute("Id").as_uint();
    std::vector<int> size;
    // The order matters: size[0] and size[1] exist only once ParseInts has returned true. A
    // missing Id reads as 0 and is refused like a written 0.
    if (!id || !ParseInts(d.attribute("Size").value(), &size, 2) || size[0] <= 0 || size[1] <= 0 ||
        size[0] > kMaxSide || size[1] > kMaxSide)
      return fail("dialog without a positive Id and a Size of 1 to " + std::to_string(kMaxSide));
    t.size = SIZE{size[0], size[1]};
    t.title = d.attribute("Title").value();
    if (d.attribute("Font")) t.font.face = d.attribute("Font").value();
    if (d.attribute("FontSize")) {
      int font_size = 0;
      if (!ParseInt(d.attribute("FontSize").value(), &font_size) || font_size < -kMaxFontSize ||
          font_size > kMaxFontSize || font_size == 0)
        return fail("dialog " + std::to_string(id) + " needs a FontSize of 1 to " + std::to_string(kMaxFontSize));
      // Both signs end as the same negative height: FontSize 13 and -13 are each stored as -13.
      t.font.height = font_size < 0 ? font_size : -font_size;
    }
    std::string bad;
    DWORD style = 0;
    if (!ParseStyle(d.attribute("Style").value(), &style, &bad)) return fail("unknown style " + bad);
    t.style = WS_POPUP | style;
    if (!ParseStyle(d.attribute("ExStyle").value(), &t.ex_style, &bad)) return fail("unknown style " + bad);
    for (pugi::xml_node c : d.children("CONTROL")) {
      DialogItemTemplate item;
      item.id = c.attribute("Id").as_uint();
      item.class_name = c.attribute("Class").value();
      item.text = c.attribute("Text").value();
      std::vector<int> rect;
      // Positions may be negative, while width and height may be zero but not below. The far edge
      // therefore stays at or under 16384 + 16384 = 32768, well inside int.
      auto placed = [](int v) { return v >= -kMaxSide && v <= kMaxSide; };
      auto sized = [](int v) { return v >= 0 && v <= kMaxSide; };
      if (item.class_name.empty() || !ParseInts(c.attribute("Rect").value(), &rect, 4) || !placed(rect[0]) ||
          !placed(rect[1]) || !sized(rect[2]) || !sized(rect[3]))
        return fail("control " + std::to_string(item.id) + " of dialog " + std::to_string(id) +
                    " needs Class and Rect=x,y,width,height (within " + std::to_string(kMaxSide) + ")");
      item.rect = MakeRect(rect[0], rect[1], rect[2], rect[3]);
      DWORD control_style = 0;
      if (!ParseStyle(c.attribute("Style").value(), &control_style, &bad)) return fail("unknown style " + bad);
      // This replaces the default style of DialogItemTemplate, WS_VISIBLE included, so a control
      // is visible only if its Style says so.
      item.style = WS_CHILD | control_style;
      t.items.push_back(std::move(item));
    }
    found.emplace_back(id, std::move(t));
  }
  // Dialogs go in by document order, and two with the same Id are both passed on and both counted
  // in the result.
  for (auto& [id, t] : found) RegisterDialogTemplate(id, std::move(t));
  return static_cast<int>(found.size());
}

int LoadDialogTemplateFile(const std::string& path, std::string* error) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    if (error) *error = "cannot read " + path;
    return -1;
  }
  return LoadDialogTemplates(text, error);
}

}  // namespace vs
