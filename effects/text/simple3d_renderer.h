// The transition's renderer ("Simple3D"): each input is a textured grid mesh
// seen from a camera straight above; the scene is drawn into the output and
// the caption painter of `Type` draws over it, as in the 2D renderer.
//
// The camera (45 degrees of vertical view, 4:3) stands so high above the two
// 4:3 meshes that they fill the view exactly, so each input lands on the
// frame pixel for pixel. Mesh A is drawn while the transition has not ended,
// mesh B once it has begun, blended over A with the transition's progress as
// its alpha: the two inputs cross-fade from A to B.
#pragma once
#include <vector>

#include "gdiplus/types.h"
#include "text/standard_renderer.h"

namespace mmfx {

struct ScenePoint {
  double x = 0, y = 0, z = 0;
};

// A plane of width x depth units at a height, cut into cells x cells, with
// its texture running from 0 to 1 across; column 0 is its left edge, row 0
// its far edge (the top of the view).
struct GridMesh {
  double width = 16.0 / 3.0;
  double depth = 4.0;
  double height = 0.0;
  int cells = 32;
  ScenePoint Vertex(int column, int row) const;
};

// The camera above the meshes, looking straight down: world x to the right,
// world z up the view.
class SceneCamera {
 public:
  SceneCamera(LONG frame_width, LONG frame_height);
  // Where a point of the scene lands on the frame, in pixels.
  Gdiplus::PointF Project(const ScenePoint& point) const;

  static constexpr double kFieldOfViewDegrees = 45.0;
  static constexpr double kAspect = 0.75;  // height / width of the view

 private:
  ScenePoint position_;
  double scale_x_, scale_y_;
  LONG width_, height_;
};

}  // namespace mmfx

class CSimple3DGridRenderer : public CStandardRenderer {
 public:
  CSimple3DGridRenderer(CMMEffect* host, std::u16string_view name);

  // The 2D set-up, then the meshes (one per input) and the camera for the
  // frame size; a second set-up builds them again.
  HRESULT Setup() override;

  const std::vector<mmfx::GridMesh>& Meshes() const { return meshes_; }
  // The scene covers the whole frame.
  HRESULT DrawnArea(LONG, LONG*, LONG*, LONG*, LONG*) override { return S_FALSE; }
  // The caption is laid over the scene, not over input A.
  HRESULT DrawOverlay(LONG, DXFrame*, LONG, LONG) override { return S_FALSE; }
  bool WorksInPlace() const override { return false; }

 protected:
  HRESULT ComposeInputs(BYTE* output, std::ptrdiff_t output_pitch, LONG width, LONG height, LONG t) override;

 private:
  std::vector<mmfx::GridMesh> meshes_;
  std::vector<std::uint32_t> scratch_;  // an input that is also the output
};
