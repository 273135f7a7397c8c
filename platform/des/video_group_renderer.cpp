#include "des/video_group_renderer.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

#include "base/log.h"
#include "com/creation.h"
#include "des/group_frame_writer.h"
#include "des/still_picture.h"
#include "des/video_source_reader.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::des {

namespace {
// How long before a clip comes in its reader starts opening.
constexpr REFERENCE_TIME kLookAhead = 15'000'000;  // 1.5 s

SourcePlan* VisibleSource(LayerPlan& layer, REFERENCE_TIME pick) {
  auto it = std::find_if(layer.sources.begin(), layer.sources.end(),
                         [pick](const SourcePlan& s) { return s.VisibleAt(pick); });
  return it == layer.sources.end() ? nullptr : &*it;
}

TransformPlan* VisibleTransform(std::vector<TransformPlan>& plans, REFERENCE_TIME pick) {
  auto it = std::find_if(plans.begin(), plans.end(), [pick](const TransformPlan& p) { return p.VisibleAt(pick); });
  return it == plans.end() ? nullptr : &*it;
}

void LayOverlayParts(const GroupFrameWriter& writer, const OverlayPart* parts, std::size_t count, std::uint8_t* planes) {
  for (std::size_t i = 0; i < count; ++i)
    writer.LayOverlay(parts[i].Frame(), parts[i].area.left, parts[i].area.top, planes);
}

// The part `area` of a still's kept frame into `out`, when `picture` is the
// still's fitted picture (no conversion at all); false otherwise.
bool DrawStill(const SourcePlan& source, const Picture& picture, const PixelRect& area, DXFrame& out) {
  if (!source.still || picture.data[0] != source.still->Fitted().data[0]) return false;
  const DXFrame& kept = source.still->Frame();
  for (LONG y = area.top; y < area.bottom; ++y)
    std::memcpy(out.Row(y) + area.left, kept.Row(y) + area.left, std::size_t(area.Width()) * 4);
  return true;
}
}  // namespace

VideoGroupRenderer::VideoGroupRenderer(GroupPlan& plan, bool fast) : plan_(plan), fast_(fast) { KeepFrameBlocksApart(); }
VideoGroupRenderer::~VideoGroupRenderer() = default;

DXFrame& VideoGroupRenderer::Ready(FrameBuffer& buffer) {
  // Every user writes the frame (or the rows it reads) first.
  if (buffer.Frame().width != Width() || buffer.Frame().height != Height()) buffer.ResizeUnfilled(Width(), Height());
  return buffer.Frame();
}

DXFrame& VideoGroupRenderer::Spare(LayerPlan& layer, const DXFrame* busy) {
  DXFrame& content = Ready(layer.content);
  return busy && busy->data == content.data ? Ready(layer.scratch) : content;
}

RenderedFrame VideoGroupRenderer::Render(const FrameMoment& m, GroupFrameWriter* straight) {
  RenderedFrame result;
  planes_writer_ = straight && straight->KeepsPlanes() ? straight : nullptr;
  composed_ = Whole();
  limit_failed_ = false;
  overlay_effects_.clear();
  overlay_count_ = 0;
  SourcePlan* lone = straight ? LoneSource(plan_.root, m) : nullptr;
  if (lone && SourcePicture(*lone, m.pick, &lone_picture_) && straight->TakesStraight(lone_picture_)) {
    const Placement place = PlacePicture(lone_picture_, Width(), Height(), lone->stretch_mode);
    if (place.dest == PixelRect{0, 0, Width(), Height()} && DrawOverlays(overlay_effects_)) {
      result.picture = &lone_picture_;
      result.window = place.source;
      result.overlays = overlay_parts_.data();
      result.overlay_count = overlay_count_;
    }
  }
  if (!result.picture && planes_writer_) result.planes = MixedPictures(m);
  if (!result.picture && !result.planes) {
    LimitArea(m);
    LayerFrame composed = RenderLayer(plan_.root, m);
    if (Limited() && (limit_failed_ || !composed.twin)) {
      // A layer could not keep its planes: its pixels outside the effects' are needed too.
      composed_ = Whole();
      limit_failed_ = false;
      composed = RenderLayer(plan_.root, m);
    }
    result.frame = composed.frame;
    result.twin = composed.twin;
    result.composed = composed_;
    if (!result.frame) {
      DXFrame& black = Ready(plan_.root.content);
      FillSolid(black, kOpaqueBlack);
      result.frame = &black;
      result.twin = nullptr;
    }
  }
  composed_ = Whole();
  limit_failed_ = false;
  const bool closed = CloseIdleReaders(plan_.root, m.start);
  if (ReleaseIdleLayers(plan_.root, m.start, kLookAhead) || closed) ReturnFreedMemory();
  OpenUpcomingReaders(plan_.root, m.start);
  planes_writer_ = nullptr;
  return result;
}

