// The DXF reader: the walk over the file's sections, the blocks, and the entities of one
// pass turned into primitives.
#include "import/formats/DxfReader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "plotter/exchange/KindMarks.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "import/pipeline/Pipeline.h"

namespace {

// The primitives that bracket a closed polyline.
constexpr int PrimClosedStart = 10;
// The matching end mark: AddBracket adds it once the last segment of a closed polyline is in the
// store.
constexpr int PrimClosedEnd = 11;

// Separators trimmed from texts: tab, line ends, blank, ':' and '='.
bool IsSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ':' || c == '='; }

// Walks polyline vertices: each one after the first adds a segment from the previous point
// with the bulge and flags of the vertex before it; closed ones get a closing segment.
struct VertexWalk {
    // The members before `any` are set by brace initialisation in the order they stand here, so
    // moving one of them changes what both polyline functions pass in.
    ImportContext& ctx;
    bool closed;
    int colour, layerCode;
    bool any = false;
    bool reached = false;  // a segment of 0.001 or longer was met
    // A bulge belongs to the segment that leaves its vertex, so the previous point, bulge, flags
    // and mark wait here until the next vertex supplies the end point.
    double firstX = 0, firstY = 0, prevX = 0, prevY = 0, prevBulge = 0;
    unsigned prevFlags = 0;
    int prevMark = 0;

    // The first vertex is only stored. With (0,0) bulge 1 and then (10,0) bulge 0, the second call
    // adds the segment from (0,0) to (10,0) with bulge 1, and bulge 0 is kept for the segment
    // after it or for the closing one.
    void Add(double x, double y, double bulge, unsigned flags, int mark = 0)
    {
        if (!any) {
            any = true;
            firstX = prevX = x;
            firstY = prevY = y;
        } else {
            // An open polyline starts plain: spline flags count from its first real segment on.
            const unsigned f = closed || reached ? prevFlags : 0;
            // `f` is fixed before this test, so the open segment that first reaches 0.001 is still
            // added with flags 0; the later ones carry the flags of their start vertex.
            if (std::hypot(x - prevX, y - prevY) >= 0.001)
                reached = true;
            // If no segment was added, the previous point stays where it was and the next segment
            // starts from there, so no gap opens. Bulge, flags and mark move on to the new vertex
            // either way.
            if (add_bulge_segment(ctx, prevX, prevY, x, y, prevBulge, f, colour, layerCode)) {
                // Our own drawing's vertex at a design's point: the segment from it starts there.
                if ((prevMark == KindMarkCorner || prevMark == KindMarkCurvePoint) &&
                    !ctx.store->primitives.empty()) {
                    // The segment added last is the last entry of the newest primitive's segments,
                    // or the primitive itself while it has none. The test for an empty list must
                    // come first, because back() on an empty vector is undefined.
                    ImportPrimitive& p = *ctx.store->primitives.back();
                    ImportPrimitive& seg = p.segments.empty() ? p : *p.segments.back();
                    seg.startFlags |=
                        1 | (prevMark == KindMarkCurvePoint ? PointFlagDesignCurve : PointFlagDesignCorner);
                }
                prevX = x;
                prevY = y;
            }
        }
        prevBulge = bulge;
        prevFlags = flags;
        prevMark = mark;
    }
    // Must be called after the last Add. An open polyline gets nothing here, and a closed one
    // whose last vertex repeats the first within ctx.tolerance gets no extra closing segment.
    // Otherwise the closing segment takes the bulge and flags of the last vertex.
    void Finish()
    {
        if (closed && any && std::hypot(prevX - firstX, prevY - firstY) > ctx.tolerance)
            add_bulge_segment(ctx, prevX, prevY, firstX, firstY, prevBulge, prevFlags, colour, layerCode);
    }
};

