// UTF-8 <-> UTF-16 conversion. Inside the program text is UTF-8; UTF-16 only
// appears on COM interfaces, the upload library's exports and in file formats.
#pragma once
#include <string>
#include <string_view>

namespace vs {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Length of a zero-terminated UTF-16 string (null gives 0).
std::size_t Utf16Length(const char16_t* text);
std::string Utf16ToUtf8(const char16_t* text);
// Appends one code point (at most U+10FFFF, not a surrogate) in UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// Lower-cases ASCII letters only (names, keys, extensions).
std::string AsciiLower(std::string_view text);
std::u16string AsciiLower(std::u16string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

}  // namespace vs
