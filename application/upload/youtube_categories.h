// The video site's category list as its upload library sends it: names each
// followed by "$VARN*", text after the last one dropped. A name's " & " reads
// "_" before it is looked up in the skin's display texts.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The names in the library's order, empty ones too, so that a name's index
// is the library's; empty when the reply holds no separator.
std::vector<std::string> SplitYoutubeCategories(std::string_view reply);

// Every name the inventory gives a non-empty text for becomes that text.
void TranslateYoutubeCategories(const std::map<std::string, std::string>& inventory, std::vector<std::string>& names);