// A bracket has no geometry: its coordinates, radius and angles are all 0, and only the kind,
// colour and layer code tell something.
void AddBracket(ImportContext& ctx, int kind, int colour, int layerCode)
{
    AddPrimitive(ctx, kind, 0, 0, 0, 0, 0, 0, 0, 0, 0, colour, nullptr, -1, 0, layerCode, 0);
}

// The vertices of a polyline whose header lies in a mirrored plane (extrusion towards -z)
// mirror with it, as the header's own points do.
void read_polyline_vertices(ImportContext& ctx, bool closed, int colour, int layerCode, FILE* in,
                            bool mirrored = false)
{
    // Expects the reader to be past the POLYLINE header and stops on SEQEND without passing it;
    // ReadEntity moves on from there. Records between the vertices that are neither VERTEX nor
    // SEQEND are skipped.
    ImportStore& s = *ctx.store;
    ClearJoinedPolyline(ctx);
    VertexWalk walk{ctx, closed, colour, layerCode};
    while (!dxf_at_end(ctx, in)) {
        if (s.readerCode == 0 && dxf_name_is(s.readerValue, "SEQEND"))
            break;
        if (s.readerCode == 0 && dxf_name_is(s.readerValue, "VERTEX")) {
            // This refers to the store's single record, so the flags and coordinates are this
            // vertex's only after read_vertex_entity has run. The read therefore stands first in
            // the condition below.
            const DxfRecord& v = s.record;
            if (read_vertex_entity(ctx, in) && !(v.flags & (16u | 64u))) {
                // Mirroring x reverses the turn of an arc, so the bulge changes sign too: (3,1)
                // with bulge 0.5 becomes (-3,1) with bulge -0.5. A vertex whose own extrusion
                // points towards -z is not flipped here.
                const bool flip = mirrored && !(v.extrusionZ < -0.001);
                walk.Add(flip ? -v.x : v.x, v.y, flip ? -v.bulge : v.bulge, v.flags, v.kindMark);
            }
            // The vertex read has already advanced the reader, so a skip here would pass over the
            // next record.
            continue;
        }
        skip_to_next_entity(ctx, in);
    }
    walk.Finish();
}

// Reads nothing from the file: read_group_values has already gathered the vertices in the record.
// They carry no spline flags or kind marks here, so each is added with flags 0 and mark 0.
void add_lwpolyline(ImportContext& ctx, bool closed, int colour, int layerCode)
{
    ClearJoinedPolyline(ctx);
    VertexWalk walk{ctx, closed, colour, layerCode};
    for (const DxfRecord::Vertex& v : ctx.store->record.vertices)
        walk.Add(v.x, v.y, v.bulge, 0);
    walk.Finish();
}

void AddArc(ImportContext& ctx, const DxfRecord& r)
{
    // Copies, because arc_points_from_angles rewrites both angles to their normalised values while
    // the record stays as read.
    double a1 = r.angle1, a2 = r.angle2;
    DxfArcPoints p;
    int split = 0;
    arc_points_from_angles(r.x, r.y, &a1, &a2, r.value, &p, &split);
    const int colour = r.layer, code = r.groupLayer;
    if (!split) {
        AddPrimitive(ctx, PrimArc, p.startX, p.startY, p.endX, p.endY, r.value, r.x, r.y, a1, a2, colour,
                     nullptr, -1, 0, code, 0);
        return;
    }
    ClearJoinedPolyline(ctx);
    // An arc from 0 to 270 degrees sweeps more than 0.9 pi (162 degrees), so it becomes the halves
    // 0 to 135 and 135 to 270. The first ends at the same middle point the second starts from,
    // which keeps them joined without a gap.
    const double mid = (a1 + a2) / 2;
    AddJoinedSegment(ctx, PrimArc, p.startX, p.startY, p.midX, p.midY, r.value, r.x, r.y, a1, mid, colour,
                     nullptr, -1, 0, code);
    AddJoinedSegment(ctx, PrimArc, p.midX, p.midY, p.endX, p.endY, r.value, r.x, r.y, mid, a2, colour,
                     nullptr, -1, 0, code);
}

