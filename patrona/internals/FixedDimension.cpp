// Fixed dimensions: a length rule between two contour points, drawn with extension lines,
// a dimension line (or the contour between the points, moved out), arrowheads and a label.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <numbers>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"

namespace {

constexpr int FixedDimensionCode = 10001;
constexpr size_t LabelLimit = 20;
// The 17 characters kept and the three dots together fill the limit of 20.
constexpr size_t LabelKept = 17;
constexpr double CmPerInch = 2.54;

// The base-size positions of the contour points from `from` forward to `to`, and their
// curve flags when asked.
std::vector<Cpoint_type> ContourRun(const Celement& piece, int from, int to,
                                    std::vector<int>* curves = nullptr)
{
    // Walks forward only and wraps at the end of the contour: with six points, from 4 to 1 gives
    // 4, 5, 0, 1, while from 1 to 4 gives 1, 2, 3, 4. The order of the two ends therefore decides
    // which side of the contour is taken. A piece without points gives an empty run.
    std::vector<Cpoint_type> out;
    const int n = piece.GetPointCount();
    if (n == 0)
        return out;
    from = CContourPath::Wrap(from, n);
    to = CContourPath::Wrap(to, n);
    const int base = Design().BaseSizeIndex;
    // guard bounds the walk to n + 1 steps, so the loop ends even if `to` were not met.
    for (int i = from, guard = 0; guard <= n; i = (i + 1) % n, ++guard) {
        double x = 0, y = 0;
        piece.GetPointAt(i)->GetXYAtSize(base, &x, &y, nullptr, false);
        out.push_back({x, y});
        if (curves)
            curves->push_back(piece.GetPointAt(i)->IsCurvePoint());
        if (i == to && guard > 0)
            break;
        // Equal ends give a run of that one point, not a full turn round the contour.
        if (i == to && from == to)
            break;
    }
    return out;
}

}  // namespace

// ---- construction --------------------------------------------------------------------------------

CspFixedDim::CspFixedDim(const CPdFixedRule& source, Celement* owner, CListNode* previous,
                         const std::string& movieName, const std::string& name)
    : CDimensionSpecial(previous, owner, movieName, name), rule(source)
{
    SetAttributeCode(FixedDimensionCode);
}

CspFixedDim::CspFixedDim(int kind, bool noValue, bool bracket, const std::string& firstName,
                         const std::string& secondName, double offset, const std::string& formula,
                         Celement* owner, CListNode* previous, const std::string& movieName,
                         const std::string& name)
    : CDimensionSpecial(previous, owner, movieName, name),
      rule(kind, CPdElemPoint(owner, Design().BaseSizeIndex, 0),
           CPdElemPoint(owner, Design().BaseSizeIndex, 0), offset, formula, noValue, bracket)
{
    // Both ends start at point 0, and a name that is not found leaves its end there.
    if (auto first = FindRuleElement(owner, firstName))
        rule.SetFirstElement(*first);
    if (auto second = FindRuleElement(owner, secondName))
        rule.SetSecondElement(*second);
    SetAttributeCode(FixedDimensionCode);
}

// Maps the record's fields to the form above: int1 is the kind, int2 the no-value flag, int3 the
// bracket flag, value6 the offset. Save writes the same values, so the two must change together.
// Element names and the formula are cut to 79 characters, the movie name and name to 127. The
// piece is still null here and comes with SetPiece.
CspFixedDim::CspFixedDim(const CSpecialData& data)
    : CspFixedDim(data.int1, data.int2 != 0, data.int3 != 0, data.firstObjectName.substr(0, 79),
                  data.secondObjectName.substr(0, 79), data.value6, data.text.substr(0, 79), nullptr, nullptr,
                  data.movieName.substr(0, 127), data.name.substr(0, 127))
{}

Cspecial_list* CspFixedDim::Clone(int) const
{
    // The copy refers to the same piece and the same point indices; for use in another piece it
    // needs SetPiece.
    return new CspFixedDim(rule, piece, nullptr, GetMovieName(), GetName());
}

void CspFixedDim::SetPiece(Celement* owner)
{
    piece = owner;
    // The rule's elements carry a piece reference of their own, so changing only the member would
    // leave them measuring the old piece.
    rule.SetSize(owner, Design().BaseSizeIndex);
}

// ---- label and layout ----------------------------------------------------------------------------

