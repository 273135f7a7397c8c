#include <cstddef>
#include <utility>

#include "upload/zelvano_lists.h"

namespace {

// The text before the next mark (the whole rest without one), and the
// position just past that mark (npos without one).
struct Piece {
  std::string_view text;
  std::size_t after_mark;
};

Piece UpTo(std::string_view text, std::size_t from, std::string_view mark) {
  const std::size_t at = text.find(mark, from);
  if (at == std::string_view::npos) return {text.substr(from), std::string_view::npos};
  return {text.substr(from, at - from), at + mark.size()};
}

}  // namespace

bool SplitZelvanoFolders(std::string_view list, ZelvanoFolders* folders) {
  folders->names.clear();
  folders->values.clear();
  std::size_t at = list.find(kZelvanoNameMark);
  if (list.empty() || at == std::string_view::npos) return false;
  at += kZelvanoNameMark.size();
  while (at != std::string_view::npos) {
    const Piece name = UpTo(list, at, kZelvanoValueMark);
    // A name without its value mark ends the list rather than inventing one.
    if (name.after_mark == std::string_view::npos) break;
    const Piece value = UpTo(list, name.after_mark, kZelvanoNameMark);
    folders->names.emplace_back(name.text);
    folders->values.emplace_back(value.text);
    at = value.after_mark;
  }
  return true;
}

bool SplitZelvanoCategories(std::string_view list, std::vector<ZelvanoCategoryGroup>* groups) {
  groups->clear();
  std::size_t at = list.find(kZelvanoGroupMark);
  if (list.empty() || at == std::string_view::npos) return false;
  while (at != std::string_view::npos) {
    at += kZelvanoGroupMark.size();
    // The group's part runs to the next group mark, or to the end.
    const std::size_t next_group = list.find(kZelvanoGroupMark, at);
    const std::string_view part =
        list.substr(at, next_group == std::string_view::npos ? std::string_view::npos : next_group - at);
    ZelvanoCategoryGroup group;
    const std::size_t first_name = part.find(kZelvanoNameMark);
    group.Name = std::string(part.substr(0, first_name));
    std::size_t item = first_name == std::string_view::npos ? first_name : first_name + kZelvanoNameMark.size();
    while (item != std::string_view::npos) {
      const Piece name = UpTo(part, item, kZelvanoValueMark);
      if (name.after_mark == std::string_view::npos) break;
      const Piece value = UpTo(part, name.after_mark, kZelvanoNameMark);
      group.ItemNames.emplace_back(name.text);
      group.ItemValues.emplace_back(value.text);
      ++group.ItemCount;
      item = value.after_mark;
    }
    groups->push_back(std::move(group));
    at = next_group;
  }
  return true;
}
