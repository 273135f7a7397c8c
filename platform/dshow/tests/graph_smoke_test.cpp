/*
 * Plays a short generated clip through a whole filter graph, and reads still pictures directly
 * from the stream decoder with no graph at all. The graph part renders the file, runs it, waits
 * for the completion event and compares the time taken with the length of the clip. The decoder
 * part repeats a seek followed by two reads: the first must give the picture, the second must
 * report the end.
 */
#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "com/ptr.h"
#include "dshow/builtin.h"
#include "dshow/control.h"
#include "dshow/guids.h"
#include "dshow/stream_decoder.h"
#include "dshow/tests/test_media.h"

using namespace vs::testing;

TEST(GraphSmoke, RenderFilePlaysToCompletion) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempFolder dir;
  std::string file = dir.File("av.mp4");
  ASSERT_TRUE(MakeMedia(file, TestVideo(2) + TestTone(2) + "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest"));
  ComPtr<IGraphBuilder> graph;
  ASSERT_EQ(S_OK, vs::dshow::Create(CLSID_FilterGraph, graph.Put()));
  std::u16string path = U16(file);
  ASSERT_EQ(S_OK, graph->RenderFile(path.c_str(), nullptr));
  auto control = graph.As<IMediaControl>();
  auto events = graph.As<IMediaEvent>();
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  LONG code = 0;
  ASSERT_EQ(S_OK, events->WaitForCompletion(60000, &code));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(EC_COMPLETE, code);
  // The clip is 2 s long; 0.3 s of slack covers streams that end slightly early.
  EXPECT_GT(took, 1.7) << "played in real time, not faster";
  EXPECT_EQ(S_OK, control->Stop());
}

// A picture file is one frame that covers every time: each seek, before or
// after it was read, gives the picture again (the JPEG demuxer cannot go back
// to its one picture by itself).
TEST(StillPictures, EverySeekGivesThePictureAgain) {
  vs::testing::TempFolder folder;
  for (const char* name : {"still.jpg", "still.png", "still.bmp"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.File(name);
    ASSERT_TRUE(vs::testing::MakeMedia(path, "-f lavfi -i testsrc2=size=64x48 -frames:v 1"));
    vs::dshow::StreamDecoder decoder;
    ASSERT_EQ(decoder.Open(path, AVMEDIA_TYPE_VIDEO), S_OK);
    EXPECT_TRUE(decoder.IsStill());
    vs::dshow::FramePtr frame(av_frame_alloc());
    REFERENCE_TIME start = -1;
    // The first seek comes before anything was read, the second goes to 2 s, and the third returns
    // to the start after the picture has been used up twice.
    for (REFERENCE_TIME at : {REFERENCE_TIME{0}, REFERENCE_TIME{20000000}, REFERENCE_TIME{0}}) {
      ASSERT_EQ(decoder.Seek(at), S_OK);
      ASSERT_EQ(decoder.NextFrame(frame.get(), &start), S_OK) << at;
      EXPECT_EQ(frame->width, 64);
      // The picture starts at 0 even after the seek to 2 s, because its one frame covers that time
      // as well.
      EXPECT_EQ(start, 0);
      EXPECT_EQ(decoder.NextFrame(frame.get(), &start), S_FALSE);  // and nothing after it
    }
  }
}
