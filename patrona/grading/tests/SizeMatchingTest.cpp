// Size matching for merge and paste: the name-list helpers, the choice of a mode, and
// whole merges of designs built in memory, with their undo.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GradingTestEnv.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/SizeMatching.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

using Names = std::vector<std::string>;

// ---- the name lists ----

TEST(SizeNameMatching, NormalizeMakesNamesNonEmptyAndUnique)
{
    // A replacement name is S with a number that starts at the entry's own index: the empty first
    // entry becomes S0, and the repeated m at index 2 becomes S2. With S1 taken, index 1 moves on
    // to S2, so index 2 finds S2 in use and gets S3. The first holder of a name keeps it, and
    // names differing only in case count as repeated.
    const struct {
        Names in, out;
    } cases[] = {
        {{"", "M", "m"}, {"S0", "M", "S2"}},
        {{"S", "M", "L"}, {"S", "M", "L"}},
        {{"A", "a", "A"}, {"A", "S1", "S2"}},
        {{"S1", "x", "s1"}, {"S1", "x", "S2"}},
        {{"S1", "", ""}, {"S1", "S2", "S3"}},  // S1 taken: the counter moves on
        {{}, {}},
    };
    for (const auto& c : cases) {
        Names list = c.in;
        NormalizeSizeNames(list);
        EXPECT_EQ(list, c.out);
    }
}

TEST(SizeNameMatching, OrderAndSetComparisonsIgnoreCase)
{
    // The order test wants the same name at each index. The set test drops the index but still
    // wants equal counts, so S M is not the same set as S M L. Two empty lists are equal in both
    // tests.
    const struct {
        Names a, b;
        int order, set;
    } cases[] = {
        {{"S", "M"}, {"s", "m"}, 1, 1},
        {{"S", "M"}, {"M", "S"}, 0, 1},
        {{"S", "M"}, {"S", "M", "L"}, 0, 0},
        {{"S", "M"}, {"S", "L"}, 0, 0},
        {{}, {}, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameSizeOrder(c.a, c.b), c.order);
        EXPECT_EQ(SameSizeSet(c.a, c.b), c.set);
    }
}

TEST(SizeNameMatching, PermutationCarriesOneListIntoTheOtherOrder)
{
    // Entry i of the map is the place in the target list of name i of the source: S goes to 1, M
    // to 2, L to 0. The result 1 means there is something to rearrange, so the identity fills the
    // map and still returns 0. Lists that are empty or cannot be paired leave the map as it came,
    // which the starting 9 makes visible.
    const struct {
        Names from, to;
        int result;
        std::vector<int> map;  // as left in the map (it starts as {9})
    } cases[] = {
        {{"S", "M", "L"}, {"L", "s", "M"}, 1, {1, 2, 0}},
        {{"S", "M"}, {"s", "M"}, 0, {0, 1}},    // identity
        {{"S", "M"}, {"S", "M", "L"}, 0, {9}},  // counts differ
        {{"S", "X"}, {"S", "M"}, 0, {9}},       // a name missing
        {{}, {}, 0, {9}},
    };
    for (const auto& c : cases) {
        std::vector<int> map{9};
        EXPECT_EQ(BuildSizePermutation(map, c.from, c.to), c.result);
        EXPECT_EQ(map, c.map);
    }
}

TEST(SizeNameMatching, MarkNewSizesTellsWhetherNewOnesLieBetweenOldOnes)
{
    // The flags run parallel to the newer list, with 1 for a name the older one lacks. The result
    // turns 1 as soon as a new name stands before an old one, at the front too, as 36 before 38.
    // New names at the end alone give 0, and so does an empty older list.
    const struct {
        Names older, newer;
        std::vector<int> flags;
        int result;
    } cases[] = {
        {{"38", "42"}, {"36", "38", "40", "42"}, {1, 0, 1, 0}, 1},
        {{"38", "42"}, {"38", "42", "44", "46"}, {0, 0, 1, 1}, 0},
        {{"38", "42"}, {"36", "38", "42"}, {1, 0, 0}, 1},
        {{"38", "42"}, {"38", "42"}, {0, 0}, 0},
        {{}, {"A", "B"}, {1, 1}, 0},
        {{"m"}, {"M", "L"}, {0, 1}, 0},
    };
    for (const auto& c : cases) {
        std::vector<int> flags;
        EXPECT_EQ(MarkNewSizes(flags, c.older, c.newer), c.result);
        EXPECT_EQ(flags, c.flags);
    }
}

