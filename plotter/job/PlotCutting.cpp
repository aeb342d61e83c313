/*
 * Carries out drilling, notching, part starts, optional stops and paper feeds by switching on
 * job->device. Where a device has a command of its own it is written directly; drill holes and
 * notches otherwise become moves and lines through the motion functions and pDrawCircle. The
 * functions are tied together by state in the job: lineCommands tells whether a newline is due
 * before the next command, penUp and penLowered decide whether a pen-up is written, and head and
 * partNumber also use their sign as a flag. pPreFormFeed can announce a part early, which the next
 * pPart then takes into account.
 */
#include "plotter/job/PlotCutting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lumdialogs/LumUnits.h"
#include "misc/Point.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotArcs.h"
#include "plotter/job/PlotJobInternal.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotToolSelect.h"
#include "plotter/job/PlotWriters.h"

namespace {

constexpr double kEdge = 0.001;
constexpr double kPi = std::numbers::pi;

// Without clipping no point counts as outside. With it, points up to kEdge beyond the page still
// count as on it.
bool Outside(const PlotParms* job, double x, double y)
{
    return job->clipToPage && (x < job->pageX0 - kEdge || x > job->pageX1 + kEdge ||
                               y < job->pageY0 - kEdge || y > job->pageY1 + kEdge);
}

bool Gerber(int d) { return MotionOf(d) == PlotMotionDialect::Gerber; }

std::string Lb(const PlotParms* job) { return job->lineBreaks ? "\n" : ""; }

int Formatted(PlotParms* job, const char* format, auto... values)
{
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    return n > 0 ? WriteCommand(job, std::string(buffer, size_t(std::min<int>(n, sizeof buffer - 1)))) : 0;
}

std::string Num(int v) { return std::to_string(v); }

void PenUpIfDown(PlotParms* job)
{
    if (!job->penUp)
        pPenUp(job, 0);
}

// Reaching a point: a pen-up move with startMove, else a line.
void Reach(PlotParms* job, double x, double y, int startMove)
{
    if (startMove)
        pDotTo(job, x, y, 0);
    else
        pLineTo(job, x, y);
}

int NextPart(PlotParms* job) { return ++job->partNumber; }

// A switch of the P-code model's section "mode".
bool PCodeSwitch(const PlotParms* job, const char* key)
{
    return job->pcodeWriter && job->pcodeWriter->ModelSwitch("mode", key);
}

}  // namespace

void pDrill(PlotParms* job, double x, double y, int second, double radius, int drawHole, int drillMark)
{
    if (!job)
        return;
    const int d = job->device;
    const int drillHead = second ? 278 : 275;
    // P-code machines differ, so for them the model's own switch decides whether a drill command
    // exists.
    const bool drills = d == kDeviceAristo || Gerber(d) || d == kDeviceEastman ||
                        (d == kDevicePCode && PCodeSwitch(job, "HasDrillCommand"));
    // The drill command stands for hole and mark together; if only one of them is asked for, it is
    // drawn instead.
    if (drawHole && drillMark && drills) {
        // A hole off the page is dropped whole, and the recorded position stays where it was.
        if (Outside(job, x, y))
            return;
        switch (d) {
        case kDeviceAristo:
            SelectHead(job, drillHead);
            pDotTo(job, x, y, 1);
            pPenUp(job, 0);
            break;
        case kDeviceGerber:
        case kDeviceGerberShortLines:
        case kDeviceCuttingEdge:
        case kDeviceTakaoka: {
            // A negative head means that the last thing done was a drill, so a row of holes gets
            // no pen-up between them.
            if (!job->penUp && job->head >= 0)
                pPenUp(job, 0);
            WriteCommand(job, "X" + Num(roundReal(DeviceX(job, x))) + "Y" + Num(roundReal(DeviceY(job, y))));
            WriteCommand(job, HeadCommandText(job, drillHead));
            job->penUp = 0;
            job->penLowered = 1;
            // The complement marks the drill and can be undone: 250 becomes -251, and ~(-251) is
            // 250 again. Unlike a minus sign it also works for head 0, which becomes -1.
            if (job->head >= 0)
                job->head = ~job->head;
            break;
        }
        case kDevicePCode:
            if (job->pcodeWriter)
                job->pcodeWriter->WriteDrill(x, y, second, radius, 1, 1);
            job->penUp = 1;
            break;
        case kDeviceEastman: {
            const std::string head = TaggedHeadText(job, drillHead);
            Formatted(job, "%-10s %9.3f %9.3f %9.3f\n%10s\n", "<PNCH>", DeviceX(job, x), DeviceY(job, y), 0.0,
                      head.c_str());
            job->penUp = 1;
            break;
        }
        default: break;
        }
        // The commands above bypass the motion functions in part, so the position is recorded here
        // for the next move.
        job->posX = x;
        job->posY = y;
        return;
    }
    if (drawHole) {
        pDrawCircle(job, x, y, radius);
        // On a cutter the cross would be cut into the piece, so it is left out there unless head
        // 299 is selected.
        if (!drillMark || (job->head != 299 && pIsCutter(d)))
            return;
    }
    // The cross of a second-type hole is half as large again: with radius 4 its arms reach 6 from
    // the centre instead of 4. With drawHole at 0 the cross is drawn whatever drillMark says.
    const double r = second ? 1.5 * radius : radius;
    pMoveTo(job, x - r, y, 0);
    pLineTo(job, x + r, y);
    pMoveTo(job, x, y - r, 0);
    pLineTo(job, x, y + r);
}

