/*
 * Builds a marker on the world round by round. Each round of RunBuild has AddCol lay the best of
 * several trial candidates at a step of the front, then has FillHoles lay pieces in the strip
 * behind it. The world's instance list, the front and the component run's raster describe the same
 * pieces, so whoever adds or removes instances must bring the other two along. ImproveEnd repeats
 * whole runs on an ever shorter marker, and the entries at the end hand the world to one of four
 * strategies.
 */
#include "laymoralgo/run/NLaymorRun.h"

#include "laymoralgo/core/ComponentProfiles.h"
#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NLaymorCol.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/run/NPacker.h"
#include "laymoralgo/strategy/NIrregular.h"
#include "laymoralgo/strategy/NMatchSet.h"
#include "laymoralgo/strategy/NRectangleStrategy.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNone = kNoScore;

// Whether the record's entries, laid as they stand, lie inside the marker clear of the
// world's pieces and of each other.
bool IsRecordSound(const NWorld& world, const NCol& record)
{
    // The instances are made in a copy and deleted below, so the record gets no pointers from this
    // check.
    NCol col(record);
    col.MakeInstances();
    bool ok = true;
    for (int i = 0; ok && i < col.nofInsts; ++i) {
        ok = col.inst[i] && IsPlaceFree(world, *col.inst[i]);
        // Each pair is met once, and the outlines are compared only where the boxes already
        // overlap.
        for (int j = 0; ok && j < i; ++j)
            ok = !(BoxesOverlap(col.inst[i]->GetPlacedBox(), col.inst[j]->GetPlacedBox()) &&
                   ShapesInteract(col.inst[i]->GetPlacedOutline(), col.inst[j]->GetPlacedOutline()));
    }
    for (int i = 0; i < col.nofInsts; ++i)
        delete col.inst[i];
    return ok;
}

}  // namespace

NLaymorRun::NLaymorRun(NWorld* w) : world(w), compRun(*w, 4000, 1)
{
    DebugLine("*DO NLaymorRun::NLaymorRun - NWorld \n");
    const double width = WorldRect().Height();
    // Set before PrepareProfiles, which takes it. A marker no wider than 0.001, or a world without
    // a bounds instance, gets 1.0 instead of a division by almost nothing.
    cellsPerUnit = width > 0.001 ? cells / width : 1.0;
    PrepareGapAreas(*world);
    PrepareProfiles(*world, cellsPerUnit);
    PrepareNest();
}

NBox NLaymorRun::WorldRect() const
{
    const NInst* b = world->GetBoundsInst();
    return b ? b->GetPlacedBox() : NBox(0, 0, 0, 0);
}

void NLaymorRun::PrepareNest()
{
    for (int i = 0; i < world->GetNofComps(); ++i)
        world->GetComp(i)->InitPriority();
    world->MakeGroups();
    compRun.SetRegion(-1.0, -1.0);
}

void NLaymorRun::TagInsts(int n, int tag)
{
    for (int i = std::max(n, 0); i < world->GetNofInsts(); ++i)
        world->GetInst(i)->SetRound(tag);
}

void NLaymorRun::AddInstsToFront(int n, NFront& front) const
{
    for (int i = std::max(n, 0); i < world->GetNofInsts(); ++i) {
        const NBox& b = world->GetInst(i)->GetPlacedBox();
        front.AddRect(b, b.Width() * b.Height());
    }
}

// The leftmost start among the pieces that touch the front: behind it the strip can be filled.
// When none touches, the result is 1e9, which FillHoles cuts back to the marker's end.
double NLaymorRun::GetFillTo(const NFront& front) const
{
    double x = 1e9;
    for (int i = 0; i < world->GetNofInsts(); ++i) {
        const NBox& b = world->GetInst(i)->GetPlacedBox();
        bool top = false, bottom = false, right = false;
        front.TouchFlags(b, top, bottom, right);
        if (top || bottom || right)
            x = std::min(x, b.minx);
    }
    return x;
}

void NLaymorRun::ClearRegion() { compRun.region.ClearRows(); }