TEST(SizeNameMatching, MergedListHoldsIncomingThenCurrentOnlyNames)
{
    Names merged;
    std::vector<int> map;
    // The map runs parallel to the merged list and gives each name's index in the current list, or
    // -1 for a name found only among the incoming ones. 36 is at index 1 of the current list and
    // 34, merged fourth, at index 0, hence 1, 2, 3, 0, 4.
    BuildMergedSizeList({"36", "38", "40"}, {"34", "36", "38", "40", "42"}, merged, map);
    EXPECT_EQ(merged, (Names{"36", "38", "40", "34", "42"}));
    EXPECT_EQ(map, (std::vector<int>{1, 2, 3, 0, 4}));
    // The vectors still hold five entries from the call above, so the function has to replace
    // their contents, not append. A name present in both lists keeps its incoming spelling: S, not
    // s.
    BuildMergedSizeList({"S", "XL"}, {"s", "M"}, merged, map);
    EXPECT_EQ(merged, (Names{"S", "XL", "M"}));
    EXPECT_EQ(map, (std::vector<int>{0, -1, 1}));
}

// Runs merges without a user interface: the message box and the size dialog are replaced by hooks
// that record each call and answer from the fields at the end of the class. The hooks capture
// this, so every fixture object has to install its own.
class SizeMatchingTest : public GradingTestBase {
protected:
    void SetUp() override
    {
        GradingTestBase::SetUp();
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            messages.push_back(text);
            return 1;
        };
        SizeMatchHooks().AskSizeMatch = [this](CSizeMatchChoice& choice) {
            ++dialogs;
            // Recorded before a chosen mode overwrites it, so that a test can see what the
            // decision proposed.
            presetMode = choice.mode;
            choice.accepted = accept;
            if (chosenMode >= 0)
                choice.mode = chosenMode;
            choice.dropSecondSet = dropSecond;
        };
    }

    // A size's place: the number in its name, or its place among the letter sizes.
    static double Code(const std::string& name)
    {
        // A name that is neither listed here nor starts with a number, such as A1, makes std::stod
        // throw. Tests with such size names therefore build their pieces from numeric names.
        static const std::map<std::string, double> letters{
            {"XS", 1}, {"S", 2}, {"M", 3}, {"L", 4}, {"XL", 5}};
        const auto it = letters.find(name);
        return it != letters.end() ? it->second : std::stod(name);
    }

    // Has to run before MakePiece gets second-set names, because that function takes both base
    // indices from the design. Naming a second set also switches it on; naming the first leaves
    // that switch alone.
    static void NameSizes(const Names& names, int base, bool second = false)
    {
        CDesignContext& d = Design();
        (second ? d.SecondSetSizeCount : d.SizeCount) = static_cast<int>(names.size());
        (second ? d.SecondSetBaseIndex : d.BaseSizeIndex) = base;
        for (size_t i = 0; i < names.size(); ++i)
            (second ? d.SecondSizeTable : d.SizeTable)[i].SetName(names[i].c_str());
        if (second)
            d.SecondSizeSetEnabled = 1;
    }

    // A piece whose points stand, in every size, at the code of the size's name plus
    // offset (x) and at the index of the point (y); first set by names1. In the second set
    // (names2) y moves by the code's distance from the second base's code.
    static Celement* MakePiece(const Names& names1, double offset, const Names& names2 = {})
    {
        // For example, names 36 and 38 with offset 1000 put point 2 at x 1038 and 1040, with y 2
        // in both sizes. Since x tells which size a value came from, a test can follow each size
        // through a merge.
        auto* piece = new Celement(nullptr);
        for (int j = 0; j < 3; ++j) {
            CContourPoint* p = piece->AppendNewPoint(0.0, j);
            p->SetSizeCount(static_cast<int>(names1.size()));
            std::vector<double> xs, ys;
            for (const std::string& n : names1) {
                xs.push_back(Code(n) + offset + j);
                ys.push_back(j);
            }
            SetAbs(*p, xs, ys);
            if (!names2.empty()) {
                CGradedValueArray sx, sy;
                for (size_t k = 0; k < names2.size(); ++k) {
                    // The base index comes from the design, so names2 must be long enough to
                    // contain it. In the second set x stays at the first set's base size and only
                    // y varies: for base 10 and name 30, point 0 gets 0 + 30 - 10 = 20.
                    const std::string& base2 = names2[static_cast<size_t>(Design().SecondSetBaseIndex)];
                    sx[static_cast<int>(k)] =
                        Code(names1[static_cast<size_t>(Design().BaseSizeIndex)]) + offset + j;
                    sy[static_cast<int>(k)] = j + Code(names2[k]) - Code(base2);
                }
                p->SetPositionsPerSizeSecondSet(sx, sy);
            }
        }
        return piece;
    }

    // Reads one incoming piece laid out by the incoming names (offset 1000); sizes of the
    // design beyond the incoming ones stand at the incoming base, and incoming sizes
    // beyond the design's count are appended with their names.
    CIncomingPieceReader Reader(const Names& incoming, int incomingBase, const Names& incoming2 = {})
    {
        // The name lists are captured as copies, so the returned reader does not depend on the
        // caller's lists. The fixture is captured by pointer, which lets the flag reach the field
        // the test looks at.
        return [=, this](bool identical) {
            identicalSeen = identical;
            CDesignContext& d = Design();
            // Stands for a file with more sizes than the design. With three design sizes and five
            // incoming ones, indices 3 and 4 are added and named after the incoming entries there.
            // Pieces already in the design must grow with the table, or their points would lack
            // the new sizes. SizeCount is raised first, so SizeCount - 1 is the place just named.
            while (d.SizeCount < static_cast<int>(incoming.size())) {
                d.SizeTable[d.SizeCount].SetName(incoming[static_cast<size_t>(d.SizeCount)].c_str());
                d.SizeCount += 1;
                for (int i = 0; i < d.PieceArray->GetSize(); ++i)
                    d.PieceArray->GetAt(i)->InsertSizes(d.SizeCount - 1, "", 1, 0);
            }
            // The layout follows the file's order and matches no names; putting each size in its
            // right place is left to the merge. For 36, 38, 40 with base 0 read into five sizes it
            // is 36, 38, 40, 36, 36.
            Names layout;
            for (int i = 0; i < d.SizeCount; ++i)
                layout.push_back(
                    incoming[static_cast<size_t>(i < static_cast<int>(incoming.size()) ? i : incomingBase)]);
            Names layout2;
            if (d.SecondSizeSetEnabled)
                for (int i = 0; i < d.SecondSetSizeCount; ++i)
                    layout2.push_back(i < static_cast<int>(incoming2.size())
                                          ? incoming2[static_cast<size_t>(i)]
                                          : std::string("0"));
            // The index is the one the new piece is about to take, so this call has to come before
            // AddPiece raises the count.
            GetUndoManager()->SavePiece(d.PieceArray->GetSize(), 2);
            d.PieceArray->AddPiece(MakePiece(layout, 1000.0, layout2));
            return readFailure;
        };
    }

    // x of point 0 of a piece in every first-set size, and y in every second-set size.
    static std::vector<double> Xs(int piece)
    {
        std::vector<double> v;
        const CContourPoint* p = Design().PieceArray->GetAt(piece)->GetPointAt(0);
        for (int i = 0; i < Design().SizeCount; ++i)
            v.push_back(p->GetXAtSize(i));
        return v;
    }
    // The last argument of GetYAtSize selects the second set. Only y is read, because MakePiece
    // gives x the same value in all sizes of that set.
    static std::vector<double> SecondYs(int piece)
    {
        std::vector<double> v;
        const CContourPoint* p = Design().PieceArray->GetAt(piece)->GetPointAt(0);
        for (int i = 0; i < Design().SecondSetSizeCount; ++i)
            v.push_back(p->GetYAtSize(i, nullptr, true));
        return v;
    }
    static Names TableNames(bool second = false)
    {
        CSizeMatchLists lists;
        ReadCurrentSizeLists(lists);
        return second ? lists.current2 : lists.current1;
    }
    // What a merge may change: both tables with their bases, and every piece per size.
    struct Snapshot {
        Names first, second;
        int base = 0, secondBase = 0, secondOn = 0, pieces = 0;
        std::vector<std::vector<double>> xs;
        // The defaulted comparison tests the doubles for equality without a tolerance, so a merge
        // that is undone has to restore the very same values.
        bool operator==(const Snapshot&) const = default;
        // googletest finds this function by argument-dependent lookup and uses it to print both
        // snapshots when a comparison fails.
        friend void PrintTo(const Snapshot& s, std::ostream* os)
        {
            *os << "first";
            for (const std::string& n : s.first)
                *os << " " << n;
            *os << " base " << s.base << "; second";
            for (const std::string& n : s.second)
                *os << " " << n;
            *os << " base " << s.secondBase << (s.secondOn ? " on" : " off") << "; pieces " << s.pieces;
            for (const std::vector<double>& v : s.xs) {
                *os << " |";
                for (double x : v)
                    *os << " " << x;
            }
        }
    };
    static Snapshot Take()
    {
        const CDesignContext& d = Design();
        Snapshot s{TableNames(),
                   {},
                   d.BaseSizeIndex,
                   d.SecondSetBaseIndex,
                   d.SecondSizeSetEnabled,
                   d.PieceArray->GetSize(),
                   {}};
        // The second table's names are taken even while the set is off, but its y values only
        // while it is on. Each piece then has two rows in xs, first x and then y.
        for (int i = 0; i < d.SecondSetSizeCount; ++i)
            s.second.emplace_back(d.SecondSizeTable[i].GetName());
        for (int i = 0; i < s.pieces; ++i) {
            s.xs.push_back(Xs(i));
            if (d.SecondSizeSetEnabled)
                s.xs.push_back(SecondYs(i));
        }
        return s;
    }
    // The current half of the lists stays empty. MergeWithSizeMatching is called with it like that
    // and has to read the design itself; tests that call single steps fill it by hand or with
    // ReadCurrentSizeLists.
    static CSizeMatchLists Incoming(const Names& first, int base, const Names& second = {}, int base2 = 0)
    {
        CSizeMatchLists lists;
        lists.incoming1 = first;
        lists.incomingBase1 = base;
        lists.incoming2 = second;
        lists.incomingBase2 = base2;
        return lists;
    }
    static std::vector<double> Codes(const Names& names, double offset)
    {
        std::vector<double> v;
        for (const std::string& n : names)
            v.push_back(Code(n) + offset);
        return v;
    }

    Names messages;
    int dialogs = 0;
    // Stays at -1 as long as the dialog has not run.
    int presetMode = -1;
    int accept = 1;
    // With -1 the dialog confirms the mode it was offered. Only the dialog hook reads this field,
    // so it has no effect on a merge that asks nothing.
    int chosenMode = -1;
    int dropSecond = 0;
    int readFailure = 0;
    bool identicalSeen = false;
};

