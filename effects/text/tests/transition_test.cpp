// The transition class: two inputs drawn by its scene renderer, cross-fading
// from A to B with the progress, the caption of `Type` over them, set up
// again for other sizes, and the pass-through of a failed frame.
#include <gtest/gtest.h>

#include <cmath>

#include "caption_fixture.h"
#include "text/mm_transition.h"
#include "text/simple3d_renderer.h"

using namespace caption_test;

namespace {

ComPtr<CMMTransition> MakeTransition() {
  IMMEffect* effect = nullptr;
  EXPECT_EQ(vs::CreateDXObject<CMMTransition>(nullptr, IID_IMMEffect, reinterpret_cast<void**>(&effect)), S_OK);
  return ComPtr<CMMTransition>::Adopt(static_cast<CMMTransition*>(effect));
}

// Input A runs red from left to right, B green from top to bottom: any
// mirror or shift of either shows.
Frame InputA(LONG w, LONG h) {
  Frame f(w, h);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) f.pixels[y * w + x] = 0xFF000040u | (static_cast<std::uint32_t>(x * 255 / (w - 1)) << 16);
  return f;
}
Frame InputB(LONG w, LONG h) {
  Frame f(w, h);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) f.pixels[y * w + x] = 0xFF400000u | (static_cast<std::uint32_t>(y * 255 / (h - 1)) << 8);
  return f;
}

Frame Blend(CMMTransition* t, LONG w, LONG h, FLOAT progress, HRESULT* result = nullptr) {
  Frame inputs[2] = {InputA(w, h), InputB(w, h)};
  DXFrame frames[2] = {inputs[0].frame, inputs[1].frame};
  Frame out(w, h, 0xDEADBEEF);
  EXPECT_EQ(t->put_Progress(progress), S_OK);
  HRESULT hr = t->Execute(frames, 2, &out.frame);
  if (result)
    *result = hr;
  else
    EXPECT_EQ(hr, S_OK);
  return out;
}

int Channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFF; }

TEST(Transition, CrossFadesFromAToB) {
  auto t = MakeTransition();
  constexpr LONG w = 160, h = 120;
  ASSERT_EQ(t->Setup(2, w, h), S_OK);
  const Frame a = InputA(w, h), b = InputB(w, h);
  EXPECT_EQ(Blend(t.Get(), w, h, 0.0f).pixels, a.pixels);
  EXPECT_EQ(Blend(t.Get(), w, h, 1.0f).pixels, b.pixels);
  for (FLOAT progress : {0.25f, 0.5f, 0.8f}) {
    Frame out = Blend(t.Get(), w, h, progress);
    const double p = std::floor(progress * 1000) / 1000;  // the frame time in thousandths
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{80, 60},
                        std::pair{w - 1, h - 1}, std::pair{13, 101}})
      for (int shift : {16, 8, 0}) {
        const double expected = Channel(a.At(x, y), shift) * (1 - p) + Channel(b.At(x, y), shift) * p;
        ASSERT_NEAR(Channel(out.At(x, y), shift), expected, 1.5) << progress << " " << x << "," << y;
      }
    for (auto pixel : out.pixels) ASSERT_EQ(pixel >> 24, 0xFFu);
  }
}

TEST(Transition, CaptionOverTheCrossFade) {
  auto t = MakeTransition();
  IDispatch* d = static_cast<IMMEffect*>(t.Get());
  Caption c;
  c.box = 0xFF0000;  // a blue band
  c.left = 160;
  c.top = 120;
  Apply(d, c);
  ASSERT_EQ(t->Setup(2, 320, 240), S_OK);
  const Frame a = InputA(320, 240), b = InputB(320, 240);
  for (FLOAT progress : {0.0f, 0.5f, 1.0f}) {
    Frame out = Blend(t.Get(), 320, 240, progress);
    EXPECT_EQ(out.At(2, 120), 0xFF0000FFu) << progress;
    EXPECT_FALSE(InkBox(out, [](std::uint32_t p) { return Red(p) > 250 && Green(p) > 250 && Blue(p) > 250; }).Empty())
        << progress;
    // Away from the caption: the cross-fade.
    EXPECT_EQ(out.At(300, 20) == a.At(300, 20), progress == 0.0f) << progress;
    EXPECT_EQ(out.At(300, 20) == b.At(300, 20), progress == 1.0f) << progress;
  }
}

TEST(Transition, TakesExactlyTwoInputsAndSetsUpAgain) {
  auto t = MakeTransition();
  EXPECT_EQ(t->Setup(1, 64, 48), E_INVALIDARG);
  EXPECT_EQ(t->Setup(3, 64, 48), E_INVALIDARG);
  ASSERT_EQ(t->Setup(2, 64, 48), S_OK);
  auto* renderer = dynamic_cast<CSimple3DGridRenderer*>(t->Renderer());
  ASSERT_NE(renderer, nullptr);
  ASSERT_EQ(renderer->Meshes().size(), 2u);
  EXPECT_EQ(Blend(t.Get(), 64, 48, 0.0f).pixels, InputA(64, 48).pixels);
  // Another frame size: the scene is built again and still fills the frame.
  ASSERT_EQ(t->Setup(2, 200, 90), S_OK);
  EXPECT_EQ(renderer->Meshes().size(), 2u);
  EXPECT_EQ(Blend(t.Get(), 200, 90, 1.0f).pixels, InputB(200, 90).pixels);
  // The caption effect keeps its 2D renderer and one input.
  auto effect = MakeEffect();
  EXPECT_EQ(dynamic_cast<CSimple3DGridRenderer*>(effect->Renderer()), nullptr);
  EXPECT_EQ(effect->Setup(2, 64, 48), E_INVALIDARG);
}

// A renderer that fails every frame after scribbling on the output.
class CFailing : public CEffectRenderer {
 public:
  HRESULT Setup() override { return S_OK; }
  HRESULT Teardown() override { return S_OK; }
  HRESULT Render(LONG) override { return E_FAIL; }
};

TEST(Transition, AFailedFramePassesAThenB) {
  auto t = MakeTransition();
  ASSERT_EQ(t->Setup(2, 64, 48), S_OK);
  t->ReplaceRenderer(std::make_unique<CFailing>());
  HRESULT hr = S_OK;
  EXPECT_EQ(Blend(t.Get(), 64, 48, 0.49f, &hr).pixels, InputA(64, 48).pixels);
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(Blend(t.Get(), 64, 48, 0.5f, &hr).pixels, InputB(64, 48).pixels);
}

TEST(SceneCamera, MeshCornersLandOnTheFrameCorners) {
  const mmfx::GridMesh mesh;
  for (auto [w, h] : {std::pair{640, 480}, std::pair{720, 480}, std::pair{1280, 720}, std::pair{7, 5}}) {
    const mmfx::SceneCamera camera(w, h);
    const int n = mesh.cells;
    struct {
      int column, row;
      double x, y;
    } corners[] = {{0, 0, 0, 0}, {n, 0, double(w), 0}, {0, n, 0, double(h)}, {n, n, double(w), double(h)},
                   {n / 2, n / 2, w / 2.0, h / 2.0}, {n / 4, 3 * n / 4, w / 4.0, 3 * h / 4.0}};
    for (const auto& c : corners) {
      const Gdiplus::PointF p = camera.Project(mesh.Vertex(c.column, c.row));
      EXPECT_NEAR(p.X, c.x, 1e-3) << w << "x" << h << " " << c.column << "," << c.row;
      EXPECT_NEAR(p.Y, c.y, 1e-3) << w << "x" << h << " " << c.column << "," << c.row;
    }
  }
}

}  // namespace
