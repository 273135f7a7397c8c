// The pictures the picture-caption tests draw, made once per suite by
// ffmpeg into a folder of their own, and captions that show them.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/temp_folder.h"
#include "caption_fixture.h"
#include "effects/common/tests/picture_fixture.h"
#include "text/caption_types.h"

namespace caption_test {

class PictureCaptionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new vs::TempFolder("pictures");
    ASSERT_TRUE(picture_test::MakePicture(Path("red.png"), "color=c=red:s=100x80"));
    ASSERT_TRUE(picture_test::MakeEpn(Path("red.epn"), Path("red.png")));
    ASSERT_TRUE(picture_test::MakeSolidEpn(Path("white.epn"), "white", 50, 40));
    ASSERT_TRUE(picture_test::WriteBytes(Path("damaged.epn"), {0xFC, 0xFF, 0xFF, 0xFF, 1, 2}));
    // Many colours and edges: any shift or other resampling shows.
    ASSERT_TRUE(picture_test::MakePicture(Path("pattern.png"), "testsrc2=s=96x72"));
    ASSERT_TRUE(picture_test::MakeEpn(Path("pattern.epn"), Path("pattern.png")));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::string Path(const std::string& name) { return folder_->File(name); }
  static std::u16string Text(const std::string& picture, std::u16string_view caption1 = {},
                             std::u16string_view caption2 = {}, bool second = false) {
    const std::string path = Path(picture);
    std::u16string text(path.begin(), path.end());
    text += TEXT_PARAM_SEPARATOR;
    text += caption1;
    if (second) {
      text += TEXT_PARAM_SEPARATOR;
      text += caption2;
    }
    return text;
  }
  // A picture caption in the rectangle (100, 50) to (300, 150).
  static Caption Picture(LONG type, std::u16string text) {
    Caption c;
    c.type = type;
    c.text = std::move(text);
    c.left = 100;
    c.top = 50;
    c.right = 300;
    c.bottom = 150;
    c.box = 0xFFFFFF;
    c.underline = 0;
    return c;
  }

  static inline vs::TempFolder* folder_ = nullptr;
};

}  // namespace caption_test
