#pragma once
// A font description as the settings carry it (the LOGFONT fields): the program's text,
// pattern, printer and panel fonts.

#include <string>

struct CLogFont {
    int height = 0;
    int weight = 0;
    int italic = 0;
    int charSet = 1;
    int quality = 0;
    int pitchAndFamily = 0;
    std::string face;
};
