// What the caption pages share: the font list of the machine's families
// with its default face and a face that is gone since a project was saved,
// and the text a pick stamps from what the user typed.
#include <gtest/gtest.h>

#include <algorithm>

#include "ctl/controls.h"
#include "gfx/font_list.h"
#include "ui/panels/picklists/caption_font_list.h"
#include "ui/panels/picklists/caption_text.h"
#include "win/ui_testing.h"

namespace {

TEST(CaptionFontList, TheDefaultFaceIsArialOrWhatTheDesktopShowsForIt) {
  struct Case {
    const char* name;
    std::vector<std::string> faces;
    int index;
  };
  const Case cases[] = {
      {"Arial installed (any case)", {"DejaVu Sans", "arial", "Liberation Sans"}, 1},
      {"Arial's stand-in", {"DejaVu Math TeX Gyre", "IPAGothic", "Liberation Sans"}, 2},
      {"neither", {"DejaVu Math TeX Gyre", "IPAGothic"}, 0},
      {"an empty machine", {}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultFaceIndex(c.faces), c.index) << c.name;
}

class CaptionFontListOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    vs::testing::StartHeadlessUi();
    vs::RegisterStandardControls();
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{10, 10, 200, 160}, &host(), 1132));
  }
  void TearDown() override {
    list_.DestroyWindow();
    host_.DestroyWindow();
    vs::testing::StopHeadlessUi();
  }
  CWnd& host() {
    if (!host_.m_hWnd) host_.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0);
    return host_;
  }
  CWnd host_;
  CComboBox list_;
};

TEST_F(CaptionFontListOnScreen, ListsEveryFamilyOfTheMachineWithTheDefaultSelected) {
  const std::vector<std::string> families = vs::EnumFontFamilies();
  ASSERT_FALSE(families.empty());
  const std::vector<std::string> listed = FillCaptionFontList(list_);
  EXPECT_EQ(listed, families);
  ASSERT_EQ(list_.GetCount(), static_cast<int>(families.size()));
  for (int i = 0; i < list_.GetCount(); ++i) EXPECT_EQ(list_.GetLBText(i), families[i]);
  // Japanese text can be set in a face of the list.
  EXPECT_NE(std::find(families.begin(), families.end(), "IPAGothic"), families.end());
  EXPECT_EQ(list_.GetCurSel(), DefaultFaceIndex(families));
  // Filled again (an effect package installed, a second page): no doubles.
  FillCaptionFontList(list_);
  EXPECT_EQ(list_.GetCount(), static_cast<int>(families.size()));
}

TEST_F(CaptionFontListOnScreen, AFaceThatIsGoneIsKeptUnderItsName) {
  FillCaptionFontList(list_);
  const int count = list_.GetCount();
  SelectCaptionFace(list_, "Vanished Sans 2019");
  EXPECT_EQ(list_.GetCount(), count + 1);
  EXPECT_EQ(list_.GetLBText(list_.GetCurSel()), "Vanished Sans 2019");
  // Chosen again, in another case: found, not added twice.
  SelectCaptionFace(list_, "IPAGothic");
  SelectCaptionFace(list_, "vanished sans 2019");
  EXPECT_EQ(list_.GetCount(), count + 1);
  EXPECT_EQ(list_.GetLBText(list_.GetCurSel()), "Vanished Sans 2019");
  SelectCaptionFace(list_, "ipagothic");
  EXPECT_EQ(list_.GetLBText(list_.GetCurSel()), "IPAGothic");
}

TEST(CaptionText, TypedTextIsStampedWholeAndValid) {
  std::string long_text;
  for (int i = 0; i < 1000; ++i) long_text += "Hello 世界";  // 8,000 characters
  long_text += std::string(2000, 'x');
  struct Case {
    const char* name;
    std::string typed, stamped;
  };
  const Case cases[] = {
      {"empty: the page's default", "", "Vistrel"},
      {"Japanese", "Hello 世界", "Hello 世界"},
      {"10,000 characters", long_text, long_text},
      {"a stray continuation byte", "A\x80" "B", "A\xEF\xBF\xBD" "B"},
      {"bytes that are never UTF-8", "\xFF\xFE ok", "\xEF\xBF\xBD\xEF\xBF\xBD ok"},
      {"a sequence cut off at the end", "Hello \xE4\xB8", "Hello \xEF\xBF\xBD"},
      {"an overlong slash", "a\xC0\xAF" "b", "a\xEF\xBF\xBD" "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(StampedCaptionText(c.typed, "Vistrel"), c.stamped) << c.name;
}

}  // namespace