// ---- the choice of a mode ----

struct DecisionCase {
    const char* what;
    Names current1;
    int currentBase1;
    Names incoming1;
    int incomingBase1;
    Names current2, incoming2;
    int mode;
    bool dialog;
    bool identical;
};

TEST_F(SizeMatchingTest, DecisionFollowsTheNamesAndBases)
{
    // Two cases ask the user: base names M and S that differ although the lists are equal, and S M
    // against L XL, where neither list holds the other. For equal first names in another order the
    // second sets decide: A B against C D share no name to match by and lead to reordering, while
    // equal second sets still allow a merge by name.
    const DecisionCase cases[] = {
        {"identical tables",
         {"S", "M", "L"},
         1,
         {"s", "M", "L"},
         1,
         {"A"},
         {"A"},
         SizeMatchMergeNames,
         false,
         true},
        {"no second sets", {"S", "M", "L"}, 1, {"M", "L"}, 0, {}, {}, SizeMatchMergeNames, false, false},
        {"same first names in another order, second sets differ",
         {"S", "M", "L"},
         1,
         {"L", "M", "S"},
         1,
         {"A", "B"},
         {"C", "D"},
         SizeMatchReorder,
         false,
         false},
        {"same first names in another order, same second set",
         {"S", "M", "L"},
         1,
         {"L", "M", "S"},
         1,
         {"A", "B"},
         {"A", "B"},
         SizeMatchMergeNames,
         false,
         false},
        {"the base sizes have other names",
         {"S", "M", "L"},
         1,
         {"S", "M", "L"},
         0,
         {},
         {},
         SizeMatchMergeNames,
         true,
         false},
        {"neither contains the other", {"S", "M"}, 1, {"L", "XL"}, 0, {}, {}, SizeMatchReorder, true, false},
        {"a single incoming size takes the current base name",
         {"S", "M", "L"},
         2,
         {"XS"},
         0,
         {},
         {},
         SizeMatchMergeNames,
         false,
         false},
    };
    for (const DecisionCase& c : cases) {
        // DecideSizeMatch can rename entries of the lists it is given, so each case builds its
        // own.
        CSizeMatchLists lists = Incoming(c.incoming1, c.incomingBase1, c.incoming2);
        lists.current1 = c.current1;
        lists.currentBase1 = c.currentBase1;
        lists.current2 = c.current2;
        const CSizeMatchDecision decision = DecideSizeMatch(lists);
        EXPECT_EQ(decision.mode, c.mode) << c.what;
        EXPECT_EQ(decision.showDialog, c.dialog) << c.what;
        EXPECT_EQ(decision.identical, c.identical) << c.what;
    }
    // A lone size is renamed to the base of the other side: XS becomes L, the current name at
    // index 2. Below it is the current list that has one entry, and One becomes M, the incoming
    // name at index 1.
    CSizeMatchLists single = Incoming({"XS"}, 0);
    single.current1 = {"S", "M", "L"};
    single.currentBase1 = 2;
    DecideSizeMatch(single);
    EXPECT_EQ(single.incoming1, Names{"L"});
    CSizeMatchLists grown = Incoming({"S", "M", "L"}, 1);
    grown.current1 = {"One"};
    DecideSizeMatch(grown);
    EXPECT_EQ(grown.current1, Names{"M"});
}

