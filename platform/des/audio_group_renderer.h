// Mixes the sound of one audio group: every track's sources converted to the
// group format, scaled by the "Vol" envelopes of the audio mixer effects on
// the track and the compositions above it (only within each effect's span),
// summed with saturation; silence where nothing plays.
#pragma once
#include <vector>

#include "des/audio_mixer.h"
#include "des/render_plan.h"

namespace vs::des {

class AudioGroupRenderer {
 public:
  explicit AudioGroupRenderer(GroupPlan& plan);
  ~AudioGroupRenderer();

  // Writes `frames` frames from timeline sample `first` in the group's
  // format (16-bit signed or 8-bit unsigned PCM, interleaved) into out.
  void Render(LONGLONG first, std::size_t frames, std::uint8_t* out);
  LONG Rate() const { return plan_.format.samples_per_sec; }
  int Channels() const { return int(plan_.format.channels); }
  std::size_t BytesPerFrame() const { return std::size_t(plan_.format.channels) * plan_.format.bits_per_sample / 8; }

 private:
  void MixLayer(LayerPlan& layer, LONGLONG first, std::size_t frames, const std::vector<float>& gains);
  void MixSource(SourcePlan& source, LONGLONG first, std::size_t frames, const std::vector<float>& gains);
  // The layer's own envelopes multiplied into a copy of the parent's gains.
  std::vector<float> GainsOf(const LayerPlan& layer, LONGLONG first, std::size_t frames,
                             const std::vector<float>& parent) const;

  GroupPlan& plan_;
  std::vector<std::int32_t> accumulator_;
  std::vector<std::int16_t> samples_;
};

}  // namespace vs::des
