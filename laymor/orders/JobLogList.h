// Reading the job log back: one list line per entry (its marker file, date, length, width,
// plies, efficiency and layout, in the working units), and the total of chosen lines (the
// area-weighted mean efficiency and the sum of plies).
#pragma once

#include <string>
#include <vector>

namespace laymor {

// The token fitted into width characters: as it is when it fits, else a drive prefix, "..."
// and as many trailing path parts as fit.
std::string FitLogToken(int width, const std::string& text);

struct JobLogListing {
    std::vector<std::string> lines;
    int dropped = 0;  // the oldest entries left out to keep the list within its room
    bool readable = false;
};
// The entries of the file. garment: plies are markers × plies and the layout is named;
// else lengths are millimetres and the plies column holds the number of markers.
// linearFactor: cm per working unit. Every line is read whole, and the path of an entry
// is the rest of its first line.
JobLogListing ReadJobLogList(const std::string& path, bool garment, double linearFactor,
                             std::size_t capacity = 32000);

// The length, width, plies and efficiency of a list line (from column 31).
struct JobLogLineValues {
    double length = 0, width = 0, efficiency = 0;
    unsigned long plies = 0;
};
JobLogLineValues ParseJobLogLine(const std::string& line);
// The area-weighted mean efficiency ("%.1f"; empty when the area is not above 0.001) and the
// sum of plies ("%lu") of the lines.
void JobLogTotal(const std::vector<std::string>& lines, std::string* efficiency, std::string* plies);
// The sums behind it: plies x length x width, that area times the efficiency, the plies.
struct JobLogSums {
    double area = 0, weighted = 0;
    unsigned long plies = 0;
};
JobLogSums SumJobLogLines(const std::vector<std::string>& lines);

// One entry's details, style by style, as the Report Detail dialog shows them: size lines
// ("-S") and piece lines ("-E") with the area in the working area unit and the perimeter
// in the working linear unit (millimetres in the file outside the garment mode).
struct JobLogStyleDetails {
    std::string path, material;
    std::vector<std::string> sizes, pieces;
};
struct JobLogEntryDetails {
    std::string title;  // the marker path, blanks removed
    std::vector<JobLogStyleDetails> styles;
};
// The entry-th entry (0 first) of the file; empty when there is none.
JobLogEntryDetails ReadJobLogEntryDetails(const std::string& path, int entry, bool garment,
                                          double linearFactor, double areaFactor);
// A "-S" (skip 16) or "-E" (skip 33) line without its tag, its area and perimeter converted.
std::string ConvertLogDetailLine(const std::string& line, std::size_t skip, bool garment, double linearFactor,
                                 double areaFactor);

}  // namespace laymor