// ---- whole merges ----

TEST_F(SizeMatchingTest, ThreeSizesMergeIntoFiveWithAnotherBaseByName)
{
    const Names current{"34", "36", "38", "40", "42"};
    NameSizes(current, 2);
    Design().PieceArray->AddPiece(MakePiece(current, 0.0));
    const Snapshot before = Take();

    // The reader leaves 36, 38, 40, 36, 36 at indices 0 to 4, which the merged order names 36, 38,
    // 40, 34, 42. Moving each to its place in the table by the map 1, 2, 3, 0, 4 gives 36, 36, 38,
    // 40, 36, the row expected below.
    EXPECT_EQ(MergeWithSizeMatching(Incoming({"36", "38", "40"}, 0), Reader({"36", "38", "40"}, 0)),
              SizeMatchRun::Merged);
    EXPECT_EQ(dialogs, 1);  // the base sizes differ in name
    EXPECT_EQ(presetMode, SizeMatchMergeNames);
    EXPECT_EQ(TableNames(), current);
    EXPECT_EQ(Design().BaseSizeIndex, 2);
    ExpectNear(Xs(0), Codes(current, 0.0));
    // The incoming sizes stand at the indices of their names; 34 and 42 were not in the
    // file and stand where the file's base size stood.
    ExpectNear(Xs(1), Codes({"36", "36", "38", "40", "36"}, 1000.0));
    EXPECT_FALSE(identicalSeen);
    EXPECT_TRUE(messages.empty());

    // Taken before anything is undone, as the state a redo has to reach. Take itself is passed
    // along too, so that the design can be read again after each move.
    const Snapshot after = Take();
    ExpectUndoRedoExact(Take, before, after);
}

