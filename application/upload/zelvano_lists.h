// The first portal's folder and category lists, split from the marked list
// texts its upload library returns:
//   folders:    NameMark name ValueMark value NameMark name ValueMark value ...
//   categories: GroupMark group NameMark name ValueMark value ... GroupMark ...
#pragma once
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kZelvanoGroupMark = "@RNQNS$";
inline constexpr std::string_view kZelvanoNameMark = "$VARN*";
inline constexpr std::string_view kZelvanoValueMark = "*OTH#";

// One group of the portal's categories; ItemNames and ItemValues are
// index-aligned and ItemCount long.
struct ZelvanoCategoryGroup {
  std::string Name;
  std::vector<std::string> ItemNames;
  std::vector<std::string> ItemValues;
  int ItemCount = 0;
};

struct ZelvanoFolders {
  std::vector<std::string> names;
  std::vector<std::string> values;
};

// False (and nothing split) for an empty list or one without a name mark.
bool SplitZelvanoFolders(std::string_view list, ZelvanoFolders* folders);
// False (and nothing split) for an empty list or one without a group mark.
bool SplitZelvanoCategories(std::string_view list, std::vector<ZelvanoCategoryGroup>* groups);