std::string CspFixedDim::GetLabelText(std::string text) const
{
    // The order of the steps matters: the value is formatted and shortened first, and the marks
    // and the name are added afterwards, so that shortening cannot cut off a closing bracket.
    const CLengthUnits& units = LengthUnits();
    double cm = 0.0;
    // Only a text that parses as a length is reformatted; any other formula keeps its wording.
    if (units.linear != 2 && ParseLength(text, &cm, 2)) {
        const int keep = LengthUnits().decimalInch;
        // The shared units are switched to decimal inches just for this call. units refers to the
        // same object, so the old value must be back before the fraction test below reads it.
        LengthUnits().decimalInch = 1;
        text = FormatLength(cm);
        LengthUnits().decimalInch = keep;
    }
    if (!units.decimalInch && units.linear == 3)
        text = InchTextToFractions(text);
    // A text of 25 characters becomes its first 17 and three dots; one of exactly 20 is left
    // whole.
    if (text.size() > LabelLimit)
        text = text.substr(0, LabelKept) + "...";
    // With both flags "12" becomes "<[12]>", the no-value marks outermost.
    if (rule.GetBracketFlag())
        text = "[" + text + "]";
    if (rule.GetNoValueFlag())
        text = "<" + text + ">";
    // A dimension named N1 then shows 'N1',<[12]>, or just 'N1' when there is no text. The name
    // does not count towards the length limit.
    if (!GetName().empty() && (Design().ShowModeInternal & (1u << 27)))
        text = text.empty() ? "'" + GetName() + "'" : "'" + GetName() + "'," + text;
    return text;
}

bool CspFixedDim::ComputeLayout(CPdPoint& a, CPdPoint& b, CPdPoint& c, CPdPoint& d) const
{
    const int base = Design().BaseSizeIndex;
    // Both measured points must have a position at the base size. On false the four outputs are
    // not a usable layout, so callers must test the result.
    if (!rule.GetFirstElement().GetPositionAtSize(base, a) ||
        !rule.GetSecondElement().GetPositionAtSize(base, d))
        return false;
    const double v = rule.GetOffset();
    switch (rule.GetKind()) {
    // The line is level and its height is counted from A alone. With A = (0, 0), D = (10, 4) and
    // offset 5, B is (0, 5) and C is (10, 5), so the two extension lines differ in length.
    case 1:
        b = {a.x, a.y + v};
        c = {d.x, a.y + v};
        break;
    // The upright counterpart: the same points give B = (5, 0) and C = (5, 4).
    case 2:
        b = {a.x + v, a.y};
        c = {a.x + v, d.y};
        break;
    default: {
        // A quarter turn clockwise from the direction A to D, so a positive offset lies on the
        // right, the same sign that SignedDistanceFromLine gives. With A = (0, 0), D = (10, 0) and
        // offset 3, the line runs from (0, -3) to (10, -3).
        const double t = myArctan2(d.y - a.y, d.x - a.x) - std::numbers::pi / 2.0;
        b = {a.x + v * std::cos(t), a.y + v * std::sin(t)};
        c = {d.x + v * std::cos(t), d.y + v * std::sin(t)};
        break;
    }
    }
    return true;
}

std::unique_ptr<CContourPath> CspFixedDim::MovedPath(const CPdPoint& a, const CPdPoint& b) const
{
    if (!piece)
        return nullptr;
    std::vector<int> curves;
    std::vector<Cpoint_type> run =
        ContourRun(*piece, rule.GetFirstElement().GetIndex(), rule.GetSecondElement().GetIndex(), &curves);
    if (run.empty())
        return nullptr;
    curves.front() = curves.back() = 0;
    std::vector<double> xs, ys;
    for (const Cpoint_type& p : run) {
        // Every point moves by the same B - A, so the copy keeps the contour's shape and starts
        // exactly at B. For kind 4 it also ends at C, because C - D equals B - A there.
        xs.push_back(p.x + b.x - a.x);
        ys.push_back(p.y + b.y - a.y);
    }
    return CContourPath::FromWorld(xs, ys, 0, curves.data());
}

bool CspFixedDim::LabelPosition(Cpoint_type& out) const
{
    CPdPoint a, b, c, d;
    if (!ComputeLayout(a, b, c, d))
        return false;
    // The middle of the straight line is the answer for the other kinds and the fallback for kind
    // 4 when its path is missing or has no length.
    out = {(b.x + c.x) / 2.0, (b.y + c.y) / 2.0};
    if (rule.GetKind() == 4)
        if (std::unique_ptr<CContourPath> path = MovedPath(a, b); path && path->GetCount() > 1) {
            double length = 0.0;
            for (int k = 1; k < path->GetCount(); ++k)
                length += path->GetSegmentLength(k);
            if (length / 2.0 > 0.0)
                out = path->MidPointBetween(-1, -1);
        }
    return true;
}

