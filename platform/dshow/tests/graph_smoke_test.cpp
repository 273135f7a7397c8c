#include <gtest/gtest.h>

#include <chrono>

#include "com/ptr.h"
#include "dshow/builtin.h"
#include "dshow/control.h"
#include "dshow/guids.h"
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
  ASSERT_EQ(S_OK, events->WaitForCompletion(10000, &code));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(EC_COMPLETE, code);
  EXPECT_GT(took, 1.7);
  EXPECT_LT(took, 4.0);
  EXPECT_EQ(S_OK, control->Stop());
}
