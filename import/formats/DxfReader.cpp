#include "import/formats/DxfReader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Pipeline.h"

namespace {

constexpr double Pi = 3.141592653589793;
constexpr int LineSize = 256;
// Arcs sweeping more than this are split in two halves.
constexpr double SplitSweep = 2.827433388230814;
// The primitives that bracket a closed polyline.
constexpr int PrimClosedStart = 10;
constexpr int PrimClosedEnd = 11;

bool EqualNoCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A decimal integer after leading blanks; 0 for a text that is not a number.
int ParseCode(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 10)); }
double ParseReal(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

bool AtEnd(const ImportContext& ctx, FILE* in)
{
    if (ctx.store->readerPushed)
        return false;
    const int c = std::fgetc(in);
    if (c == EOF)
        return true;
    std::ungetc(c, in);
    return false;
}

// The fields of the entity record being read.
struct Record {
    std::string text;
    int layer = -1;       // entity layer code
    int groupLayer = -1;  // group-8 layer code
    double x = 0, y = 0, x2 = 0, y2 = 0, z = 0, thickness = 0, value = 0, bulge = 0, a1 = 0, a2 = 0, ez = 0;
    bool hasX = false, hasY = false, hasX2 = false, hasY2 = false, hasZ = false, hasValue = false,
         hasA1 = false, hasA2 = false;
    unsigned flags = 0;
    struct Vertex {
        double x = 0, y = 0, bulge = 0;
    };
    std::vector<Vertex> vertices;
    int vertexIndex = 0;
    bool seenX = false, seenY = false, seenB = false;
};

int LayerCodeForName(ImportContext& ctx, const std::string& name)
{
    if (name.empty())
        return -1;
    if (std::isdigit(static_cast<unsigned char>(name[0])) ||
        ((name[0] == '-' || name[0] == '+') && name.size() > 1 &&
         std::isdigit(static_cast<unsigned char>(name[1]))))
        return std::abs(ParseCode(name));
    std::vector<std::string>& names = ctx.store->readerLayerNames;
    size_t i = 0;
    for (; i < names.size(); ++i)
        if (EqualNoCase(names[i], name.c_str()))
            break;
    if (i == names.size())
        names.push_back(name);
    return 100 + static_cast<int>(i);
}

// Moves the LWPOLYLINE vertex index on when the field was already seen for this vertex.
void VertexField(Record& r, bool& seen, bool& other1, bool& other2)
{
    if (seen) {
        if (r.vertexIndex + 1 >= static_cast<int>(r.vertices.size()))
            return;
        ++r.vertexIndex;
        other1 = other2 = false;
    }
    seen = true;
}

// Reads the groups of one record up to the next group 0; 1 when it was reached.
int ReadGroupValues(ImportContext& ctx, FILE* in, Record& r)
{
    ImportStore& s = *ctx.store;
    r = Record{};
    r.layer = s.readerLayer;
    for (;;) {
        if (!read_group_pair(ctx, in))
            return 0;
        const std::string& v = s.readerValue;
        switch (s.readerCode) {
        case 0:
            if (r.ez < -0.001) {
                r.x = -r.x;
                r.x2 = -r.x2;
                const double a1 = r.a1;
                r.a1 = 180 - r.a2;
                r.a2 = 180 - a1;
            }
            return 1;
        case 1: r.text = v.substr(0, 255); break;
        case 8:
            r.groupLayer = LayerCodeForName(ctx, v);
            if (s.readerPendingHeader == 3) {
                s.readerLayer = r.groupLayer;
                s.readerPendingHeader = 0;
            }
            if (!ctx.layersMerged)
                r.layer = r.groupLayer;
            break;
        case 9:
            s.readerPendingHeader = EqualNoCase(v, "$TEXTSIZE") ? 1
                                    : EqualNoCase(v, "$PDSIZE") ? 2
                                    : EqualNoCase(v, "$CLAYER") ? 3
                                                                : 0;
            break;
        case 10:
            r.x = ParseReal(v);
            r.hasX = true;
            if (!r.vertices.empty()) {
                VertexField(r, r.seenX, r.seenY, r.seenB);
                r.vertices[r.vertexIndex].x = r.x;
            }
            break;
        case 20:
            r.y = ParseReal(v);
            r.hasY = true;
            if (!r.vertices.empty()) {
                VertexField(r, r.seenY, r.seenX, r.seenB);
                r.vertices[r.vertexIndex].y = r.y;
            }
            break;
        case 11:
            r.x2 = ParseReal(v);
            r.hasX2 = true;
            break;
        case 21:
            r.y2 = ParseReal(v);
            r.hasY2 = true;
            break;
        case 30:
            r.z = std::fabs(ParseReal(v));
            r.hasZ = true;
            break;
        case 39: r.thickness = ParseReal(v); break;
        case 40: {
            double value = ParseReal(v);
            if (ctx.alignDxfText)
                value *= 1.5;
            if (s.readerPendingHeader == 1) {
                s.readerTextHeight = value;
                s.readerPendingHeader = 0;
            } else if (s.readerPendingHeader == 2) {
                s.readerPendingHeader = 0;
            } else {
                r.value = value;
                r.hasValue = true;
            }
            break;
        }
        case 42: {
            double b = ParseReal(v);
            if (std::fabs(b) >= 10) {
                r.bulge = 0;
                break;
            }
            r.bulge = b;
            if (!r.vertices.empty()) {
                VertexField(r, r.seenB, r.seenX, r.seenY);
                r.vertices[r.vertexIndex].bulge = b;
            }
            break;
        }
        case 50:
            r.a1 = ParseReal(v);
            r.hasA1 = true;
            break;
        case 51:
            r.a2 = ParseReal(v);
            r.hasA2 = true;
            break;
        case 70: r.flags = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10)); break;
        case 90: {
            const long n = std::strtol(v.c_str(), nullptr, 10);
            r.vertices.clear();
            r.vertexIndex = 0;
            r.seenX = r.seenY = r.seenB = false;
            // A count beyond what a line of the file can describe is refused rather than
            // allocated.
            if (n >= 2 && n <= 10000000)
                r.vertices.resize(static_cast<size_t>(n));
            break;
        }
        case 230: r.ez = ParseReal(v); break;
        default: break;
        }
    }
}