void NLaymorRun::BlockBeyond(double x)
{
    // A run on a shortened marker: the rows past its end are taken, so nothing is laid
    // there.
    const double s = world->GetRasterScale();
    // Rounded down, so a row that lies only partly inside is taken too: at scale 2 from minx 0, an
    // end at 10.3 blocks from row 20 on.
    const int first = std::max(0, static_cast<int>(std::floor(s * (x - WorldRect().minx))));
    for (int r = first; r < compRun.region.RowCount(); ++r)
        compRun.region.Row(r).AddSpan(0, compRun.region.Width());
}

// Adds the instances from n on to the raster. Only n = 0 empties it first, so after pieces were
// moved or removed a call with a later n would leave their old cells taken. The call with 0 also
// wipes the rows BlockBeyond took; a shortened run must block them again afterwards.
void NLaymorRun::UpdateRegion(int n)
{
    DebugLine("*DO NLaymorRun::UpdateRegion n:%d \n", n);
    if (n == 0)
        ClearRegion();
    for (int i = std::max(n, 0); i < world->GetNofInsts(); ++i)
        compRun.AddToRegion(*world->GetInst(i));
}

// Asks the callback whether to go on; without a callback the answer is yes. With marker set, a
// complete marker shorter than the one kept so far is copied first, so it survives whatever the
// run does to the world next.
bool NLaymorRun::UpdateCB(bool marker)
{
    DebugLine("*DO NLaymorRun::UpdateCB - marker \n");
    if (marker && world->GetNofInsts() > world->GetNofStays() && world->IsAllPlaced()) {
        const double length = world->GetLength(-1);
        if (!m_complete || length < m_completeLength - 1e-9) {
            m_complete = std::make_unique<NInstList>();
            world->CopyInstsFrom(*m_complete, world->GetNofStays());
            m_completeLength = length;
        }
    }
    return updateCB ? updateCB(marker) : true;
}

void NLaymorRun::ForgetComplete()
{
    m_complete.reset();
    m_completeLength = 0.0;
}

// True only when the world's loose pieces were replaced by the kept marker. It leaves the world
// alone when nothing was kept or when the present marker is complete and no longer than the kept
// one.
bool NLaymorRun::KeepShortestComplete()
{
    if (!m_complete)
        return false;
    if (world->IsAllPlaced() && world->GetLength(-1) <= m_completeLength + 1e-9)
        return false;
    world->DeleteLooseInstsFrom(world->GetNofStays());
    world->PutInstCopies(*m_complete);
    UpdateRegion(0);
    return true;
}

void NLaymorRun::ReportProgress()
{
    // 30 elapsed out of a limit of 120 reports 25. With a limit of 0 the division yields infinity
    // or no number, which is reported as 1.
    const double q = static_cast<double>(EngineTime() - startTime) / maxTime * 100.0;
    int percent = std::isfinite(q) ? static_cast<int>(q) : 1;
    percent = std::min(std::max(percent, 1), 99);
    if (progressCB)
        progressCB(percent);
}

int NLaymorRun::FillHoles(double fillTo)
{
    DebugLine("*DO NLaymorRun::FillHoles - fillTo:%f \n", fillTo);
    const double hole = MaxGapArea(*world);
    fillTo = std::min(fillTo, WorldRect().maxx);
    // filledTo only moves forward within a run, so a strip that was filled once is not searched
    // again.
    if (fillTo <= filledTo)
        return 1;
    world->UpdateBundles();
    std::vector<int> families{-1};
    if (world->GetBySets())
        families = world->GetOpenFamilies();
    // By sets, holes are filled only while exactly one family is open. Otherwise filledTo stays
    // where it is, and the same strip is still to be filled at a later call.
    if (families.size() == 1) {
        const int first = world->GetNofInsts();
        compRun.RunWorld(filledTo, fillTo, hole, families[0], 1);
        filledTo = fillTo;
        // The negative step number tells hole fillers from the pieces RunBuild tags with the
        // positive one.
        TagInsts(first, -steps);
    }
    return 1;
}

