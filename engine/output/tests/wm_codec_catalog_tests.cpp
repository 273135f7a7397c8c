/*
 * Checks the codec catalog at two levels. The parsing, unpacking and media type copying tests need
 * no codec objects, while the selection and stream tests run against whatever codec list the
 * Windows Media runtime returns, so their expected indexes depend on that list and its order. The
 * stream tests share one path: get the codec information, make an empty profile, build a stream
 * from it, then read the stream back with ReadStreamSettings and compare values.
 */
#include <gtest/gtest.h>

#include "base/utf.h"
#include "com/creation.h"
#include "output/wm_codec_catalog.h"
#include "wmf/stream_config.h"

using namespace vidrune;

TEST(WmCodecCatalog, AudioFormatDescriptionsParse) {
  // The expected numbers follow the parser's order: kbps is the number at the start of the text,
  // and kHz is looked for only in what follows "kbps". Stereo is 1 unless "mono" occurs anywhere,
  // which is why "Lossless audio" expects 1.
  struct Case { const char* text; int kbps, khz, stereo; };
  const Case cases[] = {
      {"64 kbps, 44 kHz, stereo 1-pass CBR", 64, 44, 1},
      {"16 kbps, 16 kHz, mono 1-pass CBR", 16, 16, 0},
      {"  96kbps, 48kHz, stereo", 96, 48, 1},
      {"Lossless audio", 0, 0, 1},
      {"22 kHz mono", 0, 0, 0},  // no "kbps": nothing after it is read
      {"128 kbps", 128, 0, 1},
  };
  for (const auto& c : cases) {
    auto entry = ParseWmAudioFormat(3, vs::Utf8ToUtf16(c.text));
    EXPECT_EQ(entry.index, 3);
    EXPECT_EQ(entry.kbps, c.kbps) << c.text;
    EXPECT_EQ(entry.khz, c.khz) << c.text;
    EXPECT_EQ(entry.stereo, c.stereo) << c.text;
  }
  // 400 characters are cut to the 259 that an entry's description may hold.
  EXPECT_EQ(ParseWmAudioFormat(0, std::u16string(400, u'x')).description.size(), 259u);
}

// The packed value is index + 5000 x passes: 5021 / 5000 gives 1 pass and the remainder 21 is the
// index. A pass count of 0 means constant bit rate, so a plain 21 unpacks to itself.
TEST(WmCodecCatalog, PackedAudioFormat) {
  auto vbr = UnpackWmAudioFormat(5021);
  EXPECT_EQ(vbr.index, 21u);
  EXPECT_EQ(vbr.passes, 1u);
  EXPECT_TRUE(vbr.vbr);
  auto cbr = UnpackWmAudioFormat(21);
  EXPECT_EQ(cbr.index, 21u);
  EXPECT_EQ(cbr.passes, 0u);
  EXPECT_FALSE(cbr.vbr);
}

TEST(WmCodecCatalog, CodecChoice) {
  // The kbps value is matched in widening steps of 5 up to 25. For 56 kbit/s, step 5 covers 43 to
  // 53 around 48 and 59 to 69 around 64, so neither fits; at step 10 both do, and the earlier list
  // entry wins.
  struct Case { std::uint32_t video_id; int channels, kbps; int expected_video, expected_format; };
  const Case cases[] = {
      {kVideoCodecWmv9, 2, 64, 0, 22},   // exact match at tolerance 0
      {kVideoCodecWmv8, 2, 56, 1, 21},   // tolerance 10: 48 kbit/s comes first in the list
      {kVideoCodecWmv7, 2, 400, 2, 24},  // nothing within 25 kbit/s
      {kVideoCodecWmv9, 3, 64, 0, 24},   // only mono and stereo exist
      {kVideoCodecWmv9, 1, 128, 0, 12},  // mono formats are chosen for one channel
      {kVideoCodecWmv9, 1, 20, 0, 0},    // 24 kbit/s mono within 5
  };
  for (const auto& c : cases) {
    // A fresh catalog per case is needed because the lists grow and an unmatched codec keeps the
    // previous selection, so one case could otherwise affect the next.
    CWMCodecCatalog catalog;
    catalog.SelectCodecs(c.video_id, c.channels, c.kbps);
    EXPECT_EQ(catalog.SelectedVideoCodec, c.expected_video) << std::hex << c.video_id;
    EXPECT_EQ(catalog.SelectedAudioCodec, 0);
    EXPECT_EQ(catalog.SelectedAudioFormat, c.expected_format) << c.channels << " ch " << c.kbps << " kbit/s";
  }
  CWMCodecCatalog catalog;
  // Starts from a value other than the default 0, so that an untouched selection can be told from
  // a reset one.
  catalog.SelectedVideoCodec = 2;
  catalog.SelectCodecs(kVideoCodecH264, 2, 64);
  EXPECT_EQ(catalog.SelectedVideoCodec, 2) << "codecs outside the table leave the choice alone";
  std::size_t listed = catalog.VideoCodecs.size();
  catalog.SelectCodecs(kVideoCodecWmv9, 2, 64);
  EXPECT_EQ(catalog.VideoCodecs.size(), 2 * listed) << "each choice appends to the lists";
  EXPECT_EQ(catalog.SelectedVideoCodec, 0);
}

