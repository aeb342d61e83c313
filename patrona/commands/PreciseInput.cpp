/*
 * Turns values typed in a dialog into an exact point for the draft tool. RunPreciseInputCommand
 * converts the device position to board coordinates and starts one of three routines; each finds a
 * nearby contour path, measures the present geometry to fill its dialog, works out a point from
 * the answer and passes it on through HandPointToTool. The dialog classes hold only values and
 * conversions, with angles in radians inside and in degrees as text. Two of them fold a direction
 * that points back by half a turn, remember it in m_flip and undo it in the result.
 */
#include "patrona/commands/PreciseInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "misc/Point.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/CommandWindows.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/canvas/ToolState.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

constexpr double Pi = std::numbers::pi;
// The tool sub-state that the two angle commands require; the position command does not check it.
constexpr int DraftLineStep = 9;

double Normalise(double a) { return NormaliseAngle(a); }

double Direction(const Cpoint_type& from, const Cpoint_type& to)
{
    return myArctan2(to.y - from.y, to.x - from.x);
}

bool ReadNumber(const std::string& text, double& value) { return ReadPlainNumber(text, value); }

bool ReadLength(const std::string& text, double& cm)
{
    // cm is written only after a successful read, so a text that cannot be read leaves the
    // caller's last good length in place.
    double v = 0.0;
    if (!ParseLength(text, &v))
        return false;
    cm = v;
    return true;
}

// A closed path has one more segment, from the last point back to the first: four points make 4
// segments when closed and 3 when open. A lone open point gives 0, which callers turn away.
int SegmentCount(const CContourPath& path) { return path.IsClosed() ? path.GetCount() : path.GetCount() - 1; }

Cpoint_type PathPoint(CContourPath& path, double distance) { return path.PointAtDistance(0, distance); }

}  // namespace

// One step each way, not a loop: callers hand in differences of angles within a turn.
double NormaliseAngle(double a)
{
    // 3*pi/2 becomes -pi/2, but 5*pi would only come down to 3*pi.
    if (a > Pi)
        a -= 2 * Pi;
    if (a < -Pi)
        a += 2 * Pi;
    return a;
}

// A plain number filling the whole text (blanks round it allowed).
bool ReadPlainNumber(const std::string& text, double& value) { return platform::ReadDecimal(text, value); }

CPathPosition ContourPathPosition(CContourPath& path, double x, double y)
{
    CPathPosition result;
    const int segments = SegmentCount(path);
    // A path without segments gives the default position.
    if (segments < 1)
        return result;
    int v = 0;
    const Cpoint_type vertex = path.NearestVertex(x, y, &v);
    const Cpoint_type at(x, y);
    // When a vertex is as near as any segment, the two segments meeting there tie, and the one
    // whose other end lies nearer to the point is taken. The last vertex of an open path starts no
    // segment, so it counts to the segment before it.
    int k = v;
    int nearest = 0;
    // Along a long edge the nearest vertex can be a corner of another edge altogether: the
    // segment under the point is the one nearest to it, unless a vertex is as near.
    if (path.NearestPoint(x, y, &nearest) < Distance(vertex, at) - 1e-9)
        k = std::clamp(nearest, 0, segments - 1);
    else if (v >= segments)
        k = segments - 1;
    else if (v > 0 && Distance(path.GetPoint(v + 1), at) > Distance(path.GetPoint(v - 1), at))
        k = v - 1;
    else if (v == 0 && path.IsClosed() &&
             Distance(path.GetPoint(1), at) > Distance(path.GetPoint(segments - 1), at))
        k = segments - 1;  // on the closing segment, just before the start
    // k counts segments from 0 and GetSegmentLength from 1, so the lengths 1 to k are those lying
    // before segment k. With lengths 10, 20, 10 and a point 5 along segment 1, the position is 15
    // and the total 40.
    for (int i = 1; i <= segments; ++i) {
        const double length = path.GetSegmentLength(i);
        if (i <= k)
            result.position += length;
        result.total += length;
    }
    const Cpoint_type q = path.ProjectOnSegment(k, x, y);
    result.position += path.LengthAlongSegment(k, Distance(q, path.GetPoint(k)));
    return result;
}

