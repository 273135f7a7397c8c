/*
 * Sorts the command line by argument count, then by known words, then by the two pairs that have a
 * request of their own; comparison is exact, including case.
 */
#include "app/startup_arguments.h"

#include <algorithm>
#include <array>

StartRequest ClassifyStartArguments(const std::vector<std::string>& args) {
  if (args.empty()) return StartRequest::kNormal;
  if (args.size() != 2) return StartRequest::kRefused;
  static constexpr std::array<const char*, 2> kCallers{"ZUvivizi", "RAvuviviz"};
  static constexpr std::array<const char*, 4> kStates{"complete", "complete_in_launcher", "unusual", "RAvuviviz"};
  const std::string& caller = args[0];
  const std::string& state = args[1];
  auto is = [](const std::string& s) { return [&s](const char* v) { return s == v; }; };
  // Unknown words must be refused here, because the last return accepts whatever is left:
  // "RAvuviviz" "complete" gives kRestart, while "ZUvivizi" "Complete" stops here.
  if (std::none_of(kCallers.begin(), kCallers.end(), is(caller)) ||
      std::none_of(kStates.begin(), kStates.end(), is(state)))
    return StartRequest::kRefused;
  if (caller == "ZUvivizi" && state == "complete_in_launcher") return StartRequest::kReplaceUpdater;
  if (caller == "ZUvivizi" && state == "complete") return StartRequest::kRegisterFileTypes;
  return StartRequest::kRestart;
}
