/*
 * Checks the millisecond arithmetic of CTimeMedia and the way CStringParsing cuts a path into
 * name, title and extension. The two classes are tested separately and share no state.
 */
#include <gtest/gtest.h>

#include "clips/string_parsing.h"
#include "clips/time_media.h"

// Each part is what remains after the larger ones: 3723999 ms is 1 h, 2 min and 3.999 s, and the
// fraction is dropped. Negative times mirror positive ones.
TEST(TimeMedia, ClockPartsTruncateTowardZero) {
  struct Case {
    int ms, h, m, s;
  } cases[] = {{3723999, 1, 2, 3}, {59999, 0, 0, 59}, {3600000, 1, 0, 0}, {-3723999, -1, -2, -3}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    CTimeMedia t(c.ms);
    EXPECT_EQ(t.GetHours(), c.h) << c.ms;
    EXPECT_EQ(t.GetMinutes(), c.m) << c.ms;
    EXPECT_EQ(t.GetSeconds(), c.s) << c.ms;
  }
}

// Halving -1001 must give -500; rounding down would give -501. Dividing by zero yields 0 instead
// of trapping.
TEST(TimeMedia, ArithmeticAndHalves) {
  CTimeMedia a(1001);
  EXPECT_EQ(((a * 50) / 100).m_nTime, 500);
  EXPECT_EQ(((CTimeMedia(-1001) * 50) / 100).m_nTime, -500);
  EXPECT_EQ(a.Half().m_nTime, 500);
  EXPECT_EQ(CTimeMedia(-1001).Half().m_nTime, -500);
  EXPECT_EQ((a + CTimeMedia(9)).m_nTime, 1010);
  EXPECT_EQ((a - 2).m_nTime, 999);
  EXPECT_EQ(a.m_nTime, 1001);  // operands unchanged
  // Lengths far beyond a real project halve without overflowing.
  EXPECT_EQ(CTimeMedia(2000000000).Half().m_nTime, 1000000000);
  EXPECT_EQ((CTimeMedia(7) / 0).m_nTime, 0);
}

// The title ends at the name's first dot, the extension starts after its last and is lowercased.
// Without a separator all three parts are empty; without a dot in the name only the name is set.
TEST(StringParsing, SplitsPaths) {
  struct Case {
    const char* path;
    const char* ext;
    const char* title;
    const char* name;
  } cases[] = {
      {"D:\\video\\Movie.MP4", "mp4", "Movie", "Movie.MP4"},
      {"D:\\video.dir\\readme", "", "", "readme"},
      {"movie.avi", "", "", ""},
      {"D:\\x\\a.b.c", "c", "a", "a.b.c"},
      {"D:\\x\\noext", "", "", "noext"},
      {"D:\\x\\", "", "", ""},
      {"C:\\My.Files\\Photo.JPG", "jpg", "Photo", "Photo.JPG"},
      {"C:\\a\\clip.final.avi", "avi", "clip", "clip.final.avi"},
      {"/home/u/Clip.Final.MOV", "mov", "Clip", "Clip.Final.MOV"},
  };
  for (const Case& c : cases) {
    CStringParsing p(c.path);
    EXPECT_EQ(p.GetExtension(), c.ext) << c.path;
    EXPECT_EQ(p.GetFileTitle(), c.title) << c.path;
    EXPECT_EQ(p.GetFileName(), c.name) << c.path;
  }
}
