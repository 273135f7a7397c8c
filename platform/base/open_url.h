// Opens a web page in the user's browser, or a document of the program in the
// desktop's application for it (xdg-open, or the program named by the
// environment variable VISTREL_DESKTOP_OPENER; the address or path is given
// as one argument, never through a shell). Only absolute http and https addresses
// are opened: anything else (file:, javascript:, a program's options) is
// refused, since addresses come from data files and downloaded texts.
#pragma once
#include <functional>
#include <string>

namespace vs {

bool IsWebAddress(const std::string& url);
// False for a refused address or when the opener could not start.
bool OpenUrl(const std::string& url);
// Opens an existing local file by its absolute path; false otherwise.
bool OpenDocument(const std::string& path);
// Tests replace the opener (null restores xdg-open).
void SetUrlOpener(std::function<bool(const std::string&)> opener);

}  // namespace vs