void NormaliseAngles(double& a1, double& a2, double radius)
{
    while (a1 < 0)
        a1 += 360;
    while (a2 < 0)
        a2 += 360;
    if (radius <= 0) {
        while (a1 < a2)
            a1 += 360;
    } else {
        while (a2 < a1)
            a2 += 360;
    }
}

struct ArcPoints {
    double sx, sy, ex, ey, mx, my;
    bool split;
};

ArcPoints ArcPointsFromAngles(double cx, double cy, double& a1, double& a2, double radius)
{
    NormaliseAngles(a1, a2, radius);
    const double r = std::fabs(radius);
    const double s = a1 * Pi / 180, e = a2 * Pi / 180, m = (s + e) / 2;
    ArcPoints p{cx + r * std::cos(s),         cy + r * std::sin(s), cx + r * std::cos(e),
                cy + r * std::sin(e),         cx + r * std::cos(m), cy + r * std::sin(m),
                std::fabs(e - s) > SplitSweep};
    return p;
}

int AddBulgeSegment(ImportContext& ctx, double x1, double y1, double x2, double y2, double bulge,
                    unsigned vflags, int layer, int layerCode)
{
    if (std::fabs(bulge) <= 0.0001) {
        if (vflags & (16u | 64u))
            return 0;
        const int kind = (vflags & (8u | 16u)) ? PrimPointMarker : PrimLine;
        return AddJoinedSegment(ctx, kind, x1, y1, x2, y2, bulge, 0, 0, 0, 0, layer, nullptr, -1, 0,
                                layerCode);
    }
    double r, cx, cy, a1, a2;
    if (!bulge_to_arc(x1, y1, x2, y2, bulge, &r, &cx, &cy, &a1, &a2))
        return 0;
    if (bulge < 0) {
        std::swap(a1, a2);
        r = -r;
    }
    const ArcPoints p = ArcPointsFromAngles(cx, cy, a1, a2, r);
    if (p.split) {
        const double mid = (a1 + a2) / 2;
        const int first = AddJoinedSegment(ctx, PrimArc, p.sx, p.sy, p.mx, p.my, r, cx, cy, a1, mid, layer,
                                           nullptr, -1, 0, layerCode);
        const int second = AddJoinedSegment(ctx, PrimArc, p.mx, p.my, p.ex, p.ey, r, cx, cy, mid, a2, layer,
                                            nullptr, -1, 0, layerCode);
        return first && second;
    }
    return AddJoinedSegment(ctx, PrimArc, p.sx, p.sy, p.ex, p.ey, r, cx, cy, a1, a2, layer, nullptr, -1, 0,
                            layerCode);
}

