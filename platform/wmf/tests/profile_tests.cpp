/*
 * Checks the Windows Media codec catalogue and the profile objects through their COM interfaces,
 * without running a graph. The catalogue tests look up codecs and formats by index, open the audio
 * formats in FFmpeg and change enumeration settings. The profile test fills a stream, adds it and
 * reads the profile's copy back with ReadStreamSettings. The last test maps locale numbers to
 * language names. Most index checks also try the first index past the end.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string>

#include "base/utf.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "wmf/stream_config.h"
#include "wmf/wm_catalogue.h"
#include "wmf/wm_interfaces.h"

namespace {
// A failed creation is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
// value. The caller should test the pointer before using it.
ComPtr<IWMCodecInfo3> CodecInfo() {
  ComPtr<IWMProfileManager> manager;
  EXPECT_EQ(WMCreateProfileManager(manager.Put()), S_OK);
  return manager.As<IWMCodecInfo3>();
}

// Asks twice: a null buffer gets the length, then the text is fetched. The length includes the
// terminator, which the resize removes: "Windows Media Video V8" has 22 characters and a length of
// 23.
std::u16string Name(IWMCodecInfo3* info, REFGUID type, DWORD codec) {
  DWORD length = 0;
  EXPECT_EQ(info->GetCodecName(type, codec, nullptr, &length), S_OK);
  std::u16string text(length, u'\0');
  EXPECT_EQ(info->GetCodecName(type, codec, text.data(), &length), S_OK);
  text.resize(length - 1);
  return text;
}

// Uses the same two calls as Name, for audio codec 0. The stream pointer is null because only the
// text is wanted.
std::string Description(IWMCodecInfo3* info, DWORD format) {
  DWORD length = 0;
  EXPECT_EQ(info->GetCodecFormatDesc(MEDIATYPE_Audio, 0, format, nullptr, nullptr, &length), S_OK);
  std::u16string text(length, u'\0');
  EXPECT_EQ(info->GetCodecFormatDesc(MEDIATYPE_Audio, 0, format, nullptr, text.data(), &length), S_OK);
  text.resize(length - 1);
  return vs::Utf16ToUtf8(text);
}
}  // namespace

TEST(WindowsMediaCatalogue, CodecNamesAndTheDefaultFormats) {
  auto info = CodecInfo();
  ASSERT_TRUE(info);
  DWORD video = 0, audio = 0;
  ASSERT_EQ(info->GetCodecInfoCount(MEDIATYPE_Video, &video), S_OK);
  ASSERT_EQ(info->GetCodecInfoCount(MEDIATYPE_Audio, &audio), S_OK);
  // The count has to be exact, since the names below are checked by index and index 3 is used
  // further down as the first invalid one.
  ASSERT_EQ(video, 3u);
  EXPECT_EQ(Name(info.Get(), MEDIATYPE_Video, 0), u"Windows Media Video 9");
  EXPECT_EQ(Name(info.Get(), MEDIATYPE_Video, 1), u"Windows Media Video V8");
  EXPECT_EQ(Name(info.Get(), MEDIATYPE_Video, 2), u"Windows Media Video V7");
  ASSERT_EQ(audio, 1u);
  // Compares just the first 21 characters, the length of the expected text, so whatever follows
  // the 9 in the name is left open.
  EXPECT_EQ(Name(info.Get(), MEDIATYPE_Audio, 0).substr(0, 21), u"Windows Media Audio 9");

  EXPECT_EQ(Description(info.Get(), 22), "64 kbps, 44 kHz, stereo 1-pass CBR");
  EXPECT_EQ(Description(info.Get(), 24), "96 kbps, 44 kHz, stereo 1-pass CBR");
  EXPECT_EQ(Description(info.Get(), 0), "24 kbps, 16 kHz, mono 1-pass CBR");

  // The name at index 0 needs 22 characters with its terminator, so room for 2 must be refused.
  DWORD length = 2;
  char16_t small[2];
  EXPECT_EQ(info->GetCodecName(MEDIATYPE_Video, 0, small, &length), E_INVALIDARG) << "buffer too small";
  EXPECT_EQ(info->GetCodecName(MEDIATYPE_Video, 3, nullptr, &length), NS_E_INVALID_INDEX);
}

// Every format the catalogue offers must be one the encoder really accepts.
TEST(WindowsMediaCatalogue, EveryAudioFormatOpensTheEncoder) {
  for (const auto& codec : vs::wmf::AudioCodecs()) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder);
    ASSERT_NE(encoder, nullptr) << codec.encoder;
    for (const auto& f : codec.formats) {
      // Adds the format's description to a failure message, which would otherwise not tell which
      // turn of the loop failed.
      SCOPED_TRACE(vs::Utf16ToUtf8(vs::wmf::DescribeAudioFormat(f)));
      AVCodecContext* ctx = avcodec_alloc_context3(encoder);
      ctx->sample_rate = static_cast<int>(f.sample_rate);
      av_channel_layout_default(&ctx->ch_layout, f.channels);
      // The catalogue counts in kilobits and FFmpeg in bits: 64 becomes 64000.
      ctx->bit_rate = f.kbps * 1000;
      ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
      // A context is opened once, with one set of parameters, so each format gets its own and
      // frees it before the next.
      EXPECT_EQ(avcodec_open2(ctx, encoder, nullptr), 0);
      avcodec_free_context(&ctx);
    }
  }
  // Video encoders are looked up by name but not opened, so this says nothing about the sizes or
  // rates they take.
  for (const auto& codec : vs::wmf::VideoCodecs())
    EXPECT_NE(avcodec_find_encoder_by_name(codec.encoder), nullptr) << codec.encoder;
}

TEST(WindowsMediaCatalogue, FormatsCarryTheirMediaTypeAndBitRate) {
  auto info = CodecInfo();
  ComPtr<IWMStreamConfig> format;
  ASSERT_EQ(info->GetCodecFormat(MEDIATYPE_Audio, 0, 22, format.Put()), S_OK);
  vs::wmf::StreamSettings s;
  ASSERT_TRUE(vs::wmf::ReadStreamSettings(format.Get(), &s));
  EXPECT_EQ(s.bitrate, 64000u);
  const WAVEFORMATEX* wfx = s.media_type.WaveFormat();
  ASSERT_NE(wfx, nullptr);
  EXPECT_EQ(wfx->wFormatTag, 0x0161);
  EXPECT_EQ(wfx->nSamplesPerSec, 44100u);
  EXPECT_EQ(wfx->nChannels, 2);

  // The same pointer and settings are used again, so the checks after this see the video format
  // only if both calls replace the audio values. Index 2 is the V7 codec of the name test.
  ASSERT_EQ(info->GetCodecFormat(MEDIATYPE_Video, 2, 0, format.Put()), S_OK);
  ASSERT_TRUE(vs::wmf::ReadStreamSettings(format.Get(), &s));
  EXPECT_EQ(s.media_type.subtype, FourccSubtype("WMV1"));
  // Video codec 0 has a single format, so format index 1 is already past the end.
  EXPECT_EQ(info->GetCodecFormat(MEDIATYPE_Video, 0, 1, format.Put()), NS_E_INVALID_INDEX);
}

TEST(WindowsMediaCatalogue, EnumerationSettings) {
  auto info = CodecInfo();
  // A BOOL takes 4 bytes, which is the size passed with it below.
  BOOL on = TRUE;
  DWORD passes = 2, bad_passes = 3;
  EXPECT_EQ(info->SetCodecEnumerationSetting(MEDIATYPE_Audio, 0, u"_VBRENABLED", WMT_TYPE_BOOL,
                                             reinterpret_cast<BYTE*>(&on), 4), S_OK);
  EXPECT_EQ(info->SetCodecEnumerationSetting(MEDIATYPE_Audio, 0, u"_PASSESUSED", WMT_TYPE_DWORD,
                                             reinterpret_cast<BYTE*>(&passes), 4), S_OK);
  // The same index 22 reads "1-pass CBR" before any setting is made. The settings belong to this
  // enumeration, so the text changes while the index stays.
  EXPECT_EQ(Description(info.Get(), 22), "64 kbps, 44 kHz, stereo 2-pass VBR");
  EXPECT_EQ(info->SetCodecEnumerationSetting(MEDIATYPE_Audio, 0, u"_PASSESUSED", WMT_TYPE_DWORD,
                                             reinterpret_cast<BYTE*>(&bad_passes), 4), E_INVALIDARG);
  // An unknown name has its own error code, unlike the known name with a bad value above.
  EXPECT_EQ(info->SetCodecEnumerationSetting(MEDIATYPE_Audio, 0, u"_NOSUCH", WMT_TYPE_DWORD,
                                             reinterpret_cast<BYTE*>(&passes), 4), NS_E_UNSUPPORTED_PROPERTY);
}

TEST(WindowsMediaProfile, StreamsAreCopiedAndNumbered) {
  ComPtr<IWMProfileManager> manager;
  ASSERT_EQ(WMCreateProfileManager(manager.Put()), S_OK);
  ComPtr<IWMProfile> profile;
  ASSERT_EQ(manager->CreateEmptyProfile(WMT_VER_9_0, profile.Put()), S_OK);
  EXPECT_EQ(manager->CreateEmptyProfile(static_cast<WMT_VERSION>(0x12345), profile.Put()), E_INVALIDARG);
  // The refused call was given the address of the same pointer, so the profile is made again
  // before it is used.
  ASSERT_EQ(manager->CreateEmptyProfile(WMT_VER_9_0, profile.Put()), S_OK);

  ComPtr<IWMStreamConfig> video;
  ASSERT_EQ(profile->CreateNewStream(MEDIATYPE_Video, video.Put()), S_OK);
  // The results of these setters are not checked here; the values are compared after the round
  // trip through the profile.
  video->SetBitrate(300000);
  video->SetBufferWindow(3000);
  video->SetConnectionName(u"videoStream");
  video->SetStreamName(u"videoStream");
  auto props = video.As<IWMVideoMediaProps>();
  ASSERT_TRUE(props);
  // Quality ends at 100: 101 is refused, and the 100 set next must be the value read back later.
  EXPECT_EQ(props->SetQuality(101), E_INVALIDARG);
  props->SetQuality(100);
  props->SetMaxKeyFrameSpacing(80000000);
  DWORD one = 1;
  video.As<IWMPropertyVault>()->SetProperty(u"_VBRQUALITY", WMT_TYPE_DWORD, reinterpret_cast<BYTE*>(&one), 4);
  video.As<IWMStreamConfig3>()->SetLanguage(u"en-us");
  // 333667 units of 100 ns are about 29.97 frames per second.
  CMediaType mt = MakeVideoType(FourccSubtype("WMV2"), 640, 480, 333667);
  ASSERT_EQ(props->SetMediaType(&mt), S_OK);
  CMediaType audio_type = MakePcmType(44100, 2, 16);
  // The refused audio type must also leave the video type in place, which the width of 640 read
  // back below confirms.
  EXPECT_EQ(props->SetMediaType(&audio_type), E_INVALIDARG) << "the major type must match the stream";

  ASSERT_EQ(profile->AddStream(video.Get()), S_OK);
  video->SetBitrate(1);  // the profile keeps its own copy
  ComPtr<IWMStreamConfig> audio;
  ASSERT_EQ(profile->CreateNewStream(MEDIATYPE_Audio, audio.Put()), S_OK);
  ASSERT_EQ(profile->AddStream(audio.Get()), S_OK);

  DWORD count = 0;
  profile->GetStreamCount(&count);
  ASSERT_EQ(count, 2u);
  ComPtr<IWMStreamConfig> first;
  ASSERT_EQ(profile->GetStream(0, first.Put()), S_OK);
  vs::wmf::StreamSettings s;
  ASSERT_TRUE(vs::wmf::ReadStreamSettings(first.Get(), &s));
  // No number was set on the stream, so the profile gave it one. Numbers start at 1 while
  // GetStream counts from 0: index 0 has number 1, and index 1 has number 2.
  EXPECT_EQ(s.number, 1);
  EXPECT_EQ(s.bitrate, 300000u);
  EXPECT_EQ(s.buffer_window, 3000u);
  EXPECT_EQ(s.connection, u"videoStream");
  EXPECT_EQ(s.language, u"en-us");
  EXPECT_EQ(s.quality, 100u);
  EXPECT_EQ(s.key_spacing, 80000000);
  // This was set as the property _VBRQUALITY, so it shows that the property vault is copied along
  // with the plain fields.
  EXPECT_EQ(s.vbr_quality, 1u);
  ASSERT_NE(s.media_type.VideoInfo(), nullptr);
  EXPECT_EQ(s.media_type.VideoInfo()->bmiHeader.biWidth, 640);
  ComPtr<IWMStreamConfig> second;
  ASSERT_EQ(profile->GetStream(1, second.Put()), S_OK);
  WORD number = 0;
  second->GetStreamNumber(&number);
  EXPECT_EQ(number, 2);
  // With two streams the valid indexes are 0 and 1.
  EXPECT_EQ(profile->GetStream(2, second.Put()), E_INVALIDARG);
}

TEST(WindowsMediaProfile, LanguageNamesByLocale) {
  ComPtr<IWMProfileManager> manager;
  ASSERT_EQ(WMCreateProfileManager(manager.Put()), S_OK);  // makes the look-up available
  ComPtr<IMultiLanguage> languages;
  ASSERT_EQ(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_ALL, IMultiLanguage::iid, languages.PutVoid()), S_OK);
  struct Case { LCID locale; const char* name; };
  for (auto c : {Case{0x409, "en-us"}, Case{0x412, "ko"}, Case{0x411, "ja"}}) {
    // The call returns a new BSTR that the caller owns, so each turn starts from null and frees
    // its string at the end.
    BSTR name = nullptr;
    ASSERT_EQ(languages->GetRfc1766FromLcid(c.locale, &name), S_OK);
    EXPECT_EQ(vs::BstrToUtf8(name), c.name);
    SysFreeString(name);
  }
  // A locale that is not known must leave the pointer null, so there is no string to free.
  BSTR none = nullptr;
  EXPECT_EQ(languages->GetRfc1766FromLcid(0x7777, &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
}
