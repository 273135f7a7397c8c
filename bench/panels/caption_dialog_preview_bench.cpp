// Caption property dialog benchmark, headless: a change in the basic
// caption's dialog (new text, size step, bold) up to the live preview
// repainted, against the preview's repaint alone, run alternately. Goal: a
// change on screen under 16 ms.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "base/paths.h"
#include "bench/bench_support.h"
#include "clips/clip_text.h"
#include "config/app_config.h"
#include "ctl/controls.h"
#include "ui/dialogs/property_text_base.h"
#include "ui/toolkit/app_context.h"

namespace {

using vs::bench::Milliseconds;

// Sends the parent the WM_COMMAND that a user's action on the control would cause, with the
// control's id in the low word and the code in the high word. SendMessage returns after the
// handler has run, so the handler's work falls inside the measured time.
void Notify(CWnd& control, UINT code) {
  control.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(control.GetDlgCtrlID(), code),
                                   reinterpret_cast<LPARAM>(control.m_hWnd));
}
}  // namespace

int main(int argc, char** argv) {
  vs::bench::Operands(argc, argv,
                      "\n  Headless: time from a change in the caption dialog to its live preview repainted "
                      "(goal: under 16 ms),\n  beside the preview's repaint alone.\n",
                      0);
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  vs::InitUserInterface(vs::CreateHeadlessBackend());
  vs::RegisterStandardControls();
  CAppConfig config("Vistrel(EN)");
  AppContext context(config);
  // The installed pointer refers to a local object, so it is cleared again before main returns.
  InstallAppContext(&context);

  CClipText caption;
  caption.m_nSubKind = 0;
  caption.SetText(0, "Caption");
  caption.SetFontSize(4);
  caption.SetPositionRect(ClipRect{5000, 7000, 0, 0});
  caption.m_tmOut = 4000;
  CPropertyTextBase dialog(&caption, 0);

  constexpr int kRounds = 10, kChanges = 20;
  std::vector<double> change, repaint;
  // Queued before DoModal, which blocks until the dialog ends, so the work runs from inside the
  // modal loop. The captured locals stay alive because main waits there.
  vs::PostThreadTask([&] {
    for (int round = 0; round < kRounds; ++round) {
      // Each entry is the mean of 20 changes. The median and worst printed below are therefore
      // taken over ten such means, not over single changes.
      change.push_back(Milliseconds([&] {
                         for (int i = 0; i < kChanges; ++i) {
                           // The number differs for each change, from 0 to 199 (round 3, change 5
                           // gives 65), so the text is never the one already shown.
                           dialog.m_text.SetWindowText("Caption " + std::to_string(round * kChanges + i));
                           dialog.m_size.SetCurSel(i % 10);
                           Notify(dialog.m_size, CBN_SELCHANGE);
                           dialog.m_bold.Checked = i % 2;
                           Notify(dialog.m_bold, BN_CLICKED);
                           // Paints what is pending at once instead of waiting for the message
                           // loop, which keeps the repaint within the timing.
                           dialog.m_preview.UpdateWindow();
                         }
                       }) /
                       kChanges);
      // Taken right after the changes of the same round, so both figures see a similar machine
      // load.
      repaint.push_back(Milliseconds([&] {
                          for (int i = 0; i < kChanges; ++i) dialog.m_preview.RedrawWindow();
                        }) /
                        kChanges);
    }
    // Ends the modal loop; without it DoModal below would not return.
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  // Still empty if the posted task never ran, in which case there are no times to summarise.
  if (change.empty()) return 1;

  const vs::bench::Times c = vs::bench::Summarise(change), r = vs::bench::Summarise(repaint);
  const double load = vs::bench::OneMinuteLoad();
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf("change to repainted preview: median %.3f ms, worst %.3f ms (goal: under 16 ms)\n", c.median, c.worst);
  std::printf("preview repaint alone: median %.3f ms, worst %.3f ms; a change costs %.2fx of it\n", r.median, r.worst,
              r.median > 0 ? c.median / r.median : 0.0);
  std::printf("load average %.2f on %u cores%s\n", load, cores,
              load > cores ? " (the machine was too busy to trust these figures)" : "");
  InstallAppContext(nullptr);
  return 0;
}
