// Writes test streams into a file through the session and the interleaver,
// the way the filter does, without the media graph.
#pragma once
#include <memory>
#include <string>

#include "encoded_streams.h"
#include "mp4mux/core/mp4_mux_session.h"
#include "mp4mux/core/mux_interleaver.h"

namespace boxwright::test {

inline Mp4TrackSetup SetupFor(const EncodedStreams& s, bool video = true, bool audio = true) {
  Mp4TrackSetup setup;
  if (video) {
    setup.video_width = static_cast<std::uint32_t>(s.options.width);
    setup.video_height = static_cast<std::uint32_t>(s.options.height);
    setup.video_frame_duration = 10000000 / s.options.fps;
  }
  if (audio && !s.audio.empty()) {
    setup.audio_object_type = 2;
    setup.audio_sample_rate = static_cast<std::uint32_t>(s.options.sample_rate);
    setup.audio_channels = static_cast<std::uint32_t>(s.options.channels);
    setup.audio_bytes_per_sample = 2;
  }
  return setup;
}

// Feeds every sample in start-time order from one thread. Returns the
// session's Finish result.
inline int WriteInTimeOrder(Mp4MuxSession& session, const EncodedStreams& s, bool video, bool audio) {
  MuxInterleaver interleaver([&](int stream, std::int64_t start, std::int64_t end, std::uint8_t* data,
                                 std::size_t length) { return session.Write(stream, start, end, data, length); });
  interleaver.Start(video, audio);
  std::size_t v = 0, a = 0;
  while ((video && v < s.video.size()) || (audio && a < s.audio.size())) {
    bool take_video = video && v < s.video.size() &&
                      (!audio || a >= s.audio.size() || s.video[v].start <= s.audio[a].start);
    const auto& sample = take_video ? s.video[v++] : s.audio[a++];
    interleaver.Push(take_video ? 0 : 1, sample.start, sample.end, sample.data.data(), sample.data.size());
  }
  interleaver.EndOfStream(0);
  interleaver.EndOfStream(1);
  interleaver.Stop();
  interleaver.Flush();
  return session.Finish();
}

}  // namespace boxwright::test