void pNotch(PlotParms* job, double x1, double y1, double x2, double y2, double width, int kind, int startMove,
            int overcut)
{
    if (!job)
        return;
    const int d = job->device;
    // The sign of kind only asks for the device's own notch; the shape is in the absolute value.
    const int k = std::abs(kind);
    const double length = std::hypot(x2 - x1, y2 - y1);
    // Device notches are used only if the base lies on the page; otherwise the notch goes on to
    // the line drawing below.
    if (!Outside(job, x1, y1)) {
        if (d == kDevicePCode && PCodeSwitch(job, "HasNotchCommand")) {
            if (job->pcodeWriter)
                job->pcodeWriter->WriteNotch(x1, y1, x2, y2, width, kind, startMove);
            return;
        }
        if (d == kDeviceAristo && kind < 0) {
            if (!startMove)
                pLineTo(job, x1, y1);
            // Ends a line of drawing commands that is still open, so that the notch command starts
            // on a line of its own.
            if (job->lineCommands != 0)
                WriteCommand(job, "\n");
            job->lineCommands = 0;
            SelectHead(job, 270);
            // Whole degrees from 0 to 359: -90 becomes 270, and 180 becomes 540 and then 180
            // again. The angle points from base to tip.
            const int direction = (roundReal(myArctan2(y2 - y1, x2 - x1) * 180 / kPi) + 360) % 360;
            WriteCommand(job,
                         "PV" + Num(roundReal(DeviceX(job, x1))) + "," + Num(roundReal(DeviceY(job, y1))) +
                             "," + Num(roundReal(width * job->scaleY)) + "," +
                             Num(roundReal(length * job->scaleY)) + "," + Num(direction) + ",160,160;\n");
            return;
        }
        if (Gerber(d) && (kind < 0 || k == 10 || k == 12)) {
            if (startMove)
                pDotTo(job, x1, y1, -1);
            else
                pLineTo(job, x1, y1);
            if (kind < 0) {
                WriteCommand(job, HeadCommandText(job, 270));
            } else {
                const double beforeX = job->posX, beforeY = job->posY;
                // Only kDeviceGerber heeds the caller's overcut; the other devices of this dialect
                // get it regardless.
                pLineToOvercut(job, x2, y2, overcut || d != kDeviceGerber);
                if (startMove) {
                    pMoveTo(job, x1, y1, 0);
                } else {
                    pMoveTo(job, beforeX, beforeY, 0);
                    pLineTo(job, x1, y1);
                }
            }
            return;
        }
        if (d == kDeviceEastman && kind < 0) {
            Reach(job, x1, y1, startMove);
            // The angle is taken from scaled differences, since unequal scales would turn the
            // notch on the device. It is then brought into the range from 0 up to 360.
            double a = myArctan2((y2 - y1) * job->scaleY, (x2 - x1) * job->scaleX) * 180 / kPi;
            if (a < 0)
                a += 360;
            // Each shape has its own punch head: slits 285, the V and U kinds 280, other kinds
            // 270.
            const int head = k == 10 || k == 12                           ? 285
                             : (k == 11 || k == 13 || k == 15 || k == 16) ? 280
                                                                          : 270;
            const std::string text = TaggedHeadText(job, head);
            Formatted(job, "%-10s %9.3f %9.3f %9.3f\n%10s\n", "<PNCH>", DeviceX(job, x1), DeviceY(job, y1), a,
                      text.c_str());
            job->penUp = 1;
            return;
        }
    }
    // On this device a drawn notch is set apart from the contour: the pen goes up before and after
    // it, and notchSegments is 1 in between. An unknown kind returns before startSeparate runs, so
    // the flag is not left standing.
    const bool separate = d == kDeviceEastman && k != 15;
    auto startSeparate = [&] {
        if (separate) {
            pPenUp(job, 0);
            job->notchSegments = 1;
        }
    };
    if (k == 10 || k == 12) {
        Reach(job, x1, y1, startMove);
        startSeparate();
        pLineToOvercut(job, x2, y2, overcut);
        // The bar across the tip is for pens and head 299 only. The length test guards the
        // division for q.
        if (k == 10 && width > 0.001 && (!pIsCutter(d) || job->head == 299) && length > 0.001) {
            // q scales the slit's direction, turned by 90 degrees, to half the width. With base
            // (0,0), tip (0,5) and width 4, q is 0.4 and the bar runs from (2,5) to (-2,5).
            const double q = width / length / 2;
            pMoveTo(job, x2 + q * (y2 - y1), y2 - q * (x2 - x1), 0);
            pLineTo(job, x2 - q * (y2 - y1), y2 + q * (x2 - x1));
        }
        // Back to the base, so that the contour goes on from where the notch left it.
        pMoveTo(job, x1, y1, 0);
    } else if (k == 11 || k == 13 || k == 15 || k == 16) {
        // (-ox, oy) is at right angles to the notch and is scaled to half the width, so the factor
        // 1/6 drops out. It matters only for notches of about 0.006 or less, which are not scaled.
        // Base (0,0), tip (0,6) and width 4 give ox = -2 and oy = 0.
        double ox = (y1 - y2) / 6, oy = (x1 - x2) / 6;
        if (const double ol = std::hypot(ox, oy); ol > 0.001) {
            ox *= width / 2 / ol;
            oy *= width / 2 / ol;
        }
        // Swaps the sides if the pen is nearer the other one, so the contour does not double back.
        // In the same example a pen at (-10,0) gives 0 > -20, ox becomes 2, and the notch begins
        // at (-2,0).
        if ((y1 - job->posY) * oy > (x1 - job->posX) * ox) {
            ox = -ox;
            oy = -oy;
        }
        Reach(job, x1 - ox, y1 + oy, startMove);
        startSeparate();
        if (k == 15 || k == 16) {
            // The U has two corners at the tip: with the values above the path is (-2,0), (-2,6),
            // (2,6), (2,0).
            pLineToOvercut(job, x2 - ox, y2 + oy, overcut);
            pLineToOvercut(job, x2 + ox, y2 - oy, overcut);
        } else {
            pLineToOvercut(job, x2 + ox, y2 - oy, overcut);
        }
        pLineTo(job, x1 + ox, y1 - oy);
    } else {
        return;
    }
    if (separate) {
        job->notchSegments = 0;
        pPenUp(job, 0);
    }
}