// Walks polyline vertices: each one after the first adds a segment from the previous point
// with the bulge and flags of the vertex before it; closed ones get a closing segment.
struct VertexWalk {
    ImportContext& ctx;
    bool closed;
    int layer, layerCode;
    bool any = false, reached = false;
    double fx = 0, fy = 0, px = 0, py = 0, pbulge = 0;
    unsigned pflags = 0;

    void Add(double x, double y, double bulge, unsigned flags)
    {
        if (!any) {
            any = true;
            fx = px = x;
            fy = py = y;
        } else {
            const unsigned f = closed || reached ? pflags : 0;
            if (AddBulgeSegment(ctx, px, py, x, y, pbulge, f, layer, layerCode)) {
                if (std::hypot(x - px, y - py) >= 0.001)
                    reached = true;
                px = x;
                py = y;
            }
        }
        pbulge = bulge;
        pflags = flags;
    }
    void Finish()
    {
        if (closed && any && std::hypot(px - fx, py - fy) > ctx.tolerance)
            AddBulgeSegment(ctx, px, py, fx, fy, pbulge, pflags, layer, layerCode);
    }
};

void AddMarker(ImportContext& ctx, int kind, const Record& r)
{
    AddPrimitive(ctx, kind, 0, 0, 0, 0, 0, 0, 0, 0, 0, r.layer, nullptr, -1, 0, r.groupLayer, 0);
}

void ReadPolylineVertices(ImportContext& ctx, const Record& header, bool closed, FILE* in)
{
    ImportStore& s = *ctx.store;
    ClearJoinedPolyline(ctx);
    VertexWalk walk{ctx, closed, header.layer, header.groupLayer};
    while (!AtEnd(ctx, in)) {
        if (s.readerCode == 0 && EqualNoCase(s.readerValue, "SEQEND"))
            break;
        if (s.readerCode == 0 && EqualNoCase(s.readerValue, "VERTEX")) {
            Record v;
            const int ok = ReadGroupValues(ctx, in, v);
            if (ok && v.hasX && v.hasY && !(v.flags & (16u | 64u)))
                walk.Add(v.x, v.y, v.bulge, v.flags);
            if (!ok)
                break;
            continue;
        }
        skip_to_next_entity(ctx, in);
    }
    walk.Finish();
    ClearJoinedPolyline(ctx);
}