TEST_F(SizeMatchingTest, MissingIncomingSizesAreInsertedBetweenTheirNeighbours)
{
    // The base 38 has index 0 here and index 1 in the incoming list. Bases are compared by name,
    // so they agree.
    const Names current{"38", "42"};
    NameSizes(current, 0);
    Design().PieceArray->AddPiece(MakePiece(current, 0.0));
    const Snapshot before = Take();

    chosenMode = SizeMatchMergeNames;
    ASSERT_EQ(
        MergeWithSizeMatching(Incoming({"36", "38", "40", "42"}, 1), Reader({"36", "38", "40", "42"}, 1)),
        SizeMatchRun::Merged);
    EXPECT_EQ(dialogs, 0);  // every current name is among the incoming ones
    EXPECT_EQ(TableNames(), (Names{"36", "38", "40", "42"}));
    EXPECT_EQ(Design().BaseSizeIndex, 1);  // 38 stays the base, one place up
    // The old piece keeps its sizes; 40 shares the step from 38 to 42, 36 repeats no
    // step below the base.
    ExpectNear(Xs(0), {38.0, 38.0, 40.0, 42.0});
    ExpectNear(Xs(1), Codes({"36", "38", "40", "42"}, 1000.0));
    ExpectUndoRedoExact(Take, before, Take());
}

