#pragma once
// The column builder: gathers the pieces still to place whose length suits a column
// width, decides how many of them stack across the fabric step, and lays the column
// into the world, bottom-up or from the region's top edge down.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "laymoralgo/core/NScores.h"
#include "laymoralgo/geometry/NCol.h"
#include "laymoralgo/geometry/NSegment.h"
#include "laymoralgo/geometry/NValues.h"

class NComp;
class NFront;
class NInst;
class NWorld;

class NLaymorCol {
public:
    // Takes the profiles of the world around the region; they are not refreshed.
    NLaymorCol(NWorld* world, const NBox& region, int cells);
    // Forgets the clearances cached in the components: they hold only for these profiles.
    ~NLaymorCol();
    NLaymorCol(const NLaymorCol&) = delete;
    NLaymorCol& operator=(const NLaymorCol&) = delete;

    static bool IsCompFit(double a, double b, double lo, double hi, double maxCross);
    // Entries of the family (-1 for any) whose length, lengthwise or crosswise, lies in
    // [lo, hi] with a cross size of at most maxCross; one entry per piece still wanted.
    void GetComps(NCol& col, int family, double lo, double hi, double maxCross) const;
    // Recomputes the orientation kind of every entry for the band; orientations and
    // folds start at the kind's first code.
    void PrepareCol(NCol& col, double lo, double hi, double maxCross) const;
    // How many leading entries stack within the span, and the mean width and gap factor.
    void Init(NCol& col);
    // y extent of the first count entries stacked with their clearances.
    double StackHeight(const NCol& col, int count);
    // How far the upper box may sink into the lower one: at most 0.
    double PairGap(const NComp& a, int oa, const NComp& b, int ob);
    // What the column leaves between two entries stacked on each other beyond their gap:
    // straight edges laid exactly on each other would share a sliver of interior once
    // their outlines are placed and rounded. Far below anything a cut or a check of the
    // strip (a billionth of its height) can see.
    double ColumnHair() const { return 1e-11 * m_worldRect.Height(); }

    // Gathers the entries of a widening band around colWidth, sorts them by width and
    // chooses the column; nonzero when a column with at least one entry was chosen.
    int Build(NCol& col, int family, bool top, double colWidth, double span, double maxLength, double ratio);
    bool Choose(NCol& col);
    // Shuffles the entries into and out of the column and turns some of them.
    bool Scramble(NCol& col);
    // Random local moves (turn, swap, exchange with an outside entry) kept when they
    // lower the score; the span allowance cools to the strict span.
    bool Improve(NCol& col, double allowedSpan, double x);
    int CheckSwap(NCol& col, double s, int i, int j);
    static void SwapEntries(NCol& col, int i, int j);
    // Lower is better; sets usedSpan and the column's value.
    double ColScore(NCol& col, double allowedSpan, double& colValue);
    // Stacks the column's entries from the region's edge into their points; the y extent.
    double ColLength(NCol& col);

    // Lays the first nofInsts entries; on failure the world is left as it was.
    bool Put(NCol& col, double& out);
    // Lays the column at its stacked positions and slides it as one block; adds nothing
    // unless every instance passes.
    bool PutAsBlock(NCol& col, double& out);
    double FoldedPairGap(const NCol& col, int lower, int upper);
    NInst* PutInst(NComp* comp, double y, int orient, int fold, double xOffset);
    void SnapFold(const NComp& comp, int orient, int fold, NPos& p) const;
    void RemoveColInsts(NCol& col, int count);

    // Room above (below) the orientation laid against the region's top (bottom) edge,
    // and how far left of the region it may start with its bottom at y; cached in the
    // component for the builder's life.
    double TopClearance(NComp& c, int o);
    double BottomClearance(NComp& c, int o);
    double LeftClearance(NComp& c, int o, int fold, double y);
    // The column's y positions with its clearances; the y extent the column needs.
    double StackPositions(NCol& col);
    void LeftPositions(NCol& col);

    // The x at which a piece with left profile side, put at cell k, touches front.
    static double FastBump(const NProfile& front, int k, const NProfile& side);
    // The area that r closes against the front.
    static double FastFrontAdd(const NFront& front, const NBox& r);
    // Value of the piece less the area it closes against the front; higher is better.
    double FastFrontScore(const NFront& front, const NComp& c, int o, int fold, const NPos& p) const;
    double GetScore() const;

    // The three candidates of a front step, each written into the record and scored
    // by the world score with its instances laid; the world is left as it was and the
    // record's entries hold no live instance. kNoScore when there is none.
    bool FillCol(NCol& col, const NFront& front, int s, double* out);
    bool FillCol(NCol& col, bool top, double colWidth, double span, double maxLength, double ratio, int tries,
                 double* out);
    void FillColParams(const NFront& front, int s, int& top, double& colWidth, double& span, double& ratio);
    bool FillSeg(NCol& col, const NFront& front, double* out);
    bool FillBound(NCol& col, const NFront& front, int s, double* out);
    // The world score with the piece slid into contact from p (p then holds where it
    // came to rest); kNoScore when it does not come to rest inside the marker and free.
    double GetInstScore(bool top, NComp* c, int o, int fold, NPos& p);
    // Moves the upper part of a chosen column of flat pieces up to the region's top,
    // opening the gap where the entries interlock least; maxTime picks the measure.
    void CompactCol(NCol& col, double height, double ymin, int maxTime);

