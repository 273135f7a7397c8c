/*
 * Turns the second portal's replies into a login result or a list of categories, refusing a reply
 * as malformed when a needed value is absent or unfit. Categories are gathered in a local list and
 * handed over only when all have passed, so a failed reply leaves the caller's list as it was. A
 * login's result is stored as soon as it is read, its server and seed only after both have passed.
 */
#include "upload/kestavo_replies.h"

#include <cctype>
#include <string>

#include "base/flat_json.h"

namespace {

// A decimal count as the portal writes it, in quotes, blanks around it allowed.
bool CountOf(const vs::FlatJsonValue& value, long* number) {
  std::string_view digits = value.text;
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  // Nine digits at most keep the count within a 32-bit long: 999999999 is the largest. " -12 "
  // gives -12, while "- 5" and "+5" fail in the loop below.
  if (digits.empty() || digits.size() > 9) return false;
  long count = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    count = count * 10 + (c - '0');
  }
  *number = negative ? -count : count;
  return true;
}

// The text up to the next comma, which is removed too; false without one.
bool TakeField(std::string_view& rest, std::string* value) {
  auto at = rest.find(',');
  // Without a comma, both the rest and the output stay unchanged.
  if (at == std::string_view::npos) return false;
  *value = std::string(rest.substr(0, at));
  rest.remove_prefix(at + 1);
  return true;
}

bool IsDecimal(const std::string& text) {
  // Stricter than CountOf: neither a sign nor blanks are accepted.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool FitsField(const std::string& text) {
  // An empty text passes, so a caller that needs content tests for that itself.
  return text.size() <= kKestavoFieldBytes && text.find('"') == std::string::npos;
}

}  // namespace

KestavoReply ParseKestavoLogin(std::string_view reply, KestavoLogin* login) {
  auto object = vs::FlatJsonObject::Parse(reply);
  long number = 0;
  if (!object || !object->Integer("Return", &number)) return KestavoReply::kMalformed;
  login->result = static_cast<int>(number);
  // kOk here says that the reply was readable, not that the login succeeded; the caller has to
  // look at result. Server and seed stay untouched.
  if (number != 0) return KestavoReply::kOk;
  const vs::FlatJsonValue* server = object->Find("VodSvr");
  const vs::FlatJsonValue* seed = object->Find("SeedString");
  if (!object->Find("UserName") || !server || !seed || !seed->quoted) return KestavoReply::kMalformed;
  // The server's value may stand in quotes, which stay part of it.
  std::string vod_server = server->quoted ? "\"" + server->text + "\"" : server->text;
  // Quotes around the server's value count toward the limit, which leaves a quoted value two bytes
  // less.
  if (server->text.empty() || !FitsField(server->text) || vod_server.size() > kKestavoFieldBytes ||
      seed->text.empty() || !FitsField(seed->text))
    return KestavoReply::kMalformed;
  login->vod_server = std::move(vod_server);
  login->seed = seed->text;
  return KestavoReply::kOk;
}

KestavoCategoryReply ParseKestavoCategories(std::string_view reply, std::vector<KestavoCategory>* categories) {
  // Tested before parsing, because this bare word is not a JSON object.
  if (reply == "ERROR") return KestavoCategoryReply::kError;
  auto object = vs::FlatJsonObject::Parse(reply);
  const vs::FlatJsonValue* total = object ? object->Find("TOTAL") : nullptr;
  long count = 0;
  if (!total || !CountOf(*total, &count)) return KestavoCategoryReply::kMalformed;
  // Zero and negative totals both mean that there are no categories.
  if (count < 1) return KestavoCategoryReply::kNone;
  if (count > kKestavoMaxCategories) return KestavoCategoryReply::kMalformed;
  std::vector<KestavoCategory> read;
  for (long i = 1; i <= count; ++i) {
    // Records are numbered from 1: a TOTAL of 2 needs DATA1 and DATA2.
    const vs::FlatJsonValue* record = object->Find("DATA" + std::to_string(i));
    if (!record || !record->quoted) return KestavoCategoryReply::kMalformed;
    // Three codes, then the display name, the only field that may hold commas.
    std::string_view rest = record->text;
    KestavoCategory entry;
    // "10,20,0,Music, live" gives the codes "10" and "20", the level "0" and the name "Music,
    // live".
    if (!TakeField(rest, &entry.FirstCode) || !TakeField(rest, &entry.SecondCode) ||
        !TakeField(rest, &entry.MinViewerLevel))
      return KestavoCategoryReply::kMalformed;
    entry.DisplayName = std::string(rest);
    // The first two codes may be empty, but the level must be a number and the name must have
    // content.
    if (!FitsField(entry.FirstCode) || !FitsField(entry.SecondCode) || !IsDecimal(entry.MinViewerLevel) ||
        entry.DisplayName.empty() || entry.DisplayName.find('"') != std::string::npos)
      return KestavoCategoryReply::kMalformed;
    read.push_back(std::move(entry));
  }
  *categories = std::move(read);
  return KestavoCategoryReply::kOk;
}
