// The CADL reader: records of one line each, 3D records through their views.
#include "import/formats/CadlReader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "import/formats/DxfReader.h"
#include "import/formats/ReaderNumbers.h"
#include "import/pipeline/ImportProgress.h"

namespace {

// Reads a line-based text drawing and adds its lines, arcs, points and circles to the import's
// store. read_cadl_file puts a view table into ctx.readerState and then loops: read_cadl_record
// leaves a cleaned line in the store's readerValue and returns its code, and HandleRecord parses
// the fields of that same line. VIEW records fill the table; the 3D records set currentView and
// then have their points turned through the selected matrix. A view must therefore stand in the
// file before the records that use it, or their points pass unchanged.
constexpr double CadlPi = 3.141592653589793;
constexpr size_t CadlLineChars = 255;

struct CadlName {
    const char* name;
    int code;
};
constexpr CadlName CadlNames[] = {{"LINE", CadlLine},   {"VLINE", CadlVLine},   {"ARC", CadlArc},
                                  {"POINT", CadlPoint}, {"VPOINT", CadlVPoint}, {"CIRCLE", CadlCircle},
                                  {"VIEW", CadlView}};

// The table belongs to read_cadl_file, and readerState just borrows it while that function runs.
CadlViewTable* Views(ImportContext& ctx) { return static_cast<CadlViewTable*>(ctx.readerState); }

// The fields of the current line after the record name.
class CadlFields {
public:
    // Keeps a reference to the line, so the string must outlive this object and stay unmodified
    // while fields are read.
    CadlFields(const std::string& line, size_t at) : m_line(line), m_at(at) {}
    double Real()
    {
        SkipBlanks();
        double v = 0;
        const size_t start = m_at;
        // Just the first refused field is kept, so the error message quotes the earliest bad text.
        // Its value becomes 0 and parsing goes on, which keeps the later fields in step.
        if (platform::ScanDecimal(std::string_view(m_line).substr(m_at), v, ImportNumberLimit).refused &&
            m_refused.empty()) {
            Skip();
            m_refused = m_line.substr(start, m_at - start);
            return 0;
        }
        Skip();
        return v;
    }
    // Rounds to the nearest whole number, so a view number written as 2.0 or 1.9 selects view 2.
    int Int() { return static_cast<int>(std::lround(Real())); }
    // The first field that holds a number no record can mean; empty when none did.
    const std::string& Refused() const { return m_refused; }
    // Passes an ignored field.
    void Skip()
    {
        SkipBlanks();
        // A blank is the one separator tested here, because read_cadl_record has already turned
        // commas and control characters into blanks.
        while (m_at < m_line.size() && m_line[m_at] != ' ')
            ++m_at;
    }

private:
    void SkipBlanks()
    {
        while (m_at < m_line.size() && m_line[m_at] == ' ')
            ++m_at;
    }
    const std::string& m_line;
    size_t m_at;
    std::string m_refused;
};

// Reads one line of at most 255 characters (its LF kept when it fits); false at the end.
bool ReadCadlLine(std::string& line, FILE* in)
{
    line.clear();
    // The rest of a longer line stays in the stream and comes back from the next call as a line of
    // its own.
    while (line.size() < CadlLineChars) {
        const int c = std::fgetc(in);
        if (c == EOF)
            break;
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return !line.empty();
}

// The matrix of the current view, or null when points pass unchanged.
const double (*ViewMatrix(ImportContext& ctx))[3]
{
    const CadlViewTable* t = Views(ctx);
    // A view number beyond the entries filled so far selects nothing. With two VIEW records read,
    // currentView 3 gives null and the point stays as it is.
    if (!t || t->written == 0 || t->currentView < 1 || t->currentView > 4 || t->currentView > t->written)
        return nullptr;
    return t->views[t->currentView - 1];
}

// The angle in degrees of a direction carried through the matrix.
double ViewAngle(const double (*m)[3], double degrees)
{
    // Carries the unit vector of the angle through the x and y rows. The acos of x gives 0 to 180,
    // and a negative y moves the result into the lower half. With a quarter-turn matrix, 180
    // degrees becomes x = 0, y = -1, so 360 - 90 = 270.
    const double a = degrees * CadlPi / 180;
    const double c = std::cos(a);
    double s = std::sin(a);
    // Drops rounding noise near the x axis. The sine of 360 degrees comes out as a tiny negative
    // number, which would make y negative and give 360 instead of 0 under an identity view.
    if (std::fabs(s) < 0.01)
        s = 0;
    const double x = m[0][0] * c + m[0][1] * s, y = m[1][0] * c + m[1][1] * s;
    // The clamp keeps acos from returning NaN when rounding pushes x slightly past 1 or -1.
    double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, x))) * 180 / CadlPi;
    if (y < 0)
        angle = 360 - angle;
    return angle;
}

