/*
 * Composes one or two input pictures into the output as flat textured rectangles seen through an
 * overhead perspective camera, in place of the plain copy the 2D renderer makes. Setup has to
 * succeed first, because the number of meshes it builds decides whether ComposeInputs shows a
 * single picture or a cross-fade. The base class's Render calls ComposeInputs and then paints the
 * caption over the finished scene. The camera is rebuilt from the frame size on each call, so no
 * projection state is carried between frames.
 */
#include "text/simple3d_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdiplus/graphics.h"
#include "picture/picture_drawing.h"
#include "text/mm_effect.h"

namespace mmfx {

ScenePoint GridMesh::Vertex(int column, int row) const {
  return {-width / 2 + width * column / cells, height, depth / 2 - depth * row / cells};
}

SceneCamera::SceneCamera(LONG frame_width, LONG frame_height) : width_(frame_width), height_(frame_height) {
  const double cot = 1.0 / std::tan(kFieldOfViewDegrees / 2 * M_PI / 180.0);
  scale_y_ = cot;
  scale_x_ = cot * kAspect;
  // High enough that a mesh 4 units deep fills the view's height.
  position_ = {0.0, 2.0 * cot, 0.0};
}

// Divides by the drop from camera to point, then maps -1..1 to pixels, flipping y because rows
// grow downwards. For the default mesh's vertex (0, 0), x = -8/3 * 1.811 / 4.828 = -1 and y = 2 *
// 2.414 / 4.828 = 1, which lands on pixel (0, 0). The point must lie below the camera, or the
// divisor is zero or negative.
Gdiplus::PointF SceneCamera::Project(const ScenePoint& p) const {
  const double distance = position_.y - p.y;
  const double x = (p.x - position_.x) * scale_x_ / distance;
  const double y = (p.z - position_.z) * scale_y_ / distance;
  return {static_cast<Gdiplus::REAL>((x + 1) / 2 * width_), static_cast<Gdiplus::REAL>((1 - y) / 2 * height_)};
}

}  // namespace mmfx

CSimple3DGridRenderer::CSimple3DGridRenderer(CMMEffect* host, std::u16string_view name)
    : CStandardRenderer(host, name) {}

HRESULT CSimple3DGridRenderer::Setup() {
  // S_FALSE from the base set-up is not a failure: the meshes are still built and it is returned
  // at the end.
  HRESULT hr = CStandardRenderer::Setup();
  if (FAILED(hr)) return hr;
  ULONG inputs = 0;
  if (!Host() || FAILED(Host()->GetInputCount(&inputs))) return E_POINTER;
  meshes_.assign(inputs > 1 ? 2 : 1, mmfx::GridMesh{});
  return hr;
}

HRESULT CSimple3DGridRenderer::ComposeInputs(BYTE* output, std::ptrdiff_t output_pitch, LONG width, LONG height,
                                             LONG t) {
  if (meshes_.empty()) return E_UNEXPECTED;  // not set up
  if (output_pitch <= 0 || output_pitch > INT32_MAX) return E_INVALIDARG;
  const bool two = meshes_.size() > 1;
  const double progress = std::clamp(t / 1000.0, 0.0, 1.0);
  struct Layer {
    std::size_t mesh = 0;
    BYTE* pixels = nullptr;
    std::ptrdiff_t pitch = 0;
    Gdiplus::REAL alpha = 1;
  };
  std::vector<Layer> layers;
  HRESULT hr;
  // At t = 250 A is opaque with B over it at alpha 0.25; from t = 1000 only B is left. A single
  // input is drawn at every t.
  if (!two || progress < 1.0) {
    Layer a;
    if (FAILED(hr = Host()->GetInputAPixels(&a.pixels)) || FAILED(hr = Host()->GetInputAPitch(&a.pitch))) return hr;
    layers.push_back(a);
  }
  if (two && progress > 0.0) {
    Layer b{1, nullptr, 0, static_cast<Gdiplus::REAL>(progress)};
    if (FAILED(hr = Host()->GetInputBPixels(&b.pixels)) || FAILED(hr = Host()->GetInputBPitch(&b.pitch))) return hr;
    layers.push_back(b);
  }
  // An input that is the output itself is kept aside before the scene is
  // cleared.
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
  for (Layer& layer : layers) {
    if (layer.pixels != output) continue;
    // Rows are packed at one uint32_t per pixel. If both inputs are the output, the second resize
    // keeps the size, so the first layer's pointer stays valid.
    scratch_.resize(static_cast<std::size_t>(width) * height);
    for (LONG y = 0; y < height; ++y)
      std::memcpy(scratch_.data() + static_cast<std::size_t>(y) * width, output + y * output_pitch, row_bytes);
    layer.pixels = reinterpret_cast<BYTE*>(scratch_.data());
    layer.pitch = static_cast<std::ptrdiff_t>(row_bytes);
  }

  Gdiplus::Graphics scene(output, width, height, static_cast<INT>(output_pitch));
  if (scene.GetLastStatus() != Gdiplus::Ok) return E_FAIL;
  scene.Clear(Gdiplus::Color(255, 0, 0, 0));
  const mmfx::SceneCamera camera(width, height);
  for (const Layer& layer : layers) {
    if (!layer.pixels || layer.pitch <= 0 || layer.pitch > INT32_MAX) return E_POINTER;
    const mmfx::GridMesh& mesh = meshes_[layer.mesh];
    const int n = mesh.cells;
    const Gdiplus::PointF corners[3] = {camera.Project(mesh.Vertex(0, 0)), camera.Project(mesh.Vertex(n, 0)),
                                        camera.Project(mesh.Vertex(0, n))};
    Gdiplus::Bitmap texture(width, height, static_cast<INT>(layer.pitch), layer.pixels);
    if (texture.GetLastStatus() != Gdiplus::Ok) return E_FAIL;
    pictures::DrawPicture(scene, texture, corners, {1, 1, 1, layer.alpha});
  }
  return S_OK;
}
