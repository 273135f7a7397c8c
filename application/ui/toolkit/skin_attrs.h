// The attributes of one skin-control entry (one CONTROL_INFO element) and
// the readers of their value syntax, shared by every control type:
//
//   decimal   Cid TextSize TextMarg TextLimit IconMarg   blanks, sign, digits; else 0
//   pair      CtrlPoint CtrlSize TitlePoint MutePoint    "a,b"; "b" alone is (0, b)
//   colour    TextClr RgnClr                             hex 0x00BBGGRR, "0x" optional;
//                                                        too large: 0xFFFFFFFF
//   colours   BdrClrs                                    "c1,c2"
//   rectangle AddRgn                                     "l,t,r,b"; missing parts 0
//   flag      Disable Hide Check ReadOnly TextBold IconRight   "true" in any case
//   word      TextAlign (left/center/right), Htcaption (top/all)
//   path      BasePath RgnPath TitlePath, the pictures   below the program folder
//             by role: OnPath ChannelPath CutPath
//             ThumbPath MutePath
//   text      Text ToolTip LinkPage                      "lang:section/key" reads
//                                                        the language file
//
// An absent attribute reads as empty. A value that does not follow its
// syntax reads as the syntax says (mostly 0) and is reported once, in one
// log line naming the skin-control file.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "gfx/geometry.h"

class AppContext;

class SkinAttrs {
 public:
  // file and where name the entry in log lines ("IDD_X/ZRSTATIC").
  SkinAttrs(const AppContext& context, std::string file, std::string where);
  void Set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }

  bool Empty(std::string_view key) const;
  const std::string& Raw(std::string_view key) const;
  int Int(std::string_view key) const;
  POINT Pair(std::string_view key) const;
  COLORREF Colour(std::string_view key) const;
  std::pair<COLORREF, COLORREF> Colours(std::string_view key) const;
  RECT Rect(std::string_view key) const;
  bool Flag(std::string_view key) const;
  // TextAlign: 0 left, 1 centre, 2 right (other words 0); -1 when empty.
  int Align() const;
  // Htcaption: 1 top, 2 all (also when empty), 0 any other word.
  int Caption() const;
  // Program folder + the value; empty (and logged) for an empty value or one
  // that would leave the program folder.
  std::string Path(std::string_view key) const;
  // The text with "lang:" keys read from the language file.
  std::string Text(std::string_view key) const;

  const std::string& File() const { return file_; }
  const std::string& Where() const { return where_; }
  void Report(std::string_view key, std::string_view why) const;
  // False, reported once, when a key the entry needs is missing.
  bool Require(std::string_view key) const;

 private:
  const AppContext& context_;
  std::string file_, where_;
  std::map<std::string, std::string, std::less<>> values_;
};

// The value readers on their own (also used by tests).
namespace skin_syntax {
int Decimal(std::string_view text, bool* clean = nullptr);
COLORREF Colour(std::string_view text, bool* clean = nullptr);
}  // namespace skin_syntax
