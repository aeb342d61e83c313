// Learning how copies of one component pack together: rows, columns and grids of a
// trial world, each copy slid against the ones before it, orientations searched and
// trial worlds compared by their percent efficiency.

#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The orientation indices come in two groups of four, 4 to 7 for direction 2 and 0 to 3 otherwise,
// so a base plus an offset of 0 to 3 stays within LastIndex.
int BaseIndex(int direction) { return direction == 2 ? 4 : 0; }
int LastIndex(int direction) { return direction == 2 ? 7 : 3; }

double Snap(double v)
{
    const double r = std::round(v);
    return std::fabs(v - r) < 0.001 ? r : v;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 0.001; }

int SnapTag(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void NWorld::CopyWithTags(const NWorld& other)
{
    CopyFrom(other);
    for (int i = 0; i < GetNofInsts() && i < other.GetNofInsts(); ++i)
        m_insts[i]->gridTag = other.m_insts[i]->gridTag;
}

// Lays one copy for cell (patCol, patRow): each admitted orientation is slid from about half a
// marker away towards the cell, and the one whose far edge ends lowest stays. A gain must exceed
// 0.001, so ties go to the lower index.
void NWorld::PlaceNextInst(NComp* comp)
{
    DebugLine("*DO NWorld& operator+(NComp* comp) \n");
    if (!comp || !m_boundsInst)
        return;
    const double w0 = comp->GetOrientWidth(0, 0), h0 = comp->GetOrientHeight(0, 0);
    const double H = GetHeight(), L = GetLength();
    const NBox B = m_boundsInst->GetPlacedBox();
    if (!(B.maxy / 2 >= H && B.maxx / 2 >= L))
        return;
    const bool dir2 = comp->direction == 2;
    const NPos pos = dir2 ? NPos(patCol * h0 + patOrigin.x, patRow * w0 + patOrigin.y)
                          : NPos(patCol * w0 + patOrigin.x, patRow * h0 + patOrigin.y);
    const int last = LastIndex(comp->direction);
    const bool column = patStep == 3;
    // The slide runs on to almost one piece extent beyond the cell, so a copy can nest into its
    // predecessor; the factor stops it just short of the full extent.
    const double s = 0.999999 * (column ? (dir2 ? w0 : h0) : (dir2 ? h0 : w0));
    NSegment path;
    if (column) {
        const double M = Snap(B.maxy - h0) / 2;
        if (B.maxy < M || M < H)
            return;
        path = NSegment(NPos(pos.x, pos.y + M), NPos(pos.x, pos.y - s));
    } else {
        const double M = Snap(B.maxx / 2);
        if (B.maxx < M || M < L)
            return;
        path = NSegment(NPos(pos.x + M, pos.y), NPos(pos.x - s, pos.y));
    }
    // The instances are of the world's own copy of the component when it holds one.
    NComp* own = GetNofComps() > 0 ? m_comps[0] : comp;
    std::unique_ptr<NInst> best;
    double bestEdge = 999999.0;
    for (int k = std::max(comp->startIndex, 0); k <= last; ++k) {
        const int o = OrientFromIndex(k);
        if (!comp->IsOrientAllowed(o))
            continue;
        // The extent compared is the width for direction 2 and the height otherwise. A turn is
        // tried only when it equals h0, which keeps the cell pitch computed above valid.
        if (!Near(dir2 ? comp->GetOrientWidth(o, 0) : comp->GetOrientHeight(o, 0), h0))
            continue;
        auto cand = std::make_unique<NInst>(own);
        cand->gridTag = NPos(patCol, patRow);
        cand->PlaceAt(path.start, o, 0);
        NTransform t;
        SlideInstAlong(*this, *cand, path, t);
        const NBox b = cand->GetPlacedOutline().BoundingBox();
        const double edge = column ? b.maxy : b.maxx;
        if (edge < bestEdge - 0.001) {
            bestEdge = edge;
            best = std::move(cand);
        }
        // Reached only by an orientation that passed both filters, so with patAllOrients 0 the
        // first admissible index from startIndex on is used, not necessarily startIndex itself.
        if (patAllOrients == 0)
            break;
    }
    if (best) {
        NInst* inst = best.release();
        if (AddInst(inst, false) < 0)
            delete inst;
        else
            inst->owned = 1;  // the trial world frees its own instances
    }
}

bool NWorld::PrepareTrial(NComp* comp)
{
    MakeTrialBounds(*comp);
    if (patRows > 5 || patCols > 5 || (patStep == 4 && patCols > 4))
        return false;
    if (GetNofComps() == 0) {
        NComp* copy = comp->Clone();
        copy->owned = 1;
        if (AddComp(copy) < 0)
            delete copy;
    }
    return true;
}

// Greedy fill through PlaceNextInst, with no going back over copies already laid. patStep 2 makes
// a row, 3 a column, 4 a grid built column by column; other values lay nothing.
void NWorld::MakePatternBestNext(NComp* comp)
{
    DebugLine("*DO NWorld& NWorld::MakePatternBestNext(NComp* comp)  \n");
    const int R = patRows, C = patCols;
    if (!PrepareTrial(comp))
        return;
    const int base = BaseIndex(comp->direction);
    if (patStep == 2) {
        patOrigin = NPos(0.5, 0);
        for (int c = 0; c < C; ++c) {
            patCol = c;
            patRow = 0;
            patAllOrients = 1;
            comp->startIndex = base;
            PlaceNextInst(comp);
        }
        patCols = C;
        patRows = 1;
        GetPercentEfficiency();
    } else if (patStep == 3) {
        patOrigin = NPos(0, 0);
        for (int r = 0; r < R; ++r) {
            patCol = 0;
            patRow = r;
            patAllOrients = 1;
            comp->startIndex = base;
            PlaceNextInst(comp);
        }
        patCols = 1;
        patRows = R;
        GetPercentEfficiency();
    } else if (patStep == 4) {
        patOrigin = NPos(0.5, 0);
        for (int c = 0; c < C; ++c) {
            patCol = c;
            // PlaceNextInst takes its slide direction from patStep, so it must read 3 while a grid
            // column is piled up; the 4 is put back after the last column.
            patStep = 3;
            for (int r = 0; r < R; ++r) {
                patRow = r;
                comp->startIndex = base;
                PlaceNextInst(comp);
            }
            if (c == 0) {
                PushColumnLeft(*this);
                SetColTags(0);
                continue;
            }
            NWorld copy;
            // The copy must be taken before DropCol: KeepCol leaves the new column alone in it and
            // DropCol leaves the earlier columns here, so AttachColumn gets the two parts as
            // separate worlds.
            copy.CopyWithTags(*this);
            copy.KeepCol(c);
            DropCol(c);
            AttachColumn(*this, copy);
            copy.SetColTags(c);
            AppendInstsOf(copy);
        }
        patStep = 4;
    }
}

// Piles a column with a prescribed starting orientation per row; offsets needs patRows entries,
// each 0 to 3. For direction 2 an offset of 3 starts at index 7, the last, with nothing to fall
// back on.
void NWorld::LearnStackOrients(NComp* comp, const int* offsets)
{
    if (!PrepareTrial(comp))
        return;
    patOrigin = NPos(0, 0);
    patStep = 3;
    for (int r = 0; r < patRows; ++r) {
        patCol = 0;
        patRow = r;
        patAllOrients = 0;
        comp->startIndex = BaseIndex(comp->direction) + offsets[r];
        PlaceNextInst(comp);
    }
    GetPercentEfficiency();
}

// Tries all 4^R orientation choices, 16 for two rows and 1024 for five, and keeps the most
// efficient pile.
void NWorld::SearchStackOrients(NComp* comp)
{
    const int R = std::clamp(patRows, 0, 5);
    MakeTrialBounds(*comp);
    int total = 1;
    for (int r = 0; r < R; ++r)
        total *= 4;
    std::unique_ptr<NWorld> best;
    double bestE = -200.0;
    int offsets[5] = {0, 0, 0, 0, 0};
    for (int n = 0; n < total; ++n) {
        // Reads n as a base 4 number, lowest digit first: n = 6 with two rows gives offsets 2 and
        // 1.
        for (int r = 0, v = n; r < R; ++r, v /= 4)
            offsets[r] = v % 4;
        auto trial = std::make_unique<NWorld>();
        trial->CopyWithTags(*this);
        trial->LearnStackOrients(comp, offsets);
        const double e = trial->GetPercentEfficiency();
        if (bestE < e - 0.001) {
            bestE = e;
            best = std::move(trial);
        }
    }
    if (best)
        CopyWithTags(*best);
}

void NWorld::TryBothDirections(NComp* comp)
{
    NWorld p, q;
    p.CopyWithTags(*this);
    q.CopyWithTags(*this);
    const bool stack = patStep == 3;
    comp->direction = 1;
    if (stack)
        p.SearchStackOrients(comp);
    else
        p.MakePatternBestNext(comp);
    comp->direction = 2;
    if (stack)
        q.SearchStackOrients(comp);
    else
        q.MakePatternBestNext(comp);
    // Equal efficiency goes to direction 1. The second trial left comp at 2, so the winner's
    // direction has to be written back, to the world's own component as well.
    const bool first = p.GetPercentEfficiency() >= q.GetPercentEfficiency();
    CopyWithTags(first ? p : q);
    comp->direction = first ? 1 : 2;
    if (GetNofComps() > 0)
        m_comps[0]->direction = comp->direction;
}

// patRow has two meanings: with patStep 1 it is the index of the instance whose orientation the
// next one on the pile repeats, with 3 it is the number of the column to duplicate.
void NWorld::PatternStep()
{
    if (GetNofComps() != 1)
        return;
    NComp* comp = m_comps[0];
    if (patStep == 1) {
        if (patRow < 0 || patRow >= GetNofInsts())
            return;
        comp->startIndex = IndexFromOrient(m_insts[patRow]->GetOrient());
        patCol = 0;
        patRow = GetNofInsts();
        patOrigin = NPos(0, 0);
        patStep = 3;
        patAllOrients = 0;
        PlaceNextInst(comp);
    } else if (patStep == 3) {
        NWorld copy;
        copy.CopyWithTags(*this);
        copy.KeepCol(patRow);
        const int c = static_cast<int>(GetMaxTags().x) + 1;
        AttachColumn(*this, copy);
        copy.SetColTags(c);
        AppendInstsOf(copy);
    }
}

// Searches a pile of two, adds a third copy turned like the first, then duplicates column 0 twice:
// 2, 3, 6 and 9 instances when each placement succeeds.
void NWorld::LearnPattern(NComp* comp)
{
    patStep = 3;
    patCols = 1;
    patRows = 2;
    comp->direction = 1;
    TryBothDirections(comp);
    patRow = 0;
    patStep = 1;
    PatternStep();
    // The step before left patRow at 2, the old instance count; column 0 has to be named again or
    // KeepCol would keep nothing.
    patRow = 0;
    patStep = 3;
    PatternStep();
    patStep = 3;
    PatternStep();
    patRows = 3;
    patCols = 3;
    patStep = 4;
}

void NWorld::LearnGridPattern(NComp* comp)
{
    comp->direction = 1;
    patStep = 4;
    patCols = 3;
    patRows = 3;
    TryBothDirections(comp);
    patStep = 4;
    patCols = 3;
    patRows = 3;
}

void NWorld::KeepCol(int c)
{
    for (int i = GetNofInsts() - 1; i >= 0; --i)
        if (SnapTag(m_insts[i]->gridTag.x) != c)
            RemoveInst(m_insts[i]);
}

void NWorld::DropCol(int c)
{
    for (int i = GetNofInsts() - 1; i >= 0; --i)
        if (SnapTag(m_insts[i]->gridTag.x) == c)
            RemoveInst(m_insts[i]);
}

void NWorld::SetColTags(int c)
{
    for (int i = 0; i < GetNofInsts(); ++i)
        m_insts[i]->gridTag = NPos(c, i);
}

NPos NWorld::GetMaxTags() const
{
    NPos m(0, 0);
    for (const NInst* i : m_insts) {
        m.x = std::max(m.x, i->gridTag.x);
        m.y = std::max(m.y, i->gridTag.y);
    }
    return m;
}

// Equal area is taken as the sign that both worlds hold the same component. Copies are rebound to
// this world's one, so they do not depend on other, which callers here let go out of scope.
void NWorld::AppendInstsOf(const NWorld& other)
{
    if (GetNofComps() != 1 || other.GetNofComps() != 1 ||
        !Near(m_comps[0]->GetArea(), other.m_comps[0]->GetArea()))
        return;
    for (const NInst* src : other.m_insts) {
        auto* copy = new NInst(*src);
        copy->gridTag = src->gridTag;
        copy->Rebind(m_comps[0]);
        copy->owned = 1;
        if (AddInst(copy, false) < 0)
            delete copy;
    }
}

void NWorld::TransformInsts(const NTransform& t)
{
    for (NInst* i : m_insts)
        i->ApplyTransform(t);
}

void NWorld::TransposeInsts()
{
    if (!m_boundsInst || m_boundsInst->GetPlacedBox().maxx < GetHeight())
        return;
    // The clockwise quarter turn takes (3, 1) to (1, -3) and the mirroring to (1, 3): x and y
    // swap, which is why the bounds' length is checked against the height.
    NTransform t;
    t.RotateAbout(-std::acos(-1.0) / 2, NPos(0, 0));
    t.Scale(1, -1);
    TransformInsts(t);
}

// Compares exactly, where KeepCol rounds; this suits tags set from whole numbers. The first match
// wins, and -1 means none.
int NWorld::FindInstByTag(const NPos& tag) const
{
    for (int i = 0; i < GetNofInsts(); ++i)
        if (m_insts[i]->gridTag.x == tag.x && m_insts[i]->gridTag.y == tag.y)
            return i;
    return -1;
}
