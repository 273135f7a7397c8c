/*
 * Converts SubRip text to an ASS script in one pass over its lines. SrtToAss looks for lines with
 * an arrow, reads the two times around it, and takes the lines up to the next blank one as the
 * caption. Each caption becomes one Dialogue line after the fixed header. Cue numbers are not
 * checked, because lines without an arrow are skipped between cues.
 */
#include "components/srt_to_ass.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

namespace vs::components {

namespace {
// The Events format line fixes the field order that SrtToAss writes. Text comes last, so commas in
// a caption do not split it.
constexpr char kHeader[] =
    "[Script Info]\n"
    "ScriptType: v4.00+\n"
    "PlayResX: 384\n"
    "PlayResY: 288\n"
    "WrapStyle: 0\n"
    "\n"
    "[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding\n"
    "Style: Default,sans-serif,20,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,0,0,0,0,100,100,0,0,1,2,1,2,16,16,"
    "14,1\n"
    "\n"
    "[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";

// "00:01:02,345" (a dot is taken for the comma) in milliseconds; -1 if not a time.
long long ParseTime(const std::string& text) {
  int h = 0, m = 0, s = 0, ms = 0, used = 0;
  // The separator is matched but not counted, so four numbers must be read: "00:01:02,345" gives
  // 0, 1, 2 and 345, hence 62345 ms.
  if (std::sscanf(text.c_str(), " %d:%d:%d%*[,.]%d%n", &h, &m, &s, &ms, &used) < 4) return -1;
  if (h < 0 || m < 0 || m > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return -1;
  return ((h * 60LL + m) * 60 + s) * 1000 + ms;
}

std::string AssTime(long long ms) {
  char text[32];
  // ASS times have centiseconds, and the last digit is cut off: 62345 ms becomes 0:01:02.34.
  long long cs = ms / 10;
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%02lld", cs / 360000, cs / 6000 % 60, cs / 100 % 60, cs % 100);
  return text;
}

// One caption line as ASS text: the simple SubRip tags become overrides,
// braces (ASS override markers) become parentheses, other tags go.
std::string AssText(const std::string& line) {
  static const std::pair<const char*, const char*> kTags[] = {
      {"<i>", "{\\i1}"}, {"</i>", "{\\i0}"}, {"<b>", "{\\b1}"}, {"</b>", "{\\b0}"}, {"<u>", "{\\u1}"}, {"</u>", "{\\u0}"}};
  std::string out;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '<') {
      std::size_t close = line.find('>', i);
      // A '<' with no '>' after it on the line is ordinary text and falls through to be copied.
      if (close != std::string::npos) {
        std::string tag = line.substr(i, close - i + 1);
        for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& [srt, ass] : kTags)
          if (tag == srt) out += ass;
        i = close + 1;
        continue;
      }
    }
    out += line[i] == '{' ? '(' : line[i] == '}' ? ')' : line[i];
    ++i;
  }
  return out;
}
}  // namespace

bool SrtToAss(const std::string& srt, std::string* ass) {
  std::vector<std::string> lines;
  std::istringstream in(srt);
  for (std::string line; std::getline(in, line);) {
    // Without this a blank line in a CRLF file would hold '\r' and not end the caption.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::string events;
  int cues = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t arrow = lines[i].find("-->");
    if (arrow == std::string::npos) continue;
    long long start = ParseTime(lines[i].substr(0, arrow));
    long long end = ParseTime(lines[i].substr(arrow + 3));
    // An unreadable end time is -1 and so falls below any valid start; a cue of zero length is
    // kept.
    if (start < 0 || end < start) continue;
    std::string text;
    // This advances the outer index as well, so caption lines are not searched for arrows.
    for (++i; i < lines.size() && !lines[i].empty(); ++i) {
      if (!text.empty()) text += "\\N";
      text += AssText(lines[i]);
    }
    events += "Dialogue: 0," + AssTime(start) + "," + AssTime(end) + ",Default,,0,0,0,," + text + "\n";
    ++cues;
  }
  if (cues == 0) return false;
  *ass = kHeader + events;
  return true;
}

}  // namespace vs::components
