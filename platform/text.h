// Texts of files and the model are bytes in the original's ANSI code page
// (Windows-1252). They turn into UTF-8 only where they meet the screen.
#pragma once
#include <string>
#include <string_view>

namespace platform {

std::string AnsiToUtf8(std::string_view ansi);
// Characters without a Windows-1252 form become '?'; broken UTF-8 bytes too.
std::string Utf8ToAnsi(std::string_view utf8);

// The text without white space (blank, tab, line ends, vertical tab, form feed) at its ends.
std::string Trim(std::string_view s);

// A message or caption with its first "%s" filled in and "%%" as '%'. Such texts
// come from resources or controls, so they never reach printf as a format.
std::string FillPlaceholder(std::string_view format, std::string_view arg);

}  // namespace platform
