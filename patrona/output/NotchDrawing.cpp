/*
 * Draws notches from four symbol points A, B, C and D, through a view or through the output layer.
 * Both routes end in the template StrokeSymbol, which turns a kind into moves, lines and arcs and
 * leaves their destination to a small stroke adapter. The calls ending in WithLabel first decide
 * whether the notch shows at all, then draw symbol, focus frame and label in that order; a picture
 * gets the symbol alone. What shows, and in which colour, depends on the shared state behind
 * Design(), ColourMode() and PathDrawState(), which must be set before a call.
 */
#include "patrona/output/NotchDrawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/output/DrawingHelpers.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceColours.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "platform/gdi.h"

namespace {

// ShowModeInternal bits of notch labels; ShowModePiece's bit that hides every mark.
constexpr uint32_t LabelNumbers = 0x100;
constexpr uint32_t LabelNames = 0x400000;
constexpr uint32_t NoMarks = 0x20;

Cpoint_type Mid(const Cpoint_type& a, const Cpoint_type& b) { return (a + b) * 0.5; }

// Strokes in world units through the view, or through the output layer.
struct CViewStrokes {
    CViewTransform& view;
    void Move(const Cpoint_type& p) { view.MoveTo(p.x, p.y); }
    void Line(const Cpoint_type& p) { view.LineTo(p.x, p.y); }
    void Arc(const Cpoint_type& centre, const Cpoint_type& from, const Cpoint_type& to)
    {
        // DrawArc takes only the two ends, so the centre is handed over as the current position.
        // This has to come right before the arc, and the position the stroke had reached is lost
        // by it.
        view.MoveTo(centre.x, centre.y);
        view.DrawArc(from.x, from.y, to.x, to.y);
    }
};
struct COutputStrokes {
    platform::DC* dc;
    void Move(const Cpoint_type& p) { OutputMoveTo(dc, p.x, p.y); }
    void Line(const Cpoint_type& p) { OutputLineTo(dc, p.x, p.y); }
    void Arc(const Cpoint_type& centre, const Cpoint_type& from, const Cpoint_type& to)
    {
        OutputMoveTo(dc, centre.x, centre.y);
        OutputArc(dc, from.x, from.y, to.x, to.y);
    }
};

// The rounded slot with legs A-D and B-C; `reversed` takes each arc from its other end
// (the legs were A-C and B-D and came here exchanged).
template <class Strokes>
void StrokeU(Strokes& s, const Cpoint_type& a, const Cpoint_type& b, const Cpoint_type& c,
             const Cpoint_type& d, bool reversed)
{
    // With A and D closer than 0.001 the leg has no usable direction and t / o below would grow
    // without limit, so nothing is drawn.
    const double o = Distance(a, d);
    if (o < 0.001)
        return;
    // Half of C-D is the radius of the rounding, and E is the point where the rounding touches
    // C-D.
    const double t = Distance(c, d) / 2.0;
    const Cpoint_type e = Mid(c, d);
    // The order of an arc's ends fixes its sense of turn. With the legs exchanged the path runs
    // round the slot the other way, so the ends change places to keep the bulge towards C-D.
    auto arc = [&](const Cpoint_type& centre, const Cpoint_type& from, const Cpoint_type& to) {
        reversed ? s.Arc(centre, to, from) : s.Arc(centre, from, to);
    };
    if (o <= t) {
        // Legs shorter than half the opening: the circle through both leg ends and E.
        const double k = ((t / o) * (t / o) - 1.0) / 2.0;
        // With o = 0.25 and t = 0.5, k is (4 - 1) / 2 = 1.5 and the centre lies 0.375 beyond A-B,
        // away from C-D. For legs square to C-D it is then 0.625 from A, B and E alike. At o = t,
        // k is 0 and a plain half circle about the middle of A-B remains.
        const Cpoint_type centre = Mid(a, b) + (a - d) * k;
        arc(centre, a, e);
        arc(centre, e, b);
        return;
    }
    // The straight part of each leg stops t short of C-D, so that a half circle of radius t just
    // reaches it. With o = 1 and t = 0.25, G lies a quarter of the way from D to A and the drawn
    // leg is 0.75 long.
    const Cpoint_type up = (a - d) * (t / o);
    const Cpoint_type g = d + up, h = c + up;
    s.Move(a);
    s.Line(g);
    arc(Mid(g, h), g, h);
    // An arc can leave the current position at its centre, so the second leg needs a move of its
    // own.
    s.Move(h);
    s.Line(b);
}

// Strokes needs only Move, Line and Arc, so one switch serves the view, the output layer and a
// sink. An unknown kind is no error but comes out as T. HasOwnSymbol must name the same kinds as
// the cases here, because DrawNotchOutput and DrawKindSymbol use it to recognise that fallback.
template <class Strokes>
void StrokeSymbol(Strokes& s, int kind, const Cpoint_type q[4])
{
    const Cpoint_type &a = q[0], &b = q[1], &c = q[2], &d = q[3];
    switch (kind) {
    case NotchKindV:
        s.Move(a);
        s.Line(Mid(c, d));
        s.Line(b);
        break;
    case NotchKindI:
        s.Move(Mid(a, b));
        s.Line(Mid(c, d));
        break;
    case NotchKindL:
        s.Move(a);
        // L takes C alone as its tip, where V takes the middle of C-D; D plays no part.
        s.Line(c);
        s.Line(b);
        break;
    case NotchKindU:
        // The sign tells which of C and D lies on A's side. For A (0,0), B (1,0), C (1,1), D (0,1)
        // the product is 1 and the legs are A-D and B-C. With C and D exchanged it is -1, and legs
        // A-D and B-C would cross.
        if (Dot(c - d, b - a) >= 0.0)
            StrokeU(s, a, b, c, d, false);
        else
            StrokeU(s, a, b, d, c, true);
        break;
    case NotchKindBox:
        s.Move(a);
        // The same test as for U: the line goes first to the corner on A's side, otherwise the box
        // would be drawn as a crossed figure.
        if (Dot(c - d, b - a) >= 0.0) {
            s.Line(d);
            s.Line(c);
        } else {
            s.Line(c);
            s.Line(d);
        }
        s.Line(b);
        break;
    default:  // T and every kind without a symbol of its own
        s.Move(Mid(a, b));
        s.Line(Mid(c, d));
        s.Move(d);
        s.Line(c);
        break;
    }
}

// Unlike the two adapters above, this one passes the centre as an argument and makes no move for
// it. It holds only a reference, so the sink must outlive it.
struct CSinkStrokes {
    const CNotchStrokeSink& sink;
    void Move(const Cpoint_type& p) { sink.move(p); }
    void Line(const Cpoint_type& p) { sink.line(p); }
    void Arc(const Cpoint_type& centre, const Cpoint_type& from, const Cpoint_type& to)
    {
        sink.arc(centre, from, to);
    }
};

bool HasOwnSymbol(int kind)
{
    return kind == NotchKindV || kind == NotchKindI || kind == NotchKindL || kind == NotchKindU ||
           kind == NotchKindBox;
}

// The notch's pen: the selection colour, else in colour mode its element kind's entry;
// nothing (the caller's pen stands) otherwise.
void SelectNotchPen(std::optional<platform::PenScope>& pen, platform::DC* dc, const Cnotch& notch,
                    int selected, bool printing)
{
    // The pen is built in the caller's optional, so it lasts until the caller has made its
    // strokes; a local pen scope would end on return from here.
    if (selected) {
        pen.emplace(dc,
                    platform::Pen{platform::PS_SOLID, 1, PaperColour(CColorTable::GetColor(10), printing)});
        return;
    }
    const CColourMode& mode = ColourMode();
    if (!mode.display)
        return;
    const int entry = NotchColourIndex(notch);
    pen.emplace(
        dc, platform::Pen{mode.styles[entry], PiecePenWidth(), PaperColour(mode.colours[entry], printing)});
}

// NotchFrameQuad works in place, so it gets a copy and the caller's device points stay as they
// were.
platform::Rect FrameRect(const Cnotch& notch, const int device[4][2])
{
    int quad[4][2];
    for (int i = 0; i < 4; ++i) {
        quad[i][0] = device[i][0];
        quad[i][1] = device[i][1];
    }
    NotchFrameQuad(notch, quad);
    platform::Rect r;
    GetNotchScreenRect(quad, r.left, r.top, r.right, r.bottom);
    return r;
}

// Gives the output layer the device points that ComputeNotchScreenQuad gives a view, so that both
// can share the frame and label code.
void OutputDeviceQuad(const Cpoint_type corners[4], int device[4][2])
{
    for (int i = 0; i < 4; ++i) {
        device[i][0] = OutputWorldToDeviceX(corners[i].x);
        device[i][1] = OutputWorldToDeviceY(corners[i].y);
    }
}

// With both bits set, the name K1 and the digit 3 give 'K1',3. A digit of 0 counts as no number,
// so the text can be empty, which the caller takes as nothing to draw.
std::string NotchLabelText(const Cnotch& notch)
{
    const uint32_t mode = Design().ShowModeInternal;
    std::string text;
    if ((mode & LabelNames) && !notch.Name.empty())
        text = "'" + notch.Name + "'";
    const int digit = ModeCodeDigit(notch.ModeCode, 0);
    if ((mode & LabelNumbers) && digit != 0) {
        if (!text.empty())
            text += ",";
        text += std::to_string(digit);
    }
    return text;
}

// The label at the right bottom corner of the notch's frame; extend takes the drawn area.
template <class Extend>
void DrawNotchLabelAt(platform::DC& dc, const Cnotch& notch, int size, Celement& piece, bool printing,
                      const int device[4][2], Extend&& extend)
{
    // Labels go with the base size alone, so a nest of many sizes does not repeat them.
    if (size != Design().BaseSizeIndex || (Design().ShowModePiece & NoMarks))
        return;
    const std::string text = NotchLabelText(notch);
    if (text.empty())
        return;
    // In colour mode the label matches its notch, otherwise it takes the piece's colour at this
    // size; the style returned with that colour is not used.
    uint32_t colour = 0;
    if (ColourMode().display) {
        colour = ColourMode().colours[NotchColourIndex(notch)];
    } else {
        int style = 0;
        GetPieceDrawColor(size, colour, style, &piece);
    }
    // The DC belongs to the caller, so the three text settings are kept here and put back after
    // the text.
    const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
    const platform::Color oldColour = dc.SetTextColor(PaperColour(colour, printing));
    const int oldAlign = dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
    const platform::Size extent = dc.GetTextExtent(text);
    const int w = std::max(extent.cx, 0), h = std::max(extent.cy, 0);
    const platform::Rect frame = FrameRect(notch, device);
    dc.TextOut({frame.right, frame.bottom + 1}, text);
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    // The text reaches beyond the notch's frame, so two opposite corners are reported; otherwise
    // the drawn bounds would not take in the label.
    extend(frame.right, frame.bottom + 2);
    extend(frame.right + w, frame.bottom + h + 1);
}

// On a size that repeats the next drawn one only the notches that move along the contour.
bool NotchDrawnAtSize(const Cnotch& notch, int size, int differs)
{
    // With a tolerance of 0.01, offsets of 2.0 at this size and 2.0 at the next leave the notch
    // out here, while 2.0 and 2.3 draw it. Without a valid next size there is nothing to compare
    // with, and the notch is drawn.
    const int next = NextDrawnSize();
    if (differs || next < 0 || next >= Design().SizeCount)
        return true;
    const CGradedValueArray& offset = notch.FirstSetShape.PointDistance;
    return std::fabs(offset.GetAt(size) - offset.GetAt(next)) >= Design().Tolerance;
}

// A notch of the kind at P towards Q with the kind's default length and width; I takes T's.
template <class Draw>
void DrawKindSymbol(const Cpoint_type& p, const Cpoint_type& q, int kind, Draw&& draw)
{
    // A drawing aid, not an object of the design: it takes no id from the design.
    const int ids = GetObjectIdCounter();
    Cnotch notch;
    SetObjectIdCounter(ids);
    notch.Kind = kind;
    const CNotchKindDefaults& defaults =
        NotchKindDefaults(HasOwnSymbol(kind) && kind != NotchKindI ? kind : NotchKindT);
    notch.Length = defaults.Length;
    notch.Width = defaults.Width;
    double length = Distance(p, q);
    // When P and Q coincide the divisor becomes 1 and, as Q - P is zero, the tip falls on P
    // instead of a division by zero.
    if (length == 0.0)
        length = 1.0;
    // Q gives the direction, not the length: for P (0,0), Q (4,0) and a notch length of 0.5 the
    // factor is 0.125 and the tip is (0.5,0).
    const Cpoint_type tip = p + (q - p) * (notch.Length / length);
    CNotchShape& shape = notch.FirstSetShape;
    // Entry 0 serves as the only size of this temporary notch, so the corners must be asked for
    // with the same 0.
    shape.BaseX.SetAt(0, p.x);
    shape.BaseY.SetAt(0, p.y);
    shape.EndX.SetAt(0, tip.x);
    shape.EndY.SetAt(0, tip.y);
    Cpoint_type corners[4];
    notch.GetSymbolCorners(0, corners);
    draw(notch, corners);
}

}  // namespace