bool CspFixedDim::LabelBox(double& x0, double& y0, double& x1, double& y1) const
{
    const std::string label = GetLabelText(rule.GetFormula());
    Cpoint_type at;
    if (label.empty() || !LabelPosition(at))
        return false;
    const CDeviceMapping& view = BoardMapping();
    const platform::Size extent = MeasureText(BoardMeasureLabelMeasure(), label);
    // The text is measured in device units. Taking the difference of two mapped values drops the
    // view's origin, and fabs the direction of the axis. At 0.1 world units per pixel a label 40
    // pixels wide gives w = 4. The box thus depends on the board's current zoom.
    const double w = std::fabs(view.DeviceToWorldX(extent.cx) - view.DeviceToWorldX(0));
    const double h = std::fabs(view.DeviceToWorldY(extent.cy) - view.DeviceToWorldY(0));
    x0 = at.x - w / 2.0, x1 = at.x + w / 2.0;
    y0 = at.y - h / 2.0, y1 = at.y + h / 2.0;
    return true;
}

// ---- geometry --------------------------------------------------------------------------------------

void CspFixedDim::GetExtents(int, double& x0, double& y0, double& x1, double& y1)
{
    CPdPoint a, b, c, d;
    // Without a layout the four outputs keep the values the caller gave them.
    if (!ComputeLayout(a, b, c, d))
        return;
    std::vector<Cpoint_type> points{{a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {d.x, d.y}};
    if (rule.GetKind() == 4)
        if (std::unique_ptr<CContourPath> path = MovedPath(a, b); path && path->GetCount() > 0) {
            double px0 = 0, py0 = 0, px1 = 0, py1 = 0;
            path->GetBounds(px0, py0, px1, py1);
            // Two opposite corners are enough, as only the smallest and largest coordinates count.
            points.insert(points.end(), {{px0, py0}, {px1, py1}});
        }
    double lx0 = 0, ly0 = 0, lx1 = 0, ly1 = 0;
    // The label can reach past a short dimension line, so its box is part of the extents.
    if (LabelBox(lx0, ly0, lx1, ly1))
        points.insert(points.end(), {{lx0, ly0}, {lx1, ly1}});
    BoundsOf(points, x0, y0, x1, y1);
}

platform::Rect CspFixedDim::RectOn(const CDeviceMapping& view)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    CPdPoint a, b, c, d;
    // Tested here as well because GetExtents reports no failure; going on would give a rectangle
    // around (0, 0).
    if (!ComputeLayout(a, b, c, d))
        return {};
    GetExtents(0, x0, y0, x1, y1);
    // GetExtents adds the moved path only for kind 4, so for kinds 5 and 6 its points are added
    // here.
    if (rule.GetKind() == 5 || rule.GetKind() == 6) {
        std::vector<Cpoint_type> run =
            ContourRun(*piece, rule.GetFirstElement().GetIndex(), rule.GetSecondElement().GetIndex());
        for (const Cpoint_type& p : run) {
            x0 = std::min(x0, p.x + b.x - a.x), x1 = std::max(x1, p.x + b.x - a.x);
            y0 = std::min(y0, p.y + b.y - a.y), y1 = std::max(y1, p.y + b.y - a.y);
        }
    }
    // Room for the point marks.
    const double px = std::fabs(view.DeviceToWorldX(1) - view.DeviceToWorldX(0));
    const double py = std::fabs(view.DeviceToWorldY(1) - view.DeviceToWorldY(0));
    // The marks have a fixed size on the device, so their room is turned into world units first:
    // at 0.1 units per pixel it is 1.7 to the right of A and D and 2.2 above them.
    x1 = std::max({x1, a.x + 17 * px, d.x + 17 * px});
    y1 = std::max({y1, a.y + 22 * py, d.y + 22 * py});
    // The larger world y becomes the top edge, since world y grows upwards and device y downwards.
    return {view.WorldToDeviceX(x0), view.WorldToDeviceY(y1), view.WorldToDeviceX(x1),
            view.WorldToDeviceY(y0)};
}

Cpoint_type CspFixedDim::GetAnchor(Cpoint_type& out, int, int secondPathPoint) const
{
    // Set first, so that a dimension without a layout answers (0, 0).
    out = {0.0, 0.0};
    CPdPoint a, b, c, d;
    if (!ComputeLayout(a, b, c, d))
        return out;
    LabelPosition(out);
    if (rule.GetKind() == 4 && secondPathPoint && piece) {
        std::vector<Cpoint_type> run =
            ContourRun(*piece, rule.GetFirstElement().GetIndex(), rule.GetSecondElement().GetIndex());
        // The second point of the contour run, moved like the rest of the path. A run of a single
        // point has none, and the label position stays.
        if (run.size() > 1)
            out = {run[1].x + b.x - a.x, run[1].y + b.y - a.y};
    }
    return out;
}

