#include "parametrix/solver/DimensionSystem.h"

// The library's header calls memset without including its header.
#include <cstring>

#include <slvs.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "parametrix/solver/Frustum.h"
#include "parametrix/solver/HeldDrag.h"

struct g_node {
    void* ag = nullptr;
    int type = DCM_POINT;
    bool fixed = false;
    int status = G_UNKNOWN;
    long seq = 0;  // order of coming: the solver's variables keep it, which keeps its matrices narrow
    std::vector<d_node*> dims;
    // Where the last solve that took it in left it and what that solve answered: a set whose
    // geometry is still there and whose dimensions kept their values would answer the same.
    double at[4] = {kUnsolved, kUnsolved, kUnsolved, kUnsolved};
    int result = DCM_SOLVED;
    bool pending = false;  // solved, but the data model has not yet taken its new place
    // Its set has been solved since its dimensions last changed, so the statuses of that solve
    // still stand.
    bool known = false;
    static constexpr double kUnsolved = std::numeric_limits<double>::quiet_NaN();
};

struct d_node {
    void* ad = nullptr;
    g_node* g[4] = {};
    int count = 0;
    double solvedValue = g_node::kUnsolved;  // the value the last solve of its set held it to
};

struct dimension_system::Impl {
    std::unordered_set<g_node*> geoms;
    std::unordered_set<d_node*> dims;
    std::vector<g_node*> order;  // geometries in the order they came, for stable solves
    long nextSeq = 0;
    DCM_solve_counts counts;
};

dimension_system::dimension_system() : impl(std::make_unique<Impl>()) {}

dimension_system::~dimension_system()
{
    for (d_node* d : impl->dims)
        delete d;
    for (g_node* g : impl->geoms)
        delete g;
}

namespace {

// One geometry as the solver library holds it: a point's two parameters, or a line's two end
// points (base and base + direction) held at their distance.
struct Placed {
    g_node* node = nullptr;
    Slvs_hEntity point[2] = {0, 0};
    Slvs_hEntity line = 0;
    Slvs_hParam param = 0;  // first of its 2 (point) or 4 (line) parameters
    double before[4] = {};
};

constexpr Slvs_hGroup kFixedGroup = 1, kSolvedGroup = 2;
constexpr Slvs_hEntity kWorkplane = 3;

class Builder {
public:
    explicit Builder(const std::vector<g_node*>& geoms)
    {
        // The plane z = 0 and its normal, neither solved.
        for (Slvs_hParam h = 1; h <= 3; ++h)
            par.push_back(Slvs_MakeParam(h, kFixedGroup, 0.0));
        ent.push_back(Slvs_MakePoint3d(1, kFixedGroup, 1, 2, 3));
        double w, x, y, z;
        Slvs_MakeQuaternion(1, 0, 0, 0, 1, 0, &w, &x, &y, &z);
        par.push_back(Slvs_MakeParam(4, kFixedGroup, w));
        par.push_back(Slvs_MakeParam(5, kFixedGroup, x));
        par.push_back(Slvs_MakeParam(6, kFixedGroup, y));
        par.push_back(Slvs_MakeParam(7, kFixedGroup, z));
        ent.push_back(Slvs_MakeNormal3d(2, kFixedGroup, 4, 5, 6, 7));
        ent.push_back(Slvs_MakeWorkplane(kWorkplane, kFixedGroup, 1, 2));
        nextParam = 8;
        nextEntity = 4;
        for (g_node* g : geoms)
            Place(g);
        for (g_node* g : geoms)
            for (d_node* d : g->dims)
                if (seen.insert(d).second)
                    Constrain(d);
    }

    Placed* Find(g_node* g)
    {
        auto it = index.find(g);
        return it == index.end() ? nullptr : &placed[it->second];
    }
    double Value(Slvs_hParam h) const { return par[h - 1].val; }
    void SetValue(Slvs_hParam h, double v) { par[h - 1].val = v; }

