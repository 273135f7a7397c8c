// The information pages' file find: the desktop's save chooser for an MP4
// upload file, starting on the name the page shows; the current folder is
// left as it was.
#pragma once
#include <optional>
#include <string>

#include "win/wnd.h"

// The chosen full path (".mp4" added when it has no extension); none when
// the user cancelled.
std::optional<std::string> ChooseUploadFile(const std::string& shown_name, HWND owner);
