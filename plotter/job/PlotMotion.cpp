/*
 * Turns moves, dots and lines in the caller's units into the commands of the job's device.
 * MotionOf gives the dialect, and the switches in pDotTo, pLineTo and pPenUp write it. pMoveTo
 * mostly just records the position; the travel command is written by pDotTo when the next line or
 * dot needs it. pLineTo drops short segments, clips to the page, selects a tool if needed and then
 * writes. All share posX and posY, the last point taken, and two pen flags: penUp is the logical
 * state, penLowered tells whether a lift may still be owed to the device.
 */
#include "plotter/job/PlotMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lumdialogs/LumUnits.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotJobInternal.h"
#include "plotter/job/PlotToolSelect.h"
#include "plotter/job/PlotWriters.h"

namespace {

constexpr double kEdge = 0.001;

// The shift is added before scaling and only the result is rounded: x = 10 with shift 2 and 40
// steps per unit gives 480.
int X(PlotParms* job, double x) { return roundReal(DeviceX(job, x)); }
int Y(PlotParms* job, double y) { return roundReal(DeviceY(job, y)); }

// Writes prefix X "," Y suffix with the job's rounding, in one write. The prefix and suffix
// are literals (of a known length, copied as they stand).
template <std::size_t P = 1, std::size_t Q = 1>
int WritePair(PlotParms* job, double x, double y, const char (&prefix)[P] = "", const char (&suffix)[Q] = "")
{
    // An int takes at most 11 characters with its sign, so the longest pair is 39. The text goes
    // straight into the job's buffer with no further length check, so this limit has to hold.
    static_assert(P <= 9 && Q <= 9, "at most 8 + 11 + 1 + 11 + 8 characters");
    char* const start = OutputSpace(job);
    if (start == nullptr)
        return 0;
    std::memcpy(start, prefix, P - 1);
    char* at = FormatInteger(start + (P - 1), X(job, x));
    *at++ = ',';
    at = FormatInteger(at, Y(job, y));
    std::memcpy(at, suffix, Q - 1);
    return EndOutput(job, at + (Q - 1));
}

int WriteFormatted(PlotParms* job, const char* format, auto... values)
{
    // snprintf returns the length the full text would have had, so the result is limited to the
    // 255 characters that are really in the buffer.
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    if (n <= 0)
        return 0;
    return WriteCommand(job, std::string(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1))));
}

using D = PlotMotionDialect;

// The down command of the current head on the Gerber cutters.
int WriteHeadDown(PlotParms* job) { return WriteCommand(job, HeadCommandText(job, 0)); }

// Whether the segment meets the page window widened by kEdge on every side.
bool MeetsWindow(const PlotParms* job, double x1, double y1, double x2, double y2)
{
    const double left = job->pageX0 - kEdge, right = job->pageX1 + kEdge;
    const double bottom = job->pageY0 - kEdge, top = job->pageY1 + kEdge;
    // A page without width or height meets nothing, so with clipping on no line is drawn.
    if (job->pageX1 - job->pageX0 <= 0 || job->pageY1 - job->pageY0 <= 0)
        return false;
    // Both ends beyond the same edge means no crossing. An end exactly on the widened edge counts
    // as outside.
    if ((x1 <= left && x2 <= left) || (x1 >= right && x2 >= right) || (y1 <= bottom && y2 <= bottom) ||
        (y1 >= top && y2 >= top))
        return false;
    auto inside = [&](double x, double y) { return x > left && x < right && y > bottom && y < top; };
    if (inside(x1, y1) || inside(x2, y2))
        return true;
    const bool outX = x1 <= left || x1 >= right || x2 <= left || x2 >= right;
    const bool outY = y1 <= bottom || y1 >= top || y2 <= bottom || y2 >= top;
    if (outX && outY) {
        // A vertical segment is decided by its x alone, since yAt would divide by x2 - x1.
        if (std::fabs(x2 - x1) < 0.001)
            return x1 > left && x1 < right;
        auto yAt = [&](double x) { return y1 + (y2 - y1) * (x - x1) / (x2 - x1); };
        const double yl = yAt(left), yr = yAt(right);
        return (yl > bottom && yl < top) || (yr > bottom && yr < top);
    }
    return true;
}