void pPart(PlotParms* job)
{
    if (!job)
        return;
    // A negative number belongs to a part that pPreFormFeed has already written; here it only gets
    // its sign back and nothing is output.
    if (job->partNumber < 0) {
        job->partNumber = -job->partNumber;
        return;
    }
    const int d = job->device;
    switch (d) {
    case kDeviceApgl:
    case kDeviceAp700:
        pPenUp(job, 0);
        if (job->lineCommands != 0)
            WriteCommand(job, "\n");
        // Ap700 has no text for a part, but the number moves on all the same.
        if (d == kDeviceApgl)
            WriteCommand(job, "@" + Num(NextPart(job)) + "@\n");
        else
            NextPart(job);
        job->lineCommands = 0;
        break;
    case kDeviceGerber:
    case kDeviceGerberShortLines:
    case kDeviceCuttingEdge:
    case kDeviceTakaoka:
        if (job->partNumber > 0 && !job->penUp)
            pPenUp(job, 0);
        // Numbers run from 1 to 999 and then start again: 998 gives 999, and 999 gives 1.
        job->partNumber = job->partNumber % 999 + 1;
        WriteCommand(job, "N" + Num(job->partNumber) + "*" + Lb(job));
        pPenUp(job, 1);
        break;
    case kDevicePCode: {
        const int part = NextPart(job);
        if (job->pcodeWriter)
            job->pcodeWriter->WritePart(part);
        break;
    }
    case kDeviceEastman:
        Formatted(job, "%-7s%3d\n", "<PANO>", NextPart(job));
        job->penUp = 1;
        break;
    default: NextPart(job); break;
    }
}