CContourPath* FindNearestPath(double x, double y)
{
    CContourPath* best = nullptr;
    // Starting from the snap tolerance means that a path further away is not found and the answer
    // is null. Because of the <= below, the later of two equally near pieces wins.
    double bestDistance = SnapTolerance();
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = 0; i < pieces.GetCount(1); ++i) {
        Celement* piece = pieces.GetAt(i);
        if (!piece || !piece->IsOnBoard())
            continue;
        CContourPath* path = piece->GetSizePath(Design().BaseSizeIndex);
        if (!path || SegmentCount(*path) < 1)
            continue;
        const double d = path->NearestPoint(x, y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = path;
        }
    }
    return best;
}

bool ContourNormalsAt(CContourPath& path, double x, double y, double& n1, double& n2)
{
    const CPathPosition at = ContourPathPosition(path, x, y);
    const double tolerance = CurrentTolerance();
    // The contour is sampled one tolerance before and one after the point. A sample that would lie
    // beyond either end of the path is dropped, and its normal is later copied from the other
    // side.
    double before = at.position - tolerance, after = at.position + tolerance;
    bool haveFirst = true, haveSecond = true;
    if (before < 0) {
        before = 0;
        haveFirst = false;
    }
    if (after > at.total) {
        after = at.total;
        haveSecond = false;
    }
    const Cpoint_type p0 = PathPoint(path, at.position);
    const Cpoint_type pm = PathPoint(path, before), pp = PathPoint(path, after);
    haveFirst = haveFirst && Distance(pm, p0) > 0.001;
    haveSecond = haveSecond && Distance(pp, p0) > 0.001;
    if (!haveFirst && !haveSecond)
        return false;
    // Both directions lead away from the point, so on a straight edge the two normals differ by
    // half a turn: along +x they are 3*pi/2 and pi/2. The dialog's constructor treats such a
    // difference as no corner.
    n1 = Direction(p0, pm) + Pi / 2;
    n2 = Direction(p0, pp) + Pi / 2;
    if (!haveSecond)
        n2 = n1;
    if (!haveFirst)
        n1 = n2;
    return true;
}

CDistanceAngleDlg::CDistanceAngleDlg(double angle, double distance, double cornerDifference, int side)
    : m_angle(Normalise(angle)), m_distance(distance < 0.001 ? 1.0 : distance), m_side(side)
{
    // The dialog works against the opposite normal for a direction that points back.
    if (std::fabs(m_angle) > Pi / 2) {
        // An angle of 2.5 becomes 5.64 and then -0.64 after the full turn is taken off;
        // ResultAngle adds the half turn again and arrives at 2.5.
        m_flip = 1;
        m_angle += Pi;
        if (m_angle > Pi)
            m_angle -= 2 * Pi;
    }
    // A difference close to a multiple of half a turn means a straight contour, so it is set to 0
    // and the side choice is switched off.
    double w = cornerDifference;
    for (double k : {0.0, Pi, -Pi, 2 * Pi, -2 * Pi})
        if (std::fabs(w - k) < 0.01)
            w = 0.0;
    w = Normalise(w);
    // The normal of the other side may be turned round as well, so that the angle against it stays
    // within a quarter turn. With angle 1.2 and difference -1.0 on side 1, 2.2 is too much; the
    // difference becomes 2.14 and the angle against it -0.94.
    if ((side == 1 && std::fabs(m_angle - w) > Pi / 2) || (side == 0 && std::fabs(m_angle + w) > Pi / 2))
        w += Pi;
    m_cornerDifference = w;
    // On side 0 the held angle is counted from the second normal, so the difference is taken off
    // here and ResultAngle adds it back.
    if (m_side == 0)
        m_angle = Normalise(m_angle - m_cornerDifference);
}

// Without a corner both sides share one normal, and the choice would change nothing.
int CDistanceAngleDlg::SideChoiceDisabled() const { return std::fabs(m_cornerDifference) < 0.001 ? 1 : 0; }

void CDistanceAngleDlg::SetAngleText(const std::string& degrees)
{
    // An unreadable text only sets the mark; the last good angle is kept.
    double value = 0.0;
    m_badAngle = ReadNumber(degrees, value) ? 0 : 1;
    if (!m_badAngle)
        m_angle = value * Pi / 180.0;
}