bool VideoGroupRenderer::Shows(const LayerPlan& layer, REFERENCE_TIME pick) const {
  if (layer.is_track)
    return std::any_of(layer.sources.begin(), layer.sources.end(),
                       [pick](const SourcePlan& s) { return s.VisibleAt(pick) && !s.unreadable; });
  return std::any_of(layer.children.begin(), layer.children.end(),
                     [&](const LayerPlan& child) { return Shows(child, pick); });
}

SourcePlan* VideoGroupRenderer::LoneSource(LayerPlan& layer, const FrameMoment& m) {
  const REFERENCE_TIME pick = m.pick;
  SourcePlan* lone = nullptr;
  if (layer.is_track) {
    lone = TrackFileSource(layer, pick);
  } else {
    // The topmost child that shows decides: with a transition, two layers meet.
    auto child = std::find_if(layer.children.rbegin(), layer.children.rend(),
                              [&](const LayerPlan& c) { return Shows(c, pick); });
    if (child != layer.children.rend() && !VisibleTransform(child->transitions, pick)) lone = LoneSource(*child, m);
  }
  // The layer's effects go over what its children drew.
  return lone && GatherOverlays(layer, m, overlay_effects_) ? lone : nullptr;
}

bool VideoGroupRenderer::GatherOverlays(LayerPlan& layer, const FrameMoment& m, std::vector<TransformPlan*>& into) {
  for (auto& effect : layer.effects) {
    if (!effect.VisibleAt(m.pick)) continue;
    // Laid over the planes only where a block mean is what the conversion makes.
    if (!planes_writer_ || Width() % 2 != 0 || Height() % 2 != 0) return false;
    // One that cannot be made is left out of the frame, as when composed.
    if (!PrepareTransform(effect, m, 1)) continue;
    if (!effect.overlay || !effect.area) return false;
    into.push_back(&effect);
  }
  return true;
}

bool VideoGroupRenderer::DrawOverlays(const std::vector<TransformPlan*>& effects) {
  overlay_count_ = 0;
  for (TransformPlan* effect : effects) {
    LONG l = 0, t = 0, r = 0, b = 0;
    if (effect->area->GetDrawnArea(&l, &t, &r, &b) != S_OK) return false;
    l = std::max<LONG>(l, 0), t = std::max<LONG>(t, 0), r = std::min(r, Width()), b = std::min(b, Height());
    if (r <= l || b <= t) continue;  // it draws nothing now
    if (overlay_parts_.size() <= overlay_count_) overlay_parts_.emplace_back();
    OverlayPart& part = overlay_parts_[overlay_count_];
    part.area = {l, t, r, b};
    part.pixels.assign(std::size_t(r - l) * std::size_t(b - t), 0);
    DXFrame frame = part.Frame();
    if (effect->overlay->DrawOverlay(&frame, l, t) != S_OK) return false;
    ++overlay_count_;
  }
  if (overlay_count_ > 1) MergeOverlays();
  return true;
}

bool VideoGroupRenderer::LayOverlays(const std::vector<TransformPlan*>& effects, std::uint8_t* planes) {
  if (effects.empty()) return true;
  const bool drawn = DrawOverlays(effects);
  if (drawn) LayOverlayParts(*planes_writer_, overlay_parts_.data(), overlay_count_, planes);
  overlay_count_ = 0;
  return drawn;
}

