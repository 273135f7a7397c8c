/*
 * Keeps a map from dialog name to launcher, in which a later registration replaces an earlier one.
 */
#include "clips/property_dialogs.h"

#include <map>

namespace {
std::map<std::string, PropertyDialogLauncher>& Launchers() {
  // Created on first use, so registration works even during static initialisation.
  static std::map<std::string, PropertyDialogLauncher> launchers;
  return launchers;
}
}  // namespace

void RegisterPropertyDialog(const std::string& dialogName, PropertyDialogLauncher launcher) {
  Launchers()[dialogName] = std::move(launcher);
}

void UnregisterAllPropertyDialogs() { Launchers().clear(); }

int RunPropertyDialog(const std::string& dialogName, CClipBase* clip, int openedFromTimeline) {
  auto it = Launchers().find(dialogName);
  // Calling an empty std::function would throw.
  if (it == Launchers().end() || !it->second) return 0;
  return it->second(clip, openedFromTimeline) == PROPERTY_DIALOG_IDOK ? 1 : 0;
}
