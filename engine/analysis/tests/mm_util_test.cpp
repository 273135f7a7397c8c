// The utility class as clients reach it: IMMUtil over the graph helper.
#include <gtest/gtest.h>

#include "com/bstr.h"
#include "com/object.h"
#include "com/ptr.h"
#include "dshow/tests/test_media.h"
#include "server/mm_util_object.h"

using namespace vs::testing;

TEST(MMUtilTest, MembersAnswerThroughTheGraphHelper) {
  TempFolder dir;
  std::string av = dir.File("av.mp4"), audio = dir.File("tone.wav");
  ASSERT_TRUE(MakeMedia(av, TestVideo(2) + TestTone(2) + "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest"));
  ASSERT_TRUE(MakeMedia(audio, TestTone(1) + "-c:a pcm_s16le"));
  ComPtr<IMMUtil> util;
  ASSERT_EQ(S_OK, vs::MakeObject<vidrune::CMMUtil>(util.Put()));
  vs::Bstr av_path(av), audio_path(audio), bmp(dir.File("t.bmp"));
  // Starts at a value that no check expects, so a first call that succeeds without writing its
  // result is noticed.
  LONG value = -1;
  EXPECT_EQ(S_OK, util->IsEnableRendering(av_path.Get(), &value));
  EXPECT_EQ(1, value);
  // A file with sound only gives 3, where the file with a picture gave 1.
  EXPECT_EQ(S_OK, util->IsEnableRendering(audio_path.Get(), &value));
  EXPECT_EQ(3, value);
  EXPECT_EQ(S_OK, util->IsEnableSeeking(av_path.Get(), &value));
  EXPECT_EQ(1, value);
  EXPECT_EQ(S_OK, util->FileFormatType(av_path.Get(), &value));
  EXPECT_EQ(12, value);
  EXPECT_EQ(S_OK, util->FileFormatType(audio_path.Get(), &value));
  EXPECT_EQ(1, value);
  EXPECT_EQ(S_OK, util->FileFormatType(nullptr, &value));
  EXPECT_EQ(0, value);
  // Second 10 lies outside the 2-second clip, and the width of 105 is rounded down to 104.
  EXPECT_EQ(S_OK, util->Thumbnail(av_path.Get(), 10, 105, 80, bmp.Get(), &value));
  EXPECT_EQ(2, value) << "past the end: the first frame";
  // A row is 104 * 3 = 312 bytes, already a multiple of 4, so the file has 14 + 40 + 24960 = 25014
  // bytes.
  EXPECT_EQ(14u + 40u + 312u * 80u, ReadBytes(dir.File("t.bmp")).size());

  VARIANT picture;
  VariantInit(&picture);
  EXPECT_EQ(S_OK, util->DisplayThumbnail(av_path.Get(), 1, 105, 80, &picture));
  ASSERT_EQ(VT_ARRAY | VT_UI1, picture.vt);
  // The width stays 105 here: 315 bytes a row, padded to 316.
  EXPECT_EQ(40u + 316u * 80u, picture.parray->rgsabound[0].cElements);
  // Clearing frees the array and resets the type to VT_EMPTY, which the next check relies on to
  // show that nothing was written.
  EXPECT_EQ(S_OK, VariantClear(&picture));
  EXPECT_EQ(S_OK, util->DisplayThumbnail(audio_path.Get(), 0, 105, 80, &picture));
  EXPECT_EQ(VT_EMPTY, picture.vt) << "no picture, nothing written";
  EXPECT_EQ(E_POINTER, util->DisplayThumbnail(av_path.Get(), 0, 105, 80, nullptr));
  EXPECT_EQ(E_POINTER, util->IsEnableRendering(av_path.Get(), nullptr));
}
