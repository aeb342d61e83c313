/*
 * Writes chains of points straight into libslvs's arrays, solves them once to settle them, then
 * times further solves while one point is pushed along x. Handles count up from 1 in the order of
 * creation and later entries name earlier ones by number, so the order of the push_back calls
 * matters. The system takes its pointers only when the arrays are complete, because a growing
 * vector may move its storage.
 */
#include "parametrix/solver/peer/SlvsPeer.h"

// The library's header calls memset without including its header.
#include <cstring>

#include <slvs.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace slvspeer {

DragFigures DragWholeSystem(int pieces, int cross, int steps)
{
    std::vector<Slvs_Param> par;
    std::vector<Slvs_Entity> ent;
    std::vector<Slvs_Constraint> con;
    Slvs_hParam hp = 1;
    Slvs_hEntity he = 1;
    Slvs_hConstraint hc = 1;
    const Slvs_hGroup g1 = 1, g2 = 2;
    for (int i = 0; i < 3; ++i)
        par.push_back(Slvs_MakeParam(hp++, g1, 0));
    ent.push_back(Slvs_MakePoint3d(he++, g1, 1, 2, 3));
    double qw, qx, qy, qz;
    Slvs_MakeQuaternion(1, 0, 0, 0, 1, 0, &qw, &qx, &qy, &qz);
    for (double q : {qw, qx, qy, qz})
        par.push_back(Slvs_MakeParam(hp++, g1, q));
    // Parameters 4 to 7 are the quaternion just pushed; 1 to 3 are the origin.
    ent.push_back(Slvs_MakeNormal3d(he++, g1, 4, 5, 6, 7));
    const Slvs_hEntity wp = he;
    ent.push_back(Slvs_MakeWorkplane(he++, g1, 1, 2));
    auto point = [&](Slvs_hGroup g, double x, double y) {
        par.push_back(Slvs_MakeParam(hp, g, x));
        par.push_back(Slvs_MakeParam(hp + 1, g, y));
        ent.push_back(Slvs_MakePoint2d(he, g, wp, hp, hp + 1));
        hp += 2;
        return he++;
    };
    std::vector<Slvs_hEntity> pt;
    Slvs_hParam dragged = 0;
    for (int p = 0; p < pieces; ++p)
        for (int i = 0; i < 8; ++i) {
            const double a = i * 2 * M_PI / 8;
            // Read before point() takes it: this is the handle of the x about to be made, and its
            // y is the next one.
            if (p == 0 && i == 0)
                dragged = hp;
            // Only group g2 is solved, so point 4, in g1, stays fixed.
            pt.push_back(point(i == 4 ? g1 : g2, p * 30 + 10 * std::cos(a), 10 * std::sin(a)));
        }
    // The chord between neighbours is 7.65; five percent more, 8.04, makes the first solve move
    // the points.
    const double side = 10 * 2 * std::sin(M_PI / 8) * 1.05;
    for (int p = 0; p < pieces; ++p)
        for (int i = 0; i < 7; ++i)
            con.push_back(Slvs_MakeConstraint(hc++, g2, SLVS_C_PT_PT_DISTANCE, wp, side, pt[p * 8 + i],
                                              pt[p * 8 + i + 1], 0, 0));
    for (int k = 0; k < cross && k + 1 < pieces; ++k) {
        // The x distance as the adapter writes it: a unit upright through the first point.
        const Slvs_hEntity a = pt[k * 8], b = pt[(k + 1) * 8];
        const Slvs_hEntity h = point(g2, k * 30 + 10, 1);
        ent.push_back(Slvs_MakeLineSegment(he, g2, wp, a, h));
        const Slvs_hEntity up = he++;
        con.push_back(Slvs_MakeConstraint(hc++, g2, SLVS_C_VERTICAL, wp, 0, 0, 0, up, 0));
        con.push_back(Slvs_MakeConstraint(hc++, g2, SLVS_C_PT_PT_DISTANCE, wp, 1, a, h, 0, 0));
        con.push_back(Slvs_MakeConstraint(hc++, g2, SLVS_C_PT_LINE_DISTANCE, wp, 30.2, b, 0, up, 0));
    }
    Slvs_System sys{};
    sys.param = par.data();
    sys.params = static_cast<int>(par.size());
    sys.entity = ent.data();
    sys.entities = static_cast<int>(ent.size());
    sys.constraint = con.data();
    sys.constraints = static_cast<int>(con.size());
    std::vector<Slvs_hConstraint> failed(con.size());
    sys.failed = failed.data();
    sys.faileds = static_cast<int>(failed.size());
    Slvs_Solve(&sys, g2);
    DragFigures f;
    double total = 0;
    for (int s = 0; s < steps; ++s) {
        // The system points at this same storage, so the push is what the next solve starts from.
        for (Slvs_Param& q : par)
            if (q.h == dragged)
                q.val += 0.1;
        sys.dragged[0] = dragged;
        sys.dragged[1] = dragged + 1;
        const auto t0 = std::chrono::steady_clock::now();
        Slvs_Solve(&sys, g2);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        total += ms;
        f.worstMs = std::fmax(f.worstMs, ms);
        // The comparison adds 1 for a solve that did not succeed.
        f.notOkay += sys.result != SLVS_RESULT_OKAY;
    }
    f.meanMs = steps ? total / steps : 0;
    return f;
}

}  // namespace slvspeer