bool NotchIsShown(const Cnotch& notch) { return notch.IsShown(); }

bool NotchIsShownForOutput(const Cnotch& notch)
{
    return notch.IsShown() && !(PathDrawState().PlottingInProgress && NotchOperation(notch.ModeCode) == 9);
}

// The result indexes both the styles and the colours of ColourMode(). Digits without a case of
// their own share entry 0.
int NotchColourIndex(const Cnotch& notch)
{
    switch (NotchOperation(notch.ModeCode)) {
    case 0: return 3;
    case 1: return 2;
    case 4: return 7;
    case 9: return 8;
    default: return 0;
    }
}

// Strokes with whatever pen is selected; DrawNotchOnView selects the notch's pen first.
void DrawNotchSymbolOnView(CViewTransform& view, const Cnotch& notch, const Cpoint_type quad[4])
{
    CViewStrokes strokes{view};
    StrokeSymbol(strokes, notch.Kind, quad);
}

void DrawNotchOnView(CViewTransform& view, const Cnotch& notch, const Cpoint_type quad[4], int selected)
{
    std::optional<platform::PenScope> pen;
    SelectNotchPen(pen, view.GetDC(), notch, selected, view.IsPrinting() != 0);
    DrawNotchSymbolOnView(view, notch, quad);
}