void CDistanceAngleDlg::SetDistanceText(const std::string& length)
{
    m_badDistance = ReadLength(length, m_distance) ? 0 : 1;
}

void CDistanceAngleDlg::ChooseSide(int side)
{
    // Choosing the same side again must do nothing, since the conversion below would otherwise
    // shift the angle a second time.
    if (side == m_side)
        return;
    // The number changes but the direction does not: angle 0.5 with difference 0.2 is held as 0.3
    // on side 0, and ResultAngle gives 0.5 again.
    m_angle = Normalise(m_side == 1 ? m_angle - m_cornerDifference : m_angle + m_cornerDifference);
    m_side = side;
    // The field shows the held angle again, so an unreadable text typed before is gone.
    m_badAngle = 0;
}

// Answers 0 when both texts were readable, otherwise the field at fault, the angle before the
// distance.
int CDistanceAngleDlg::Validate() const
{
    if (m_badAngle)
        return AngleField;
    if (m_badDistance)
        return DistanceField;
    return 0;
}

double CDistanceAngleDlg::ResultAngle() const
{
    // The answer is relative to the first normal, whatever side was chosen. It is not brought back
    // into one turn, which does not matter to the sine and cosine it ends in.
    double a = m_angle;
    if (m_side == 0)
        a += m_cornerDifference;
    if (m_flip)
        a += Pi;
    return a;
}

CContourPositionDlg::CContourPositionDlg(double total, double position)
    : m_total(total), m_position(position < 0.001 ? 1.0 : position)
{}

void CContourPositionDlg::SetFieldText(int field, const std::string& text)
{
    // All four fields write the one position. With a total of 80, 20 from the end and a fraction
    // of 0.25 from the end both give 60. Lengths go through the unit-aware reader, fractions are
    // plain numbers.
    double value = 0.0;
    const bool length = field == FromStartField || field == FromEndField;
    const bool read = length ? ReadLength(text, value) : ReadNumber(text, value);
    // The position stays as it was, and the field is remembered until a later text in any field
    // can be read.
    if (!read) {
        m_badField = field;
        return;
    }
    m_badField = 0;
    switch (field) {
    case FromStartField: m_position = value; break;
    case FromEndField: m_position = m_total - value; break;
    case FractionFromStartField: m_position = value * m_total; break;
    case FractionFromEndField: m_position = (1.0 - value) * m_total; break;
    default: break;
    }
}

int CContourPositionDlg::Validate() const { return m_badField; }

CContourAngleDlg::CContourAngleDlg(double angle) : m_angle(Normalise(angle))
{
    if (std::fabs(m_angle) > Pi / 2) {
        m_flip = 1;
        m_angle += Pi;
        if (m_angle > Pi)
            m_angle -= 2 * Pi;
    }
}

// The held angle is counted from the normal and the shown one from the contour, so 0 shows as 90
// and the held range of -90 to 90 degrees shows as 0 to 180. SetAngleText is the inverse.
double CContourAngleDlg::ShownDegrees() const { return (m_angle + Pi / 2) * 180.0 / Pi; }

void CContourAngleDlg::SetAngleText(const std::string& degrees)
{
    double value = 0.0;
    m_badAngle = ReadNumber(degrees, value) ? 0 : 1;
    if (!m_badAngle)
        m_angle = value * Pi / 180.0 - Pi / 2;
}

bool CContourAngleDlg::Close(int mode)
{
    // An unreadable text stops the typed angle and the tangent alike, and the dialog keeps its
    // state.
    if (m_badAngle)
        return false;
    m_mode = mode;
    // The half turn goes back into the angle and the flag is cleared, so closing again cannot add
    // it twice.
    if (m_flip)
        m_angle += Pi;
    m_flip = 0;
    return true;
}

bool CContourAngleDlg::UseAngle() { return Close(0); }

bool CContourAngleDlg::Tangent() { return Close(1); }

// Goes round Close because an unreadable text must not stop it. The angle is 0, or half a turn
// when the direction had been folded, so the line stays on the side it came from.
bool CContourAngleDlg::Perpendicular()
{
    // The typed angle does not matter here.
    m_angle = m_flip ? Pi : 0.0;
    m_badAngle = 0;
    m_flip = 0;
    m_mode = 0;
    return true;
}