    const NProfile& RightFront() const { return m_rightFront; }
    const NProfile& BehindFront() const { return m_behindFront; }
    const NProfile& Ceiling() const { return m_ceiling; }
    const NProfile& Floor() const { return m_floor; }

    void SetColumn(bool top, double colWidth, double span, double ratio)
    {
        m_top = top;
        m_colWidth = colWidth;
        m_span = span;
        m_ratio = ratio;
    }
    const NBox& Region() const { return m_region; }
    // The build that serves the strategies: gaps from the outlines, no offset retry in
    // Put, and laid instances taken out even where they became stays.
    void SetSecondBuild(bool second) { m_second = second; }

private:
    double EntryWidth(const NCol& col, int i) const;
    int ChooseFold(const NCol& col, int i) const;
    // Orientations the world's balance allows entry i: a random one, or the one after
    // its current; 999 when none.
    int RandomSetOrient(const NCol& col, int i) const;
    int NextSetOrient(const NCol& col, int i) const;
    // Counts the entry (or every column entry but one) as placed in its component, so
    // that the world's orientation balance sees it.
    void PlaceColInst(const NCol& col, int i, bool add) const;
    void PlaceColInsts(const NCol& col, int except, bool add) const;
    bool ScrambleBySets(NCol& col);
    double ColValue(const NCol& col) const;
    double ColCost(const NCol& col) const;
    void BuildProfiles();
    double CellOf(double y) const;

    struct SegBest {
        NComp* comp = nullptr;
        bool top = false;
        int orient = 0, fold = 0;
        NPos point;
        double score = kNoScore;
        void Keep(NComp* c, bool t, int o, int f, const NPos& p, double s);
    };
    bool RunSeg(const NFront& front, SegBest& best);
    bool RunSegComp(const NFront& front, NComp& c, int o, bool& top, NPos& p, double& score);
    bool RunSegCompFold(const NFront& front, NComp& c, int o, bool upper, NPos& p, double& score);
    double RunBounds(const NFront& front, int s, SegBest& best);
    double CheckComp(const NFront& front, int s, NComp& c, SegBest& best);
    void ScorePlace(const NFront& front, NComp& c, const NPos& p, int o, int fold, SegBest& best);
    void BoundDepth(const NComp& c, int o, int fold, NPos& p) const;

    NWorld* m_world;
    NBox m_region;
    NSegment m_base;
    double m_cellsPerUnit = 1.0;
    bool m_top = false;
    double m_colWidth = 0;
    double m_span = 0;
    double m_ratio = 1;
    int m_cells = 128;
    bool m_second = false;
    NBox m_worldRect;
    NProfile m_behindFront, m_rightFront, m_rightFrontAlt, m_ceiling, m_floor;
    // The gaps of stacked pairs, in an open table of a power of two slots (an empty slot has
    // no first piece): the column's improvement reads every pair of its column at each swap
    // it tries, and tries more swaps the more pieces remain.
    struct GapSlot {
        const NComp* a = nullptr;
        const NComp* b = nullptr;
        int oa = 0, ob = 0;
        double gap = 0.0;
    };
    static std::size_t GapSlotOf(const NComp* a, int oa, const NComp* b, int ob, std::size_t mask);
    void KeepGap(const GapSlot& slot);
    std::vector<GapSlot> m_gaps;
    std::size_t m_gapCount = 0;
    // The scores of the changes the improvement judged against its column as it stands, at
    // one allowed span: while it takes none it proposes the same ones again and again. A
    // change is the entry put at one place (its orientation and fold, its component) or two
    // places exchanged (top bit of place); the scores are forgotten when a change is taken or
    // the span moves.
    struct JudgedChange {
        std::uint64_t place = 0, what = 0, which = 0;
        bool operator==(const JudgedChange&) const = default;
    };
    struct JudgedSlot {
        JudgedChange change;
        std::uint32_t round = 0;  // valid while it is the improvement's round
        double score = 0.0, usedSpan = 0.0;
    };
    double JudgedScore(NCol& col, double allowedSpan, const JudgedChange& change);
    static std::size_t JudgedSlotOf(const JudgedChange& change, std::size_t mask);
    void ForgetJudged();
    bool m_judging = false;
    std::uint64_t m_judgedSpan = 0;
    std::uint32_t m_round = 0;
    std::size_t m_judgedCount = 0;
    std::vector<JudgedSlot> m_judged;
};