void VideoGroupRenderer::MergeOverlays() {
  PixelRect all = overlay_parts_[0].area;
  for (std::size_t i = 1; i < overlay_count_; ++i) {
    const PixelRect& a = overlay_parts_[i].area;
    all = {std::min(all.left, a.left), std::min(all.top, a.top), std::max(all.right, a.right),
           std::max(all.bottom, a.bottom)};
  }
  if (overlay_parts_.size() <= overlay_count_) overlay_parts_.emplace_back();
  OverlayPart& merged = overlay_parts_[overlay_count_];
  merged.area = all;
  merged.pixels.assign(std::size_t(all.Width()) * std::size_t(all.Height()), 0);
  const DXFrame to = merged.Frame();
  for (std::size_t i = 0; i < overlay_count_; ++i) {
    const OverlayPart& part = overlay_parts_[i];
    const DXFrame from = part.Frame();
    for (LONG y = 0; y < from.height; ++y) {
      const std::uint32_t* in = from.Row(y);
      std::uint32_t* out = to.Row(part.area.top - all.top + y) + (part.area.left - all.left);
      for (LONG x = 0; x < from.width; ++x) out[x] = dxt::Over(out[x], in[x]);
    }
  }
  std::swap(overlay_parts_[0], merged);
  overlay_count_ = 1;
}

SourcePlan* VideoGroupRenderer::TrackFileSource(LayerPlan& track, REFERENCE_TIME pick) {
  if (!track.is_track) return nullptr;
  SourcePlan* source = VisibleSource(track, pick);
  return source && !source->is_color && !source->unreadable && !source->path.empty() ? source : nullptr;
}

bool VideoGroupRenderer::PicturePlanes(SourcePlan& source, REFERENCE_TIME pick, std::vector<std::uint8_t>& planes,
                                       KeptPlanes* kept, bool writable) {
  Picture picture;
  if (!SourcePicture(source, pick, &picture) || !planes_writer_->TakesStraight(picture)) return false;
  const PixelRect whole{0, 0, Width(), Height()};
  const Placement place = PlacePicture(picture, Width(), Height(), source.stretch_mode);
  const bool unscaled = picture.width == Width() && picture.height == Height() && place.source == whole;
  // A picture scaled to fill the frame is scaled into the planes (its
  // colours, which RGB may not hold, kept), unless drawings go over it.
  if (place.dest != whole || (!unscaled && writable)) return false;
  if (unscaled && !writable && planes_writer_->KeepInPlace(picture, kept)) return true;
  planes.resize(planes_writer_->FrameBytes());
  if (!planes_writer_->WritePicture(picture, place.source, planes.data())) return false;
  *kept = planes_writer_->KeptIn(planes.data());
  return true;
}

bool VideoGroupRenderer::MixKept(TransformPlan& transition, const KeptPlanes& a, const KeptPlanes& b,
                                 std::vector<std::uint8_t>& planes, KeptPlanes* out) {
  // Row by row, reading a's and b's planes where they are; out may be a.
  planes.resize(planes_writer_->FrameBytes());
  *out = planes_writer_->KeptIn(planes.data());
  for (int i = 0; i < 3; ++i) {
    const LONG rows = i == 0 ? Height() : (Height() + 1) / 2, bytes = i == 0 ? Width() : (Width() + 1) / 2;
    const bool packed = a.linesize[i] == bytes && b.linesize[i] == bytes && out->linesize[i] == bytes;
    for (LONG y = 0; y < rows; y += packed ? rows : 1) {
      auto* to = const_cast<std::uint8_t*>(out->data[i]) + std::ptrdiff_t(y) * out->linesize[i];
      if (FAILED(transition.mix->MixBytes(a.data[i] + std::ptrdiff_t(y) * a.linesize[i],
                                          b.data[i] + std::ptrdiff_t(y) * b.linesize[i], to,
                                          std::size_t(bytes) * std::size_t(packed ? rows : 1))))
        return false;
    }
  }
  return true;
}