int NLaymorRun::PlaceBand(const NFront& front, int s, double band)
{
    const NFront::Step& st = front.GetStep(s);
    // The components still wanted, larger first with a random weight each, so that
    // rounds differ.
    std::vector<std::pair<double, NComp*>> order;
    for (int i = 0; i < world->GetNofComps(); ++i) {
        NComp* c = world->GetComp(i);
        if (world->GetInstsWanted(*c) <= 0 || !world->IsCompAllowedBySets(*c))
            continue;
        // The factor is 0.7 plus 0.6 times the fraction: area 100 with fraction 0 weighs 70, while
        // area 80 with fraction 0.5 weighs 80 and goes first.
        const double weight = c->GetArea() * (0.7 + 0.6 * RandomFraction());
        order.emplace_back(weight, c);
    }
    // Stable, so that equal weights keep the component order and the same random numbers give the
    // same band.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    int added = 0;
    for (const auto& [weight, c] : order) {
        (void)weight;
        // Bit 2: the band reaches on by the piece's own length, so that the piece can
        // start anywhere in it.
        added += compRun.RunComp(*c, st.x, std::min(st.x + band, WorldRect().maxx), 2);
    }
    return added;
}

// Lays one candidate and returns 1, or returns 0 when no step of the front takes any. At each step
// a column, a single piece, a bound and a band compete with the choice of closing the pocket.
// Closing it changes the front and starts the search over from the first step.
int NLaymorRun::AddCol(NFront& front)
{
    DebugLine("*DO NLaymorRun::AddCol\n");
    // The front's frame: a run on a shortened marker ends there.
    const NBox rect = front.GetFrame();
    const double avgLength = GetMeanLength();
    world->UpdateBundles();
    int s = -1;
    int added = 0;
    for (;;) {
        const double base = FrontScore(*world, false);
        // Each candidate's gain over the present front is damped by a fresh random
        // factor, so that rounds try different steps.
        const auto damp = [base](double c) {
            // A missing candidate keeps its mark; scaled, it could pass for a real score.
            if (c <= kNone)
                return c;
            // Gains shrink and losses grow, but neither crosses the base. With base 10 and
            // fraction 0.5, k is 0.3: a score of 20 becomes 17, and a score of 0 becomes -3.
            const double k = 0.6 * RandomFraction();
            return c > base ? (c - base) * (1 - k) + base : (c - base) * (1 + k) + base;
        };
        front.Smooth(avgLength / 5, ShortestCrossFitting(*world, -1, -1) / 2);
        s = front.NextStepUp(s);
        if (s < 0)
            break;
        double scoreSeg = kNone;
        if (front.GetStepCount() > 1) {
            // Closing the pocket is scored on a copy; the real front is closed only after every
            // candidate has lost.
            NFront closed = front;
            closed.ClosePocket(s);
            scoreSeg = damp(WorldScore(*world, closed, true));
        }
        const NFront::Step& st = front.GetStep(s);
        NLaymorCol builder(world, NBox(st.x, st.y0, rect.maxx, st.y1), cells);
        builder.SetSecondBuild(m_stopFlag != nullptr);
        Dump("AddCol: After laymorCol");
        NCol colInsts, pieceInsts, boundInsts;
        double scoreCol = kNone, scorePiece = kNone, scoreBound = kNone;
        builder.FillCol(colInsts, front, s, &scoreCol);
        DumpCol("AddCol: After FillCol", colInsts);
        if (nofRuns % 4 != 0 && world->GetMode() > 1 && scoreCol > kNone && front.GetStepCount() == 1 &&
            colInsts.nofInsts > 1) {
            // The reworked positions are not slid: they are kept only when they are sound.
            const NCol chosen(colInsts);
            builder.CompactCol(colInsts, st.y1 - st.y0, st.y0, maxTime);
            if (!IsRecordSound(*world, colInsts))
                colInsts = chosen;
        }
        // A column needs at least two pieces; one alone competes as pieceInsts.
        if (colInsts.nofInsts <= 1)
            scoreCol = kNone;
        scoreCol = damp(scoreCol);
        builder.FillSeg(pieceInsts, front, &scorePiece);
        DumpCol("AddCol: After FillSeg", pieceInsts);
        scorePiece = damp(scorePiece);
        // The bound is tried only where a column or a single piece was found.
        if (scoreCol > kNone || scorePiece > kNone) {
            builder.FillBound(boundInsts, front, s, &scoreBound);
            DumpCol("AddCol: After FillBound", boundInsts);
            scoreBound = damp(scoreBound);
        }
        // A candidate may trail a rival by less than 0.001 and still win, so near ties go to the
        // one tested first: band, column, bound, piece. Column 5.0 against bound 5.0005 lays the
        // column. When closing the pocket leads by 0.001 or more, none of them wins.
        const auto wins = [](double c, double a, double b, double d) {
            return c > kNone && a - 0.001 < c && b - 0.001 < c && d - 0.001 < c;
        };
        // A band of pieces laid by the component run from the step on, weighed like
        // the others and taken out again unless it wins.
        double scoreBand = kNone;
        // Everything from this index on is the band on trial. The index stays valid for the chosen
        // record too, because a losing band is deleted before the record is restored.
        const int first = world->GetNofInsts();
        if (PlaceBand(front, s, avgLength * (0.5 + RandomFraction())) > 0)
            scoreBand = damp(FrontScore(*world, false));
        if (scoreBand > kNone && wins(scoreBand, std::max(scoreCol, scoreBound), scorePiece, scoreSeg)) {
            UpdateRegion(first);
            added = 1;
            break;
        }
        if (world->GetNofInsts() > first) {
            // Only the rows the band took are painted again.
            int from = 0, to = -1;
            // The rows must be read while the band's instances are still in the world; after the
            // deletion there is nothing left to measure.
            const bool rows = compRun.RegionRows(*world, first, from, to);
            world->DeleteLooseInstsFrom(first);
            if (rows)
                compRun.RepaintRows(from, to);
            // Repainting may have freed rows past the shortened end, so they are taken again.
            if (rect.maxx < WorldRect().maxx)
                BlockBeyond(rect.maxx);
        }
        NCol* chosen = nullptr;
        if (wins(scoreCol, scoreBound, scorePiece, scoreSeg)) {
            DebugLine("    ******      Col \n");
            chosen = &colInsts;
        } else if (wins(scoreBound, scoreCol, scorePiece, scoreSeg)) {
            DebugLine("   ******       Bound \n");
            chosen = &boundInsts;
        } else if (wins(scorePiece, scoreCol, scoreBound, scoreSeg)) {
            DebugLine("   *******       Piece \n");
            chosen = &pieceInsts;
        }
        // The candidates were laid and scored in trial; the one that won is laid again
        // for good only when it is still sound as recorded.
        if (chosen && !IsRecordSound(*world, *chosen))
            chosen = nullptr;
        if (chosen) {
            if (chosen->Restore(*world) > 0) {
                UpdateRegion(first);
                Dump(chosen == &colInsts     ? "AddCol: After colInsts.Add"
                     : chosen == &boundInsts ? "AddCol: After boundInsts.Add"
                                             : "AddCol: After pieceInsts.Add");
                added = 1;
                break;
            }
        }
        // With a single step there is no pocket to close. The caller sees that no instance was
        // added and ends the run.
        if (front.GetStepCount() <= 1)
            break;
        // The pocket is given up, which may move the front's touching pieces further on, so the
        // holes behind them are filled before the next search.
        front.ClosePocket(s);
        FillHoles(GetFillTo(front));
        Dump(" After FillHoles");
        s = -1;
        UpdateCB(false);
    }
    DebugLine("           AddCol. nofInsts=%d\n", world->GetNofInsts());
    return added;
}

