#include "parametrix/solver/HeldDrag.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <algorithm>
#include <cmath>

namespace parametrix_solver {
namespace {

// One equation: its value and its derivatives by at most twelve parameters (two point-line
// distances).
struct Row {
    double f = 0.0;
    int n = 0;
    Slvs_hParam p[12] = {};
    double d[12] = {};
    void Add(Slvs_hParam h, double v)
    {
        p[n] = h;
        d[n++] = v;
    }
};

class Equations {
public:
    Equations(const std::vector<Slvs_Param>& par, const std::vector<Slvs_Entity>& ent) : par_(par), ent_(ent)
    {}

    // The constraint's equations appended to rows; false for a kind not written here.
    bool Write(const Slvs_Constraint& c, std::vector<Row>& rows) const
    {
        switch (c.type) {
        case SLVS_C_PT_PT_DISTANCE: rows.push_back(Distance(c.ptA, c.ptB, c.valA)); return true;
        case SLVS_C_PT_LINE_DISTANCE: rows.push_back(LineDistance(c.ptA, c.entityA, c.valA)); return true;
        case SLVS_C_PT_ON_LINE: rows.push_back(LineDistance(c.ptA, c.entityA, 0.0)); return true;
        case SLVS_C_POINTS_COINCIDENT:
            for (int k = 0; k < 2; ++k) {
                Row r;
                const Slvs_hParam a = Param(c.ptA, k), b = Param(c.ptB, k);
                r.f = Value(a) - Value(b);
                r.Add(a, 1.0);
                r.Add(b, -1.0);
                rows.push_back(r);
            }
            return true;
        case SLVS_C_VERTICAL:
        case SLVS_C_HORIZONTAL: {
            const int k = c.type == SLVS_C_VERTICAL ? 0 : 1;
            const Slvs_Entity& line = Entity(c.entityA);
            Row r;
            const Slvs_hParam a = Param(line.point[0], k), b = Param(line.point[1], k);
            r.f = Value(a) - Value(b);
            r.Add(a, 1.0);
            r.Add(b, -1.0);
            rows.push_back(r);
            return true;
        }
        case SLVS_C_PARALLEL: rows.push_back(Parallel(c.entityA, c.entityB)); return true;
        case SLVS_C_EQUAL_LENGTH_LINES: {
            const Slvs_Entity &a = Entity(c.entityA), &b = Entity(c.entityB);
            rows.push_back(
                Difference(Distance(a.point[0], a.point[1], 0.0), Distance(b.point[0], b.point[1], 0.0)));
            return true;
        }
        // Distances compared with distances are taken without their side.
        case SLVS_C_EQ_LEN_PT_LINE_D: {
            const Slvs_Entity& a = Entity(c.entityA);
            rows.push_back(Difference(Distance(a.point[0], a.point[1], 0.0),
                                      Unsigned(LineDistance(c.ptA, c.entityB, 0.0))));
            return true;
        }
        case SLVS_C_EQ_PT_LN_DISTANCES:
            rows.push_back(Difference(Unsigned(LineDistance(c.ptA, c.entityA, 0.0)),
                                      Unsigned(LineDistance(c.ptB, c.entityB, 0.0))));
            return true;
        default: return false;
        }
    }

private:
    const Slvs_Entity& Entity(Slvs_hEntity h) const { return ent_[h - 1]; }
    Slvs_hParam Param(Slvs_hEntity point, int k) const { return Entity(point).param[k]; }
    double Value(Slvs_hParam h) const { return par_[h - 1].val; }

    Row Distance(Slvs_hEntity a, Slvs_hEntity b, double value) const
    {
        const Slvs_hParam ax = Param(a, 0), ay = Param(a, 1), bx = Param(b, 0), by = Param(b, 1);
        const double dx = Value(ax) - Value(bx), dy = Value(ay) - Value(by);
        const double len = std::hypot(dx, dy);
        Row r;
        r.f = len - value;
        const double ux = len > 0 ? dx / len : 0.0, uy = len > 0 ? dy / len : 0.0;
        r.Add(ax, ux);
        r.Add(ay, uy);
        r.Add(bx, -ux);
        r.Add(by, -uy);
        return r;
    }

