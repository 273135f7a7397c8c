/*
 * Makes the media of a project in which photos and movies alternate, and describes that project
 * twice: as one ffmpeg command and as calls on the editor. The media list ties the steps together:
 * clip j is at index j and the music comes last, so both descriptions need a list made with the
 * same shape. The fades, the captions and the output settings come from the reference project's
 * functions, so a change of timing there reaches both sides. CrossFadeFrames gives the matching
 * expression that picks out the frames inside the fades.
 */
#include "photo_project.h"

#include <algorithm>
#include <cstdio>

#include "bench_programs.h"
#include "com/bstr.h"

namespace vs::bench {
namespace {
constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
constexpr int kStretchPreserveAspect = 2;

// Clip 0 is a photo. The media maker and the ffmpeg graph both ask here, so the filters chosen for
// an input fit the file behind it.
bool IsPhoto(int j) { return j % 2 == 0; }
long ClipStart(int j) { return kClipStepMs * j; }
std::string Seconds(long ms) { return std::to_string(ms / 1000.0); }

// Runs ffmpeg with the given arguments between the common options and the output path, which has
// to come last. An existing file is overwritten (-y), so a folder can be used again.
bool Make(const std::vector<std::string>& args, const std::string& path) {
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(path);
  const TimedRun made = RunTimed(argv);
  if (!made.ok) std::fprintf(stderr, "ffmpeg could not make %s: %s\n", path.c_str(), made.output.c_str());
  return made.ok;
}
}  // namespace

// Stops at the first file that fails and returns an empty list; files already written stay in the
// folder.
std::vector<std::string> MakePhotoProjectMedia(const std::string& folder, const ProjectShape& shape) {
  const char* photos[] = {"testsrc2", "smptehdbars", "testsrc", "rgbtestsrc"};
  const char* movies[] = {"smptehdbars", "testsrc2", "testsrc"};
  const int rates[] = {25, 30, 60};
  std::vector<std::string> media;
  for (int j = 0; j < shape.clips; ++j) {
    const std::string size = IsPhoto(j) ? std::to_string(kPhotoWidth) + "x" + std::to_string(kPhotoHeight)
                                        : std::to_string(shape.width) + "x" + std::to_string(shape.height);
    if (IsPhoto(j)) {
      // A camera's JPEG: 4:2:0, full range.
      const std::string path = folder + "/photo_" + std::to_string(j) + ".jpg";
      if (!Make({"-f", "lavfi", "-i", std::string(photos[(j / 2) % 4]) + "=s=" + size + ":d=1", "-frames:v", "1",
                 "-pix_fmt", "yuvj420p", "-q:v", "2"},
                path))
        return {};
      media.push_back(path);
      continue;
    }
    // Movies are the odd clips, so j / 2 counts them: clips 1, 3 and 5 give k = 0, 1 and 2, and
    // clip 7 starts again at 0. One index picks pattern and rate together, here 25, 30 and 60 fps.
    const int k = (j / 2) % 3;
    const std::string path = folder + "/movie" + std::to_string(shape.width) + "_" + std::to_string(j) + ".mp4";
    if (!Make({"-f", "lavfi", "-i",
               std::string(movies[k]) + "=s=" + size + ":r=" + std::to_string(rates[k]) + ":d=" + Seconds(kClipMs),
               "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"},
              path))
      return {};
    media.push_back(path);
  }
  const std::string music = folder + "/music.m4a";
  if (!Make({"-f", "lavfi", "-i",
             "aevalsrc=0.3*sin(2*PI*330*t)+0.2*sin(2*PI*495*t):s=44100:d=" + Seconds(shape.ProjectMs()), "-ac", "2",
             "-c:a", "aac", "-b:a", "192k"},
            music))
    return {};
  media.push_back(music);
  return media;
}

std::vector<std::string> FfmpegPhotoCommand(const std::vector<std::string>& media, const Caption& caption,
                                            const std::string& out, const ProjectShape& shape, bool lossless) {
  // 4 s at 30 fps make 120 frames. The loop filter adds 119 copies to the one decoded picture; at
  // the image reader's usual 25 fps these last 4.8 s, or 144 frames at 30 fps, which trim cuts
  // back to 120.
  const int frames = int(kClipMs / 1000.0 * kFrameRate);
  // The photo's size with its aspect kept in the frame (even), and its bars.
  const int fitted = (shape.height * kPhotoWidth / kPhotoHeight) & ~1;
  // At 1280x720 the photo becomes 720 * 4000 / 3000 = 960 wide, which leaves a bar of 160 on each
  // side.
  std::string graph;
  std::vector<std::string> pictures;
  char step[400];
  for (int j = 0; j < shape.clips; ++j) {
    if (IsPhoto(j)) {
      // Decoded and scaled once (into the output's colour, with the exact
      // rounding and chroma a one-time scaling can afford), then looped. The
      // loop runs at the picture's own rate; cut at the clip's frames after
      // the rate is the output's (a stream that ends exactly where xfade's
      // offset and duration end loses a frame in the next fade).
      std::snprintf(step, sizeof step,
                    "[%d:v]scale=w=%d:h=%d:flags=bicubic+accurate_rnd+full_chroma_int+full_chroma_inp:"
                    "in_range=pc:out_range=tv:in_color_matrix=bt601:out_color_matrix=bt709,pad=%d:%d:%d:0:black,"
                    "format=yuv420p,loop=loop=%d:size=1,fps=30,settb=1/30,setpts=N,trim=end_frame=%d[c%d];",
                    j, fitted, shape.height, shape.width, shape.height, (shape.width - fitted) / 2, frames - 1, frames,
                    j);
    } else {
      // Movies already have the output's size and need only its rate; fps also sets the time base
      // to 1/30, as for the photos, because xfade refuses inputs whose time bases differ.
      std::snprintf(step, sizeof step, "[%d:v]fps=30,format=yuv420p[c%d];", j, j);
    }
    graph += step;
    pictures.push_back("c" + std::to_string(j));
  }
  graph += CrossFadeGraph(pictures, caption, lossless);
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  // The order of the inputs fixes their numbers: clip j is [j:v] in the graph, and the music,
  // added after the clips, is input shape.clips.
  for (int j = 0; j < shape.clips; ++j) argv.insert(argv.end(), {"-an", "-i", media[std::size_t(j)]});
  argv.insert(argv.end(), {"-vn", "-i", media.back(), "-filter_complex", graph, "-map", "[v]", "-map",
                           std::to_string(shape.clips) + ":a"});
  const std::vector<std::string> output = OutputArguments(shape, lossless, out);
  argv.insert(argv.end(), output.begin(), output.end());
  return argv;
}

bool DescribePhotoProject(EditorClient& editor, const std::vector<std::string>& media,
                          const std::vector<Caption>& captions, const ProjectShape& shape) {
  INT added = 0;
  for (int j = 0; j < shape.clips; ++j) {
    Bstr path(media[std::size_t(j)]);
    if (!editor.Check("AddVideoSourceFile(clip " + std::to_string(j) + ")",
                      editor->AddVideoSourceFile(path.Get(), 0, j, 0, 0, kClipMs, ClipStart(j), ClipStart(j) + kClipMs,
                                                 0, kStretchPreserveAspect, &added),
                      &added))
      return false;
  }
  // One piece covers the whole timeline, 0 to 10,000 ms with three clips; the movies were made
  // without sound.
  Bstr music(media.back());
  if (!editor.Check(
          "AddAudioSourceFile(music)",
          editor->AddAudioSourceFile(music.Get(), 0, 0, 0, 0, shape.ProjectMs(), 0, shape.ProjectMs(), &added), &added))
    return false;
  return DescribeCrossFades(editor, shape) && DescribeCaptions(editor, captions, shape);
}

std::string CrossFadeFrames(const ProjectShape& shape) {
  // Clip j (from 1 on) comes in over [3j, 3j + 1) s.
  char expression[200];
  // With three clips this is t from 3 up to 7 and (t + 0.001) mod 3 below 1, so 3 to 4 s and 6 to
  // 7 s. The outer bounds drop the first and last second, where the remainder is small too but
  // nothing fades. The added millisecond keeps a time rounded to just under 6 s in its fade. The
  // commas are escaped because a bare one would end the filter.
  std::snprintf(expression, sizeof expression, "gte(t\\,%g)*lt(t\\,%g)*lt(mod(t+0.001\\,%g)\\,%g)",
                kClipStepMs / 1000.0, (kClipStepMs * (shape.clips - 1) + kCrossfadeMs) / 1000.0, kClipStepMs / 1000.0,
                kCrossfadeMs / 1000.0);
  return expression;
}

}  // namespace vs::bench
