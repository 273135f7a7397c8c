// Switches the hot-key focus word off while an object lives (a skinned
// dialog, a desktop chooser run from the main window). Holds of one word
// nest by the order they were made, whatever the order they end in: a
// modeless indicator destroyed inside a later message box's modal loop
// must not leave the word off once the box is gone. The word comes back
// when the last hold ends, with the value the oldest hold found.
// User-interface thread only.
#pragma once
#include <cstdint>

class FocusWordHold {
 public:
  explicit FocusWordHold(std::int32_t& word);
  ~FocusWordHold();
  FocusWordHold(const FocusWordHold&) = delete;
  FocusWordHold& operator=(const FocusWordHold&) = delete;

 private:
  std::int32_t& word_;
  std::int32_t saved_;
};
