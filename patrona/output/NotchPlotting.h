#pragma once
// Notches on the plotter and the cutter: a piece's notches go out in three cut phases
// (phases 1 and 2 before the contour, phase 3 after it), within a phase in the order they
// lie along the contour, two notches on top of each other once, each with the tool its
// kind asks for. A cutter gets one device notch command per notch; a plotter, or a
// Gerber cutter with [Plotter] M19must, gets the notch's symbol.

#include <vector>

class CContourPoint;
class CDrawTarget;
class Ccont;
class Celement;
class Cnotch;

struct NotchPlotEntry {
    double position = 0.0;  // along the contour from its first point (world units)
    CContourPoint* point = nullptr;
    Cnotch* notch = nullptr;
};

// The notches of one phase of the contour at a size, in the order they are sent. With
// differs clear only the notches whose offset moves between this size and NextDrawnSize.
std::vector<NotchPlotEntry> CollectNotchPlotList(Ccont& contour, int phase, int size, int differs);
// In ascending position, entries of equal position in their order.
void SortNotchPlotList(std::vector<NotchPlotEntry>& list);

void PlotPieceNotches(Celement& piece, int phase, Ccont& contour, int size, CDrawTarget& target, int differs,
                      int positiveSeamSide);
void PlotNotch(Cnotch& notch, CContourPoint& point, Ccont& contour, Celement& owner, int size,
               CDrawTarget& target, int phase, int symbolMode, int positiveSeamSide);
// The tool of a notch (only while a plot runs): per size on a pen plotter with PenPerSize,
// else 250/290 for the contour's own notches, 299, 290, 270 or 260 by the notch's kind.
void SelectNotchPlotTool(const Cnotch& notch, int phase, const Celement& owner, int size);
// The tool number SelectNotchPlotTool asks for without a tool per size.
int NotchPlotToolNumber(const Cnotch& notch, int phase, int positiveSeamSide);