namespace {

// An angle brought into [centre - pi/2, centre + pi/2) by half turns.
double Within(double a, double centre)
{
    // A line has the same direction after half a turn, so each line gets exactly one value in the
    // range: around 0, an angle of 2 becomes -1.14.
    while (a < centre - Pi / 2)
        a += Pi;
    while (a >= centre + Pi / 2)
        a -= Pi;
    return a;
}

}  // namespace

int GetContourLineAngle(CContourPath& path, double fx, double fy, double lo, double hi, double centre,
                        double s, double& angle, double& slope, double& px, double& py)
{
    // Measures, at position s on the path, the angle between the line to the fixed point and the
    // contour's normal, and how fast that angle changes with s. The search in
    // FindContourPointByAngle takes its steps from the two values. Answers 0 when the samples on
    // both sides coincide and give no direction.
    const double tolerance = CurrentTolerance();
    Cpoint_type t;
    const Cpoint_type p = path.PointAtDistance(0, s, nullptr, nullptr, &t);
    px = p.x;
    py = p.y;
    // The neighbours lie on the tangent, one tolerance away. Near either limit the outer one falls
    // together with the point itself, and the slope below then uses only the inner one.
    const Cpoint_type pm = s < lo + tolerance ? p : Cpoint_type(p.x - tolerance * t.x, p.y - tolerance * t.y);
    const Cpoint_type pp = s > hi - tolerance ? p : Cpoint_type(p.x + tolerance * t.x, p.y + tolerance * t.y);
    if (Distance(pm, pp) < 0.001)
        return 0;
    const Cpoint_type f(fx, fy);
    // Every angle is brought round the same centre, so values from successive calls can be
    // subtracted without a jump of half a turn.
    angle = Within(Direction(p, f) - (Direction(pp, pm) + Pi / 2), centre);
    slope = 0.0;
    const double minus = Within(Direction(pm, f) - (Direction(p, pm) + Pi / 2), centre);
    const double plus = Within(Direction(pp, f) - (Direction(pp, p) + Pi / 2), centre);
    // The two-sided difference spans two tolerances and the one-sided only one, so the latter is
    // doubled to keep both on the same scale.
    if (s < lo + tolerance)
        slope = 2 * (plus - angle) / tolerance;
    else if (s > hi - tolerance)
        slope = 2 * (angle - minus) / tolerance;
    else
        slope = (plus - minus) / tolerance;
    return 1;
}