// Whether both ends lie strictly inside the widened window of a page of some size: then
// the segment meets the window and clipping moves neither end.
bool InsideWindow(const PlotParms* job, double x1, double y1, double x2, double y2)
{
    const double left = job->pageX0 - kEdge, right = job->pageX1 + kEdge;
    const double bottom = job->pageY0 - kEdge, top = job->pageY1 + kEdge;
    return job->pageX1 - job->pageX0 > 0 && job->pageY1 - job->pageY0 > 0 && x1 > left && x1 < right &&
           y1 > bottom && y1 < top && x2 > left && x2 < right && y2 > bottom && y2 < top;
}

// Moves a point along the segment from the other end onto the widened window: first in x,
// then in y.
void ClipToWindow(const PlotParms* job, double& x, double& y, double ox, double oy)
{
    const double left = job->pageX0 - kEdge, right = job->pageX1 + kEdge;
    const double bottom = job->pageY0 - kEdge, top = job->pageY1 + kEdge;
    // y is interpolated from the other end before x is replaced. With the edge at 100, a point
    // (150, 50) and the other end (50, 0) become (100, 25). When both x are equal there is no
    // slope to follow and y stays.
    auto toX = [&](double edge) {
        if (x != ox)
            y = oy + (y - oy) * (edge - ox) / (x - ox);
        x = edge;
    };
    if (x < left)
        toX(left);
    else if (x > right)
        toX(right);
    // Works on the x and y that the first step may have changed, so a point beyond a corner is
    // moved twice along the same segment.
    auto toY = [&](double edge) {
        if (y != oy)
            x = ox + (x - ox) * (edge - oy) / (y - oy);
        y = edge;
    };
    if (y < bottom)
        toY(bottom);
    else if (y > top)
        toY(top);
}

// Whether the way from the pen to (x, y) is shorter than the shortest line (or, orEqual,
// not longer), in device steps; squared lengths, so no root is taken a point.
bool ShorterThanMinLine(const PlotParms* job, double x, double y, bool orEqual)
{
    const double dx = (x - job->posX) * job->scaleX, dy = (y - job->posY) * job->scaleY;
    const double d2 = dx * dx + dy * dy, m = job->minLine;
    // With a shortest line of 0 only a move that goes nowhere counts as short, and a negative one
    // turns the test off. Otherwise the two forms differ at the limit: with 5 steps as the
    // shortest, a way of 3 by 4 steps is dropped as a move but drawn as a line.
    if (m <= 0.0)
        return orEqual ? d2 <= 0.0 && m == 0.0 : false;
    return orEqual ? d2 <= m * m : d2 < m * m;
}

}  // namespace

int WriteLineBreak(PlotParms* job) { return job->lineBreaks ? WriteCommand(job, "\n") : 0; }

// The count of commands on the current line goes up to 5; the sixth sets it back to 0 and, on
// dialects that run commands on, ends the line. So 0 means that a line is just beginning, which
// the HP-GL/2 part of pLineTo and WritePlotClosing rely on. Without line breaks the count is left
// alone.
int CountCommand(PlotParms* job)
{
    if (!job->lineBreaks)
        return 0;
    if (++job->lineCommands <= 5)
        return 0;
    job->lineCommands = 0;
    return RunsCommandsOn(MotionOf(job->device)) ? WriteCommand(job, "\n") : 0;
}

int WriteBlock(PlotParms* job) { return WriteFourDigits(job, job->blockNumber++); }

void pMoveTo(PlotParms* job, double x, double y, int force)
{
    if (!job)
        return;
    // A dropped move leaves both the pen and the recorded position as they were, so later points
    // are measured from the old place and small steps can add up to a real move.
    if (!force && ShorterThanMinLine(job, x, y, true))
        return;
    if (!job->penUp) {
        // Must come before the position changes: the contour is closed at the point where the pen
        // still is.
        pEndContour(job);
        // Nothing is written for a lazy lift. penLowered = 1 beside penUp = 1 notes that it is
        // owed; it is paid by the next travel command in pDotTo or, at the end of the job, by
        // WritePlotClosing.
        if (LiftsLazily(job->device)) {
            job->penLowered = 1;
            job->penUp = 1;
        } else {
            pPenUp(job, 0);
        }
    }
    job->posX = x;
    job->posY = y;
}