double CounterClockwise(double from, double to)
{
    // fmod keeps the sign of the difference, hence the correction: from 350 to 10 gives -340, then
    // 20.
    double d = std::fmod(to - from, 360.0);
    if (d < 0)
        d += 360;
    return d;
}

// False when a field of the record holds a number no drawing can mean (its text in `refused`).
bool HandleRecord(ImportContext& ctx, int code, std::string& refused)
{
    ImportStore& s = *ctx.store;
    CadlViewTable& views = *Views(ctx);
    const std::string& line = s.readerValue;
    size_t at = 0;
    while (at < line.size() && line[at] == ' ')
        ++at;
    while (at < line.size() && line[at] != ' ')
        ++at;
    // The field reader starts just behind the record name, so the first Real or Skip below takes
    // the first field.
    CadlFields f(line, at);
    const int colour = s.currentLayer;
    switch (code) {
    case CadlLine:
    case CadlVLine: {
        // Initialisers in one declaration run from left to right, so the fields are taken in file
        // order. As arguments of a single call their order would not be fixed.
        double x1 = f.Real(), y1 = f.Real(), z1 = 0;
        if (code == CadlLine)
            f.Skip();
        else
            z1 = f.Real();
        double x2 = f.Real(), y2 = f.Real(), z2 = 0;
        if (code == CadlVLine) {
            z2 = f.Real();
            // The view number is the last field, and it must be stored before apply_cadl_view,
            // which picks its matrix by currentView.
            views.currentView = f.Int();
            apply_cadl_view(ctx, &x1, &y1, &z1);
            apply_cadl_view(ctx, &x2, &y2, &z2);
        }
        AddPrimitive(ctx, PrimLine, x1, y1, x2, y2, 0, 0, 0, 0, 0, colour, nullptr, -1, 0, -1, 0);
        break;
    }
    case CadlArc: {
        double cx = f.Real(), cy = f.Real(), cz = f.Real();
        const double radius = f.Real();
        double a1 = f.Real(), a2 = f.Real();
        views.currentView = f.Int();
        apply_cadl_view(ctx, &cx, &cy, &cz);
        // A full turn skips the view's angle change: 0 and 360 would both map to the same angle
        // and the arc would shrink to nothing. A longer sweep is cut to one turn.
        if (a2 - a1 >= 360)
            a2 = a1 + 360;
        else
            transform_cadl_arc_angles(ctx, &a1, &a2);
        add_arc_or_halves(ctx, cx, cy, radius, a1, a2, ctx.store->currentLayer, -1);
        break;
    }
    case CadlPoint:
    case CadlVPoint: {
        double x = f.Real(), y = f.Real();
        if (code == CadlVPoint) {
            double z = f.Real();
            views.currentView = f.Int();
            apply_cadl_view(ctx, &x, &y, &z);
        }
        AddPrimitive(ctx, PrimPoint, x, y, 0, 0, 0, x, y, 0, 0, colour, nullptr, -1, 0, -1, 0);
        break;
    }
    // The field order differs from ARC: here the radius stands between y and z.
    case CadlCircle: {
        double cx = f.Real(), cy = f.Real();
        const double radius = f.Real();
        double cz = f.Real();
        views.currentView = f.Int();
        apply_cadl_view(ctx, &cx, &cy, &cz);
        AddCircle(ctx, cx, cy, radius, colour, -1, -1);
        break;
    }
    case CadlView: {
        // The first field is ignored, so views are numbered by their order in the file and not by
        // anything the record says.
        f.Skip();
        double(&m)[3][3] = views.views[views.nextEntry];
        for (auto& row : m)
            for (double& v : row)
                v = f.Real();
        // The count stops at 4 because nextEntry stays at 3: a fifth record computes max(4, 3 + 1)
        // and leaves it unchanged.
        views.written = std::max(views.written, views.nextEntry + 1);
        if (views.nextEntry < 3)
            ++views.nextEntry;
        break;
    }
    default: break;
    }
    // The check comes after the switch, so a record with a refused field may already have added
    // its shape, with 0 in that field; the caller then fails the import.
    refused = f.Refused();
    return refused.empty();
}

}  // namespace