const std::uint8_t* VideoGroupRenderer::MixedPictures(const FrameMoment& m) {
  // Down from the group through compositions whose topmost child that shows
  // covers the rest, to the one where that child comes in by a transition;
  // the effects of the layers passed go over the mix.
  std::vector<LayerPlan*> outer;
  LayerPlan* layer = &plan_.root;
  std::vector<LayerPlan>::reverse_iterator top;
  TransformPlan* transition = nullptr;
  for (;;) {
    if (layer->is_track) return nullptr;
    top = std::find_if(layer->children.rbegin(), layer->children.rend(),
                       [&](const LayerPlan& child) { return Shows(child, m.pick); });
    if (top == layer->children.rend()) return nullptr;
    outer.push_back(layer);
    transition = VisibleTransform(top->transitions, m.pick);
    if (transition) break;
    layer = &*top;
  }
  // The next child down that shows is what the top one comes in over.
  auto below = std::find_if(std::next(top), layer->children.rend(),
                            [&](const LayerPlan& child) { return Shows(child, m.pick); });
  if (below == layer->children.rend() || VisibleTransform(below->transitions, m.pick)) return nullptr;
  SourcePlan* b = TrackFileSource(*top, m.pick);
  SourcePlan* a = TrackFileSource(*below, m.pick);
  if (!a || !b || !PrepareTransform(*transition, m, 2) || !transition->mix) return nullptr;
  // Every effect of the moment must draw apart.
  std::vector<TransformPlan*>& over_a = overlays_a_;
  std::vector<TransformPlan*>& over_b = overlays_b_;
  over_a.clear();
  over_b.clear();
  overlay_effects_.clear();
  if (!GatherOverlays(*below, m, over_a) || !GatherOverlays(*top, m, over_b)) return nullptr;
  for (auto it = outer.rbegin(); it != outer.rend(); ++it)
    if (!GatherOverlays(**it, m, overlay_effects_)) return nullptr;
  // Over a mix of drawn-on pictures a chroma block no longer holds one
  // colour under the outer drawings: its mean would not be what shows.
  if (!overlay_effects_.empty() && (!over_a.empty() || !over_b.empty())) return nullptr;
  KeptPlanes kept_a, kept_b, mixed;
  if (!PicturePlanes(*a, m.pick, mix_a_, &kept_a, !over_a.empty()) ||
      !PicturePlanes(*b, m.pick, mix_b_, &kept_b, !over_b.empty()))
    return nullptr;
  // The tracks' drawings go over their own pictures, the outer ones over the mix.
  if (!LayOverlays(over_a, mix_a_.data()) || !LayOverlays(over_b, mix_b_.data()) ||
      !MixKept(*transition, kept_a, kept_b, mix_out_, &mixed) || !LayOverlays(overlay_effects_, mix_out_.data()))
    return nullptr;
  return mix_out_.data();
}

void VideoGroupRenderer::OpenUpcomingReaders(LayerPlan& layer, REFERENCE_TIME t) {
  for (auto& source : layer.sources) {
    if (source.is_color || source.unreadable || source.path.empty() || source.video ||
        source.upcoming_video.valid() || source.start <= t || source.start > t + kLookAhead)
      continue;
    // The worker also decodes the first picture, which is the slow part.
    source.upcoming_video = std::async(std::launch::async, [path = source.path, first = source.MediaTimeAt(source.start + 1)] {
      auto reader = std::make_unique<VideoSourceReader>();
      if (!reader->Open(path)) return std::unique_ptr<VideoSourceReader>();
      Picture picture;
      reader->PictureAt(first, &picture);
      return reader;
    });
  }
  for (auto& child : layer.children) OpenUpcomingReaders(child, t);
}

bool VideoGroupRenderer::SourcePicture(SourcePlan& source, REFERENCE_TIME pick, Picture* picture) {
  if (source.unreadable || source.path.empty()) return false;
  if (source.still && source.still->Holds(Width(), Height(), source.stretch_mode)) {
    *picture = source.still->Fitted();
    return true;
  }
  if (!source.video && source.upcoming_video.valid()) {
    source.video = source.upcoming_video.get();
    if (!source.video) {
      source.unreadable = true;
      plan_.unreadable_sources.push_back(source.path);
      return false;
    }
  }
  if (!source.video) {
    source.video = std::make_unique<VideoSourceReader>();
    if (!source.video->Open(source.path)) {
      source.unreadable = true;
      source.video.reset();
      plan_.unreadable_sources.push_back(source.path);
      return false;
    }
  }
  if (!source.video->PictureAt(source.MediaTimeAt(pick), picture)) return false;
  if (!source.video->IsStill()) return true;
  // A photo is fitted into the frame once, in the planes an output that
  // keeps them reads; every later frame shows the kept picture.
  if (!source.still) source.still = std::make_unique<StillPicture>(fast_);
  if (!source.still->Fit(*picture, Width(), Height(), source.stretch_mode, planes_writer_ != nullptr)) {
    source.still.reset();
    return true;  // drawn as decoded, as far as it can be
  }
  *picture = source.still->Fitted();
  source.video.reset();  // the decoded picture (camera-sized) is not needed again
  return true;
}