// Writes the travel to a point and, unless mode is 0, lowers the pen there for a dot. pLineTo uses
// mode 0 to bring the raised pen to a segment's start. A positive mode selects tool 275 when no
// head is set; a negative one leaves the head as it is.
void pDotTo(PlotParms* job, double x, double y, int mode)
{
    if (!job)
        return;
    pMoveTo(job, x, y, 0);
    // Off the page nothing is written, though pMoveTo may already have lifted the pen and recorded
    // the position.
    if (job->clipToPage && (x < job->pageX0 - kEdge || x > job->pageX1 + kEdge || y < job->pageY0 - kEdge ||
                            y > job->pageY1 + kEdge))
        return;
    const int d = job->device;
    const PlotMotionDialect motion = MotionOf(d);
    switch (motion) {
    case D::Dmpl:
        // The lift is written only if still owed; coming from pPenUp, "U " is already out and
        // penLowered is 0.
        if (job->penLowered)
            WriteCommand(job, "U ");
        WritePair(job, x, y);
        WriteCommand(job, " \n");
        break;
    case D::Iols:
        WriteCommand(job, "! UP GT");
        WritePair(job, x, y);
        WriteCommand(job, " @\n");
        break;
    case D::Hpgl: WritePair(job, x, y, "PU", ";"); break;
    case D::HpglLines: WritePair(job, x, y, "PU", ";\n"); break;
    case D::Hpgl2: WritePair(job, x, y, "PU"); break;
    case D::HpglAbsolute:
    case D::HpglAbsoluteRun:
        WriteCommand(job, "PA");
        WritePair(job, x, y);
        WriteCommand(job, ";");
        if (motion == D::HpglAbsolute)
            WriteCommand(job, "\n");
        break;
    case D::Gerber:
        if (job->penLowered)
            pPenUp(job, 0);
        WriteCommand(job, "X");
        WriteInteger(job, X(job, x));
        WriteCommand(job, "Y");
        WriteInteger(job, Y(job, y));
        WriteCommand(job, "*");
        WriteLineBreak(job);
        break;
    case D::Eia:
        WriteCommand(job, "N");
        WriteBlock(job);
        WriteCommand(job, " G00X");
        WriteInteger(job, X(job, x));
        WriteCommand(job, "Y");
        WriteInteger(job, Y(job, y));
        WriteCommand(job, "\n");
        break;
    case D::PCode: pStartContour(job, x + job->shiftX, y + job->shiftY); break;
    case D::Lectra: job->lectra->MoveTo(x + job->shiftX, y + job->shiftY); break;
    default: break;
    }
    CountCommand(job);
    // The state after travelling, set before the mode test because pLineTo reads penUp to decide
    // whether the pen must go down.
    job->penUp = 1;
    job->penLowered = 0;
    if (mode == 0)
        return;
    if (mode > 0 && job->head == 0)
        pSelectTool(job, 275);
    switch (motion) {
    case D::Dmpl:
        WriteCommand(job, "D ");
        WritePair(job, x, y);
        WriteCommand(job, ", ");
        break;
    case D::Iols:
        WriteCommand(job, "! DP GT");
        WritePair(job, x, y);
        WriteCommand(job, " ");
        break;
    case D::Hpgl:
    case D::Hpgl2:
        WriteCommand(job, "PD");
        WritePair(job, x, y);
        if (motion != D::Hpgl2)
            WriteCommand(job, ";");
        break;
    case D::HpglAbsolute:
    case D::HpglLines: WriteCommand(job, "PD;\n"); break;
    case D::HpglAbsoluteRun: WriteCommand(job, "PD;"); break;
    case D::Gerber: WriteHeadDown(job); break;
    case D::PCode:
        pStartContour(job, x + job->shiftX, y + job->shiftY);
        if (job->pcodeWriter)
            job->pcodeWriter->WriteCutLine(x + job->shiftX, y + job->shiftY, 0);
        break;
    // The dot takes two numbered blocks, down to Z0 and back up to Z100, yet the pen is recorded
    // as down below, so the next move writes a lift as well.
    case D::Eia:
        WriteCommand(job, "N");
        WriteBlock(job);
        WriteCommand(job, " G01Z0\n");
        WriteCommand(job, "N");
        WriteBlock(job);
        WriteCommand(job, " G01Z100\n");
        break;
    case D::Tagged: {
        const std::string head = TaggedHeadText(job, 275);
        WriteFormatted(job, "%-10s %9.3f %9.3f %9.3f\n%10s\n", "<PNCH>", DeviceX(job, x), DeviceY(job, y),
                       0.0, head.c_str());
        break;
    }
    default: break;
    }
    CountCommand(job);
    job->penUp = 0;
    job->penLowered = 1;
}