int read_cadl_record(ImportContext& ctx, int* code, FILE* in)
{
    std::string& line = ctx.store->readerValue;
    *code = CadlOther;
    if (!ReadCadlLine(line, in))
        return 0;
    // Stops at the LF, which would otherwise be blanked as a control character. The cast keeps
    // characters above 127 from reaching iscntrl as negative values.
    for (char& c : line) {
        if (c == '\n')
            break;
        if (c == ',' || std::iscntrl(static_cast<unsigned char>(c)))
            c = ' ';
    }
    size_t b = 0;
    while (b < line.size() && line[b] == ' ')
        ++b;
    size_t e = b;
    while (e < line.size() && line[e] != ' ')
        ++e;
    // A name without a blank after it runs to the line end (the LF included) and matches none.
    const std::string name = line.substr(b, e - b);
    for (const CadlName& n : CadlNames)
        if (name.size() == std::strlen(n.name) && strncasecmp(name.c_str(), n.name, name.size()) == 0)
            *code = n.code;
    return 1;
}

void apply_cadl_view(ImportContext& ctx, double* x, double* y, double* z)
{
    const double(*m)[3] = ViewMatrix(ctx);
    if (!m)
        return;
    // The inputs are copied because each result needs all three old values, while x and y are
    // overwritten on the way.
    const double px = *x, py = *y, pz = *z;
    *x = m[0][0] * px + m[0][1] * py + m[0][2] * pz;
    *y = m[1][0] * px + m[1][1] * py + m[1][2] * pz;
    *z = m[2][0] * px + m[2][1] * py + m[2][2] * pz;
}

void transform_cadl_arc_angles(ImportContext& ctx, double* start, double* end)
{
    const double(*m)[3] = ViewMatrix(ctx);
    if (!m)
        return;
    const double sweep = *end - *start;
    // The middle serves to tell later which way round the arc runs. For 350 to 10 the sweep is
    // -340, so 350 - 170 + 180 = 360, the true middle of the short arc across zero.
    const double middle = *start + sweep / 2 + (sweep < 0 ? 180 : 0);
    const double mid = ViewAngle(m, middle);
    const double s = ViewAngle(m, *start), e = ViewAngle(m, *end);
    *start = s;
    *end = e;
    // A view that mirrors turns the arc round: the middle then lies beyond the end.
    if (CounterClockwise(s, mid) > CounterClockwise(s, e)) {
        *start = e;
        *end = s;
    }
}

void read_cadl_file(ImportContext& ctx, FILE* in)
{
    std::unique_ptr<CadlViewTable> views(new (std::nothrow) CadlViewTable());
    if (!views)
        return;
    // Must be set before the first record is handled, since HandleRecord uses the table without a
    // null test.
    ctx.readerState = views.get();
    int code = 0;
    long line = 0;
    std::string refused;
    while (!IsImportCancelled(ctx) && read_cadl_record(ctx, &code, in)) {
        ++line;
        if (!HandleRecord(ctx, code, refused)) {
            FailImport(ctx, refused_number_message(refused, "line " + std::to_string(line)));
            break;
        }
    }
    // Cleared before the table is freed on return, so the context keeps no dangling pointer.
    ctx.readerState = nullptr;
}
