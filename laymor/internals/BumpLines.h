// Bump and cut lines: straight lines across the whole marker, vertical (at a position
// along the length) or horizontal (across the width), that confine shooting and nesting
// to cells and, marked Cut, are cut where no piece lies. One array per marker.
#pragma once

#include <vector>

namespace laymor {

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

private:
    double m_position = 0.0;
    bool m_vertical = true;
    int m_flags = 0;
};

class cBumpLinesArray {
public:
    int AddLine(double position, bool vertical, int flags);
    void RemoveAllLines() { m_lines.clear(); }
    // Drops absent lines, sorts, and merges neighbours of one orientation within 0.001.
    int NormalizeLines();
    double NearestVerticalLeft(double x, bool inWindow);
    double NearestVerticalRight(double x, bool inWindow);
    double NearestHorizontalBelow(double y, bool inWindow);
    double NearestHorizontalAbove(double y, bool inWindow);

    int GetSize() const { return static_cast<int>(m_lines.size()); }
    cBumpLine& operator[](int index) { return m_lines[static_cast<std::size_t>(index)]; }
    const cBumpLine& operator[](int index) const { return m_lines[static_cast<std::size_t>(index)]; }

private:
    std::vector<cBumpLine> m_lines;
};

// The current marker's lines.
cBumpLinesArray& BumpLines();

}  // namespace laymor
