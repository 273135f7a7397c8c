// The clip property dialogs belong to the editing panels. Until those exist,
// a clip opens its dialog through this narrow registry: the panels register
// one launcher per dialog name ("CPropertyPhoto" ... "CPropertyTitleEnding");
// a launcher runs the modal dialog on the clip and returns its modal result.
#pragma once
#include <functional>
#include <string>

class CClipBase;

inline constexpr int PROPERTY_DIALOG_IDOK = 1;

using PropertyDialogLauncher = std::function<int(CClipBase* clip, int openedFromTimeline)>;

void RegisterPropertyDialog(const std::string& dialogName, PropertyDialogLauncher launcher);
void UnregisterAllPropertyDialogs();
// Runs the named dialog; 1 when it ended with IDOK, 0 otherwise or when no
// launcher is registered under that name.
int RunPropertyDialog(const std::string& dialogName, CClipBase* clip, int openedFromTimeline);
