// Time to write a 60-second 720p H.264 + AAC stream of pre-encoded samples
// into an MP4 file with the index in front: the project's writer (interleaver,
// session, in-place move) against `ffmpeg -c copy -movflags +faststart` from
// the same elementary streams. Prints both times and their ratio.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "mp4mux/core/mp4_mux_session.h"
#include "mp4mux/core/mux_interleaver.h"
#include "mp4mux/tests/encoded_streams.h"
#include "mp4mux/tests/test_support.h"

using namespace boxwright;
using namespace boxwright::test;

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ADTS header for one raw AAC-LC frame, so ffmpeg can read the frames.
void WriteAdts(std::ofstream& out, const std::vector<std::uint8_t>& frame, int rate_index, int channels) {
  // The ADTS length field counts the 7 header bytes as well as the frame.
  std::size_t n = frame.size() + 7;
  // The 13-bit length is split over three bytes: top 2 bits, middle 8, low 3. A frame of 393 bytes
  // gives n = 400, so the parts are 0, 50 and 0. n must stay below 8192, or its top bits would run
  // into the channel bits. The profile field holds the AAC object type minus one, hence 1 for LC.
  // With rate index 4 and 2 channels the third byte is 0x50 and the fourth starts from 0x80.
  std::uint8_t h[7] = {0xFF, 0xF1, static_cast<std::uint8_t>((1 << 6) | (rate_index << 2) | (channels >> 2)),
                       static_cast<std::uint8_t>(((channels & 3) << 6) | (n >> 11)),
                       static_cast<std::uint8_t>((n >> 3) & 0xFF), static_cast<std::uint8_t>(((n & 7) << 5) | 0x1F),
                       0xFC};
  out.write(reinterpret_cast<const char*>(h), 7);
  out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
}

// Returns the seconds from creating the session to the end of Finish, or -1 if opening or
// finishing fails. The caller tells failure by the sign.
double WriteWithBoxwright(const EncodedStreams& s, const std::string& path) {
  auto begin = std::chrono::steady_clock::now();
  Mp4MuxSession session;
  Mp4TrackSetup setup;
  setup.video_width = 1280;
  setup.video_height = 720;
  setup.video_frame_duration = 333333;
  // Object type 2 is AAC-LC. Type, rate and channel count must describe the same audio as the ADTS
  // headers written for ffmpeg, where rate index 4 stands for 44100 Hz.
  setup.audio_object_type = 2;
  setup.audio_sample_rate = 44100;
  setup.audio_channels = 2;
  setup.audio_bytes_per_sample = 2;
  if (session.Open(path, setup) != 0) return -1;
  // The interleaver hands samples to the session through this callback. It holds the session by
  // reference, so the session is declared first and outlives the interleaver.
  MuxInterleaver m([&](int stream, std::int64_t start, std::int64_t end, std::uint8_t* data, std::size_t length) {
    return session.Write(stream, start, end, data, length);
  });
  m.Start(true, true);
  std::size_t v = 0, a = 0;
  while (v < s.video.size() || a < s.audio.size()) {
    // Merges the two lists by start time, with video first on a tie. Video at 0 and 333333 and
    // audio at 0 and 232200 go in as video, audio, audio, video. The size checks come before the
    // indexing, so when one list runs out the other is simply drained.
    bool video = v < s.video.size() && (a >= s.audio.size() || s.video[v].start <= s.audio[a].start);
    const auto& x = video ? s.video[v++] : s.audio[a++];
    m.Push(video ? 0 : 1, x.start, x.end, x.data.data(), x.data.size());
  }
  // Both streams are ended and the interleaver stopped and flushed before Finish, because its
  // callback writes into the session and nothing may arrive once the file is closed off.
  m.EndOfStream(0);
  m.EndOfStream(1);
  m.Stop();
  m.Flush();
  if (session.Finish() != 0) return -1;
  return Seconds(std::chrono::steady_clock::now() - begin);
}

// The time includes starting the ffmpeg process. Returns -1 if it exits with an error, after
// printing what it wrote to stderr.
double WriteWithFfmpeg(const std::string& video, const std::string& audio, const std::string& path) {
  auto begin = std::chrono::steady_clock::now();
  std::string out, err;
  // A raw H.264 stream carries no container timestamps, so the frame rate is given and timestamps
  // are generated. -y lets later rounds overwrite the file of the first.
  int rc = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-fflags", "+genpts", "-framerate", "30", "-i", video,
                       "-i", audio, "-c", "copy", "-movflags", "+faststart", path},
                      &out, &err);
  if (rc != 0) {
    std::fprintf(stderr, "ffmpeg failed: %s\n", err.c_str());
    return -1;
  }
  return Seconds(std::chrono::steady_clock::now() - begin);
}

}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Writes 60 s of pre-encoded 720p H.264 and AAC through the MP4 writer, against\n"
                      "  ffmpeg copying the same streams into MP4.\n",
                      0);
  EncodeOptions o;
  o.width = 1280;
  o.height = 720;
  o.seconds = 60;
  o.preset = "ultrafast";
  o.gop = 60;
  std::printf("encoding 60 s of 720p30 H.264 and 44.1 kHz AAC...\n");
  const EncodedStreams& s = Encode(o);
  vs::bench::ScratchFolder dir("vs-mux-bench");
  if (!dir.Valid()) return 1;
  std::string video = dir.File("video.h264"), audio = dir.File("audio.aac");
  {
    // The inner block closes both streams, which flushes them, before ffmpeg opens the files.
    std::ofstream v(video, std::ios::binary), a(audio, std::ios::binary);
    for (const auto& f : s.video_frames) v.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    for (const auto& f : s.aac_frames) WriteAdts(a, f, 4, 2);
  }
  // Starting values far above a real time, so the first round replaces them. The best of three
  // rounds is kept for each side, and a failure on either side ends the program.
  double ours = 1e9, theirs = 1e9;
  for (int round = 0; round < 3; ++round) {
    double t = WriteWithBoxwright(s, dir.File("boxwright.mp4"));
    double f = WriteWithFfmpeg(video, audio, dir.File("ffmpeg.mp4"));
    if (t < 0 || f < 0) return 1;
    ours = std::min(ours, t);
    theirs = std::min(theirs, f);
  }
  std::printf("samples: %zu video, %zu AAC frames\n", s.video.size(), s.aac_frames.size());
  std::printf("boxwright: %.3f s   ffmpeg -c copy +faststart: %.3f s   ratio boxwright/ffmpeg: %.2f\n", ours, theirs,
              ours / theirs);
  return 0;
}