double CspFixedDim::DistanceTo(double x, double y, int size) const
{
    Cpoint_type anchor;
    GetAnchor(anchor, size, 0);
    // Measured to the label position, not to the nearest place on the dimension line.
    return std::hypot(x - anchor.x, y - anchor.y);
}

CContourPath* CspFixedDim::CreateOutline(int)
{
    CPdPoint a, b, c, d;
    if (!ComputeLayout(a, b, c, d))
        return nullptr;
    if (rule.GetKind() == 4)
        return MovedPath(a, b).release();
    // The line gets its middle as a third point, so the outline has a point at the centre as well
    // as at both ends.
    const double xs[] = {b.x, (b.x + c.x) / 2.0, c.x}, ys[] = {b.y, (b.y + c.y) / 2.0, c.y};
    return CContourPath::FromWorld(xs, ys, 0).release();
}

void CspFixedDim::DragDimensionLine(double dx, double dy)
{
    CPdPoint a, b, c, d;
    if (!ComputeLayout(a, b, c, d))
        return;
    // (nx, ny) stands at right angles to the dimension line, on the left of the direction B to C,
    // and is as long as the line.
    const double nx = b.y - c.y, ny = c.x - b.x;
    const double n2 = nx * nx + ny * ny;
    // With B and C practically in one place there is no direction to drag across, and the division
    // below would fail; the drag is then ignored for kinds 1 and 2 too.
    if (n2 < 0.001)
        return;
    switch (rule.GetKind()) {
    // Kinds 1 and 2 take only the part of the movement along their own axis; the other part has no
    // effect.
    case 1: rule.SetOffset(rule.GetOffset() + dy); break;
    case 2: rule.SetOffset(rule.GetOffset() + dx); break;
    default: {
        // For kinds 3 and 4 a positive offset lies on the right, against the normal, hence the -1.
        // With A = (0, 0), D = (10, 0), offset 3 and a drag of (0, -2), the normal is (0, 10) and
        // the product -20. That makes along = 2 with a plus sign, so the offset becomes 5 and the
        // line moves down to y = -5.
        const double s = rule.GetKind() == 3 || rule.GetKind() == 4 ? -1.0 : 1.0;
        const double along = std::fabs(dx * nx + dy * ny) / std::sqrt(n2);
        rule.SetOffset(rule.GetOffset() + ((dx * nx + dy * ny) * s < 0.0 ? -along : along));
        break;
    }
    }
}

// ---- mirror, scale, references, equality, record -----------------------------------------------

void CspFixedDim::Flip(int mirrorY, int, int, int, int)
{
    switch (rule.GetKind()) {
    // The offset of kind 1 runs along y and that of kind 2 along x, so each changes sign only
    // under the mirror that reverses its axis: kind 1 at 5 becomes -5 with mirrorY and stays 5
    // without it.
    case 1:
        if (mirrorY)
            rule.SetOffset(-rule.GetOffset());
        break;
    case 2:
        if (!mirrorY)
            rule.SetOffset(-rule.GetOffset());
        break;
    // A mirror about either axis swaps left and right of the direction A to D, so the sign changes
    // whatever mirrorY says.
    case 3: rule.SetOffset(-rule.GetOffset()); break;
    default: {
        // Here the ends change places and the offset stays. Reversing the direction also swaps its
        // right and left, so the same value lands on the mirrored side.
        const CPdElemPoint first = rule.GetFirstElement();
        rule.SetFirstElement(rule.GetSecondElement());
        rule.SetSecondElement(first);
        break;
    }
    }
}

void CspFixedDim::Scale(double sx, double, int) { rule.SetOffset(rule.GetOffset() * sx); }

int CspFixedDim::RemapPoints(const std::vector<int>& newIndexOfOld)
{
    for (int which = 0; which < 2; ++which) {
        CPdElemPoint e = which == 0 ? rule.GetFirstElement() : rule.GetSecondElement();
        const int old = e.GetIndex();
        // Tested before the vector is read, so an index that the map does not cover counts as a
        // lost point. With the map {0, -1, 1}, old index 2 becomes 1, while 1 or 3 returns 0. The
        // first end may already be changed by then, so on 0 the dimension must be discarded.
        if (old < 0 || old >= static_cast<int>(newIndexOfOld.size()) || newIndexOfOld[size_t(old)] < 0)
            return 0;
        e.SetIndex(newIndexOfOld[size_t(old)] & 0xFFFF);
        which == 0 ? rule.SetFirstElement(e) : rule.SetSecondElement(e);
    }
    return 1;
}