    // The signed distance of a point from a line, positive on the right of its direction.
    Row LineDistance(Slvs_hEntity point, Slvs_hEntity lineEntity, double value) const
    {
        const Slvs_Entity& line = Entity(lineEntity);
        const Slvs_hParam px = Param(point, 0), py = Param(point, 1);
        const Slvs_hParam x0 = Param(line.point[0], 0), y0 = Param(line.point[0], 1);
        const Slvs_hParam x1 = Param(line.point[1], 0), y1 = Param(line.point[1], 1);
        const double vx = Value(x1) - Value(x0), vy = Value(y1) - Value(y0);
        const double qx = Value(px) - Value(x0), qy = Value(py) - Value(y0);
        const double n = std::hypot(vx, vy);
        Row r;
        if (n == 0.0) {
            r.f = std::hypot(qx, qy) - std::fabs(value);
            return r;
        }
        const double s = qx * vy - qy * vx;
        r.f = s / n - value;
        // d(s/n) = ds/n - s dn/n^2
        const double k = s / (n * n * n);
        r.Add(px, vy / n);
        r.Add(py, -vx / n);
        r.Add(x0, (-vy + qy) / n + k * vx);
        r.Add(y0, (-qx + vx) / n + k * vy);
        r.Add(x1, -qy / n - k * vx);
        r.Add(y1, qx / n - k * vy);
        return r;
    }

    // The sine of the angle between two lines.
    Row Parallel(Slvs_hEntity la, Slvs_hEntity lb) const
    {
        const Slvs_Entity &a = Entity(la), &b = Entity(lb);
        const Slvs_hParam ax0 = Param(a.point[0], 0), ay0 = Param(a.point[0], 1);
        const Slvs_hParam ax1 = Param(a.point[1], 0), ay1 = Param(a.point[1], 1);
        const Slvs_hParam bx0 = Param(b.point[0], 0), by0 = Param(b.point[0], 1);
        const Slvs_hParam bx1 = Param(b.point[1], 0), by1 = Param(b.point[1], 1);
        const double ux = Value(ax1) - Value(ax0), uy = Value(ay1) - Value(ay0);
        const double wx = Value(bx1) - Value(bx0), wy = Value(by1) - Value(by0);
        const double nu = std::hypot(ux, uy), nw = std::hypot(wx, wy);
        Row r;
        if (nu == 0.0 || nw == 0.0)
            return r;
        const double c = ux * wy - uy * wx, scale = nu * nw;
        r.f = c / scale;
        // d(c/(|u||w|)) by u: (dc/du) / scale - f u / |u|^2; likewise by w.
        const double dux = wy / scale - r.f * ux / (nu * nu), duy = -wx / scale - r.f * uy / (nu * nu);
        const double dwx = -uy / scale - r.f * wx / (nw * nw), dwy = ux / scale - r.f * wy / (nw * nw);
        r.Add(ax1, dux);
        r.Add(ay1, duy);
        r.Add(ax0, -dux);
        r.Add(ay0, -duy);
        r.Add(bx1, dwx);
        r.Add(by1, dwy);
        r.Add(bx0, -dwx);
        r.Add(by0, -dwy);
        return r;
    }

    static Row Unsigned(Row r)
    {
        if (r.f < 0) {
            r.f = -r.f;
            for (int i = 0; i < r.n; ++i)
                r.d[i] = -r.d[i];
        }
        return r;
    }

    static Row Difference(const Row& a, const Row& b)
    {
        Row r = a;
        r.f = a.f - b.f;
        for (int i = 0; i < b.n; ++i)
            r.Add(b.p[i], -b.d[i]);
        return r;
    }

