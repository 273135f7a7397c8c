// The reference project of the engine benchmarks: three generated 1280x720
// 30 fps H.264 clips of 4 s, each with a tone, laid on video tracks 0 to 2
// one second apart from their predecessor's end (10 s in all), their sound on
// audio tracks 0 to 2, joined by two 1 s crossfades of picture and sound
// (the sound of one clip fading out as the next fades in), with captions over the
// whole timeline. It is described through the timeline interface the way the
// editor's timeline assembly does it.
#pragma once
#include <string>
#include <vector>

#include "editor_client.h"

namespace vs::bench {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrameRate = 30.0;
constexpr int kClipCount = 3;
constexpr long kClipMs = 4000;
constexpr long kClipStepMs = 3000;  // each clip starts 1 s before its predecessor ends
constexpr long kCrossfadeMs = kClipMs - kClipStepMs;
constexpr long kProjectMs = kClipStepMs * (kClipCount - 1) + kClipMs;

// The export settings both sides of a comparison use.
constexpr long kVideoKBitrate = 2000;
constexpr long kAudioKBitrate = 128;
constexpr long kSecondsPerKeyframe = 1;
constexpr int kSampleRate = 44100;

// A plain caption (type 1000): centred on (centre_x, centre_y), white, no box
// and no shadow, from start to end of the timeline.
struct Caption {
  std::string text;
  long font_size = 48;
  long centre_x = kWidth / 2;
  long centre_y = kHeight / 2;
  long start = 0;
  long end = kProjectMs;
};

// The size of the project: its frame size and how many clips it chains (the
// reference project by default; the export benchmark also runs 1080p,
// twelve clips and the camera-photo project).
struct ProjectShape {
  int width = kWidth;
  int height = kHeight;
  int clips = kClipCount;
  bool photos = false;  // the camera-photo project (photo_project.h) instead
  long ProjectMs() const { return kClipStepMs * (clips - 1) + kClipMs; }
};

// Writes clip<W>_0.mp4 .. into folder (libx264 + AAC, 44.1 kHz stereo; the
// pictures cycle through three test patterns) and returns their paths; empty,
// with ffmpeg's message on stderr, on failure.
std::vector<std::string> MakeReferenceClips(const std::string& folder, const ProjectShape& shape = {});

// The same composition (crossfades of picture and sound, the caption) made by
// one ffmpeg command with libx264 and AAC at the export settings; `lossless`
// encodes the picture losslessly instead (the reference for PSNR). The
// pictures cross-fade plane by plane, so that their chroma is not filtered.
std::vector<std::string> FfmpegReferenceCommand(const std::vector<std::string>& clips, const Caption& caption,
                                                const std::string& out, const ProjectShape& shape = {},
                                                bool lossless = false);

// The video graph that cross-fades the pictures of the labelled streams
// (4:2:0 at the output's size, rate and time base, one per clip) plane by
// plane with the reference project's timing and draws the caption, ending
// in the label [v] (`lossless`: the fades' mix rounded, for the reference).
std::string CrossFadeGraph(const std::vector<std::string>& pictures, const Caption& caption, bool lossless);
// ffmpeg's output arguments at the export settings, ending with `out`.
std::vector<std::string> OutputArguments(const ProjectShape& shape, bool lossless, const std::string& out);

// The cross-fade joining each clip to the next, on the later clip's track
// over their overlap; false at the first refused call.
bool DescribeCrossFades(EditorClient& editor, const ProjectShape& shape);
// Each caption once per clip it touches, on that clip's track and cut to it.
bool DescribeCaptions(EditorClient& editor, const std::vector<Caption>& captions, const ProjectShape& shape);

// Adds the clips, their sound, the crossfades (picture and sound) and the captions to the editor's
// model; false at the first refused call (recorded in the client).
bool DescribeProject(EditorClient& editor, const std::vector<std::string>& clips, const std::vector<Caption>& captions,
                     const ProjectShape& shape = {});

}  // namespace vs::bench