int CspFixedDim::IsEqual(const Cspecial_list* other, double dx, double dy) const
{
    if (!Cspecial_list::IsEqual(other, dx, dy))
        return 0;
    const auto* o = dynamic_cast<const CspFixedDim*>(other);
    if (!o)
        return 0;
    const CPdFixedRule& r = o->rule;
    // Formulas that differ only in upper and lower case count as equal. tolower needs a value in
    // the unsigned char range, hence the parameter type.
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
        return s;
    };
    // The ends are compared in order, so the same two points the other way round make a different
    // dimension. Only the indices are compared, not the pieces they belong to.
    return r.GetKind() == rule.GetKind() && r.GetBracketFlag() == rule.GetBracketFlag() &&
           r.GetNoValueFlag() == rule.GetNoValueFlag() &&
           std::fabs(r.GetOffset() - rule.GetOffset()) <= Design().Tolerance &&
           lower(r.GetFormula()) == lower(rule.GetFormula()) &&
           r.GetFirstElement().GetIndex() == rule.GetFirstElement().GetIndex() &&
           r.GetSecondElement().GetIndex() == rule.GetSecondElement().GetIndex();
}

void CspFixedDim::Save(FILE* file, int, int, int)
{
    // Each value follows its own tag byte. The ends are saved by name and the formula as entered,
    // not as the shortened label. The size arguments are ignored because a dimension has no data
    // per size.
    WriteDesignByte(ElementTagKind, file);
    WriteDesignInt(SpecialDataFixedDim, file);
    WriteDesignByte(ElementTagFirstObjectName, file);
    WriteDesignString(rule.GetFirstElement().GetName(), file);
    WriteDesignByte(ElementTagSecondObjectName, file);
    WriteDesignString(rule.GetSecondElement().GetName(), file);
    WriteDesignByte(ElementTagText, file);
    WriteDesignString(rule.GetFormula(), file);
    WriteDesignByte(ElementTagInt1, file);
    WriteDesignInt(rule.GetKind(), file);
    WriteDesignByte(ElementTagInt2, file);
    WriteDesignInt(rule.GetNoValueFlag() ? 1 : 0, file);
    WriteDesignByte(ElementTagSecondValue, file);
    WriteDesignReal(rule.GetOffset(), file);
    WriteDesignByte(ElementTagInt3, file);
    WriteDesignInt(rule.GetBracketFlag() ? 1 : 0, file);
    WriteNames(file, GetMovieName(), GetName());
}

// ---- inch fractions in a text --------------------------------------------------------------------

std::string InchTextToFractions(const std::string& text)
{
    // The casts keep characters above 127 from reaching the ctype functions as negative values,
    // which is undefined.
    const auto isDigit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
    const auto inName = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
    std::string out;
    // Each turn takes one name, one other character or one number. In "B2+1.5" the name B2 and the
    // plus are copied, and only 1.5 is rewritten. A minus sign is copied the same way, so the
    // numbers read here carry no sign.
    for (size_t i = 0; i < text.size();) {
        const char ch = text[i];
        if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_') {
            // A name, digits and all.
            const size_t start = i;
            while (i < text.size() && inName(text[i]))
                ++i;
            out.append(text, start, i - start);
            continue;
        }
        // A point starts a number only when a digit follows: ".5" is read as a number, while a
        // lone "." is copied.
        if (!isDigit(ch) && !(ch == '.' && i + 1 < text.size() && isDigit(text[i + 1]))) {
            out += ch;
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        // A point after the digits belongs to the number even with nothing behind it, so "3." is
        // read as 3. A second point ends it: "1.2.3" is taken as 1.2 and then .3.
        if (i < text.size() && text[i] == '.')
            for (++i; i < text.size() && isDigit(text[i]);)
                ++i;
        const double inches = std::strtod(text.substr(start, i - start).c_str(), nullptr);
        // FormatLength is given centimetres, so 1.5 inches go in as 3.81.
        std::string fraction = FormatLength(inches * CmPerInch, 3);
        // Trailing blanks are dropped so that the next character of the text follows the fraction
        // directly.
        while (!fraction.empty() && fraction.back() == ' ')
            fraction.pop_back();
        out += fraction;
    }
    return out;
}
