/*
 * Turns the library's category reply into a list of names, then swaps in display texts without
 * moving an entry.
 */
#include "upload/youtube_categories.h"

namespace {
constexpr std::string_view kSeparator = "$VARN*";
constexpr std::string_view kAmpersand = " & ";
}  // namespace

std::vector<std::string> SplitYoutubeCategories(std::string_view reply) {
  std::vector<std::string> names;
  // "A & B$VARN*C" yields the single name "A_B": C has no separator after it and is never reached.
  for (auto end = reply.find(kSeparator); end != std::string_view::npos; end = reply.find(kSeparator)) {
    std::string_view raw = reply.substr(0, end);
    std::string name;
    for (auto at = raw.find(kAmpersand); at != std::string_view::npos; at = raw.find(kAmpersand)) {
      name.append(raw.substr(0, at)).push_back('_');
      raw.remove_prefix(at + kAmpersand.size());
    }
    name.append(raw);
    // An empty name keeps its place: the list's index is the one the library
    // takes back with the upload.
    names.push_back(std::move(name));
    reply.remove_prefix(end + kSeparator.size());
  }
  return names;
}

void TranslateYoutubeCategories(const std::map<std::string, std::string>& inventory, std::vector<std::string>& names) {
  for (auto& name : names) {
    // The lookup needs the "_" form that splitting produces; a name without a usable text stays as
    // it is.
    auto found = inventory.find(name);
    if (found != inventory.end() && !found->second.empty()) name = found->second;
  }
}