double NLaymorRun::Run(int rounds, bool isFresh, bool isUpdate, double length, double fraction)
{
    return RunBuild(nullptr, rounds, isFresh, isUpdate, length, fraction);
}

// The flag's presence, not its value, selects the second build. A null flag is therefore replaced
// by a local one, which lives as long as the call.
double NLaymorRun::Run(int* stopFlag, int rounds, bool isFresh, bool isUpdate, double length, double fraction)
{
    int unused = 0;
    return RunBuild(stopFlag ? stopFlag : &unused, rounds, isFresh, isUpdate, length, fraction);
}

void NLaymorRun::Dump(const char* label)
{
    if (m_stopFlag)
        tracer.DumpWorld(label, *world);
}

void NLaymorRun::DumpCol(const char* label, const NCol& col)
{
    if (m_stopFlag)
        tracer.DumpCol(label, col);
}

double NLaymorRun::RunBuild(int* stopFlag, int rounds, bool isFresh, bool isUpdate, double length,
                            double fraction)
{
    DebugLine("*DO NLaymorRun::Run - rounds:%d \n", rounds);
    ++nofRuns;
    // The second build (the strategies' runs) is told by its stop flag: its rounds tag
    // from 2 on, and it dumps the world as it goes.
    m_stopFlag = stopFlag;
    if (stopFlag) {
        *stopFlag = 0;
        ++itter;
        steps = 0;
    }
    if (world->GetTotalQuantity() / world->GetLayers() >= NWorld::kMaxInsts) {
        // The flag belongs to the caller's frame, so no return may leave the member pointing at
        // it.
        m_stopFlag = nullptr;
        return kNone;
    }
    if (fraction <= 0)
        fraction = 1.1;
    NBox rect = WorldRect();
    const bool shortened = length > 0 && length < rect.Width();
    if (length > 0)
        rect.maxx = rect.minx + length;
    filledTo = 0;
    std::vector<double> saved1, saved2;
    // A fresh run starts from the initial priorities; the saved scores are put back at its end.
    if (isFresh) {
        world->SaveScores(saved1, saved2);
        for (int i = 0; i < world->GetNofComps(); ++i)
            world->GetComp(i)->InitPriority();
    }
    // The order matters: the repaint starts by clearing every row, including blocked ones.
    UpdateRegion(0);
    if (shortened)
        BlockBeyond(rect.maxx);
    NFront front(rect);
    AddInstsToFront(0, front);
    steps = 1;
    bool done = false;
    // With rounds 0 the loop ends when the callback refuses, all pieces are placed, the wanted
    // share is reached or a round adds nothing.
    for (int i = 0; rounds == 0 || i < rounds; ++i) {
        if (stopFlag)
            ++steps;
        if (!UpdateCB(false))
            break;
        if (world->IsAllPlaced()) {
            done = true;
            break;
        }
        UpdatePieceAverages(*world);
        FillHoles(0.0);
        if (fraction < 1 && world->GetPlacedPieces() > fraction * world->GetTotalQuantity())
            break;
        const int first = world->GetNofInsts();
        AddCol(front);
        Dump("Run: After AddCol");
        TagInsts(first, steps);
        Dump("Run: After UpdateRegion");
        world->UpdateBundles();
        // With no bundle open, the front is rebuilt from all pieces. That drops the pockets AddCol
        // closed, so the next bundle can use them. Otherwise the new pieces alone are added and
        // closed pockets stay closed.
        if (world->GetBySets() && !world->HasOpenBundle()) {
            front.ResetFront();
            AddInstsToFront(0, front);
        } else {
            AddInstsToFront(first, front);
        }
        Dump("Run: After UpdateFront");
        // No step took a piece, so the rest of the marker is searched once for holes and the run
        // ends, complete or not.
        if (world->GetNofInsts() == first) {
            FillHoles(1e9);
            done = true;
            break;
        }
        FillHoles(GetFillTo(front));
        Dump("Run: After FillHoles");
        if (!stopFlag)
            ++steps;
        ReportProgress();
    }
    // An incomplete marker loses the area of its frame, 20 on a frame of 10 by 2, which ranks it
    // below a complete one of like score. An empty world has no score at all.
    double score = WorldScore(*world, front, true);
    if (!world->IsAllPlaced())
        score -= rect.Width() * rect.Height();
    if (world->GetNofInsts() == 0)
        score = kNone;
    if (stopFlag) {
        tracer.RunSummary(itter, steps, world->GetNofInsts(), score, world->GetEfficiency());
        Dump("Run");
    } else {
        tracer.RunSummary(world->GetNofInsts(), score, world->GetEfficiency());
    }
    if (isFresh)
        world->RestoreScores(saved1, saved2);
    // Learning follows the restore above, which could otherwise undo it, and takes only runs that
    // ended with every piece placed.
    if (mayLearn && isUpdate && done && world->IsAllPlaced()) {
        DivideMarkerWaist();
        world->UpdateGroupScores();
        world->UpdatePriorities();
    }
    m_stopFlag = nullptr;
    return score;
}

