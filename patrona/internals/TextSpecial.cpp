/*
 * Keeps one line of text at a graded anchor and carries it through display tests, export, saving,
 * hit tests and transforms. The text's box is not stored: BoxAt builds it from the anchor at a
 * size, the angle, the height and a width estimated from the text length. Only the anchor varies
 * by size; angle, height and text are shared by all sizes and by the second size set. Mirrors
 * therefore work out the new anchors with the old angle first and turn the angle last. The shared
 * design supplies the base size, the tolerance, the size counts and the display bits.
 */
#include "patrona/internals/TextSpecial.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <strings.h>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/grading/PointLabels.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/SpecialDefaults.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/ExportJob.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/profile.h"

namespace {
constexpr double TwoPi = 2.0 * std::numbers::pi;

// The corners of the box of a text at an anchor.
std::array<Cpoint_type, 4> BoxAt(double x, double y, double w, double h, double a)
{
    // With a = 0, w = 6 and h = 1 at the origin the corners are (0, 0), (6, 0), (0, -1) and (6,
    // -1). They run row by row and not round the box, so code that walks the edges must take them
    // as 0, 1, 3, 2.
    const double c = std::cos(a), s = std::sin(a);
    return {Cpoint_type(x, y), Cpoint_type(x + w * c, y + w * s), Cpoint_type(x + h * s, y - h * c),
            Cpoint_type(x + w * c + h * s, y + w * s - h * c)};
}

// Into 0 .. 2 pi.
double Normalised(double a)
{
    if (!std::isfinite(a))
        return 0.0;
    // fmod keeps the sign, so -pi / 2 stays negative here and the added turn makes it 3 pi / 2. A
    // tiny negative angle can round to exactly 2 pi, so the upper bound belongs to the range.
    a = std::fmod(a, TwoPi);
    return a < 0.0 ? a + TwoPi : a;
}
}  // namespace

double DefaultTextHeight()
{
    return HeldSpecialDefault(CSpecialDefault::TextHeight, [] {
        const std::string value = platform::GetProfileString(platform::kVelmoraIni, "Import", "TextSize", "");
        // atof gives 0 for text that is no number, so a missing and an unreadable setting both
        // fail the range check and end as 1. The limits themselves fail it too.
        const double h = value.empty() ? 0.0 : std::atof(value.c_str());
        return h > 0.01 && h < 100.0 ? h : 1.0;
    });
}

// Without an anchor the point stays as the base class set it up. Only a negative height asks for
// the default; 0 is kept as given.
CspText::CspText(const CPointPosition* anchor, const std::string& text, CListNode* previous, double angle,
                 double height, int code, int layer, const std::string& name)
    : CspSinglePoint(previous, code, "", layer, name), angle(angle),
      height(height < 0.0 ? DefaultTextHeight() : height), text(text)
{
    if (anchor)
        point.CopyFrom(*anchor);
}

CspText::CspText(const CSpecialData& data)
    : CspSinglePoint(data), angle(data.value3), height(data.value5 < 0.0 ? DefaultTextHeight() : data.value5),
      text(data.text)
{}

CspText::CspText(const CspText& source)
    : CspSinglePoint(source), angle(source.angle), height(source.height), text(source.text)
{}

// Counts bytes, including the outer blanks that PlottedLine drops: five characters at height 2
// give 5 * 0.6 * 2 = 6. The mirrors use this width too, so changing the factor moves mirrored
// anchors.
double CspText::EstimatedWidth() const { return static_cast<double>(text.size()) * 0.6 * height; }

std::array<Cpoint_type, 4> CspText::Corners(int size) const
{
    const Cpoint_type p = PositionAt(size);
    return BoxAt(p.x, p.y, EstimatedWidth(), height, angle);
}

int MinScreenFontSize()
{
    return platform::GetProfileInt(platform::kVelmoraIni, "Patrona", "MinScreenFontSize", 10);
}

bool CspText::IsShown() const
{
    // Bit 0x80 is needed for every text, and types 1, 8 and 9 each need their own bit as well: a
    // mode of 0x80 alone shows an ordinary text but hides one of type 1.
    const uint32_t mode = Design().ShowModeInternal;
    return (mode & 0x80) && !((IsType1() && !(mode & 0x1000)) || (IsType8() && !(mode & 0x20000)) ||
                              (IsType9() && !(mode & 0x40000)));
}

