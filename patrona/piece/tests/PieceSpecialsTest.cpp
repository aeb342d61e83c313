/*
 * Exercises the chain of internal elements that hangs from a piece: copying elements in, moving
 * them between pieces, merging contours, deleting, sorting, selecting, moving and scaling, and
 * turning the outline into a contour. A stub element carries a tag, so that a whole chain can be
 * compared as one string, and records the calls that reach it. Typically a test builds a chain by
 * hand, sets it as the piece's head, runs an operation and compares the chain that results.
 * Elements are heap objects linked to each other, so a source list and the piece's chain are freed
 * separately.
 */
#include "patrona/internals/InternalContour.h"
#include <memory>
#include <string>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/StubSpecial.h"
#include "patrona/testing/ReplaceSpecials.h"

namespace {

// An internal element with a name, sort anchors, point positions and a clone that can
// be made to fail.
class ChainSpecial : public StubSpecial {
public:
    // The base class takes the code before the kind, the reverse of the order here.
    ChainSpecial(int kind, int code, std::string tag) : StubSpecial(nullptr, code, kind), tag(std::move(tag))
    {}
    ChainSpecial(const ChainSpecial&) = default;

    Cspecial_list* Clone(int) const override { return failClone ? nullptr : new ChainSpecial(*this); }
    // Answers false without touching x and y when no anchor was set; From and To fill in the two
    // ends.
    bool GetSortAnchor(int atStart, double& x, double& y) const override
    {
        if (!hasAnchor)
            return false;
        x = atStart ? sx : ex;
        y = atStart ? sy : ey;
        return true;
    }
    int CollectPositions(std::vector<CPointPosition*>& out, int) override
    {
        for (auto& p : points)
            out.push_back(&p);
        return static_cast<int>(points.size());
    }
    // Offsets add up while the size is overwritten, so a second call would show in moved. The y
    // offset is not recorded.
    void Move(double dx, double, int size, int) override
    {
        moved += dx;
        movedSize = size;
    }
    void Scale(double fx, double fy, int) override
    {
        scaledX = fx;
        scaledY = fy;
    }

    // From returns a reference so that To can be chained onto it, and To returns the pointer that
    // Chain takes. At gives both ends the same position.
    ChainSpecial* At(double x, double y) { return From(x, y).To(x, y); }
    ChainSpecial* FromTo(double x0, double y0, double x1, double y1) { return From(x0, y0).To(x1, y1); }
    ChainSpecial& From(double x, double y)
    {
        hasAnchor = true;
        sx = x;
        sy = y;
        return *this;
    }
    ChainSpecial* To(double x, double y)
    {
        ex = x;
        ey = y;
        return this;
    }

    std::string tag;
    bool failClone = false;
    bool hasAnchor = false;
    double sx = 0, sy = 0, ex = 0, ey = 0;
    std::vector<CPointPosition> points;
    double moved = 0.0;
    int movedSize = 0;
    double scaledX = 0.0, scaledY = 0.0;
};

ChainSpecial* Make(int kind, const std::string& tag, int code = 0)
{
    return new ChainSpecial(kind, code, tag);
}

// Links the elements into one chain, in order; returns the head.
Cspecial_list* Chain(std::initializer_list<Cspecial_list*> elements)
{
    Cspecial_list* head = nullptr;
    Cspecial_list* last = nullptr;
    for (Cspecial_list* s : elements) {
        if (last)
            s->InsertAfter(last);
        else
            head = s;
        last = s;
    }
    return head;
}

// The cast is unchecked, so the chain must hold ChainSpecial elements alone; the merging test,
// which has real contours, compares kinds instead. An empty chain gives an empty string.
std::string Tags(const Cspecial_list* head)
{
    std::string out;
    for (const Cspecial_list* s = head; s; s = s->GetNextSpecial())
        out += (out.empty() ? "" : " ") + static_cast<const ChainSpecial*>(s)->tag;
    return out;
}

void DeleteChain(Cspecial_list* head)
{
    while (head) {
        // Read before the delete, since the link lives in the element being freed.
        Cspecial_list* next = head->GetNextSpecial();
        delete head;
        head = next;
    }
}

class PieceSpecials : public PieceModelFixture {
protected:
    // A loose square piece; the test owns it.
    std::unique_ptr<Celement> Piece() { return PieceBuilder().Box(0, 0, 4, 4).AsNewPiece().Loose(); }
    // Resets the head as well, so that the piece is not left pointing at freed elements.
    static void Clear(Celement& piece)
    {
        DeleteChain(piece.GetFirstSpecial());
        piece.SetFirstSpecial(nullptr);
    }
};

}  // namespace