    std::vector<Slvs_Param> par;
    std::vector<Slvs_Entity> ent;
    std::vector<Slvs_Constraint> con;
    std::vector<Placed> placed;
    std::vector<d_node*> owner;   // the dimension (or null for a line's length) of each constraint
    std::vector<g_node*> lineOf;  // the line whose length a null-owner constraint holds
    int freedoms = 0;
    int equations = 0;

private:
    Slvs_hParam AddParam(Slvs_hGroup group, double v)
    {
        par.push_back(Slvs_MakeParam(nextParam, group, v));
        return nextParam++;
    }
    Slvs_hEntity AddPoint(Slvs_hGroup group, double x, double y)
    {
        const Slvs_hParam u = AddParam(group, x), v = AddParam(group, y);
        ent.push_back(Slvs_MakePoint2d(nextEntity, group, kWorkplane, u, v));
        return nextEntity++;
    }
    Slvs_hEntity AddSegment(Slvs_hGroup group, Slvs_hEntity a, Slvs_hEntity b)
    {
        ent.push_back(Slvs_MakeLineSegment(nextEntity, group, kWorkplane, a, b));
        return nextEntity++;
    }
    void Add(int type, double value, Slvs_hEntity ptA, Slvs_hEntity ptB, Slvs_hEntity eA, Slvs_hEntity eB,
             d_node* d, g_node* line = nullptr)
    {
        con.push_back(Slvs_MakeConstraint(static_cast<Slvs_hConstraint>(con.size() + 1), kSolvedGroup, type,
                                          kWorkplane, value, ptA, ptB, eA, eB));
        owner.push_back(d);
        lineOf.push_back(line);
    }

    Placed& Place(g_node* g)
    {
        if (auto it = index.find(g); it != index.end())
            return placed[it->second];
        Placed p;
        p.node = g;
        const Slvs_hGroup group = g->fixed ? kFixedGroup : kSolvedGroup;
        p.param = nextParam;
        if (g->type == DCM_LINE) {
            double b[2], dir[2];
            DCM_line_point(b, g->ag);
            DCM_line_direction(dir, g->ag);
            p.before[0] = b[0], p.before[1] = b[1], p.before[2] = b[0] + dir[0], p.before[3] = b[1] + dir[1];
            p.point[0] = AddPoint(group, p.before[0], p.before[1]);
            p.point[1] = AddPoint(group, p.before[2], p.before[3]);
            p.line = AddSegment(group, p.point[0], p.point[1]);
            if (!g->fixed) {
                // A line moves as a whole: its two points keep their distance.
                Add(SLVS_C_PT_PT_DISTANCE, std::hypot(dir[0], dir[1]), p.point[0], p.point[1], 0, 0, nullptr,
                    g);
                freedoms += 3;
            }
        } else {
            double q[2];
            DCM_point_point(q, g->ag);
            p.before[0] = q[0], p.before[1] = q[1];
            p.point[0] = AddPoint(group, q[0], q[1]);
            if (!g->fixed)
                freedoms += 2;
        }
        index[g] = placed.size();
        placed.push_back(p);
        return placed.back();
    }

    double X(Slvs_hEntity point) const { return par[ent[point - 1].param[0] - 1].val; }
    double Y(Slvs_hEntity point) const { return par[ent[point - 1].param[1] - 1].val; }

    // +1 when the point lies right of the line's direction (the side on which the library's
    // signed point-line distance is positive), else -1.
    double Side(Slvs_hEntity point, const Placed& line) const
    {
        const double bx = X(line.point[0]), by = Y(line.point[0]);
        const double vx = X(line.point[1]) - bx, vy = Y(line.point[1]) - by;
        return (X(point) - bx) * vy - (Y(point) - by) * vx >= 0 ? 1.0 : -1.0;
    }

    // A distance along a fixed axis: a helper line through the first point across the axis,
    // one unit long, and the second point's signed distance to it. The library's projected
    // distance form did not converge from a wrong-signed start; this one does.
    void Directed(d_node* d, const Placed& a, const Placed& b, const double dir[2], double value)
    {
        const double ax = X(a.point[0]), ay = Y(a.point[0]);
        const double side = (X(b.point[0]) - ax) * dir[0] + (Y(b.point[0]) - ay) * dir[1] >= 0 ? 1.0 : -1.0;
        const bool alongX = std::fabs(dir[0]) >= std::fabs(dir[1]);
        const Slvs_hEntity h = AddPoint(kSolvedGroup, ax - dir[1], ay + dir[0]);
        const Slvs_hEntity across = AddSegment(kSolvedGroup, a.point[0], h);
        Add(alongX ? SLVS_C_VERTICAL : SLVS_C_HORIZONTAL, 0, 0, 0, across, 0, d);
        Add(SLVS_C_PT_PT_DISTANCE, 1.0, a.point[0], h, 0, 0, d);
        Add(SLVS_C_PT_LINE_DISTANCE, side * value, b.point[0], 0, across, 0, d);
        equations += 1;
    }

    // The point of a pair and the line it is measured to (a line's base point stands for it
    // when both are lines); false for two points.
    static bool PointAndLine(const Placed& a, const Placed& b, Slvs_hEntity& pt, const Placed*& line)
    {
        if (b.line) {
            pt = a.point[0], line = &b;
            return true;
        }
        if (a.line) {
            pt = b.point[0], line = &a;
            return true;
        }
        return false;
    }