void AddPoint(ImportContext& ctx, const DxfRecord& r)
{
    // With pointsWithoutRadius set, a point that has no value of its own is dropped without a
    // primitive.
    if (ctx.pointsWithoutRadius && !r.hasValue)
        return;
    // Points reuse the slots in which an arc holds its end, radius and centre. With a value, it
    // goes into both the end x and centre x slots and the radius slot is 0; without one, z goes
    // into the radius slot and the thickness into the centre x slot. Code that reads PrimPoint
    // depends on these places.
    if (r.hasValue)
        AddPrimitive(ctx, PrimPoint, r.x, r.y, r.value, 0, 0, r.value, r.extrusionZ, r.angle1, 0, r.layer,
                     nullptr, -1, 0, r.groupLayer, 0);
    else
        AddPrimitive(ctx, PrimPoint, r.x, r.y, 0, 0, r.z, r.thickness, r.extrusionZ, r.angle1, 0, r.layer,
                     nullptr, -1, 0, r.groupLayer, 0);
}

// Reads the entity whose name the store holds and adds its primitives; false when the
// name is none the reader knows.
bool ReadEntity(ImportContext& ctx, FILE* in)
{
    ImportStore& s = *ctx.store;
    const DxfRecord& r = s.record;
    // A reference to the reader's current value, not a copy: once a branch has read its entity, it
    // holds the name of the record that follows.
    const std::string& name = s.readerValue;
    // The entity's kind mark goes with every primitive it adds (a polyline's is its header's).
    struct Mark {
        ImportStore& s;
        // Clears the mark on every way out of ReadEntity, so that primitives added later do not
        // inherit it.
        ~Mark() { s.kindMark = 0; }
        bool operator()(bool read)
        {
            // Runs inside the conditions below, after the read and before any primitive is added.
            // A failed read sets 0 rather than the mark of a half-read record.
            s.kindMark = read ? s.record.kindMark : 0;
            return read;
        }
    } mark{s};
    // A known entity whose read fails adds no primitive here, yet the function still returns true,
    // because its groups have been consumed and the caller must not skip again.
    if (dxf_name_is(name, "LINE")) {
        if (mark(read_line_entity(ctx, in)))
            AddPrimitive(ctx, PrimLine, r.x, r.y, r.x2, r.y2, 0, 0, 0, 0, 0, r.layer, nullptr, -1, 0,
                         r.groupLayer, 0);
    } else if (dxf_name_is(name, "POINT")) {
        if (mark(read_point_entity(ctx, in)))
            AddPoint(ctx, r);
    } else if (dxf_name_is(name, "ARC")) {
        if (mark(read_arc_entity(ctx, in)))
            AddArc(ctx, r);
    } else if (dxf_name_is(name, "CIRCLE")) {
        if (mark(read_circle_entity(ctx, in)))
            AddCircle(ctx, r.x, r.y, r.value, r.layer, -1, r.groupLayer);
    } else if (dxf_name_is(name, "TEXT")) {
        if (mark(read_text_entity(ctx, in)))
            AddPrimitive(ctx, PrimText, r.x, r.y, r.x2, r.y2, r.value, r.x, r.y, r.angle1, r.angle2, r.layer,
                         r.text.c_str(), -1, 0, r.groupLayer, 0);
    } else if (dxf_name_is(name, "POLYLINE")) {
        // Everything needed from the header is copied out now, since each vertex read overwrites
        // the record that `r` refers to. If the header could not be read, the polyline counts as
        // open and not mirrored, but its vertices are still walked.
        const bool read = mark(read_group_values(ctx, in));
        const bool closed = read && (r.flags & 1u), mirrored = read && r.extrusionZ < -0.001;
        const int colour = r.layer, code = r.groupLayer;
        if (closed)
            AddBracket(ctx, PrimClosedStart, colour, code);
        read_polyline_vertices(ctx, closed, colour, code, in, mirrored);
        if (closed)
            AddBracket(ctx, PrimClosedEnd, colour, code);
        // The vertex loop stopped on SEQEND; this moves on to the next entity.
        skip_to_next_entity(ctx, in);
    } else if (dxf_name_is(name, "LWPOLYLINE")) {
        // Fewer than two vertices make no segment, so neither segments nor brackets are added. The
        // record stays valid throughout, as nothing is read from the file in between.
        if (mark(read_group_values(ctx, in)) && r.vertices.size() >= 2) {
            const bool closed = r.flags & 1u;
            if (closed)
                AddBracket(ctx, PrimClosedStart, r.layer, r.groupLayer);
            add_lwpolyline(ctx, closed, r.layer, r.groupLayer);
            if (closed)
                AddBracket(ctx, PrimClosedEnd, r.layer, r.groupLayer);
        }
    } else {
        // Nothing has been read at this point, so the caller still finds the unknown name in
        // readerValue.
        return false;
    }
    return true;
}

}  // namespace

