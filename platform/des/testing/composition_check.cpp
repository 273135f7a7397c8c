/*
 * Renders each video group of a timeline by two paths, compares the I420 bytes frame by frame, and
 * turns the result into a pass or a message. CompareWithRgbComposition gathers the differences;
 * OutsideOneConversion holds them against fixed limits.
 */
#include "des/testing/composition_check.h"

#include <cstdlib>
#include <vector>

#include "des/frame_timing.h"
#include "des/group_frame_writer.h"
#include "des/render_plan.h"
#include "des/video_group_renderer.h"

namespace vs::des::testing {

PathDifference CompareWithRgbComposition(IAMTimeline* timeline) {
  PathDifference d;
  // Two separate snapshots, because renderers keep run-time state in their plan and one path must
  // not see what the other left there.
  std::vector<GroupPlan> delivered, plain;
  if (FAILED(MakeGroupPlans(timeline, &delivered)) || FAILED(MakeGroupPlans(timeline, &plain))) return d;
  double sum = 0, samples = 0;
  for (std::size_t g = 0; g < delivered.size(); ++g) {
    if (delivered[g].format.kind != GroupFormat::Kind::kVideo) continue;
    GroupPlan &a = delivered[g], &b = plain[g];
    const LONG w = a.format.width, h = a.format.height;
    VideoGroupRenderer renderer_a(a), renderer_b(b);
    GroupFrameWriter writer_a(w, h, Delivery::kI420), writer_b(w, h, Delivery::kI420);
    std::vector<std::uint8_t> out_a(writer_a.FrameBytes()), out_b(out_a.size());
    // In I420 the luma plane comes first: a 640 x 480 frame has 307,200 luma bytes, then 153,600
    // of chroma.
    const std::size_t luma = std::size_t(w) * h;
    const LONGLONG frames = FrameCountIn(0, a.duration, a.rate);
    for (LONGLONG n = 0; n < frames; ++n) {
      const FrameMoment m = MomentOfFrame(n, a.rate, a.duration);
      WriteGroupFrame(renderer_a, writer_a, m, out_a.data());
      writer_b.Write(*renderer_b.Render(m).frame, out_b.data());
      for (std::size_t i = 0; i < out_a.size(); ++i) {
        const int diff = std::abs(int(out_a[i]) - int(out_b[i]));
        sum += diff;
        int& max = i < luma ? d.max_luma : d.max_chroma;
        if (diff > max) {
          max = diff;
          // Chroma positions count from the start of the first chroma plane and run on through the
          // second.
          const std::size_t at = i < luma ? i : i - luma;
          d.worst = "group " + std::to_string(g) + " frame " + std::to_string(n) + (i < luma ? " luma" : " chroma") +
                    " sample " + std::to_string(at) + ": " + std::to_string(out_a[i]) + " against " +
                    std::to_string(out_b[i]);
        }
      }
      // Counted in samples, so larger frames weigh more in the mean.
      samples += double(out_a.size());
      ++d.frames;
    }
  }
  d.mean = samples > 0 ? sum / samples : 0;
  d.ok = true;
  return d;
}

std::string OutsideOneConversion(const PathDifference& d, long long frames) {
  if (!d.ok) return "the timeline could not be rendered";
  std::string wrong;
  // Without this test a timeline that gave no frames would pass, as all its differences are 0.
  if (d.frames < frames) wrong += std::to_string(d.frames) + " frames compared; ";
  // The limits themselves pass for single samples: luma 2 is accepted and 3 is not. The mean must
  // stay below 0.5.
  if (d.max_luma > 2) wrong += "luma up to " + std::to_string(d.max_luma) + " apart; ";
  if (d.max_chroma > 3) wrong += "chroma up to " + std::to_string(d.max_chroma) + " apart; ";
  if (d.mean >= 0.5) wrong += "a mean difference of " + std::to_string(d.mean) + "; ";
  return wrong.empty() ? wrong : wrong + "the largest at " + d.worst;
}

}  // namespace vs::des::testing
