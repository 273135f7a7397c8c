// Runs a modal dialog on the headless back-end with a user's hands on it,
// and answers the message boxes a save shows. A test that forgets to end
// the dialog, or a box that never closes, ends the run instead of hanging
// it.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ui/shell/comm_def_dlg.h"
#include "win/dialog.h"
#include "win/ui_testing.h"

namespace property_dialog_test {

// DoModal with `act` run once the dialog shows; a dialog `act` left open is
// ended with -2.
template <class D>
INT_PTR RunDialog(D& dialog, const std::function<void(D&)>& act, int tries = 200) {
  auto wait = std::make_shared<std::function<void(int)>>();
  *wait = [&dialog, act, wait](int left) {
    if (dialog.m_hWnd && dialog.IsWindowVisible()) {
      vs::testing::PumpUntilIdle();
      act(dialog);
      if (!dialog.EndRequested()) dialog.EndDialog(-2);
    } else if (left > 0) {
      vs::PostThreadTask([wait, left] { (*wait)(left - 1); });
    }
  };
  vs::PostThreadTask([wait, tries] { (*wait)(tries); });
  const INT_PTR result = dialog.DoModal();
  *wait = nullptr;  // lets go of itself
  return result;
}

// Does `input` (a click or key that saves) and ends the message box it
// opens with OK; the box's text, empty when none came. The box runs a loop
// of its own inside `input`, so a thread of the test's keeps posting a look
// at the active window (bounded, in case no box ever comes).
inline std::string AnswerBox(const std::function<void()>& input) {
  struct State {
    std::atomic<bool> done{false};
    std::string text;  // on the interface thread only
  };
  auto state = std::make_shared<State>();
  std::thread poster([state] {
    for (int i = 0; i < 1000 && !state->done; ++i) {
      vs::PostThreadTask([state] {
        if (state->done) return;
        if (auto* box = dynamic_cast<CCommDefDlg*>(CWnd::FromHandle(GetActiveWindow())); box && !box->EndRequested()) {
          state->text = box->Text();
          state->done = true;
          box->EndDialog(IDOK);
        }
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  input();
  vs::testing::PumpUntilIdle();
  state->done = true;
  poster.join();
  vs::testing::PumpUntilIdle();
  return state->text;
}

}  // namespace property_dialog_test