void note_unread_dxf_entity(ImportContext& ctx, const std::string& name)
{
    static const char* const drawing[] = {"SPLINE", "ELLIPSE", "MTEXT",       "MLINE",   "SOLID",
                                          "TRACE",  "3DFACE",  "REGION",      "3DSOLID", "BODY",
                                          "HELIX",  "LEADER",  "MULTILEADER", "RAY",     "XLINE"};
    // Counted under the spelling of the list, so "Spline" and "SPLINE" share one count. A name
    // that is not in the list leaves the counts as they are.
    for (const char* kind : drawing)
        if (dxf_name_is(name, kind)) {
            ++ctx.store->unreadDrawingEntities[kind];
            return;
        }
}

std::string unread_dxf_entities_notice(const ImportContext& ctx)
{
    if (!ctx.store || ctx.store->unreadDrawingEntities.empty())
        return {};
    std::string kinds;
    // A count of 2 for SPLINE gives "2 SPLINE"; a comma goes before each entry except the first.
    for (const auto& [kind, count] : ctx.store->unreadDrawingEntities)
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
    return "The drawing holds entities of kinds the import does not read (" + kinds +
           "): what they draw was left out.";
}

void read_dxf_entities(ImportContext& ctx, FILE* in)
{
    ImportStore& s = *ctx.store;
    // Moves to the first record. From here on each round of the loop expects the reader on a group
    // 0 that has not been handled yet.
    skip_to_next_entity(ctx, in);
    while (!dxf_at_end(ctx, in) && !IsImportCancelled(ctx)) {
        // A read that stopped on a group it could not take can leave another code here; skipping
        // to the next group 0 brings the loop back into step.
        if (s.readerCode != 0) {
            skip_to_next_entity(ctx, in);
            continue;
        }
        if (dxf_name_is(s.readerValue, "ENDSEC") || dxf_name_is(s.readerValue, "ENDBLK"))
            return;
        // ReadEntity advances past the entities it knows, so only an unknown one is skipped here.
        // It must be counted before the skip, which replaces the name.
        if (!ReadEntity(ctx, in)) {
            note_unread_dxf_entity(ctx, s.readerValue);
            skip_to_next_entity(ctx, in);
        }
    }
}

void read_dxf_blocks(ImportContext& ctx, double scale, FILE* in, FILE* out)
{
    ImportStore& s = *ctx.store;
    // Both ways out of the loop lead to the line that clears this bit again, so a new early return
    // would have to clear it as well.
    ctx.runFlags |= 2u;
    while (!dxf_at_end(ctx, in)) {
        if (!read_group_pair(ctx, in))
            break;
        if (s.readerCode != 0)
            continue;
        // The pass reads on in the same file, and read_dxf_entities stops at ENDBLK. The remaining
        // groups of the ENDBLK record have codes other than 0 and are passed over by the test
        // above until the next BLOCK or ENDSEC.
        if (dxf_name_is(s.readerValue, "BLOCK"))
            RunImportPipeline(ctx, scale, ImportFormatDxf, in, out);
        else if (dxf_name_is(s.readerValue, "ENDSEC"))
            break;
    }
    ctx.runFlags &= ~2u;
}

