// The DXF machinery: lines with one character of pushback, group pairs, the skipper and
// the record reader that collects the groups of one entity.
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "plotter/exchange/KindMarks.h"
#include "import/formats/DxfLayers.h"
#include "import/formats/DxfReader.h"
#include "import/formats/ReaderNumbers.h"

namespace {

// A decimal integer after leading blanks; 0 for a text that is not a number (a refused
// one is noted by the caller).
int GroupCode(const std::string& s) { return dxf_whole(s); }
double GroupReal(const std::string& s) { return dxf_real(s); }

// The magnitude a number group may have, 0 for a group that holds no number: reals are
// coordinates, lengths and angles; whole numbers flags, counts and colours. Outside the
// drawing's entities (the header's empty extents are 1e20) only what has no value is refused.
double GroupNumberLimit(int code, const std::string& section)
{
    const bool real = (code >= 10 && code <= 59) || (code >= 110 && code <= 149) ||
                      (code >= 210 && code <= 239) || (code >= 1010 && code <= 1059);
    const bool whole = (code >= 60 && code <= 99) || (code >= 170 && code <= 179);
    if (!real && !whole)
        return 0;
    if (!dxf_name_is(section, "ENTITIES") && !dxf_name_is(section, "BLOCKS"))
        return std::numeric_limits<double>::max();
    return real ? ImportNumberLimit : ImportWholeLimit;
}

// Notes the first refused number of the drawing with its line; false when the text is one.
bool TakeNumber(ImportStore& s, const std::string& text, double limit, long line)
{
    double v = 0;
    if (!platform::ScanDecimal(text, v, limit).refused)
        return true;
    ImportStore::DxfIntegrity& d = s.dxfIntegrity;
    if (!d.numberLine) {
        d.numberLine = line;
        d.numberText = platform::Trim(text);
    }
    return false;
}

// A group code line holds an integer alone (blanks around it): any other text there means
// the lines no longer pair as codes and values, as when a line of the file was lost.
bool IsGroupCodeLine(const std::string& s)
{
    size_t i = 0, n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    while (n > i && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        --n;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        ++i;
    if (i == n)
        return false;
    for (; i < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// Reads a line into `line` without its appended blank; false at the end of the file.
bool ReadBareLine(ImportContext& ctx, std::string& line, FILE* in)
{
    if (!read_text_line(ctx, line, DxfLineSize, in))
        return false;
    if (!line.empty())
        line.pop_back();
    return true;
}

// How many vertices the rest of the file can still describe: each needs a group pair of at
// least four bytes. A vertex table is never made larger than that plus one (its entries
// beyond what the file gives are all the same point at 0, 0).
long VerticesLeft(FILE* in)
{
    struct stat st {};
    const long at = std::ftell(in);
    if (at < 0 || ::fstat(fileno(in), &st) != 0 || !S_ISREG(st.st_mode))
        return 1 << 20;
    return static_cast<long>((st.st_size - at) / 4 + 1);
}

// Moves the LWPOLYLINE vertex index on when the field was already seen for this vertex; false
// when that would pass the last entry (the group is then dropped).
bool NextVertexField(DxfRecord& r, bool& seen, bool& other1, bool& other2)
{
    if (seen) {
        if (r.vertexIndex + 1 >= static_cast<int>(r.vertices.size()))
            return false;
        ++r.vertexIndex;
        other1 = other2 = false;
    }
    seen = true;
    return true;
}

enum class Pending { None, TextSize, PointSize, CurrentLayer, LimitsMin, LimitsMax };

// The drawing limits: the two groups after $LIMMIN or $LIMMAX; false when they cannot be read.
bool ReadLimits(ImportContext& ctx, FILE* in, bool max)
{
    ImportStore& s = *ctx.store;
    for (int i = 0; i < 2; ++i) {
        if (!read_group_pair(ctx, in))
            return false;
        // The limits frame the drawing's entities: they keep to the entities' range.
        if ((s.readerCode == 10 || s.readerCode == 20) &&
            !TakeNumber(s, s.readerValue, ImportNumberLimit, s.dxfIntegrity.lines))
            return false;
        // The context's box runs min x, max x, min y, max y.
        if (s.readerCode == 10)
            ctx.frameBox[max ? 1 : 0] = GroupReal(s.readerValue);
        else if (s.readerCode == 20)
            ctx.frameBox[max ? 3 : 2] = GroupReal(s.readerValue);
    }
    return true;
}

void ResetRecord(ImportStore& s)
{
    DxfRecord& r = s.record;
    std::vector<DxfRecord::Vertex> keep = std::move(r.vertices);
    keep.clear();
    r = DxfRecord{};
    r.vertices = std::move(keep);
    if (s.aamaLayerIndex) {
        r.layer = 0;
        r.itemCode = s.currentLayer;
    } else {
        r.layer = s.currentLayer;
    }
}

// Control characters have no place in a text drawing (tab and line ends aside, and the old
// end-of-file mark): a NUL or a binary drawing's bytes.
bool ForeignByte(int c) { return c >= 0 && c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != 0x1A; }

// Follows the drawing's frame: sections opened and closed, and the end marker.
void NoteRecord(ImportStore& s)
{
    ImportStore::DxfIntegrity& d = s.dxfIntegrity;
    if (s.readerCode == 2 && d.sectionNamePending) {
        d.section = s.readerValue;
        d.sectionNamePending = false;
        return;
    }
    d.sectionNamePending = false;
    if (s.readerCode != 0)
        return;
    if (dxf_name_is(s.readerValue, "SECTION")) {
        d.sectionOpen = d.sectionNamePending = true;
    } else if (dxf_name_is(s.readerValue, "ENDSEC")) {
        d.sectionOpen = false;
    } else if (dxf_name_is(s.readerValue, "EOF")) {
        d.endMarker = true;
    }
}

void LayerGroup(ImportContext& ctx, Pending& pending)
{
    ImportStore& s = *ctx.store;
    DxfRecord& r = s.record;
    if (s.aamaLayerIndex) {
        const int item = s.aamaLayerIndex(ctx, s.readerValue);
        if (pending == Pending::CurrentLayer) {
            s.currentLayer = item;
            pending = Pending::None;
        } else {
            r.itemCode = item;
        }
        return;
    }
    r.groupLayer = layer_code_for_name(ctx, s.readerValue);
    if (pending == Pending::CurrentLayer) {
        s.currentLayer = r.groupLayer;
        pending = Pending::None;
    }
    if (!ctx.layersMerged)
        r.layer = r.groupLayer;
}

}  // namespace

bool read_text_line(ImportContext& ctx, std::string& line, int size, FILE* in)
{
    ImportStore& s = *ctx.store;
    line.clear();
    if (size <= 1)
        return false;
    bool stored = false;
    // A line longer than the reader keeps (a long text's value) is kept to its first
    // characters and read to its end: the rest never stands as a line of its own, where a
    // group code belongs (which told a long text as a damaged file).
    const size_t keep = static_cast<size_t>(size - 2);
    for (;;) {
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
            // The byte order mark an editor saving UTF-8 puts before the first line is no
            // part of the drawing (its first line held no group code, and the file was
            // refused as damaged).
            if (c == 0xEF && !stored && std::ftell(in) == 1) {
                const int b = std::fgetc(in), f = std::fgetc(in);
                if (b == 0xBB && f == 0xBF)
                    continue;
                std::fseek(in, 1, SEEK_SET);
            }
        }
        stored = true;
        if (ForeignByte(c) && !s.dxfIntegrity.foreignLine)
            s.dxfIntegrity.foreignLine = s.dxfIntegrity.lines + 1;
        if (c == '\r') {
            const int d = std::fgetc(in);
            if (d != EOF && d != '\n') {
                s.readerChar = d;
                s.readerPushed = 1;
            }
            break;
        }
        if (c == '\n')
            break;
        if (line.size() < keep)
            line.push_back(static_cast<char>(c));
    }
    ++s.dxfIntegrity.lines;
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
    if (!ReadBareLine(ctx, line, in))
        return 0;
    s.readerCode = GroupCode(line);
    if (!IsGroupCodeLine(line) && !s.dxfIntegrity.badCodeLine)
        s.dxfIntegrity.badCodeLine = s.dxfIntegrity.lines;
    if (!TakeNumber(s, line, ImportWholeLimit, s.dxfIntegrity.lines)) {
        s.readerCode = 0;
        return 0;
    }
    if (!ReadBareLine(ctx, s.readerValue, in)) {
        s.dxfIntegrity.cutPair = true;
        return 0;
    }
    // An entity or section name is a word: a number there is a value that took the place
    // of a lost line.
    if (s.readerCode == 0 && IsGroupCodeLine(s.readerValue) && !s.dxfIntegrity.badCodeLine)
        s.dxfIntegrity.badCodeLine = s.dxfIntegrity.lines;
    // A number the drawing cannot mean stops the reading here; the file is then refused.
    if (const double limit = GroupNumberLimit(s.readerCode, s.dxfIntegrity.section);
        limit > 0 && !TakeNumber(s, s.readerValue, limit, s.dxfIntegrity.lines)) {
        s.readerCode = 0;
        s.readerValue.clear();
        return 0;
    }
    NoteRecord(s);
    return 1;
}

void skip_to_next_entity(ImportContext& ctx, FILE* in)
{
    ImportStore& s = *ctx.store;
    int code = GroupCode(s.readerValue);
    std::string line;
    while (code != 0 && !dxf_at_end(ctx, in)) {
        if (!ReadBareLine(ctx, line, in))
            break;
        if (line.find('.') == std::string::npos)
            code = GroupCode(line);
    }
    s.readerCode = 0;
    if (dxf_at_end(ctx, in) || !ReadBareLine(ctx, line, in)) {
        s.readerValue.clear();
        return;
    }
    s.readerValue = line;
    NoteRecord(s);
}

int read_group_values(ImportContext& ctx, FILE* in)
{
    ImportStore& s = *ctx.store;
    ResetRecord(s);
    DxfRecord& r = s.record;
    Pending pending = Pending::None;
    for (;;) {
        if (!read_group_pair(ctx, in))
            return 0;
        const std::string& v = s.readerValue;
        switch (s.readerCode) {
        case 0:
            if (r.extrusionZ < -0.001) {
                r.x = -r.x;
                r.x2 = -r.x2;
                const double a1 = r.angle1;
                r.angle1 = 180 - r.angle2;
                r.angle2 = 180 - a1;
                // The vertices of a lightweight polyline mirror with it (its arcs turn the
                // other way round).
                for (DxfRecord::Vertex& v : r.vertices) {
                    v.x = -v.x;
                    v.bulge = -v.bulge;
                }
            }
            return 1;
        case 1:
            r.text = v.substr(0, 255);
            if (r.value < 0.001)
                r.value = ctx.textSize;
            break;
        case 8: LayerGroup(ctx, pending); break;
        case 9:
            pending = dxf_name_is(v, "$TEXTSIZE") ? Pending::TextSize
                      : dxf_name_is(v, "$PDSIZE") ? Pending::PointSize
                      : dxf_name_is(v, "$CLAYER") ? Pending::CurrentLayer
                      : dxf_name_is(v, "$LIMMIN") ? Pending::LimitsMin
                      : dxf_name_is(v, "$LIMMAX") ? Pending::LimitsMax
                                                  : Pending::None;
            if (pending == Pending::LimitsMin || pending == Pending::LimitsMax) {
                const bool max = pending == Pending::LimitsMax;
                pending = Pending::None;
                if (!ReadLimits(ctx, in, max))
                    return 0;
            }
            break;
        case 10:
            r.x = GroupReal(v);
            r.hasX = true;
            if (!r.vertices.empty() && NextVertexField(r, r.seenX, r.seenY, r.seenBulge))
                r.vertices[r.vertexIndex].x = r.x;
            break;
        case 20:
            r.y = GroupReal(v);
            r.hasY = true;
            if (!r.vertices.empty() && NextVertexField(r, r.seenY, r.seenX, r.seenBulge))
                r.vertices[r.vertexIndex].y = r.y;
            break;
        case 11:
            r.x2 = GroupReal(v);
            r.hasX2 = true;
            break;
        case 21:
            r.y2 = GroupReal(v);
            r.hasY2 = true;
            break;
        case 30:
            r.z = std::fabs(GroupReal(v));
            r.hasZ = true;
            break;
        case 39:
            r.thickness = GroupReal(v);
            r.hasThickness = true;
            break;
        case 40: {
            double value = GroupReal(v);
            if (ctx.alignDxfText)
                value *= 1.5;
            if (pending == Pending::TextSize) {
                ctx.textSize = value;
                pending = Pending::None;
            } else if (pending == Pending::PointSize) {
                ctx.buttonRadius = ctx.drillRadius = value;
                pending = Pending::None;
            } else {
                r.value = value;
                r.hasValue = true;
            }
            break;
        }
        case 42: {
            const double b = GroupReal(v);
            r.hasBulge = true;
            if (std::fabs(b) >= 10) {
                r.bulge = 0;
                break;
            }
            r.bulge = b;
            if (!r.vertices.empty() && NextVertexField(r, r.seenBulge, r.seenX, r.seenY))
                r.vertices[r.vertexIndex].bulge = b;
            break;
        }
        case 50:
            r.angle1 = GroupReal(v);
            r.hasAngle1 = true;
            break;
        case 51:
            r.angle2 = GroupReal(v);
            r.hasAngle2 = true;
            break;
        case 62: {
            const int colour = dxf_whole(v);
            r.kindMark = s.readsKindMarks && IsKindMark(colour) ? colour : 0;
            break;
        }
        case 70: r.flags = static_cast<unsigned>(dxf_whole(v)); break;
        case 90: {
            const long n = dxf_whole(v);
            r.vertices.clear();
            r.vertexIndex = 0;
            r.seenX = r.seenY = r.seenBulge = false;
            if (n >= 2)
                r.vertices.resize(static_cast<size_t>(std::min(n, VerticesLeft(in))));
            if (r.vertices.size() < 2)
                r.vertices.clear();
            break;
        }
        case 230:
            r.extrusionZ = GroupReal(v);
            r.hasExtrusionZ = true;
            break;
        default: break;
        }
    }
}

bool dxf_name_is(const std::string& value, const char* name)
{
    const size_t n = std::strlen(name);
    if (value.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(value[i])) !=
            std::toupper(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

bool dxf_at_end(const ImportContext& ctx, FILE* in)
{
    if (ctx.store->readerPushed)
        return false;
    const int c = std::fgetc(in);
    if (c == EOF)
        return true;
    std::ungetc(c, in);
    return false;
}

int read_text_entity(ImportContext& ctx, FILE* in)
{
    const DxfRecord& r = ctx.store->record;
    return read_group_values(ctx, in) && r.hasX && r.hasY && !r.text.empty();
}

int read_point_entity(ImportContext& ctx, FILE* in)
{
    const DxfRecord& r = ctx.store->record;
    return read_group_values(ctx, in) && r.hasX && r.hasY;
}

int read_line_entity(ImportContext& ctx, FILE* in)
{
    const DxfRecord& r = ctx.store->record;
    return read_group_values(ctx, in) && r.hasX && r.hasY && r.hasX2 && r.hasY2;
}

int read_arc_entity(ImportContext& ctx, FILE* in)
{
    const DxfRecord& r = ctx.store->record;
    return read_group_values(ctx, in) && r.hasX && r.hasY && r.hasValue && r.hasAngle1 && r.hasAngle2;
}

int read_circle_entity(ImportContext& ctx, FILE* in)
{
    const DxfRecord& r = ctx.store->record;
    return read_group_values(ctx, in) && r.hasX && r.hasY && r.hasValue;
}

int read_vertex_entity(ImportContext& ctx, FILE* in) { return read_point_entity(ctx, in); }

double dxf_real(const std::string& value)
{
    double v = 0;
    platform::ScanDecimal(value, v);
    return v;
}

int dxf_whole(const std::string& value)
{
    double v = 0;
    platform::ScanDecimal(value, v, ImportWholeLimit);
    return static_cast<int>(v);
}

std::string dxf_damage(const ImportContext& ctx, FILE* in)
{
    const ImportStore::DxfIntegrity& d = ctx.store->dxfIntegrity;
    if (d.foreignLine)
        return "The drawing holds bytes that are no DXF text (line " + std::to_string(d.foreignLine) +
               "): the file is damaged or no text DXF file; nothing was imported.";
    if (d.numberLine)
        return refused_number_message(d.numberText, "line " + std::to_string(d.numberLine));
    // A reader that stopped before the end of the file did so of its own accord.
    const bool atEnd = std::feof(in) || d.cutPair;
    const std::string where = " after line " + std::to_string(d.lines);
    if (atEnd && (d.cutPair || !d.endMarker))
        return "The drawing ends early" + where +
               (d.sectionOpen ? ", inside its " + d.section + " section" : std::string()) +
               ", without its end marker (EOF): the file is cut short; nothing was imported.";
    if (d.badCodeLine)
        return "The drawing's line " + std::to_string(d.badCodeLine) +
               " stands where a group code belongs but holds none: lines of the file are lost or "
               "damaged; nothing was imported.";
    if (!atEnd)
        return {};
    if (d.sectionOpen)
        return "The drawing's " + d.section +
               " section has no end (ENDSEC): the file is damaged; nothing was imported.";
    return {};
}
