// The measuring bubbles of the hover information: which lines each kind of object shows,
// and the bubble window that shows them beside it.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "misc/Buble.h"
#include "misc/MiscDLL.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/BubbleInfo.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/Hover.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointLabels.h"
#include "patrona/grading/PointProperties.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "platform/resources.h"

namespace {

// A string id without a resource gives an empty text instead of a failure; callers that test for
// an empty text then leave the line out.
std::string Text(int id) { return platform::LoadResString(id).value_or(""); }

// The settings are read again at each test, so a changed choice applies from the next bubble that
// is built. A bubble already on the board keeps its lines.
bool Shows(uint32_t bit) { return (static_cast<uint32_t>(BubbleSettings().BubbleInfoFlags) & bit) != 0; }

// dy is added after the conversion, so it counts device pixels and stays the same at each zoom; -3
// puts the pointer just above the spot.
platform::Point DeviceOf(const Cpoint_type& p, int dy)
{
    return {BoardViewState().ViewTransform.WorldToDeviceX(p.x),
            BoardViewState().ViewTransform.WorldToDeviceY(p.y) + dy};
}

// Digits of the attribute code of notches and buttons.
int StripeDigit(int code) { return ModeCodeDigit(code, 0); }
int KindDigit(int code) { return ModeCodeDigit(code, 1); }
int StopDigit(int code) { return ModeCodeDigit(code, 2); }
// Position 4, not 3: the digit between the stop mode and the cut time is not used by these
// bubbles.
int CutTimeDigit(int code) { return ModeCodeDigit(code, 4); }

// Callers pass only indices from 0 up and drop the line when the name comes back empty.
std::string LayerName(int layer)
{
    std::string name;
    get_text_layer(name, layer, 0);
    return name;
}

// "label" followed by a blank and the value.
std::string Labelled(int id, const std::string& value) { return Text(id) + " " + value; }

void AddIfAny(std::vector<std::string>& lines, std::string line)
{
    if (!line.empty())
        lines.push_back(std::move(line));
}

// The lookup must both succeed and give a text; otherwise the label would stand there with nothing
// after it. Points, buttons and darts share this helper, each under its own display bit.
void AddRuleLine(std::vector<std::string>& lines, const CPointPosition& position)
{
    std::string rule;
    if (position.GetRuleText(rule) && !rule.empty())
        lines.push_back(Text(60481) + ": " + rule);
}

// snprintf cuts a very long number at the buffer's end instead of writing past it.
std::string OneDecimal(double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The text functions need no window; only this step does. Without a line or without a board window
// the result is null, which callers store as "no bubble".
std::unique_ptr<CBuble> BubbleFor(const CHoverBubbleText& text)
{
    if (text.lines.empty() || !BoardViewState().BoardWindow)
        return nullptr;
    return std::make_unique<CBuble>(text.at, text.lines, BoardViewState().BoardWindow);
}

}  // namespace

// Shared by notches, buttons and darts. Kind 0 has a text of its own, so a zero digit still
// produces a line; 5 to 8 give an empty text and no line.
std::string LoadOperationKindText(int kind)
{
    switch (kind) {
    case 1: return Text(58427);
    case 0: return Text(58428);
    case 4: return Text(58429);
    case 2: return Text(58430);
    case 3: return Text(58431);
    case 9: return Text(60399);
    default: return {};
    }
}

std::string LoadStopModeText(int mode)
{
    switch (mode) {
    case 8: return Text(60542);
    case 0: return Text(60543);
    case 9: return Text(60544);
    default: return {};
    }
}

std::string LoadCutTimeText(int time)
{
    switch (time) {
    case 1: return Text(60556);
    case 2: return Text(60557);
    case 3: return Text(60545);
    case 0: return Text(60558);
    default: return {};
    }
}

// Unlike the other code texts, 0 has none here, so a notch in mode 0 gets no mode line.
std::string LoadNotchModeText(int mode)
{
    switch (mode) {
    case 1: return Text(60475);
    case 2: return Text(60476);
    case 3: return Text(60477);
    default: return {};
    }
}

CHoverBubbleText PointBubbleText(const CContourPoint& point, int number, Celement* piece, CspContour* contour)
{
    CHoverBubbleText out;
    out.at = DeviceOf(BasePosition(point), -3);
    // An internal contour takes precedence over the piece, so index, point count and angle below
    // refer to the path that really holds the point. With neither given, the number and angle
    // lines are skipped.
    const Ccont* path = contour ? &contour->Contour() : piece;
    std::vector<std::string>& lines = out.lines;
    if (Shows(0x2) && !point.GetName().empty())
        lines.push_back(Text(60547) + point.GetName());
    // In an internal contour the number is the index counted from 1, so index 0 shows as 1. On the
    // piece the path works out the number and the number argument is ignored. A marked point gets
    // " #" after it.
    if (Shows(0x1) && point.IsGradePoint()) {
        std::string shown;
        if (contour)
            shown = std::to_string(number + 1);
        else if (path)
            shown = GradePointNumber(*path, point);
        if (!shown.empty())
            lines.push_back(Text(60484) + " " + shown + (point.IsMarked() ? " #" : ""));
    }
    if (Shows(0x4))
        lines.push_back(Text(point.IsCurvePoint() ? 40003 : 40004));
    if (Shows(0x10) && path) {
        // A corner needs a neighbour on both sides. On an open path of 5 points, indices 0 and 4
        // get no angle and 1 to 3 do; on a closed one all five do. The range test also covers a
        // point whose stored index does not fit the path.
        const int n = path->GetPointCount(), i = point.GetIndex();
        const bool end = !path->IsClosed() && (i == 0 || i == n - 1);
        if (n >= 3 && i >= 0 && i < n && !end) {
            const double angle = CornerAngle(*path, i, Design().BaseSizeIndex, false);
            // CornerAngle works in radians: pi / 2 is shown as 90.0.
            lines.push_back(Text(60548) + OneDecimal(angle * 180.0 / std::numbers::pi));
        }
    }
    if (Shows(0x8) && point.GetSeamWidth() != 0.0)
        lines.push_back(Labelled(60546, FormatLength(point.GetSeamWidth())));
    if (Shows(0x10000000))
        AddRuleLine(lines, point);
    return out;
}

CHoverBubbleText ButtonBubbleText(const CspButton& button)
{
    CHoverBubbleText out;
    const CPointPosition& at = button.Position();
    out.at = DeviceOf(BasePosition(at), -3);
    std::vector<std::string>& lines = out.lines;
    const int code = button.GetCode();
    const std::string& name = button.GetName();
    // A marked button without a name shows "#" alone, a marked one with a name "# " before the
    // labelled name, and an unmarked one just the labelled name. With neither mark nor name there
    // is no line.
    if (Shows(0x8000) && (!name.empty() || at.IsMarked())) {
        if (at.IsMarked())
            lines.push_back(name.empty() ? "#" : "# " + Labelled(60549, name));
        else
            lines.push_back(Labelled(60549, name));
    }
    if (Shows(0x80000))
        if (const std::string kind = LoadOperationKindText(KindDigit(code)); !kind.empty())
            lines.push_back(Labelled(60412, kind));
    if (Shows(0x40000) && button.GetLayer() >= 0)
        if (const std::string layer = LayerName(button.GetLayer()); !layer.empty())
            lines.push_back(Labelled(60550, layer));
    // Stop mode and cut time texts are added without a label, so they have to make sense by
    // themselves.
    if (Shows(0x200000))
        AddIfAny(lines, LoadStopModeText(StopDigit(code)));
    if (Shows(0x10000) && StripeDigit(code) > 0)
        lines.push_back(Labelled(60552, std::to_string(StripeDigit(code))));
    // The size is halved because this label also stands before the drill radius of a dart: a size
    // of 6 is shown as 3.
    if (Shows(0x100000) && button.GetSize() > 0.0)
        lines.push_back(Labelled(58456, FormatLength(button.GetSize() / 2.0)));
    if (Shows(0x20000))
        AddIfAny(lines, LoadCutTimeText(CutTimeDigit(code)));
    if (Shows(0x40000000))
        AddRuleLine(lines, at);
    return out;
}

CHoverBubbleText NotchBubbleText(const Cnotch& notch)
{
    CHoverBubbleText out;
    const int base = Design().BaseSizeIndex;
    int quad[4][2];
    Cpoint_type corners[4];
    // The pointer touches the middle of the notch as drawn on the screen, so it follows zoom and
    // scrolling through the view transform. The division is in whole pixels: edges 100 and 121
    // give 110.
    ComputeNotchScreenQuad(BoardViewState().ViewTransform, notch, quad, base, corners);
    int left = 0, top = 0, right = 0, bottom = 0;
    GetNotchScreenRect(quad, left, top, right, bottom);
    out.at = {(left + right) / 2, (top + bottom) / 2};
    std::vector<std::string>& lines = out.lines;
    const int code = notch.ModeCode;
    if (Shows(0x400) && !notch.Name.empty())
        lines.push_back(Labelled(60551, notch.Name));
    if (Shows(0x100))
        if (const std::string kind = LoadOperationKindText(KindDigit(code)); !kind.empty())
            lines.push_back(Labelled(28727, kind));
    if (Shows(0x80) && notch.LayerIndex >= 0)
        if (const std::string layer = LayerName(notch.LayerIndex); !layer.empty())
            lines.push_back(Labelled(60550, layer));
    if (Shows(0x200))
        AddIfAny(lines, LoadCutTimeText(CutTimeDigit(code)));
    if (Shows(0x20))
        AddIfAny(lines, LoadStopModeText(StopDigit(code)));
    if (Shows(0x40) && StripeDigit(code) > 0)
        lines.push_back(Labelled(60552, std::to_string(StripeDigit(code))));
    // Rounding first matters for ties: 12.25 becomes 123 / 10 and shows 12.3, while printing it
    // directly would give 12.2. There is no conversion from radians here, unlike the corner angle
    // of a point.
    if (Shows(0x4000) && notch.Angle != 0.0)
        // Half away from zero to one decimal, in degrees as stored.
        lines.push_back(Text(60548) + OneDecimal(std::round(notch.Angle * 10.0) / 10.0));
    // The bubble sheet's "Width" box (0x2000) and "Length" box (0x1000).
    if (Shows(0x2000) && notch.Width != 0.0)
        lines.push_back(Labelled(60485, FormatLength(notch.Width)));
    if (Shows(0x1000) && notch.Length != 0.0)
        lines.push_back(Labelled(28802, FormatLength(notch.Length)));
    // The mode can differ between sizes; the base size is the one shown, as for the quad above.
    if (Shows(0x800))
        AddIfAny(lines, LoadNotchModeText(notch.FirstSetShape.GetModeAt(base)));
    return out;
}

CHoverBubbleText DartBubbleText(const Cmatper& dart, Celement* piece)
{
    CHoverBubbleText out;
    out.at = DeviceOf(dart.GetPosition(Design().BaseSizeIndex), 0);
    std::vector<std::string>& lines = out.lines;
    if (Shows(0x400000) && !dart.GetName().empty())
        lines.push_back(Labelled(60553, dart.GetName()));
    // The depth keeps its sign, so this line can show a negative length. It shows zero when
    // GetDartDepth cannot find both legs. Without a piece there is no line.
    if (Shows(0x2000000) && piece)
        lines.push_back(Labelled(28802, FormatLength(GetDartDepth(*piece, dart))));
    if (Shows(0x4000000)) {
        const int mode = dart.GetDrillMode();
        // Kind 4 has a text for notches and buttons but is kept out for darts, so the list cannot
        // be replaced by a plain call of LoadOperationKindText.
        const std::string text = mode == 0 || mode == 1 || mode == 2 || mode == 3 || mode == 9
                                     ? LoadOperationKindText(mode)
                                     : std::string();
        if (!text.empty())
            lines.push_back(Labelled(60554, text));
    }
    if (Shows(0x800000) && dart.GetDrillRadius() > 0.0)
        lines.push_back(Labelled(58456, FormatLength(dart.GetDrillRadius())));
    if (Shows(0x8000000) && dart.GetDrillDistance() > 0.0)
        lines.push_back(Labelled(60486, FormatLength(dart.GetDrillDistance())));
    if (Shows(0x20000000))
        AddRuleLine(lines, dart.DartPoint());
    return out;
}

// A guide has no single point to touch, so the bubble sits at the given cursor position.
CHoverBubbleText GuideBubbleText(const CBoardGuide& guide, int x, int y)
{
    CHoverBubbleText out;
    out.at = {x, y};
    const double tolerance = Design().Tolerance;
    const bool angled = guide.kind == GuideAngled || guide.kind == GuideOrigin;
    // Angles within the tolerance of 0 or a right angle get no line. With a tolerance of 0.01, an
    // angle of 0.005 shows nothing, while pi / 4 shows "45.0 Deg".
    if (Shows(0x10) && angled && std::fabs(guide.angle - std::numbers::pi / 2.0) >= tolerance &&
        std::fabs(guide.angle) >= tolerance)
        out.lines.push_back(OneDecimal(guide.angle * 180.0 / std::numbers::pi) + " Deg");
    return out;
}

std::unique_ptr<CBuble> MakePointBubble(const CContourPoint& point, int number, Celement* piece,
                                        CspContour* contour)
{
    return BubbleFor(PointBubbleText(point, number, piece, contour));
}

std::unique_ptr<CBuble> MakeButtonBubble(const CspButton& button)
{
    return BubbleFor(ButtonBubbleText(button));
}

std::unique_ptr<CBuble> MakeNotchBubble(const Cnotch& notch) { return BubbleFor(NotchBubbleText(notch)); }

std::unique_ptr<CBuble> MakeDartBubble(const Cmatper& dart, Celement* piece)
{
    return BubbleFor(DartBubbleText(dart, piece));
}

std::unique_ptr<CBuble> MakeGuideBubble(const CBoardGuide& guide, int x, int y)
{
    return BubbleFor(GuideBubbleText(guide, x, y));
}

void UpdateHoverBubble(HoverState& record, platform::Point cursor)
{
    // The new target is in the local record, but the bubble belongs to the global one. An
    // unchanged target that is not empty matches neither branch, so its bubble stays put while the
    // mouse moves over the same object. The target fields of the global record are not updated
    // here.
    if (HoverTargetChanged(record)) {
        HoverTarget().bubble.reset();
        ShowHoverBubble(record, cursor.x, cursor.y);
    } else if (HoverTargetEmpty(record) && HoverTarget().bubble) {
        HoverTarget().bubble.reset();
    }
}

void ShowHoverBubble(HoverState& record, int x, int y)
{
    // The old bubble goes before the new one is built, so two are never on the board together. The
    // order of the cases below matters, since a record can have several fields set at once.
    HoverTarget().bubble.reset();
    std::unique_ptr<CBuble> bubble;
    auto* contour = dynamic_cast<CspContour*>(record.internalObject);
    auto* button = dynamic_cast<CspButton*>(record.internalObject);
    // IsDart must be tested before the static_cast, which checks nothing itself. An attached
    // object of another kind falls through, and the point case below refuses it, so its holding
    // point gets no bubble instead.
    if (record.attached && record.attached->IsDart()) {
        bubble = MakeDartBubble(static_cast<const Cmatper&>(*record.attached), record.piece);
    } else if (record.point && record.notchIndex >= 0 && record.notch) {
        bubble = MakeNotchBubble(*record.notch);
    } else if (record.point && !record.notch && !record.attached) {
        // The number is used only for internal contours, hence -1 here.
        bubble = MakePointBubble(*record.point, -1, record.piece, nullptr);
    } else if (contour && record.notchIndex == -1) {
        // The index may have no point in the contour; then no bubble is made.
        if (const CContourPoint* p = contour->GetPointAt(record.index))
            bubble = MakePointBubble(*p, record.index, record.piece, contour);
    } else if (button && record.notchIndex == -1) {
        bubble = MakeButtonBubble(*button);
    } else if (record.guideIndex >= 0 && record.guideIndex < BoardGuides().GetCount()) {
        bubble = MakeGuideBubble(BoardGuides().GetAt(record.guideIndex), x, y);
    }
    // When no case applied this stores null, which leaves the board without a bubble.
    HoverTarget().bubble = std::move(bubble);
}

// Compares addresses, not contents: an equal copy of the object is not found. The search walks
// each point's chain in contour order.
CContourPoint* FindPointHoldingAttached(const CAttachedObject& object, const Ccont& contour)
{
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* p = contour.GetPointAt(i);
        for (const CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o == &object)
                return p;
    }
    return nullptr;
}

double GetDartDepth(Celement& piece, const Cmatper& dart)
{
    const CContourPoint* start = FindPointHoldingAttached(dart, piece);
    // Zero stands for "not measurable" as well as for a dart point on the middle itself; callers
    // cannot tell the two apart.
    if (!start)
        return 0.0;
    const CContourPoint* end = dart.FindEndPoint(piece, *start);
    if (!end)
        return 0.0;
    const Cpoint_type s = BasePosition(*start), e = BasePosition(*end);
    const Cpoint_type m((s.x + e.x) / 2.0, (s.y + e.y) / 2.0);
    const Cpoint_type d = dart.GetPosition(Design().BaseSizeIndex);
    const double depth = Distance(d, m);
    // The sign comes from the cross product of the way s to e with the way m to d. For s (0,0), e
    // (10,0) and d (5,4), m is (5,0) and the sum is 10 * 4 = 40, so the depth is -4; d (5,-4)
    // gives +4. A dart point exactly on the line gives 0 and keeps the positive distance.
    return (s.y - e.y) * (d.x - m.x) + (e.x - s.x) * (d.y - m.y) > 0.0 ? -depth : depth;
}
