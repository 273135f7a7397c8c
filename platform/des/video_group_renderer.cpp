#include "des/video_group_renderer.h"

#include <algorithm>

#include "com/creation.h"
#include "des/video_source_reader.h"
#include "dxt/base/frame_ops.h"

namespace vs::des {

VideoGroupRenderer::VideoGroupRenderer(GroupPlan& plan) : plan_(plan) {}
VideoGroupRenderer::~VideoGroupRenderer() = default;

FrameBuffer& VideoGroupRenderer::Ready(FrameBuffer& buffer) {
  if (buffer.Frame().width != Width() || buffer.Frame().height != Height()) buffer.Resize(Width(), Height());
  return buffer;
}

void VideoGroupRenderer::Render(REFERENCE_TIME t, DXFrame& canvas) {
  if (!RenderLayer(plan_.root, t, canvas)) FillSolid(canvas, kOpaqueBlack);
  CloseIdleReaders(plan_.root, t);
  OpenUpcomingReaders(plan_.root, t);
}

void VideoGroupRenderer::OpenUpcomingReaders(LayerPlan& layer, REFERENCE_TIME t) {
  constexpr REFERENCE_TIME kLookAhead = 15'000'000;  // 1.5 s
  for (auto& source : layer.sources) {
    if (source.is_color || source.unreadable || source.path.empty() || source.video ||
        source.upcoming_video.valid() || source.start <= t || source.start > t + kLookAhead)
      continue;
    // The worker also decodes the first picture, which is the slow part.
    source.upcoming_video = std::async(std::launch::async, [path = source.path, first = source.media_start] {
      auto reader = std::make_unique<VideoSourceReader>();
      if (!reader->Open(path)) return std::unique_ptr<VideoSourceReader>();
      Picture picture;
      reader->PictureAt(first, &picture);
      return reader;
    });
  }
  for (auto& child : layer.children) OpenUpcomingReaders(child, t);
}

bool VideoGroupRenderer::DrawSource(SourcePlan& source, REFERENCE_TIME t, DXFrame& out) {
  if (source.is_color) {
    FillSolid(out, source.color);
    return true;
  }
  if (source.unreadable || source.path.empty()) return false;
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
  Picture picture;
  if (!source.video->PictureAt(source.MediaTimeAt(t), &picture)) return false;
  if (!source.scaler) source.scaler = std::make_unique<PictureScaler>();
  return source.scaler->Draw(picture, source.stretch_mode, out);
}

bool VideoGroupRenderer::RunTransform(TransformPlan& tp, REFERENCE_TIME t, const DXFrame* inputs, ULONG count,
                                      DXFrame& out) {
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
      if (tp.setter) tp.setter->SetProps(tp.transform.Get(), t - tp.start);
      tp.properties_set = true;
    }
    if (FAILED(hr) || !tp.effect || FAILED(tp.transform->Setup(count, Width(), Height()))) {
      tp.failed = true;
      tp.transform = nullptr;
      tp.effect = nullptr;
      return false;
    }
  }
  // Values at times are applied before every frame; plain values once.
  if (tp.setter && (!tp.properties_set || tp.animated)) tp.setter->SetProps(tp.transform.Get(), t - tp.start);
  tp.properties_set = true;
  tp.effect->put_Progress(tp.ProgressAt(t));
  tp.transform->Execute(inputs, count, &out);  // a failed frame still holds the pass-through picture
  return true;
}

void VideoGroupRenderer::ApplyEffects(LayerPlan& layer, REFERENCE_TIME t, DXFrame& content) {
  for (auto& effect : layer.effects) {
    if (!effect.ActiveAt(t)) continue;
    DXFrame& tmp = Ready(layer.scratch).Frame();
    if (RunTransform(effect, t, &content, 1, tmp)) CopyFrame(tmp, content);
  }
}

bool VideoGroupRenderer::RenderLayer(LayerPlan& layer, REFERENCE_TIME t, DXFrame& out) {
  if (layer.is_track) {
    auto it = std::find_if(layer.sources.begin(), layer.sources.end(),
                           [t](const SourcePlan& s) { return s.ActiveAt(t); });
    if (it == layer.sources.end() || !DrawSource(*it, t, out)) return false;
    ApplyEffects(layer, t, out);
    return true;
  }
  FillSolid(out, kOpaqueBlack);
  bool any = false;
  for (auto& child : layer.children) {
    DXFrame& content = Ready(child.content).Frame();
    const bool has = RenderLayer(child, t, content);
    auto tr = std::find_if(child.transitions.begin(), child.transitions.end(),
                           [t](const TransformPlan& p) { return p.ActiveAt(t); });
    if (tr != child.transitions.end()) {
      // A track with nothing to show leaves what is below it alone.
      if (!has) continue;
      const DXFrame inputs[2] = {out, content};
      DXFrame& blended = Ready(transition_out_).Frame();
      if (RunTransform(*tr, t, inputs, 2, blended))
        CopyFrame(blended, out);
      else if (tr->ProgressAt(t) >= 0.5f)
        CopyFrame(content, out);
      any = true;
    } else if (has) {
      CopyFrame(content, out);
      any = true;
    }
  }
  if (any) ApplyEffects(layer, t, out);
  return any;
}

}  // namespace vs::des
