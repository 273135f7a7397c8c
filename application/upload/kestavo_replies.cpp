#include "upload/kestavo_replies.h"

#include <cctype>
#include <string>

namespace {

// Cuts text up to and including marker from the front of rest; false when
// the marker is not there.
bool SkipPast(std::string_view& rest, std::string_view marker) {
  auto at = rest.find(marker);
  if (at == std::string_view::npos) return false;
  rest.remove_prefix(at + marker.size());
  return true;
}

// The text up to end (which is removed too); false when end is not there.
bool TakeUntil(std::string_view& rest, std::string_view end, std::string* value) {
  auto at = rest.find(end);
  if (at == std::string_view::npos) return false;
  *value = std::string(rest.substr(0, at));
  rest.remove_prefix(at + end.size());
  return true;
}

// A decimal number after optional white space, within int; false without one.
bool TakeNumber(std::string_view& rest, long* number) {
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
  bool negative = !rest.empty() && rest.front() == '-';
  if (negative) rest.remove_prefix(1);
  if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest.front()))) return false;
  long value = 0;
  while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) {
    value = value * 10 + (rest.front() - '0');
    if (value > 2147483647L) return false;
    rest.remove_prefix(1);
  }
  *number = negative ? -value : value;
  return true;
}

bool IsDecimal(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool FitsField(const std::string& text) {
  return text.size() <= kKestavoFieldBytes && text.find('"') == std::string::npos;
}

}  // namespace

KestavoReply ParseKestavoLogin(std::string_view rest, KestavoLogin* login) {
  long number = 0;
  if (!SkipPast(rest, "{\"Return\":") || !TakeNumber(rest, &number)) return KestavoReply::kMalformed;
  login->result = static_cast<int>(number);
  if (number != 0) return KestavoReply::kOk;
  std::string vod_server, seed;
  if (!SkipPast(rest, "\"UserName\":\"") || !SkipPast(rest, "\"VodSvr\":") || !TakeUntil(rest, ",", &vod_server) ||
      !SkipPast(rest, "\"SeedString\":\"") || !TakeUntil(rest, "\"}", &seed))
    return KestavoReply::kMalformed;
  // The server's value may stand in quotes, which stay part of it; a quote
  // anywhere else means the quoting is broken.
  std::string bare = vod_server;
  if (bare.size() >= 2 && bare.front() == '"' && bare.back() == '"') bare = bare.substr(1, bare.size() - 2);
  if (vod_server.empty() || !FitsField(bare) || vod_server.size() > kKestavoFieldBytes || seed.empty() ||
      !FitsField(seed))
    return KestavoReply::kMalformed;
  login->vod_server = std::move(vod_server);
  login->seed = std::move(seed);
  return KestavoReply::kOk;
}

KestavoCategoryReply ParseKestavoCategories(std::string_view rest, std::vector<KestavoCategory>* categories) {
  if (rest == "ERROR") return KestavoCategoryReply::kError;
  long count = 0;
  if (!SkipPast(rest, "{\"TOTAL\":\"") || !TakeNumber(rest, &count)) return KestavoCategoryReply::kMalformed;
  if (count < 1) return KestavoCategoryReply::kNone;
  if (count > kKestavoMaxCategories) return KestavoCategoryReply::kMalformed;
  std::vector<KestavoCategory> read;
  for (long i = 1; i <= count; ++i) {
    KestavoCategory entry;
    if (!SkipPast(rest, "\"DATA" + std::to_string(i) + "\":\"") || !TakeUntil(rest, ",", &entry.FirstCode) ||
        !TakeUntil(rest, ",", &entry.SecondCode) || !TakeUntil(rest, ",", &entry.MinViewerLevel) ||
        !TakeUntil(rest, i == count ? "\"}" : "\",", &entry.DisplayName))
      return KestavoCategoryReply::kMalformed;
    if (!FitsField(entry.FirstCode) || !FitsField(entry.SecondCode) || !IsDecimal(entry.MinViewerLevel) ||
        entry.DisplayName.empty() || entry.DisplayName.find('"') != std::string::npos)
      return KestavoCategoryReply::kMalformed;
    read.push_back(std::move(entry));
  }
  *categories = std::move(read);
  return KestavoCategoryReply::kOk;
}