double NLaymorRun::RunAndImprove(double length, bool isFresh, bool isUpdate)
{
    double r = Run(0, isFresh, isUpdate, length, -1.0);
    if (world->IsAllPlaced()) {
        if (world->IsEndAtStay())
            r = 0.0;
        else if (r != 0.0)
            r = ImproveEnd(r);
    }
    return r;
}

// The end improvement shortens by a quarter percent a step, a whole run each: on a long
// marker that is hundreds of runs inside one round, so it stops when the run's time is up.
bool NLaymorRun::PastTimeLimit() const { return maxTime > 0 && EngineTime() - startTime > maxTime; }

double NLaymorRun::ImproveEnd(double score)
{
    DebugLine("*DO NLaymorRun::ImproveEnd  score:%f /n", score);
    if (!world->IsBeyondStays())
        return 0.0;
    double cur = world->GetLength(-1);
    double best = cur;
    for (;;) {
        // Checked before any piece is taken out, so running out of time leaves the marker whole.
        if (PastTimeLimit())
            return score;
        const double newLength = cur * 0.9975;
        if (newLength < 0.001)
            return score;
        NInstList beyond;
        // From 1000 the first try is 997.5. The pieces beyond it are held aside and the run has to
        // lay that many again on the shorter marker; n, read afterwards, is where its own pieces
        // begin.
        world->TakeInstsBeyond(beyond, newLength);
        const int n = world->GetNofInsts();
        const double saved = score;
        score = Run(0, false, false, newLength, -1.0);
        DebugLine("       Run(again). O=%d N=%d E=%f\n", n, world->GetNofInsts(), world->GetEfficiency());
        // The shorter marker did not take them all: the run's pieces go, the held ones return, and
        // the full repaint also frees the rows blocked past the shorter end.
        if (!world->IsAllPlaced()) {
            world->DeleteLooseInstsFrom(n);
            world->PutInsts(beyond);
            UpdateRegion(0);
            return saved;
        }
        cur = world->GetLength(-1);
        if (!(cur < best))
            return saved;
        best = cur;
    }
}