void AddEntity(ImportContext& ctx, const char* name, Record& r, FILE* in)
{
    const int L = r.layer, C = r.groupLayer;
    if (!std::strcmp(name, "LINE")) {
        if (r.hasX && r.hasY && r.hasX2 && r.hasY2)
            AddPrimitive(ctx, PrimLine, r.x, r.y, r.x2, r.y2, 0, 0, 0, 0, 0, L, nullptr, -1, 0, C, 0);
    } else if (!std::strcmp(name, "POINT")) {
        if (!r.hasX || !r.hasY || (ctx.pointsWithoutRadius && !r.hasValue))
            return;
        if (r.hasValue)
            AddPrimitive(ctx, PrimPoint, r.x, r.y, r.value, 0, 0, r.value, r.ez, r.a1, 0, L, nullptr, -1, 0,
                         C, 0);
        else
            AddPrimitive(ctx, PrimPoint, r.x, r.y, 0, 0, r.z, r.thickness, r.ez, r.a1, 0, L, nullptr, -1, 0,
                         C, 0);
    } else if (!std::strcmp(name, "ARC")) {
        if (!(r.hasX && r.hasY && r.hasValue && r.hasA1 && r.hasA2))
            return;
        double a1 = r.a1, a2 = r.a2;
        const ArcPoints p = ArcPointsFromAngles(r.x, r.y, a1, a2, r.value);
        if (!p.split) {
            AddPrimitive(ctx, PrimArc, p.sx, p.sy, p.ex, p.ey, r.value, r.x, r.y, a1, a2, L, nullptr, -1, 0,
                         C, 0);
            return;
        }
        ClearJoinedPolyline(ctx);
        const double mid = (a1 + a2) / 2;
        AddJoinedSegment(ctx, PrimArc, p.sx, p.sy, p.mx, p.my, r.value, r.x, r.y, a1, mid, L, nullptr, -1, 0,
                         C);
        AddJoinedSegment(ctx, PrimArc, p.mx, p.my, p.ex, p.ey, r.value, r.x, r.y, mid, a2, L, nullptr, -1, 0,
                         C);
        ClearJoinedPolyline(ctx);
    } else if (!std::strcmp(name, "CIRCLE")) {
        if (r.hasX && r.hasY && r.hasValue)
            AddCircle(ctx, r.x, r.y, r.value, L, -1, C);
        ClearJoinedPolyline(ctx);
    } else if (!std::strcmp(name, "TEXT")) {
        if (!r.hasX || !r.hasY || r.text.empty())
            return;
        const double h = r.hasValue && r.value >= 0.001    ? r.value
                         : ctx.store->readerTextHeight > 0 ? ctx.store->readerTextHeight
                                                           : ctx.textSize;
        AddPrimitive(ctx, PrimText, r.x, r.y, r.x2, r.y2, h, r.x, r.y, r.a1, r.a2, L, r.text.c_str(), -1, 0,
                     C, 0);
    } else if (!std::strcmp(name, "LWPOLYLINE")) {
        if (r.vertices.size() < 2)
            return;
        const bool closed = r.flags & 1u;
        if (closed)
            AddMarker(ctx, PrimClosedStart, r);
        ClearJoinedPolyline(ctx);
        VertexWalk walk{ctx, closed, L, C};
        for (const Record::Vertex& v : r.vertices)
            walk.Add(v.x, v.y, v.bulge, 0);
        walk.Finish();
        ClearJoinedPolyline(ctx);
        if (closed)
            AddMarker(ctx, PrimClosedEnd, r);
    } else if (!std::strcmp(name, "POLYLINE")) {
        const bool closed = r.flags & 1u;
        if (closed)
            AddMarker(ctx, PrimClosedStart, r);
        ReadPolylineVertices(ctx, r, closed, in);
        if (closed)
            AddMarker(ctx, PrimClosedEnd, r);
        skip_to_next_entity(ctx, in);
    }
}

}  // namespace

