// The IGES reader. The directory entries are read first (which entities, on which level,
// under which matrix); the parameter section then gives each entity's data. Curves are
// approximated by chords within the Bulge setting.
#include "import/formats/IgesReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"
#include "plotter/exchange/KindMarks.h"
#include "import/formats/IgesRecords.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/ImportProgress.h"
#include "misc/Point.h"
#include "platform/text.h"

namespace {

// Turns an IGES stream into primitives of the import store, with coordinates in centimetres. The
// global section fixes delimiters and unit, the directory section becomes IgesEntity and
// IgesMatrix objects, and the parameter section is then walked record by record, each record
// finding its entity by sequence number. When matrices or negative levels occur, the parameter
// section is walked twice, first to fill those in and then, after a rewind, to draw. The walk
// shares the current line, section and column of IgesRecords, so the order of the Next() calls is
// the layout of the data being read. Splines become chained chords through PolylineBuilder, the
// other shapes lines, arcs, points and texts.
constexpr double IgesPi = 3.141592653589793;
// Arcs sweeping more than this are added as two.
constexpr double IgesSplitSweep = 2.827433388230814;
// Chord subdivision goes no deeper than this: a curve of wild or endless coefficients still
// ends after a bounded number of chords.
constexpr int MaxChordDepth = 16;

// Not the distance to SegmentFoot: past an end this measures from the end itself, not from
// a + (b - a).
double DistanceToSegment(InterfacePoint a, InterfacePoint b, InterfacePoint p)
{
    // Projects p onto the line through a and b, with t as the fraction of the way from a to b. For
    // a = (0,0), b = (10,0), p = (13,4), t is 1.3, so the result is the distance to b, 5, and not
    // the perpendicular 4.
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // Coinciding ends would make the division by l2 below a division by zero.
    if (l2 <= 0)
        return Distance(a, p);
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
    if (t <= 0)
        return Distance(a, p);
    if (t >= 1)
        return Distance(b, p);
    return Distance({a.x + t * dx, a.y + t * dy}, p);
}

double Degrees(double radians) { return radians * 180 / IgesPi; }

using Param = IgesRecords::Param;

// The x and y rows of a transformation matrix; the z row is not kept because the store is flat.
// The defaults are the identity, so a matrix that is referred to but never filled changes nothing.
// `directory` and `parameters` are the sequence numbers of its directory entry and its parameter
// record.
struct IgesMatrix {
    int directory = 0, parameters = 0;
    double r11 = 1, r12 = 0, r13 = 0, t1 = 0, r21 = 0, r22 = 1, r23 = 0, t2 = 0;
    // A negative determinant of the x/y part means the sense of rotation is reversed: r11 = -1
    // with r22 = 1 gives -1. CircularArc relies on this to turn its sweep round.
    bool Mirrors() const { return r11 * r22 - r12 * r21 < 0; }
};

// One directory entry that will be drawn or, for a composite, hands on its level. `level` may be
// negative until Property replaces it, and a composite may overwrite it. `matrix` is borrowed from
// IgesState::m_matrices, null for none.
struct IgesEntity {
    int type = 0, form = 0;
    int directory = 0, parameters = 0;
    int level = 0;
    int kindMark = 0;  // our own export's kind mark (the subscript), 0 for none
    bool closed = false;
    IgesMatrix* matrix = nullptr;
};

// A polyline (kind 15 curve or kind 18 polyline) of chords, begun with its first chord.
class PolylineBuilder {
public:
    PolylineBuilder(ImportContext& ctx, int kind, int colour) : m_ctx(ctx), m_kind(kind), m_colour(colour) {}

    void Chord(InterfacePoint a, InterfacePoint b)
    {
        // The primitive is made only with the first chord, so a curve that yields no chord leaves
        // nothing in the store. If it can't be added, m_poly stays null and the next chord tries
        // again.
        if (!m_poly) {
            if (!AddPrimitive(m_ctx, m_kind, a.x, a.y, b.x, b.y, 0, 0, 0, 0, 0, m_colour, nullptr, -1, 0, -1,
                              0))
                return;
            // A borrowed pointer: the store owns the polyline. The segment count is then set to 0
            // because Segment counts each chord itself, the first one included.
            m_poly = m_ctx.store->primitives.back().get();
            m_poly->segmentCount = 0;
            Segment(a, b);
            return;
        }
        // Once the polyline is begun, `a` is ignored and the chord starts at the polyline's
        // present end. That keeps the chain without gaps even when a tiny piece before it was left
        // out.
        Segment({m_poly->x2, m_poly->y2}, b);
    }
    // Meant for a polyline already begun, where the first argument doesn't matter; as the very
    // first chord it would have no length.
    void To(InterfacePoint b) { Chord(b, b); }

private:
    ImportContext& m_ctx;
    int m_kind, m_colour;
    ImportPrimitive* m_poly = nullptr;