bool NLaymorRun::FillColumn(NCol& col, const NBox& region, bool top, double maxLength, double ratio,
                            int attempts, double* scoreOut)
{
    UpdatePieceAverages(*world);
    // The region stands in for the marker while the column is built, so that the slides
    // keep the pieces inside it; its cells keep the size of the marker's.
    const NBox rect = WorldRect();
    const NPos corners[4] = {{region.maxx, region.miny},
                             {region.maxx, region.maxy},
                             {region.minx, region.maxy},
                             {region.minx, region.miny}};
    // Both objects live on the stack and serve as the world's bounds, so the old bounds must be
    // back before this method returns.
    NComp frame(NShape(NPolygon(corners, 4)));
    NInst frameInst(&frame);
    NInst* bounds = world->GetBoundsInst();
    world->SetBoundsInst(&frameInst);
    // With 200 cells across a marker 80 high, a region 20 high gets 50. A very low region still
    // gets one cell.
    const int regionCells =
        rect.Height() > 0
            ? std::max(1, static_cast<int>(std::lround(cells * region.Height() / rect.Height())))
            : cells;
    // A length of 0 or less sets no cap beyond the region's own.
    if (maxLength <= 0)
        maxLength = region.Width();
    bool ok = false;
    {
        // The inner block ends the builder while the region is still the world's bounds.
        NLaymorCol builder(world, region, regionCells);
        ok = builder.FillCol(col, top, region.Width(), region.Height(), maxLength, ratio, attempts, scoreOut);
    }
    world->SetBoundsInst(bounds);
    return ok;
}