bool VideoGroupRenderer::DrawSource(SourcePlan& source, REFERENCE_TIME pick, DXFrame& out, Picture* picture) {
  if (source.is_color) {
    FillSolid(out, source.color);
    return true;
  }
  if (!SourcePicture(source, pick, picture)) return false;
  if (DrawStill(source, *picture, Whole(), out)) return true;
  if (!source.scaler) source.scaler = std::make_unique<PictureScaler>(fast_);
  return source.scaler->Draw(*picture, source.stretch_mode, out);
}

bool VideoGroupRenderer::CanKeepPlanes(const SourcePlan& source, const Picture& picture) const {
  if (!planes_writer_ || source.is_color || picture.width != Width() || picture.height != Height() ||
      !planes_writer_->TakesStraight(picture))
    return false;
  const PixelRect whole{0, 0, Width(), Height()};
  const Placement place = PlacePicture(picture, Width(), Height(), source.stretch_mode);
  return place.dest == whole && place.source == whole;
}

const PlanesTwin* VideoGroupRenderer::KeepPlanes(LayerPlan& layer, const SourcePlan& source, const Picture& picture,
                                                 const DXFrame& drawn) {
  if (!CanKeepPlanes(source, picture)) return nullptr;
  PlanesTwin& twin = layer.twin;
  // The decoder's planes are read where they are when they hold the
  // delivered numbers; else converted once into the twin's own.
  if (!planes_writer_->KeepInPlace(picture, &twin.kept)) {
    twin.planes.resize(planes_writer_->FrameBytes());
    if (!planes_writer_->WritePicture(picture, {0, 0, Width(), Height()}, twin.planes.data())) return nullptr;
    twin.kept = planes_writer_->KeptIn(twin.planes.data());
  }
  DXFrame& base = Ready(twin.base);
  const PixelRect& c = composed_;
  for (LONG y = c.top; y < c.bottom; ++y)
    std::memcpy(base.Row(y) + c.left, drawn.Row(y) + c.left, std::size_t(c.Width()) * 4);
  return &twin;
}

bool VideoGroupRenderer::DrawSourceArea(SourcePlan& source, REFERENCE_TIME pick, DXFrame& out, Picture* picture) {
  if (source.is_color || !SourcePicture(source, pick, picture) || !CanKeepPlanes(source, *picture)) return false;
  if (DrawStill(source, *picture, composed_, out)) return true;
  if (!source.scaler) source.scaler = std::make_unique<PictureScaler>(fast_);
  return source.scaler->DrawArea(*picture, composed_, out);
}

bool VideoGroupRenderer::MixArea(TransformPlan& transition, const DXFrame& a, const DXFrame& b, DXFrame& out) {
  const PixelRect& c = composed_;
  const std::size_t row = std::size_t(Width()) * 4, bytes = std::size_t(std::max<LONG>(c.Width(), 0)) * 4;
  // Whole rows of frames without gaps between them mix in one call, which
  // splits it into bands.
  const bool packed =
      bytes == row && out.stride == std::ptrdiff_t(row) && a.stride == out.stride && b.stride == out.stride;
  const std::ptrdiff_t x = std::ptrdiff_t(c.left) * 4;
  for (LONG y = c.top; y < c.bottom; y += packed ? c.Height() : 1) {
    const std::size_t span = packed ? row * std::size_t(c.Height()) : bytes;
    if (FAILED(transition.mix->MixBytes(a.data + y * a.stride + x, b.data + y * b.stride + x,
                                        out.data + y * out.stride + x, span)))
      return false;
  }
  return true;
}

void VideoGroupRenderer::LimitArea(const FrameMoment& m) {
  // At an odd height the output converts whole frames (its chroma rows do
  // not pair up with luma rows).
  if (!planes_writer_ || Height() % 2 != 0) return;
  PixelRect drawn{Width(), Height(), 0, 0};
  if (!CollectDrawnArea(plan_.root, m, drawn)) return;
  if (drawn.left >= drawn.right || drawn.top >= drawn.bottom) {
    composed_ = {};
    return;
  }
  // Whole blocks of the rows the output converts. Columns keep a block of
  // margin as well, so that the conversions' horizontal filters, which see
  // the part's edges as the picture's, reach no pixel an effect changes.
  constexpr LONG kBlock = GroupFrameWriter::kBlockRows;
  const auto down = [](LONG v) { return v / kBlock * kBlock; };
  const auto up = [](LONG v) { return (v + kBlock - 1) / kBlock * kBlock; };
  composed_.top = down(drawn.top);
  composed_.bottom = std::min(up(drawn.bottom), Height());
  // At an odd width the chroma columns do not pair up: all columns.
  if (Width() % 2 == 0) {
    composed_.left = down(std::max<LONG>(drawn.left - kBlock, 0));
    composed_.right = std::min(up(drawn.right + kBlock), Width());
  }
}

