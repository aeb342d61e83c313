// One loop's linear program: the half-planes of every neighbour pair, the bounds of
// every piece (its step and the marker's edges) and the boundary's height,
// minimising the boundary's x.

#include "compact/compaction/CompactionProblem.h"
#include "compact/simplex/LinearProgrammingSimplexMethod.h"

std::unique_ptr<LinearProgrammingSimplexMethod> CompactionProblem::BuildLoopProgram()
{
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
    if (r == 0)
        solution = values;
    else if (r == 1 || r == 2)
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
    while (region.NextRow(cA, cB, &c0)) {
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
    const double t = minDistTol, g = gap, w = markerWidth;
    for (int32_t k = 0; k < pieceCount; ++k) {
        const CompactionPiece& p = pieces[static_cast<std::size_t>(k)];
        const InterfacePoint c = p.Reference();
        const int32_t x = 2 * k, y = 2 * k + 1;
        if (fixedPieces[k] != 0) {
            AddRow(solver, Equal, c.x, x, 1.0);
            AddRow(solver, Equal, c.y, y, 1.0);
            continue;
        }
        const GeomBoundBox& box = p.bounds;
        AddRow(solver, MoreOrEqual, box.xmin <= g ? c.x - box.xmin + t : c.x - g, x, 1.0);
        AddRow(solver, LessOrEqual, c.x + g, x, 1.0);
        AddRow(solver, MoreOrEqual, box.ymin <= g ? c.y - box.ymin + t : c.y - g, y, 1.0);
        AddRow(solver, LessOrEqual, box.ymax + g >= w ? c.y + w - box.ymax : c.y + g, y, 1.0);
    }
    AddRow(solver, Equal, pieces[static_cast<std::size_t>(pieceCount)].Reference().y, 2 * pieceCount + 1,
           1.0);
}