// AddSpecial returns the first clone it added, not the piece's head: with base lines skipped and
// "old" already there, that is "text".
TEST_F(PieceSpecials, AddSpecialClonesAfterTheLastElementAndSkipsAsAsked)
{
    struct Case {
        const char* name;
        int skipBaseLines, skipDimensions;
        const char* existing;  // tag of an element already on the piece, or ""
        const char* chainAfter;
        const char* firstAdded;
    };
    const Case cases[] = {
        {"everything onto an empty piece", 0, 0, "", "base text dim", "base"},
        {"after the old last element", 0, 0, "old", "old base text dim", "base"},
        {"without base lines", 1, 0, "old", "old text dim", "text"},
        {"without dimensions", 0, 1, "", "base text", "base"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = Piece();
        if (*c.existing)
            piece->SetFirstSpecial(Make(SpecialKindLine, c.existing));
        Cspecial_list* list = Chain({Make(SpecialKindBaseLine, "base"), Make(SpecialKindText, "text"),
                                     Make(SpecialKindFixedDim, "dim")});
        Cspecial_list* first = piece->AddSpecial(list, c.skipBaseLines, c.skipDimensions, 0, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, list);
        EXPECT_EQ(static_cast<ChainSpecial*>(first)->tag, c.firstAdded);
        EXPECT_EQ(Tags(piece->GetFirstSpecial()), c.chainAfter);
        EXPECT_EQ(Tags(list), "base text dim");  // the list stays the caller's
        DeleteChain(list);
        Clear(*piece);
    }
}

// Null answers three cases alike: a list whose elements are all skipped, a null list and a source
// piece with no elements.
TEST_F(PieceSpecials, AddSpecialOfOnlySkippedElementsChangesNothing)
{
    auto piece = Piece();
    Cspecial_list* list = Chain({Make(SpecialKindBaseLine, "a"), Make(SpecialKindBaseLine, "b")});
    EXPECT_EQ(piece->AddSpecial(list, 1, 0, 0, 0), nullptr);
    EXPECT_EQ(piece->GetFirstSpecial(), nullptr);
    EXPECT_EQ(piece->AddSpecial(nullptr, 0, 0, 0, 0), nullptr);
    auto other = Piece();
    EXPECT_EQ(piece->CopySpecialsFrom(other.get(), 0, 0, 0, 0), nullptr);
    DeleteChain(list);
}

// With keep set, the clones take over the ids of their originals; without it the ids must differ.
// The contour gets two points so that more than the first one is checked.
TEST_F(PieceSpecials, KeptIdsCoverTheElementAndThePointsOfReferencedKinds)
{
    auto* contour = Make(SpecialKindContour, "contour");
    contour->points.resize(2);
    auto* line = Make(SpecialKindLine, "line");
    line->points.resize(1);
    auto source = Piece();
    source->SetFirstSpecial(Chain({contour, line}));

    for (int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        auto target = Piece();
        auto* first = static_cast<ChainSpecial*>(target->CopySpecialsFrom(source.get(), 0, 0, 0, keep));
        ASSERT_NE(first, nullptr);
        auto* second = static_cast<ChainSpecial*>(first->GetNextSpecial());
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->GetId() == contour->GetId(), keep == 1);
        EXPECT_EQ(second->GetId() == line->GetId(), keep == 1);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(first->points[i].GetId() == contour->points[i].GetId(), keep == 1) << i;
        // A line's points are referred to by nobody: they keep their fresh ids.
        EXPECT_NE(second->points[0].GetId(), line->points[0].GetId());
        Clear(*target);
    }
    Clear(*source);
}

