// The caption text a pick stamps: what the user typed, made valid UTF-8 (a
// malformed byte becomes U+FFFD, so the project file, the engine and the
// previews never meet broken text), or the page's default when it is empty.
// Long texts are kept whole.
#pragma once
#include <string>

std::string StampedCaptionText(const std::string& typed, const char* fallback);
// The text made valid UTF-8, empty kept empty.
std::string ValidCaptionText(const std::string& typed);
