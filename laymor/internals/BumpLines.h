// Bump and cut lines: straight lines across the whole marker, vertical (at a position
// along the length) or horizontal (across the width), that confine shooting and nesting
// to cells and, marked Cut, are cut where no piece lies. One array per marker; drawing and
// plotting them is the view's (laymor/output/BumpLineOutput.h).
#pragma once

#include <vector>

namespace laymor {

// How far vertical cut lines run past the marker's long edges, and the shortest stretch of
// a cut line that is drawn or plotted ("BCLxOverCutUp", "BCLxOverCutDown", "BCLminCut" of
// the program's section). The least stretch lives in the marker state (MinimumCutGap),
// where the free-stretch query reads it.
struct BumpLineSettings {
    double BumpOverCutUp = 0.0;
    double BumpOverCutDown = 0.0;
};
BumpLineSettings& BumpSettings();
double BumpMinCut();
void SetBumpLineSettings(double overCutUp, double overCutDown, double minCut);  // clamps
void LoadBumpLineSettings();
void SaveBumpLineSettings();

// A stretch of a line, from its lower to its higher coordinate.
struct LineStretch {
    double from = 0.0;
    double to = 0.0;
};

class cBumpLine {
public:
    enum Flags : int { Hide = 1, NoBump = 2, Cut = 4 };

    cBumpLine() = default;
    cBumpLine(double position, bool vertical, int flags)
        : m_position(position), m_vertical(vertical), m_flags(flags)
    {}

    bool IsVertical() const { return m_vertical; }
    bool IsShown() const { return (m_flags & Hide) == 0; }
    bool IsCut() const { return (m_flags & Cut) != 0; }
    bool IsBump() const { return (m_flags & NoBump) == 0; }
    int Flags() const { return m_flags; }
    // The position; one below 0 or beyond the marker in the line's direction becomes 0
    // (the line then counts as absent).
    double GetPosition();
    bool IsValidLine() { return GetPosition() > 0.001; }
    void ShiftPosition(double dx, bool vertical);
    void SetShown(bool shown) { m_flags = shown ? m_flags & ~Hide : m_flags | Hide; }
    void SetCut(bool on) { m_flags = on ? m_flags | Cut : m_flags & ~Cut; }
    void SetNoBump(bool on) { m_flags = on ? m_flags | NoBump : m_flags & ~NoBump; }
    double GetVerticalStop(bool honourNoBump) const;
    double GetHorizontalStop(bool honourNoBump) const;
    // -1, 0 or 1: lines without Cut first, vertical before horizontal, then by position.
    int CompareLines(const cBumpLine& other) const;
    // Runs a vertical cut line's ends past the marker edges by the over-cuts; true when it
    // extended one.
    bool ApplyOverCut(double& from, double& to) const;
    // The stretches of the line between from and to that are drawn and plotted (over-cut
    // applied; a cut line only where no placed piece lies); extended tells whether the
    // over-cut extended an end.
    std::vector<LineStretch> GetStretches(double from, double to, bool* extended = nullptr);

private:
    double m_position = 0.0;
    bool m_vertical = true;
    int m_flags = 0;
};

// GetLineCell's result bits: which sides of the cell are lines rather than the window.
enum LineCellSide : int { CellLeftLine = 1, CellBottomLine = 2, CellRightLine = 4, CellTopLine = 8 };

class cBumpLinesArray {
public:
    int AddLine(double position, bool vertical, int flags);
    void RemoveAllLines() { m_lines.clear(); }
    void RemoveAt(int index);
    // Drops absent lines, sorts, and merges neighbours of one orientation within 0.001.
    int NormalizeLines();
    double NearestVerticalLeft(double x, bool inWindow);
    double NearestVerticalRight(double x, bool inWindow);
    double NearestHorizontalBelow(double y, bool inWindow);
    double NearestHorizontalAbove(double y, bool inWindow);
    // The barrier cell around a placed item (index 0 or more) or the selection (-1), in the
    // nesting window; LineCellSide bits.
    int GetLineCell(double* left, double* bottom, double* right, double* top, int itemIndex);
    // The shown line nearest to a world point (the earlier one of equally near lines); -1
    // when there is none. distance: |position - x| or |position - y| (0 without a line).
    int FindNearestLine(double x, double y, double* distance);
    int ShowAllLines(bool shown);

    int GetSize() const { return static_cast<int>(m_lines.size()); }
    cBumpLine& operator[](int index) { return m_lines[static_cast<std::size_t>(index)]; }
    const cBumpLine& operator[](int index) const { return m_lines[static_cast<std::size_t>(index)]; }

private:
    std::vector<cBumpLine> m_lines;
};

// The current marker's lines.
cBumpLinesArray& BumpLines();

}  // namespace laymor
