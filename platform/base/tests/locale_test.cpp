/*
 * Checks how POSIX locale names become LCIDs, first for names passed in, then for names taken from
 * environment variables.
 */
#include "base/locale.h"

#include <gtest/gtest.h>

namespace {

TEST(Locale, NamesMapToLocaleIdentifiers) {
  struct Case {
    const char* name;
    LCID lcid;
  } cases[] = {
      {"en_US.UTF-8", 0x409}, {"en_GB.UTF-8", 0x809}, {"ko_KR.UTF-8", 0x412}, {"ja_JP.UTF-8", 0x411},
      {"de_DE@euro", 0x407},  {"fr_CA", 0xC0C},       {"fr_FR", 0x40C},       {"zh_TW.Big5", 0x404},
      {"zh_CN.UTF-8", 0x804}, {"C", 0x409},           {"POSIX", 0x409},       {"", 0x409},
      {"eo_XX", 0x409},       {"ko", 0x412},
  };
  // The encoding and the @ suffix do not matter, "ko" alone equals ko_KR, and "C", "POSIX", the
  // empty name and the unknown eo_XX fall back to 0x409.
  for (const auto& c : cases) EXPECT_EQ(vs::LcidFromLocaleName(c.name), c.lcid) << c.name;
}

TEST(Locale, SystemDefaultFollowsTheEnvironmentOrder) {
  ::setenv("LANG", "ja_JP.UTF-8", 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  EXPECT_EQ(vs::SystemDefaultLcid(), 0x411u);
  ::setenv("LC_MESSAGES", "ko_KR.UTF-8", 1);
  EXPECT_EQ(vs::SystemDefaultLcid(), 0x412u);
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  // LANG and LC_MESSAGES are still set here, so this shows LC_ALL winning over both.
  EXPECT_EQ(vs::SystemDefaultLcid(), 0x407u);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANG");
  EXPECT_EQ(vs::SystemDefaultLcid(), 0x409u);
}

}  // namespace
