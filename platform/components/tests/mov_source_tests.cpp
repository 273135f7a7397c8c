/*
 * Generates two one-second MPEG-4 clips with the ffmpeg program, opens each through the source's
 * class identifier, and checks the path it reports and that it has an output pin. The registry
 * path goes into the environment before the module registers, and registration comes before the
 * first CoCreateInstance. A text file with a movie's extension must then fail to load.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/utf.h"
#include "com/creation.h"
#include "components/mov_source.h"
#include "dshow/control.h"
#include "testing/graph_testing.h"
#include "testing/module_registration.h"

namespace fs = std::filesystem;

// The transcoders name this class for QuickTime-family files; created
// through the registry it reads them like any other source.
TEST(MovMp4Source, ReadsQuickTimeFamilyFilesThroughTheRegistry) {
  // The process identifier in the name keeps test processes that run at the same time out of each
  // other's folder.
  fs::path folder = fs::temp_directory_path() / ("movsource-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("VISTREL_REGISTRY", (folder / "registry").c_str(), 1);
  ASSERT_TRUE(vs::testing::RegisterProgramModule("VarnothEncoders.so"));
  for (const char* name : {"clip.mov", "clip.3gp"}) {
    SCOPED_TRACE(name);
    const std::string path = (folder / name).string();
    ASSERT_EQ(std::system(("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=s=176x144:r=15:d=1 -c:v mpeg4 '" +
                           path + "'").c_str()),
              0);
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(CoCreateInstance(CLSID_MovMp4Source, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, source.PutVoid()), S_OK);
    auto file = source.As<IFileSourceFilter>();
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Load(vs::Utf8ToUtf16(path).c_str(), nullptr), S_OK);
    LPOLESTR loaded = nullptr;
    ASSERT_EQ(file->GetCurFile(&loaded, nullptr), S_OK);
    EXPECT_EQ(vs::Utf16ToUtf8(loaded), path);
    // GetCurFile hands over a string from the COM task allocator, which the caller has to free.
    CoTaskMemFree(loaded);
    ComPtr<IPin> video = ComPtr<IPin>::Adopt(vs::testing::NthPin(source.Get(), PINDIR_OUTPUT));
    ASSERT_TRUE(video) << "the picture stream has a pin";
  }
  ComPtr<IBaseFilter> source;
  ASSERT_EQ(CoCreateInstance(CLSID_MovMp4Source, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, source.PutVoid()), S_OK);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Load opens the file.
  std::ofstream((folder / "text.mov").string()) << "not a movie";
  EXPECT_TRUE(FAILED(source.As<IFileSourceFilter>()->Load(vs::Utf8ToUtf16((folder / "text.mov").string()).c_str(), nullptr)));
  fs::remove_all(folder);
}