void read_dxf_file(ImportContext& ctx, double scale, FILE* in, FILE* out)
{
    ImportStore& s = *ctx.store;
    // Drops a character that an earlier read may have pushed back, which would otherwise be taken
    // as the start of this file.
    s.readerPushed = 0;
    while (!dxf_at_end(ctx, in)) {
        if (!read_group_pair(ctx, in))
            return;
        // Matches a group 999 comment that begins with the marker, whatever follows it. The flag
        // is set as the walk meets the comment, so it holds for the sections after it.
        if (s.readerCode == 999 && s.readerValue.rfind(KindMarksDxfComment, 0) == 0)
            s.readsKindMarks = true;
        if (s.readerCode != 2)
            continue;
        // One call covers the whole header: read_group_values runs to the next group 0, and the
        // variables of a header hold none before its ENDSEC.
        if (dxf_name_is(s.readerValue, "HEADER"))
            read_group_values(ctx, in);
        else if (dxf_name_is(s.readerValue, "ENTITIES"))
            RunImportPipeline(ctx, scale, ImportFormatDxf, in, out);
        else if (dxf_name_is(s.readerValue, "BLOCKS"))
            read_dxf_blocks(ctx, scale, in, out);
        else if (dxf_name_is(s.readerValue, "EOF"))
            return;
    }
}

double dxf_header_unit_scale(const char* path)
{
    FILE* in = path ? std::fopen(path, "r") : nullptr;
    if (!in)
        return 0;
    // One group: its code line and its value line, both trimmed of blanks and line ends.
    auto trimmed = [](const std::string& t) {
        // A line of nothing but blanks gives an empty string; the test for npos keeps substr from
        // being called with a start beyond the text.
        const size_t b = t.find_first_not_of(" \t\r\n");
        const size_t e = t.find_last_not_of(" \t\r\n");
        return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
    };
    // A whole line up to any line end (line feed, carriage return or both, as the reader
    // takes them), kept to its first characters as the reader keeps it: a long text's line
    // read in pieces would set the groups after it out of step, and a drawing of carriage
    // returns alone was one line with no unit in it.
    auto readLine = [in](std::string& line) {
        line.clear();
        int ch = 0;
        // Characters beyond DxfLineSize are still read from the file but dropped, so the next call
        // starts on the next line.
        while ((ch = std::getc(in)) != EOF && ch != '\n' && ch != '\r')
            if (line.size() < static_cast<size_t>(DxfLineSize))
                line.push_back(static_cast<char>(ch));
        if (ch == '\r') {
            // A carriage return and line feed count as one line end. After a lone carriage return
            // the next character belongs to the following line and is put back.
            const int next = std::getc(in);
            if (next != '\n' && next != EOF)
                std::ungetc(next, in);
        }
        // A last line without a line end still counts, and so does an empty line that has one;
        // only the end of the file with nothing read gives false.
        return ch != EOF || !line.empty();
    };
    // A byte order mark before the first line is no part of the drawing.
    if (std::getc(in) != 0xEF || std::getc(in) != 0xBB || std::getc(in) != 0xBF)
        std::rewind(in);
    std::string codeLine, valueLine;
    // These three carry the scan from group to group. For the pairs 0/SECTION, 2/HEADER,
    // 9/$INSUNITS, 70/4 they turn on sectionNext, then inHeader, then atUnits, and the last pair
    // yields 0.1.
    bool inHeader = false, atUnits = false, sectionNext = false;
    double cmPerUnit = 0;
    while (readLine(codeLine) && readLine(valueLine)) {
        const std::string c = trimmed(codeLine), v = trimmed(valueLine);
        char* end = nullptr;
        const long code = std::strtol(c.c_str(), &end, 10);
        if (c.empty() || *end != 0)
            break;  // no group code: no drawing this scan can read
        if (code == 0) {
            atUnits = false;
            // The header ended without a unit, so the result stays 0 and the rest of the file is
            // not read.
            if (dxf_name_is(v, "ENDSEC") && inHeader)
                break;
            sectionNext = dxf_name_is(v, "SECTION");
            continue;
        }
        if (code == 2 && sectionNext) {
            sectionNext = false;
            inHeader = dxf_name_is(v, "HEADER");
            if (!inHeader)
                break;  // the header comes first or not at all
            continue;
        }
        if (!inHeader)
            continue;
        if (code == 9) {
            // Any other variable name turns this off again, so a group 70 that belongs to another
            // variable is not taken for the unit.
            atUnits = dxf_name_is(v, "$INSUNITS");
            continue;
        }
        if (atUnits && code == 70) {
            static const struct {
                int code;
                double cm;
            } lengths[] = {{1, 2.54},    {2, 30.48},   {4, 0.1},    {5, 1.0},   {6, 100.0},
                           {8, 2.54e-6}, {9, 2.54e-3}, {10, 91.44}, {13, 1e-4}, {14, 10.0}};
            // The value must be a whole number to its last character and stand in the table: "6"
            // gives 100, while "0", "4.0" or an empty value leaves 0. The scan ends here in each
            // case.
            const long units = std::strtol(v.c_str(), &end, 10);
            cmPerUnit = 0;
            if (!v.empty() && *end == 0)
                for (const auto& l : lengths)
                    if (l.code == units)
                        cmPerUnit = l.cm;
            break;
        }
    }
    std::fclose(in);
    return cmPerUnit;
}

