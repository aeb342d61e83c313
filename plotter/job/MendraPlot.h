#pragma once
// The plot object of the Saffor printer/plotter (device 82): the job hands it its lines
// in centimetres on the device, with head and line type, and it writes them to the job's
// open file when the job ends.
//
// File (little-endian): the bytes "MDR1"; the origin x and y (double) and the mirrored
// flag (uint8) it was made with; the line count (uint32); per line x1, y1, x2, y2 in cm
// (double), the head (int32) and the line type (int32). A plot that holds texts goes on
// with the text count (uint32) and per text x, y, height, its two angles in radians
// (double), its colour (uint32), the length of its bytes (uint32) and the bytes.
//
// The import writes its collected primitives as such a plot too, a line's colour in the
// place of the head and 0 as its line type.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CMendraPlot {
public:
    CMendraPlot(double originX, double originY, bool mirrored)
        : originX(originX), originY(originY), mirrored(mirrored)
    {}

    void AddLine(double x1, double y1, double x2, double y2, int head, int lineType);
    size_t GetLineCount() const { return lines.size(); }
    void AddText(const std::string& text, double x, double y, double height, double angle, double slant,
                 unsigned colour);
    size_t GetTextCount() const { return texts.size(); }
    // Writes everything to the open file; false when a write failed.
    bool Save(std::FILE* file) const;

private:
    struct Line {
        double x1, y1, x2, y2;
        int32_t head, lineType;
    };
    struct Text {
        std::string text;
        double x, y, height, angle, slant;
        uint32_t colour;
    };
    double originX, originY;
    bool mirrored;
    std::vector<Line> lines;
    std::vector<Text> texts;
};