bool VideoGroupRenderer::CollectDrawnArea(LayerPlan& layer, const FrameMoment& m, PixelRect& area) {
  for (auto& effect : layer.effects) {
    // One that cannot be made is left out of the frame: it draws nothing.
    if (!effect.VisibleAt(m.pick) || !PrepareTransform(effect, m, 1)) continue;
    LONG l = 0, t = 0, r = 0, b = 0;
    if (!effect.area || effect.area->GetDrawnArea(&l, &t, &r, &b) != S_OK) return false;
    l = std::max<LONG>(l, 0), t = std::max<LONG>(t, 0), r = std::min(r, Width()), b = std::min(b, Height());
    if (r > l && b > t) area = {std::min(area.left, l), std::min(area.top, t), std::max(area.right, r),
                                std::max(area.bottom, b)};
  }
  for (auto& transition : layer.transitions)
    if (transition.VisibleAt(m.pick) && PrepareTransform(transition, m, 2) && !transition.mix) return false;
  for (auto& child : layer.children)
    if (Shows(child, m.pick) && !CollectDrawnArea(child, m, area)) return false;
  return true;
}

const PlanesTwin* VideoGroupRenderer::MixPlanes(LayerPlan& layer, TransformPlan& transition, const PlanesTwin* a,
                                                const PlanesTwin* b) {
  if (!a || !b || !transition.mix) return nullptr;
  // a may be this layer's own twin (a second transition): the mix works in place.
  PlanesTwin& out = layer.twin;
  const KeptPlanes from_a = a->kept, from_b = b->kept;
  if (!MixKept(transition, from_a, from_b, out.planes, &out.kept)) return nullptr;
  if (!MixArea(transition, a->base.Frame(), b->base.Frame(), Ready(out.base))) return nullptr;
  return &out;
}

bool VideoGroupRenderer::PrepareTransform(TransformPlan& tp, const FrameMoment& m, ULONG count) {
  if (tp.failed) return false;
  if (!tp.transform) {
    HRESULT hr = CoCreateInstance(tp.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDXTransform, tp.transform.PutVoid());
    if (SUCCEEDED(hr)) tp.effect = tp.transform.As<IDXEffect>();
    if (tp.effect) {
      // The span in seconds, so effects that animate in time see real time;
      // a "Duration" set by name below still wins.
      if (tp.stop > tp.start) tp.effect->put_Duration(float(double(tp.stop - tp.start) / 1e7));
      // The properties come before the set-up: effects read some of them
      // there (a caption's style and the parts of its text).
      if (tp.setter) tp.setter->SetProps(tp.transform.Get(), m.start - tp.start);
      tp.properties_set = true;
    }
    if (SUCCEEDED(hr) && !tp.effect) hr = E_NOINTERFACE;
    if (SUCCEEDED(hr)) hr = tp.transform->Setup(count, Width(), Height());
    if (FAILED(hr)) {
      // Left out for the rest of the run: said once.
      vs::LogError("effects", "the effect or transition %s cannot be loaded (0x%08X); it is left out",
                   GuidToString(tp.clsid).c_str(), static_cast<unsigned>(hr));
      tp.failed = true;
      tp.transform = nullptr;
      tp.effect = nullptr;
      return false;
    }
    DWORD flags = 0;
    tp.in_place = SUCCEEDED(tp.transform->GetMiscFlags(&flags)) && (flags & DXTMF_INPLACE_OPERATION);
    tp.mix = tp.transform.As<IDXChannelMix>();
    tp.area = tp.transform.As<IDXDrawnArea>();
    tp.overlay = tp.transform.As<IDXOverlay>();
  }
  // Values at times are applied before every frame; plain values once.
  if (tp.setter && (!tp.properties_set || tp.animated)) tp.setter->SetProps(tp.transform.Get(), m.start - tp.start);
  tp.properties_set = true;
  tp.effect->put_Progress(tp.ProgressAt(m.start));
  return true;
}

