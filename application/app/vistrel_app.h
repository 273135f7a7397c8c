// The editor's whole run: the configuration and the process-wide services
// are made in order, the command line is looked at, the media engine is
// checked, the effect library is loaded and the main window runs modally.
// Every early end takes the same road: what was made is destroyed in
// reverse order (the configuration last, which writes option.ini).
#pragma once
#include <string>
#include <vector>

struct EditorRunOptions {
  // The arguments after the program's own path.
  std::vector<std::string> arguments;
  // The wait before the updater is replaced ("complete_in_launcher").
  int updater_wait_ms = 1000;
};

// How a run ended.
enum class EditorExit {
  kMainWindowClosed,  // the main window ran and was closed
  kNoOptions,         // option.ini missing or unreadable: message 30
  kNoComponentModel,  // the component model did not start: message 31
  kNoEngine,          // the engine class cannot be made: message 30 or the self-registration program
  kRefused,           // a command line that is not accepted: nothing shown
};

// Runs the editor on the calling thread, which must own the window layer.
// The application name (the edition) comes from the program file's name.
EditorExit RunEditor(const EditorRunOptions& options);