int FindContourPointByAngle(CContourPath& path, double fx, double fy, double lo, double hi, double s0,
                            double startAngle, double startX, double startY, int mode, double target,
                            double& outX, double& outY)
{
    // A start outside the limits fails before the output is touched; after this the output holds
    // at least the starting point.
    if (s0 < lo || s0 > hi)
        return 0;
    outX = startX;
    outY = startY;
    const double tolerance = CurrentTolerance();
    if (mode == 0) {
        if (std::fabs(target - startAngle) < 0.001)
            return 1;
        const double x = Within(target, startAngle);
        // Each round steps towards the wanted angle by three quarters of the difference over the
        // slope. A step past a limit goes halfway to it instead: from 4 with the limit at 2, a
        // next value of 1 becomes 3. A step may be longer than the one before three times in all;
        // the fourth ends the search, so it cannot swing back and forth for ever.
        double s = s0, previous = hi - lo, angle = startAngle, slope = 0.0;
        int allowance = 3;
        for (;;) {
            if (!GetContourLineAngle(path, fx, fy, lo, hi, startAngle, s, angle, slope, outX, outY))
                break;
            if (std::fabs(angle - x) < 0.001 || std::fabs(slope) < 0.001)
                break;
            double next = s - 0.75 * (angle - x) / slope;
            if (next < lo)
                next = (s + lo) / 2;
            if (next > hi)
                next = (s + hi) / 2;
            const double step = std::fabs(next - s);
            if (step < tolerance / 2)
                break;
            if (step > previous && --allowance < 0)
                break;
            previous = step;
            s = next;
        }
        // Looser than the 0.001 that ends the loop, so a search that stalled close to the target
        // still counts as found.
        return std::fabs(angle - x) < 0.05 ? 1 : 0;
    }
    // Tangent: the extremes of the direction in which the fixed point sees the contour.
    const Cpoint_type f(fx, fy), p0(startX, startY);
    // Directions are compared around the starting one. A line from the fixed point touches the
    // contour where this direction stops growing or shrinking, so the search looks for its
    // smallest and largest value.
    const double v = Direction(f, p0);
    auto viewing = [&](double t, Cpoint_type& at) {
        at = path.PointAtDistance(0, t);
        return Within(Direction(f, at), v);
    };
    Cpoint_type scratch;
    const double vMinus = viewing(s0 - tolerance, scratch), vPlus = viewing(s0 + tolerance, scratch);
    // The first step is a third of the way to a limit: a start at 10 between 4 and 16 gives -2 and
    // 2.
    const double leftStep = (lo - s0) / 3, rightStep = (hi - s0) / 3;
    // Walks on while the direction improves; on a miss it steps back and goes on with a third of
    // the step, until that is below a sixth of the tolerance. The comparison is strict, so a point
    // repeated at a limit counts as a miss and the step shrinks there too.
    auto extreme = [&](double step, bool smaller) {
        Cpoint_type best = p0;
        double bestAngle = v, s = s0;
        while (std::fabs(step) > tolerance / 6) {
            s = std::clamp(s + step, lo, hi);
            Cpoint_type at;
            const double a = viewing(s, at);
            if (smaller ? a < bestAngle : a > bestAngle) {
                best = at;
                bestAngle = a;
            } else {
                s -= step;
                step /= 3;
            }
        }
        return best;
    };
    // The samples on either side of the start tell which way the direction falls, and each search
    // goes its own way. Of the two points found, the one nearer to the start is used.
    const Cpoint_type low = extreme(vMinus > vPlus ? rightStep : leftStep, true);
    const Cpoint_type high = extreme(vMinus < vPlus ? rightStep : leftStep, false);
    const Cpoint_type& result = Distance(low, p0) > Distance(high, p0) ? high : low;
    outX = result.x;
    outY = result.y;
    return 1;
}

void HandPointToTool(double x, double y)
{
    // The point the tool is placing is moved first, provided its index lies within the path.
    if (ToolDispatchState().ToolPath && ToolDispatchState().ToolPathPointCount >= 0 &&
        ToolDispatchState().ToolPathPointCount < ToolDispatchState().ToolPath->GetCount())
        ToolDispatchState().ToolPath->SetXY(x, y, ToolDispatchState().ToolPathPointCount);
    // Has to be set before the dispatch, so that during the call the tool can take the board
    // coordinates as they are instead of converting the device position back.
    DraftState().ExactClickPoint = {1, x, y};
    ToolDispatch(0, BoardViewState().ViewTransform.WorldToDeviceX(x),
                 BoardViewState().ViewTransform.WorldToDeviceY(y), 0);
    // A tool that did not take the point must not take it on a later click.
    DraftState().ExactClickPoint.pending = 0;
}

