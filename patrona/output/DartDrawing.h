#pragma once
// How a dart shows itself at one size: its legs (full lines, or T-notches at the leg ends
// and a short V at the tip), the drill hole at its tip (a circle for Cut, Drill and
// AuxDrill, a cross for Draw, Drill and AuxDrill, half again as long for AuxDrill), and,
// when selected at the base size, a diamond round the tip and a tick towards the mouth.

class CAttachedObject;
class Ccont;
class CContourPoint;
class CDrawTarget;
class Celement;
class Cmatper;
class CViewTransform;
namespace platform {
class DC;
}

// Full legs are dashed: 12 pixels on a piece, 4 on a seam partner piece, solid for 0.
constexpr int DartDashPixels = 12;
constexpr int SeamPieceDartDashPixels = 4;

// Colour-mode entries the dart pens take: the outline (its style), the seam partner's
// outline, drawn lines, cut lines, drill holes and auxiliary drill holes.
enum DartColourEntry : int {
    ColourEntryOutline = 0,
    ColourEntrySeamOutline = 1,
    ColourEntryDrawn = 2,
    ColourEntryCut = 3,
    ColourEntryDrill = 6,
    ColourEntryAuxDrill = 7,
};

// The pens of the colour mode for a dart's legs and its drill hole; `on` false while the
// colour mode is off (the caller's pen stands).
struct CDartPens {
    bool on = false;
    unsigned legsColour = 0, drillColour = 0;
    int style = 0;
    int width = 1;
};
// screen: the legs in drawn (cut with [Plotter] CutDarts) lines, the drill hole in its
// mode's colour; output (printer): both in the outline's colour. The style is the
// outline's (the seam partner's on a partner piece); white turns black when printing.
CDartPens DartColourPens(const Cmatper& dart, const Celement& piece, bool screen, bool printing, int width);

// The symbols of one size; markSize is the world length of 5 pixels.
void DrawDartSymbols(const Cmatper& dart, CDrawTarget& target, const Ccont& contour,
                     const CContourPoint& start, int size, double markSize, int dashPixels = DartDashPixels,
                     const CDartPens* pens = nullptr);
// While plotting: the plot tool for the dart's drill hole ([Plotter] ToolPerSize picks the
// tool of the size on devices that are not cutters; else 275 drill, 278 second drill, 260).
void SelectDrillTool(const Cmatper& dart, int size, int mode);

// The dart's forms for the attached objects' drawing table (AttachedDrawing.h): the shape
// on a view (pictureMode: a clipboard picture, wider pens and no label), the board's form
// (the shape) and the device form (printer; while plotting the legs and the drill go to
// the plot job).
void DrawDartShape(Cmatper& dart, CViewTransform& transform, CContourPoint& anchor, Celement* piece, int size,
                   int pictureMode);
void DrawDart(CAttachedObject& dart, CViewTransform& transform, CContourPoint& anchor, Celement* piece,
              int size, int highlight);
void DrawDartOutput(CAttachedObject& dart, platform::DC& dc, CContourPoint& anchor, Celement* piece, int size,
                    int highlight);