    const std::vector<Slvs_Param>& par_;
    const std::vector<Slvs_Entity>& ent_;
};

// The steps stop once every equation holds to this (centimetres, or the sine of an angle).
constexpr double kHolds = 1e-10;
// An equation the drag does not reach must hold this well at the start.
constexpr double kSettled = 1e-7;
constexpr int kMaxSteps = 40;

}  // namespace

bool SolveHeld(std::vector<Slvs_Param>& par, const std::vector<Slvs_Entity>& ent,
               const std::vector<Slvs_Constraint>& con, Slvs_hGroup group,
               const std::vector<Slvs_hParam>& held)
{
    // Columns for the moving parameters; held and other groups' parameters stay put.
    std::vector<int> column(par.size() + 1, -1);
    std::vector<char> isHeld(par.size() + 1, 0);
    for (Slvs_hParam h : held)
        if (h >= 1 && h <= par.size())
            isHeld[h] = 1;
    int columns = 0;
    for (size_t i = 0; i < par.size(); ++i)
        if (par[i].group == group && !isHeld[par[i].h])
            column[par[i].h] = columns++;
    const std::vector<Slvs_Param> start = par;

    const Equations eq(par, ent);
    std::vector<Row> rows;
    double squares = 0.0;  // of the last evaluation
    auto evaluate = [&](double& worst) {
        rows.clear();
        for (const Slvs_Constraint& c : con)
            if (c.group == group && !eq.Write(c, rows))
                return false;
        worst = squares = 0.0;
        for (const Row& r : rows) {
            worst = std::max(worst, std::fabs(r.f));
            squares += r.f * r.f;
        }
        return std::isfinite(squares);
    };
    auto giveUp = [&] {
        par = start;
        return false;
    };

    double worst = 0.0;
    if (!evaluate(worst))
        return giveUp();
    // The equations the drag does not touch must already hold: otherwise the set is not what
    // its last solve left, or these equations do not read the constraints as the library does.
    for (const Row& r : rows) {
        bool touched = false;
        for (int i = 0; i < r.n && !touched; ++i)
            touched = isHeld[r.p[i]];
        if (!touched && std::fabs(r.f) > kSettled) {
            return giveUp();
        }
    }

    using Sparse = Eigen::SparseMatrix<double>;
    Eigen::SimplicialLDLT<Sparse> ldlt;
    std::vector<Eigen::Triplet<double>> entries;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (worst <= kHolds) {
            return true;
        }
        const int m = static_cast<int>(rows.size());
        entries.clear();
        Eigen::VectorXd f(m);
        for (int i = 0; i < m; ++i) {
            f[i] = rows[i].f;
            for (int k = 0; k < rows[i].n; ++k)
                if (const int c = column[rows[i].p[k]]; c >= 0)
                    entries.emplace_back(i, c, rows[i].d[k]);
        }
        if (columns == 0)
            return giveUp();
        Sparse jac(m, columns);
        jac.setFromTriplets(entries.begin(), entries.end());
        // The least change that meets the linearised equations: J^T (J J^T)^-1 f, damped a
        // little so that equations that repeat one another (a line's length beside a
        // parallel) leave the system solvable.
        Sparse normal = jac * jac.transpose();
        for (int i = 0; i < m; ++i)
            normal.coeffRef(i, i) += 1e-12;
        ldlt.compute(normal);
        if (ldlt.info() != Eigen::Success)
            return giveUp();
        const Eigen::VectorXd y = ldlt.solve(f);
        const Eigen::VectorXd dx = jac.transpose() * y;
        // Halve the step until it does not make things worse.
        const std::vector<Slvs_Param> before = par;
        const double was = squares;
        double t = 1.0, next = 0.0;
        bool better = false;
        for (int tries = 0; tries < 8 && !better; ++tries, t *= 0.5) {
            for (size_t i = 0; i < par.size(); ++i)
                if (const int c = column[par[i].h]; c >= 0)
                    par[i].val = before[i].val - t * dx[c];
            better = evaluate(next) && squares < was;
        }
        if (!better) {
            return giveUp();
        }
        worst = next;
    }
    if (worst <= kHolds)
        return true;
    return giveUp();
}

}  // namespace parametrix_solver