namespace {

bool PositionAlongContour(double cx, double cy)
{
    if (ToolModeState().ToolMode != ToolModeDraft)
        return false;
    CContourPath* path = FindNearestPath(cx, cy);
    if (!path)
        return false;
    const CPathPosition at = ContourPathPosition(*path, cx, cy);
    CContourPositionDlg dialog(at.total, at.position);
    const bool ok = RunContourPositionWindow(dialog);
    // An accepted window is not enough: a field that could not be read also ends the command
    // without a point.
    if (!ok || dialog.Validate())
        return false;
    const Cpoint_type p = PathPoint(*path, dialog.Position());
    HandPointToTool(p.x, p.y);
    return true;
}

bool DistanceAndAngle(double cx, double cy)
{
    // The line needs an earlier point to start from, so at least one must already be on the tool's
    // path.
    if (ToolModeState().ToolSubState != DraftLineStep || ToolModeState().ToolMode != ToolModeDraft ||
        !ToolDispatchState().ToolPath || ToolDispatchState().ToolPathPointCount < 1)
        return false;
    const Cpoint_type last =
        ToolDispatchState().ToolPath->GetPoint(ToolDispatchState().ToolPathPointCount - 1);
    // Searched near the last point and not the cursor, because the angle is measured against the
    // contour where the line starts.
    CContourPath* path = FindNearestPath(last.x, last.y);
    if (!path)
        return false;
    double n1 = 0.0, n2 = 0.0;
    if (!ContourNormalsAt(*path, last.x, last.y, n1, n2))
        return false;
    const Cpoint_type cursor(cx, cy);
    double a = Normalise(Direction(last, cursor) - n1);
    double w = Normalise(n2 - n1);
    // A tiny corner is smoothed away by giving half of it to the angle: a difference of 0.006 adds
    // 0.003 and then counts as 0.
    if (std::fabs(w) < 0.01) {
        a += w / 2;
        w = 0.0;
    }
    CDistanceAngleDlg dialog(a, Distance(cursor, last), w, 1);
    const bool ok = RunDistanceAngleWindow(dialog);
    if (!ok || dialog.Validate())
        return false;
    // The dialog's angle is relative to the first normal, so that normal is added to get a
    // direction on the board.
    const double direction = n1 + dialog.ResultAngle();
    HandPointToTool(last.x + dialog.Distance() * std::cos(direction),
                    last.y + dialog.Distance() * std::sin(direction));
    return true;
}

bool ContourAngle(double cx, double cy)
{
    if (ToolModeState().ToolSubState != DraftLineStep || ToolModeState().ToolMode != ToolModeDraft ||
        !ToolDispatchState().ToolPath || ToolDispatchState().ToolPathPointCount < 1)
        return false;
    const Cpoint_type last =
        ToolDispatchState().ToolPath->GetPoint(ToolDispatchState().ToolPathPointCount - 1);
    // Here the contour under the cursor matters: the line's end slides along it while the last
    // point stays fixed.
    CContourPath* path = FindNearestPath(cx, cy);
    if (!path)
        return false;
    const CPathPosition at = ContourPathPosition(*path, cx, cy);
    const double tolerance = CurrentTolerance();
    // The search stays within this distance on each side of the cursor's position, cut off at the
    // ends of the path: position 3 with a reach of 8 on a path of 40 searches from 0 to 11.
    const double r = std::max(8 * SnapTolerance(), 2 * tolerance);
    const Cpoint_type p0 = PathPoint(*path, at.position);
    const Cpoint_type pm = PathPoint(*path, at.position - tolerance),
                      pp = PathPoint(*path, at.position + tolerance);
    if (Distance(pp, pm) <= 0.001)
        return false;
    const double n = Direction(pp, pm) + Pi / 2;
    // The same measure that GetContourLineAngle uses, from the contour's normal to the line
    // towards the fixed point, so it can serve as the starting angle of the search.
    const double c = Normalise(Direction(Cpoint_type(cx, cy), last) - n);
    CContourAngleDlg dialog(c);
    const bool ok = RunContourAngleWindow(dialog);
    if (!ok || dialog.Validate())
        return false;
    double x = 0.0, y = 0.0;
    if (!FindContourPointByAngle(*path, last.x, last.y, std::max(0.0, at.position - r),
                                 std::min(at.total, at.position + r), at.position, c, p0.x, p0.y,
                                 dialog.Mode(), dialog.Angle(), x, y)) {
        CallHook(ModelHooks().AppMessageBox, 0, LoadResText(60392, "No such point was found on the contour."),
                 platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return false;
    }
    HandPointToTool(x, y);
    return true;
}

}  // namespace

bool RunPreciseInputCommand(int command, int deviceX, int deviceY)
{
    const double x = BoardViewState().ViewTransform.DeviceToWorldX(deviceX),
                 y = BoardViewState().ViewTransform.DeviceToWorldY(deviceY);
    // A known command answers true even when its routine placed no point, since the answer says
    // only whether the command belongs here.
    switch (command) {
    case PreciseCmdDistanceAngle: DistanceAndAngle(x, y); return true;
    case PreciseCmdContourAngle: ContourAngle(x, y); return true;
    case PreciseCmdPositionAlong: PositionAlongContour(x, y); return true;
    default: return false;
    }
}
