/*
 * Turns single shapes, given in centimetres, into records of the job's format. Each exp_ function
 * first drops null jobs and non-finite input, then branches on the format: DXF groups and CADL
 * lines go out as text through Out, IGES entities through the IGES writer. exp_circle and exp_arc
 * fall back on exp_line when arcs are wanted as segments, and exp_circle on exp_point for drill
 * kinds. DxfLayer links the entities to the head that export_end builds, by recording the layers
 * used and whether a kind mark was written.
 */
#include "plotter/export/ExportEntities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "misc/Point.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "plotter/export/IgesWriter.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double Deg(double radians) { return radians * 180.0 / kPi; }

// Writes a sequence of texts and numbers to one file of the job.
class Out {
public:
    Out(ExportBlock* job, int target) : m_job(job), m_target(target) {}
    Out& operator<<(const char* text)
    {
        exp_str(m_job, text, m_target);
        return *this;
    }
    Out& operator<<(const std::string& text) { return *this << text.c_str(); }
    Out& operator<<(double value)
    {
        ExportPut(m_job, ExportTargetFile(m_job, m_target), ExportNumberText(value));
        return *this;
    }

private:
    ExportBlock* m_job;
    int m_target;
};

// An angle in [0, 2π): whole turns taken off in one step, so that huge angles cost
// no loop.
double WrapPositive(double angle)
{
    // fmod keeps the sign of its input: -450° leaves -90°, and the added turn makes it 270°.
    angle = std::fmod(angle, kTwoPi);
    return angle < 0 ? angle + kTwoPi : angle;
}

double RadiusInFile(const ExportBlock* job, double radius)
{
    // A circle must stay a circle when the axes scale apart, so the radius takes their mean: 5 cm
    // at unitScale 10 and scales 1.02 and 1.00 gives 50.5.
    return std::fabs(radius) * job->unitScale * (job->scaleX + job->scaleY) / 2.0;
}

bool Finite(std::initializer_list<double> values)
{
    // A NaN would pass the length tests, as its comparisons are false, and ExportNumberText would
    // then write 0.0, which pulls the shape onto an axis.
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

std::string Layer(const char* layer) { return ExportLineText(layer); }
// The layer, and after it the entity's kind mark as its colour.
std::string DxfLayer(ExportBlock* job, const char* layer)
{
    std::string text = ExportLayerText(job, layer);
    if (job && job->kindMark > 0) {
        text += "\n 62\n" + std::to_string(job->kindMark);
        // DxfHead puts the marks comment at the top only when this is set, and by that comment the
        // import knows that the colours mean kinds.
        job->kindMarksWritten = true;
    }
    return text;
}

}  // namespace

double ExportX(const ExportBlock* job, double x) { return x * job->unitScale * job->scaleX; }
double ExportY(const ExportBlock* job, double y) { return y * job->unitScale * job->scaleY; }

std::string ExportLineText(const char* text)
{
    // A line break inside a text would end its value early and make the rest read as the next
    // group code.
    std::string s = text ? text : "";
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s;
}

double ExportSegmentStep(const ExportBlock* job, double radius)
{
    const double r = std::fabs(radius);
    // A tolerance beyond the diameter leaves the arc cosine without a value: the
    // coarsest step then stands.
    const double c = std::clamp(1.0 - job->arcBulge / r, -1.0, 1.0);
    // A chord over the angle 2a lies r·(1 - cos a) off the circle at its middle, so 2a is the
    // widest step that arcBulge allows.
    const double a = std::acos(c);
    const int sections = job->arcSections >= 1 ? job->arcSections : 1;
    const double step = std::max(2.0 * a, kPi / sections);
    const int n = int(kPi / step + 1e-9);
    // Goes to the next multiple of 4 above n, so that quarter turns fall on a step. Radius 10,
    // arcBulge 0.01 and 16 sections: 2a is 0.089 and π/16 is 0.196, the larger wins, so n is 16, m
    // is 20 and the step is 9°.
    const int m = 4 * (n / 4) + 4;
    return kPi / m;
}

