/*
 * Holds what placing code asks about one component: its box and area, its boxes and side profiles
 * at an orientation, its placed counts, priorities and cached rasters. SetOutline is the root of
 * the derived values, measuring the box and area that GetBox, GetProfile and InitPriority work
 * from. FacingSide turns a marker side into the component's own side, for profiles and edge gaps
 * alike. AddPlaced and RemovePlaced keep the per-orientation counts that the bundle methods read.
 */
#include "laymoralgo/core/NComp.h"

#include "laymoralgo/core/EngineServices.h"

#include <algorithm>

int FacingSide(int side, int orient)
{
    const int q = orient & 3;
    // Adding 4 before the second remainder keeps a negative difference in 0..3. Side 0 at orient 1
    // gives (-1 + 4) % 4 = 3, the bottom; at orient 5 the mirror step makes that (4 - 3) % 4 = 1,
    // the top.
    const int turned = ((side - q) % 4 + 4) % 4;
    // A mirror of y exchanges top and bottom and keeps right and left.
    return orient > 3 ? (4 - turned) % 4 : turned;
}

NComp::NComp(const NShape& outline) { SetOutline(outline); }

// Written by hand because the unique_ptr rasters rule out a memberwise copy. A new member reaches
// copies only if it is added here.
NComp::NComp(const NComp& o)
    : quantity(o.quantity), itsID(o.itsID), placedInsts(o.placedInsts), placedPieces(o.placedPieces),
      index(o.index), rotations(o.rotations), turnMask(o.turnMask), flipAllowance(o.flipAllowance),
      foldMask(o.foldMask), owned(o.owned), groupScore1(o.groupScore1), groupScore2(o.groupScore2),
      priority1(o.priority1), priority2(o.priority2), groupNumber(o.groupNumber), familyKey(o.familyKey),
      piecesPerBundle(o.piecesPerBundle), patternMark(o.patternMark), direction(o.direction),
      styleIndex(o.styleIndex), sizeIndex(o.sizeIndex), pieceNumber(o.pieceNumber)
{
    SetOutline(o.m_outline);
    ForgetCaches();
    for (int m = 0; m < 2; ++m)
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < kFolds; ++k)
                m_profiles[m][s][k] = o.m_profiles[m][s][k];
    std::copy(std::begin(o.orientPieces), std::end(o.orientPieces), orientPieces);
}

NComp::~NComp() { ClearCaches(); }

void NComp::ForgetCaches()
{
    std::fill(std::begin(topClearance), std::end(topClearance), -1.0);
    std::fill(std::begin(bottomClearance), std::end(bottomClearance), -1.0);
    for (int o = 0; o < 8; ++o)
        for (int k = 0; k < kFolds; ++k) {
            m_rasters[o][k].reset();  // a copy never shares them: each component owns its own
            m_leftClearance[o][k] = {};
        }
}

void NComp::ClearProfiles()
{
    for (auto& bySide : m_profiles)
        for (auto& byFold : bySide)
            for (NProfile& p : byFold)
                p.Clear();
}

void NComp::ClearPlaced()
{
    placedInsts = 0;
    placedPieces = 0;
}

void NComp::FreeProfiles()
{
    for (auto& bySide : m_profiles)
        for (auto& byFold : bySide)
            for (NProfile& p : byFold)
                p.Free();
}

void NComp::ClearCaches()
{
    std::fill(std::begin(topClearance), std::end(topClearance), -1.0);
    std::fill(std::begin(bottomClearance), std::end(bottomClearance), -1.0);
    for (int o = 0; o < 8; ++o)
        for (int k = 0; k < kFolds; ++k) {
            m_rasters[o][k].reset();
            m_leftClearance[o][k] = {};
        }
    // Beyond what ForgetCaches does, a component with owned above zero also loses its outer ring,
    // while m_box and m_area keep their old values.
    if (owned > 0)
        m_outline.Outer().SetCount(0);
}

void NComp::SetOutline(const NShape& outline)
{
    m_outline = outline;
    m_box = m_outline.BoundingBox();
    m_area = m_outline.Area();
    // Must come last, since the first priority is computed from the box and area just measured.
    InitPriority();
}

NBox NComp::GetBox(int orient, int fold) const
{
    NBox b = m_box;
    if ((orient & 3) == 1 || (orient & 3) == 3) {
        const double cx = (b.minx + b.maxx) / 2, cy = (b.miny + b.maxy) / 2;
        const double hw = b.Width() / 2, hh = b.Height() / 2;
        // The centre stays and the half sizes change places: a 10 by 4 box from (0, 0) becomes (3,
        // -3) to (7, 7). Folding follows the turn, so the fold cuts the box as it lies on the
        // marker.
        b = NBox(cx - hh, cy - hw, cx + hh, cy + hw);
    }
    FoldBox(b, fold);
    return b;
}

void NComp::AddPlaced(int pieces, int orient)
{
    placedInsts += 1;
    placedPieces += pieces;
    orientPieces[orient & 7] += pieces;
}

// Takes back one AddPlaced, so it needs the same pieces and orient; otherwise the bundle counts of
// two orientations drift.
void NComp::RemovePlaced(int pieces, int orient)
{
    placedInsts -= 1;
    placedPieces -= pieces;
    orientPieces[orient & 7] -= pieces;
}

double NComp::GetEdgeGap(int side, int orient) const { return edgeGaps[FacingSide(side, orient)]; }

