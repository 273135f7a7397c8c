// What the command line asks of a start: a normal start (no arguments), one
// of the restarts by the maker's updater or self-registration program (two
// arguments, matched exactly), or nothing at all (any other command line).
#pragma once
#include <string>
#include <vector>

enum class StartRequest {
  kNormal,             // no arguments: probe the engine, open the main window
  kReplaceUpdater,     // "ZUvivizi" "complete_in_launcher"
  kRegisterFileTypes,  // "ZUvivizi" "complete"
  kRestart,            // any other accepted pair: open the main window only
  kRefused,            // anything else: end at once, without a message
};

// args: the arguments after the program's own path.
StartRequest ClassifyStartArguments(const std::vector<std::string>& args);
