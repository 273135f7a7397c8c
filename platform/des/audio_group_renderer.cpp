/*
 * Mixes a block of timeline samples by walking the layer tree and adding each source into a 32-bit
 * accumulator. Gains travel down the recursion, one per frame: GainsOf multiplies a layer's volume
 * effects into its parent's, and MixSource applies the result. A source's reader is opened at the
 * first block that overlaps it and is kept in the plan. Clamping to the output width comes after
 * the whole tree has been added.
 */
#include "des/audio_group_renderer.h"

#include <algorithm>

#include "des/audio_source_reader.h"
#include "des/frame_timing.h"
#include "des/property_setter.h"

namespace vs::des {

AudioGroupRenderer::AudioGroupRenderer(GroupPlan& plan) : plan_(plan) {}
AudioGroupRenderer::~AudioGroupRenderer() = default;

void AudioGroupRenderer::Render(LONGLONG first, std::size_t frames, std::uint8_t* out) {
  const std::size_t count = frames * std::size_t(Channels());
  // The count is in samples, not frames, and every block starts from silence.
  accumulator_.assign(count, 0);
  MixLayer(plan_.root, first, frames, std::vector<float>(frames, 1.0f));
  if (CloseIdleReaders(plan_.root, SampleTime(first, Rate()))) ReturnFreedMemory();
  if (plan_.format.bits_per_sample == 8)
    SaturateToU8(accumulator_.data(), out, count);
  else
    SaturateToS16(accumulator_.data(), reinterpret_cast<std::int16_t*>(out), count);
}

std::vector<float> AudioGroupRenderer::GainsOf(const LayerPlan& layer, LONGLONG first, std::size_t frames,
                                               const std::vector<float>& parent) const {
  std::vector<float> gains = parent;
  for (const auto& effect : layer.effects) {
    if (effect.clsid != CLSID_AudMixer || !effect.setter) continue;
    const NamedProperty* vol = AsPropertySetter(effect.setter.Get())->Find(u"Vol");
    if (!vol) continue;
    // Only the samples inside the effect's span are looked at: a timeline
    // of many clips has a volume effect on each, and most lie outside the
    // block.
    if (frames == 0 || !effect.Overlaps(SampleTime(first, Rate()), SampleTime(first + LONGLONG(frames) - 1, Rate())))
      continue;
    const VolumeEnvelope envelope(vol->values);
    for (std::size_t f = 0; f < frames; ++f) {
      const REFERENCE_TIME t = SampleTime(first + LONGLONG(f), Rate());
      // Effects on one layer multiply: levels 0.5 and 0.5 leave a gain of 0.25. The envelope
      // counts time from the effect's start, not from the timeline's.
      if (effect.ActiveAt(t)) gains[f] *= float(envelope.At(t - effect.start));
    }
  }
  return gains;
}

void AudioGroupRenderer::MixLayer(LayerPlan& layer, LONGLONG first, std::size_t frames,
                                  const std::vector<float>& parent) {
  const std::vector<float> gains = GainsOf(layer, first, frames, parent);
  // Only a track's sources are mixed; other layers just pass their gains on to their children.
  if (layer.is_track) {
    for (auto& source : layer.sources) MixSource(source, first, frames, gains);
    return;
  }
  for (auto& child : layer.children) MixLayer(child, first, frames, gains);
}

void AudioGroupRenderer::MixSource(SourcePlan& source, LONGLONG first, std::size_t frames,
                                   const std::vector<float>& gains) {
  if (source.unreadable || source.path.empty() || source.is_color) return;  // silence
  // With first 1000, 480 frames and a source that starts at sample 1200 and runs past the block,
  // begin is 1200 and end 1480, so 280 frames go in at offset 200.
  const LONGLONG begin = std::max(first, SampleAt(source.start, Rate()));
  const LONGLONG end = std::min(first + LONGLONG(frames), SampleAt(source.stop, Rate()));
  if (end <= begin) return;
  if (!source.audio) {
    source.audio = std::make_unique<AudioSourceReader>();
    if (!source.audio->Open(source.path, Rate(), Channels())) {
      source.audio.reset();
      // The mark stops later blocks from trying to open the same source again and from listing it
      // twice.
      source.unreadable = true;
      plan_.unreadable_sources.push_back(source.path);
      return;
    }
  }
  const std::size_t n = std::size_t(end - begin);
  samples_.resize(n * std::size_t(Channels()));
  // Sound plays at its own speed from the media start (no time stretching).
  const LONGLONG media = SampleAt(source.media_start, Rate()) + (begin - SampleAt(source.start, Rate()));
  source.audio->Read(media, n, samples_.data());
  const std::size_t offset = std::size_t(begin - first);
  MixAdd(accumulator_.data() + offset * std::size_t(Channels()), samples_.data(), gains.data() + offset, n,
         Channels());
}

}  // namespace vs::des