// Draws from the recorded position to (x, y). A segment that misses the page becomes a plain move.
// Otherwise the start is clipped if the pen is up, the pen travels there, the end is clipped, a
// tool is chosen if none fits, and only then is the segment written. The recorded position ends at
// (x, y) even when less was drawn.
void pLineTo(PlotParms* job, double x, double y)
{
    if (!job)
        return;
    // The position is not advanced, so a run of tiny segments is measured from the last point
    // drawn and comes out as one line once it is long enough.
    if (ShorterThanMinLine(job, x, y, false))
        return;
    const int d = job->device;
    // A segment with both ends inside the window needs no clipping.
    const bool clip = job->clipToPage && !InsideWindow(job, job->posX, job->posY, x, y);
    if (clip && !MeetsWindow(job, job->posX, job->posY, x, y)) {
        pMoveTo(job, x, y, 0);
    } else {
        double ex = x, ey = y;
        double sx = job->posX, sy = job->posY;
        if (job->penUp) {
            if (clip)
                ClipToWindow(job, sx, sy, x, y);
            pDotTo(job, sx, sy, 0);
        }
        if (clip)
            ClipToWindow(job, ex, ey, sx, sy);
        const int h = job->head;
        const PlotMotionDialect motion = MotionOf(d);
        // In the tagged format a head can also be given by name, so code 0 alone does not mean
        // that none is set.
        const bool noHead = motion == D::Tagged ? h == 0 && job->currentTool->GetHeadName().empty() : h == 0;
        // Code 275 is the one pDotTo selects for dots, so a line drawn after a dot changes the
        // tool here.
        if (noHead || h == 270 || h == 275 || h == 278)
            pSelectTool(job, 250);
        // pSelectTool may have lifted the pen: the start stays where it was.
        sx = job->posX;
        sy = job->posY;
        // Read after the tool selection, because a lift made there means the down command has to
        // be written again.
        const bool up = job->penUp != 0;
        auto gerberPieces = [&](double toX, double toY, bool countEach) {
            const double lx = (toX - sx) * job->scaleX, ly = (toY - sy) * job->scaleY;
            double remaining = std::hypot(lx, ly);
            const double length = remaining;
            double done = 0;
            // Splits a segment longer than maxSegment: 2500 steps with a limit of 1000 gives
            // points at 0.4 and 0.8 of the way, then the end. A limit of 0 or less means no
            // splitting.
            while (remaining > job->maxSegment && job->maxSegment > 0) {
                done += job->maxSegment;
                remaining -= job->maxSegment;
                // Each point is taken as a fraction of the whole segment, not from the rounded
                // point before it, so rounding does not build up.
                const double t = done / length;
                WriteCommand(job, "X");
                WriteInteger(job, X(job, sx + (toX - sx) * t));
                WriteCommand(job, "Y");
                WriteInteger(job, Y(job, sy + (toY - sy) * t));
                WriteCommand(job, "*");
                WriteLineBreak(job);
                if (countEach)
                    CountCommand(job);
            }
            WriteCommand(job, "X");
            WriteInteger(job, X(job, toX));
            WriteCommand(job, "Y");
            WriteInteger(job, Y(job, toY));
            WriteCommand(job, "*");
            WriteLineBreak(job);
            if (countEach)
                CountCommand(job);
        };
        switch (motion) {
        case D::Dmpl:
            if (up)
                WriteCommand(job, "D ");
            WritePair(job, ex, ey);
            WriteCommand(job, ", ");
            break;
        case D::Iols:
            WriteCommand(job, up ? "! DP GT" : "GT");
            WritePair(job, ex, ey);
            WriteCommand(job, " ");
            break;
        case D::Hpgl: WritePair(job, ex, ey, "PD", ";"); break;
        case D::HpglLines: WritePair(job, ex, ey, "PD", ";\n"); break;
        case D::HpglAbsolute:
            // The pen is lowered only for the first segment of a run; the segments after it need
            // just their coordinates.
            if (up)
                WriteCommand(job, "PD;\n");
            WriteCommand(job, "PA");
            WritePair(job, ex, ey);
            WriteCommand(job, ";\n");
            break;
        case D::HpglAbsoluteRun:
            if (up)
                WriteCommand(job, "PD;");
            WriteCommand(job, "PA");
            WritePair(job, ex, ey);
            WriteCommand(job, ";");
            break;
        case D::Hpgl2:
            // Points of one run follow each other after commas. When CountCommand has just ended a
            // line the count is 0, and PD is written again to open the new one.
            WriteCommand(job, up || job->lineCommands < 1 ? "PD" : ",");
            WritePair(job, ex, ey);
            break;
        case D::Gerber: {
            if (d != kDeviceGerberShortLines) {
                if (up)
                    WriteHeadDown(job);
                gerberPieces(ex, ey, false);
                break;
            }
            if (up) {
                WriteHeadDown(job);
            } else {
                WriteCommand(job, "M46*");
                WriteLineBreak(job);
            }
            // The knife stops short by the shortest segment; the pen position stays at
            // the requested end, so that the next segment follows on with "M46*" and the
            // shortening never adds up along a contour.
            const double lx = (ex - sx) * job->scaleX, ly = (ey - sy) * job->scaleY;
            const double length = std::hypot(lx, ly);
            double cx = ex, cy = ey;
            if (length > 0) {
                // For a length of 100 steps and a shortest line of 8, t is 0.92. A segment shorter
                // than minLine gives 0 rather than a point behind the start.
                const double t = std::max(0.0, (length - job->minLine) / length);
                cx = sx + (ex - sx) * t;
                cy = sy + (ey - sy) * t;
            }
            gerberPieces(cx, cy, true);
            break;
        }
        case D::Eia:
            if (up) {
                WriteCommand(job, "N");
                WriteBlock(job);
                WriteCommand(job, " G01Z0\n");
            }
            WriteCommand(job, "N");
            WriteBlock(job);
            WriteCommand(job, " G01X");
            WriteInteger(job, X(job, ex));
            WriteCommand(job, "Y");
            WriteInteger(job, Y(job, ey));
            WriteCommand(job, "\n");
            break;
        case D::MicroJet: {
            if (job->segmentCount >= job->segmentCapacity) {
                // The list grows by 1024 segments; a list that cannot grow drops the segment.
                try {
                    job->segments.resize(static_cast<size_t>(job->segmentCapacity) + 1024);
                    // Raised only after resize has succeeded, so the capacity never promises more
                    // than the vector holds.
                    job->segmentCapacity += 1024;
                } catch (const std::bad_alloc&) {
                    break;
                }
            }
            MicroJetSegment s{X(job, sx), Y(job, sy), X(job, ex), Y(job, ey)};
            // The ends are swapped as pairs so that x1 <= x2; MicroJetTrailer takes its X extent
            // from the smallest x1 and the largest x2.
            if (s.x2 < s.x1) {
                std::swap(s.x1, s.x2);
                std::swap(s.y1, s.y2);
            }
            job->segments[static_cast<size_t>(job->segmentCount++)] = s;
            break;
        }
        case D::Tagged: {
            // The first segment of a run opens a record with the start point and head text; later
            // ones put ten blanks there, so their end points stand in the same columns.
            if (up) {
                const int hh = job->head;
                const bool plain = hh == 270 || hh == 275 || hh == 280 || hh == 285 ||
                                   (job->smooth == 0 && job->notchSegments);
                const std::string head = TaggedHeadText(job, job->head);
                WriteFormatted(job, "%-10s %9.3f %9.3f\n%10s", plain ? "<SEGP>" : "<SEGA>", DeviceX(job, sx),
                               DeviceY(job, sy), head.c_str());
                job->penUp = 0;
            } else {
                WriteFormatted(job, "%10s", " ");
            }
            // The requested end is written, not the clipped one. ex and ey follow it, so the check
            // after the switch adds no further move.
            WriteFormatted(job, " %9.3f %9.3f\n", DeviceX(job, x), DeviceY(job, y));
            ex = x;
            ey = y;
            break;
        }
        case D::PCode:
            pStartContour(job, sx + job->shiftX, sy + job->shiftY);
            if (job->pcodeWriter)
                job->pcodeWriter->WriteCutLine(ex + job->shiftX, ey + job->shiftY, 0);
            break;
        case D::Mendra:
            // Dividing the device steps by stepsPerCm leaves the shift and the caller's scale
            // applied but takes the device's resolution out.
            job->mendraPlot->AddLine(DeviceX(job, sx) / job->stepsPerCm, DeviceY(job, sy) / job->stepsPerCm,
                                     DeviceX(job, ex) / job->stepsPerCm, DeviceY(job, ey) / job->stepsPerCm,
                                     job->head, job->lineType);
            break;
        case D::Lectra: job->lectra->LineTo(ex + job->shiftX, ey + job->shiftY); break;
        case D::Recording:
            job->recording->emplace_back(DeviceX(job, sx), DeviceY(job, sy), CMetaNode::Move);
            job->recording->emplace_back(DeviceX(job, ex), DeviceY(job, ey), CMetaNode::Line);
            break;
        default: break;
        }
        job->penLowered = 1;
        job->penUp = 0;
        job->posX = ex;
        job->posY = ey;
        if (job->lineBreaks)  // counting commands matters only where lines are broken
            CountCommand(job);
        // The end was clipped, so the pen stopped at the page edge. The forced move lifts it and
        // records the true end, so the next segment starts from the right place even when the rest
        // is very short.
        if (std::fabs(ex - x) > kEdge || std::fabs(ey - y) > kEdge)
            pMoveTo(job, x, y, 1);
    }
    // State 1 lasts for one line: the first call not dropped as too short turns it into 2, whether
    // or not that line met the page.
    if (job->smooth == 1)
        job->smooth = 2;
}