    void Constrain(d_node* d)
    {
        Placed* g[4] = {};
        for (int i = 0; i < d->count; ++i)
            if (!(g[i] = Find(d->g[i])))
                return;
        const int type = DCM_dimension_type(d->ad);
        Slvs_hEntity pt = 0;
        const Placed* line = nullptr;
        switch (type) {
        case DCM_DISTANCE: {
            const double value = DCM_dimension_value(d->ad);
            double dir[2] = {1.0, 0.0};
            const int directed = DCM_directed_distance(dir, d->ad);
            if (PointAndLine(*g[0], *g[1], pt, line)) {
                Add(SLVS_C_PT_LINE_DISTANCE, Side(pt, *line) * value, pt, 0, line->line, 0, d);
                equations += 1;
            } else if (directed == DCM_FIXED_DIRECTION && std::hypot(dir[0], dir[1]) > 0 &&
                       (dir[0] == 0.0 || dir[1] == 0.0)) {
                // Only the axes have a helper line the library holds upright or level.
                const double n = std::hypot(dir[0], dir[1]);
                const double unit[2] = {dir[0] / n, dir[1] / n};
                Directed(d, *g[0], *g[1], unit, value);
            } else {
                Add(SLVS_C_PT_PT_DISTANCE, value, g[0]->point[0], g[1]->point[0], 0, 0, d);
                equations += 1;
            }
            break;
        }
        case DCM_COINCIDENT:
            // A point on a line is at distance 0 from it. The library's point-on-line also solves
            // for a place along the line, which starts at the line's base, and so slid a point
            // that already lay on the line at every solve.
            if (g[0]->line && g[1]->line) {
                Add(SLVS_C_PT_LINE_DISTANCE, 0, g[0]->point[0], 0, g[1]->line, 0, d);
                Add(SLVS_C_PT_LINE_DISTANCE, 0, g[0]->point[1], 0, g[1]->line, 0, d);
                equations += 2;
            } else if (PointAndLine(*g[0], *g[1], pt, line)) {
                Add(SLVS_C_PT_LINE_DISTANCE, 0, pt, 0, line->line, 0, d);
                equations += 1;
            } else {
                Add(SLVS_C_POINTS_COINCIDENT, 0, g[0]->point[0], g[1]->point[0], 0, 0, d);
                equations += 2;
            }
            break;
        case DCM_PARALLEL:
            // Only two lines can be parallel; anything else constrains nothing.
            if (g[0]->line && g[1]->line) {
                Add(SLVS_C_PARALLEL, 0, 0, 0, g[0]->line, g[1]->line, d);
                equations += 1;
            }
            break;
        case DCM_EQUAL_DISTANCE: {
            if (d->count != 4)
                break;
            Slvs_hEntity pts[2] = {};
            const Placed* lines[2] = {};
            Slvs_hEntity segs[2] = {};
            for (int k = 0; k < 2; ++k)
                if (!PointAndLine(*g[2 * k], *g[2 * k + 1], pts[k], lines[k]))
                    segs[k] = AddSegment(kSolvedGroup, g[2 * k]->point[0], g[2 * k + 1]->point[0]);
            if (segs[0] && segs[1])
                Add(SLVS_C_EQUAL_LENGTH_LINES, 0, 0, 0, segs[0], segs[1], d);
            else if (segs[0])
                Add(SLVS_C_EQ_LEN_PT_LINE_D, 0, pts[1], 0, segs[0], lines[1]->line, d);
            else if (segs[1])
                Add(SLVS_C_EQ_LEN_PT_LINE_D, 0, pts[0], 0, segs[1], lines[0]->line, d);
            else
                Add(SLVS_C_EQ_PT_LN_DISTANCES, 0, pts[0], pts[1], lines[0]->line, lines[1]->line, d);
            equations += 1;
            break;
        }
        default: break;
        }
    }