void pOptStop(PlotParms* job, int move, double x, double y)
{
    if (!job)
        return;
    PenUpIfDown(job);
    // The move comes before the stop command, so the machine halts at the given point.
    if (move)
        pMoveTo(job, x, y, 0);
    const int d = job->device;
    const bool outside = Outside(job, x, y);
    switch (d) {
    case kDeviceDmpl: WriteCommand(job, "EL \nA \n"); break;
    case kDeviceCybrid:
    case kDeviceCybridCutter:
        pSelectTool(job, 0);
        WriteCommand(job, "L0 EL \nA \n");
        break;
    case kDeviceHpgl:
    case kDeviceHpglPage:
    case kDeviceHpglScaled:
    case kDeviceWild:
    case kDeviceWildPlotter:
    case kDeviceZund:
        if (job->lineCommands != 0)
            WriteCommand(job, "\n");
        WriteCommand(job, "NR;\n");
        break;
    case kDeviceHpgl2:
    case kDeviceMutoh: WriteCommand(job, "NR;\n"); break;
    case kDeviceHpglPageCutter: WriteCommand(job, "!EL;\n"); break;
    case kDeviceAristo:
        if (job->lineCommands != 0)
            WriteCommand(job, "\n");
        // Off the page no hole is made, but the stop itself is still written.
        if (move && !outside) {
            SelectHead(job, 275);
            pDotTo(job, x, y, 1);
            pPenUp(job, 0);
        }
        WriteCommand(job, "NR;\n");
        break;
    case kDeviceGerber:
    case kDeviceGerberShortLines:
    case kDeviceCuttingEdge:
    case kDeviceTakaoka:
        if (move && !outside)
            WriteCommand(job, "QX" + Num(roundReal(DeviceX(job, x))) + "Y" + Num(roundReal(DeviceY(job, y))) +
                                  "*" + Lb(job));
        WriteCommand(job, "M01*" + Lb(job));
        break;
    case kDeviceEia:
        WriteCommand(job, "N");
        WriteBlock(job);
        // The block repeats the current position, so the stop code causes no movement of its own.
        WriteCommand(job, " G00X" + Num(roundReal(DeviceX(job, job->posX))) + "Y" +
                              Num(roundReal(DeviceY(job, job->posY))) + "M01\n");
        break;
    case kDeviceEastman:
        if (move) {
            Formatted(job, "%-10s %9.3f %9.3f\n", "<MOVE>", DeviceX(job, x), DeviceY(job, y));
            job->posX = x;
            job->posY = y;
        }
        // A negative move still moves, since the tests above only ask for nonzero, but it ends in
        // a full stop instead of a pause.
        WriteCommand(job, move < 0 ? "<STOP>\n" : "<PAUS>\n");
        break;
    default: break;
    }
    // Whatever the device, the next operation starts with the pen up and no line of commands
    // pending.
    job->penLowered = 1;
    job->penUp = 1;
    job->lineCommands = 0;
}

