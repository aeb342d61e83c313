/*
 * Checks the chain of internal elements on a piece: searching, filtering, deleting, picking,
 * moving, building from stored records and saving. Most tests fill the chain with fakes that sit
 * at one point and count the calls they get, so a result comes from the chain code and not from
 * real geometry; real contours and buttons come in where their points matter. Settings, hooks and
 * the current piece are global, so tests set what they depend on before the call. Picking also
 * needs a board with a known scale, which is put up for the test and taken down at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/headless.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/StubSpecial.h"
#include "platform/ui.h"

namespace {

// A one-point special of any kind, enough to drive the base class.
class FakeSpecial : public StubSpecial {
public:
    FakeSpecial(CListNode* before, int kind, int code, double x, double y)
        : StubSpecial(before, code, kind), px(x), py(y)
    {}
    Cspecial_list* Clone(int) const override { return new FakeSpecial(*this); }
    Cpoint_type GetPointPosition(Cpoint_type& out, int, int) const override
    {
        return out = Cpoint_type(px, py);
    }
    void Move(double dx, double dy, int, int) override
    {
        px += dx;
        py += dy;
        ++moves;
    }
    void GetCanvasRect(platform::Rect& r, int) override { r = rect; }
    void GetExtents(int, double& x0, double& y0, double& x1, double& y1) override
    {
        x0 = x1 = px;
        y0 = y1 = py;
    }
    void Rotate(double, double, double, int, int, int, int) override { ++rotations; }
    // Offers its point however far away it is; the caller has to measure the distance and turn it
    // down.
    Cpoint_type HitTestPoint(Cpoint_type& out, int, const Cpoint_type&, int& number) override
    {
        number = 1;
        return out = Cpoint_type(px, py);
    }
    Cpoint_type GetAnchor(Cpoint_type& out, int, int) const override { return out = Cpoint_type(px, py); }
    int GetSizeCount() const override { return sizeCount; }
    // The body is a 1 and the kind, short enough to find between the bytes that the chain writer
    // puts around it; the size is kept to show what the writer passed.
    void Save(FILE* file, int size, int, int) override
    {
        savedSize = size;
        WriteDesignByte(1, file);
        WriteDesignInt(kind, file);
    }
    double DistanceTo(double x, double y, int) const override { return std::hypot(x - px, y - py); }

    double px, py;
    // Far from the points used here, so a click lies in the rectangle only where a test sets one.
    platform::Rect rect{-1000, -1000, -999, -999};
    int moves = 0;
    int rotations = 0;
    int sizeCount = 1;
    int savedSize = -99;
};

// A button is judged by its tens digit.
class FakeButton : public FakeSpecial {
public:
    FakeButton(CListNode* before, int code) : FakeSpecial(before, SpecialKindButton, code, 0, 0) {}
    // Code 10021 gives 2 here, whereas the base class goes by the last digit, as text code 2 being
    // type 2 shows.
    int TypeDigit() const override { return ModeDigit(1); }
};

// A board whose pixels are world units, world (0, 0) at device (0, 0); gone at the end.
struct OnePixelBoard {
    OnePixelBoard()
    {
        BoardViewState().ViewTransform = CViewTransform();
        // Both rectangles are 1000 wide and high, so the scale is 1 and a pick distance of 5
        // pixels is 5 world units.
        BoardViewState().ViewTransform.SetDeviceRect(-500, -500, 500, 500);
        BoardViewState().ViewTransform.SetWorldWindow(-500, -500, 500, 500, 1);
        BoardViewState().BoardWindow = &window;
        InstallBoardHooks();
    }
    // The global state points at the member window, so the pointer must be cleared before the
    // window goes; a later test would otherwise find a dead one.
    ~OnePixelBoard()
    {
        BoardViewState().BoardWindow = nullptr;
        BoardViewState().ViewTransform = CViewTransform();
    }
    platform::Window window;
};

class SpecialListTest : public PatronaTest {
protected:
    // A current piece whose chain holds the given specials, in order.
    Celement* MakeCurrentPiece() { return PieceBuilder().Current().Add(); }
    // The first element becomes the head and the others go behind the tail, so the chain has the
    // order of the calls.
    FakeSpecial* Add(Celement* piece, int kind, int code = 0, double x = 0, double y = 0)
    {
        auto* head = static_cast<Cspecial_list*>(piece->GetSpecialChain());
        auto* s = new FakeSpecial(nullptr, kind, code, x, y);
        if (!head)
            piece->SetSpecialChain(s);
        else
            s->InsertAfter(head->GetTail());
        return s;
    }
};

TEST_F(SpecialListTest, EmptyChainFindsNothing)
{
    EXPECT_EQ(Cspecial_list::FindKindOf(nullptr, SpecialKindText), nullptr);
    EXPECT_EQ(Cspecial_list::FindSelected(nullptr, 0), nullptr);
    EXPECT_EQ(FindNearestSpecial(nullptr, 0, Cpoint_type(0, 0), nullptr, nullptr), nullptr);
    EXPECT_FALSE(DeselectAllSpecials());  // no current piece
    MakeCurrentPiece();
    EXPECT_FALSE(DeselectAllSpecials());  // a piece without specials
    EXPECT_FALSE(IsBaseLineSelected());
}

TEST_F(SpecialListTest, TypeDigitsAndDisplayFilter)
{
    FakeButton button(nullptr, 10021);
    EXPECT_TRUE(button.IsType2());
    EXPECT_FALSE(button.IsType1());

    // Kind and type are filtered apart, and an element must pass both. Texts, base lines and
    // contours hang on the bits 0x80, 0x1 and 0x40000 of the internal mask, dimensions on 0x20000
    // of the piece mask. A base line with code 4 still goes when 0x1 is off, although type 4
    // itself is not filtered.
    struct Case {
        int kind, code;
        uint32_t internal, piece;
        int visible;
    } cases[] = {
        {SpecialKindText, 0, 0x100FF3FF & ~0x80u, 0x3187005F, 0},  // texts off
        {SpecialKindText, 2, 0x100FF3FF, 0x3187005F, 1},
        {SpecialKindText, 2, 0x100FF3FF & ~0x8000u, 0x3187005F, 0},  // type 2 off
        {SpecialKindFixedDim, 1, 0x100FF3FF, 0, 0},                  // dimensions off
        {SpecialKindFixedDim, 1, 0x100FF3FF, 0x20000, 1},
        {SpecialKindLine, 4, 0, 0, 1},  // type 4 never filtered
        {SpecialKindBaseLine, 4, 0x100FF3FF & ~0x1u, 0, 0},
        {SpecialKindContour, 9, 0x100FF3FF & ~0x40000u, 0, 0},
    };
    for (const Case& c : cases) {
        Design().ShowModeInternal = c.internal;
        Design().ShowModePiece = c.piece;
        FakeSpecial s(nullptr, c.kind, c.code, 0, 0);
        EXPECT_EQ(s.IsVisible(), c.visible) << c.kind << " " << c.code;
    }
    Design().ShowModePiece = 0;
    EXPECT_EQ(FakeSpecial(nullptr, SpecialKindBlockDim, 0, 0, 0).IsDisplayEnabled(), 0);
    EXPECT_EQ(FakeSpecial(nullptr, SpecialKindBlockDim, 0, 0, 0).GetOutputPass(), 1);
    EXPECT_EQ(FakeSpecial(nullptr, SpecialKindText, 30002, 0, 0).GetOutputPass(), 3);
}

TEST_F(SpecialListTest, EqualityAndSectors)
{
    // The two lie at different points and still count as equal: neither the position nor the case
    // of the movie name matters to this comparison, but the layer does.
    FakeSpecial a(nullptr, SpecialKindText, 3, 1, 1), b(nullptr, SpecialKindText, 3, 5, 5);
    a.SetMovieName("Intro.AVI");
    b.SetMovieName("intro.avi");
    EXPECT_EQ(a.IsEqual(&b, 0, 0), 1);
    b.SetLayer(2);
    EXPECT_EQ(a.IsEqual(&b, 0, 0), 0);
    EXPECT_EQ(a.IsEqual(nullptr, 0, 0), 0);

    // A sector runs counterclockwise from the first direction to the second. From east to north it
    // covers 0 to 90 degrees and holds the point at 45; from north to east it covers the other 270
    // degrees and does not.
    const Cpoint_type c(0, 0), east(1, 0), north(0, 1);
    EXPECT_EQ(a.IsInSector(c, east, east, 0), 0);   // empty sector
    EXPECT_EQ(a.IsInSector(c, east, north, 0), 1);  // (1,1) at 45 degrees
    EXPECT_EQ(a.IsInSector(c, north, east, 0), 0);
    EXPECT_EQ(a.IsLeftOfLine(Cpoint_type(0, 0), Cpoint_type(0, 1), 0), 0);
    EXPECT_EQ(a.IsLeftOfLine(Cpoint_type(0, 1), Cpoint_type(0, 0), 0), 1);
}

TEST_F(SpecialListTest, BaseLinesAreNeverDeletedAndCountedOnce)
{
    Celement* piece = MakeCurrentPiece();
    FakeSpecial* base = Add(piece, SpecialKindBaseLine);
    FakeSpecial* text = Add(piece, SpecialKindText);
    FakeSpecial* second = Add(piece, SpecialKindBaseLine);
    Add(piece, SpecialKindCircle);
    base->SetSelection(1);
    EXPECT_TRUE(IsBaseLineSelected());
    second->SetSelection(1);
    EXPECT_FALSE(IsBaseLineSelected());  // two selected base lines
    second->SetSelection(0);
    text->SetSelection(1);
    // base is selected as well and stands first, yet the search with 1 passes it over and gives
    // the text.
    EXPECT_EQ(Cspecial_list::FindSelected(base, 1), text);

    base->SetSelection(1);
    // Both base and text are selected, but only the text goes: four elements become three and the
    // head stays the same.
    EXPECT_TRUE(DeleteSelectedSpecials(piece, 0));
    auto* head = static_cast<Cspecial_list*>(piece->GetSpecialChain());
    EXPECT_EQ(head, base);
    int count = 0;
    for (Cspecial_list* s = head; s; s = s->GetNextSpecial())
        ++count;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Cspecial_list::FindKindOf(head, SpecialKindText), nullptr);
    EXPECT_EQ(Cspecial_list::FindKindOf(head, SpecialKindLine), base);  // a base line is a line
    EXPECT_TRUE(DeselectAllSpecials());
    EXPECT_EQ(base->GetSelection(), 0);
}

// With points asked for, an internal contour with one point selected loses that point
// and stays; one selected as a whole goes.
TEST_F(SpecialListTest, DeletingSelectedContourPointsKeepsTheContour)
{
    Celement* piece = MakeCurrentPiece();
    CspContour* contour = AddInternalContour(*piece, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}, false);
    ASSERT_NE(contour, nullptr);
    contour->SetSelection(2);
    EXPECT_TRUE(DeleteSelectedSpecials(piece, 1));
    ASSERT_EQ(piece->GetSpecialChain(), contour);
    EXPECT_EQ(contour->GetPointCount(), 3);
    // The selection is dropped with the point; if it stayed, the next deletion would take another
    // point.
    EXPECT_EQ(contour->GetSelection(), 0);
    contour->SetSelection(-2);
    EXPECT_TRUE(DeleteSelectedSpecials(piece, 1));
    EXPECT_EQ(piece->GetSpecialChain(), nullptr);
}

TEST_F(SpecialListTest, DeleteAllOfKindReturnsNewHead)
{
    Celement* piece = MakeCurrentPiece();
    Add(piece, SpecialKindCircle);
    FakeSpecial* t = Add(piece, SpecialKindText);
    Add(piece, SpecialKindCircle);
    // The function sees only the chain, not the piece, and here deletes the very head the piece
    // points to. The caller has to store the returned head, or the piece keeps a dead pointer.
    Cspecial_list* head =
        DeleteAllOfKind(static_cast<Cspecial_list*>(piece->GetSpecialChain()), SpecialKindCircle);
    piece->SetSpecialChain(head);
    EXPECT_EQ(head, t);
    EXPECT_EQ(t->GetNextSpecial(), nullptr);
    EXPECT_EQ(t->GetPrevSpecial(), nullptr);
}

TEST_F(SpecialListTest, NearestSpecialKeepsFirstRectCandidateUnlessStrictlyNearer)
{
    // One pixel is one world unit; the pick distance is 5.
    OnePixelBoard board;
    FakeSpecial far(nullptr, SpecialKindText, 0, 50, 0);
    far.rect = {-10, -10, 10, 10};  // the click lies in its rectangle
    FakeSpecial same(&far, SpecialKindText, 0, -50, 0);
    same.InsertAfter(&far);
    FakeSpecial near(nullptr, SpecialKindText, 0, 3, 0);
    near.InsertAfter(&same);
    int size = -1;
    Cpoint_type at;
    // far qualifies by its rectangle although its point is 50 away; near is 3 away and wins
    // because 3 is less than 50.
    EXPECT_EQ(FindNearestSpecial(&far, 0, Cpoint_type(0, 0), &size, &at), &near);
    EXPECT_DOUBLE_EQ(at.x, 3.0);
    near.px = 60;  // beyond the pick distance and not in its rectangle
    EXPECT_EQ(FindNearestSpecial(&far, 0, Cpoint_type(0, 0), &size, &at), &far);
    // same lies at -50 and so is also 50 away; only a smaller distance may replace the first
    // candidate.
    same.rect = far.rect;  // equally far: the first stays
    EXPECT_EQ(FindNearestSpecial(&far, 0, Cpoint_type(0, 0), &size, &at), &far);
    EXPECT_EQ(size, 0);
}

TEST_F(SpecialListTest, MoveAndRotateSelectedOrBaseLine)
{
    Celement* piece = MakeCurrentPiece();
    FakeSpecial* base = Add(piece, SpecialKindBaseLine);
    FakeSpecial* text = Add(piece, SpecialKindText, 0, 1, 1);
    MoveSelectedSpecials(1, 2);  // nothing selected: the base line moves
    EXPECT_EQ(base->moves, 1);
    EXPECT_EQ(text->moves, 0);
    text->SetSelection(1);
    base->SetSelection(1);
    MoveSelectedSpecials(1, 2);
    EXPECT_EQ(text->moves, 1);
    RotateSelectedSpecials(base, 0.5, 0, 0);  // skips base lines
    EXPECT_EQ(base->rotations, 0);
    EXPECT_EQ(text->rotations, 1);

    piece->SetGrainLine(CDoubleLine{0, 0, 10, 0});
    const double half = std::acos(-1.0) / 2;
    EXPECT_EQ(RotateSpecialsWithPiece(piece, half, Cpoint_type(0, 0), Cpoint_type(1, 0), Cpoint_type(1, 0),
                                      -1, 1, 0),
              1);
    EXPECT_NEAR(piece->GetGrainLine().y2, 10.0, 1e-9);
    EXPECT_EQ(RotateSpecialsWithPiece(piece, half, Cpoint_type(0, 0), Cpoint_type(1, 0), Cpoint_type(1, 0),
                                      -1, 1, 1),
              0);  // base line kept
    // The one turn came from the first call; the last argument 1 of the second kept the base line
    // as it was.
    EXPECT_EQ(base->rotations, 1);
}

TEST_F(SpecialListTest, FactoryReportsUnknownKindsAndUsesBuilders)
{
    CSpecialData record;
    record.kind = 7;
    // Set to 0 first, so that the 1 afterwards can only come from the factory, which sets it even
    // when it builds nothing.
    KeepStoredIds() = 0;
    EXPECT_EQ(CreateSpecialFromData(record), nullptr);
    EXPECT_EQ(KeepStoredIds(), 1);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, "Unrecognized Special code :       7");
    EXPECT_EQ(platform::headless::MessageBoxes()[0].caption, "");

    record.kind = SpecialDataFixedDim;  // a known kind is built without a message
    std::unique_ptr<Cspecial_list> dimension(CreateSpecialFromData(record));
    ASSERT_NE(dimension, nullptr);
    EXPECT_EQ(dimension->GetSpecialKind(), SpecialKindFixedDim);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u);

    std::string shown;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        shown = text;
        return 1;
    };
    record.kind = 70000;  // wider than a short
    CreateSpecialFromData(record);
    EXPECT_EQ(shown, UnrecognizedSpecialText(70000));

    EXPECT_FALSE(RegisterSpecialBuilder(9, nullptr));
    // The name and code checked below come from the record through this lambda, which shows that
    // the factory calls the registered builder.
    ASSERT_TRUE(RegisterSpecialBuilder(SpecialDataText, [](const CSpecialData& r) -> Cspecial_list* {
        auto* s = new FakeSpecial(nullptr, SpecialKindText, r.code, r.x, r.y);
        s->SetName(r.name);
        return s;
    }));
    record.kind = SpecialDataText;
    record.code = 3;
    record.name = "label";
    std::unique_ptr<Cspecial_list> made(CreateSpecialFromData(record));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "label");
    EXPECT_EQ(made->GetCode(), 3);
}

TEST_F(SpecialListTest, RecordResetKeepsIdsAndRuleLinks)
{
    CSpecialData r;
    EXPECT_EQ(r.layer, -1);
    r.kind = 3;
    r.firstId = 812;
    r.secondId = 813;
    r.FirstRuleLink().Assign("Neck", 2, 1, 1, "row");
    r.objectNames = {"a", "b"};
    r.layer = 4;
    CSpecialData copy(r);
    EXPECT_EQ(copy.secondId, 813);
    EXPECT_EQ(copy.FirstRuleLink().ruleName, "Neck");
    EXPECT_EQ(copy.objectNames.size(), 2u);
    // Reset clears the kind, layer and object names but leaves the ids and rule links. A record
    // used for several elements therefore carries 812 and Neck on until they are overwritten.
    copy.Reset();
    EXPECT_EQ(copy.kind, 0);
    EXPECT_EQ(copy.layer, -1);
    EXPECT_TRUE(copy.objectNames.empty());
    EXPECT_EQ(copy.firstId, 812);
    EXPECT_EQ(copy.FirstRuleLink().ruleName, "Neck");
}

}  // namespace

namespace {
// A special whose point moves one unit in x per size.
class SizedSpecial : public FakeSpecial {
public:
    using FakeSpecial::FakeSpecial;
    // Starting at 10, the point lies at 10, 11, 12 and 13 for sizes 0 to 3, so the x of a pick
    // tells which size was hit.
    Cpoint_type HitTestPoint(Cpoint_type& out, int size, const Cpoint_type&, int& number) override
    {
        number = 7;
        return out = Cpoint_type(px + size, py);
    }
};
}  // namespace

TEST_F(SpecialListTest, PickOverSizesVisitsTheBaseFirstAndHonoursTheMode)
{
    OnePixelBoard board;
    Design().SizeCount = 4;
    Design().BaseSizeIndex = 2;
    Design().SizeTable[3].enabled = 0;
    Celement piece;
    auto* first = new SizedSpecial(nullptr, SpecialKindText, 0, 10, 0);
    auto* second = new SizedSpecial(nullptr, SpecialKindText, 0, 15, 0);
    second->InsertAfter(first);
    piece.SetSpecialChain(first);

    struct Case {
        double x;
        int mode;
        int selectFirst;
        Cspecial_list* special;
        int size;
    };
    // first covers x 10 to 13 and second 15 to 18. At 13.2 size 3 of first is 0.2 away, and
    // without it size 2 is 1.2 away, still nearer than second at 1.8. At 10.2 in mode 2 only x 12
    // and 17 count, so first wins at 1.8. In the last row first is skipped and 15 is 3 away.
    const Case cases[] = {
        {12.0, 1, 0, first, 2},     // exact hit at the base size
        {11.5, 1, 0, first, 2},     // sizes 1 and 2 tie: the base, visited first, keeps it
        {13.2, 1, 0, first, 3},     // all sizes: the hidden size 3 counts
        {13.2, 0, 0, first, 2},     // shown sizes only: size 3 is skipped
        {10.2, 2, 0, first, 2},     // base size only
        {30.0, 1, 0, nullptr, -1},  // nothing within the pick distance (5)
        {12.0, 5, 1, second, 0},    // selected specials skipped: the second one at size 0
    };
    for (const Case& c : cases) {
        first->SetSelection(c.selectFirst);
        CSpecialPick pick;
        pick.point = Cpoint_type(c.x, 0);
        pick.piece = &piece;
        pick.mode = c.mode;
        EXPECT_EQ(PickSpecialPointAllSizes(pick), c.special) << c.x << " mode " << c.mode;
        EXPECT_EQ(pick.outSize, c.size) << c.x << " mode " << c.mode;
    }
}

// The tools read the graded position picked on an internal element: the button's point,
// the internal contour's point under the pick.
TEST_F(SpecialListTest, APickOnAnElementHandsItsGradedPointToTheTools)
{
    OnePixelBoard board;
    Celement piece;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0, 100}, {100, 100}, {100, 0}})
        piece.AppendNewPoint(x, y);
    CspContour* contour = AddInternalContour(piece, {{20, 20}, {20, 40}, {40, 40}}, false);
    ASSERT_NE(contour, nullptr);
    CspButton made(70, 70, 0, nullptr, "", 1.0, -1, "");
    auto* button = static_cast<CspButton*>(piece.AddSpecial(&made, 0, 0, 0, 0));
    ASSERT_NE(button, nullptr);
    // Each pick lies 1 unit from its point, well inside the pick distance. The addresses are
    // compared, so an equal position elsewhere would not pass.
    const struct {
        Cpoint_type at;
        CPointPosition* expected;
    } cases[] = {
        {{71, 70}, &button->Position()},
        {{20, 41}, contour->GetPointAt(1)},
        {{41, 40}, contour->GetPointAt(2)},
    };
    for (const auto& c : cases) {
        // Cleared for each row, or the pointer left by the row before could hide a pick that
        // stores nothing.
        PickResults().PickedPosition = nullptr;
        CSpecialPick pick;
        pick.point = c.at;
        pick.piece = &piece;
        pick.mode = 1;
        ASSERT_NE(PickSpecialPointAllSizes(pick), nullptr) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(PickResults().PickedPosition, c.expected) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(SpecialListTest, ChainRecordsWrapEachBodyWithCodeLayerAndId)
{
    FakeSpecial first(nullptr, SpecialKindText, 7, 0, 0);
    first.sizeCount = 3;
    FakeSpecial second(nullptr, SpecialKindLine, 9, 0, 0);
    second.InsertAfter(&first);
    second.SetLayer(4);
    TempDesignFile file;
    // Size 5 is asked for. first has three sizes and gets its last, 2; second has one and gets 0.
    SaveSpecialChain(&first, file.get(), 5, 0, 0);
    EXPECT_EQ(first.savedSize, 2);  // clamped to the element's last size
    EXPECT_EQ(second.savedSize, 0);

    using platform::testing::I16;
    using platform::testing::I32;
    // Each element is written as 13, its own body, 38 with the code, 84 with the id and a closing
    // 0. The layer goes in between as 15 with its number, and only for second, since first was
    // never given one. The body is the 1 and the kind from FakeSpecial::Save, with the kind in 2
    // bytes and the code and id in 4.
    DesignBytes expected;
    auto add = [&](const DesignBytes& b) { platform::testing::Put(expected, b); };
    // The default stream writes 2-byte ints.
    add({13, 1});
    add(I16(SpecialKindText));
    add({38});
    add(I32(7));
    add({84});
    add(I32(first.GetId()));
    add({0, 13, 1});
    add(I16(SpecialKindLine));
    add({38});
    add(I32(9));
    add({15});
    add(I16(4));
    add({84});
    add(I32(second.GetId()));
    add({0});
    EXPECT_EQ(file.Bytes(), expected);
    second.Unlink();
}
