// The title styles 2000 to 2004: a caption centred horizontally on a row of
// the frame (`VertAlign`) that enters, holds and leaves with a motion:
// sliding across, two half-transparent copies converging and parting, or
// dropping and rising. Positions come from the frame size alone; the fade
// ramp decides the phase.
#include <algorithm>

#include "text/caption_band.h"
#include "text/caption_painter.h"
#include "text/caption_rules.h"

namespace mmfx {
namespace {

enum class Motion { Slide, ConvergeSplit, ConvergeFadeOut, DropDown, RiseUp };

constexpr LONG kCopyAlpha = 125;  // each of the two converging copies

// The distance still to go while entering (d at e = 0, 0 at e = L) and the
// distance gone while leaving (0 at the start of leaving, -d at e = D).
LONGLONG Incoming(const Ramp& r, LONGLONG d) { return d - r.elapsed * d / r.length; }
LONGLONG Outgoing(const Ramp& r, LONGLONG d) { return (r.duration - r.elapsed) * d / r.length - d; }

void PaintRow(const PaintContext& c, Motion motion) {
  CaptionBand band(c.graphics, c.props, c.style1, c.props.text);
  if (!band.Usable()) return;
  const Ramp ramp = RampAt(c.props.duration, c.t);
  const LONGLONG n = std::max<LONGLONG>(c.width, static_cast<LONGLONG>(band.Width()));
  const LONGLONG u = std::max<LONGLONG>(c.height, static_cast<LONGLONG>(band.Height()));
  const LONGLONG cx = c.width / 2;
  const LONGLONG cy = c.height / 2 + RowOffset(c.props.vert_align, c.height, band.Height());
  const bool entering = ramp.phase == RampPhase::Entering, leaving = ramp.phase == RampPhase::Leaving;
  auto draw = [&](LONGLONG x, LONGLONG y, LONG alpha) {
    band.DrawCaption(c.width, c.height, static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y), alpha);
  };

  switch (motion) {
    case Motion::Slide: {
      const LONGLONG dx = entering ? Incoming(ramp, n) : leaving ? Outgoing(ramp, n) : 0;
      band.DrawBox(c.width, c.height, static_cast<Gdiplus::REAL>(cy));
      draw(cx + dx, cy, 255);
      return;
    }
    case Motion::ConvergeSplit:
    case Motion::ConvergeFadeOut: {
      band.DrawBox(c.width, c.height, static_cast<Gdiplus::REAL>(cy));
      const bool split = entering || (leaving && motion == Motion::ConvergeSplit);
      if (split) {
        const LONGLONG dx = entering ? Incoming(ramp, n) : Outgoing(ramp, n);
        draw(cx + dx, cy, kCopyAlpha);
        draw(cx - dx, cy, kCopyAlpha);
      } else if (leaving) {
        const LONGLONG alpha = (ramp.duration - ramp.elapsed) * 255 / ramp.length;
        draw(cx, cy, static_cast<LONG>(std::clamp<LONGLONG>(alpha, 0, 255)));
      } else {
        draw(cx, cy, 255);
      }
      return;
    }
    case Motion::DropDown:
    case Motion::RiseUp: {
      // Rising comes from below and leaves upward; dropping is its mirror.
      LONGLONG dm = entering ? Incoming(ramp, u) : leaving ? Outgoing(ramp, u) : 0;
      if (motion == Motion::DropDown) dm = -dm;
      band.DrawBox(c.width, c.height, static_cast<Gdiplus::REAL>(cy + dm));
      draw(cx, cy + dm, 255);
      return;
    }
  }
}

}  // namespace

void PaintSlideHorizontal(const PaintContext& c) { PaintRow(c, Motion::Slide); }
void PaintConvergeSplit(const PaintContext& c) { PaintRow(c, Motion::ConvergeSplit); }
void PaintConvergeFadeOut(const PaintContext& c) { PaintRow(c, Motion::ConvergeFadeOut); }
void PaintDropDown(const PaintContext& c) { PaintRow(c, Motion::DropDown); }
void PaintRiseUp(const PaintContext& c) { PaintRow(c, Motion::RiseUp); }

}  // namespace mmfx
