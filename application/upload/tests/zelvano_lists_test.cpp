// The first portal's marked list texts, split as the information page offers
// them.
#include <gtest/gtest.h>

#include "upload/zelvano_lists.h"

namespace {

// Held as std::string so that the rows can join them to literals with +.
const std::string N{kZelvanoNameMark}, V{kZelvanoValueMark}, G{kZelvanoGroupMark};

// Names and values stay parallel: a pair enters the lists only when its value mark is there. A
// value mark with nothing after it gives an empty value, while a name without one ends the list
// and the pairs before it still count as success.
TEST(ZelvanoFolderList, SplitsNamesAndValuesInOrder) {
  struct Case {
    const char* what;
    std::string list;
    std::vector<std::string> names, values;
  } cases[] = {
      {"two folders", N + "A" + V + "1" + N + "B" + V + "2", {"A", "B"}, {"1", "2"}},
      {"text before the first mark is dropped", "junk" + N + "A" + V + "1", {"A"}, {"1"}},
      {"Japanese names and an empty value", N + "旅行の動画" + V + "7" + N + "家族" + V, {"旅行の動画", "家族"}, {"7", ""}},
      {"a name without its value mark ends the list", N + "A" + V + "1" + N + "broken", {"A"}, {"1"}},
  };
  for (const auto& c : cases) {
    ZelvanoFolders folders;
    EXPECT_TRUE(SplitZelvanoFolders(c.list, &folders)) << c.what;
    EXPECT_EQ(folders.names, c.names) << c.what;
    EXPECT_EQ(folders.values, c.values) << c.what;
  }
}

TEST(ZelvanoFolderList, EmptyOrUnmarkedListIsRefused) {
  for (const std::string& list : {std::string(), std::string("A*OTH#1"), G + "x"}) {
    // Starting with old entries shows that a refusal clears the result instead of leaving the last
    // list in place.
    ZelvanoFolders folders{{"old"}, {"0"}};
    EXPECT_FALSE(SplitZelvanoFolders(list, &folders)) << list;
    EXPECT_TRUE(folders.names.empty() && folders.values.empty()) << list;
  }
}

// A group mark opens a group and also ends the items of the one before, so z=3 belongs to "H" and
// not to "G".
TEST(ZelvanoCategoryList, SplitsGroupsWithTheirItems) {
  std::vector<ZelvanoCategoryGroup> groups;
  ASSERT_TRUE(SplitZelvanoCategories(G + "G" + N + "x" + V + "1" + N + "y" + V + "2" + G + "H" + N + "z" + V + "3",
                                     &groups));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].Name, "G");
  EXPECT_EQ(groups[0].ItemNames, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(groups[0].ItemValues, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(groups[0].ItemCount, 2);
  EXPECT_EQ(groups[1].Name, "H");
  EXPECT_EQ(groups[1].ItemNames, (std::vector<std::string>{"z"}));
  EXPECT_EQ(groups[1].ItemValues, (std::vector<std::string>{"3"}));
  EXPECT_EQ(groups[1].ItemCount, 1);
}

// The first group's name is followed at once by the next group mark. It stays in the result with a
// count of 0, so the second group keeps index 1, the place it has in the portal's list.
TEST(ZelvanoCategoryList, GroupsWithoutItemsAndJapaneseNamesKeepTheirPlace) {
  std::vector<ZelvanoCategoryGroup> groups;
  ASSERT_TRUE(SplitZelvanoCategories(G + "空" + G + "音楽" + N + "ジャズ" + V + "31" + N + "演歌" + V + "32", &groups));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].Name, "空");
  EXPECT_EQ(groups[0].ItemCount, 0);
  EXPECT_TRUE(groups[0].ItemValues.empty());
  EXPECT_EQ(groups[1].Name, "音楽");
  EXPECT_EQ(groups[1].ItemNames, (std::vector<std::string>{"ジャズ", "演歌"}));
  EXPECT_EQ(groups[1].ItemValues, (std::vector<std::string>{"31", "32"}));
}

TEST(ZelvanoCategoryList, EmptyOrUnmarkedListIsRefused) {
  // The second list has a complete item but no group to hold it, and is refused like the empty
  // one.
  for (const std::string& list : {std::string(), N + "x" + V + "1"}) {
    // One group is there beforehand, so the check below proves that the refusal empties the
    // vector.
    std::vector<ZelvanoCategoryGroup> groups(1);
    EXPECT_FALSE(SplitZelvanoCategories(list, &groups)) << list;
    EXPECT_TRUE(groups.empty()) << list;
  }
}

}  // namespace