// Of a, bad and c just a arrives: cloning stops at the failure, so c is not added either, and the
// result is non-null because one clone was made.
TEST_F(PieceSpecials, AFailedCloneEndsCloningAndKeepsTheClonesBeforeIt)
{
    auto piece = Piece();
    auto* bad = Make(SpecialKindText, "bad");
    bad->failClone = true;
    Cspecial_list* list = Chain({Make(SpecialKindText, "a"), bad, Make(SpecialKindText, "c")});
    ASSERT_NE(piece->AddSpecial(list, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(Tags(piece->GetFirstSpecial()), "a");
    DeleteChain(list);
    Clear(*piece);
}

// An open internal contour through the points.
static CspContour* OpenContour(std::initializer_list<std::pair<double, double>> points)
{
    Ccont source;
    for (const auto& [x, y] : points)
        source.AppendNewPoint(x, y);
    CspContour* contour = NewInternalContourFrom(source, 0);
    source.DeleteAll();
    return contour;
}

TEST_F(PieceSpecials, MergingDropsBaseLinesAndJoinsTouchingContours)
{
    auto piece = Piece();
    CspContour* existing = OpenContour({{0, 0}, {2, 0}});
    piece->SetFirstSpecial(existing);
    auto* apart = OpenContour({{10, 10}, {12, 10}});
    auto* touching = OpenContour({{2, 0}, {4, 0}});
    Cspecial_list* list =
        Chain({Make(SpecialKindBaseLine, "base"), touching, apart, Make(SpecialKindFixedDim, "dim")});
    // Both skip flags are 0 here; it is the merge flag, the fourth argument, that drops the base
    // line. The touching contour is absorbed, so the first element really added is apart.
    Cspecial_list* first = piece->AddSpecial(list, 0, 0, 1, 0);
    ASSERT_NE(first, nullptr);
    std::vector<int> kinds;
    for (const Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
        kinds.push_back(s->GetSpecialKind());
    EXPECT_EQ(kinds, (std::vector<int>{SpecialKindContour, SpecialKindContour, SpecialKindFixedDim}));
    EXPECT_EQ(piece->GetFirstSpecial(), existing);
    // The two contours share (2, 0), which is kept once: 2 + 2 - 1 = 3.
    EXPECT_EQ(existing->GetPointCount(), 3);    // the touching contour went into it
    EXPECT_EQ(first->GetId(), apart->GetId());  // merged contours keep their ids
    DeleteChain(list);
    Clear(*piece);
}

TEST_F(PieceSpecials, DeletingWithKeptDimensionsLeavesTheDimensionsInOrder)
{
    auto piece = Piece();
    piece->SetFirstSpecial(Chain({Make(SpecialKindText, "t1"), Make(SpecialKindFixedDim, "fixed"),
                                  Make(SpecialKindLine, "line"), Make(SpecialKindBlockDim, "block")}));
    Cspecial_list* fixed = piece->GetFirstSpecial()->GetNextSpecial();
    // Deleting a kept dimension answers its successor and leaves the head alone.
    Cspecial_list* head = piece->GetFirstSpecial();
    EXPECT_EQ(piece->DeleteSpecial(fixed, 1), fixed->GetNextSpecial());
    EXPECT_EQ(piece->GetFirstSpecial(), head);
    EXPECT_EQ(piece->DeleteSpecial(nullptr, 1), nullptr);

    // The returned successor has to drive the loop, because s may already be freed. The walk
    // deletes t1, passes fixed, deletes line, passes block and ends on null.
    for (Cspecial_list* s = piece->GetFirstSpecial(); s;)
        s = piece->DeleteSpecial(s, 1);
    EXPECT_EQ(Tags(piece->GetFirstSpecial()), "fixed block");

    EXPECT_EQ(piece->DeleteSpecial(piece->GetFirstSpecial(), 0), piece->GetFirstSpecial()->GetNextSpecial());
    EXPECT_EQ(Tags(piece->GetFirstSpecial()), "block");
    Clear(*piece);
}

// MoveSpecialsFrom takes the elements out of the source, unlike CopySpecialsFrom, which leaves
// them there. Skipped elements stay behind, and the answer is the target's head, not the first
// element moved.
TEST_F(PieceSpecials, MovingTheChainRepairsBothHeads)
{
    struct Case {
        const char* name;
        int skipBaseLines;
        const char* sourceAfter;
        const char* targetAfter;
    };
    const Case cases[] = {
        {"the skipped head stays", 1, "base", "own text line"},
        {"everything moves", 0, "", "own base text line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Piece();
        auto target = Piece();
        source->SetFirstSpecial(Chain({Make(SpecialKindBaseLine, "base"), Make(SpecialKindText, "text"),
                                       Make(SpecialKindLine, "line")}));
        target->SetFirstSpecial(Make(SpecialKindText, "own"));
        EXPECT_EQ(target->MoveSpecialsFrom(source.get(), c.skipBaseLines, 0), target->GetFirstSpecial());
        EXPECT_EQ(Tags(source->GetFirstSpecial()), c.sourceAfter);
        EXPECT_EQ(Tags(target->GetFirstSpecial()), c.targetAfter);
        if (source->GetFirstSpecial()) {
            EXPECT_EQ(source->GetFirstSpecial()->GetPrev(), nullptr);
        }
        Clear(*source);
        Clear(*target);
    }
    // Into an empty chain, dimensions skipped: the first moved element is the new head.
    auto source = Piece();
    auto target = Piece();
    source->SetFirstSpecial(Chain({Make(SpecialKindFixedDim, "dim"), Make(SpecialKindLine, "line")}));
    target->MoveSpecialsFrom(source.get(), 0, 1);
    EXPECT_EQ(Tags(target->GetFirstSpecial()), "line");
    EXPECT_EQ(Tags(source->GetFirstSpecial()), "dim");
    Clear(*source);
    Clear(*target);
}

TEST_F(PieceSpecials, SortKeysFollowKindTypeDigitAndClass)
{
    struct Case {
        int kind;
        int code;
        int key;
    };
    // Keys go in steps of 20 by the last digit of the code; the digits shown rank 9, 8, 6, 1, 2,
    // 3, 0, 5. A small offset for the kind is added: button 1, circle 2, contour 3. So a contour
    // of type 3 gets 140 + 3 = 143, and code 20003 lies 800 above that, at 943. Base lines and
    // texts are placed by kind instead: a text with code 0 gets 20, not 180.
    const Case cases[] = {
        {SpecialKindBaseLine, 9, 0},       // a base line before any type digit
        {SpecialKindText, 0, 20},          // kind 1
        {SpecialKindLine, 9, 40},          // type 9
        {SpecialKindLine, 8, 60},          // type 8
        {SpecialKindLine, 6, 80},          // type 6
        {SpecialKindLine, 1, 100},         // type 1
        {SpecialKindCircle, 2, 122},       // type 2, circle
        {SpecialKindContour, 3, 143},      // type 3, internal contour
        {SpecialKindLine, 0, 180},         // type 0
        {SpecialKindLine, 5, 200},         // another digit
        {SpecialKindContour, 20003, 943},  // second class
        {SpecialKindButton, 1, 101},       // type 1, button
    };
    for (const Case& c : cases) {
        ChainSpecial s(c.kind, c.code, "");
        EXPECT_EQ(GetSpecialSortKey(&s), c.key) << c.kind << " " << c.code;
    }
    EXPECT_EQ(GetSpecialSortKey(nullptr), 0);
    // Nonzero starting values prove that the null case writes (0, 0) instead of leaving the
    // outputs alone.
    double x = 5, y = 5;
    GetSpecialAnchor(nullptr, 1, &x, &y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
}

TEST_F(PieceSpecials, SortingGroupsByKeyThenWalksEachRunNearestFirst)
{
    auto piece = Piece();  // contour point 0 at (0, 0)
    // Two internal contours and two lines of type 1; the line "far" has no anchor and
    // counts as standing at (0, 0).
    piece->SetFirstSpecial(Chain({Make(SpecialKindContour, "c-far", 3)->FromTo(10, 0, 10, 1),
                                  Make(SpecialKindLine, "l-near", 1)->FromTo(1, 0, 6, 0),
                                  Make(SpecialKindContour, "c-near", 3)->FromTo(5, 0, 9, 0),
                                  Make(SpecialKindLine, "far", 1), Make(SpecialKindText, "text")->At(0, 0)}));
    EXPECT_EQ(piece->SortSpecials(), 1);
    // Text first; the type-1 run starts at the text's end (0, 0): "far" is there; then
    // from (0, 0) again "l-near"; its end (6, 0) is nearer to "c-near" than to "c-far".
    EXPECT_EQ(Tags(piece->GetFirstSpecial()), "text far l-near c-near c-far");
    EXPECT_EQ(piece->GetFirstSpecial()->GetPrev(), nullptr);
    // Sorting again finds nothing to change, so the result is 0 where the first run gave 1.
    EXPECT_EQ(piece->SortSpecials(), 0);
    Clear(*piece);

    // Candidates nearer than 0.001 to each other keep their order.
    piece->SetFirstSpecial(
        Chain({Make(SpecialKindText, "a")->At(3.0005, 0), Make(SpecialKindText, "b")->At(3, 0)}));
    // Seen from (0, 0), b is nearer by only 0.0005, too little to overtake a.
    EXPECT_EQ(piece->SortSpecials(), 0);
    EXPECT_EQ(Tags(piece->GetFirstSpecial()), "a b");
    Clear(*piece);

    piece->SetFirstSpecial(Make(SpecialKindText, "alone"));
    EXPECT_EQ(piece->SortSpecials(), 0);
    Clear(*piece);
}

// The filter works on the selected elements of the current piece in chain order: 0 takes the first
// of any kind, 1 passes over the base line and the dimension, 2 passes over the text as well and
// finds the contour.
TEST_F(PieceSpecials, CurrentSelectedElementPassesTheFilter)
{
    Celement* piece = CreateRectanglePiece(3, 2, 0);
    auto* base = Make(SpecialKindBaseLine, "base");
    auto* dim = Make(SpecialKindBlockDim, "dim");
    auto* text = Make(SpecialKindText, "text");
    auto* contour = Make(SpecialKindContour, "contour");
    ReplaceSpecials(*piece, Chain({base, dim, text, contour}));
    for (Cspecial_list* s : {static_cast<Cspecial_list*>(base), static_cast<Cspecial_list*>(dim),
                             static_cast<Cspecial_list*>(text), static_cast<Cspecial_list*>(contour)})
        s->SetSelection(1);
    // Without a current piece the answer is null even though four elements are selected.
    SetCurrentPieceIndex(-1);
    EXPECT_EQ(FindCurrentSelectedSpecial(0), nullptr);
    SetCurrentPieceIndex(Design().PieceArray->IndexOf(piece));
    EXPECT_EQ(FindCurrentSelectedSpecial(0), base);
    EXPECT_EQ(FindCurrentSelectedSpecial(1), text);
    EXPECT_EQ(FindCurrentSelectedSpecial(2), contour);
    EXPECT_EQ(piece->FindBaseLine(), base);
    contour->SetSelection(0);
    EXPECT_EQ(FindCurrentSelectedSpecial(2), nullptr);
}

TEST_F(PieceSpecials, MoveAndScaleReachEveryElement)
{
    auto piece = Piece();
    piece->MoveSpecials(1, 1);  // no chain: nothing to do
    auto* a = Make(SpecialKindText, "a");
    auto* b = Make(SpecialKindLine, "b");
    piece->SetFirstSpecial(Chain({a, b}));
    piece->MoveSpecials(2.5, 0);
    // The arguments are percentages of change: 50 becomes the factor 1 + 50 / 100 = 1.5 and -25
    // becomes 0.75.
    piece->ScaleSpecials(50, -25, 0);
    for (ChainSpecial* s : {a, b}) {
        EXPECT_EQ(s->moved, 2.5);
        EXPECT_EQ(s->movedSize, -1);
        EXPECT_DOUBLE_EQ(s->scaledX, 1.5);
        EXPECT_DOUBLE_EQ(s->scaledY, 0.75);
    }
    Clear(*piece);
}

TEST_F(PieceSpecials, OutlineBecomesAnUnattachedInternalContour)
{
    std::unique_ptr<Celement> piece(CreateNewPiece(0));
    piece->AppendNewPoint(0, 0)->SetCurve(1);
    EXPECT_EQ(piece->MakeInternalContour(0), nullptr);  // one point
    piece->AppendNewPoint(3, 0)->SetCurve(1);

    // The contour comes back without being linked to the piece, so the test has to own it.
    std::unique_ptr<Cspecial_list> open(piece->MakeInternalContour(0));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetCode(), 10001);
    auto* openContour = dynamic_cast<CspContour*>(open.get());
    ASSERT_NE(openContour, nullptr);
    EXPECT_FALSE(openContour->IsClosed());
    EXPECT_EQ(openContour->GetPointCount(), 2);
    // The conversion also changes the outline: both points were marked as curve above and are
    // unmarked now.
    EXPECT_FALSE(piece->GetPointAt(0)->IsCurve());
    EXPECT_FALSE(piece->GetPointAt(1)->IsCurve());
    EXPECT_EQ(open->GetPrev(), nullptr);
    EXPECT_EQ(piece->GetFirstSpecial(), nullptr);

    // A closed outline is turned clockwise first; the contour follows its order.
    piece->AppendNewPoint(3, 3);
    // The triangle was entered as (0, 0), (3, 0), (3, 3), anticlockwise with y pointing up, so
    // this call reorders the piece's own points.
    std::unique_ptr<Cspecial_list> closed(piece->MakeInternalContour(1));
    auto* closedContour = dynamic_cast<CspContour*>(closed.get());
    ASSERT_NE(closedContour, nullptr);
    EXPECT_TRUE(closedContour->IsClosed());
    ASSERT_EQ(closedContour->GetPointCount(), 3);
    // 0 means there was nothing left to turn, because the call above already did it. The
    // comparison of index 1 then shows that contour and outline run in the same order.
    EXPECT_EQ(piece->EnsureClockwise(0), 0);
    EXPECT_EQ(closedContour->Contour().GetPointAt(1)->GetX(), piece->GetPointAt(1)->GetX());
    EXPECT_EQ(closedContour->Contour().GetPointAt(1)->GetY(), piece->GetPointAt(1)->GetY());
}