// Writes the lift without looking at the pen state, so callers test penUp or penLowered first
// where a second lift is not wanted. Returns the bytes written as text; the P-code and Lectra
// writers add nothing to it.
int pPenUp(PlotParms* job, int force)
{
    if (!job)
        return 0;
    int n = 0;
    switch (MotionOf(job->device)) {
    case D::Dmpl: n += WriteCommand(job, "\nU "); break;
    case D::Iols: n += WriteCommand(job, "@\n"); break;
    case D::Hpgl:
    case D::HpglAbsoluteRun: n += WriteCommand(job, "PU;"); break;
    case D::HpglAbsolute:
    case D::HpglLines: n += WriteCommand(job, "PU;\n"); break;
    case D::Hpgl2: n += WriteCommand(job, "PU"); break;
    case D::Gerber: {
        // A negative code is the complement of a head, so -300 stands for 299, and the plain code
        // is stored back. Heads 299 and 290 are lifted with D2*, the others with M15*; force
        // writes both.
        const int head = job->head < 0 ? ~job->head : job->head;
        const bool pen = head == 299 || head == 290;
        if (force || pen) {
            n += WriteCommand(job, "D2*");
            n += WriteLineBreak(job);
        }
        if (force || !pen) {
            n += WriteCommand(job, "M15*");
            n += WriteLineBreak(job);
        }
        job->head = head;
        break;
    }
    case D::Eia:
        n += WriteCommand(job, "N");
        n += WriteBlock(job);
        n += WriteCommand(job, " G01Z100\n");
        break;
    // Ends the contour only if one is open, so lifting twice does not close it twice.
    case D::PCode: pEndContour(job); break;
    case D::Lectra: job->lectra->PenUp(); break;
    default: break;
    }
    job->penUp = 1;
    job->penLowered = 0;
    return n;
}