// Picks the stored profile of the own side that faces s, moves its values to the box centre with
// a, then out to the marker side with b. For a 10 by 4 box, s 0 and o 1, the own side is 3, a = 2
// and b = 2, so a stored value v becomes 4 - v. At o 0 the two shifts cancel and the stored values
// come back unchanged.
void NComp::GetProfile(int s, int o, int k, NProfile& P, bool useMirrored) const
{
    double W = m_box.Width(), H = m_box.Height();
    const int q = o & 3;
    bool m = o > 3;
    const int e = FacingSide(s, o);
    double a = 0;
    bool negateFirst = false, negateLast = false;
    switch (e) {
    case 0:
        a = -W / 2;
        m = !m;
        break;
    case 1: a = -H / 2; break;
    case 2:
        a = W / 2;
        negateFirst = true;
        break;
    default:
        a = H / 2;
        negateFirst = true;
        m = !m;
        break;
    }
    // Own-side offsets above use the unturned box; the marker-side offsets below need the turned
    // one, so the swap has to sit between the two switches.
    if (q == 1 || q == 3)
        std::swap(W, H);
    double b = 0;
    switch (s) {
    case 0:
        b = W / 2;
        m = !m;
        break;
    case 1: b = H / 2; break;
    case 2:
        b = -W / 2;
        negateLast = true;
        break;
    default:
        b = -H / 2;
        negateLast = true;
        m = !m;
        break;
    }
    // With an up or down fold, the right and left sides are taken in stored order whatever the
    // turn; the next test does the same for left or right folds at top and bottom.
    if ((k & (4 | 8)) && (s == 0 || s == 2))
        m = false;
    if ((k & (1 | 2)) && (s == 1 || s == 3))
        m = false;
    const int fold = IsFoldIndex(k) ? k : 0;
    // Either the separately stored mirrored profile is used as it is, or the plain one is reversed
    // here; doing both would undo the flip.
    if (useMirrored) {
        P = m_profiles[m ? 1 : 0][e][fold];
    } else {
        P = m_profiles[0][e][fold];
        if (m)
            P.Reverse();
    }
    if (negateFirst)
        P.Negate();
    P.AddAll(a + b);
    if (negateLast)
        P.Negate();
}

int NComp::RandomOrient(int dir) const
{
    int first = -1;
    for (int c = 0; c < 8 && first < 0; ++c)
        if (IsOrientAllowedIn(c, dir))
            first = c;
    // Code 0 passes IsOrientAllowed for any rotations and mask, so it is an allowed answer even
    // when it misses the direction. Direction 2 with rotations 2 ends here, as quarter turns need
    // rotations above 2.
    if (first < 0) {
        EngineFaultAt(1, "no orientation suits the direction");
        return 0;
    }
    // With some code allowed the draw ends soon; the bound only guards the generator.
    for (int draw = 0; draw < 4096; ++draw) {
        const int c = EngineRand() % 8;
        if (IsOrientAllowedIn(c, dir))
            return c;
    }
    return first;
}

int NComp::NextOrient(int orient, int dir) const
{
    // The eighth step comes back to orient itself, so a sole suitable code is found again. With
    // rotations 2, no flips and direction 0, 0 leads to 2 and 2 to 0.
    for (int step = 1; step <= 8; ++step) {
        const int c = (orient + step) % 8;
        if (IsOrientAllowed(c) && IsOrientAllowedIn(c, dir))
            return c;
    }
    return orient;
}

int NComp::GetNofOrients() const { return std::max(rotations, 1) * (flipAllowance > 0 ? 2 : 1); }

int NComp::GetBundlesBegun(int orient) const
{
    const int b = std::max(1, piecesPerBundle);
    // Rounds up, so a started bundle counts: 7 pieces at 3 per bundle give 3 begun, while
    // GetBundlesComplete gives 2.
    return (orientPieces[orient & 7] + b - 1) / b;
}

int NComp::GetBundlesComplete(int orient) const
{
    return orientPieces[orient & 7] / std::max(1, piecesPerBundle);
}

void NComp::InitPriority()
{
    priority2 = -1.0;
    // A box 10 wide and 5 high with area 40 gives 40 + 12 = 52.
    priority1 = m_box.Height() * (m_box.Width() * 0.8) + m_area * 0.3;
}

void NComp::UpdatePriority1()
{
    if (groupScore1 >= 0) {
        priority1 = priority1 * 0.9 + 0.1 * (groupScore1 + m_area);
        // A score is used once; without a new one the next call raises the priority by a tenth
        // instead.
        groupScore1 = -1.0;
    } else {
        priority1 = priority1 * 1.1;
    }
}

void NComp::UpdatePriority2()
{
    if (priority2 >= 0) {
        if (groupScore2 >= 0)
            priority2 = 0.75 * priority2 + 0.25 * groupScore2;
    } else {
        // The first score is taken whole, later ones by a quarter: 80 followed by a score of 40
        // gives 70. A negative value means there is none yet.
        priority2 = groupScore2;
    }
}

bool NComp::IsInFamilies(const int* keys, int count) const
{
    // A component without a family fits any list, even an empty one; with a family, an empty list
    // matches nothing.
    if (familyKey < 0)
        return true;
    for (int i = 0; i < count; ++i)
        if (IsInFamily(keys[i]))
            return true;
    return false;
}

bool NComp::IsInFamily(int key) const { return key < 0 || familyKey < 0 || key == familyKey; }

void NComp::SetRaster(int orient, int fold, std::unique_ptr<NSpanGrid> grid, const NPos& origin)
{
    if (!IsFoldIndex(fold))
        return;
    // Ownership passes to the component and the raster held before is destroyed, so references to
    // it end here.
    m_rasters[orient & 7][fold] = std::move(grid);
    m_rasterOrigins[orient & 7][fold] = origin;
}