TEST_F(SizeMatchingTest, IdenticalTablesMergeWithoutDialogOrChange)
{
    const Names current{"S", "M", "L"};
    NameSizes(current, 1);
    Design().PieceArray->AddPiece(MakePiece(current, 0.0));
    ASSERT_EQ(MergeWithSizeMatching(Incoming(current, 1), Reader(current, 1)), SizeMatchRun::Merged);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(identicalSeen);
    EXPECT_EQ(TableNames(), current);
    ExpectNear(Xs(0), Codes(current, 0.0));
    ExpectNear(Xs(1), Codes(current, 1000.0));
}

// One merge in the mode that keeps the current names. The table afterwards can be longer than the
// current one, since the read may append sizes, but the base index is expected to stay.
struct KeepCase {
    const char* what;
    Names current;
    int base;
    Names incoming;
    int incomingBase;
    Names names;                     // the table afterwards
    std::vector<double> incomingXs;  // the new piece per size
};

TEST_F(SizeMatchingTest, KeepCurrentPairsSizesByTheirDistanceFromTheBase)
{
    // In the first case A3 pairs with 5, A2 with 4 and A1 with 3, giving 1005, 1004, 1003; A4 and
    // A5 lie above the last incoming size and stand at 1005. In the second A3 pairs with 1, so the
    // two appended sizes hold 2 and 3, while 4 and 5 find no place. A2 and A1 lie below the first
    // incoming size and go on downwards by its step of 1, to 1000 and 999.
    const KeepCase cases[] = {
        // The incoming base two sizes above: the two lowest incoming sizes are dropped.
        {"incoming base above",
         {"A1", "A2", "A3", "A4", "A5"},
         2,
         {"1", "2", "3", "4", "5"},
         4,
         {"A1", "A2", "A3", "A4", "A5"},
         {1003, 1004, 1005, 1005, 1005}},
        // The incoming base below: the incoming sizes move up; the sizes the read appended
        // take the names of the incoming sizes whose data they hold.
        {"incoming base below",
         {"A1", "A2", "A3"},
         2,
         {"1", "2", "3", "4", "5"},
         0,
         {"A1", "A2", "A3", "2", "3"},
         {999, 1000, 1001, 1002, 1003}},
    };
    for (const KeepCase& c : cases) {
        ResetPatronaState();
        SetUp();
        // SetUp does not touch this counter, so without the reset the second case would count the
        // first one's dialog as well.
        dialogs = 0;
        // Letters are not codes: name the current sizes by their place.
        NameSizes(c.current, c.base);
        Names codes;
        for (size_t i = 0; i < c.current.size(); ++i)
            codes.push_back(std::to_string(100 + i));
        Design().PieceArray->AddPiece(MakePiece(codes, 0.0));
        const std::vector<double> oldXs = Xs(0);
        chosenMode = SizeMatchKeepCurrent;
        ASSERT_EQ(
            MergeWithSizeMatching(Incoming(c.incoming, c.incomingBase), Reader(c.incoming, c.incomingBase)),
            SizeMatchRun::Merged)
            << c.what;
        EXPECT_EQ(dialogs, 1) << c.what;
        EXPECT_EQ(TableNames(), c.names) << c.what;
        EXPECT_EQ(Design().BaseSizeIndex, c.base) << c.what;
        // In the second case the table grows from three sizes to five, and so does the old piece.
        // Cutting the row to its old length compares just the sizes that existed before the merge.
        std::vector<double> kept = Xs(0);
        kept.resize(oldXs.size());
        ExpectNear(kept, oldXs);
        ExpectNear(Xs(1), c.incomingXs);
    }
}