void pPreFormFeed(PlotParms* job, double x, double y)
{
    if (!job)
        return;
    // The first call only arms the function, so the feed before the first page writes nothing. A
    // negative preFeedArmed passes this test but leaves armed false, which skips the pen-up and
    // the early part below.
    if (job->preFeedArmed == 0) {
        job->preFeedArmed = 1;
        return;
    }
    const bool down = !job->penUp;
    const bool armed = job->preFeedArmed > 0;
    const int d = job->device;
    auto zx = [&] { WriteCommand(job, "ZX" + Num(roundReal(x * job->scaleX)) + "*" + Lb(job)); };
    switch (d) {
    case kDeviceIols:
        if (armed && down)
            pPenUp(job, 0);
        WriteCommand(job, "! UR" + Num(roundReal(x * job->scaleX)) + "," + Num(roundReal(y * job->scaleY)) +
                              " @\n");
        break;
    case kDeviceGerber:
    case kDeviceGerberShortLines:
    case kDeviceTakaoka:
        // With the pen down and no part begun yet, the feed is written first and then part 1. Its
        // number is stored as -1, so the next pPart turns it into 1 without writing it twice.
        if (armed && job->partNumber == 0 && down) {
            zx();
            pPart(job);
            job->partNumber = -job->partNumber;
            break;
        }
        [[fallthrough]];
    case kDeviceCuttingEdge:
        if (armed && down)
            pPenUp(job, 0);
        zx();
        break;
    case kDevicePCode:
        // An open contour has to be closed before the feed is written.
        pEndContour(job);
        if (job->pcodeWriter)
            job->pcodeWriter->WritePreFormFeed(x, y);
        break;
    case kDeviceEastman:
        Formatted(job, "%-10s %9.3f\n", "<PULL>", x * job->scaleX);
        job->penUp = 1;
        break;
    default: break;
    }
}