void exp_line(ExportBlock* job, double x1, double y1, double x2, double y2, const char* layer, int target)
{
    // The length is measured in centimetres, before scaling. exp_circle and exp_arc count on this
    // test to swallow their first chord, which has no length.
    if (!job || !Finite({x1, y1, x2, y2}) || std::hypot(x2 - x1, y2 - y1) < 0.001)
        return;
    // NST drawings are the nester's DXF entities: their contours come as these lines.
    if (IsDxfFamily(job->format) || job->format == EXPORT_NST) {
        Out(job, target) << "  0\nLINE\n  8\n"
                         << DxfLayer(job, layer) << "\n 10\n"
                         << ExportX(job, x1) << "\n 20\n"
                         << ExportY(job, y1) << "\n 11\n"
                         << ExportX(job, x2) << "\n 21\n"
                         << ExportY(job, y2) << "\n";
    } else if (job->format == EXPORT_CADL) {
        Out(job, 0) << "LINE " << ExportX(job, x1) << ", " << ExportY(job, y1) << ", 0.0, "
                    << ExportX(job, x2) << ", " << ExportY(job, y2) << ", 0.0, 1, 1, 1, 0, " << Layer(layer)
                    << "\n";
    } else if (job->format == EXPORT_IGES) {
        IgesLineEntity(job, x1, y1, x2, y2, layer, true);
    }
}

void exp_point(ExportBlock* job, double x, double y, const char* layer, double size)
{
    if (!job || !Finite({x, y}))
        return;
    if (IsDxfFamily(job->format)) {
        Out out(job, 0);
        out << "  0\nPOINT\n  8\n"
            << DxfLayer(job, layer) << "\n 10\n"
            << ExportX(job, x) << "\n 20\n"
            << ExportY(job, y);
        // The size has its own group: at 0.2 cm, unitScale 10 and scaleX 1, ASTM gets 4 in group
        // 30 and the others 2 in group 40.
        if (size > 0.001) {
            if (job->format == EXPORT_ASTM)
                out << "\n 30\n" << 2.0 * size * job->unitScale * job->scaleX;
            else
                out << "\n 40\n" << size * job->unitScale * job->scaleX;
        }
        out << "\n";
    } else if (job->format == EXPORT_CADL) {
        Out(job, 0) << "POINT " << ExportX(job, x) << ", " << ExportY(job, y) << ", 0.0, 1, 1, 0, "
                    << Layer(layer) << "\n";
    } else if (job->format == EXPORT_IGES) {
        const IgesBuffer b = IgesBuffer::B;
        // IGES reads parameters by position, so their order is fixed: x, y, z, no symbol, then two
        // empty lists. Only the final one is passed with true.
        const int before = IgesEntityStart(job, 116, IgesLevel(layer), kIgesIndependent);
        IgesRealParam(job, b, IgesX(job, x), false);
        IgesRealParam(job, b, IgesY(job, y), false);
        IgesRealParam(job, b, 0.0, false);
        IgesIntParam(job, b, 0, false);
        IgesIntParam(job, b, 0, false);
        IgesIntParam(job, b, 0, true);
        IgesEntityEnd(job, before);
    }
}

void exp_circle(ExportBlock* job, double cx, double cy, double radius, const char* layer, int kind)
{
    if (!job || !Finite({cx, cy, radius}))
        return;
    // Kind 2 answers to bit 1 of drillKinds and kind 3 to bit 2: the default setting 3 turns both
    // into points, a setting of 2 only kind 3. The point carries no radius.
    const int drillBit = kind == 2 ? 1 : kind == 3 ? 2 : 0;
    if ((drillBit && (job->drillKinds & drillBit)) || std::fabs(radius) < 0.001) {
        exp_point(job, cx, cy, layer, 0.0);
        return;
    }
    if (job->arcsAsSegments) {
        const double r = std::fabs(radius);
        const double s = ExportSegmentStep(job, r);
        double px = cx + r, py = cy;
        // k = 0 gives the start point again, a chord that exp_line drops. The half step keeps
        // rounding from adding a point on the start: at 20 steps per half turn k ends at 39, and
        // the line after the loop closes the circle with chord 40.
        for (int k = 0; k * s < kTwoPi - s / 2; ++k) {
            const double qx = cx + r * std::cos(k * s), qy = cy + r * std::sin(k * s);
            exp_line(job, px, py, qx, qy, layer, 0);
            px = qx;
            py = qy;
        }
        exp_line(job, px, py, cx + r, cy, layer, 0);
        return;
    }
    if (IsDxfFamily(job->format)) {
        Out(job, 0) << "  0\nCIRCLE\n  8\n"
                    << DxfLayer(job, layer) << "\n 10\n"
                    << ExportX(job, cx) << "\n 20\n"
                    << ExportY(job, cy) << "\n 40\n"
                    << RadiusInFile(job, radius) << "\n";
    } else if (job->format == EXPORT_CADL) {
        // The radius before the depth: a CIRCLE record reads centre, radius, z and view.
        Out(job, 0) << "CIRCLE " << ExportX(job, cx) << ", " << ExportY(job, cy) << ", "
                    << RadiusInFile(job, radius) << ", 0.0, 1, 1, 1, 0, " << Layer(layer) << "\n";
    } else if (job->format == EXPORT_IGES) {
        // Equal start and end angles stand for a full circle in IGES.
        IgesArcEntity(job, cx, cy, radius, kPi, kPi, layer, true);
    }
}