void DrawNotchOutput(CDrawTarget& target, const Cnotch& notch, const Cpoint_type quad[4], int selected)
{
    std::optional<platform::PenScope> pen;
    SelectNotchPen(pen, target.GetDC(), notch, selected, false);
    // Only this copy may change to I; the notch itself keeps its kind.
    int kind = notch.Kind;
    // A cut-phase-2 slit notch is plotted as a single line.
    if (PathDrawState().PlottingInProgress && !HasOwnSymbol(kind) && NotchCutTime(notch.ModeCode) == 2 &&
        NotchOperation(notch.ModeCode) == 0)
        kind = NotchKindI;
    COutputStrokes strokes{target.GetDC()};
    StrokeSymbol(strokes, kind, quad);
}

// Two selections play a part, both on the base size only: a selected point gives the symbol the
// selection colour, a selected notch adds the focus frame.
void DrawNotchOnViewWithLabel(CContourPoint& point, Cnotch& notch, Celement& piece, int size,
                              CViewTransform& view)
{
    if (!NotchIsShownForOutput(notch) || size < 0)
        return;
    const int base = Design().BaseSizeIndex;
    int device[4][2];
    Cpoint_type corners[4];
    // One call fills the device points for the frame and the world corners for the strokes, so the
    // two belong to the same size.
    ComputeNotchScreenQuad(view, notch, device, size, corners);
    DrawNotchOnView(view, notch, corners, point.IsSelected() && size == base);
    if (PictureOutputActive())
        return;
    if (notch.Selected && size == base && !PathDrawState().PlottingInProgress && !piece.IsSeamPiece() &&
        view.GetDC())
        DrawFocusFrame(*view.GetDC(), FrameRect(notch, device));
    DrawNotchLabelOnView(view, notch, size, piece);
}

