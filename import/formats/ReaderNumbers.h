#pragma once
// How the format readers take the numbers of a drawing: every one goes through
// platform::ScanDecimal, which refuses "nan", "inf", hexadecimal forms and numbers beyond a
// double, and a coordinate or length beyond ImportNumberLimit. A refused number refuses the
// whole file.

#include <string>
#include <string_view>

#include "platform/text.h"

inline constexpr double ImportNumberLimit = platform::kReaderNumberLimit;
// The farthest a piece's point may lie from the drawing's origin once in cm: beyond any
// marker's length. A drawing with a point past it is damaged (a float of the design stream
// would not even keep such a point's place to the metre).
inline constexpr double ImportCoordinateLimit = 1e6;
// The largest whole number of a count, code or flag field.
inline constexpr double ImportWholeLimit = 2147483647.0;

// The failure text of a file refused for a number: what holds it ("The drawing", "The grade
// rule table front.txt") and the file's own words for where it stands ("line 12").
inline std::string refused_number_message(std::string_view number, std::string_view where,
                                          std::string_view holder = "The drawing")
{
    return std::string(holder) + " holds a number that cannot be read (\"" +
           std::string(number.substr(0, 32)) + "\", " + std::string(where) +
           "): the file is damaged; nothing was imported.";
}
