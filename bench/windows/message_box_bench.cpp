// Window layer benchmark, headless: the time from program start to the first
// painted window (the common message box), and a full repaint of that box
// repeated 1,000 times. Goals: first window under 300 ms, repaint under 2 ms.
#include <cstdio>
#include <ratio>
#include <string>

#include "backend/backend.h"
#include "base/paths.h"
#include "bench/bench_support.h"
#include "ctl/controls.h"
#include "ui/shell/comm_def_dlg.h"

namespace {
using Clock = std::chrono::steady_clock;
// Taken while the program loads, before main runs.
const Clock::time_point kProgramStart = Clock::now();

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Headless: time to the first painted message box, and the cost of repainting it.\n", 0);
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  vs::InitUserInterface(vs::CreateHeadlessBackend());
  CCommDefDlg box(4, CCommDefDlg::kOkAndCancel);
  double first_window_ms = 0, repaint_ms = 0;
  constexpr int kRepaints = 1000;
  vs::PostThreadTask([&] {
    box.UpdateWindow();  // the first paint of the shown box
    first_window_ms = Ms(Clock::now() - kProgramStart);
    auto start = Clock::now();
    for (int i = 0; i < kRepaints; ++i) {
      box.Invalidate();
      box.UpdateWindow();
    }
    repaint_ms = Ms(Clock::now() - start) / kRepaints;
    box.EndDialog(IDOK);
  });
  box.DoModal();
  vs::ShutdownWindowLayer();
  std::printf("program start to first painted window: %.1f ms (goal < 300 ms)\n", first_window_ms);
  std::printf("full repaint of the message box, mean of %d: %.3f ms (goal < 2 ms)\n", kRepaints, repaint_ms);
  return 0;
}