void DrawNotchOutputWithLabel(Celement& piece, CContourPoint& point, Cnotch& notch, Ccont& /*owner*/,
                              int size, CDrawTarget& target)
{
    if (!NotchIsShownForOutput(notch) || size < 0)
        return;
    const int base = Design().BaseSizeIndex;
    Cpoint_type corners[4];
    notch.GetSymbolCorners(size, corners);
    DrawNotchOutput(target, notch, corners, point.IsSelected() && size == base);
    // The plot job takes no device texts or frames.
    platform::DC* dc = target.GetDC();
    if (PictureOutputActive() || PathDrawState().PlottingInProgress || !dc)
        return;
    if (notch.Selected && size == base && !piece.IsSeamPiece()) {
        int device[4][2];
        OutputDeviceQuad(corners, device);
        DrawFocusFrame(*dc, FrameRect(notch, device));
    }
    DrawNotchLabelOutput(*dc, notch, size, piece);
}

void DrawPieceNotchesOnView(Celement& piece, int size, CViewTransform& view, int differs)
{
    CPieceNotchList notches;
    CollectPieceNotches(piece, notches);
    DrawPieceNotchesOnView(notches, piece, size, view, differs);
}

// The list holds bare pointers, so it is good only while the piece's points and notches stay in
// place. Null notches are dropped here, which lets the drawing loop use each entry unchecked.
void CollectPieceNotches(Celement& piece, CPieceNotchList& notches)
{
    notches.clear();
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* point = piece.GetPointAt(i);
        for (Cnotch* notch : point->GetNotches())
            if (notch)
                notches.emplace_back(point, notch);
    }
}

