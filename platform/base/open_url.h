// Opens a web page in the user's browser (xdg-open, given the address as one
// argument, never through a shell). Only absolute http and https addresses
// are opened: anything else (file:, javascript:, a program's options) is
// refused, since addresses come from data files and downloaded texts.
#pragma once
#include <functional>
#include <string>

namespace vs {

bool IsWebAddress(const std::string& url);
// False for a refused address or when the opener could not start.
bool OpenUrl(const std::string& url);
// Tests replace the opener (null restores xdg-open).
void SetUrlOpener(std::function<bool(const std::string&)> opener);

}  // namespace vs