bool VideoGroupRenderer::RunTransform(TransformPlan& tp, const FrameMoment& m, const DXFrame* inputs, ULONG count,
                                      DXFrame& out) {
  if (!PrepareTransform(tp, m, count)) return false;
  tp.transform->Execute(inputs, count, &out);  // a failed frame still holds the pass-through picture
  return true;
}

VideoGroupRenderer::LayerFrame VideoGroupRenderer::ApplyEffects(LayerPlan& layer, const FrameMoment& m,
                                                                LayerFrame frame) {
  // The kept planes stay: the output compares the result with their RGB frame.
  if (limit_failed_) return frame;  // composed again, whole
  for (auto& effect : layer.effects) {
    if (!effect.VisibleAt(m.pick)) continue;
    // The transform is made on its first run; until then it counts as not in place.
    DXFrame& out = effect.in_place ? *frame.frame : Spare(layer, frame.frame);
    if (RunTransform(effect, m, frame.frame, 1, out)) frame.frame = &out;
  }
  return frame;
}

VideoGroupRenderer::LayerFrame VideoGroupRenderer::RenderLayer(LayerPlan& layer, const FrameMoment& m) {
  if (!layer.is_track) return RenderComposition(layer, m);
  SourcePlan* source = VisibleSource(layer, m.pick);
  if (!source) return {};
  DXFrame& out = Ready(layer.content);
  Picture picture;
  if (Limited()) {
    if (!DrawSourceArea(*source, m.pick, out, &picture)) {
      limit_failed_ = true;
      return {};
    }
  } else if (!DrawSource(*source, m.pick, out, &picture)) {
    return {};
  }
  return ApplyEffects(layer, m, {&out, KeepPlanes(layer, *source, picture, out)});
}

VideoGroupRenderer::LayerFrame VideoGroupRenderer::RenderComposition(LayerPlan& layer, const FrameMoment& m) {
  const std::size_t count = layer.children.size();
  // A layer that shows without a transition covers everything below it:
  // the frame starts there.
  LayerFrame frame;
  std::size_t base = count;
  for (std::size_t i = count; i-- > 0;) {
    LayerPlan& child = layer.children[i];
    if (!Shows(child, m.pick) || VisibleTransform(child.transitions, m.pick)) continue;
    frame = RenderLayer(child, m);
    if (frame.frame) {
      base = i;
      break;
    }
  }
  for (std::size_t i = base == count ? 0 : base + 1; i < count; ++i) {
    LayerPlan& child = layer.children[i];
    TransformPlan* transition = VisibleTransform(child.transitions, m.pick);
    if (!transition || !Shows(child, m.pick)) continue;
    // A track with nothing to show leaves what is below it alone.
    const LayerFrame content = RenderLayer(child, m);
    if (!content.frame) continue;
    if (!frame.frame) {
      frame = {&Spare(layer, nullptr), nullptr};
      FillSolid(*frame.frame, kOpaqueBlack);
    }
    if (limit_failed_) break;  // composed again, whole
    const DXFrame inputs[2] = {*frame.frame, *content.frame};
    DXFrame& out = transition->in_place ? *frame.frame : Spare(layer, frame.frame);
    // Limited to a part, every transition mixes channels: only that part is mixed.
    if (Limited() ? PrepareTransform(*transition, m, 2) && MixArea(*transition, inputs[0], inputs[1], out)
                  : RunTransform(*transition, m, inputs, 2, out))
      frame = {&out, MixPlanes(layer, *transition, frame.twin, content.twin)};
    else if (transition->ProgressAt(m.start) >= 0.5f)
      frame = content;
  }
  return frame.frame ? ApplyEffects(layer, m, frame) : LayerFrame{};
}

void WriteGroupFrame(VideoGroupRenderer& renderer, GroupFrameWriter& writer, const FrameMoment& moment,
                     std::uint8_t* out) {
  RenderedFrame frame = renderer.Render(moment, &writer);
  if (frame.planes) {
    std::memcpy(out, frame.planes, writer.FrameBytes());
    return;
  }
  if (frame.picture) {
    if (writer.WritePicture(*frame.picture, frame.window, out)) {
      LayOverlayParts(writer, frame.overlays, frame.overlay_count, out);
      return;
    }
    frame = renderer.Render(moment);  // composed after all (the readers stay where they are)
  }
  if (frame.twin)
    writer.WriteKeeping(*frame.frame, frame.twin->kept, frame.twin->base.Frame(), out, frame.composed);
  else
    writer.Write(*frame.frame, out);
}

}  // namespace vs::des
