/*
 * Runs the AVC, AAC and LAME encoder filters in small graphs between a RawSource and a Collector,
 * then checks the collected samples byte by byte and by decoding them with libavcodec. The helpers
 * build the filters, split samples into NAL units, decode streams and fetch the AVC encoder's
 * frame grab, so a test mostly states settings and expected numbers. Settings go in through an
 * encoder's private interface before the graph runs, and samples are read after the run has
 * completed. The MP4 tests instead make the encoders and the writer through the registry, write a
 * real file and measure it with ffprobe and ffmpeg.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/utf.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "components/aac_encoder.h"
#include "components/annexb.h"
#include "components/avc_encoder.h"
#include "components/lame_encoder.h"
#include "contract/mp4_writer.h"
#include "dshow/control.h"
#include "dshow/picture.h"
#include "dshow/pin_lookup.h"
#include "dshow/allocator.h"
#include "testing/graph_testing.h"
#include "testing/module_registration.h"

using namespace vs::components;
namespace fs = std::filesystem;

namespace {
using vs::testing::Collector;
using vs::testing::Delivered;
using vs::testing::MakeFilter;
using vs::testing::RawSource;
using vs::testing::RawSourcePlan;
using vs::testing::TestGraph;
// The picture size expected from a plan that sets none. The logo test also uses kWidth as the row
// length of the grab, so these must match the defaults of RawSourcePlan.
constexpr int kWidth = 320, kHeight = 240;
// One frame at 30 per second in 100 ns units, cut from 333333.33. The loss adds up: 45 frames end
// at 14999985, not 15000000, so expected times are multiples of this value rather than of the
// exact rate.
constexpr REFERENCE_TIME kFrame = 333333;

// Both counts are set explicitly: the AAC and LAME tests pass 0 frames for a source of sound
// alone. The null typed pointer says the caller needs the filter interface only.
ComPtr<IBaseFilter> Source(int frames, int audio_blocks) {
  RawSourcePlan plan;
  plan.frames = frames;
  plan.audio_blocks = audio_blocks;
  return MakeFilter<RawSource>(static_cast<RawSource**>(nullptr), plan);
}

// If typed is given it receives a plain pointer to the same object, without a reference of its
// own, so it may be used only while the returned ComPtr is held.
ComPtr<IBaseFilter> MakeAvc(CVarnothAvcEncoder** typed) {
  HRESULT hr = S_OK;
  ComPtr<IBaseFilter> out;
  // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning void.
  // After a failure the caller goes on with what Create left in out.
  EXPECT_EQ(CVarnothAvcEncoder::Create(nullptr, IID_IBaseFilter, out.PutVoid()), S_OK);
  if (typed) *typed = static_cast<CVarnothAvcEncoder*>(out.Get());
  (void)hr;
  return out;
}

ComPtr<IBaseFilter> MakeAac() {
  ComPtr<IBaseFilter> out;
  EXPECT_EQ(CVarnothAacEncoder::Create(nullptr, IID_IBaseFilter, out.PutVoid()), S_OK);
  return out;
}

// NAL unit types of a sample, which must use 4-byte start codes only.
std::vector<int> NalTypes(const std::vector<std::uint8_t>& data, bool* only_long_codes) {
  std::vector<int> types;
  *only_long_codes = data.size() >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1;
  // The scan looks for the three bytes 0 0 1, which end both the short and the long start code,
  // and the bound leaves room to read the byte after them.
  for (std::size_t i = 0; i + 3 < data.size(); ++i) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
      // Without a zero in front this is a 3-byte code, and one such code clears the flag for the
      // whole sample. In 0 0 0 1 0x67 the match is at i = 1 and data[0] is 0, so the flag stands.
      if (i == 0 || data[i - 1] != 0) *only_long_codes = false;
      // The type is the low five bits of the byte after the code: 0x67 gives 7, 0x65 gives 5 and
      // 0x41 gives 1.
      if (i + 3 < data.size()) types.push_back(data[i + 3] & 0x1F);
      // Together with the loop's own step this moves on to the NAL header byte, past the start
      // code.
      i += 2;
    }
  }
  return types;
}

// Totals over a whole stream. The width and height are those of the last frame decoded and stay 0
// if nothing decodes, so a broken stream fails the size checks too.
struct DecodedVideo {
  int frames = 0, width = 0, height = 0, b_frames = 0;
  int level = 0;  // level_idc of the stream's sequence parameters
};

// Decodes a whole collected stream. The decoder gets no extradata, so the parameter sets have to
// come in band with the first sample. The samples are taken by value because the first one is
// shortened here, and the caller's copy must keep its trailer.
DecodedVideo DecodeH264(std::vector<Delivered> samples) {
  DecodedVideo result;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // One packet may yield no frame or several, so this takes frames until the decoder reports an
  // error code, which is also how it says that it needs more input or has ended.
  auto drain = [&] {
    while (avcodec_receive_frame(ctx, frame) == 0) {
      ++result.frames;
      result.width = frame->width;
      result.height = frame->height;
      if (frame->pict_type == AV_PICTURE_TYPE_B) ++result.b_frames;
    }
  };
  for (std::size_t i = 0; i < samples.size(); ++i) {
    auto& data = samples[i].data;
    // The four bytes are not H.264 data and would otherwise be fed to the decoder as the tail of
    // the last NAL unit. Only the first sample is cut, and it must hold at least four bytes.
    if (i == 0) data.resize(data.size() - 4);  // the time base trailer
    // The packet gets its own buffer since the decoder may read past the end of the data:
    // av_new_packet adds the padding it needs, which a plain vector lacks.
    av_new_packet(packet, static_cast<int>(data.size()));
    std::memcpy(packet->data, data.data(), data.size());
    avcodec_send_packet(ctx, packet);
    av_packet_unref(packet);
    drain();
  }
  // A null packet puts the decoder into draining mode, and the frames it still holds come out in
  // the last drain. Without it the frame count could fall short.
  avcodec_send_packet(ctx, nullptr);
  drain();
  // The decoder fills this in from the stream, so it has to be read before the context is freed.
  result.level = ctx->level;
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  return result;
}

// Reads the last four bytes as a little-endian number: E0 93 04 00 gives 0x000493E0, which is
// 300000. The sample must have at least four bytes, as the index would wrap below zero otherwise.
std::uint32_t Trailer(const std::vector<std::uint8_t>& data) {
  std::size_t n = data.size();
  return std::uint32_t(data[n - 4]) | (std::uint32_t(data[n - 3]) << 8) | (std::uint32_t(data[n - 2]) << 16) |
         (std::uint32_t(data[n - 1]) << 24);
}
}  // namespace

// The cases are a long code kept as it is, two short codes lengthened, a spare zero before a long
// code dropped (9 0 0 0 0 1 becomes 9 0 0 0 1), and input without a start code, which yields
// nothing.
TEST(AnnexB, EveryNalUnitGetsAFourByteStartCode) {
  struct Case { std::vector<std::uint8_t> in, out; };
  const Case cases[] = {
      {{0, 0, 0, 1, 0x67, 1, 2}, {0, 0, 0, 1, 0x67, 1, 2}},
      {{0, 0, 1, 0x68, 5, 0, 0, 1, 0x65, 7}, {0, 0, 0, 1, 0x68, 5, 0, 0, 0, 1, 0x65, 7}},
      {{0, 0, 0, 1, 0x41, 9, 0, 0, 0, 0, 1, 0x41, 8}, {0, 0, 0, 1, 0x41, 9, 0, 0, 0, 1, 0x41, 8}},
      {{1, 2, 3}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> out;
    AppendWithLongStartCodes(c.in.data(), c.in.size(), &out);
    EXPECT_EQ(out, c.out);
  }
}

// Encodes 45 frames with the encoder's default settings and checks each sample's start codes and
// times, and the parameter sets and trailer of the first.
TEST(VarnothAvcEncoder, DeliversTheWritersSampleLayout) {
  TestGraph g;
  auto source = Source(45, 0);
  CVarnothAvcEncoder* avc = nullptr;
  auto encoder = MakeAvc(&avc);
  Collector* collector = nullptr;
  auto sink = MakeFilter<Collector>(&collector);
  EXPECT_EQ(g.Add(source.Get(), u"Source"), S_OK);
  EXPECT_EQ(g.Add(encoder.Get(), kVarnothAvcEncoderName), S_OK);
  EXPECT_EQ(g.Add(sink.Get(), u"Collector"), S_OK);
  ASSERT_EQ(g.Connect(source.Get(), encoder.Get()), S_OK);
  ASSERT_EQ(g.Connect(encoder.Get(), sink.Get()), S_OK);
  EXPECT_EQ(collector->Type().subtype, MEDIASUBTYPE_X264);
  ASSERT_EQ(g.RunToEnd(), EC_COMPLETE);

  auto samples = collector->Samples();
  ASSERT_EQ(samples.size(), 45u) << "one sample per frame, the last ones flushed at the end";
  // The trailer is the frame rate times 10000: 30 gives 300000 here, and the 25 of the settings
  // test gives 250000.
  EXPECT_EQ(Trailer(samples[0].data), 300000u) << "time base of 30 frames per second";
  for (std::size_t i = 0; i < samples.size(); ++i) {
    bool long_codes = false;
    auto types = NalTypes(samples[i].data, &long_codes);
    EXPECT_TRUE(long_codes) << "sample " << i;
    // Sample i covers exactly source frame i: sample 2 runs from 666666 to 999999. This needs
    // output in display order, which the check for no B-frames at the end agrees with.
    EXPECT_EQ(samples[i].start, REFERENCE_TIME(i) * kFrame);
    EXPECT_EQ(samples[i].stop, REFERENCE_TIME(i + 1) * kFrame);
    if (i == 0) {
      // Type 7 is the sequence parameter set, 8 the picture parameter set and 5 a slice of an IDR
      // picture. A decoder can start on this sample alone only if it has all three.
      EXPECT_NE(std::find(types.begin(), types.end(), 7), types.end()) << "parameter sets in band";
      EXPECT_NE(std::find(types.begin(), types.end(), 8), types.end());
      EXPECT_NE(std::find(types.begin(), types.end(), 5), types.end()) << "starts with an IDR frame";
      EXPECT_TRUE(samples[i].sync);
    }
  }
  auto decoded = DecodeH264(samples);
  EXPECT_EQ(decoded.frames, 45);
  EXPECT_EQ(decoded.width, kWidth);
  EXPECT_EQ(decoded.height, kHeight);
  EXPECT_EQ(decoded.b_frames, 0);
}

// The settings are put after both pins are connected and before the run, so the encoder has to
// accept a new output size, 160x120 for a 320x240 input, on a finished connection.
TEST(VarnothAvcEncoder, SettingsThroughThePrivateInterface) {
  TestGraph g;
  auto source = Source(30, 0);
  auto encoder = MakeAvc(nullptr);
  Collector* collector = nullptr;
  auto sink = MakeFilter<Collector>(&collector);
  EXPECT_EQ(g.Add(source.Get(), u"Source"), S_OK);
  EXPECT_EQ(g.Add(encoder.Get(), kVarnothAvcEncoderName), S_OK);
  EXPECT_EQ(g.Add(sink.Get(), u"Collector"), S_OK);
  ASSERT_EQ(g.Connect(source.Get(), encoder.Get()), S_OK);
  ASSERT_EQ(g.Connect(encoder.Get(), sink.Get()), S_OK);
  auto settings = encoder.As<IVarnothAvcEncoder>();
  ASSERT_TRUE(settings);
  // What the MP4 chain sends, in its order.
  EXPECT_EQ(settings->put_KeyFrameInterval(10), S_OK);
  EXPECT_EQ(settings->put_ByteStream(1), S_OK);
  EXPECT_EQ(settings->put_FrameRate(25.0f), S_OK);
  EXPECT_EQ(settings->put_OutputSize(160, 120, 0, 1), S_OK);
  EXPECT_EQ(settings->put_LevelIdc(51), S_OK);
  EXPECT_EQ(settings->put_RateControl(1), S_OK);
  EXPECT_EQ(settings->put_Quality(0), S_OK);
  EXPECT_EQ(settings->put_Bitrate(300), S_OK);
  // The refused value must not spoil the accepted ones: the run that follows still has to complete
  // and show their effects.
  EXPECT_EQ(settings->put_RateControl(7), E_INVALIDARG);
  LONG w, h, size;
  // A null buffer asks for the dimensions and the byte count only; before the first frame even
  // that fails.
  EXPECT_EQ(settings->GetCurrentFrame(nullptr, &w, &h, &size), E_FAIL) << "no frame yet";

  ASSERT_EQ(g.RunToEnd(), EC_COMPLETE);
  auto samples = collector->Samples();
  ASSERT_EQ(samples.size(), 30u);
  // The trailer follows the rate that was set, 25, although the source still delivers its frames
  // at 30 per second.
  EXPECT_EQ(Trailer(samples[0].data), 250000u);
  // With 30 frames the sync samples are 0, 10 and 20, and the others must not be marked.
  for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(samples[i].sync, i % 10 == 0) << "key frame every 10";
  auto decoded = DecodeH264(samples);
  EXPECT_EQ(decoded.width, 160);
  EXPECT_EQ(decoded.height, 120);
  // 160x120 is 10 x 8 = 80 macroblocks, or 2000 a second at 25 fps, which level 1.1 would carry.
  // The 300 kbit/s exceed that level's 192 but fit the 384 of level 1.2, hence 12.
  EXPECT_EQ(decoded.level, 12) << "the lowest level for 160x120 at 25 fps and 300 kbit/s, not the 5.1 asked for";

  // The frame grab: Y rows of 160, then U and V rows of 80.
  ASSERT_EQ(settings->GetCurrentFrame(nullptr, &w, &h, &size), S_OK);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  // 19200 bytes of Y and two planes of 4800 make 28800.
  EXPECT_EQ(size, 160 * 120 + 2 * 80 * 60);
  std::vector<BYTE> small(100);
  // The size argument goes in as the room available. This test uses a variable of its own so that
  // size still holds 28800 for the full grab below.
  LONG small_size = 100;
  EXPECT_EQ(settings->GetCurrentFrame(small.data(), &w, &h, &small_size), E_INVALIDARG);
  std::vector<BYTE> frame(size);
  EXPECT_EQ(settings->GetCurrentFrame(frame.data(), &w, &h, &size), S_OK);
}

namespace {
using vs::testing::SolidBmp32;

// An encode of the source's frames by an encoder prepared by setup: its
// stream, its grab and the samples the source's allocator had not got back
// at the end.
struct AvcRun {
  std::vector<Delivered> samples;
  std::vector<BYTE> grab;
  // Stays -1 when the input pin or its allocator could not be had, so a comparison with 0 fails
  // instead of passing by accident.
  LONG outstanding = -1;
};

// Builds the graph, calls setup once both connections stand, runs to the end and gathers the
// results while the filters are still alive. Failures are recorded without stopping, so a run with
// fewer samples can come back; callers compare sizes before they index.
AvcRun EncodeThroughAvc(const RawSourcePlan& plan, const std::function<void(IVarnothAvcEncoder*)>& setup) {
  TestGraph g;
  auto source = MakeFilter<RawSource>(static_cast<RawSource**>(nullptr), plan);
  auto encoder = MakeAvc(nullptr);
  Collector* collector = nullptr;
  auto sink = MakeFilter<Collector>(&collector);
  EXPECT_EQ(g.Add(source.Get(), u"Source"), S_OK);
  EXPECT_EQ(g.Add(encoder.Get(), kVarnothAvcEncoderName), S_OK);
  EXPECT_EQ(g.Add(sink.Get(), u"Collector"), S_OK);
  EXPECT_EQ(g.Connect(source.Get(), encoder.Get()), S_OK);
  EXPECT_EQ(g.Connect(encoder.Get(), sink.Get()), S_OK);
  auto settings = encoder.As<IVarnothAvcEncoder>();
  setup(settings.Get());
  AvcRun run;
  EXPECT_EQ(g.RunToEnd(), EC_COMPLETE);
  auto input = vs::dshow::FirstPin(encoder.Get(), PINDIR_INPUT).As<IMemInputPin>();
  // The count is read after the end of the stream, when every sample should be back. It is not
  // part of IMemAllocator, so the cast below relies on the pins having agreed on a CBaseAllocator.
  ComPtr<IMemAllocator> allocator;
  if (input && SUCCEEDED(input->GetAllocator(allocator.Put())))
    run.outstanding = static_cast<CBaseAllocator*>(allocator.Get())->OutstandingCount();
  run.samples = collector->Samples();
  // size starts at 0 so that a failed size query leaves an empty grab rather than one of a random
  // length.
  LONG w, h, size = 0;
  settings->GetCurrentFrame(nullptr, &w, &h, &size);
  run.grab.resize(std::size_t(std::max<LONG>(size, 0)));
  // The second call copies the picture; size still holds the byte count from the first and now
  // tells how much room the buffer has.
  settings->GetCurrentFrame(run.grab.data(), &w, &h, &size);
  return run;
}

// Runs `frames` frames through an encoder prepared by setup and returns the grab.
std::vector<BYTE> GrabAfter(const std::function<void(IVarnothAvcEncoder*)>& setup, int frames = 3) {
  // Only the frame count differs from the default plan, so the grab has the default picture size
  // that the callers compute with.
  RawSourcePlan plan;
  plan.frames = frames;
  return EncodeThroughAvc(plan, setup).grab;
}
}  // namespace

// Compares three grabs of the same source: no logo, an opaque white one and a fully transparent
// one. The source gives the same pictures each time, so a difference comes from the logo.
TEST(VarnothAvcEncoder, LogoIsStampedBeforeEncoding) {
  auto plain = GrabAfter([](IVarnothAvcEncoder*) {});
  auto white = SolidBmp32(16, 16, 255, 255, 255, 255);
  auto stamped = GrabAfter([&](IVarnothAvcEncoder* e) {
    EXPECT_EQ(e->put_LogoImage(1, 8, 8, 32, 32, white.data(), static_cast<LONG>(white.size())), S_OK);
    EXPECT_EQ(e->put_LogoAlpha(255), S_OK);
  });
  auto clear = SolidBmp32(16, 16, 255, 255, 255, 0);
  auto transparent = GrabAfter([&](IVarnothAvcEncoder* e) {
    EXPECT_EQ(e->put_LogoImage(1, 8, 8, 32, 32, clear.data(), static_cast<LONG>(clear.size())), S_OK);
  });
  ASSERT_EQ(plain.size(), stamped.size());
  // Offsets into the Y plane, row times width plus column. The point (20, 20) lies within the
  // rectangle given to put_LogoImage and (100, 100) well outside it.
  const std::size_t inside = 20 * kWidth + 20, outside = 100 * kWidth + 100;
  // Limited-range luma runs from 16 to 235, so full white comes out as 235 and not 255.
  EXPECT_EQ(stamped[inside], 235) << "white in studio range";
  EXPECT_EQ(stamped[outside], plain[outside]);
  EXPECT_EQ(transparent, plain) << "a fully transparent logo changes nothing";
  auto broken = SolidBmp32(16, 16, 0, 0, 0, 0);
  // Byte 28 of a BMP file is the low byte of its bits per pixel. Writing 24 there makes the header
  // disagree with a 32-bit image.
  broken[28] = 24;
  // The grab itself is not used. The run still matters, because EncodeThroughAvc expects it to
  // complete after both logos were refused.
  GrabAfter([&](IVarnothAvcEncoder* e) {
    EXPECT_EQ(e->put_LogoImage(1, 0, 0, 16, 16, broken.data(), static_cast<LONG>(broken.size())), E_FAIL);
    // 16 x 16 pixels of 4 bytes need 1024 bytes for the pixels alone, so a length of 60 cannot
    // hold what the header announces.
    EXPECT_EQ(e->put_LogoImage(1, 0, 0, 16, 16, white.data(), 60), E_FAIL) << "shorter than its header says";
  });
}

// The grab holds the picture of the last frame encoded, in its own layout
// (the encoder hands its pictures over to the grab without copying them).
TEST(VarnothAvcEncoder, TheGrabIsTheLastFrameEncoded) {
  // Used for its size only. GrabAfter makes its own default plan, so both sides have the same
  // width and height.
  const RawSourcePlan plan;
  const int w = plan.width, h = plan.height;
  // Each count ends on a picture with another blue value, so a grab that lags behind by a frame is
  // compared with the wrong picture.
  for (int frames : {1, 2, 3, 4}) {
    SCOPED_TRACE(std::to_string(frames) + " frames");
    // The source's last picture (blue x + n, green y, red 128), converted as the encoder converts it.
    std::vector<std::uint8_t> bgr(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* px = &bgr[(std::size_t(y) * w + x) * 3];
        // The source numbers its pictures from 0, so the last is frames - 1. The cast wraps at
        // 256: x = 319 in the fourth picture gives 322, stored as 66.
        px[0] = static_cast<std::uint8_t>(x + frames - 1);
        px[1] = static_cast<std::uint8_t>(y);
        px[2] = 128;
      }
    std::vector<std::uint8_t> yuv(std::size_t(w) * h * 3 / 2);
    vs::dshow::PictureView from, to;
    // Stored bottom-up, as RGB buffers are.
    from.data[0] = bgr.data() + std::size_t(h - 1) * w * 3;
    // The view starts at the buffer's last row and steps back 960 bytes a row, so the top row of
    // the picture is y = 239 and the bottom one y = 0.
    from.linesize[0] = -w * 3;
    from.format = AV_PIX_FMT_BGR24;
    from.width = w;
    from.height = h;
    from.colour = vs::dshow::ColourOfBuffer(w, h);
    // Three planes without gaps in one buffer of 115200 bytes: Y at 0, U at 76800 and V at 96000.
    // It has to be the grab's own layout, as the two are compared whole.
    to.data[0] = yuv.data();
    to.data[1] = yuv.data() + w * h;
    to.data[2] = yuv.data() + w * h + (w / 2) * (h / 2);
    to.linesize[0] = w;
    to.linesize[1] = to.linesize[2] = w / 2;
    to.format = AV_PIX_FMT_YUV420P;
    to.width = w;
    to.height = h;
    to.colour = vs::dshow::ColourForOutput(w, h);
    ASSERT_TRUE(vs::dshow::PictureScaler().Convert(from, to));
    // 320 wide: the grab's rows have no padding.
    EXPECT_EQ(GrabAfter([](IVarnothAvcEncoder*) {}, frames), yuv);
  }
}


// Pictures that come as I420 of the encoder's size are encoded from the
// upstream's samples: the stream is the one a copy of them gives (the
// transparent logo makes the encoder copy and draw, changing nothing), the
// grab is the last picture, and every sample is back with its allocator at
// the end of the stream, the grab kept in the encoder's own memory.
TEST(VarnothAvcEncoder, PlanarPicturesTakenFromTheSamplesEncodeAsCopiedOnes) {
  const RawSourcePlan plan;
  const int w = plan.width, h = plan.height;
  const auto clear = SolidBmp32(16, 16, 255, 255, 255, 0);
  for (int frames : {1, 2, 5}) {
    SCOPED_TRACE(std::to_string(frames) + " frames");
    RawSourcePlan planar;
    planar.frames = frames;
    planar.i420 = true;
    // Without a logo nothing has to be drawn, so the encoder can read the upstream's samples
    // directly; the next run forces the copy.
    const AvcRun borrowed = EncodeThroughAvc(planar, [](IVarnothAvcEncoder*) {});
    const AvcRun copied = EncodeThroughAvc(planar, [&](IVarnothAvcEncoder* e) {
      EXPECT_EQ(e->put_LogoImage(1, 8, 8, 32, 32, clear.data(), static_cast<LONG>(clear.size())), S_OK);
    });
    // Fatal, since the loop below indexes both lists by the same i.
    ASSERT_EQ(borrowed.samples.size(), std::size_t(frames));
    ASSERT_EQ(copied.samples.size(), borrowed.samples.size());
    for (std::size_t i = 0; i < borrowed.samples.size(); ++i)
      EXPECT_EQ(borrowed.samples[i].data, copied.samples[i].data) << "sample " << i;
    EXPECT_EQ(borrowed.outstanding, 0) << "the grab keeps no sample of the source";
    EXPECT_EQ(copied.outstanding, 0);
    // The source's last picture, in the grab's layout (320 wide: no padding).
    std::vector<BYTE> last(std::size_t(w) * h * 3 / 2);
    // Here the expected planes are written directly, with no colour conversion. After 5 frames Y
    // at x = 300 is 304, stored as 48, and V is 132 throughout; U is the number of its own
    // half-height row.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) last[std::size_t(y) * w + x] = static_cast<BYTE>(x + frames - 1);
    BYTE* u = last.data() + std::size_t(w) * h;
    BYTE* v = u + std::size_t(w / 2) * (h / 2);
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w / 2; ++x) {
        u[std::size_t(y) * (w / 2) + x] = static_cast<BYTE>(y);
        v[std::size_t(y) * (w / 2) + x] = static_cast<BYTE>(128 + frames - 1);
      }
    EXPECT_EQ(borrowed.grab, last);
    EXPECT_EQ(copied.grab, last);
  }
}

// Checks the sample layout by taking it apart: a header of 256 bytes, then raw AAC frames end to
// end, each with an entry of 4 bytes in the header.
TEST(VarnothAacEncoder, PacksRawFramesBehindTheHeader) {
  TestGraph g;
  auto source = Source(0, 20);  // 2 seconds
  auto encoder = MakeAac();
  Collector* collector = nullptr;
  auto sink = MakeFilter<Collector>(&collector);
  EXPECT_EQ(g.Add(source.Get(), u"Source"), S_OK);
  EXPECT_EQ(g.Add(encoder.Get(), kVarnothAacEncoderName), S_OK);
  EXPECT_EQ(g.Add(sink.Get(), u"Collector"), S_OK);
  ASSERT_EQ(g.Connect(source.Get(), encoder.Get()), S_OK);
  ASSERT_EQ(g.Connect(encoder.Get(), sink.Get()), S_OK);
  auto settings = encoder.As<IVarnothAacEncoder>();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->put_RateControl(1), S_OK);
  EXPECT_EQ(settings->put_Quality(0), S_OK);
  EXPECT_EQ(settings->put_Bitrate(64), S_OK);
  // The second rate is dropped although the call returns S_OK, so a caller sees the rate in force
  // only by reading it back.
  EXPECT_EQ(settings->put_Bitrate(96), S_OK);
  EXPECT_EQ(settings->put_ObjectType(2), S_OK);
  EXPECT_EQ(settings->put_OutputFormat(0), S_OK);
  LONG kept = 0;
  settings->get_Bitrate(&kept);
  EXPECT_EQ(kept, 64) << "the first rate given is kept";
  CMediaType type = collector->Type();
  const WAVEFORMATEX* wfx = type.WaveFormat();
  ASSERT_NE(wfx, nullptr);
  EXPECT_EQ(wfx->wFormatTag, 0xFF);
  EXPECT_EQ(wfx->wBitsPerSample, 16);
  ASSERT_EQ(g.RunToEnd(), EC_COMPLETE);

  auto samples = collector->Samples();
  ASSERT_FALSE(samples.empty());
  // Rebuild the raw frames and decode them.
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  static const std::uint8_t kConfig[2] = {0x12, 0x10};  // LC, 44100 Hz, stereo
  // The context owns this block and frees it with itself, so it must come from FFmpeg's allocator.
  // The zeroed padding is there because decoders may read beyond the two bytes.
  ctx->extradata = static_cast<std::uint8_t*>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
  std::memcpy(ctx->extradata, kConfig, 2);
  ctx->extradata_size = 2;
  ASSERT_EQ(avcodec_open2(ctx, codec, nullptr), 0);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  long decoded = 0, frames = 0, bytes = 0;
  REFERENCE_TIME expected_start = 0;
  for (const auto& s : samples) {
    // Guarantees that the whole header can be read and that at least one byte of frame data
    // follows.
    ASSERT_GT(s.data.size(), 256u);
    // expected_start begins at 0, so this also requires the first sample to start at 0; later ones
    // must start where the one before stopped.
    EXPECT_EQ(s.start, expected_start) << "contiguous times";
    expected_start = s.stop;
    std::size_t offset = 256;
    int entries = 0;
    // The entries begin at byte 4, so 63 of them fill the header exactly: 4 + 63 * 4 = 256. A
    // shorter list ends at an entry whose first two bytes are zero.
    for (int i = 0; i < 63; ++i) {
      const std::uint8_t* entry = &s.data[4 + 4 * i];
      if ((entry[0] | entry[1]) == 0) break;
      // The frame length is little-endian: 0x74 0x01 means 372 bytes. The check that follows keeps
      // the copy within the sample.
      std::size_t length = entry[2] | (entry[3] << 8);
      ASSERT_LE(offset + length, s.data.size());
      av_new_packet(packet, static_cast<int>(length));
      std::memcpy(packet->data, &s.data[offset], length);
      ASSERT_EQ(avcodec_send_packet(ctx, packet), 0);
      while (avcodec_receive_frame(ctx, frame) == 0) decoded += frame->nb_samples;
      av_packet_unref(packet);
      offset += length;
      bytes += static_cast<long>(length);
      ++entries;
    }
    EXPECT_EQ(offset, s.data.size()) << "the header lists every frame";
    // A frame is 1024 samples, about 232199.5 units at 44100 Hz. Allowing a single unit for the
    // whole sample means the times may not be summed from rounded frame lengths.
    EXPECT_NEAR(double(s.stop - s.start), entries * 1024 * 1e7 / 44100, 1.0);
    frames += entries;
  }
  // The input is 20 * 4410 = 88200 samples, a little over 86 frames, so at least 87 are needed. It
  // is a lower bound because the encoder's delay and padding decode to extra samples.
  EXPECT_GE(decoded, 88200) << "every input sample is encoded";
  EXPECT_GE(samples.back().stop, 20000000) << "the end reaches the input's end";
  // Counts the AAC frames alone, without the 256-byte headers, over the time they play.
  double kbps = bytes * 8.0 / (frames * 1024 / 44100.0) / 1000;
  EXPECT_NEAR(kbps, 64, 20);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
}

// The whole MP4 chain with the writer, created through the registry as the
// engine does: `frames` raw frames (30 fps) and `audio_blocks` blocks of PCM
// (0.1 s each) through both encoders into `out`.
void WriteThroughMp4Chain(const fs::path& folder, int frames, int audio_blocks, const std::string& out) {
  // The path has to be in the environment before the modules register, and the CoCreateInstance
  // calls below then find the classes there. A failed ASSERT leaves only this function; the
  // calling test carries on.
  std::string registry = (folder / "registry").string();
  ::setenv("VISTREL_REGISTRY", registry.c_str(), 1);
  for (const char* module : {"VarnothEncoders.so", "Boxwright.so"})
    ASSERT_TRUE(vs::testing::RegisterProgramModule(module)) << module;

  TestGraph g;
  auto source = Source(frames, audio_blocks);
  ComPtr<IBaseFilter> avc, aac, mux;
  ASSERT_EQ(CoCreateInstance(CLSID_VarnothAvcEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, avc.PutVoid()), S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_VarnothAacEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, aac.PutVoid()), S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_Mpeg4MuxWriter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, mux.PutVoid()),
            S_OK);
  ASSERT_EQ(mux.As<IFileSinkFilter>()->SetFileName(vs::Utf8ToUtf16(out).c_str(), nullptr), S_OK);
  EXPECT_EQ(g.Add(source.Get(), u"Source"), S_OK);
  EXPECT_EQ(g.Add(avc.Get(), kVarnothAvcEncoderName), S_OK);
  EXPECT_EQ(g.Add(aac.Get(), kVarnothAacEncoderName), S_OK);
  EXPECT_EQ(g.Add(mux.Get(), u"Writer"), S_OK);
  ASSERT_EQ(g.Connect(source.Get(), avc.Get(), 0, 0), S_OK);
  ASSERT_EQ(g.Connect(avc.Get(), mux.Get(), 0, 0), S_OK);
  // Output 1 of the source is the sound and input 1 of the writer takes it; the pictures use
  // number 0 on both sides.
  ASSERT_EQ(g.Connect(source.Get(), aac.Get(), 1, 0), S_OK);
  ASSERT_EQ(g.Connect(aac.Get(), mux.Get(), 0, 1), S_OK);
  ASSERT_EQ(g.RunToEnd(), EC_COMPLETE);
}

// What a command prints on its standard output (its status in *status).
std::string OutputOf(const std::string& command, int* status) {
  // If the command cannot be started, *status is left alone, which is why callers set it to -1
  // first. Error output is not captured unless the command redirects it.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  char line[256];
  std::string text;
  while (std::fgets(line, sizeof line, pipe)) text += line;
  *status = ::pclose(pipe);
  return text;
}

// The whole MP4 chain with the writer: raw frames and PCM through both
// encoders into the MP4 writer, and the file checked by FFmpeg.
TEST(VarnothEncoders, Mp4ChainWritesAFileFFmpegReads) {
  std::string program = VISTREL_PROGRAM_DIR;
  if (!fs::exists(program + "/Boxwright.so")) GTEST_SKIP() << "the MP4 writer module is not built";
  // The process id keeps test programs running at the same time out of each other's folder.
  fs::path folder = fs::temp_directory_path() / ("varnoth-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string out = (folder / "chain.mp4").string();
  // 45 frames at 30 per second and 15 blocks of 0.1 s both last 1.5 s.
  WriteThroughMp4Chain(folder, 45, 15, out);

  int status = -1;
  const std::string text = OutputOf(
      "ffprobe -v error -show_entries stream=codec_name,width,height,nb_frames -of csv=p=0 '" + out + "'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("h264,320,240,45"), std::string::npos) << text;
  EXPECT_NE(text.find("aac"), std::string::npos) << text;
  // -xerror makes ffmpeg stop with a failure status on an error, and the null output decodes
  // everything without writing a file.
  std::string decode = "ffmpeg -v error -xerror -i '" + out + "' -f null - 2>&1";
  EXPECT_EQ(std::system(decode.c_str()), 0);
  fs::remove_all(folder);
}

// The sound of an MP4 lasts as long as its picture and starts with it: the
// AAC encoder's priming is not played, and the padding of its last frame
// not counted, for lengths that end inside an AAC frame. ffprobe reads each
// stream's start and length and the file's; FFmpeg's decoder gives the
// samples that went in from the first on (it plays a last frame whole).
TEST(VarnothEncoders, Mp4ChainSoundLastsAsLongAsThePicture) {
  std::string program = VISTREL_PROGRAM_DIR;
  if (!fs::exists(program + "/Boxwright.so")) GTEST_SKIP() << "the MP4 writer module is not built";
  fs::path folder = fs::temp_directory_path() / ("varnoth-length-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // None of these lengths fills whole AAC frames: 44100, 66150 and 123480 samples leave 68, 614
  // and 600 in the last one.
  for (const int tenths : {10, 15, 28}) {
    SCOPED_TRACE(std::to_string(tenths / 10.0) + " s");
    const std::string out = (folder / ("length" + std::to_string(tenths) + ".mp4")).string();
    // Three frames to each tenth of a second: 28 gives 84 frames and 28 blocks.
    WriteThroughMp4Chain(folder, tenths * 3, tenths, out);
    double starts[2] = {-1, -1}, durations[2] = {-1, -1};
    const char* streams[] = {"v:0", "a:0"};
    for (int i = 0; i < 2; ++i) {
      int status = -1;
      const std::string text = OutputOf(std::string("ffprobe -v error -select_streams ") + streams[i] +
                                            " -show_entries stream=start_time,duration -of csv=p=0 '" + out + "'",
                                        &status);
      ASSERT_EQ(status, 0);
      ASSERT_EQ(std::sscanf(text.c_str(), "%lf,%lf", &starts[i], &durations[i]), 2) << text;
    }
    // The test source's frames last 333333 units: the picture is a hair short of the tenths.
    EXPECT_NEAR(durations[0], tenths / 10.0, 0.002);
    EXPECT_EQ(starts[0], 0.0);
    EXPECT_EQ(starts[1], 0.0) << "the sound starts with the picture";
    // 0.0005 s is about 22 samples. The smallest padding here is 1024 - 614 = 410 samples, so
    // counting it would be noticed.
    EXPECT_NEAR(durations[1], durations[0], 0.0005) << "the sound ends with the picture";
    int status = -1;
    const std::string format =
        OutputOf("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + out + "'", &status);
    EXPECT_NEAR(std::atof(format.c_str()), durations[0], 0.0005);
    // Decoded as a player decodes it: 16-bit stereo, 4 bytes a sample.
    const std::string pcm = (folder / "sound.raw").string();
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + out + "' -map 0:a -f s16le '" + pcm + "'").c_str()), 0);
    const std::uintmax_t samples = fs::file_size(pcm) / 4, input = std::uintmax_t(tenths) * 4410;
    EXPECT_GE(samples, input);
    // The decoder may add the rest of the last frame, always less than 1024 samples. Priming
    // played on top of that would break the bound.
    EXPECT_LT(samples, input + 1024) << "no priming is played";
  }
  fs::remove_all(folder);
}

// The settings are put between the two connections, so the output type is agreed with the asked
// rate already in force.
TEST(LameAudioEncoder, WritesMp3FramesAtTheAskedRate) {
  TestGraph g;
  auto source = Source(0, 20);  // 2 seconds of 44.1 kHz stereo
  ComPtr<IBaseFilter> encoder;
  ASSERT_EQ(CLameAudioEncoder::Create(nullptr, IID_IBaseFilter, encoder.PutVoid()), S_OK);
  Collector* collector = nullptr;
  auto sink = MakeFilter<Collector>(&collector);
  EXPECT_EQ(g.Add(source.Get(), u"Source"), S_OK);
  EXPECT_EQ(g.Add(encoder.Get(), kLameAudioEncoderName), S_OK);
  EXPECT_EQ(g.Add(sink.Get(), u"Collector"), S_OK);
  ASSERT_EQ(g.Connect(source.Get(), encoder.Get()), S_OK);
  auto settings = encoder.As<IAudioEncoderProperties>();
  ASSERT_TRUE(settings);
  // What the FLV chain sends.
  EXPECT_EQ(settings->set_Bitrate(64), S_OK);
  EXPECT_EQ(settings->set_SampleRate(44100), S_OK);
  EXPECT_EQ(settings->set_Variable(0), S_OK);
  EXPECT_EQ(settings->set_ChannelMode(0), S_OK);
  EXPECT_EQ(settings->set_SampleRate(12345), E_INVALIDARG);
  ASSERT_EQ(g.Connect(encoder.Get(), sink.Get()), S_OK);
  CMediaType type = collector->Type();
  ASSERT_NE(type.WaveFormat(), nullptr);
  EXPECT_EQ(type.WaveFormat()->wFormatTag, 0x55);
  ASSERT_EQ(g.RunToEnd(), EC_COMPLETE);

  auto samples = collector->Samples();
  ASSERT_FALSE(samples.empty());
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MP3);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ASSERT_EQ(avcodec_open2(ctx, codec, nullptr), 0);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  long decoded = 0, bytes = 0;
  for (const auto& s : samples) {
    ASSERT_GE(s.data.size(), 4u);
    // The samples go to the decoder without a parser, so each has to begin on a frame; 0xFF is the
    // first byte of the MP3 sync word.
    EXPECT_EQ(s.data[0], 0xFF) << "each sample starts on a frame header";
    av_new_packet(packet, static_cast<int>(s.data.size()));
    std::memcpy(packet->data, s.data.data(), s.data.size());
    ASSERT_EQ(avcodec_send_packet(ctx, packet), 0);
    while (avcodec_receive_frame(ctx, frame) == 0) decoded += frame->nb_samples;
    av_packet_unref(packet);
    bytes += static_cast<long>(s.data.size());
  }
  EXPECT_GE(decoded, 88200);
  // The length comes from the sample times and not from the nominal 2 s, because encoder delay and
  // padding make the stream longer and would raise the computed rate.
  double seconds = double(samples.back().stop - samples.front().start) / 1e7;
  EXPECT_NEAR(bytes * 8 / seconds / 1000, 64, 4);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
}