void NLaymorRun::Pack(int n)
{
    DebugLine("*DO NLaymorRun::Pack  -instance no. n:%d \n", n);
    // The distance follows the present length, so it shrinks from pass to pass: 500 gives 50.
    NPacker(world, n).Pack(world->GetLength(-1) / 10);
}

double NLaymorRun::RunOne(int* stopFlag, double length, bool isFresh, bool isUpdate)
{
    DebugLine("*DO NLaymorRun::RunOne. isFresh:%d, isUpdate:%d\n", isFresh, isUpdate);
    double r = Run(stopFlag, 0, isFresh, isUpdate, length, -1.0);
    if (world->IsAllPlaced() && r != 0.0)
        r = ImproveEnd(stopFlag, r);
    return r;
}

// Works as the overload without a flag, but runs the second build and measures each marker against
// the one just before it.
double NLaymorRun::ImproveEnd(int* stopFlag, double score)
{
    DebugLine("*DO NLaymorRun::ImproveEnd  score:%f /n", score);
    if (!world->IsBeyondStays())
        return 0.0;
    for (;;) {
        if (PastTimeLimit())
            return score;
        const double before = world->GetLength(-1);
        const double newLength = before * 0.9975;
        if (newLength == 0.0)
            return 0.0;
        NInstList beyond;
        world->TakeInstsBeyond(beyond, newLength);
        const int n = world->GetNofInsts();
        const double saved = score;
        score = Run(stopFlag, 0, false, false, newLength, -1.0);
        if (!world->IsAllPlaced()) {
            world->DeleteLooseInstsFrom(n);
            world->PutInsts(beyond);
            UpdateRegion(0);
            return saved;
        }
        // A marker that got no shorter would be shortened by the same step forever.
        if (!(world->GetLength(-1) < before))
            return score;
    }
}

int NLaymorRun::itter = 0;

namespace {

// Strategies 1 (matching), 2 (rectangles), 3 (irregular) and 4 (rectangles and irregular).
NLaymorRun::StrategyFn g_strategies[4] = {laymorDmatchInterface, laymorDRectangleInterface,
                                          laymorDIrregularInterface, laymorDRectIrrInterface};

}  // namespace

// Mode 1 is stored at index 0, and modes outside 1 to 4 are ignored. The table is shared by all
// runners. A null entry turns its mode off, since RunSimpleByMatching tests for it.
void NLaymorRun::SetStrategyEntry(int mode, StrategyFn entry)
{
    if (mode >= 1 && mode <= 4)
        g_strategies[mode - 1] = entry;
}

double NLaymorRun::RunByMatching(int mode, double stopEfficiency, int limit)
{
    DebugLine("*DO NLaymorRun::RunByMatching - maxTime:%d, stopEfficiency:%f \n", limit, stopEfficiency);
    // Limit and start are set together before the strategy runs, because PastTimeLimit and
    // ReportProgress read both.
    maxTime = limit;
    startTime = EngineTime();
    return RunSimpleByMatching(mode);
}

// Leaves limit and start as they were. A mode without an entry returns 0.0, yet the marker is
// still shown and progress reported.
double NLaymorRun::RunSimpleByMatching(int mode)
{
    double result = 0.0;
    DebugLine("*DO NLaymorRun::RunSimpleByMatching \n");
    if (mode >= 1 && mode <= 4 && g_strategies[mode - 1])
        g_strategies[mode - 1](0, world, this, &result);
    // Passing true also records the strategy's marker, if it is complete, for
    // KeepShortestComplete.
    UpdateCB(true);
    ReportProgress();
    return result;
}