void exp_arc(ExportBlock* job, double cx, double cy, double radius, double a1, double a2, const char* layer)
{
    if (!job || !Finite({cx, cy, radius, a1, a2}) || std::fabs(a1 - a2) < 0.001)
        return;
    if (job->arcsAsSegments) {
        const double r = std::fabs(radius);
        if (r < 0.001)
            return;
        // The end within a turn after the start: the arc runs counterclockwise.
        const double d = a2 - a1;
        // 350° to 10° has d = -340° and sweeps 20°, ending at 370°. More than a turn is cut to its
        // remainder, but a whole number of turns stays one full turn, where fmod alone would give
        // 0.
        const double sweep = d > kTwoPi ? (std::fmod(d, kTwoPi) == 0 ? kTwoPi : std::fmod(d, kTwoPi))
                             : d < 0    ? WrapPositive(d)
                                        : d;
        a2 = a1 + sweep;
        const double s = ExportSegmentStep(job, r);
        double px = cx + r * std::cos(a1), py = cy + r * std::sin(a1);
        // Stops half a step short of the end, so the closing chord is at most one and a half steps
        // long and takes in what would be a sliver.
        for (int k = 0; a1 + k * s < a2 - s / 2; ++k) {
            const double qx = cx + r * std::cos(a1 + k * s), qy = cy + r * std::sin(a1 + k * s);
            exp_line(job, px, py, qx, qy, layer, 0);
            px = qx;
            py = qy;
        }
        exp_line(job, px, py, cx + r * std::cos(a2), cy + r * std::sin(a2), layer, 0);
        return;
    }
    // For 350° to 10° the start becomes -10°, then the next step lifts both by a turn to 350° and
    // 370°, so the end stays above the start.
    if (a2 < a1)
        a1 = a2 - WrapPositive(a2 - a1);  // whole turns off the start until it lies below the end
    if (a1 < 0) {
        a1 += kTwoPi;
        a2 += kTwoPi;
    }
    if (IsDxfFamily(job->format)) {
        Out(job, 0) << "  0\nARC\n  8\n"
                    << DxfLayer(job, layer) << "\n 10\n"
                    << ExportX(job, cx) << "\n 20\n"
                    << ExportY(job, cy) << "\n 40\n"
                    << RadiusInFile(job, radius) << "\n 50\n"
                    << Deg(a1) << "\n 51\n"
                    << Deg(a2) << "\n";
    } else if (job->format == EXPORT_CADL) {
        Out(job, 0) << "ARC " << ExportX(job, cx) << ", " << ExportY(job, cy) << ", 0.0, "
                    << RadiusInFile(job, radius) << ", " << Deg(a1) << ", " << Deg(a2) << ", 1, 1, 1, 0, "
                    << Layer(layer) << "\n";
    } else if (job->format == EXPORT_IGES) {
        IgesArcEntity(job, cx, cy, radius, a1, a2, layer, true);
    }
}