    std::unordered_map<g_node*, size_t> index;
    std::unordered_set<d_node*> seen;
    Slvs_hParam nextParam = 1;
    Slvs_hEntity nextEntity = 1;
};

// The free geometries joined through dimensions: fixed geometry joins nothing, for it never
// moves.
std::vector<std::vector<g_node*>> Components(const std::vector<g_node*>& order)
{
    std::unordered_map<g_node*, int> at;
    for (g_node* g : order)
        if (!g->fixed)
            at.emplace(g, static_cast<int>(at.size()));
    std::vector<int> parent(at.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (g_node* g : order) {
        if (g->fixed)
            continue;
        for (d_node* d : g->dims)
            for (int k = 0; k < d->count; ++k)
                if (auto it = at.find(d->g[k]); it != at.end())
                    parent[root(it->second)] = root(at[g]);
    }
    std::unordered_map<int, size_t> group;
    std::vector<std::vector<g_node*>> out;
    for (g_node* g : order) {
        if (g->fixed)
            continue;
        const int r = root(at[g]);
        auto [it, added] = group.emplace(r, out.size());
        if (added)
            out.emplace_back();
        out[it->second].push_back(g);
    }
    return out;
}

std::vector<g_node*> ComponentOf(g_node* start)
{
    std::vector<g_node*> out;
    std::unordered_set<g_node*> seen{start};
    std::vector<g_node*> todo{start};
    while (!todo.empty()) {
        g_node* g = todo.back();
        todo.pop_back();
        out.push_back(g);
        for (d_node* d : g->dims)
            for (int k = 0; k < d->count; ++k)
                if (d->g[k] && !d->g[k]->fixed && seen.insert(d->g[k]).second)
                    todo.push_back(d->g[k]);
    }
    std::sort(out.begin(), out.end(), [](const g_node* a, const g_node* b) { return a->seq < b->seq; });
    return out;
}

// The present place of a geometry as the data model holds it: a point's x, y or a line's
// base and direction.
void Place(const g_node* g, double out[4])
{
    out[2] = out[3] = 0.0;
    if (g->type == DCM_LINE) {
        DCM_line_point(out, g->ag);
        DCM_line_direction(out + 2, g->ag);
    } else {
        DCM_point_point(out, g->ag);
    }
}

// A geometry never solved holds NaN, which equals nothing.
bool Unmoved(const g_node* g)
{
    if (g->pending)
        return false;
    double now[4];
    Place(g, now);
    return std::equal(now, now + 4, g->at);
}

// Whether a set of free geometry, its dimensions and the fixed geometry they reach are as its
// last solve left them.
bool Unchanged(const std::vector<g_node*>& component)
{
    for (const g_node* g : component) {
        if (!Unmoved(g))
            return false;
        for (const d_node* d : g->dims) {
            if (DCM_dimension_value(d->ad) != d->solvedValue)
                return false;
            for (int k = 0; k < d->count; ++k)
                if (d->g[k]->fixed && !Unmoved(d->g[k]))
                    return false;
        }
    }
    return true;
}

void Report(g_node* g, int status)
{
    const int old = g->status;
    g->status = status;
    DCM_g_status(old, status, g->ag);
}

// A geometry where the data model holds it: a point, or a line's base point and direction.
struct Lying {
    bool line = false;
    double p[2] = {};
    double d[2] = {};
};

Lying Where(const g_node* g)
{
    Lying at;
    at.line = g->type == DCM_LINE;
    if (at.line) {
        DCM_line_point(at.p, g->ag);
        DCM_line_direction(at.d, g->ag);
    } else {
        DCM_point_point(at.p, g->ag);
    }
    return at;
}

double ToLine(const double p[2], const Lying& line)
{
    const double n = std::hypot(line.d[0], line.d[1]);
    if (!(n > 0))
        return std::hypot(p[0] - line.p[0], p[1] - line.p[1]);
    return std::fabs((p[0] - line.p[0]) * line.d[1] - (p[1] - line.p[1]) * line.d[0]) / n;
}

// The distance the solver holds between two geometries: to the line when one is a line (the
// first one's base point when both are), else between the points.
double Apart(const Lying& a, const Lying& b)
{
    if (b.line)
        return ToLine(a.p, b);
    if (a.line)
        return ToLine(b.p, a);
    return std::hypot(b.p[0] - a.p[0], b.p[1] - a.p[1]);
}

// Whether a dimension holds its geometry where `where` places it, measured as its constraints
// are written.
template <class Where>
bool Holds(const d_node* d, Where where)
{
    Lying g[4];
    for (int k = 0; k < d->count; ++k)
        g[k] = where(d->g[k]);
    // The accuracy to which a solved dimension holds.
    auto near = [](double got, double want) { return std::fabs(got - want) <= 1e-6; };
    switch (DCM_dimension_type(d->ad)) {
    case DCM_DISTANCE: {
        const double value = std::fabs(DCM_dimension_value(d->ad));
        double dir[2] = {1.0, 0.0};
        const int directed = DCM_directed_distance(dir, d->ad);
        const double n = std::hypot(dir[0], dir[1]);
        if (!g[0].line && !g[1].line && directed == DCM_FIXED_DIRECTION && n > 0 &&
            (dir[0] == 0.0 || dir[1] == 0.0))
            return near(std::fabs((g[1].p[0] - g[0].p[0]) * dir[0] + (g[1].p[1] - g[0].p[1]) * dir[1]) / n,
                        value);
        return near(Apart(g[0], g[1]), value);
    }
    case DCM_COINCIDENT:
        if (g[0].line && g[1].line) {
            const double end[2] = {g[0].p[0] + g[0].d[0], g[0].p[1] + g[0].d[1]};
            return near(ToLine(g[0].p, g[1]), 0) && near(ToLine(end, g[1]), 0);
        }
        return near(Apart(g[0], g[1]), 0);
    case DCM_PARALLEL:
        if (g[0].line && g[1].line) {
            const double n = std::hypot(g[0].d[0], g[0].d[1]) * std::hypot(g[1].d[0], g[1].d[1]);
            return n > 0 && near((g[0].d[0] * g[1].d[1] - g[0].d[1] * g[1].d[0]) / n, 0);
        }
        return true;
    case DCM_EQUAL_DISTANCE: return d->count != 4 || near(Apart(g[0], g[1]), Apart(g[2], g[3]));
    default: return true;
    }
}

bool HoldsAsLying(const d_node* d) { return Holds(d, Where); }

// Solves one set of free geometry (with the fixed geometry its dimensions reach), the moved
// geometries first displaced by their matrices. A failed solve leaves every position as it was
// and marks the geometry of the constraints in conflict.
int SolveComponent(dimension_system::Impl& s, const std::vector<g_node*>& geoms,
                   const std::vector<std::pair<g_node*, DCM_matrix*>>& moves)
{
    // The fixed geometry the dimensions reach takes part, unsolved.
    std::vector<g_node*> all = geoms;
    std::unordered_set<g_node*> in(geoms.begin(), geoms.end());
    for (g_node* g : geoms)
        for (d_node* d : g->dims)
            for (int k = 0; k < d->count; ++k)
                if (d->g[k] && in.insert(d->g[k]).second)
                    all.push_back(d->g[k]);
    for (g_node* g : geoms)
        for (d_node* d : g->dims)
            d->solvedValue = DCM_dimension_value(d->ad);
    // Fixed geometry and a failed solve moved nothing, so their places are known now; a solved
    // one's once the data model has taken them (DCM_settled).
    auto remember = [&](int result) {
        for (g_node* g : all) {
            g->result = result;
            g->pending = result == DCM_SOLVED && !g->fixed;
            if (!g->pending)
                Place(g, g->at);
        }
        for (g_node* g : geoms)
            g->known = true;
        return result;
    };
    Builder b(all);
    Slvs_System sys{};
    int dragged = 0;
    for (auto [g, m] : moves) {
        Placed* p = b.Find(g);
        if (!p || g->fixed)
            continue;
        const int points = g->type == DCM_LINE ? 2 : 1;
        for (int k = 0; k < points; ++k) {
            const Slvs_hParam u = p->param + 2 * k, v = u + 1;
            const double x = b.Value(u), y = b.Value(v);
            b.SetValue(u, (*m)[0][0] * x + (*m)[0][1] * y + (*m)[0][2]);
            b.SetValue(v, (*m)[1][0] * x + (*m)[1][1] * y + (*m)[1][2]);
            if (dragged < 4) {
                sys.dragged[dragged++] = u;
                sys.dragged[dragged++] = v;
            }
        }
    }
    std::vector<Slvs_hConstraint> failed(b.con.size() + 8);
    auto run = [&](std::vector<Slvs_Constraint>& cons, int calculateFaileds) {
        sys.param = b.par.data();
        sys.params = static_cast<int>(b.par.size());
        sys.entity = b.ent.data();
        sys.entities = static_cast<int>(b.ent.size());
        sys.constraint = cons.data();
        sys.constraints = static_cast<int>(cons.size());
        sys.failed = failed.data();
        sys.faileds = static_cast<int>(failed.size());
        sys.calculateFaileds = calculateFaileds;
        sys.result = SLVS_RESULT_OKAY;
        sys.dof = 0;
        if (!cons.empty())
            Slvs_Solve(&sys, kSolvedGroup);
    };
    bool solved = false;
    // A drag of a set solved before, whose dimensions have not changed since, is first solved
    // with the dragged geometry held where it was taken by steps whose cost follows the set's
    // size; their statuses stand.
    bool held = false;
    if (dragged > 0 && std::all_of(geoms.begin(), geoms.end(), [](const g_node* g) {
            return g->known && g->result == DCM_SOLVED && !g->pending;
        })) {
        std::vector<Slvs_hParam> still;
        for (auto [g, m] : moves)
            if (Placed* p = b.Find(g); p && !g->fixed)
                for (int k = 0; k < (g->type == DCM_LINE ? 4 : 2); ++k)
                    still.push_back(p->param + k);
        held = solved = parametrix_solver::SolveHeld(b.par, b.ent, b.con, kSolvedGroup, still);
    }
    if (dragged > 0 && !solved) {
        // Where the dimensions leave a dragged geometry free it goes exactly where it was
        // taken: pinned there first. When they hold it, the pinned solve fails without moving
        // anything, and the plain one takes it as near as they let it (the solver keeps
        // dragged parameters as near their new values as it can).
        std::vector<Slvs_Constraint> pinned = b.con;
        int pins = 0;
        for (auto [g, m] : moves) {
            Placed* p = b.Find(g);
            if (!p || g->fixed)
                continue;
            for (int k = 0; k < (g->type == DCM_LINE ? 2 : 1); ++k, ++pins)
                pinned.push_back(Slvs_MakeConstraint(static_cast<Slvs_hConstraint>(pinned.size() + 1),
                                                     kSolvedGroup, SLVS_C_WHERE_DRAGGED, kWorkplane, 0,
                                                     p->point[k], 0, 0, 0));
        }
        run(pinned, 0);
        solved = sys.result == SLVS_RESULT_OKAY;
        // The pins are no dimensions: the freedom they took is still there.
        if (solved)
            sys.dof += 2 * pins;
    }
    if (!solved) {
        const std::vector<Slvs_Param> start = b.par;
        run(b.con, 1);
        // The library calls a set with a dimension that repeats what the others already hold
        // (a second waist dimension at the same length) inconsistent. Solved without such
        // dimensions the set stands when they hold all the same: taken out one at a time from
        // those the library names, or, when it names none, each of a small set's in turn.
        if (sys.result == SLVS_RESULT_INCONSISTENT) {
            const std::vector<Slvs_hConstraint> named(failed.begin(), failed.begin() + sys.faileds);
            const std::vector<Slvs_Param> inconsistent = b.par;
            auto ownerOf = [&b](Slvs_hConstraint h) {
                return h >= 1 && size_t(h) <= b.owner.size() ? b.owner[h - 1] : nullptr;
            };
            auto solvedAt = [&b](const g_node* g) {
                Lying at;
                const Placed* p = b.Find(const_cast<g_node*>(g));
                at.line = g->type == DCM_LINE;
                at.p[0] = b.Value(p->param), at.p[1] = b.Value(p->param + 1);
                if (at.line)
                    at.d[0] = b.Value(p->param + 2) - at.p[0], at.d[1] = b.Value(p->param + 3) - at.p[1];
                return at;
            };
            // Solved without these dimensions, they hold.
            auto without = [&](std::vector<d_node*>& out, bool follow) {
                std::vector<Slvs_Constraint> rest = b.con;
                for (size_t round = 0; round < b.con.size(); ++round) {
                    rest.erase(std::remove_if(rest.begin(), rest.end(),
                                              [&](const Slvs_Constraint& c) {
                                                  return std::find(out.begin(), out.end(), ownerOf(c.h)) !=
                                                         out.end();
                                              }),
                               rest.end());
                    b.par = start;
                    run(rest, follow ? 1 : 0);
                    d_node* next = follow && sys.result == SLVS_RESULT_INCONSISTENT && sys.faileds > 0
                                       ? ownerOf(failed[0])
                                       : nullptr;
                    if (next == nullptr || std::find(out.begin(), out.end(), next) != out.end())
                        break;
                    out.push_back(next);
                }
                return sys.result == SLVS_RESULT_OKAY &&
                       std::all_of(out.begin(), out.end(),
                                   [&](const d_node* d) { return Holds(d, solvedAt); });
            };
            bool stands = false;
            if (!named.empty()) {
                if (d_node* first = ownerOf(named[0])) {
                    std::vector<d_node*> out{first};
                    stands = without(out, true);
                }
            } else {
                std::vector<d_node*> dims;
                for (d_node* d : b.owner)
                    if (d != nullptr && std::find(dims.begin(), dims.end(), d) == dims.end())
                        dims.push_back(d);
                constexpr size_t kTriedAlone = 32;
                for (size_t k = 0; k < dims.size() && dims.size() <= kTriedAlone && !stands; ++k) {
                    std::vector<d_node*> out{dims[k]};
                    stands = without(out, false);
                }
            }
            if (!stands) {
                b.par = inconsistent;
                std::copy(named.begin(), named.end(), failed.begin());
                sys.faileds = static_cast<int>(named.size());
                sys.result = SLVS_RESULT_INCONSISTENT;
            }
        }
    } else if (held) {
        sys.result = SLVS_RESULT_OKAY;
    }
    ++s.counts.solves;
    s.counts.heldDrags += held ? 1 : 0;
    s.counts.lastGeometries = static_cast<int>(geoms.size());
    int dims = 0;
    for (d_node* d : s.dims)
        dims += in.count(d->g[0]) && !d->g[0]->fixed ? 1 : 0;
    s.counts.lastDimensions = dims;

    if (sys.result != SLVS_RESULT_OKAY) {
        const int status = sys.result == SLVS_RESULT_INCONSISTENT ? G_OVER_DEFINED : G_NOT_CONSISTENT;
        std::unordered_set<g_node*> marked;
        for (int i = 0; i < sys.faileds; ++i) {
            const size_t c = failed[i] - 1;
            if (c >= b.owner.size())
                continue;
            if (d_node* d = b.owner[c]) {
                for (int k = 0; k < d->count; ++k)
                    if (d->g[k])
                        marked.insert(d->g[k]);
            } else if (b.lineOf[c]) {
                marked.insert(b.lineOf[c]);
            }
        }
        // Without a list of culprits the whole set is in doubt.
        if (marked.empty())
            marked.insert(geoms.begin(), geoms.end());
        for (g_node* g : all)
            if (marked.count(g))
                Report(g, g->fixed ? G_FIXED : status);
        // Nor does a move an earlier solve left for the data model to take.
        double still[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (g_node* g : geoms)
            DCM_transform(still, g->ag);
        switch (sys.result) {
        case SLVS_RESULT_INCONSISTENT: return remember(DCM_INCONSISTENT);
        case SLVS_RESULT_TOO_MANY_UNKNOWNS: return remember(DCM_TOO_MANY_UNKNOWNS);
        default: return remember(DCM_NOT_CONVERGED);
        }
    }

    for (const Placed& p : b.placed) {
        g_node* g = p.node;
        if (g->fixed) {
            if (!held)
                Report(g, G_FIXED);
            continue;
        }
        double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const double x0 = b.Value(p.param), y0 = b.Value(p.param + 1);
        if (g->type == DCM_LINE) {
            const double x1 = b.Value(p.param + 2), y1 = b.Value(p.param + 3);
            const double ox = p.before[2] - p.before[0], oy = p.before[3] - p.before[1];
            const double nx = x1 - x0, ny = y1 - y0;
            const double a = std::atan2(ox * ny - oy * nx, ox * nx + oy * ny);
            const double c = std::cos(a), sn = std::sin(a);
            m[0][0] = c, m[0][1] = -sn, m[1][0] = sn, m[1][1] = c;
            m[0][2] = x0 - (c * p.before[0] - sn * p.before[1]);
            m[1][2] = y0 - (sn * p.before[0] + c * p.before[1]);
        } else {
            m[0][2] = x0 - p.before[0];
            m[1][2] = y0 - p.before[1];
        }
        DCM_transform(m, g->ag);
        if (!held)
            Report(g, sys.dof > 0 ? G_UNDER_DEFINED : G_WELL_DEFINED);
    }
    return remember(DCM_SOLVED);
}

int Worse(int a, int b) { return a != DCM_SOLVED ? a : b; }

// A dimension that reaches fixed geometry alone belongs to no set, so no solve moves anything
// for it: it holds as the geometry lies, or the solve fails.
int FixedDimensions(const dimension_system::Impl& s)
{
    for (const d_node* d : s.dims) {
        bool fixedOnly = d->count > 0;
        for (int k = 0; k < d->count && fixedOnly; ++k)
            fixedOnly = d->g[k] != nullptr && d->g[k]->fixed;
        if (fixedOnly && !HoldsAsLying(d))
            return DCM_INCONSISTENT;
    }
    return DCM_SOLVED;
}

}  // namespace

g_node* DCM_add_g(dimension_system* s, void* ag)
{
    auto* g = new g_node;
    g->ag = ag;
    g->type = DCM_g_identify(ag) == DCM_LINE ? DCM_LINE : DCM_POINT;
    g->seq = s->impl->nextSeq++;
    s->impl->geoms.insert(g);
    s->impl->order.push_back(g);
    return g;
}

static d_node* AddD(dimension_system* s, void* ad, std::initializer_list<g_node*> gs)
{
    for (g_node* g : gs)
        if (!g || !s->impl->geoms.count(g))
            return nullptr;
    auto* d = new d_node;
    d->ad = ad;
    for (g_node* g : gs) {
        g->known = false;
        d->g[d->count++] = g;
        if (std::find(g->dims.begin(), g->dims.end(), d) == g->dims.end())
            g->dims.push_back(d);
    }
    s->impl->dims.insert(d);
    return d;
}

d_node* DCM_add_d(dimension_system* s, void* ad, g_node* g1, g_node* g2) { return AddD(s, ad, {g1, g2}); }

d_node* DCM_add_d4(dimension_system* s, void* ad, g_node* g1, g_node* g2, g_node* g3, g_node* g4)
{
    return AddD(s, ad, {g1, g2, g3, g4});
}

void DCM_fix(dimension_system* s, g_node* g)
{
    if (g && s->impl->geoms.count(g)) {
        g->fixed = true;
        g->at[0] = g_node::kUnsolved;
        for (d_node* d : g->dims)
            for (int k = 0; k < d->count; ++k)
                d->g[k]->known = false;
    }
}

void DCM_erase_d(dimension_system* s, d_node* d)
{
    if (!d || !s->impl->dims.erase(d))
        return;
    for (int k = 0; k < d->count; ++k) {
        // Its sets lost a dimension: what their last solve answered no longer stands.
        d->g[k]->at[0] = g_node::kUnsolved;
        d->g[k]->known = false;
        auto& list = d->g[k]->dims;
        list.erase(std::remove(list.begin(), list.end(), d), list.end());
    }
    delete d;
}

void DCM_erase_g(dimension_system* s, g_node* g)
{
    if (!g || !s->impl->geoms.count(g))
        return;
    const std::vector<d_node*> on = g->dims;
    for (d_node* d : on)
        DCM_erase_d(s, d);
    s->impl->geoms.erase(g);
    auto& order = s->impl->order;
    order.erase(std::remove(order.begin(), order.end(), g), order.end());
    delete g;
}

int DCM_evaluate(dimension_system* s, int, g_node**, int)
{
    int result = DCM_SOLVED;
    for (const auto& component : Components(s->impl->order))
        result = Worse(result, SolveComponent(*s->impl, component, {}));
    result = Worse(result, FixedDimensions(*s->impl));
    // Fixed geometry that no free geometry reaches still answers its status.
    for (g_node* g : s->impl->order)
        if (g->fixed)
            Report(g, G_FIXED);
    return result;
}

int DCM_re_evaluate(dimension_system* s, int n, g_node** list, int, int mode)
{
    return DCM_evaluate(s, n, list, mode);
}

int DCM_evaluate_changed(dimension_system* s)
{
    int result = DCM_SOLVED;
    for (const auto& component : Components(s->impl->order))
        result = Worse(result, Unchanged(component) ? component.front()->result
                                                    : SolveComponent(*s->impl, component, {}));
    return Worse(result, FixedDimensions(*s->impl));
}

void DCM_settled(dimension_system* s)
{
    for (g_node* g : s->impl->order)
        if (g->pending) {
            Place(g, g->at);
            g->pending = false;
        }
}

int DCM_move_and_evaluate(dimension_system* s, int n, g_node** gs, DCM_matrix** transforms, int)
{
    int result = DCM_SOLVED;
    std::unordered_set<g_node*> done;
    for (int i = 0; i < n; ++i) {
        g_node* g = gs[i];
        if (!g || g->fixed || !s->impl->geoms.count(g) || done.count(g))
            continue;
        const std::vector<g_node*> component = ComponentOf(g);
        done.insert(component.begin(), component.end());
        std::vector<std::pair<g_node*, DCM_matrix*>> moves;
        for (int j = 0; j < n; ++j)
            if (std::find(component.begin(), component.end(), gs[j]) != component.end())
                moves.emplace_back(gs[j], transforms[j]);
        result = Worse(result, SolveComponent(*s->impl, component, moves));
    }
    return result;
}

void DCM_constraint_balance(dimension_system* s, int* freedoms, int* equations, int* conflicts)
{
    // The counts come from the constraints as they would be written, without solving.
    Builder b(s->impl->order);
    *freedoms = b.freedoms;
    *equations = b.equations;
    *conflicts = 0;
}

void DCM_delete_dimension_system(dimension_system* s)
{
    for (d_node* d : s->impl->dims)
        delete d;
    for (g_node* g : s->impl->geoms)
        delete g;
    s->impl->dims.clear();
    s->impl->geoms.clear();
    s->impl->order.clear();
}

DCM_solve_counts DCM_counts(const dimension_system* s) { return s->impl->counts; }
