// The caption text a pick stamps: what the user typed, made valid UTF-8 (a
// malformed byte becomes U+FFFD, so the project file, the engine and the
// previews never meet broken text), or the page's default when it is empty.
// Long texts are kept whole.
#pragma once
#include <string>

#include "ctl/edit.h"
#include "files/scrambled.h"

class AppContext;

std::string StampedCaptionText(const std::string& typed, const char* fallback);
// The text made valid UTF-8, empty kept empty.
std::string ValidCaptionText(const std::string& typed);

// The most UTF-16 units a caption line holds: what a project file can store.
// The edits where a line is typed keep to it, so a line that the save would
// refuse is never taken.
inline constexpr UINT kCaptionLineLimit = SCRAMBLED_TEXT_MAX_UNITS;
void LimitCaptionLine(CEdit& edit);
// What the user is told when typing or a paste reached the limit.
std::string CaptionLineLimitText(const AppContext& context);