TEST(WmCodecCatalog, DuplicateMediaTypeIsOneBlock) {
  WM_MEDIA_TYPE* copy = nullptr;
  EXPECT_EQ(CWMCodecCatalog::DuplicateMediaType(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(CWMCodecCatalog::DuplicateMediaType(&copy, nullptr), E_NOTIMPL);
  CMediaType mt = MakePcmType(44100, 2, 16);
  ASSERT_EQ(CWMCodecCatalog::DuplicateMediaType(&copy, &mt), S_OK);
  // The format bytes must start directly behind the structure in the same allocation, which is why
  // the single CoTaskMemFree below releases both.
  EXPECT_EQ(reinterpret_cast<BYTE*>(copy + 1), copy->pbFormat);
  EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(copy->pbFormat)->nSamplesPerSec, 44100u);
  CoTaskMemFree(copy);
}

namespace {
// Baseline for the video tests, which change single fields of it. Mode 1 with setting 0 means VBR
// is off while the quality value is still written, and the first video test checks both halves of
// that.
WmVideoStreamSettings DefaultVideo() {
  WmVideoStreamSettings v;
  v.codec_index = 1;
  v.bitrate = 300000;
  v.buffer_window = 3000;
  v.width = 320;
  v.height = 240;
  v.frame_rate = 29.97;
  v.quality = 100;
  v.seconds_per_keyframe = 8;
  v.vbr_setting = 0;
  v.vbr_mode = 1;
  v.vbr_quality = 100;
  v.language = 0x409;
  return v;
}

ComPtr<IWMProfile> EmptyProfile() {
  ComPtr<IWMProfileManager> manager;
  // EXPECT is used here because the ASSERT macros return without a value and so cannot be used in
  // a function that returns a pointer.
  EXPECT_EQ(WMCreateProfileManager(manager.Put()), S_OK);
  ComPtr<IWMProfile> profile;
  EXPECT_EQ(manager->CreateEmptyProfile(WMT_VER_9_0, profile.Put()), S_OK);
  return profile;
}
}  // namespace

TEST(WmCodecCatalog, VideoStreamFromTheModelDefaults) {
  CWMCodecCatalog catalog;
  ComPtr<IWMCodecInfo3> info;
  ASSERT_EQ(catalog.GetProfileManager(info.Put()), S_OK);
  auto profile = EmptyProfile();
  ComPtr<IWMStreamConfig> stream;
  ASSERT_EQ(catalog.CreateVideoStream(stream.Put(), info.Get(), profile.Get(), DefaultVideo()), S_OK);
  vs::wmf::StreamSettings s;
  ASSERT_TRUE(vs::wmf::ReadStreamSettings(stream.Get(), &s));
  EXPECT_EQ(s.bitrate, 300000u);
  EXPECT_EQ(s.buffer_window, 3000u);
  EXPECT_EQ(s.quality, 100u);
  // Key frame spacing is kept in units of 100 ns: 8 s x 10,000,000.
  EXPECT_EQ(s.key_spacing, 80000000);
  EXPECT_EQ(s.language, u"en-us");
  EXPECT_FALSE(s.vbr);
  EXPECT_EQ(s.vbr_quality, 100u);
  const VIDEOINFOHEADER* vih = s.media_type.VideoInfo();
  ASSERT_NE(vih, nullptr);
  EXPECT_EQ(vih->bmiHeader.biWidth, 320);
  EXPECT_EQ(vih->bmiHeader.biHeight, 240);
  EXPECT_EQ(vih->rcTarget.right, 320);
  // 10,000,000 / 29.97 is slightly above 333667, and the fraction is dropped.
  EXPECT_EQ(vih->AvgTimePerFrame, 333667);
  EXPECT_EQ(vih->dwBitRate, 300000u);
  // Codec index 1 is the entry that the selection test expects for the V8 codec, whose format
  // carries this subtype.
  EXPECT_EQ(s.media_type.subtype, FourccSubtype("WMV2"));
}

TEST(WmCodecCatalog, VideoStreamRateControlModes) {
  CWMCodecCatalog catalog;
  ComPtr<IWMCodecInfo3> info;
  ASSERT_EQ(catalog.GetProfileManager(info.Put()), S_OK);
  auto profile = EmptyProfile();
  ComPtr<IWMStreamConfig> stream;
  auto v = DefaultVideo();
  // Modes 0 to 3 are accepted. Any other is refused before a stream is created, so the output
  // pointer stays empty.
  v.vbr_mode = 4;
  EXPECT_EQ(catalog.CreateVideoStream(stream.Put(), info.Get(), profile.Get(), v), E_FAIL);
  EXPECT_FALSE(stream);

  // Mode 2 is the one that writes the peak bit rate and peak window, and it asks for two passes
  // while the codec's formats are looked up.
  v.vbr_mode = 2;
  v.vbr_setting = 1;
  v.vbr_peak_bitrate = 900000;
  v.vbr_peak_buffer_window = 0;
  ASSERT_EQ(catalog.CreateVideoStream(stream.Put(), info.Get(), profile.Get(), v), S_OK);
  vs::wmf::StreamSettings s;
  ASSERT_TRUE(vs::wmf::ReadStreamSettings(stream.Get(), &s));
  EXPECT_TRUE(s.vbr);
  EXPECT_EQ(s.peak_bitrate, 900000u);
  EXPECT_EQ(s.peak_buffer_window, 0u) << "no peak window set when it is 0";

  v.frame_rate = 0;  // a timeline that never set a rate
  ASSERT_EQ(catalog.CreateVideoStream(stream.Put(), info.Get(), profile.Get(), v), S_OK);
  ASSERT_TRUE(vs::wmf::ReadStreamSettings(stream.Get(), &s));
  // With no rate the stream falls back to 15 frames per second: 10,000,000 / 15 = 666666.67,
  // truncated.
  EXPECT_EQ(s.media_type.VideoInfo()->AvgTimePerFrame, 666666);
  // The output pointer is checked before the profile, hence the two different error codes.
  EXPECT_EQ(catalog.CreateVideoStream(nullptr, info.Get(), profile.Get(), v), E_POINTER);
  EXPECT_EQ(catalog.CreateVideoStream(stream.Put(), info.Get(), nullptr, v), E_INVALIDARG);
}

TEST(WmCodecCatalog, AudioStreamTakesTheFormatsBitRate) {
  CWMCodecCatalog catalog;
  ComPtr<IWMCodecInfo3> info;
  ASSERT_EQ(catalog.GetProfileManager(info.Put()), S_OK);
  auto profile = EmptyProfile();
  ComPtr<IWMStreamConfig> stream;
  // No bit rate is passed in: the 64000 checked below comes from format 22 of audio codec 0
  // itself.
  ASSERT_EQ(catalog.CreateAudioStream(stream.Put(), info.Get(), profile.Get(), 3000, 0, 22, FALSE, 0, 0x412), S_OK);
  vs::wmf::StreamSettings s;
  ASSERT_TRUE(vs::wmf::ReadStreamSettings(stream.Get(), &s));
  EXPECT_EQ(s.bitrate, 64000u);
  EXPECT_EQ(s.buffer_window, 3000u);
  EXPECT_EQ(s.language, u"ko");
  ASSERT_NE(s.media_type.WaveFormat(), nullptr);
  EXPECT_EQ(s.media_type.WaveFormat()->nChannels, 2);

  EXPECT_TRUE(FAILED(catalog.CreateAudioStream(stream.Put(), info.Get(), profile.Get(), 3000, 0, 99, FALSE, 0, 0x409)))
      << "a format index past the codec's list fails";
  EXPECT_TRUE(FAILED(catalog.CreateAudioStream(stream.Put(), info.Get(), profile.Get(), 3000, 0, 22, FALSE, 0, 0x7777)))
      << "a locale without a language name fails";
  // The null pointer is refused when the VBR setting is applied, before the format lookup that
  // could have created its own codec information.
  EXPECT_EQ(catalog.CreateAudioStream(stream.Put(), nullptr, profile.Get(), 3000, 0, 22, FALSE, 0, 0x409), E_INVALIDARG)
      << "no codec information";
}
