// Toolkit benchmark, headless: one keystroke (typed character and repaint)
// into a multi-line edit holding 10,000 characters, and a full repaint of
// the dialog of every control. Goals: under 2 ms each. The load average and
// the usable cores are printed beside the figures: on a busy machine (load
// above the cores) the times are not to be trusted.
#include <algorithm>
#include <cstdio>
#include <ratio>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "base/paths.h"
#include "bench/bench_support.h"
#include "ctl/controls.h"
#include "ctl/edit.h"
#include "ui/controls/demo/toolkit_demo_dialog.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }



class Host : public CWnd {};
}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Times a keystroke into a 10,000-character multi-line edit and a repaint of the\n"
                      "  dialog of every control, headless.\n",
                      0);
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  vs::InitUserInterface(vs::CreateHeadlessBackend());
  double load_before = vs::bench::OneMinuteLoad();

  // A keystroke into 10,000 characters: 100 paragraphs of 99 letters, the
  // caret in the middle of the text, the edit repainted after each key.
  Host host;
  host.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 640, 480}, nullptr, 0);
  CEdit edit;
  edit.Create(WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, RECT{10, 10, 610, 450}, &host, 1);
  std::string text;
  for (int p = 0; p < 100; ++p) {
    for (int i = 0; i < 99; ++i) text += static_cast<char>('a' + (p + i) % 26);
    text += '\n';
  }
  edit.SetWindowText(text);
  edit.SetFocus();
  edit.SetSel(5000, 5000);
  edit.UpdateWindow();
  std::vector<double> keys;
  constexpr int kKeys = 400;
  for (int i = 0; i < kKeys; ++i) {
    auto start = Clock::now();
    edit.SendMessage(WM_CHAR, i % 3 == 2 ? ' ' : 'x', 1);
    edit.UpdateWindow();
    keys.push_back(Ms(Clock::now() - start));
  }
  vs::bench::Times key = vs::bench::Summarise(keys);

  // A full repaint of the dialog of every control.
  AppContext context{std::string()};
  CToolkitDemoDlg::LoadTemplates(context);
  CToolkitDemoDlg dialog(&context);
  std::vector<double> repaints;
  constexpr int kRepaints = 300;
  vs::PostThreadTask([&] {
    dialog.UpdateWindow();
    for (int i = 0; i < kRepaints; ++i) {
      auto start = Clock::now();
      dialog.RedrawWindow();
      repaints.push_back(Ms(Clock::now() - start));
    }
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
  vs::bench::Times repaint = vs::bench::Summarise(repaints);
  double load_after = vs::bench::OneMinuteLoad();
  unsigned cores = std::thread::hardware_concurrency();
  vs::ShutdownWindowLayer();

  std::printf("usable cores %u, load average %.2f before, %.2f after%s\n", cores, load_before, load_after,
              std::max(load_before, load_after) > cores ? " (busy machine: the times below are not to be trusted)" : "");
  std::printf("keystroke into a 10,000-character multi-line edit, %d keys: mean %.3f ms, median %.3f ms, worst %.3f ms (goal < 2 ms)\n",
              kKeys, key.mean, key.median, key.worst);
  std::printf("full repaint of the dialog of every control, %d times: mean %.3f ms, median %.3f ms, worst %.3f ms (goal < 2 ms)\n",
              kRepaints, repaint.mean, repaint.median, repaint.worst);
  return 0;
}
