/*
 * Checks fixed and block dimensions: rules tied to the points of a piece by index. The tests
 * follow a rule through its life: indices that move with edits of the contour, layout and label
 * text, solving, file records, and the commands and dialogs that create or edit it. Most of them
 * build a piece held by the design, hang dimensions on its chain of specials and read the result
 * back from that chain or from the rule numbers on the points. Commands may replace the piece
 * through the undo manager, so later checks fetch it again by its index. The last tests solve
 * rules once per size with values given by a hook.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "patrona/commands/CommandTable.h"
#include "patrona/commands/DimensionCommands.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/designfile/records/ElementRecords.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class Dimension : public PatronaTest {
protected:
    // A piece of n points on a circle-ish row, (i, i % 3), held by the design.
    Celement* Piece(int n)
    {
        // The points run (0,0), (1,1), (2,2), (3,0), (4,1) and so on, so x equals the index, which
        // makes expected positions easy to read.
        PieceBuilder piece;
        for (int i = 0; i < n; ++i)
            piece.Point(i, i % 3);
        return piece.FreshPaths().Add();
    }
    // The indices count from zero. The pointer returned belongs to the piece's chain and dies with
    // the piece, or earlier when an edit of the contour removes the dimension.
    static CspFixedDim* Fixed(Celement* piece, int a, int b, int kind = 3, double offset = 2.0)
    {
        return static_cast<CspFixedDim*>(AddFixedDimension(piece, kind, "12.5", piece->GetPointAt(a),
                                                           piece->GetPointAt(b), offset, false, false));
    }
    static CspBlockDim* Block(Celement* piece, std::initializer_list<int> indices, int kind = 1)
    {
        std::vector<CPdElemPoint> elements;
        for (int i : indices)
            elements.emplace_back(piece, 0, i);
        // The local object serves as a model. The pointer returned is the special now on the
        // piece, which outlives the local.
        CspBlockDim made(CPdBlockRule(kind, elements), piece, nullptr, "", "");
        return static_cast<CspBlockDim*>(AddSpecialsToPiece(*piece, &made, false, false, false));
    }
    static std::vector<int> Indices(const CspBlockDim& d)
    {
        std::vector<int> out;
        for (const CPdElemPoint& e : d.GetRule().GetElements())
            out.push_back(e.GetIndex());
        return out;
    }
    static std::pair<int, int> Ends(const CspFixedDim& d)
    {
        return {d.GetRule().GetFirstElement().GetIndex(), d.GetRule().GetSecondElement().GetIndex()};
    }
    static int Count(const Celement& piece, int kind)
    {
        int n = 0;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += s->GetSpecialKind() == kind;
        return n;
    }
};

TEST_F(Dimension, IndicesFollowInsertedAndRemovedPoints)
{
    Celement* piece = Piece(10);
    CspFixedDim* fixed = Fixed(piece, 2, 5);
    CspBlockDim* block = Block(piece, {3, 4});
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(block, nullptr);

    // A point inserted at index 3: 2-5 becomes 2-6 and the block 3, 4 becomes 4, 5.
    CContourPoint model(2.5, 5, 0, 0);
    // The new point goes in behind point 2 and takes index 3; what stood at 3 or above moves up by
    // one.
    CContourPoint* inserted = piece->InsertPoint(model, piece->GetPointAt(2), 1, 1);
    ASSERT_EQ(inserted->GetIndex(), 3);
    EXPECT_EQ(Ends(*fixed), std::make_pair(2, 6));
    EXPECT_EQ(Indices(*block), (std::vector<int>{4, 5}));

    // Removing it again: back to 2-5 and 3, 4.
    piece->RemovePoint(inserted, 0, 0, 0, 0);
    EXPECT_EQ(Ends(*fixed), std::make_pair(2, 5));
    EXPECT_EQ(Indices(*block), (std::vector<int>{3, 4}));

    // Removing point 4: the fixed dimension joins 2 and 4; the block naming 4 goes.
    piece->RemovePoint(piece->GetPointAt(4), 0, 0, 0, 0);
    EXPECT_EQ(Ends(*fixed), std::make_pair(2, 4));
    // The block has been deleted by the piece, so its old pointer must not be read any more.
    // Counting the chain is how the test sees that it has gone.
    EXPECT_EQ(Count(*piece, SpecialKindBlockDim), 0);
    // Removing point 4 again (the fixed dimension's end): it goes too.
    piece->RemovePoint(piece->GetPointAt(4), 0, 0, 0, 0);
    EXPECT_EQ(Count(*piece, SpecialKindFixedDim), 0);
}

TEST_F(Dimension, ABlockNamingARemovedMiddlePointIsDeleted)
{
    Celement* piece = Piece(10);
    Block(piece, {1, 4, 6, 8});
    CspBlockDim* other = Block(piece, {7, 9});
    // The first block names point 6 and is deleted, though three of its points remain. The other
    // one names 7 and 9, which close up to 6 and 8.
    piece->RemovePoint(piece->GetPointAt(6), 0, 0, 0, 0);
    EXPECT_EQ(Count(*piece, SpecialKindBlockDim), 1);
    EXPECT_EQ(Indices(*other), (std::vector<int>{6, 8}));
}

TEST_F(Dimension, ANewFirstPointRenumbersTheDimensions)
{
    Celement* piece = Piece(6);
    CspFixedDim* fixed = Fixed(piece, 1, 4);
    // Old index 2 becomes 0, so an index i turns into (i - 2) modulo 6: 1 becomes 5 and 4 becomes
    // 2. The first end may therefore have the higher index.
    piece->SetFirstPoint(piece->GetPointAt(2));
    EXPECT_EQ(Ends(*fixed), std::make_pair(5, 2));
}

TEST_F(Dimension, AReversedPieceKeepsItsDimensionsOnTheSamePoints)
{
    Celement* piece = Piece(6);
    CspFixedDim* fixed = Fixed(piece, 1, 4);
    const CContourPoint* a = piece->GetPointAt(1);
    const CContourPoint* b = piece->GetPointAt(4);
    // Index i becomes 5 - i. The point objects keep their addresses, so comparing pointers proves
    // that the dimension still names the same two points.
    piece->ReversePointOrder();
    EXPECT_EQ(Ends(*fixed), std::make_pair(4, 1));
    EXPECT_EQ(piece->GetPointAt(4), a);
    EXPECT_EQ(piece->GetPointAt(1), b);
}

TEST_F(Dimension, ABlockFromTheSelectionRunsPastTheContourStart)
{
    Celement* piece = Piece(10);
    // Point 9 is left out on purpose. The block starts at 7, behind the long unselected stretch 2
    // to 6, steps over 9 and carries on past the start with 0 and 1. Sorted by index it would read
    // 0, 1, 7, 8.
    for (int i : {7, 8, 0, 1})
        piece->GetPointAt(i)->SetSelected(1);
    auto* block = static_cast<CspBlockDim*>(CreateBlockDimension(piece, 2));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Indices(*block), (std::vector<int>{7, 8, 0, 1}));
    EXPECT_EQ(block->GetRule().GetKind(), 2);
    EXPECT_EQ(block->GetCode(), 10001);
}

// Decision: a block without elements draws nothing and answers neutral values.
TEST_F(Dimension, ABlockWithoutElementsIsHarmless)
{
    Celement* piece = Piece(4);
    // Nothing is selected, yet the call still returns a dimension, with an empty list of elements.
    auto* block = static_cast<CspBlockDim*>(CreateBlockDimension(piece, 1));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->GetRule().GetElements().empty());
    // Starting from 1 shows that GetExtents really writes zeros and does not just leave its
    // arguments alone.
    double x0 = 1, y0 = 1, x1 = 1, y1 = 1;
    block->GetExtents(0, x0, y0, x1, y1);
    EXPECT_EQ(x0, 0.0);
    EXPECT_EQ(x1, 0.0);
    Cpoint_type anchor;
    block->GetAnchor(anchor, 0, 0);
    EXPECT_EQ(anchor.x, 0.0);
    EXPECT_EQ(block->DistanceTo(3, 3, 0), BlockDistanceNone);
    EXPECT_EQ(block->CreateOutline(0), nullptr);
    platform::Rect rect;
    // The canvas rectangle keeps a positive width even with nothing to enclose.
    block->GetCanvasRect(rect, 0);
    EXPECT_GT(rect.right - rect.left, 0);
}

TEST_F(Dimension, LayoutPutsAPositiveOffsetOnTheRight)
{
    Celement* piece = PieceBuilder({{0.0, 0.0}, {10.0, 5.0}, {10.0, 0.0}}).Add();
    // b and c are the ends of the dimension line. Kind 1 runs horizontally, its offset added to y:
    // 0 + 2 = 2. Kind 2 runs vertically, its offset added to x. Kind 3 runs parallel to the line
    // between its points, and a positive offset lies on the right when going from the first to the
    // second, here at y = -2.
    struct Case {
        int kind;
        int second;
        double offset;
        CPdPoint b, c;
    } const cases[] = {
        {1, 1, 2.0, {0, 2}, {10, 2}},
        {2, 1, 2.0, {2, 0}, {2, 5}},
        {3, 2, 2.0, {0, -2}, {10, -2}},
        {3, 2, -2.0, {0, 2}, {10, 2}},
    };
    for (const Case& k : cases) {
        CspFixedDim* dim = Fixed(piece, 0, k.second, k.kind, k.offset);
        CPdPoint a, b, c, d;
        ASSERT_TRUE(dim->ComputeLayout(a, b, c, d));
        EXPECT_NEAR(b.x, k.b.x, 1e-9) << k.kind;
        EXPECT_NEAR(b.y, k.b.y, 1e-9) << k.kind;
        EXPECT_NEAR(c.x, k.c.x, 1e-9) << k.kind;
        EXPECT_NEAR(c.y, k.c.y, 1e-9) << k.kind;
    }
    const CPdPoint p{5, -2}, q{5, 2}, a{0, 0}, b{10, 0};
    // Going from a to b along +x, the right-hand side is -y, so p at y = -2 counts as +2 and q as
    // -2. This sign must agree with the layout's, or an offset taken from a position would put the
    // line on the wrong side.
    EXPECT_DOUBLE_EQ(SignedDistanceFromLine(p, a, b), 2.0);
    EXPECT_DOUBLE_EQ(SignedDistanceFromLine(q, a, b), -2.0);
}

TEST_F(Dimension, FlipsNegateOrExchangeByKind)
{
    Celement* piece = Piece(4);
    // A flip has to keep the dimension line on the same side of the shape. Kind 1 is offset in y,
    // so it changes sign in a y mirror alone; kind 2 is offset in x and does so in the other one.
    // Kind 3 is offset sideways from its direction, which a mirror turns round. Kind 4 keeps its
    // offset and swaps its ends instead.
    struct Case {
        int kind;
        int mirrorY;
        double offset;
        bool exchanged;
    } const cases[] = {{1, 1, -2, false}, {2, 1, 2, false},  {3, 1, -2, false},
                       {1, 0, 2, false},  {2, 0, -2, false}, {4, 0, 2, true}};
    for (const Case& k : cases) {
        CspFixedDim* dim = Fixed(piece, 0, 2, k.kind, 2.0);
        dim->Flip(k.mirrorY, 0, 0, 0, 0);
        EXPECT_EQ(dim->GetRule().GetOffset(), k.offset) << k.kind << k.mirrorY;
        EXPECT_EQ(Ends(*dim), k.exchanged ? std::make_pair(2, 0) : std::make_pair(0, 2));
    }
}

TEST_F(Dimension, LabelsShowUnitsFlagsAndName)
{
    Celement* piece = Piece(4);
    CspFixedDim* dim = Fixed(piece, 0, 2);
    // Lengths are held in centimetres, so the text 12.5 reads 125 in millimetres with unit 1 and
    // stays 12.5 with unit 2.
    LengthUnits().linear = 1;
    EXPECT_EQ(dim->GetLabelText("12.5"), "125");
    LengthUnits().linear = 2;
    EXPECT_EQ(dim->GetLabelText("12.5"), "12.5");
    // A long label is cut to 20 characters: the 21 of this formula become the first 17 and three
    // dots.
    EXPECT_EQ(dim->GetLabelText("a+b+c+d+e+f+g+h+i+j+k"), "a+b+c+d+e+f+g+h+i...");
    dim->GetRule().SetBracketFlag(true);
    // The two flags nest: square brackets go directly around the text and angle brackets outside
    // them.
    dim->GetRule().SetNoValueFlag(true);
    EXPECT_EQ(dim->GetLabelText("3"), "<[3]>");
    dim->GetRule().SetNoValueFlag(false);
    dim->SetName("W");
    // This display bit puts the name in quotes before the value. The bracket flag is still set
    // from above, so the value keeps its square brackets.
    Design().ShowModeInternal |= 1u << 27;
    EXPECT_EQ(dim->GetLabelText("3"), "'W',[3]");
}

TEST_F(Dimension, RecalculationMarksTheRulePointsWithoutMovingThem)
{
    Celement* bare = Piece(4);
    Celement* ruled = Piece(4);
    Fixed(ruled, 0, 2);
    const int bareIndex = Design().PieceArray->IndexOf(bare),
              ruledIndex = Design().PieceArray->IndexOf(ruled);
    // A piece without dimensions also counts as solved.
    EXPECT_EQ(RecalcPieceDimensions(bareIndex, 0), 1);
    EXPECT_EQ(RecalcPieceDimensions(ruledIndex, 0), 1);
    // Points 0 and 2, the ends of the rule, get numbers in both directions, while 1 and 3 stay at
    // zero. The coordinates must not change, although the formula says 12.5 and the points are
    // much closer together.
    const std::pair<int, int> marks[] = {{1, 1}, {0, 0}, {2, 2}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        const CContourPoint* p = ruled->GetPointAt(i);
        EXPECT_EQ(std::make_pair(p->GetRuleNo1(), p->GetRuleNo2()), marks[i]) << i;
        EXPECT_DOUBLE_EQ(p->GetX(), i);
        EXPECT_DOUBLE_EQ(p->GetY(), i % 3);
    }
    // The apply mode is shared state and has to be back at 0 after a recalculation.
    EXPECT_EQ(GetRuleApplyMode(), 0);
}

// Records: the body of each kind between the chain's tag 13 and its closing fields.
TEST_F(Dimension, ABlockMovedOnByAnInsertedPointIsSolvedAgain)
{
    Celement* piece = Piece(6);
    Fixed(piece, 0, 1, 1);
    Block(piece, {3, 4}, 2);
    ASSERT_EQ(RecalcPieceDimensions(Design().PieceArray->IndexOf(piece), 0), 1);
    auto marks = [&] {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < piece->GetPointCount(); ++i)
            out.emplace_back(piece->GetPointAt(i)->GetRuleNo1(), piece->GetPointAt(i)->GetRuleNo2());
        return out;
    };
    using Marks = std::vector<std::pair<int, int>>;
    // The first number of a pair stands for x, the second for y. The horizontal rule marks points
    // 0 and 1 in x, the block of kind 2 marks 3 and 4 in y.
    EXPECT_EQ(marks(), (Marks{{1, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 1}, {0, 0}}));
    CContourPoint extra(2.5, 2.0, 0, 0);
    // The insertion itself brings the marks up to date; the test does not recalculate. The block's
    // marks move to 4 and 5 with its points, and the new point at index 3 carries none.
    piece->InsertPoint(extra, piece->GetPointAt(2), 0, 1);
    EXPECT_EQ(Indices(*Cspecial_list::FindKindOf<CspBlockDim>(piece->GetFirstSpecial())),
              (std::vector<int>{4, 5}));
    EXPECT_EQ(marks(), (Marks{{1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 1}, {0, 0}}));
}

TEST_F(Dimension, RecordsByteForByteAndBack)
{
    Celement* piece = Piece(10);
    // Unlike the fixture's helper, this call does not hang the dimension on the piece, so the test
    // owns it. The piece still has to exist, since the rule names its points.
    std::unique_ptr<CspFixedDim> fixed =
        NewFixedDimension(piece, 4, "12.5", piece->GetPointAt(2), piece->GetPointAt(5), 1.5, false, true);
    fixed->SetName("W");
    std::vector<CPdElemPoint> elements{{piece, 0, 3}, {piece, 0, 4}, {piece, 0, 8}};
    CspBlockDim block(CPdBlockRule(2, elements), piece, nullptr, "", "");
    auto write = [](Cspecial_list* s) {
        TempDesignFile out;
        SaveSpecialChain(s, out.get(), 0, -1, 0);
        return out.Bytes();
    };
    // Points travel by name, counted from one: index 2 is written as PO3 and index 5 as PO6. The
    // id is part of the record, so it has to be taken from the object and cannot be a fixed
    // number.
    const DesignBytes fixedBytes = Cat({{13, 1},      I16(17),
                                        {17},         Text("PO3"),
                                        {0, 18},      Text("PO6"),
                                        {0, 4},       Text("12.5"),
                                        {0, 19},      I16(4),
                                        {22},         I16(0),
                                        {20},         F32(1.5),
                                        {23},         I16(1),
                                        {39, 0, 127}, Text("W"),
                                        {0, 38},      I32(10001),
                                        {84},         I32(fixed->GetId()),
                                        {0}});
    const DesignBytes blockBytes = Cat({{13, 1},
                                        I16(18),
                                        {19},
                                        I16(2),
                                        {39, 0, 21},
                                        Text("PO4"),
                                        {0, 21},
                                        Text("PO5"),
                                        {0, 21},
                                        Text("PO9"),
                                        {0, 38},
                                        I32(10001),
                                        {84},
                                        I32(block.GetId()),
                                        {0}});
    EXPECT_EQ(write(fixed.get()), fixedBytes);
    EXPECT_EQ(write(&block), blockBytes);

    // The names are looked up on the piece that is reading, so it needs at least nine points for
    // PO9. Both records go onto the same piece, the second joining the chain behind or before the
    // first without replacing it.
    Celement* other = Piece(10);
    for (const DesignBytes* bytes : {&fixedBytes, &blockBytes}) {
        TempDesignFile in(*bytes);
        // The tag 13 has to be consumed here, since the reader expects to stand right behind it.
        ASSERT_EQ(ReadDesignByte(in.get()), 13);
        ASSERT_NE(ReadInternalElements(*other, in.get(), 0), 0);
    }
    auto* readFixed = Cspecial_list::FindKindOf<CspFixedDim>(other->GetFirstSpecial());
    auto* readBlock = Cspecial_list::FindKindOf<CspBlockDim>(other->GetFirstSpecial());
    ASSERT_NE(readFixed, nullptr);
    ASSERT_NE(readBlock, nullptr);
    EXPECT_EQ(readFixed->GetPiece(), other);
    EXPECT_EQ(Ends(*readFixed), std::make_pair(2, 5));
    EXPECT_EQ(readFixed->GetRule().GetKind(), 4);
    EXPECT_TRUE(readFixed->GetRule().GetBracketFlag());
    EXPECT_EQ(readFixed->GetRule().GetFormula(), "12.5");
    EXPECT_EQ(readFixed->GetName(), "W");
    EXPECT_EQ(readFixed->GetId(), fixed->GetId());
    EXPECT_EQ(Indices(*readBlock), (std::vector<int>{3, 4, 8}));
    EXPECT_EQ(readBlock->GetRule().GetKind(), 2);
    EXPECT_EQ(readBlock->GetPiece(), other);
}

TEST_F(Dimension, EditingThroughTheRuleDialogAppliesAndSolves)
{
    Celement* piece = Piece(6);
    const int index = Design().PieceArray->IndexOf(piece);
    Design().CurrentPieceIndex = index;
    CspFixedDim* dim = Fixed(piece, 0, 3, 3, 1.0);
    CFixedRuleValues shown;
    bool confirm = false;
    std::string name = "W";
    // The hook captures by reference, so changing confirm and name later on alters the answers of
    // this same hook.
    ParamRuleHooks().EditFixedRule = [&](CFixedRuleValues& v) {
        shown = v;
        v.kind = 1;
        v.formula = "waist";
        v.name = name;
        return confirm;
    };
    // The hook has already overwritten kind, formula and name when it returns false. They must
    // stay in its own copy of the values and never reach the rule.
    EXPECT_EQ(EditFixedDimension(dim), 0);  // cancelled: nothing changes
    EXPECT_EQ(dim->GetRule().GetKind(), 3);
    EXPECT_EQ(shown.formula, "12.5");
    EXPECT_NEAR(shown.second.x, 3.0, 1e-9);

    confirm = true;
    int messages = 0;
    ModelHooks().AppMessageBox = [&](const std::string&, int) { return ++messages; };
    EXPECT_EQ(EditFixedDimension(dim), 1);
    EXPECT_EQ(dim->GetRule().GetKind(), 1);
    EXPECT_EQ(dim->GetName(), "W");
    EXPECT_EQ(messages, 0);
    // A mark on the end point shows that the edit also solved the piece.
    EXPECT_EQ(piece->GetPointAt(3)->GetRuleNo1(), 1);

    // A second horizontal rule between the same points contradicts the first: the edit
    // stays as one step the user can undo, and a message says it could not be solved.
    Fixed(piece, 0, 3, 1);
    name = "W2";
    EXPECT_EQ(EditFixedDimension(dim), 0);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(dim->GetName(), "W2");
    GetUndoManager()->Undo();
    // The undo may have put another piece object in place, so the piece and its dimension are
    // fetched afresh by index and the old pointers are left alone.
    Celement* restored = Design().PieceArray->GetAt(index);
    ASSERT_NE(restored, nullptr);
    auto* first = Cspecial_list::FindKindOf<CspFixedDim>(restored->GetFirstSpecial());
    ASSERT_NE(first, nullptr);
    // A single undo takes back the second edit and leaves the first, with its name "W", standing.
    EXPECT_EQ(first->GetName(), "W");
}

TEST_F(Dimension, TheBlockCommandKeepsItsDimensionOnlyWhenSolved)
{
    Celement* piece = Piece(6);
    piece->SetOnBoard(1);
    // The command works on the current piece and its selected points, so both must be set before
    // it runs.
    Design().CurrentPieceIndex = Design().PieceArray->IndexOf(piece);
    Fixed(piece, 1, 2, 1);
    piece->GetPointAt(1)->SetSelected(1);
    piece->GetPointAt(2)->SetSelected(1);
    int messages = 0;
    ModelHooks().AppMessageBox = [&](const std::string&, int) { return ++messages; };
    // The horizontal rule settles both points in x: a block in x over them cannot move.
    EXPECT_EQ(RunBlockDimensionCommand(BlockDimensionXCommandId), 0);
    EXPECT_EQ(messages, 1);
    // Undone at once: the piece (restored from its snapshot) holds no block dimension.
    Celement* restored = Design().PieceArray->GetAt(Design().CurrentPieceIndex);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(Count(*restored, SpecialKindBlockDim), 0);
    EXPECT_EQ(Count(*restored, SpecialKindFixedDim), 1);
    // Points 1 and 2 are cleared so that the next block covers 3 and 4 alone. No other rule holds
    // these in y, so that block can be solved.
    for (int i : {1, 2})
        restored->GetPointAt(i)->SetSelected(0);
    for (int i : {3, 4})
        restored->GetPointAt(i)->SetSelected(1);
    EXPECT_EQ(RunBlockDimensionCommand(BlockDimensionYCommandId), 1);
    Celement* now = Design().PieceArray->GetAt(Design().CurrentPieceIndex);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(Count(*now, SpecialKindBlockDim), 1);
    // A block in y leaves its mark in the second number of its points.
    EXPECT_EQ(now->GetPointAt(3)->GetRuleNo2(), 1);
    EXPECT_EQ(now->GetPointAt(4)->GetRuleNo2(), 1);
    EXPECT_EQ(messages, 1);
}

TEST(DimensionLabel, NumbersBecomeInchFractionsNamesStay)
{
    ResetLengthUnits();
    LengthUnits().linear = 3;
    LengthUnits().decimalInch = 0;
    // The whole part and the fraction are joined by a dot, as in 1.1/2, and a missing whole part
    // is left out. The digit in a2 and the 1 in x_1 belong to names and must not be converted,
    // while the .5 behind the minus sign is a number.
    const struct {
        const char* text;
        const char* fractions;
    } cases[] = {{"1.5", "1.1/2"}, {"a2+0.25*3", "a2+1/4*3"}, {"x_1-.5", "x_1-1/2"}, {"", ""}, {"w", "w"}};
    for (const auto& c : cases)
        EXPECT_EQ(InchTextToFractions(c.text), c.fractions) << c.text;
    // The units are shared by the whole program, so they are put back for whatever test runs next.
    ResetLengthUnits();
}

TEST_F(Dimension, InchFractionLabelsWhileDecimalInchesAreOff)
{
    CspFixedDim* dim = Fixed(Piece(4), 0, 2);
    LengthUnits().linear = 3;
    LengthUnits().decimalInch = 0;
    // 3.81 / 2.54 = 1.5, written 1.1/2.
    EXPECT_EQ(dim->GetLabelText("3.81"), "1.1/2");  // cm shown as inches, then as a fraction
    // With a name in it the text is a formula, and its numbers are not converted from centimetres:
    // 2.25 becomes 2.1/4 as it stands.
    EXPECT_EQ(dim->GetLabelText("a+2.25"), "a+2.1/4");
    LengthUnits().decimalInch = 1;
    EXPECT_EQ(dim->GetLabelText("3.81"), "1.5");
}

TEST_F(Dimension, TheLabelBoxWidensTheExtents)
{
    Celement* piece = PieceBuilder({{2.0, 2.0}, {3.0, 2.0}, {3.0, 0.0}}).Add();
    CspFixedDim* dim = Fixed(piece, 0, 1, 1, 2.0);  // "12.5" at (2.5, 4)
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    dim->GetExtents(0, x0, y0, x1, y1);
    EXPECT_DOUBLE_EQ(x0, 2.0);  // no board to measure on
    EXPECT_DOUBLE_EQ(x1, 3.0);
    // Four characters of 8 pixels make 32 pixels, or 3.2 units at this scale. Half of that, 1.6,
    // reaches out on both sides of the label's middle at 2.5, past the dimension line itself,
    // which runs from 2 to 3.
    ScopedBoard board;  // 10 pixels a unit; 8 pixels a character
    dim->GetExtents(0, x0, y0, x1, y1);
    EXPECT_NEAR(x0, 2.5 - 1.6, 1e-9);
    EXPECT_NEAR(x1, 2.5 + 1.6, 1e-9);
    EXPECT_GT(y1, 4.0);  // half the text height above the line
}

}  // namespace
TEST_F(Dimension, TheBlockRowsNeedSelectedPointsOnARealPiece)
{
    platform::CommandTable table;
    AddPieceCommandRows(table);
    // UpdateState returns whether the table has a row for the command; whether that row can be
    // used is reported in the enabled field. The helper checks the one and returns the other.
    auto enabled = [&](int id) {
        platform::CommandUI ui;
        EXPECT_TRUE(table.UpdateState(id, ui));
        return ui.enabled != 0;
    };
    // No piece is current yet.
    EXPECT_FALSE(enabled(BlockDimensionXCommandId));
    Celement* piece = Piece(6);
    piece->SetOnBoard(1);
    Design().CurrentPieceIndex = Design().PieceArray->IndexOf(piece);
    // A current piece on the board is not enough as long as none of its points is selected.
    EXPECT_FALSE(enabled(BlockDimensionYCommandId));
    piece->GetPointAt(3)->SetSelected(1);
    piece->GetPointAt(4)->SetSelected(1);
    EXPECT_TRUE(enabled(BlockDimensionXCommandId));
    EXPECT_TRUE(enabled(BlockDimensionYCommandId));
    // A template keeps its selection here, yet the rows are disabled until the flag is taken back.
    piece->SetTemplate(1);
    EXPECT_FALSE(enabled(BlockDimensionXCommandId));
    piece->SetTemplate(0);
    EXPECT_TRUE(table.Run(BlockDimensionYCommandId));
    EXPECT_EQ(Count(*Design().PieceArray->GetAt(Design().CurrentPieceIndex), SpecialKindBlockDim), 1);
}

namespace {

class GenerateSizes : public PatronaTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that the sizes and the hook set below are not overwritten
        // by it.
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        // Clockwise, as a piece read back from an undo snapshot is.
        piece = PieceBuilder({{0.0, 0.0}, {4.0, 3.0}, {8.0, 0.0}, {4.0, -6.0}}).Grade(1).FreshPaths().Add();
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            messages.push_back(text);
            return 1;
        };
    }
    // The x and y distances from PO1 to PO2 at a size of the design's piece.
    static std::pair<double, double> Span(int size)
    {
        // The piece is taken from the design and not from the fixture's pointer, since an undo may
        // have put another object in its place.
        Celement* p = Design().PieceArray->GetAt(0);
        CPdPoint a, b;
        CPdElemPoint(p, size, 0).GetPosition(a);
        CPdElemPoint(p, size, 1).GetPosition(b);
        return {b.x - a.x, b.y - a.y};
    }
    void Answer(std::vector<std::string> perSize, std::vector<int> sizes = {1, 1, 1})
    {
        // The hook runs after Answer has returned, so it captures its arguments by value. It fills
        // the first row of the table, one value per size, and enabled tells which sizes are to be
        // solved.
        ParamRuleHooks().EditMeasureValues = [=](CMeasureTable& values, std::vector<int>& enabled) {
            for (int s = 0; s < 3; ++s)
                values.at(0).SetValue(s, perSize[static_cast<size_t>(s)]);
            enabled = sizes;
            return true;
        };
    }

    Celement* piece = nullptr;
    std::vector<std::string> messages;
};

TEST_F(GenerateSizes, EverySizeChosenTakesItsOwnValue)
{
    platform::CommandTable table;
    AddPieceCommandRows(table);
    platform::CommandUI ui;
    ASSERT_TRUE(table.UpdateState(GenerateSizesCommandId, ui));
    // Without a dimension on the piece there is nothing to solve, so the row is disabled.
    EXPECT_FALSE(ui.enabled);
    AddFixedDimension(piece, 1, "w", piece->GetPointAt(0), piece->GetPointAt(1), 1.0, false, false);
    table.UpdateState(GenerateSizesCommandId, ui);
    EXPECT_TRUE(ui.enabled);
    // Run reports that the command was found and carried out, not that it changed something. With
    // no values given, no undo step may be left behind.
    EXPECT_TRUE(table.Run(GenerateSizesCommandId));  // no values dialog: nothing happens
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
    // Size 2 is switched off, so its 12 must not be used.
    Answer({"6", "10", "12"}, {1, 1, 0});
    EXPECT_EQ(RunGenerateSizesCommand(), 1);
    EXPECT_NEAR(Span(0).first, 6, 1e-9);
    EXPECT_NEAR(Span(1).first, 10, 1e-9);
    EXPECT_NEAR(Span(2).first, 10, 1e-9);  // not chosen: it keeps its place relative to the base
    // The sizes are nested at the first grade point.
    CPdPoint small, base;
    CPdElemPoint(Design().PieceArray->GetAt(0), 0, 0).GetPosition(small);
    CPdElemPoint(Design().PieceArray->GetAt(0), 1, 0).GetPosition(base);
    EXPECT_NEAR(small.x, base.x, 1e-9);
    EXPECT_NEAR(small.y, base.y, 1e-9);
    EXPECT_EQ(GetRuleApplyMode(), 0);
    EXPECT_TRUE(messages.empty());
    // However many sizes were solved, the user gets a single step to undo.
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
}

TEST_F(GenerateSizes, AFailingSizeUndoesTheWholeCommand)
{
    // The horizontal rule settles PO2's x 4 from PO1; the straight one then sets its y,
    // which a distance below 4 cannot reach.
    AddFixedDimension(piece, 1, "4", piece->GetPointAt(0), piece->GetPointAt(1), 1.0, false, false);
    AddFixedDimension(piece, 3, "w", piece->GetPointAt(0), piece->GetPointAt(1), 1.0, false, false);
    std::vector<std::pair<double, double>> before;
    for (int s = 0; s < 3; ++s)
        before.push_back(Span(s));
    // In size 2 the points are already 4 apart in x, so a straight distance of 2 is impossible.
    // Sizes 0 and 1 could be solved with 13 and 5, but they have to go back to their earlier shape
    // as well.
    Answer({"13", "5", "2"});
    EXPECT_EQ(RunGenerateSizesCommand(), 0);
    ASSERT_EQ(messages.size(), 1u);
    // The message names the formula of the rule that could not be met.
    EXPECT_NE(messages[0].find(" ( w )"), std::string::npos);
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(Span(s).first, before[static_cast<size_t>(s)].first, 1e-9) << s;
        EXPECT_NEAR(Span(s).second, before[static_cast<size_t>(s)].second, 1e-9) << s;
    }
    // Now no size asks for less than 4. Size 0 gets the height sqrt(13 * 13 - 4 * 4), about 12.37,
    // and size 1 gets sqrt(25 - 16) = 3.
    Answer({"13", "5", "5"});
    EXPECT_EQ(RunGenerateSizesCommand(), 1);
    EXPECT_NEAR(Span(0).second, std::sqrt(13.0 * 13 - 4 * 4), 1e-9);
    EXPECT_NEAR(Span(1).second, 3, 1e-9);
}

}  // namespace