void exp_text(ExportBlock* job, double x, double y, double height, double angle, double slant, int mirrored,
              const char* text, const char* layer, int target)
{
    if (!job || !text || !*text || !Finite({x, y, height, angle, slant}))
        return;
    if (job->format != EXPORT_IGES && !IsDxfFamily(job->format))
        return;
    angle = WrapPositive(angle);
    if (angle < 0.001 || angle > kTwoPi - 0.001)
        angle = 0.0;
    slant = tfNormAngle(slant);
    if (std::fabs(slant) > kPi / 2)
        slant = 0.0;
    // Without a usable height the job's own stands in, and 0.5 cm if that is too small as well.
    if (height < 0.001)
        height = job->textHeight >= 0.001 ? job->textHeight : 0.5;

    if (job->format == EXPORT_IGES) {
        const IgesBuffer b = IgesBuffer::B;
        const std::string line = ExportLineText(text);
        const int n = int(line.size());
        const double boxHeight = height * job->unitScale * job->scaleY * 10.0;
        const int before = IgesEntityStart(job, 212, IgesLevel(layer), kIgesAnnotation);
        IgesIntParam(job, b, 1, false);
        IgesIntParam(job, b, n, false);
        IgesRealParam(job, b, n * 0.6 * boxHeight, false);
        IgesRealParam(job, b, boxHeight, false);
        IgesIntParam(job, b, 1, false);
        IgesRealParam(job, b, kPi / 2 - slant, false);
        // Unequal axis scales turn the baseline, so the angle is taken from the scaled direction.
        IgesRealParam(job, b, myArctan2(std::sin(angle) * job->scaleY, std::cos(angle) * job->scaleX), false);
        IgesIntParam(job, b, mirrored, false);
        IgesIntParam(job, b, 0, false);
        IgesRealParam(job, b, IgesX(job, x), false);
        IgesRealParam(job, b, IgesY(job, y), false);
        IgesRealParam(job, b, 0.0, false);
        IgesStringParam(job, b, line.c_str(), false);
        IgesIntParam(job, b, 0, false);
        IgesIntParam(job, b, 0, true);
        IgesEntityEnd(job, before);
        return;
    }

    // The upright of the letters points along (-sin, cos), so its stretch is scaleY for a level
    // text and scaleX for one at 90°.
    const double h = height / (job->alignDxfText ? 1.5 : 1.0) * job->unitScale *
                     std::hypot(std::sin(angle) * job->scaleX, std::cos(angle) * job->scaleY);
    std::string shown = ExportLineText(text);
    const std::string symbols = platform::GetProfileString(platform::SettingsFilePath("velmora.ini"),
                                                           "Export", "DangerousSymbols", "", 255);
    for (char& c : shown)
        if (!symbols.empty() && std::memchr(symbols.data(), c, symbols.size()))
            c = ' ';
    Out(job, target) << "  0\nTEXT\n  8\n"
                     << DxfLayer(job, layer) << "\n 10\n"
                     << ExportX(job, x) << "\n 20\n"
                     << ExportY(job, y) << "\n 40\n"
                     << h << "\n 50\n"
                     << Deg(angle) << "\n 51\n"
                     << Deg(slant) << "\n 71\n"
                     << (mirrored ? "4\n  1\n" : "0\n  1\n") << shown << "\n";
}

namespace {

// The point of a notch and its direction; true when the direction was written.
bool NotchPoint(ExportBlock* job, double x, double y, double dirX, double dirY, const char* layer,
                bool negate)
{
    // The record is left without its final line break, so that the callers can add depth groups
    // before they close it.
    Out out(job, 0);
    out << "  0\nPOINT\n  8\n"
        << DxfLayer(job, layer) << "\n 10\n"
        << ExportX(job, x) << "\n 20\n"
        << ExportY(job, y);
    double length = std::hypot(dirX - x, dirY - y);
    if (negate)
        length = -length;
    // Without a direction the depth groups are left out too, since both callers test this result
    // first.
    if (std::fabs(length) <= 0.001)
        return false;
    out << "\n 30\n"
        << length * job->unitScale * job->scaleX << "\n 50\n"
        << Deg(myArctan2(dirY - y, dirX - x));
    return true;
}

}  // namespace

// Notch points are DXF entities: in a file of another format they would break it, so
// they are written to the DXF family only.
void exp_notch_aama(ExportBlock* job, int kind, double x, double y, double dirX, double dirY, double depth,
                    const char* layer, int negative)
{
    if (!job || !IsDxfFamily(job->format) || !Finite({x, y, dirX, dirY, depth}))
        return;
    Out out(job, 0);
    if (NotchPoint(job, x, y, dirX, dirY, layer, negative != 0) && depth > 0.001) {
        const double d = depth * job->unitScale * job->scaleX;
        // Kinds 15 and 16 carry the depth in both groups, 11 and 13 in 39 alone, 10 in 230 alone;
        // other kinds get none.
        if (kind == 11 || kind == 13 || kind == 15 || kind == 16)
            out << "\n 39\n" << d;
        if (kind == 10 || kind == 15 || kind == 16)
            out << "\n 230\n" << d;
    }
    out << "\n";
}

void exp_notch_astm(ExportBlock* job, double attX, double attY, double x, double y, double dirX, double dirY,
                    double depth, const char* layer, const char* attLayer, int /*unused*/)
{
    if (!job || !IsDxfFamily(job->format) || !Finite({attX, attY, x, y, dirX, dirY, depth}))
        return;
    Out out(job, 0);
    if (NotchPoint(job, x, y, dirX, dirY, layer, false) && depth > 0.001)
        out << "\n 39\n" << depth * job->unitScale * job->scaleX;
    out << "\n";
    // The ATTDEF refers back to the point just written: its groups 11 and 21 repeat the notch
    // position, and Link: names the notch's layer.
    out << "  0\nATTDEF\n  8\n"
        << DxfLayer(job, attLayer) << "\n 10\n"
        << ExportX(job, attX) << "\n 20\n"
        << ExportY(job, attY) << "\n 11\n"
        << ExportX(job, x) << "\n 21\n"
        << ExportY(job, y) << "\n 40\n 10\n 1\nLink:" << Layer(layer)
        << "\n 2\nDependency\n 3\n \n 70\n2\n 72\n3\n";
}
