#pragma once
// Drawing notches: the symbol of each kind from its four symbol points in the right pen,
// a dotted focus frame round a selected notch and a label with its name and number; the
// free-standing kind symbol between two points (axis ends, darts); and a notch's place
// along its contour for a size.

#include <functional>
#include <utility>
#include <vector>

#include "misc/Point.h"
#include "platform/types.h"

class Ccont;
class CContourPoint;
class CDrawTarget;
class Celement;
class Cnotch;
class CViewTransform;
namespace platform {
class DC;
}

// Shown on the board: ShowModeInternal 0x2 and the bit of the code's tens digit.
bool NotchIsShown(const Cnotch& notch);
// As shown, but while plotting a notch of tens digit 9 never is.
bool NotchIsShownForOutput(const Cnotch& notch);
// The colour-mode entry of the code's tens digit.
int NotchColourIndex(const Cnotch& notch);

// The strokes of a kind's symbol from its points A, B, C, D, handed to a sink: moves,
// lines, and arcs about a centre from one point to another.
struct CNotchStrokeSink {
    std::function<void(const Cpoint_type&)> move, line;
    std::function<void(const Cpoint_type& centre, const Cpoint_type& from, const Cpoint_type& to)> arc;
};
void StrokeNotchSymbol(int kind, const Cpoint_type quad[4], const CNotchStrokeSink& sink);
// Strokes of the symbol (world points A, B, C, D).
void DrawNotchSymbolOnView(CViewTransform& view, const Cnotch& notch, const Cpoint_type quad[4]);
void DrawNotchOnView(CViewTransform& view, const Cnotch& notch, const Cpoint_type quad[4], int selected);
void DrawNotchOutput(CDrawTarget& target, const Cnotch& notch, const Cpoint_type quad[4], int selected);
void DrawNotchOnViewWithLabel(CContourPoint& point, Cnotch& notch, Celement& piece, int size,
                              CViewTransform& view);
void DrawNotchOutputWithLabel(Celement& piece, CContourPoint& point, Cnotch& notch, Ccont& owner, int size,
                              CDrawTarget& target);
// Every notch of every point of the contour; with differs clear only the notches whose
// offset moves between this size and NextDrawnSize.
void DrawPieceNotchesOnView(Celement& piece, int size, CViewTransform& view, int differs);
// The notches of the piece with their points, in the order the walk above meets them: a
// piece drawn in many sizes walks its points once.
using CPieceNotchList = std::vector<std::pair<CContourPoint*, Cnotch*>>;
void CollectPieceNotches(Celement& piece, CPieceNotchList& notches);
void DrawPieceNotchesOnView(const CPieceNotchList& notches, Celement& piece, int size, CViewTransform& view,
                            int differs);
void DrawPieceNotchesOutput(Celement& piece, Ccont& contour, int size, CDrawTarget& target, int differs);
void DrawNotchLabelOnView(CViewTransform& view, Cnotch& notch, int size, Celement& piece);
void DrawNotchLabelOutput(platform::DC& dc, Cnotch& notch, int size, Celement& piece);
// The device points of the symbol as its frame takes them.
void GetNotchSymbolQuad(const Cnotch& notch, const platform::Point in[4], platform::Point out[4]);
// A kind symbol at P pointing to Q with the kind's default length and width.
void DrawKindSymbolOnView(CViewTransform& view, const Cpoint_type& p, const Cpoint_type& q, int kind);
void DrawKindSymbolOutput(CDrawTarget& target, const Cpoint_type& p, const Cpoint_type& q, int kind);
// The notch's base point and symbol for a size from its offset along the contour.
void PlaceNotchAlongContour(CContourPoint& point, Cnotch& notch, Ccont& contour, int size);
