// Where an export goes by default: the user's desktop folder as the XDG user
// folders name it; when they name none, or one that does not exist, the
// home's "Desktop" folder when there is one, else the home folder itself;
// under the first free name of "Output.<ext>", "Output1.<ext>", ...
#pragma once
#include <string>
#include <string_view>

// The desktop folder, without a trailing slash.
std::string UserDesktopFolder();

// The full path of the first free output name in the folder. A name is taken
// by any entry of the folder, a folder or a dangling link included, so an
// export never writes through what it did not make. Empty when every name is
// taken.
std::string MakeOutputFileName(const std::string& folder, std::string_view extension);

// The same rule for any stem: "<stem>.<ext>", then "<stem>1.<ext>", ...
std::string FirstFreeFileName(const std::string& folder, std::string_view stem, std::string_view extension);