void DrawPieceNotchesOnView(const CPieceNotchList& notches, Celement& piece, int size, CViewTransform& view,
                            int differs)
{
    for (const auto& [point, notch] : notches)
        if (NotchDrawnAtSize(*notch, size, differs))
            DrawNotchOnViewWithLabel(*point, *notch, piece, size, view);
}

// Walks the given contour, not the piece; the piece only goes along for the label colour and the
// seam piece test.
void DrawPieceNotchesOutput(Celement& piece, Ccont& contour, int size, CDrawTarget& target, int differs)
{
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* point = contour.GetPointAt(i);
        for (Cnotch* notch : point->GetNotches())
            if (notch && NotchDrawnAtSize(*notch, size, differs))
                DrawNotchOutputWithLabel(piece, *point, *notch, contour, size, target);
    }
}

// Works out the quad itself, so it can be called without drawing the symbol first. A view that is
// not a screen gets no label.
void DrawNotchLabelOnView(CViewTransform& view, Cnotch& notch, int size, Celement& piece)
{
    platform::DC* dc = view.GetDC();
    if (!view.IsScreen() || !dc || size < 0)
        return;
    int device[4][2];
    Cpoint_type corners[4];
    ComputeNotchScreenQuad(view, notch, device, size, corners);
    DrawNotchLabelAt(*dc, notch, size, piece, PathDrawState().PrintingInProgress || view.IsPrinting(), device,
                     [&view](int x, int y) { view.ExtendDeviceBounds(x, y); });
}

void DrawNotchLabelOutput(platform::DC& dc, Cnotch& notch, int size, Celement& piece)
{
    if (size < 0)
        return;
    Cpoint_type corners[4];
    notch.GetSymbolCorners(size, corners);
    int device[4][2];
    OutputDeviceQuad(corners, device);
    DrawNotchLabelAt(dc, notch, size, piece, PathDrawState().PrintingInProgress != 0, device,
                     [](int x, int y) { ExtendOutputBounds(x, y); });
}

// NotchFrameQuad changes its points in place, hence the copy. The result is written only at the
// end, so in and out may be the same array.
void GetNotchSymbolQuad(const Cnotch& notch, const platform::Point in[4], platform::Point out[4])
{
    int quad[4][2];
    for (int i = 0; i < 4; ++i) {
        quad[i][0] = in[i].x;
        quad[i][1] = in[i].y;
    }
    NotchFrameQuad(notch, quad);
    for (int i = 0; i < 4; ++i)
        out[i] = {quad[i][0], quad[i][1]};
}

void DrawKindSymbolOnView(CViewTransform& view, const Cpoint_type& p, const Cpoint_type& q, int kind)
{
    DrawKindSymbol(p, q, kind, [&view](const Cnotch& notch, const Cpoint_type corners[4]) {
        DrawNotchOnView(view, notch, corners, 0);
    });
}

void DrawKindSymbolOutput(CDrawTarget& target, const Cpoint_type& p, const Cpoint_type& q, int kind)
{
    DrawKindSymbol(p, q, kind, [&target](const Cnotch& notch, const Cpoint_type corners[4]) {
        DrawNotchOutput(target, notch, corners, 0);
    });
}

void PlaceNotchAlongContour(CContourPoint& point, Cnotch& notch, Ccont& contour, int size)
{
    // The path is walked from the point's index, so the point must really sit at that index in
    // this contour; otherwise the notch would land on an unrelated segment.
    if (contour.GetPointCount() < 2 || size < 0 || contour.GetPointAt(point.GetIndex()) != &point)
        return;
    CContourPath* path = contour.GetSizePath(size);
    if (!path)
        return;
    // The walk along the size's straight segments (back while the offset is below minus the
    // tolerance, on while it passes a segment's end by the tolerance) is the path's own.
    Cpoint_type direction(1.0, 0.0);
    const Cpoint_type base =
        path->PointAtPolylineDistance(point.GetIndex(), notch.FirstSetShape.PointDistance.GetAt(size),
                                      &direction, NotchAngleDirectionOn() ? 1 : 0);
    // SetShapeAtSize is handed only the size and the direction, so the new base has to be in the
    // shape before that call.
    notch.FirstSetShape.BaseX.SetAt(size, base.x);
    notch.FirstSetShape.BaseY.SetAt(size, base.y);
    notch.SetShapeAtSize(size, direction, false);
}

// The sink needs move and line for every kind and arc for U as well; calling an empty
// std::function throws std::bad_function_call.
void StrokeNotchSymbol(int kind, const Cpoint_type quad[4], const CNotchStrokeSink& sink)
{
    CSinkStrokes strokes{sink};
    StrokeSymbol(strokes, kind, quad);
}