bool read_text_line(ImportContext& ctx, std::string& line, int size, FILE* in)
{
    ImportStore& s = *ctx.store;
    line.clear();
    if (size <= 1)
        return false;
    bool stored = false;
    bool ended = false;
    while (static_cast<int>(line.size()) < size - 2) {
        int c;
        if (s.readerPushed) {
            c = s.readerChar;
            s.readerPushed = 0;
        } else {
            c = std::fgetc(in);
            if (c == EOF) {
                if (!stored)
                    return false;
                break;
            }
        }
        stored = true;
        if (c == '\r') {
            const int d = std::fgetc(in);
            if (d != EOF && d != '\n') {
                s.readerChar = d;
                s.readerPushed = 1;
            }
            ended = true;
            break;
        }
        if (c == '\n') {
            ended = true;
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    (void)ended;
    line.push_back(' ');
    const auto cut = line.find("//");
    if (cut != std::string::npos)
        line.erase(cut);
    return true;
}

int read_group_pair(ImportContext& ctx, FILE* in)
{
    ImportStore& s = *ctx.store;
    s.readerCode = 0;
    std::string line;
    if (!read_text_line(ctx, line, LineSize, in))
        return 0;
    if (!line.empty())
        line.pop_back();
    s.readerCode = ParseCode(line);
    if (!read_text_line(ctx, line, LineSize, in))
        return 0;
    if (!line.empty())
        line.pop_back();
    s.readerValue = line;
    return 1;
}

void skip_to_next_entity(ImportContext& ctx, FILE* in)
{
    ImportStore& s = *ctx.store;
    int code = ParseCode(s.readerValue);
    std::string line;
    while (code != 0 && !AtEnd(ctx, in)) {
        if (!read_text_line(ctx, line, LineSize, in))
            break;
        if (!line.empty())
            line.pop_back();
        if (line.find('.') == std::string::npos)
            code = ParseCode(line);
    }
    if (AtEnd(ctx, in)) {
        s.readerValue.clear();
        s.readerCode = 0;
        return;
    }
    if (read_text_line(ctx, line, LineSize, in) && !line.empty())
        line.pop_back();
    s.readerValue = line;
    s.readerCode = 0;
}

int bulge_to_arc(double x1, double y1, double x2, double y2, double bulge, double* radius, double* cx,
                 double* cy, double* startAngle, double* endAngle)
{
    if (bulge < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        bulge = -bulge;
    }
    const double d = std::hypot(x2 - x1, y2 - y1);
    const double h = 2 * std::atan(bulge);
    if (std::fabs(std::sin(h)) < 0.001 || d < 0.001) {
        *radius = 0;
        return 0;
    }
    const double r = (d / 2) / std::sin(h);
    *radius = r;
    *cx = ((y1 - y2) * std::cos(h) * r) / d + (x1 + x2) / 2;
    *cy = ((x2 - x1) * std::cos(h) * r) / d + (y1 + y2) / 2;
    const double dx = x1 - *cx, dy = y1 - *cy;
    double a = std::fabs(dx) < 0.001 && std::fabs(dy) < 0.001 ? 0 : std::atan2(dy, dx);
    double s = a * 180 / Pi, e = (a + 2 * h) * 180 / Pi;
    while (s < 0)
        s += 360;
    while (e < 0)
        e += 360;
    while (e < s)
        e += 360;
    *startAngle = s;
    *endAngle = e;
    return 1;
}

void read_dxf_entities(ImportContext& ctx, FILE* in)
{
    ImportStore& s = *ctx.store;
    skip_to_next_entity(ctx, in);
    static const char* const Names[] = {"LINE", "POINT", "ARC", "CIRCLE", "TEXT", "POLYLINE", "LWPOLYLINE"};
    while (!AtEnd(ctx, in) && !IsImportCancelled(ctx)) {
        if (s.readerCode != 0) {
            skip_to_next_entity(ctx, in);
            continue;
        }
        if (EqualNoCase(s.readerValue, "ENDSEC") || EqualNoCase(s.readerValue, "ENDBLK"))
            return;
        const char* name = nullptr;
        for (const char* n : Names)
            if (EqualNoCase(s.readerValue, n))
                name = n;
        if (!name) {
            skip_to_next_entity(ctx, in);
            continue;
        }
        Record r;
        const int ok = ReadGroupValues(ctx, in, r);
        // A POLYLINE's header record ends at its first VERTEX.
        if (ok || !std::strcmp(name, "POLYLINE"))
            AddEntity(ctx, name, r, in);
        if (!ok)
            return;
    }
}

void read_dxf_blocks(ImportContext& ctx, double scale, FILE* in, FILE* out)
{
    ImportStore& s = *ctx.store;
    ctx.runFlags |= 2u;
    while (!AtEnd(ctx, in)) {
        if (!read_group_pair(ctx, in))
            break;
        if (s.readerCode != 0)
            continue;
        if (EqualNoCase(s.readerValue, "BLOCK"))
            RunImportPipeline(ctx, scale, ImportFormatDxf, in, out);
        else if (EqualNoCase(s.readerValue, "ENDSEC"))
            break;
    }
    ctx.runFlags &= ~2u;
}

void read_dxf_file(ImportContext& ctx, double scale, FILE* in, FILE* out)
{
    ImportStore& s = *ctx.store;
    s.readerPushed = 0;
    s.readerLayer = -1;
    while (!AtEnd(ctx, in)) {
        if (!read_group_pair(ctx, in))
            return;
        if (s.readerCode != 2)
            continue;
        if (EqualNoCase(s.readerValue, "HEADER")) {
            Record r;
            while (ReadGroupValues(ctx, in, r) && !EqualNoCase(s.readerValue, "ENDSEC")) {}
        } else if (EqualNoCase(s.readerValue, "ENTITIES")) {
            RunImportPipeline(ctx, scale, ImportFormatDxf, in, out);
        } else if (EqualNoCase(s.readerValue, "BLOCKS")) {
            read_dxf_blocks(ctx, scale, in, out);
        } else if (EqualNoCase(s.readerValue, "EOF")) {
            return;
        }
    }
}
