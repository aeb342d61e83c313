// One loop's linear program: the half-planes of every neighbour pair, the bounds of
// every piece (its step and the marker's edges) and the boundary's height,
// minimising the boundary's x.

#include <algorithm>
#include <limits>

#include "compact/compaction/CompactionProblem.h"
#include "compact/simplex/LinearProgrammingSimplexMethod.h"

void CompactionProblem::VariableBox(std::vector<double>& lower, std::vector<double>& upper) const
{
    const double t = minDistTol, g = gap, w = markerWidth;
    lower.assign(static_cast<std::size_t>(variableCount), 0.0);
    upper.assign(static_cast<std::size_t>(variableCount), std::numeric_limits<double>::infinity());
    for (int32_t k = 0; k < pieceCount; ++k) {
        const CompactionPiece& p = pieces[static_cast<std::size_t>(k)];
        const InterfacePoint c = p.Reference();
        const std::size_t x = 2 * static_cast<std::size_t>(k), y = x + 1;
        if (fixedPieces[k] != 0) {
            lower[x] = upper[x] = c.x;
            lower[y] = upper[y] = c.y;
            continue;
        }
        const GeomBoundBox& box = p.bounds;
        lower[x] = box.xmin <= g ? c.x - box.xmin + t : c.x - g;
        upper[x] = c.x + g;
        lower[y] = box.ymin <= g ? c.y - box.ymin + t : c.y - g;
        upper[y] = box.ymax + g >= w ? c.y + w - box.ymax : c.y + g;
    }
    const std::size_t by = 2 * static_cast<std::size_t>(pieceCount) + 1;
    lower[by] = upper[by] = pieces[static_cast<std::size_t>(pieceCount)].Reference().y;
}

namespace {
// How far inside its half-plane a row must stay over the whole box to be left out.
constexpr double kRedundantRowMargin = 1e-7;
}  // namespace

std::unique_ptr<LinearProgrammingSimplexMethod> CompactionProblem::BuildLoopProgram()
{
    VariableBox(lower, upper);
    // A free piece's variable counts from its lower bound, so that bound is the
    // solver's own non-negativity rather than a row with an artificial variable of
    // its own in the first phase. A box that is empty or reaches below 0 keeps both
    // rows, and fails as it would.
    shift.assign(lower.size(), 0.0);
    for (int32_t k = 0; k < pieceCount; ++k)
        for (std::size_t v = 2 * static_cast<std::size_t>(k); v < 2 * static_cast<std::size_t>(k) + 2; ++v)
            if (fixedPieces[k] == 0 && lower[v] >= 0.0 && upper[v] >= lower[v])
                shift[v] = lower[v];
    auto solver = std::make_unique<LinearProgrammingSimplexMethod>(variableCount, objective.data());
    solver->SetCallback(callback);
    for (int32_t k = 0; k < recordCount; ++k)
        for (NeighbourLink& link : pieces[static_cast<std::size_t>(k)].neighbours)
            AddPairRows(*solver, k, link);
    AddBoundRows(*solver);
    return solver;
}

void CompactionProblem::SolveLoop()
{
    std::unique_ptr<LinearProgrammingSimplexMethod> solver = BuildLoopProgram();
    std::vector<double> values = solution;
    const int32_t r = solver->Calculate(values.data());
    lastPivotCount = solver->PivotCount();
    if (r == 0) {
        for (std::size_t v = 0; v < values.size(); ++v)
            values[v] += shift[v];
        solution = values;
    } else if (r == 1 || r == 2)
        Stop(CompactionOverlaps);
    else
        Stop(static_cast<CompactionResult>(solver->StopCode()));
}

void CompactionProblem::AddPairRows(LinearProgrammingSimplexMethod& solver, int32_t a, NeighbourLink& link)
{
    const std::size_t ax = 1 + 2 * static_cast<std::size_t>(a);
    const std::size_t bx = 1 + 2 * static_cast<std::size_t>(link.index);
    ConstraintRegion& region = *link.region;
    region.SetReferencePoints(pieces[static_cast<std::size_t>(a)].Reference(),
                              pieces[static_cast<std::size_t>(link.index)].Reference());
    region.BuildLines();
    double cA[2], cB[2], c0 = 0.0;
    // A row that holds wherever the bound rows let both pieces go cannot bind: leaving
    // it out keeps the program's feasible points and its optimum, and spares the
    // tableau the rows of the far sides of a region.
    const auto least = [](double c, double lo, double hi) {
        return c >= 0.0 ? c * std::max(lo, 0.0) : c * hi;
    };
    const std::size_t va = ax - 1, vb = bx - 1;
    while (region.NextRow(cA, cB, &c0)) {
        const double worst = c0 + least(cA[0], lower[va], upper[va]) +
                             least(cA[1], lower[va + 1], upper[va + 1]) + least(cB[0], lower[vb], upper[vb]) +
                             least(cB[1], lower[vb + 1], upper[vb + 1]);
        if (worst > kRedundantRowMargin)
            continue;
        c0 += cA[0] * shift[va] + cA[1] * shift[va + 1] + cB[0] * shift[vb] + cB[1] * shift[vb + 1];
        // c0 + cA·A + cB·B ≥ 0, with a right-hand side that is not negative.
        const double sign = c0 >= 0.0 ? -1.0 : 1.0;
        row[0] = sign * -c0;
        row[ax] = sign * cA[0], row[ax + 1] = sign * cA[1];
        row[bx] = sign * cB[0], row[bx + 1] = sign * cB[1];
        solver.AddConstraint(c0 >= 0.0 ? LessOrEqual : MoreOrEqual, row.data());
    }
    row[0] = 0.0;
    row[ax] = row[ax + 1] = row[bx] = row[bx + 1] = 0.0;
}

void CompactionProblem::AddRow(LinearProgrammingSimplexMethod& solver, ConstraintKind kind, double b,
                               int32_t variable, double coefficient)
{
    row[0] = b;
    row[1 + static_cast<std::size_t>(variable)] = coefficient;
    solver.AddConstraint(kind, row.data());
    row[0] = 0.0;
    row[1 + static_cast<std::size_t>(variable)] = 0.0;
}

void CompactionProblem::AddBoundRows(LinearProgrammingSimplexMethod& solver)
{
    for (int32_t k = 0; k < pieceCount; ++k) {
        const int32_t x = 2 * k, y = 2 * k + 1;
        const std::size_t ux = static_cast<std::size_t>(x), uy = static_cast<std::size_t>(y);
        if (fixedPieces[k] != 0) {
            AddRow(solver, Equal, lower[ux], x, 1.0);
            AddRow(solver, Equal, lower[uy], y, 1.0);
            continue;
        }
        for (const int32_t v : {x, y}) {
            const std::size_t u = static_cast<std::size_t>(v);
            if (shift[u] == 0.0 && !(lower[u] == 0.0 && upper[u] >= 0.0))
                AddRow(solver, MoreOrEqual, lower[u], v, 1.0);
            AddRow(solver, LessOrEqual, upper[u] - shift[u], v, 1.0);
        }
    }
    const int32_t by = 2 * pieceCount + 1;
    AddRow(solver, Equal, lower[static_cast<std::size_t>(by)], by, 1.0);
}
