// The numbered messages of the common message box and their language keys.
#pragma once
#include <string>

// Message numbers 1 to 39; 0 means no message.
using PopMessageIndex = unsigned int;

// The key of [pop_msg] for the number; empty for any other number.
std::string PopMessageKey(PopMessageIndex index);
class AppContext;
// The text from the context's language file (at most 259 characters), empty
// when the key or the file is missing.
std::string GetPopMessageText(const AppContext& context, PopMessageIndex index);