int detect_dxf_units(ImportContext& ctx, const char* path)
{
    ImportStore& s = *ctx.store;
    FILE* in = path ? std::fopen(path, "r") : nullptr;
    if (!in)
        return 0;
    // The file is opened separately, but the groups are read through the store shared with the
    // import, so the reader state is reset here and once more before returning.
    s.readerPushed = 0;
    s.readerValue.clear();
    const std::string& label = ctx.dictionary[DictUnits];
    int units = 0;
    skip_to_next_entity(ctx, in);
    while (!dxf_at_end(ctx, in) && !IsImportCancelled(ctx)) {
        if (s.readerCode != 0 || !dxf_name_is(s.readerValue, "TEXT")) {
            skip_to_next_entity(ctx, in);
            continue;
        }
        // No skip is needed after a failed read either, as the reader has already moved on.
        if (!read_text_entity(ctx, in))
            continue;
        const std::string& t = s.record.text;
        size_t b = 0, e = t.size();
        while (b < e && IsSeparator(t[b]))
            ++b;
        while (e > b && IsSeparator(t[e - 1]))
            --e;
        // An empty label would match every text, and one longer than the trimmed text would make
        // the comparison below run past its end.
        if (label.empty() || e - b < label.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < label.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(t[b + i])) ==
                   std::toupper(static_cast<unsigned char>(label[i]));
        if (!same)
            continue;
        // With the label "Units", the text " Units: Metric" is trimmed at the front, the colon and
        // blank after the label are passed, and "Metric" remains, which gives 1.
        size_t w = b + label.size();
        while (w < e && IsSeparator(t[w]))
            ++w;
        // Takes all that is left of the trimmed text, up to 31 characters, even if that is several
        // words. It is stored before it is judged, so a value beginning with neither M nor E stays
        // in the store while the scan goes on.
        s.unitsWord = t.substr(w, std::min<size_t>(31, e - w));
        const char c = s.unitsWord.empty() ? 0 : s.unitsWord[0];
        if (c == 'M' || c == 'm') {
            units = 1;
            break;
        }
        if (c == 'E' || c == 'e') {
            units = 2;
            break;
        }
    }
    std::fclose(in);
    s.readerPushed = 0;
    s.readerValue.clear();
    return units;
}
