#include "reference_project.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/run_program.h"
#include "bench_programs.h"
#include "com/bstr.h"
#include "com/guid.h"

namespace vs::bench {
namespace {
// The picture fade transform.
constexpr GUID kFade = MakeGuid("{16B280C5-EE70-11D1-9066-00C04FD9189D}");
constexpr ULONG kWhite = 0xFFFFFF;
constexpr ULONG kNoBox = 0xFF00FF;  // the caption's "nothing drawn" colour for box and shadow
constexpr long kCaptionType = 1000;
constexpr int kStretchPreserveAspect = 2;
constexpr int kAudioGroup = 1;
constexpr long kFadeIn = 1002, kFadeOut = 1003;  // volume effect kinds

long ClipStart(int j) { return kClipStepMs * j; }

std::string FontFile() {
  vs::ProgramResult r = vs::RunProgram({"fc-match", "-f", "%{file}", "Arial"});
  return r.exit_code == 0 ? r.output : "";
}

long ClipEnd(int j) { return ClipStart(j) + kClipMs; }
}  // namespace

std::vector<std::string> MakeReferenceClips(const std::string& folder, const ProjectShape& shape) {
  const char* pictures[] = {"testsrc2", "smptehdbars", "testsrc"};
  const int tones[] = {330, 440, 550};
  std::vector<std::string> clips;
  for (int j = 0; j < shape.clips; ++j) {
    const std::string path = folder + "/clip" + std::to_string(shape.width) + "_" + std::to_string(j) + ".mp4";
    if (j >= 3) {  // the patterns repeat: so do the files
      const std::string same = clips[std::size_t(j % 3)];
      std::error_code ec;
      std::filesystem::copy_file(same, path, std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) return {};
      clips.push_back(path);
      continue;
    }
    const std::string picture = std::string(pictures[j]) + "=s=" + std::to_string(shape.width) + "x" +
                                std::to_string(shape.height) + ":r=30:d=4";
    const std::string tone = "sine=f=" + std::to_string(tones[j]) + ":d=4:r=44100";
    TimedRun made = RunTimed({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                              picture, "-f", "lavfi", "-i", tone, "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                              "yuv420p", "-c:a", "aac", "-b:a", "128k", "-ac", "2", "-shortest", path});
    if (!made.ok) {
      std::fprintf(stderr, "ffmpeg could not make %s: %s\n", path.c_str(), made.output.c_str());
      return {};
    }
    clips.push_back(path);
  }
  return clips;
}

std::string CrossFadeGraph(const std::vector<std::string>& pictures, const Caption& caption, bool lossless) {
  const double fade = kCrossfadeMs / 1000.0;
  std::string graph;
  char step[200];
  // The cross-fades mix plane by plane: xfade takes no 4:2:0 pictures, and
  // the 4:4:4 round trip FFmpeg would insert for it filters the chroma, which
  // is no part of the composition.
  const char* planes[] = {"y", "u", "v"};
  std::string last[3];
  const int clips = int(pictures.size());
  for (int j = 0; j < clips; ++j) {
    std::snprintf(step, sizeof step, "[%s]extractplanes=y+u+v[p%dy][p%du][p%dv];", pictures[j].c_str(), j, j, j);
    graph += step;
  }
  for (int c = 0; c < 3; ++c) last[c] = std::string("p0") + planes[c];
  // xfade's own fade truncates its mix, half a level darker on average than
  // the exact blend; the reference rounds it (the timed command keeps the
  // fast built-in fade).
  const char* transition = lossless ? "custom:expr='A*P+B*(1-P)+0.5'" : "fade";
  for (int j = 1; j < clips; ++j)
    for (int c = 0; c < 3; ++c) {
      std::snprintf(step, sizeof step, "[%s][p%d%s]xfade=transition=%s:duration=%g:offset=%g[x%d%s];", last[c].c_str(), j,
                    planes[c], transition, fade, (kClipStepMs * j) / 1000.0, j, planes[c]);
      graph += step;
      last[c] = "x" + std::to_string(j) + planes[c];
    }
  graph += "[" + last[0] + "][" + last[1] + "][" + last[2] + "]mergeplanes=0x001020:yuv420p,";
  std::snprintf(step, sizeof step, "drawtext=fontsize=%ld:fontcolor=white:x=%ld-text_w/2:y=%ld-text_h/2:fontfile='",
                caption.font_size, caption.centre_x, caption.centre_y);
  graph.append(step).append(FontFile());
  graph.append("':text='").append(caption.text).append("',format=yuv420p[v]");
  return graph;
}

std::vector<std::string> OutputArguments(const ProjectShape& shape, bool lossless, const std::string& out) {
  const std::string gop = std::to_string(int(kSecondsPerKeyframe * kFrameRate));
  std::vector<std::string> argv{
      "-s", std::to_string(shape.width) + "x" + std::to_string(shape.height), "-r", "30", "-c:v", "libx264"};
  if (lossless)
    argv.insert(argv.end(), {"-preset", "ultrafast", "-qp", "0"});
  else
    argv.insert(argv.end(), {"-preset", "veryfast", "-tune", "zerolatency", "-profile:v", "main", "-bf", "0", "-g", gop,
                             "-b:v", std::to_string(kVideoKBitrate) + "k"});
  argv.insert(argv.end(), {"-c:a", "aac", "-b:a", std::to_string(kAudioKBitrate) + "k", "-ar",
                           std::to_string(kSampleRate), "-ac", "2", out});
  return argv;
}

std::vector<std::string> FfmpegReferenceCommand(const std::vector<std::string>& clips, const Caption& caption,
                                                const std::string& out, const ProjectShape& shape, bool lossless) {
  const double fade = kCrossfadeMs / 1000.0;
  char step[200];
  std::vector<std::string> pictures;
  for (int j = 0; j < shape.clips; ++j) pictures.push_back(std::to_string(j) + ":v");
  std::string graph = CrossFadeGraph(pictures, caption, lossless) + ";";
  // The sound comes from a second opening of each file (inputs clips..2 x
  // clips - 1): read with the picture, the sound that the cross-fades take
  // late would have the pictures decoded far ahead and held (gigabytes at
  // twelve clips).
  std::string sound = std::to_string(shape.clips) + ":a";
  for (int j = 1; j < shape.clips; ++j) {
    std::snprintf(step, sizeof step, "[%s][%d:a]acrossfade=d=%g[a%d]%s", sound.c_str(), shape.clips + j, fade, j,
                  j + 1 < shape.clips ? ";" : "");
    graph += step;
    std::snprintf(step, sizeof step, "a%d", j);
    sound = step;
  }
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  for (int j = 0; j < shape.clips; ++j) argv.insert(argv.end(), {"-an", "-i", clips[j]});
  for (int j = 0; j < shape.clips; ++j) argv.insert(argv.end(), {"-vn", "-i", clips[j]});
  argv.insert(argv.end(), {"-filter_complex", graph, "-map", "[v]", "-map", "[" + sound + "]"});
  const std::vector<std::string> output = OutputArguments(shape, lossless, out);
  argv.insert(argv.end(), output.begin(), output.end());
  return argv;
}

bool DescribeCrossFades(EditorClient& editor, const ProjectShape& shape) {
  LONG placed = 0;
  // The crossfade that joins clip j to clip j + 1 lies on track j + 1 over their overlap.
  Bstr no_name(u"");
  for (int j = 0; j + 1 < shape.clips; ++j) {
    if (!editor.Check(
            "AddTransition(" + std::to_string(j) + ")",
            editor->AddTransition(j, 0, j + 1, 2, ClipStart(j + 1), ClipEnd(j), &kFade, no_name.Get(), 0.0, &placed),
            &placed))
      return false;
  }
  return true;
}

bool DescribeCaptions(EditorClient& editor, const std::vector<Caption>& captions, const ProjectShape& shape) {
  LONG placed = 0;
  // Each caption once per main clip it touches, on that clip's track and cut to it.
  Bstr font(u"Arial");
  int number = 0;
  for (const Caption& c : captions) {
    Bstr text(c.text);
    for (int j = 0; j < shape.clips; ++j) {
      const long start = std::max(c.start, ClipStart(j)), end = std::min(c.end, ClipEnd(j));
      if (start >= end) continue;
      if (!editor.Check("AddGlyphora(" + std::to_string(number) + ")",
                        editor->AddGlyphora(number, 0, j, start, end, kCaptionType, font.Get(), c.font_size, kWhite, 0,
                                            0, kNoBox, kNoBox, c.centre_x, c.centre_y, 0, 0, 0, 0, text.Get(), &placed),
                        &placed))
        return false;
      ++number;
    }
  }
  return true;
}

bool DescribeProject(EditorClient& editor, const std::vector<std::string>& clips, const std::vector<Caption>& captions,
                     const ProjectShape& shape) {
  INT added = 0;
  LONG placed = 0;
  // One main clip per video track, its sound on the audio track of the same number.
  for (int j = 0; j < shape.clips; ++j) {
    Bstr path(clips[j]);
    const std::string which = "(clip " + std::to_string(j) + ")";
    if (!editor.Check("AddVideoSourceFile" + which,
                      editor->AddVideoSourceFile(path.Get(), 0, j, 0, 0, kClipMs, ClipStart(j), ClipEnd(j), 0,
                                                 kStretchPreserveAspect, &added),
                      &added))
      return false;
    if (!editor.Check("AddAudioSourceFile" + which,
                      editor->AddAudioSourceFile(path.Get(), 0, j, 0, 0, kClipMs, ClipStart(j), ClipEnd(j), &added), &added))
      return false;
  }
  if (!DescribeCrossFades(editor, shape)) return false;
  // The sound cross-fades over the same overlaps: the clip before fades out
  // while the next one fades in, as ffmpeg's acrossfade does.
  Bstr no_text(u"");
  int effect = 0;
  for (int j = 0; j < shape.clips; ++j) {
    const struct {
      bool wanted;
      long start, kind;
    } fades[] = {{j > 0, ClipStart(j), kFadeIn}, {j + 1 < shape.clips, ClipEnd(j) - kCrossfadeMs, kFadeOut}};
    for (const auto& fade : fades) {
      if (!fade.wanted) continue;
      if (!editor.Check("AddEffect(sound fade " + std::to_string(effect) + ")",
                        editor->AddEffect(effect, kAudioGroup, 0, j, fade.start, fade.start + kCrossfadeMs, fade.kind, 0,
                                          no_text.Get(), 0, 1.0, 0, 0, 0, 0, &placed),
                        &placed))
        return false;
      ++effect;
    }
  }
  return DescribeCaptions(editor, captions, shape);
}

}  // namespace vs::bench