int FontPixelHeight(const CDeviceMapping& view, double height, bool applyMinimum)
{
    // Taking the difference of two mapped heights removes the view's offset, and abs makes the
    // result independent of the direction of the device's y axis.
    int m = std::abs(view.WorldToDeviceY(height) - view.WorldToDeviceY(0.0));
    if (m < 2)
        m = 1;
    if (applyMinimum && !(Design().ShowModePiece & 0x40))
        m = std::max(m, MinScreenFontSize());
    return m;
}

double CspText::NormalisedAngle() const { return Normalised(angle); }

// The fraction is cut off, not rounded: 0.1 radians is 57.29 tenths of a degree and gives 57.
int CspText::AngleTenths() const { return static_cast<int>(Normalised(angle) * 1800.0 / std::numbers::pi); }

std::string CspText::PlottedLine() const
{
    // Only the blank character is trimmed, and inner blanks stay. A text of nothing but blanks
    // gives an empty line, which ExportToBlock takes as nothing to write.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void CspText::ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size, int)
{
    if (!IsShown())
        return;
    const std::string line = PlottedLine();
    if (line.empty())
        return;
    // The job takes the start of the base line: one height below the anchor, across the angle.
    const Cpoint_type p = PositionAt(size);
    block.exp_text(p.x + dx + height * std::sin(angle), p.y + dy - height * std::cos(angle), height, angle,
                   0.0, 0, line.c_str(), layer, 0);
}

void CspText::Save(FILE* file, int size, int secondSetSize, int)
{
    SaveRecordHead(file, SpecialDataText, size, secondSetSize);
    WriteDesignByte(ElementTagFirstRuleLink, file);
    point.SaveRuleNames(file);
    // The whole text: the reader takes it whole.
    WriteDesignByte(ElementTagText, file);
    WriteDesignString(text, file);
    WriteDesignByte(ElementTagSecondPoint, file);
    // The angle goes out as the first real of the second point and a zero fills the other; both
    // belong to the tag before them, so neither can be left out alone.
    WriteDesignReal(angle, file);
    WriteDesignReal(0.0, file);
    WriteDesignByte(ElementTagValue, file);
    WriteDesignReal(height, file);
    SaveRecordTail(file);
}

void CspText::ReanchorSet(bool mirrorY, double sum, bool secondSet)
{
    // The angle must still be the old one here, since the corner offsets are measured along it.
    // With angle 0, width 6 and sum 0, an anchor at x = 1 covers 1 to 7, the image covers -7 to
    // -1, and the new anchor is 0 - 1 - 6 = -7.
    const double w = EstimatedWidth(), c = std::cos(angle), s = std::sin(angle);
    CGradedValueArray xs, ys;
    if (secondSet)
        point.GetPositionsPerSizeSecondSet(xs, ys);
    else
        point.GetPositionsPerSize(xs, ys);
    for (int i = 0; i < xs.GetCount(); ++i) {
        const double x = xs[i], y = ys[i];
        if (!mirrorY) {
            // The mirror image of corner 1 becomes the top-left corner.
            xs[i] = sum - x - w * c;
            ys[i] = y + w * s;
        } else {
            // The mirror image of corner 2.
            xs[i] = x + height * s;
            ys[i] = sum - y + height * c;
        }
    }
    if (secondSet) {
        point.SetArraySecondSet(xs, true, true, false);
        point.SetArraySecondSet(ys, false, true, false);
        point.GetSecondSetData().RuleLink().ToggleMirror(!mirrorY);
    } else {
        point.SetArray(xs, true, true, false);
        point.SetArray(ys, false, true, false);
        point.RuleLink().ToggleMirror(!mirrorY);
    }
}

void CspText::Mirror(int axis, double x, double y)
{
    const bool mirrorY = axis != 0;
    // A point and its image add up to twice the line's coordinate: across x = 3 the sum is 6, so x
    // = 1 goes to 5 before the width is taken off. Only the first size set is re-anchored here.
    ReanchorSet(mirrorY, mirrorY ? 2.0 * y : 2.0 * x, false);
    // An angle of 0 becomes 2 pi, which NormalisedAngle folds back to 0.
    angle = TwoPi - angle;
}

void CspText::Flip(int mirrorY, int aboutBase, int, int, int)
{
    const int base = Design().BaseSizeIndex;
    // Read before anything moves, so that both size sets are mirrored across the same line.
    // Without aboutBase the line runs through the origin.
    const double sum = aboutBase ? 2.0 * (mirrorY ? point.GetYAtSize(base) : point.GetXAtSize(base)) : 0.0;
    const double oldX = point.GetX(), oldY = point.GetY();
    ReanchorSet(mirrorY != 0, sum, false);
    if (Design().SecondSizeSetEnabled) {
        // The second set is re-anchored from the old shared base, then the new base is kept.
        const double newX = point.GetX(), newY = point.GetY();
        point.SetX(oldX);
        point.SetY(oldY);
        ReanchorSet(mirrorY != 0, sum, true);
        point.SetX(newX);
        point.SetY(newY);
    }
    angle = TwoPi - angle;
}

namespace {
Cpoint_type Mirrored(const Cpoint_type& p, double x1, double y1, double x2, double y2)
{
    Cpoint_type out;
    MirrorPointOverLine(x1, y1, x2, y2, p.x, p.y, &out.x, &out.y);
    return out;
}
}  // namespace

int CspText::MirroredTopLeftCorner(double x1, double y1, double x2, double y2) const
{
    // The choice is made among the mirrored corners left of the mirrored centre, taking the
    // highest. For an unturned text of width 6 and height 1 at the origin, mirrored across x = 0,
    // the centre goes to x = -3, corners 1 and 3 lie left of it at x = -6, and corner 1 is the
    // higher. Across y = 0 the same steps give corner 2.
    const Cpoint_type p = PositionAt(Design().BaseSizeIndex);
    const double w = EstimatedWidth(), c = std::cos(angle), s = std::sin(angle);
    const Cpoint_type centre = Mirrored(
        Cpoint_type(p.x + (height * s + w * c) / 2.0, p.y + (w * s - height * c) / 2.0), x1, y1, x2, y2);
    const auto corners = BoxAt(p.x, p.y, w, height, angle);
    int chosen = -1;
    double best = 0.0;
    for (int k = 0; k < 4; ++k) {
        const Cpoint_type m = Mirrored(corners[static_cast<size_t>(k)], x1, y1, x2, y2);
        // The strict comparison keeps the lower corner number when two are equally high.
        if (m.x <= centre.x && (chosen < 0 || m.y > best)) {
            chosen = k;
            best = m.y;
        }
    }
    // Coordinates that are not numbers fail each comparison, and the anchor itself is then used.
    return chosen < 0 ? 0 : chosen;
}

void CspText::MirrorSetPerSize(int corner, bool secondSet, const double* x1, const double* y1,
                               const double* x2, const double* y2)
{
    const CDesignContext& design = Design();
    CGradedValueArray xs, ys;
    if (secondSet)
        point.GetPositionsPerSizeSecondSet(xs, ys);
    else
        point.GetPositionsPerSize(xs, ys);
    // The line arrays must hold at least this many entries. Positions beyond the count are written
    // back unchanged.
    const int count = secondSet ? design.SecondSetSizeCount : std::min(design.SizeCount, xs.GetCount());
    const double w = EstimatedWidth();
    for (int i = 0; i < count; ++i) {
        const Cpoint_type m = Mirrored(BoxAt(xs[i], ys[i], w, height, angle)[static_cast<size_t>(corner)],
                                       x1[i], y1[i], x2[i], y2[i]);
        xs[i] = m.x;
        ys[i] = m.y;
    }
    if (secondSet)
        point.SetPositionsPerSizeSecondSet(xs, ys);
    else
        point.SetPositionsPerSize(xs, ys);
}

void CspText::MirrorPerSize(const double* x1, const double* y1, const double* x2, const double* y2)
{
    // Sizes the text lacks are added first, so that each size of the design has an anchor to
    // mirror across its own line.
    if (GetSizeCount() < Design().SizeCount)
        AddSizes(Design().SizeCount - GetSizeCount());
    const int b = Design().BaseSizeIndex;
    const int corner = MirroredTopLeftCorner(x1[b], y1[b], x2[b], y2[b]);
    MirrorSetPerSize(corner, false, x1, y1, x2, y2);
    angle = TwoPi - angle;
}

void CspText::MirrorPerSizeBothSets(const double* x1, const double* y1, const double* x2, const double* y2,
                                    const double* sx1, const double* sy1, const double* sx2,
                                    const double* sy2)
{
    if (GetSizeCount() < Design().SizeCount)
        AddSizes(Design().SizeCount - GetSizeCount());
    const int b = Design().BaseSizeIndex;
    // One corner, chosen with the first set's base line, serves both sets, because they share the
    // single angle.
    const int corner = MirroredTopLeftCorner(x1[b], y1[b], x2[b], y2[b]);
    // The second set first: its tables are taken from the base before the first set moves it.
    if (Design().SecondSizeSetEnabled)
        MirrorSetPerSize(corner, true, sx1, sy1, sx2, sy2);
    MirrorSetPerSize(corner, false, x1, y1, x2, y2);
    angle = TwoPi - angle;
}

void CspText::Scale(double sx, double sy, int baseOnly)
{
    CspSinglePoint::Scale(sx, sy, baseOnly);
    height *= sy;
    // Nearly equal factors leave the direction alone, so the angle is kept exactly. Otherwise it
    // follows the stretched direction: 45 degrees with factors 1 and 2 points along (1, 2), about
    // 63.4 degrees.
    if (std::fabs(sx - sy) > 0.001)
        angle = myArctan2(sy * std::tan(angle), sx);
}

void CspText::ScaleBy(double sx, double sy, int skip)
{
    height *= sy;
    angle = myArctan2(sy * std::tan(angle), sx);
    CspSinglePoint::ScaleBy(sx, sy, skip);
}

void CspText::Rotate(double by, double cx, double cy, int size, int secondSet, int a, int b)
{
    CspSinglePoint::Rotate(by, cx, cy, size, secondSet, a, b);
    angle = Normalised(angle + by);
}

void CspText::ApplyTransform(const RigidTransform& m)
{
    point.TransformAllSizes(GetSizeCount(), m);
    angle = m.mirror ? std::numbers::pi - (angle + m.angle) : angle + m.angle;
    // One turn is added or taken at most. Without a mirror, 3 pi / 2 turned by pi gives 5 pi / 2
    // and comes back as pi / 2.
    if (angle < 0.0)
        angle += TwoPi;
    else if (angle > TwoPi)
        angle -= TwoPi;
}

int CspText::IsEqual(const Cspecial_list* other, double dx, double dy) const
{
    const auto* o = dynamic_cast<const CspText*>(other);
    if (!o || !IsEqualSinglePoint(other, dx, dy))
        return 0;
    const double tolerance = Design().Tolerance;
    // Upper and lower case count as equal. Angles are compared as stored, without folding them
    // into one turn, and the same tolerance serves radians and centimetres.
    return strcasecmp(text.c_str(), o->text.c_str()) == 0 && std::fabs(angle - o->angle) <= tolerance &&
           std::fabs(height - o->height) <= tolerance;
}

void CspText::GetExtents(int size, double& x0, double& y0, double& x1, double& y1)
{
    const Cpoint_type p = PositionAt(size);
    x0 = x1 = p.x;
    y0 = y1 = p.y;
}

void CspText::GetScreenRect(CViewTransform& view, platform::Rect& rect, int size)
{
    CDrawSurface surface;
    // The mapping may refer into the local surface, which therefore has to live until the
    // rectangle is computed.
    const CDeviceMapping& mapping = GetViewSurface(view, surface) ? *surface.view : BoardMapping();
    double x0, y0, x1, y1;
    const auto corners = Corners(size);
    BoundsOf(corners, x0, y0, x1, y1);
    rect = DeviceRect(mapping, x0, y0, x1, y1);
}

void CspText::GetCanvasRect(platform::Rect& rect, int size)
{
    double x0, y0, x1, y1;
    const auto corners = Corners(size);
    BoundsOf(corners, x0, y0, x1, y1);
    rect = DeviceRect(BoardMapping(), x0, y0, x1, y1);
}

double CspText::DistanceTo(double x, double y, int size) const
{
    const Cpoint_type p = PositionAt(size);
    const double d = std::hypot(x - p.x, y - p.y);
    const double tolerance = Design().Tolerance;
    // Near the anchor the true distance is returned. A hit elsewhere in the box gives the
    // tolerance itself, so a closer anchor still wins when distances are compared.
    if (d <= tolerance)
        return d;
    // Inside the box: on the same side of all four edges.
    const auto c = Corners(size);
    const Cpoint_type ring[4] = {c[0], c[1], c[3], c[2]};
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const Cpoint_type& a = ring[i];
        const Cpoint_type& b = ring[(i + 1) % 4];
        const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        // Zero means the point lies on the edge's line and decides nothing. For a box of 6 by 1 at
        // the origin the point (3, -0.5) gives -3 at all four edges, so it is inside; which sign
        // they share does not matter.
        const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (s != 0 && sign != 0 && s != sign)
            return d;
        if (s != 0)
            sign = s;
    }
    return tolerance;
}

bool CspText::GetSortAnchor(int, double& x, double& y) const
{
    // A text has a single point, so the start and the end give the same anchor.
    x = Position().GetX();
    y = Position().GetY();
    return true;
}
