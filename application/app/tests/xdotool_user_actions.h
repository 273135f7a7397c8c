// A user's hands for the editor programs under Xvfb: pointer moves, clicks
// and keys through xdotool, waits that poll for what the user waits to see,
// and the desktop's file chooser worked as a user works it.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace xvfb_user {

// Polls until the condition holds; the bound only keeps a broken run from
// hanging (a loaded machine is slow, never wrong).
bool WaitFor(const std::function<bool()>& done, int seconds = 60);
void MoveTo(int x, int y);
void ClickAt(int x, int y, int button = 1);
// Key names as xdotool knows them ("Down", "Return", "ctrl+l").
void Keys(const std::vector<std::string>& keys);

// The desktop's chooser titled `title` ("Open File", "Save File"), opened
// by `open` (again while none shows: a program still busy drops the click),
// the filter picked `filterSteps` entries away from the one it shows, the
// file's path typed into its location, Enter. `shot` is called before
// Enter, with a name for the step. True once the chooser is gone.
bool ChooseFile(const std::function<void()>& open, const std::string& title, const std::string& file,
                int filterSteps, const std::function<void(const std::string&)>& shot);

}  // namespace xvfb_user
