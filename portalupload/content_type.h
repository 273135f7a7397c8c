// The content type sent for the uploaded file, looked up by the extension of
// its name in the system's media-type table (a mime.types file, the Linux
// counterpart of the "Content Type" values kept per extension on Windows).
#pragma once
#include <string>
#include <string_view>

namespace sendquay {

inline constexpr std::string_view kDefaultContentType = "application/octet-stream";

// The extension runs from the last '.' (a name without one is looked up whole
// and so finds nothing); it matches without regard to case. Unknown or
// unreadable: "application/octet-stream".
std::string GetContentTypeForFile(std::string_view file_name, const std::string& types_file);

}  // namespace sendquay