void pFormFeed(PlotParms* job, int pause, double length)
{
    if (!job)
        return;
    // The feed goes by the absolute length; a negative sign means that no further page is set up,
    // so the steps that prepare one are skipped.
    const bool negative = length < -0.001;
    const double L = std::fabs(length);
    // The feed in device steps, at most one page width, which also stands in for a length of zero.
    // With scaleX 40 and a width of 20000 steps, 300 gives 12000, while 600 would give 24000 and
    // is cut to 20000.
    const double F =
        L <= 0.001 || L * job->scaleX >= job->pageWidthSteps ? job->pageWidthSteps : L * job->scaleX;
    const std::string f = Num(roundReal(F));
    PenUpIfDown(job);
    if (negative || pause)
        pSelectTool(job, 0);
    const int d = job->device;
    auto penUpIfLowered = [&] {
        if (job->penLowered)
            pPenUp(job, 0);
    };
    auto newLine = [&] {
        if (job->lineCommands != 0)
            WriteCommand(job, "\n");
    };
    const int W = roundReal(job->pageWidthSteps), Lsteps = roundReal(job->pageLengthSteps);
    switch (d) {
    case kDeviceDmpl:
        // A pause replaces the feed command here, as it does on several devices below.
        WriteCommand(job, pause ? std::string("\nEL") : "\nF" + f);
        WriteCommand(job, negative ? " \n" : " \nA H \n");
        break;
    case kDeviceCybrid:
    case kDeviceCybridCutter:
        WriteCommand(job, " \nU L0 P7 V2 " + f + ",0 D 0,0 A \n");
        pSelectTool(job, 0);
        job->penLowered = 1;
        break;
    case kDeviceIols: WriteCommand(job, "! UP HM FR @\n"); break;
    case kDeviceHpgl:
        penUpIfLowered();
        newLine();
        WriteCommand(job, pause ? "NR;\n" : "PG;\n");
        break;
    case kDeviceHptec: WriteCommand(job, "!G" + f + ";\n"); break;
    case kDeviceHpglGeneric: newLine(); break;
    case kDeviceApgl:
    case kDeviceAp700:
        newLine();
        WriteCommand(job, "PG;\n");
        break;
    case kDeviceHpglPage:
        penUpIfLowered();
        newLine();
        break;
    case kDeviceHpglPageCutter:
        penUpIfLowered();
        WriteCommand(job, pause ? "!EL;\n" : "\n");
        break;
    case kDeviceAristo:
        penUpIfLowered();
        newLine();
        WriteCommand(job, pause ? std::string("NR;\n") : "PG" + f + ";\n");
        break;
    case kDeviceHpgl2:
        penUpIfLowered();
        if (negative) {
            WriteCommand(job, "PG;\n");
        } else {
            pSelectTool(job, 0);
            WriteCommand(job, pause ? "NR;\n" : "PG;\n");
            // Opens the next plot: the escape sequence enters HP-GL/2, BP and IN begin and
            // initialise it, and PS sets its size, the first value being at least as large as the
            // second.
            WriteCommand(job, "\x1b%-1BBPINPS" + Num(std::max(Lsteps, W)) + "," + Num(Lsteps) + ";\nDFPA");
        }
        break;
    case kDeviceHpglScaled:
        penUpIfLowered();
        newLine();
        if (negative) {
            WriteCommand(job, "PG;");
        } else if (job->centredOrigin) {
            // SC names the larger value first on both axes, so the drawing is turned by half a
            // turn. A page of 12000 by 8000 steps around a centred origin gives
            // IP-6000,-4000,6000,4000 and SC6000,-6000,4000,-4000; the branch below does the same
            // from a corner.
            const int w2 = roundReal(job->pageWidthSteps / 2), l2 = roundReal(job->pageLengthSteps / 2);
            WriteCommand(job, "FR;IP" + Num(-w2) + "," + Num(-l2) + "," + Num(w2) + "," + Num(l2) + ";SC" +
                                  Num(w2) + "," + Num(-w2) + "," + Num(l2) + "," + Num(-l2) + ";\n");
        } else {
            WriteCommand(job, "FR;IP0,0," + Num(W) + "," + Num(Lsteps) + ";SC" + Num(W) + ",0," +
                                  Num(Lsteps) + ",0;\n");
        }
        break;
    case kDeviceMutoh:
        penUpIfLowered();
        if (negative) {
            WriteCommand(job, "PG;\n");
        } else {
            if (pause) {
                pSelectTool(job, 0);
                WriteCommand(job, "NR");
            } else {
                WriteCommand(job, "PG" + f);
            }
            WriteCommand(job, ";\nPUPA0,0");
        }
        break;
    case kDeviceGerber:
    case kDeviceGerberShortLines:
    case kDeviceCuttingEdge:
    case kDeviceTakaoka:
        if (job->feedLine) {
            // The mark lies at the feed distance, which may be past the page edge, so the page
            // setting is changed around it and the returned value is put back afterwards.
            const int clip = pSetNoPage(job, 0);
            const double x = job->pageX0 + L;
            // A positive feedLineLength runs upwards from the top page edge, a negative one
            // downwards from 0: -50 draws from 0 to -50. A length of nearly zero leaves a dot.
            const double y0 = job->feedLineLength > 0 ? job->pageY1 : 0.0;
            if (std::fabs(job->feedLineLength) <= 0.001) {
                pDotTo(job, x, y0, 1);
            } else {
                pMoveTo(job, x, y0, 0);
                pLineTo(job, x, y0 + job->feedLineLength);
            }
            pSetNoPage(job, clip);
        }
        pPenUp(job, 1);
        WriteCommand(job, (pause ? "M01*" : "M69*") + Lb(job));
        break;
    case kDeviceEia:
        WriteCommand(job, "\nN");
        WriteBlock(job);
        WriteCommand(job, " G00X0Y0M01\n");
        break;
    case kDeviceWild:
    case kDeviceWildPlotter:
    case kDeviceZund:
        if (job->penLowered)
            pPenUp(job, 1);
        pSelectTool(job, 0);
        if (job->lineCommands > 0)
            WriteCommand(job, "\n");
        WriteCommand(job, pause ? std::string("NR;\n") : "FL" + f + ";");
        WriteCommand(job, "FF;\n");
        if (!negative)
            WriteCommand(job, "PU;PA;");
        break;
    case kDevicePCode:
        // The writer takes plot units, so the steps are divided by the scale again.
        if (job->pcodeWriter)
            job->pcodeWriter->WriteFormFeed(F / job->scaleX);
        break;
    // Needs job->lectra to be set; the feed length and pause play no part here.
    case kDeviceLectra: job->lectra->FrameAdvance(job->lectra->GetFrameLength() > job->pageX1); break;
    case kDeviceEastman:
        Formatted(job, "%-10s %9.3f %9.3f\n%-10s\n", "<MOVE>", F, 0.0, "<ZEPR>");
        if (pause)
            WriteCommand(job, "<PAUS>\n");
        break;
    default: break;
    }
    // Coordinates start again at the origin after a feed, with the pen up.
    job->penUp = 1;
    job->posX = 0;
    job->posY = 0;
    if (!negative) {
        // Set to 1 so that the next feed calls pPenUp even if nothing is drawn until then.
        job->penLowered = 1;
        pSelectLineTip(job, 0, nullptr);
    }
    job->lineCommands = 0;
}
