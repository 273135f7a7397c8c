/*
 * Picks values out of portal replies by searching for marker texts instead of parsing XML.
 * ParseReply tries every kind of content on each reply, and a step whose marker is absent does
 * nothing. The login and upload steps search the whole reply; the list steps share one view and
 * cut it as they go, so folders are searched only in what the categories left.
 */
#include "reply_parser.h"

#include "text_search.h"

namespace sendquay {

namespace {

// The caller's buffers hold 1023 units; the parser stops once a list is
// longer, so that a hostile reply cannot keep it searching for long.
constexpr std::size_t kListLimit = 1024;

void ParseLogin(std::u16string_view text, PortalFields& fields) {
  if (!IsPresent(text, u"retcode")) return;
  // The 8 is the length of "retcode" plus its '>'; the other counts passed to ValueAfter cover
  // their markers in the same way.
  fields.login_code = ValueAfter(text, u"retcode", 8, u"</retcode");
  // With another code, login_value keeps what it held before.
  if (fields.login_code == u"0") fields.login_value = ValueAfter(text, u"errordesc", 10, u"</errordesc");
}

void ParseUploadTarget(std::u16string_view text, PortalFields& fields) {
  if (!IsPresent(text, u"uploadInfo")) return;
  fields.upload_address = ValueAfter(text, u"DATA[", 5, u"]");
  // The id ends one unit before "/uploadProgressId": that unit is the '<'.
  fields.progress_id = ValueAfter(text, u"uploadProgressId>", 17, u"/uploadProgressId", -1);
}

// Appends the CDATA name that follows and steps past its element.
std::u16string TakeName(std::u16string_view& text, std::u16string_view end_marker) {
  std::u16string name = ValueAfter(text, u"DATA[", 5, end_marker);
  // In "]]></catDisplayNm>" 15 units reach just before "Nm>", so the next search cannot match the
  // name in the closing tag.
  CutText(text, Position(text, end_marker) + 15);
  return name;
}

void ParseCategories(std::u16string_view& text, PortalFields& fields) {
  if (!IsPresent(text, u"catDisplayNm")) return;
  for (;;) {
    std::size_t before = text.size();
    long group = Position(text, u"LcatDisplayNm");
    // "LcatDisplayNm" contains "catDisplayNm" one unit later: a group at 20 gives 20 < 21 and is
    // taken first, while an earlier plain name gives the smaller position.
    if (group < Position(text, u"catDisplayNm") && group >= 1) {
      CutText(text, group);
      if (Position(text, u"catDisplayVal") < 0) return;
      fields.category_list += kGroupMark;
      fields.category_list += TakeName(text, u"]");
    }
    CutText(text, Position(text, u"catDisplayNm"));
    if (Position(text, u"catDisplayVal") < 0) return;
    fields.category_list += kNameMark;
    fields.category_list += TakeName(text, u"]");
    fields.category_list += kValueMark;
    fields.category_list += ValueAfter(text, u"Val>", 4, u"</catDisplayVal");
    CutText(text, Position(text, u"</catDisplayVal") + 15);
    // Going on only while the text shrinks guarantees that the loop ends.
    if (text.size() >= before || fields.category_list.size() > kListLimit) return;
  }
}

void ParseFolders(std::u16string_view& text, PortalFields& fields) {
  if (!IsPresent(text, u"fldDisplayNm")) return;
  for (;;) {
    std::size_t before = text.size();
    CutText(text, Position(text, u"fldDisplayNm"));
    if (Position(text, u"fldDisplayVal") < 0) return;
    fields.folder_list += kNameMark;
    // The longer end marker lets a folder name contain ']', which would end a category name.
    fields.folder_list += TakeName(text, u"|rnqns|]]>");
    fields.folder_list += kValueMark;
    fields.folder_list += TakeName(text, u"|rnqns|]]>");
    if (text.size() >= before || fields.folder_list.size() > kListLimit) return;
  }
}

}  // namespace

void ParseReply(std::u16string_view reply, PortalFields& fields) {
  std::u16string_view text = reply;
  fields.folder_list.clear();
  fields.category_list.clear();
  ParseLogin(text, fields);
  ParseUploadTarget(text, fields);
  ParseCategories(text, fields);
  ParseFolders(text, fields);
}

// When it returns false, result is unchanged.
bool FindResult(std::u16string_view reply, std::u16string& result) {
  if (!IsPresent(reply, u"result")) return false;
  result = ValueAfter(reply, u"result", 7, u"</result");
  return true;
}

}  // namespace sendquay