TEST_F(SizeMatchingTest, TakeIncomingReplacesTheTables)
{
    // The base moves from index 1 to index 2, so the old piece moves up by one: M with x 3 lands
    // at index 2 and S with x 2 at index 1. Its values in the two outer sizes are not checked
    // here.
    NameSizes({"S", "M", "L"}, 1);
    Design().PieceArray->AddPiece(MakePiece({"S", "M", "L"}, 0.0));
    const Snapshot before = Take();
    chosenMode = SizeMatchTakeIncoming;
    ASSERT_EQ(
        MergeWithSizeMatching(Incoming({"36", "38", "40", "42"}, 2), Reader({"36", "38", "40", "42"}, 2)),
        SizeMatchRun::Merged);
    EXPECT_EQ(TableNames(), (Names{"36", "38", "40", "42"}));
    EXPECT_EQ(Design().BaseSizeIndex, 2);
    // The old piece's base size M now stands at the new base; S stands below it.
    EXPECT_NEAR(Xs(0)[2], 3.0, 1e-9);
    EXPECT_NEAR(Xs(0)[1], 2.0, 1e-9);
    ExpectNear(Xs(1), Codes({"36", "38", "40", "42"}, 1000.0));
    ExpectUndoRedoExact(Take, before, Take());
}

TEST_F(SizeMatchingTest, ReorderPairsTheSecondSetByIndex)
{
    // The first sets hold the same names in reverse order, while 10 20 and 30 40 have no name in
    // common. That leads to reordering without a question: the incoming x values 1004, 1003, 1002
    // are turned round to S M L, and 30 is paired with 10 and 40 with 20 by index.
    NameSizes({"S", "M", "L"}, 1);
    NameSizes({"10", "20"}, 0, true);
    Design().PieceArray->AddPiece(MakePiece({"S", "M", "L"}, 0.0, {"10", "20"}));
    ASSERT_EQ(MergeWithSizeMatching(Incoming({"L", "M", "S"}, 1, {"30", "40"}, 0),
                                    Reader({"L", "M", "S"}, 1, {"30", "40"})),
              SizeMatchRun::Merged);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(TableNames(), (Names{"S", "M", "L"}));
    EXPECT_EQ(TableNames(true), (Names{"10", "20"}));
    ExpectNear(Xs(0), Codes({"S", "M", "L"}, 0.0));
    ExpectNear(Xs(1), Codes({"S", "M", "L"}, 1000.0));
    ExpectNear(SecondYs(0), {0.0, 10.0});
    ExpectNear(SecondYs(1), {0.0, 10.0});
}

TEST_F(SizeMatchingTest, SecondSetNamesMergeWhileTheSetsAreExchanged)
{
    // Every current name of both sets occurs among the incoming ones and the bases 36 and 10
    // agree, so nothing is asked. The first set lacks a size at its end and the second one in its
    // middle, so a single merge has to insert at both kinds of place. The snapshots include the
    // second table and its y rows, which puts them under the undo check too.
    NameSizes({"36", "38"}, 0);
    NameSizes({"10", "30"}, 0, true);
    Design().PieceArray->AddPiece(MakePiece({"36", "38"}, 0.0, {"10", "30"}));
    const Snapshot before = Take();
    ASSERT_EQ(MergeWithSizeMatching(Incoming({"36", "38", "40"}, 0, {"10", "20", "30"}, 0),
                                    Reader({"36", "38", "40"}, 0, {"10", "20", "30"})),
              SizeMatchRun::Merged);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(TableNames(), (Names{"36", "38", "40"}));  // the first set is back in place
    EXPECT_EQ(TableNames(true), (Names{"10", "20", "30"}));
    ExpectNear(Xs(0), {36.0, 38.0, 40.0});  // 40 repeats the last step
    ExpectNear(Xs(1), {1036.0, 1038.0, 1040.0});
    ExpectNear(SecondYs(0), {0.0, 10.0, 20.0});  // 20 shares the step from 10 to 30
    ExpectNear(SecondYs(1), {0.0, 10.0, 20.0});
    ExpectUndoRedoExact(Take, before, Take());
}

TEST_F(SizeMatchingTest, LetterNamesMissingInsertInNameOrderWithinTheirGap)
{
    // Inside a gap the new name goes before the first name that does not sort before it.
    NameSizes({"S", "M"}, 0);
    Design().PieceArray->AddPiece(MakePiece({"S", "M"}, 0.0));
    // Runs the steps of a merge singly. The current half has to be read before DecideSizeMatch can
    // compare or rename anything, and the insertion needs the names as that call leaves them. The
    // undo step is opened around the insertion because that is where the design changes.
    CSizeMatchLists lists = Incoming({"S", "M", "L"}, 0);
    ReadCurrentSizeLists(lists);
    DecideSizeMatch(lists);
    GetUndoManager()->BeginStep("Merge", 1);
    ASSERT_EQ(InsertMissingSizes(lists), 1);
    GetUndoManager()->EndStep();
    // L sorts before M and so lands between S and M, although the incoming list has it last. The
    // map gives each merged name its place in the new table: S at 0, M at 2, L at 1.
    EXPECT_EQ(lists.current1, (Names{"S", "L", "M"}));
    EXPECT_EQ(TableNames(), (Names{"S", "L", "M"}));
    EXPECT_EQ(lists.merged1, (Names{"S", "M", "L"}));
    EXPECT_EQ(lists.map1, (std::vector<int>{0, 2, 1}));
}