void pLineToOvercut(PlotParms* job, double x, double y, int overcut)
{
    if (!job)
        return;
    const bool outside = job->clipToPage && (x < job->pageX0 - kEdge || x > job->pageX1 + kEdge ||
                                             y < job->pageY0 - kEdge || y > job->pageY1 + kEdge);
    const int d = job->device;
    // The overcut exists only in the Gerber dialect and only for an end on the page; everything
    // else is an ordinary line.
    if (!overcut || outside || MotionOf(d) != D::Gerber) {
        pLineTo(job, x, y);
        return;
    }
    // M19* stands before the line on most Gerber devices but after it on kDeviceCuttingEdge. It is
    // written even if pLineTo then drops the line as too short.
    if (d != kDeviceCuttingEdge) {
        WriteCommand(job, "M19*");
        WriteLineBreak(job);
    }
    pLineTo(job, x, y);
    if (d == kDeviceCuttingEdge) {
        WriteCommand(job, "M19*");
        WriteLineBreak(job);
    }
}

// The contour brackets of P-code: the knife goes down at a contour's start and up at its
// end (at the pen position without the shift).
void pStartContour(PlotParms* job, double x, double y)
{
    // The penUp test lets pLineTo call this for every segment: only the first one after a lift
    // starts a contour.
    if (!job || job->device != kDevicePCode || !job->penUp || !job->pcodeWriter)
        return;
    job->pcodeWriter->StartContour(x, y);
    job->penUp = 0;
}