    void Segment(InterfacePoint a, InterfacePoint b)
    {
        if (!ImportAllocationAllowed()) {
            FailImport(m_ctx, "out of memory while reading primitives");
            return;
        }
        auto seg = std::make_unique<ImportPrimitive>();
        seg->kind = PrimLine;
        seg->x1 = a.x;
        seg->y1 = a.y;
        seg->x2 = b.x;
        seg->y2 = b.y;
        seg->layer = m_colour;
        seg->pen = -1;
        seg->code = -1;
        m_poly->segments.push_back(std::move(seg));
        // The polyline's end follows its last segment, since the next chord starts from there.
        m_poly->x2 = b.x;
        m_poly->y2 = b.y;
        ++m_poly->segmentCount;
        ++m_ctx.primitiveCount;
    }
};

// Holds the state of one reading. The entities and matrices are owned by the vectors, and the maps
// and IgesEntity::matrix point into them, so neither vector may lose an element while the reading
// runs.
class IgesState : IgesRecords {
public:
    IgesState(ImportContext& ctx, FILE* in) : IgesRecords(in), m_ctx(ctx) {}

    void Run()
    {
        Read();
        // Read returns early from several places, so the damage is looked at here, once, after any
        // of them.
        if (!Damage().empty())
            FailImport(m_ctx, Damage());
    }

private:
    void Read()
    {
        if (!(m_ctx.runFlags & 4u))
            m_ctx.layersMerged = 0;
        // An empty stream or one starting with 'B' ends the reading with nothing imported and no
        // damage recorded. Any other character goes back, because ReadLine finds its fields by
        // column and needs the whole line.
        const int first = std::getc(m_in);
        if (first == EOF || first == 'B')
            return;
        std::ungetc(first, m_in);
        ReadLine();
        while (m_section == 'S')
            ReadLine();
        ReadGlobal();
        if (!Damage().empty())
            return;
        ReadDirectory();
        // Also the way out after a cancelled directory, which leaves the section at 'D'.
        if (m_section != 'P')
            return;
        // Parameter data fills columns 1 to 64; column 65 is the blank before the pointer.
        m_endColumn = 64;
        // Matrices and level lists may stand in records after the entities that use them, so they
        // are collected in a pass of their own before anything is drawn. Without either, one pass
        // is enough.
        if (m_negativeLevels || !m_matrices.empty()) {
            ParameterPass(true);
            // The second pass needs a stream that can be rewound. The global section is not read
            // again: delimiters, unit and the end column of 64 stay as they were set.
            if (std::fseek(m_in, 0, SEEK_SET) != 0)
                return;
            std::clearerr(m_in);
            m_section = 'S';
            ReadLine();
            while (m_section != 'P' && m_section != 'T')
                ReadLine();
        }
        ParameterPass(false);
        if (m_curves)
            m_ctx.store->igesRetryGate = 1;
    }

private:
    ImportContext& m_ctx;
    // Centimetres per model unit, the drawing's scale included.
    double m_unit = 0.1;
    // Parameter record of the level list, 0 while none has been met.
    int m_definitionLevels = 0;
    bool m_negativeLevels = false;
    bool m_curves = false;
    std::vector<std::unique_ptr<IgesEntity>> m_entities;
    std::unordered_map<int, IgesEntity*> m_byParameters, m_byDirectory;
    std::vector<std::unique_ptr<IgesMatrix>> m_matrices;
    std::unordered_map<int, IgesMatrix*> m_matrixByDirectory;

    // --- records ---
    // --- sections ---

    void ReadGlobal()
    {
        if (m_section != 'G')
            return;
        // Global data may fill columns 1 to 72, further than the parameter data read later.
        m_endColumn = 72;
        m_more = true;
        m_column = -1;
        Param p = Next();
        // The two delimiters come first because they decide how the rest is split. Each takes
        // effect with the next call of Next(), and one that is left out keeps its default.
        if (p.type == 3 && !p.text.empty())
            m_paramDelimiter = p.text[0];
        p = Next();
        if (p.type == 3 && !p.text.empty())
            m_recordDelimiter = p.text[0];
        for (int i = 3; i <= 12; ++i) {
            p = Next();
            // Parameters 3 to 12 are passed over except the sixth, whose beginning tells whether
            // kind marks and size labels in the directory are to be believed.
            if (i == 6 && p.type == 3 && p.text.rfind(KindMarksIgesVersion, 0) == 0)
                m_ctx.store->readsKindMarks = true;
        }
        // Parameters 13 to 15. Declarators are evaluated from left to right, so the three calls
        // read them in file order.
        const Param scale = Next(), flag = Next(), name = Next();
        const double cm = UnitOfDrawing(flag, name);
        // With scale 1.0 and unit flag 1 (inches) m_unit becomes 2.54, so a coordinate of 10 is
        // stored as 25.4 cm.
        if (cm > 0)
            m_unit = (scale.type == 2 ? scale.real : 1.0) * cm;
        while (m_section == 'G')
            ReadLine();
    }