TEST_F(SizeMatchingTest, MoreThan600SizesAreRefusedWithNothingChanged)
{
    // The current names run from 1000 to 1399 and the incoming ones from 1300 to 1699. They share
    // the 100 names from 1300 to 1399, so a merge by name would need 400 + 400 - 100 = 700 sizes.
    Names current, incoming;
    for (int i = 0; i < 400; ++i) {
        current.push_back(std::to_string(1000 + i));
        incoming.push_back(std::to_string(1300 + i));  // 300 in common, 600 + 100 merged
    }
    NameSizes(current, 100);
    Design().PieceArray->AddPiece(MakePiece(current, 0.0));
    const Snapshot before = Take();
    // Keeping the current names fails for another reason: the incoming base lies 301 - 100 = 201
    // places above the current one, so 400 + 201 = 601 sizes would be needed, one more than
    // allowed.
    const struct {
        int mode;
        int incomingBase;
    } cases[] = {{SizeMatchMergeNames, 50}, {SizeMatchKeepCurrent, 301}};
    for (const auto& c : cases) {
        chosenMode = c.mode;
        messages.clear();
        bool read = false;
        // The comma expression sets the flag and returns 0, the value for a successful read. A
        // reader that was run after all would thus be noticed by the flag.
        EXPECT_EQ(
            MergeWithSizeMatching(Incoming(incoming, c.incomingBase), [&](bool) { return read = true, 0; }),
            SizeMatchRun::Refused);
        EXPECT_FALSE(read);
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(Take(), before);
        // A refusal must not leave an undo step behind, not even an empty one.
        EXPECT_EQ(GetUndoManager()->CanUndo(), 0);
    }
    // The steps refuse on their own as well.
    CSizeMatchLists lists = Incoming(incoming, 50);
    ReadCurrentSizeLists(lists);
    DecideSizeMatch(lists);
    EXPECT_EQ(InsertMissingSizes(lists), 0);
    EXPECT_EQ(PrepareSizeMatch(SizeMatchKeepCurrent, 0, Incoming(incoming, 301)), 0);
    EXPECT_EQ(Take(), before);
}

TEST_F(SizeMatchingTest, AFailedReadWithoutPiecesIsUndoneAtOnce)
{
    // The incoming base is 4 - 1 = 3 places above the current one, so the design has already grown
    // when the reader fails. As the reader adds no piece, the merge has to take back its own
    // insertions to reach the earlier state.
    const Names current{"A1", "A2", "A3", "A4", "A5"};
    NameSizes(current, 1);
    Design().PieceArray->AddPiece(MakePiece({"1", "2", "3", "4", "5"}, 0.0));
    const Snapshot before = Take();
    chosenMode = SizeMatchKeepCurrent;  // inserts sizes before the read
    EXPECT_EQ(MergeWithSizeMatching(Incoming({"1", "2", "3", "4", "5"}, 4), [](bool) { return 1; }),
              SizeMatchRun::ReadFailed);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Take(), before);
    // This state outlives the call, so a failed merge has to return it to 0 along with the design.
    EXPECT_EQ(SizesMatchedForRead(), 0);
}

TEST_F(SizeMatchingTest, ACancelledDialogChangesNothing)
{
    // S M and L XL share no name, so the dialog is sure to come up, and accept set to 0 makes it
    // answer with a refusal. The reader must not run after that, since it would already add sizes
    // or pieces to the design.
    NameSizes({"S", "M"}, 1);
    Design().PieceArray->AddPiece(MakePiece({"S", "M"}, 0.0));
    const Snapshot before = Take();
    accept = 0;
    bool read = false;
    EXPECT_EQ(MergeWithSizeMatching(Incoming({"L", "XL"}, 0), [&](bool) { return read = true, 0; }),
              SizeMatchRun::Cancelled);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(read);
    EXPECT_EQ(Take(), before);
}

}  // namespace