void pEndContour(PlotParms* job)
{
    // The counterpart test: with the pen up no contour is open, and the call does nothing.
    if (!job || job->device != kDevicePCode || job->penUp || !job->pcodeWriter)
        return;
    job->pcodeWriter->EndContour(job->posX, job->posY);
    job->penUp = 1;
}

// The window is in the caller's units before shift and scale, the same as the points given to
// pLineTo. Setting it also turns clipping on; pSetNoPage can turn it off again and keeps the
// window.
void pSetPage(PlotParms* job, double x0, double y0, double x1, double y1)
{
    if (!job)
        return;
    job->pageX0 = x0;
    job->pageY0 = y0;
    job->pageX1 = x1;
    job->pageY1 = y1;
    job->clipToPage = 1;
}

int pSetNoPage(PlotParms* job, int clip)
{
    if (!job)
        return 0;
    // The old state is returned so that a caller can switch clipping for a while and then restore
    // it.
    const int previous = job->clipToPage;
    job->clipToPage = clip;
    return previous;
}

int pGetPageInfo(PlotParms* job, double* x0, double* y0, double* x1, double* y1)
{
    // Pointers the caller leaves null are skipped, so single edges can be asked for. The result is
    // the clipping state, and 0 for a null job.
    if (!job)
        return 0;
    if (x0)
        *x0 = job->pageX0;
    if (y0)
        *y0 = job->pageY0;
    if (x1)
        *x1 = job->pageX1;
    if (y1)
        *y1 = job->pageY1;
    return job->clipToPage;
}

void pSetShift(PlotParms* job, double x, double y, int keepForAbsolute)
{
    if (!job)
        return;
    // Y always takes the new shift. X keeps its old one when keepForAbsolute is set and pTypePage
    // says yes for the job.
    job->shiftY = y;
    if (!(keepForAbsolute && pTypePage(job)))
        job->shiftX = x;
}

void pGetShift(PlotParms* job, double* x, double* y)
{
    if (!job)
        return;
    if (x)
        *x = job->shiftX;
    if (y)
        *y = job->shiftY;
}

void pGetKof(PlotParms* job, double* kx, double* ky)
{
    if (!job)
        return;
    // Takes out the stepsPerCm that pStart multiplied in, so the caller gets back the plain scale,
    // 1 where pStart had replaced a value that was too small.
    if (kx)
        *kx = job->scaleX / job->stepsPerCm;
    if (ky)
        *ky = job->scaleY / job->stepsPerCm;
}

void pGetPosition(PlotParms* job, double* x, double* y)
{
    if (!job)
        return;
    if (x)
        *x = job->posX;
    if (y)
        *y = job->posY;
}

// Turns steps back into the caller's units with the X scale alone; with different scales the
// figure does not hold along Y.
double pGetMinLine(PlotParms* job) { return job ? job->minLine / job->scaleX : 0.0; }
double pGetMaxLine(PlotParms* job) { return job ? job->maxSegment / job->scaleX : 0.0; }

void pSetSmooth(PlotParms* job, int state)
{
    if (job)
        job->smooth = state;
}

int pGetSmooth(PlotParms* job) { return job ? job->smooth : 0; }