    // The centimetres of one model unit: the unit the global section's unit flag names, or
    // its unit name where the flag leaves the unit to the name (3) or is not given;
    // millimetres where neither says. 0 when the drawing names no length unit we know (the
    // file is then refused).
    double UnitOfDrawing(const Param& flag, const Param& name)
    {
        // Flag 3 has no row, since it refers to the unit name. "IN" and "INCH" are the one unit
        // with two spellings.
        static const struct {
            int flag;
            const char* names[2];
            double cm;
        } units[] = {{1, {"IN", "INCH"}, 2.54},      {2, {"MM", nullptr}, 0.1},  {4, {"FT", nullptr}, 30.48},
                     {5, {"MI", nullptr}, 160934.4}, {6, {"M", nullptr}, 100.0}, {7, {"KM", nullptr}, 1e5},
                     {8, {"MIL", nullptr}, 2.54e-3}, {9, {"UM", nullptr}, 1e-4}, {10, {"CM", nullptr}, 1.0},
                     {11, {"UIN", nullptr}, 2.54e-6}};
        const std::string named = name.type == 3 ? platform::Trim(name.text) : std::string();
        auto byName = [&]() -> double {
            for (const auto& u : units)
                for (const char* n : u.names)
                    if (n && platform::EqualNoCase(named, n))
                        return u.cm;
            return 0;
        };
        // A known flag wins over the name: flag 1 with the name "MM" gives inches. A flag that is
        // not in the table, such as 12, falls through to the name, so 12 with "MM" still gives
        // 0.1.
        if (flag.type == 1 && flag.integer != 3)
            for (const auto& u : units)
                if (u.flag == flag.integer)
                    return u.cm;
        if (const double cm = byName(); cm > 0)
            return cm;
        if (flag.type == 0 && named.empty())
            return 0.1;
        if (flag.type == 0 || (flag.type == 1 && flag.integer == 3))
            Damaged("The drawing's unit name \"" + named.substr(0, 32) +
                    "\" (global section) names no length unit known here: nothing was imported.");
        else
            Damaged("The drawing's unit flag " +
                    (flag.type == 1 ? std::to_string(flag.integer) : std::string("(not a whole number)")) +
                    " (global section) names no length unit known here: nothing was imported.");
        return 0;
    }

    IgesMatrix* MatrixAt(int directory)
    {
        auto it = m_matrixByDirectory.find(directory);
        if (it != m_matrixByDirectory.end())
            return it->second;
        // An entity can name a matrix whose directory entry comes later, so an identity is made
        // now and filled in when the entry arrives. Each matrix has its own allocation, which
        // keeps the entities' pointers valid while the vector grows.
        m_matrices.push_back(std::make_unique<IgesMatrix>());
        IgesMatrix* m = m_matrices.back().get();
        m->directory = directory;
        m_matrixByDirectory[directory] = m;
        return m;
    }

    // The size of a label "SIZE<n>" (columns 57 to 64, blanks before it), -1 for another.
    static int SizeOfLabel(const char* line)
    {
        // "  SIZE12" gives 12, while "SIZE" alone or "SIZE12  " gives -1, because every character
        // after the prefix must be a digit. An all-blank field becomes empty and gives -1 too.
        std::string label(line + 56, 8);
        label.erase(0, label.find_first_not_of(' '));
        const size_t prefix = std::strlen(SizeLabelIges);
        if (label.size() <= prefix || label.compare(0, prefix, SizeLabelIges) != 0)
            return -1;
        int size = 0;
        for (size_t i = prefix; i < label.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(label[i])))
                return -1;
            // Cannot overflow an int: the field has only eight columns.
            size = size * 10 + (label[i] - '0');
        }
        return size;
    }

    static bool Wanted(int type, int form)
    {
        // Types not named here get no IgesEntity, and their parameter records are then skipped
        // unread. Type 102 draws nothing but is needed for the level it gives its members.
        switch (type) {
        case 100:
        case 102:
        case 104:
        case 110:
        case 112:
        case 116:
        case 126:
        case 212: return true;
        case 106: return form == 11 || form == 12 || form == 13 || form == 63;
        default: return false;
        }
    }

    void ReadDirectory()
    {
        while (m_section == 'D' && !IsImportCancelled(m_ctx)) {
            char first[LineLength + 1];
            // An entry takes two lines and ReadLine overwrites m_line, so the first is copied. Its
            // sequence number is the one by which matrices and composite members are referred to.
            std::memcpy(first, m_line, sizeof first);
            const int directory = m_sequence;
            if (!ReadLine())
                break;
            const int type = Field(first, 0, 8), parameters = Field(first, 8, 8);
            const int level = Field(first, 32, 8), matrix = Field(first, 48, 8);
            const int form = Field(m_line, 32, 8);
            // Only the first level list counts; later ones don't replace it.
            if (type == 406 && form == 1 && !m_definitionLevels)
                m_definitionLevels = parameters;
            if (level < 0)
                m_negativeLevels = true;
            if (type == 124) {
                // Assigned in place, not made anew, because entities read earlier may already
                // point to this matrix.
                IgesMatrix* m = MatrixAt(directory);
                *m = IgesMatrix{};
                m->directory = directory;
                m->parameters = parameters;
            }
            if (Wanted(type, form)) {
                auto e = std::make_unique<IgesEntity>();
                e->type = type;
                e->form = form;
                e->directory = directory;
                e->parameters = parameters;
                e->level = level;
                if (const int mark = Field(m_line, 64, 8); m_ctx.store->readsKindMarks && IsKindMark(mark))
                    e->kindMark = mark;
                // Our own drawing's sizes are told by the label, whatever the level says.
                if (const int size = SizeOfLabel(m_line); m_ctx.store->readsKindMarks && size >= 0)
                    e->level = size;
                e->closed = type == 106 && form == 63;
                if (matrix)
                    e->matrix = MatrixAt(matrix);
                // emplace keeps the first entity if two claim the same parameter record, so the
                // later one is never drawn.
                m_byParameters.emplace(parameters, e.get());
                m_byDirectory.emplace(directory, e.get());
                m_entities.push_back(std::move(e));
            }
            ReadLine();
        }
    }

    void ParameterPass(bool properties)
    {
        while (m_section == 'P' && !IsImportCancelled(m_ctx)) {
            // Taken before Next() can move to another line: directory entries refer to a record by
            // the sequence number of its first line.
            const int record = m_sequence;
            m_more = true;
            m_column = -1;
            const Param t = Next();
            if (t.type == 1) {
                if (properties)
                    Property(record, static_cast<int>(t.integer));
                else if (auto it = m_byParameters.find(record); it != m_byParameters.end()) {
                    // A member of an outline starting at a design's point marks its start:
                    // the line itself is the outline's.
                    const int mark = it->second->kindMark;
                    const bool point = mark == KindMarkCorner || mark == KindMarkCurvePoint;
                    m_ctx.store->kindMark = point ? 0 : mark;
                    const size_t before = m_ctx.store->primitives.size();
                    Entity(*it->second, static_cast<int>(t.integer));
                    // The entity may have added nothing, an arc of almost no radius for instance,
                    // and then there is no primitive to flag. If it added several, only the first,
                    // where the outline's member starts, is marked.
                    if (point && m_ctx.store->primitives.size() > before)
                        m_ctx.store->primitives[before]->startFlags |=
                            1 | (mark == KindMarkCurvePoint ? PointFlagDesignCurve : PointFlagDesignCorner);
                    m_ctx.store->kindMark = 0;
                }
            }
            // Moves on to the next record however much of this one was read, so the entity methods
            // can return at any point without finishing their data.
            SkipRecord();
        }
    }

    void Property(int record, int type)
    {
        if (type == 406 && record == m_definitionLevels) {
            const Param n = Next();
            if (n.type != 1)
                return;
            // The i-th value of the list replaces level -i: with the values 5, 7, 9 an entity on
            // level -2 goes to level 7. Levels beyond the list stay negative.
            for (long long i = 1; i <= n.integer && m_more; ++i) {
                const Param level = Next();
                for (auto& e : m_entities)
                    if (e->level == -i)
                        e->level = static_cast<int>(level.integer);
            }
        } else if (type == 124) {
            double v[8];
            for (int i = 0; i < 8; ++i) {
                const Param p = Next();
                // A value that is not given takes its place from the identity: 1 for v[0] and
                // v[5], which are r11 and r22, and 0 elsewhere.
                v[i] = p.IsReal() ? p.Value() : (i == 0 || i == 5 ? 1 : 0);
            }
            // No break after a match, so several directory entries sharing one record all receive
            // its values.
            for (auto& m : m_matrices)
                if (m->parameters == record) {
                    m->r11 = v[0];
                    m->r12 = v[1];
                    m->r13 = v[2];
                    m->t1 = v[3];
                    m->r21 = v[4];
                    m->r22 = v[5];
                    m->r23 = v[6];
                    m->t2 = v[7];
                }
        }
    }

    // --- entities ---

    InterfacePoint Transform(const IgesEntity& e, double x, double y, double z) const
    {
        // The matrix works in model units and the conversion to centimetres comes last, so its
        // translation is converted too: x = 5 with t1 = 10 and m_unit = 0.1 gives 1.5. z counts
        // only through r13 and r23.
        if (const IgesMatrix* m = e.matrix) {
            const double tx = m->r11 * x + m->r12 * y + m->r13 * z + m->t1;
            const double ty = m->r21 * x + m->r22 * y + m->r23 * z + m->t2;
            x = tx;
            y = ty;
        }
        return {x * m_unit, y * m_unit};
    }

    double NextValue() { return Next().Value(); }

    InterfacePoint NextPoint(const IgesEntity& e, bool withZ, double z = 0)
    {
        // Separate declarators keep x before y; as arguments of a single call the two reads would
        // have no fixed order.
        const double x = NextValue(), y = NextValue();
        if (withZ)
            z = NextValue();
        return Transform(e, x, y, z);
    }

    void Line(const IgesEntity& e, InterfacePoint a, InterfacePoint b, int kind = PrimLine)
    {
        AddPrimitive(m_ctx, kind, a.x, a.y, b.x, b.y, 0, 0, 0, 0, 0, e.level, nullptr, -1, 0, -1, 0);
    }

    void Entity(IgesEntity& e, int type)
    {
        switch (type) {
        case 100: CircularArc(e); break;
        case 102: Composite(e); break;
        case 104: ConicArc(e); break;
        case 106: CopiousData(e); break;
        case 110: {
            const InterfacePoint a = NextPoint(e, true), b = NextPoint(e, true);
            Line(e, a, b);
            break;
        }
        case 112: ParametricSpline(e); break;
        case 116: {
            const InterfacePoint p = NextPoint(e, true);
            AddPrimitive(m_ctx, PrimPoint, p.x, p.y, p.x, p.y, 0, p.x, p.y, 0, 0, e.level, nullptr, -1, 0, -1,
                         0);
            break;
        }
        case 126: RationalBSpline(e); break;
        case 212: GeneralNote(e); break;
        default: break;
        }
    }

    void AddArc(const IgesEntity& e, InterfacePoint s, InterfacePoint t, InterfacePoint c, double r,
                double a0, double a1)
    {
        // Both angles go back by a full turn together, so the sweep stays the same: 390 to 480
        // degrees becomes 30 to 120.
        if (a0 > 2 * IgesPi || a1 > 2 * IgesPi) {
            a0 -= 2 * IgesPi;
            a1 -= 2 * IgesPi;
        }
        AddPrimitive(m_ctx, PrimArc, s.x, s.y, t.x, t.y, r, c.x, c.y, Degrees(a0), Degrees(a1), e.level,
                     nullptr, -1, 0, -1, 0);
    }

    void CircularArc(const IgesEntity& e)
    {
        // The common z comes first in the record, then centre, start and end as x, y pairs. The
        // points are already transformed, so the radius and the limits below are in centimetres.
        const double zt = NextValue();
        const InterfacePoint c = NextPoint(e, false, zt);
        InterfacePoint s = NextPoint(e, false, zt);
        const InterfacePoint t = NextPoint(e, false, zt);
        double r = Distance(c, s);
        if (r < 0.001)
            return;
        // Equal ends mean a full circle, not an arc of no length.
        if (Distance(s, t) < 0.001) {
            AddCircle(m_ctx, c.x, c.y, r, e.level, -1, -1);
            return;
        }
        auto turn = [](double a) { return a < 0 ? a + 2 * IgesPi : a; };
        double a0 = turn(myArctan2(s.y - c.y, s.x - c.x)), a1 = turn(myArctan2(t.y - c.y, t.x - c.x));
        // The arc runs counterclockwise, so its end angle must not be below its start: from 300 to
        // 120 degrees is taken as 300 to 480, a sweep of 180.
        if (a0 > a1)
            a1 += 2 * IgesPi;
        // A mirrored arc runs clockwise, which the negative radius and the end angle lowered by a
        // turn express. Ends at 90 and 0 degrees give 90 to 360 above and 90 to 0 here.
        if (e.matrix && e.matrix->Mirrors()) {
            r = -r;
            a1 -= 2 * IgesPi;
        }
        // The limit is 162 degrees. The sweep from 300 to 480 is split at 390, and the second arc
        // starts exactly where the first ends. The midpoint uses |r| because r may be negative by
        // now.
        if (std::fabs(a1 - a0) > IgesSplitSweep) {
            const double m = (a0 + a1) / 2;
            const InterfacePoint mp{c.x + std::fabs(r) * std::cos(m), c.y + std::fabs(r) * std::sin(m)};
            AddArc(e, s, mp, c, r, a0, m);
            s = mp;
            a0 = m;
        }
        AddArc(e, s, t, c, r, a0, a1);
    }

    void Composite(const IgesEntity& e)
    {
        const Param n = Next();
        if (n.type != 1)
            return;
        for (long long i = 0; i < n.integer && m_more; ++i) {
            const Param member = Next();
            // A composite on level 0 leaves its members on their own levels. Members of a type
            // that is not wanted are not in the map and are passed over.
            if (member.type != 1 || e.level == 0)
                continue;
            if (auto it = m_byDirectory.find(static_cast<int>(member.integer)); it != m_byDirectory.end())
                it->second->level = e.level;
        }
    }

    // The point of the conic on the line p + t d: of two, the one from which S and E are seen
    // under the larger angle; an ellipse's arc lies on the far side of the chord.
    static bool ConicPoint(const double* k, InterfacePoint p, InterfacePoint d, InterfacePoint s,
                           InterfacePoint e, InterfacePoint& out)
    {
        // Putting p + t d into Ax² + Bxy + Cy² + Dx + Ey + F = 0 gives a t² + b t + c = 0, whose
        // coefficients follow.
        const double A = k[0], B = k[1], C = k[2], D = k[3], E = k[4], F = k[5];
        const double a = A * d.x * d.x + B * d.x * d.y + C * d.y * d.y;
        const double b =
            2 * A * p.x * d.x + B * (p.x * d.y + p.y * d.x) + 2 * C * p.y * d.y + D * d.x + E * d.y;
        const double c = A * p.x * p.x + B * p.x * p.y + C * p.y * p.y + D * p.x + E * p.y + F;
        auto at = [&](double t) { return InterfacePoint{p.x + t * d.x, p.y + t * d.y}; };
        if (std::fabs(a) >= 0.001) {
            const double disc = b * b - 4 * a * c;
            if (disc < 0)
                return false;
            const double t1 = (-b + std::sqrt(disc)) / (2 * a), t2 = (-b - std::sqrt(disc)) / (2 * a);
            // For an ellipse the larger t is the far side, because ConicArc points d to the right
            // of the chord. On the unit circle from (1,0) to (0,1), the middle of the chord gives
            // t = 0.293 and -1.707, and 0.293 leads to (0.707, 0.707) on the short arc.
            if (4 * A * C - B * B >= 0.001) {
                out = at(std::max(t1, t2));
                return true;
            }
            auto seen = [&](InterfacePoint q) {
                const double ux = s.x - q.x, uy = s.y - q.y, vx = e.x - q.x, vy = e.y - q.y;
                return std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
            };
            const InterfacePoint q1 = at(t1), q2 = at(t2);
            out = seen(q1) >= seen(q2) ? q1 : q2;
            return true;
        }
        // The line meets the conic once, as a line along the axis of a parabola does. For y = x²
        // and the chord from (-1,1) to (1,1), a is 0, b is 1 and c is -1, so t = 1 gives (0,0).
        if (std::fabs(b) >= 0.001) {
            out = at(-c / b);
            return true;
        }
        return false;
    }

    void ConicArc(const IgesEntity& e)
    {
        double k[6];
        for (double& v : k)
            v = NextValue();
        const double zt = NextValue();
        // Braces evaluate their values from left to right, so x is read before y. The points stay
        // untransformed because the equation holds only in the conic's own coordinates.
        const InterfacePoint s{NextValue(), NextValue()}, t{NextValue(), NextValue()};
        // The conic's equation keeps its roots under a common factor: scaled to a largest
        // second-order coefficient of 1 and a chord direction of unit length, the limits
        // below judge conics of any size alike.
        const double norm = std::max({std::fabs(k[0]), std::fabs(k[1]), std::fabs(k[2])});
        if (norm > 0 && std::isfinite(norm))
            for (double& v : k)
                v /= norm;
        const double chord = Distance(s, t);
        InterfacePoint found[3];
        // Equal ends give no chord direction to divide by, so they go the way of a conic without
        // points.
        bool all = chord > 0 && std::isfinite(chord);
        const double fractions[3] = {0.02, 0.98, 0.5};
        for (int i = 0; i < 3 && all; ++i) {
            const double f = fractions[i];
            const InterfacePoint p{s.x + f * (t.x - s.x), s.y + f * (t.y - s.y)};
            const InterfacePoint d{(t.y - s.y) / chord, (s.x - t.x) / chord};
            all = ConicPoint(k, p, d, s, t, found[i]);
        }
        // If any of the three points can't be found, no partial curve is added, only a straight
        // PrimPointMarker between the ends.
        if (!all) {
            Line(e, Transform(e, s.x, s.y, zt), Transform(e, t.x, t.y, zt), PrimPointMarker);
            return;
        }
        PolylineBuilder curve(m_ctx, PrimCurve, e.level);
        // found holds the points at 2, 98 and 50 percent of the chord, so they are put in the
        // order of the arc here: start, 2, 50, 98, end.
        const InterfacePoint order[5] = {s, found[0], found[2], found[1], t};
        curve.Chord(Transform(e, s.x, s.y, zt), Transform(e, order[1].x, order[1].y, zt));
        for (int i = 2; i < 5; ++i)
            curve.To(Transform(e, order[i].x, order[i].y, zt));
    }

    void CopiousData(const IgesEntity& e)
    {
        const Param ip = Next();
        // Layout 1 has x, y pairs under one common z, layout 2 has x, y, z, and layout 3 has three
        // more values per point, which are read and dropped to reach the next point.
        const int layout = ip.type == 1 ? static_cast<int>(ip.integer) : 1;
        const Param n = Next();
        if (n.type != 1)
            return;
        const double zt = layout == 1 ? NextValue() : 0;
        InterfacePoint first, previous;
        long long count = 0;
        // The stated count is not enough to end the loop: a record that runs out earlier ends it
        // too.
        for (; count < n.integer && m_more; ++count) {
            const InterfacePoint p = layout == 1 ? NextPoint(e, false, zt) : NextPoint(e, true);
            if (layout == 3)
                for (int i = 0; i < 3; ++i)
                    Next();
            if (count == 0)
                first = p;
            else
                Line(e, previous, p);
            previous = p;
        }
        // Form 63 doesn't depend on the first point being repeated at the end; the closing line is
        // added here.
        if (e.closed && layout == 1 && count > 1)
            Line(e, previous, first);
    }

    template <class Eval>
    void Chords(PolylineBuilder& poly, const Eval& eval, double u0, double u1, const double (&probes)[3],
                int depth)
    {
        // A piece with ends closer than 0.001 adds no chord of its own.
        const InterfacePoint a = eval(u0), b = eval(u1);
        if (Distance(a, b) < 0.001)
            return;
        double deviation = 0;
        // Three probes, because an S-shaped piece can cross its chord exactly in the middle, and a
        // single probe there would take it for straight.
        for (double f : probes)
            deviation = std::max(deviation, DistanceToSegment(a, b, eval(u0 + f * (u1 - u0))));
        // Split only while the deviation reaches both 0.006 and the bulge setting: with a bulge of
        // 0.001 a deviation of 0.005 is still accepted. The depth limit allows at most 65536
        // chords for one piece.
        if (deviation >= 0.006 && deviation >= m_ctx.bulge && (u1 - u0) / 2 >= 0.001 &&
            depth < MaxChordDepth) {
            const double mid = (u0 + u1) / 2;
            // The first half must come before the second, since chords are appended in the order
            // of the calls.
            Chords(poly, eval, u0, mid, probes, depth + 1);
            Chords(poly, eval, mid, u1, probes, depth + 1);
            return;
        }
        poly.Chord(a, b);
    }

    void ParametricSpline(const IgesEntity& e)
    {
        Next();  // CTYPE
        Next();  // H
        Next();  // NDIM
        const Param n = Next();
        if (n.type != 1 || n.integer < 1)
            return;
        std::vector<double> breaks;
        // n pieces have n + 1 breaks. A break that is not a finite number drops the whole spline
        // before anything is added.
        for (long long i = 0; i <= n.integer; ++i) {
            const Param t = Next();
            if (!t.IsReal() || !std::isfinite(t.Value()))
                return;
            breaks.push_back(t.Value());
        }
        m_curves = true;
        PolylineBuilder poly(m_ctx, PrimPolyline, e.level);
        static const double probes[3] = {1.0 / 6, 0.5, 5.0 / 6};
        for (long long i = 0; i < n.integer && m_more; ++i) {
            double c[12];
            // Four coefficients each for x, y and z, the constant first, evaluated by Horner's
            // rule below.
            for (double& v : c)
                v = NextValue();
            auto eval = [&](double s) {
                const double x = c[0] + s * (c[1] + s * (c[2] + s * c[3]));
                const double y = c[4] + s * (c[5] + s * (c[6] + s * c[7]));
                const double z = c[8] + s * (c[9] + s * (c[10] + s * c[11]));
                return Transform(e, x, y, z);
            };
            // Each piece has its own parameter starting at 0: with breaks 0, 2, 5 the second runs
            // from 0 to 3.
            Chords(poly, eval, 0, breaks[i + 1] - breaks[i], probes, 0);
        }
    }

    void RationalBSpline(const IgesEntity& e)
    {
        const Param pk = Next(), pm = Next();
        // K is the last control point's index and M the degree; a curve of degree M needs at least
        // M + 1 control points, hence K >= M.
        if (pk.type != 1 || pm.type != 1 || pk.integer < 1 || pm.integer < 1 || pk.integer < pm.integer)
            return;
        const long long K = pk.integer, M = pm.integer;
        for (int i = 0; i < 4; ++i)
            Next();
        std::vector<double> values;
        // K + M + 2 knots, K + 1 weights and 3(K + 1) coordinates: for K = 3 and M = 3 that is 8 +
        // 4 + 12 = 24. The vector grows with the values actually read, not with the counts the
        // file states.
        const long long count = 5 * K + M + 6;
        for (long long i = 0; i < count; ++i) {
            const Param v = Next();
            if (!v.IsReal() || !std::isfinite(v.Value()))
                return;
            values.push_back(v.Value());
        }
        const double v0 = NextValue(), v1 = NextValue();
        const double* t = values.data();
        const double* w = t + K + M + 2;
        const double* cp = w + K + 1;
        // The span search needs knots that never decrease; equal neighbours are allowed.
        for (long long i = 0; i + 1 < K + M + 2; ++i)
            if (t[i + 1] < t[i])
                return;
        m_curves = true;
        // The range drawn must lie within the knots where the basis is complete, give or take
        // 0.001. Stated as a negated condition, it also turns away ends that are not numbers.
        if (!(t[K + 1] + 0.001 >= v1 && t[M] - 0.001 <= v0 && v1 > v0))
            return;
        std::vector<InterfacePoint> points;
        // Transforming the control points once equals transforming each curve point, since the
        // weighted sum is divided by the sum of its weights.
        for (long long i = 0; i <= K; ++i)
            points.push_back(Transform(e, cp[3 * i], cp[3 * i + 1], cp[3 * i + 2]));
        std::vector<double> basis(M + 1), left(M + 1), right(M + 1);
        auto eval = [&](double u) {
            // The range may overstep the knots by the 0.001 allowed above, where no span exists.
            u = std::clamp(u, t[M], t[K + 1]);
            // The span holding u: the last non-empty one at the curve's end.
            long long span = M;
            while (span < K && u >= t[span + 1])
                ++span;
            while (span > M && t[span] >= t[span + 1])
                --span;
            basis[0] = 1;
            for (long long j = 1; j <= M; ++j) {
                left[j] = u - t[span + 1 - j];
                right[j] = t[span + j] - u;
                double saved = 0;
                for (long long r = 0; r < j; ++r) {
                    const double d = right[r + 1] + left[j - r];
                    // The Cox–de Boor recurrence, computed in place. Repeated knots can make d
                    // zero, and their term then counts as 0.
                    const double temp = d > 0 ? basis[r] / d : 0;
                    basis[r] = saved + right[r + 1] * temp;
                    saved = left[j - r] * temp;
                }
                basis[j] = saved;
            }
            double x = 0, y = 0, sum = 0;
            for (long long j = 0; j <= M; ++j) {
                const long long i = span - M + j;
                const double f = w[i] * basis[j];
                x += f * points[i].x;
                y += f * points[i].y;
                sum += f;
            }
            return std::fabs(sum) <= 0.001 ? InterfacePoint{} : InterfacePoint{x / sum, y / sum};
        };
        PolylineBuilder poly(m_ctx, PrimPolyline, e.level);
        static const double probes[3] = {1.0 / 3, 0.5, 2.0 / 3};
        for (long long i = M; i <= K; ++i) {
            // Each knot span is divided on its own, so a corner at a repeated knot falls on a
            // chord's end. Knots 0, 0, 1, 2, 2 of degree 1 with the range 0.5 to 2 give the pieces
            // 0.5 to 1 and 1 to 2.
            const double u0 = std::max(v0, t[i]), u1 = std::min(v1, t[i + 1]);
            if (u1 > u0)
                Chords(poly, eval, u0, u1, probes, 0);
        }
    }

    void GeneralNote(const IgesEntity& e)
    {
        const Param ns = Next();
        if (ns.type != 1)
            return;
        for (long long k = 0; k < ns.integer && m_more; ++k) {
            Next();  // NC
            Next();  // WT
            const Param ht = Next();
            Next();  // FC
            const Param sl = Next(), a = Next();
            Next();  // M
            Next();  // VH
            const InterfacePoint at = NextPoint(e, true);
            const Param text = Next();
            const double height = ht.IsReal() ? ht.Value() * m_unit : m_ctx.textSize;
            // The slant is measured from the baseline, so upright letters have 90 degrees, also
            // the default; the store receives the difference from upright, 0 for those.
            const double slant = sl.IsReal() ? sl.Value() : IgesPi / 2;
            double angle = a.IsReal() ? a.Value() : 0;
            // Turns the text's direction vector with the matrix: a quarter turn (r12 = -1, r21 =
            // 1, r11 = r22 = 0) takes angle 0 to 90 degrees.
            if (const IgesMatrix* m = e.matrix)
                angle = myArctan2(m->r21 * std::cos(angle) + m->r22 * std::sin(angle),
                                  m->r11 * std::cos(angle) + m->r12 * std::sin(angle));
            // An empty string adds nothing, but its values have all been read by now, so the next
            // string starts at the right place.
            if (text.type == 3 && !text.text.empty())
                AddPrimitive(m_ctx, PrimText, at.x, at.y, at.x, at.y, height, at.x, at.y, Degrees(angle),
                             Degrees(slant - IgesPi / 2), e.level, text.text.c_str(), -1, 0, -1, 0);
        }
    }
};

}  // namespace

void iges_read_file(ImportContext& ctx, FILE* in)
{
    // Without a store or a stream the call does nothing and reports no failure.
    if (!ctx.store || !in)
        return;
    IgesState state(ctx, in);
    state.Run();
}
