// The order of a style: which piece rows there are and how their keys find the records,
// what the rows show, the checks before OK, the writing of sizes and pieces (removed
// pieces brought back, renumbered on a conflict), and the piece grid's column widths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "laymor/dialogs/OrderDialog.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/orders/Order.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/headless.h"
#include "platform/testing/RecordedPrintJobs.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "resources/laymor_res/laymor_res.h"

using namespace laymor;

namespace {

// Checks the order of a style from piece records to grid rows and back. CollectOrderPieces gives
// one key per row, OrderPieceRowOf reads the values behind a key, and WriteOrderPieces stores
// edited rows in the records and returns removed pieces to the table. A key combines a 1-based
// position in the piece table with kRemovedKeyFactor times a 1-based position in the removed list;
// zero means no record there. The dialog tests run the same path through RunOrderDialog, with
// OrderStyleIndex, the resources and a queued handler set up first.
class OrderTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        style = laymortest::AddStyle("Shirt", 5, 2);
    }
    // Makes a record that belongs to no list yet; the caller passes it to InTable or Removed, and
    // the order of those calls fixes the positions that the keys refer to.
    PieceRecord* Piece(int number, const char* name, int size, const char* code = "")
    {
        PieceRecord* p = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
        p->styleIndex = style;
        p->sizeIndex = size;
        p->pieceNumber = number;
        SetField(p->name, name);
        SetField(p->code, code);
        p->quantityPerGarment = 1;
        return p;
    }
    void InTable(PieceRecord* p) { EXPECT_EQ(AppendPiece(p), 1); }
    void Removed(PieceRecord* p)
    {
        RemovedPieceList& r = Marker().RemovedPieces;
        r.handles[static_cast<std::size_t>(r.count++)] = p;
    }
    int style = 0;
};

TEST_F(OrderTest, EachPieceOfTheStyleIsOneRowWhateverItsSizes)
{
    for (int z = 0; z < 5; ++z)
        InTable(Piece(1, "A", z));
    for (int z = 0; z < 5; ++z)
        InTable(Piece(2, "B", z));
    // Records 1 to 5 are the sizes of A and 6 to 10 those of B, so the rows are named by their
    // first records, 1 and 6.
    EXPECT_EQ(CollectOrderPieces(style), (std::vector<unsigned>{1, 6}));
}

TEST_F(OrderTest, KeysNameTheFirstTableRecordAndTheFirstRemovedOne)
{
    InTable(Piece(1, "A", 0, "X"));
    InTable(Piece(1, "A", 1, "Y"));  // same number, another code: a row of its own
    InTable(Piece(2, "B", 0));
    InTable(Piece(2, "B", 1));
    Removed(Piece(2, "b", 2));  // the same piece, case ignored
    Removed(Piece(3, "C", 0));  // only removed
    const std::vector<unsigned> keys = CollectOrderPieces(style);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], 1u);
    EXPECT_EQ(keys[1], 2u);
    // B is first in the table at position 3 and first in the removed list at position 1, so its
    // key carries both parts.
    EXPECT_EQ(keys[2], 3u + kRemovedKeyFactor * 1);
    // C has no table record, so the table part of its key is zero.
    EXPECT_EQ(keys[3], kRemovedKeyFactor * 2);
}

TEST_F(OrderTest, ARowShowsTheStoredValuesAsTheGridTakesThem)
{
    PieceRecord* p = Piece(1, "A", 0);
    // A negative quantity holds the fixed total plus one with its sign turned: -4 reads as 4 - 1 =
    // 3.
    p->quantityPerGarment = -4;  // a fixed total of 3
    // Bits 1 and 2 are the sides Left and Right, 4 and 8 the opposites Up/Down and Left/Right.
    // Setting all four forces the row to choose, as it has room for one side and one opposite.
    p->flags = 1 | 2 | 4 | 8;
    p->rotationAllowance = 5;
    InTable(p);
    const OrderPieceRow row = OrderPieceRowOf(1);
    EXPECT_EQ(row.quantity, 3);
    EXPECT_EQ(row.side, 1) << "Left wins over Right";
    EXPECT_EQ(row.opposite, 1) << "Up/Down wins over Left/Right";
    EXPECT_EQ(row.rotation, 0) << "code 5 is 1-Way";
}

TEST_F(OrderTest, OddOppositesAndEvenSidedPiecesAreQuestioned)
{
    struct Case {
        int quantity, side, opposite, bits;
    } cases[] = {{3, 0, 1, 1}, {2, 0, 1, 0}, {2, 1, 0, 2}, {0, 1, 0, 0}, {1, 1, 0, 0}, {3, 2, 2, 1}};
    // Bit 1 marks an odd quantity with an opposite, bit 2 an even quantity with a side but no
    // opposite. A quantity of 0 is not questioned, and in the last case the opposite rules out the
    // second question although a side is set.
    for (const Case& c : cases) {
        OrderPieceRow row;
        row.quantity = c.quantity;
        row.side = c.side;
        row.opposite = c.opposite;
        EXPECT_EQ(CheckOrderQuantities({row}), c.bits) << c.quantity << " " << c.side << " " << c.opposite;
    }
    // The opposite is the first argument and the side the second: opposite 1 gives 4 and side 2
    // gives 2, together 6. Swapping them would give 9.
    EXPECT_EQ(SideOppositeFlags(1, 2), 6);
    EXPECT_EQ(SideOppositeFlags(2, 1), 9);
    EXPECT_EQ(RotationCodeFromChoice(2), 3);
    EXPECT_EQ(RotationCodeFromChoice(3), 15);
    // Choice 0 is written as code 1, though code 5 is also read as choice 0, so reading and
    // writing are not exact inverses.
    EXPECT_EQ(RotationCodeFromChoice(0), 1);
}

TEST_F(OrderTest, SizesAreStoredPositiveWithNoMoreRotatedThanBundles)
{
    // A row holds bundles, rotated bundles and name. Rotated 5 is limited to the 3 bundles, -4
    // loses its sign and the blanks around S are trimmed.
    WriteOrderSizes(style, {{3, 5, " S "}, {-4, 0, "M"}});
    const StyleEntry& s = Marker().Styles.styles[static_cast<std::size_t>(style)];
    EXPECT_STREQ(s.sizes[0].name, "S");
    EXPECT_EQ(s.sizes[0].bundles, 3);
    EXPECT_EQ(s.sizes[0].rotatedBundles, 3);
    EXPECT_EQ(s.sizes[1].bundles, 4);
    EXPECT_EQ(s.sizes[2].bundles, 0) << "sizes beyond the rows are emptied";
    EXPECT_STREQ(s.sizes[2].name, "");
    EXPECT_EQ(s.sizeCount, 5) << "the size count stays";
}

TEST_F(OrderTest, ARemovedPieceComesBackRenumberedWhenItsNumberNowNamesAnother)
{
    InTable(Piece(1, "Front", 0));
    InTable(Piece(2, "Collar", 0));
    // Both Sleeve records share number 1 with Front, which is in the table, so they cannot return
    // under their old number.
    Removed(Piece(1, "Sleeve", 0));
    Removed(Piece(1, "Sleeve", 1));
    std::vector<unsigned> keys = CollectOrderPieces(style);
    ASSERT_EQ(keys.size(), 3u);
    std::vector<OrderPieceRow> rows;
    for (unsigned k : keys)
        rows.push_back(OrderPieceRowOf(k));
    rows[2].quantity = -2;
    rows[2].rotation = 2;
    // The rows are changed in place: after the write, the key of a returned piece points to the
    // table instead of the removed list.
    WriteOrderPieces(style, rows);
    const MarkerState& m = Marker();
    EXPECT_EQ(m.RemovedPieces.count, 0);
    ASSERT_EQ(m.Pieces.count, 4);
    // Both sizes of Sleeve return, although the row's key names just the first removed record. The
    // new number is 1 + (2 + 1) = 4 for both, which keeps them one piece.
    for (int i = 2; i < 4; ++i) {
        const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        EXPECT_STREQ(p->name, "Sleeve");
        EXPECT_EQ(p->pieceNumber, 1 + 3) << "p + (largest number of the style + 1)";
        EXPECT_EQ(p->quantityPerGarment, 2);
        EXPECT_EQ(p->rotationAllowance, 3);
    }
    // Front and Collar hold positions 1 and 2, so the first Sleeve record is now at 3.
    EXPECT_EQ(OrderKeyTable(rows[2].key), 3u) << "the row's key follows its record back";
}

TEST_F(OrderTest, ColumnWidthsComeBackAndADamagedFileGivesNone)
{
    std::vector<int> widths;
    EXPECT_FALSE(ReadOrderGridWidths(widths)) << "no file yet";
    ASSERT_TRUE(WriteOrderGridWidths({20, 90, 40, 80, 30, 60, 50, 60, 70}));
    ASSERT_TRUE(ReadOrderGridWidths(widths));
    EXPECT_EQ(widths, (std::vector<int>{20, 90, 40, 80, 30, 60, 50, 60, 70}));
    // The file is cut to six bytes, too short for nine widths. The temporary stream closes at the
    // end of the statement, so the read below sees the shortened file.
    std::ofstream(OrderGridWidthsPath(), std::ios::binary | std::ios::trunc) << "OGW1xx";
    EXPECT_FALSE(ReadOrderGridWidths(widths));
}

TEST_F(OrderTest, SortingKeepsEachRowWithItsPieceAndOkWritesIt)
{
    LoadLaymorRes();
    InTable(Piece(1, "A", 0));
    InTable(Piece(2, "B", 0));
    InTable(Piece(3, "C", 0));
    StyleEntry& s = Marker().Styles.styles[static_cast<std::size_t>(style)];
    SetField(s.materialName, "Cotton");
    OrderStyleIndex() = style;
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        auto& order = dynamic_cast<COrderDialog&>(d);
        COrderPieceGrid& grid = order.PieceGrid();
        ASSERT_EQ(grid.GetRowCount(), 3);
        // Grid rows and columns count from 1. In the piece grid column 1 is the name, 4 the
        // quantity and 5 the material.
        grid.SetValueRange(1, 4, "1");
        grid.SetValueRange(2, 4, "5");
        grid.SetValueRange(3, 4, "3");
        // The quantities 1, 5 and 3 for A, B and C give the row order B, C, A. From here on a row
        // number no longer equals the record's position, so the write must go by the row's key.
        grid.SortByColumn(4, false);  // Sort up: the largest first
        EXPECT_EQ(grid.GetValueRowCol(1, 1), "B");
        EXPECT_EQ(grid.GetValueRowCol(3, 1), "A");
        grid.SetValueRange(1, 5, "Silk");  // B's row, now first
        order.SizesGrid().SetValueRange(1, 2, "4");
        d.SetDlgItemText(IdcOrderFactor, "2");
        // Multiplying applies the factor to the bundles, 4 x 2 = 8, and empties the factor field,
        // so pressing the button again does not double them by accident.
        d.SendCommand(IdcOrderMultiply);
        EXPECT_EQ(order.SizesGrid().GetValueRowCol(1, 2), "8");
        EXPECT_EQ(d.GetDlgItemText(IdcOrderFactor), "");
        d.SendCommand(platform::IDOK);
    });
    platform::ResourceScope scope(LoadLaymorRes());
    ASSERT_EQ(RunOrderDialog(nullptr), 1);
    const MarkerState& m = Marker();
    EXPECT_EQ(m.Pieces.handles[0]->quantityPerGarment, 1);
    // B was edited in the first row but is the second record; 5 and Silk must arrive there and not
    // in A.
    EXPECT_EQ(m.Pieces.handles[1]->quantityPerGarment, 5);
    EXPECT_STREQ(m.Pieces.handles[1]->material, "Silk");
    EXPECT_EQ(m.Pieces.handles[2]->quantityPerGarment, 3);
    EXPECT_EQ(s.sizes[0].bundles, 8);
    EXPECT_TRUE(std::filesystem::exists(OrderGridWidthsPath()));
}

TEST_F(OrderTest, CancellingTheSecondQuestionWritesNothing)
{
    LoadLaymorRes();
    PieceRecord* odd = Piece(1, "A", 0);
    odd->flags = 4;  // opposite Up/Down
    odd->quantityPerGarment = 3;
    InTable(odd);
    PieceRecord* sided = Piece(2, "B", 0);
    sided->flags = 1;  // Left, no opposite
    sided->quantityPerGarment = 2;
    InTable(sided);
    OrderStyleIndex() = style;
    std::vector<std::string> asked;
    // The first question is accepted and the second refused, so both checks run before the outcome
    // is decided. The sink refers to the local list of texts, so it has to be taken out again
    // before that list goes out of scope.
    platform::SetMessageSink([&](const std::string& text, const std::string&, unsigned) {
        asked.push_back(text);
        return asked.size() == 1 ? platform::IDOK : platform::IDCANCEL;
    });
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        dynamic_cast<COrderDialog&>(d).PieceGrid().SetValueRange(1, 1, "Renamed");
        d.SendCommand(platform::IDOK);
        // The refused question leaves the dialog open with its edits; it takes the Cancel below to
        // end it, and RunOrderDialog then returns 0.
        EXPECT_FALSE(d.ModalEnded());
        d.SendCommand(platform::IDCANCEL);
    });
    platform::ResourceScope scope(LoadLaymorRes());
    EXPECT_EQ(RunOrderDialog(nullptr), 0);
    platform::SetMessageSink({});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("Odd quantity"), std::string::npos);
    EXPECT_NE(asked[1].find("Even quantity"), std::string::npos);
    // The grid already said Renamed when OK was pressed, so this would fail if anything were
    // written before the questions were answered.
    EXPECT_STREQ(Marker().Pieces.handles[0]->name, "A");
}

TEST_F(OrderTest, TheShortcutMenuSortsThePiecesAndCopiesACellToEveryRow)
{
    LoadLaymorRes();
    InTable(Piece(1, "B", 0));
    InTable(Piece(2, "C", 0));
    InTable(Piece(3, "A", 0));
    OrderStyleIndex() = style;
    SetField(Marker().Styles.styles[static_cast<std::size_t>(style)].materialName, "Cotton");
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        auto& order = dynamic_cast<COrderDialog&>(d);
        platform::Window* pieces = d.GetDlgItem(IdcOrderPieceGrid);
        // The answer is queued before the click because the menu is answered while UserContextCell
        // is running.
        platform::headless::PushPopupMenuAnswer(IdmGridSortDown);
        pieces->UserContextCell(2, 1, {10, 10});
        // Sort down puts the smallest first, so B, C, A becomes A, B, C.
        EXPECT_EQ(order.PieceGrid().GetValueRowCol(1, 1), "A");
        EXPECT_EQ(order.PieceGrid().GetValueRowCol(3, 1), "C");
        const std::vector<platform::MenuItem>& shown = platform::headless::PopupMenus().back();
        ASSERT_GE(shown.size(), 5u);
        order.PieceGrid().SetValueRange(3, 5, "Silk");
        platform::headless::PushPopupMenuAnswer(IdmGridEqualAll);
        // The clicked cell is the source: Silk in row 3 is copied to column 5 of the other rows.
        pieces->UserContextCell(3, 5, {10, 10});
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(order.PieceGrid().GetValueRowCol(r, 5), "Silk") << r;
        // In the sizes grid the sorts are greyed.
        platform::headless::PushPopupMenuAnswer(0);
        // The answer 0 chooses nothing; the menu is opened just to look at its items.
        d.GetDlgItem(IdcOrderSizesGrid)->UserContextCell(1, 1, {5, 5});
        for (const platform::MenuItem& item : platform::headless::PopupMenus().back()) {
            if (item.id == IdmGridSortDown || item.id == IdmGridSortUp) {
                EXPECT_TRUE(item.disabled);
            }
        }
        d.SendCommand(platform::IDOK);
    });
    platform::ResourceScope scope(LoadLaymorRes());
    ASSERT_EQ(RunOrderDialog(nullptr), 1);
    // Each row's values went to its own piece: the renamed order is A, B, C on screen.
    EXPECT_STREQ(Marker().Pieces.handles[2]->name, "A");
    EXPECT_STREQ(Marker().Pieces.handles[2]->material, "Silk");
}

TEST_F(OrderTest, ThePreviewShowsTheCurrentRowsPieceInsideItsFrame)
{
    LoadLaymorRes();
    InTable(Piece(1, "A", 0));
    PieceRecord* wide = laymortest::MakePiece(laymortest::Rect(0, 0, 40, 10));
    wide->styleIndex = style;
    wide->sizeIndex = 0;
    wide->pieceNumber = 2;
    InTable(wide);
    OrderStyleIndex() = style;
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        auto& order = dynamic_cast<COrderDialog&>(d);
        // Clicking a cell makes its row current, and the preview follows the current row.
        order.PieceGrid().UserClickCell(2, 1);
        EXPECT_EQ(order.PieceGrid().PreviewRow(), 2);
        platform::RecordingDC dc(200, 200);
        platform::DrawItem item;
        item.ctlId = IdcOrderPreview;
        item.dc = &dc;
        item.rcItem = {0, 0, 148, 206};
        // The draw call is made directly with a recording device, so the polygon's points can be
        // examined instead of pixels.
        order.OnDrawItem(item);
        // Without this flag the test would pass when no polygon is drawn, since the checks sit
        // inside the loop.
        bool drawn = false;
        for (const auto& r : dc.Records()) {
            if (r.op != platform::RecordingDC::Op::Polygon)
                continue;
            drawn = true;
            for (const platform::Point& p : r.pts) {
                EXPECT_GE(p.x, 1);
                EXPECT_LE(p.x, 147);
            }
            // The 40 x 10 piece fills the frame's width, centred in its height.
            int x0 = 1000, x1 = -1000;
            for (const platform::Point& p : r.pts) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
            }
            // The width limits the scale: 148 / 40 is far less than 206 / 10. A piece drawn more
            // than 130 wide shows that the frame is used and not just respected.
            EXPECT_GT(x1 - x0, 130);
        }
        EXPECT_TRUE(drawn);
        d.SendCommand(platform::IDCANCEL);
    });
    platform::ResourceScope scope(LoadLaymorRes());
    RunOrderDialog(nullptr);
}

TEST_F(OrderTest, PrintReportListsTheSizesAndThePiecesByMaterial)
{
    LoadLaymorRes();
    platform::testing::RecordedPrintJobs jobs;
    jobs.Install();
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", env.Path(""));
    for (int z = 0; z < 2; ++z) {
        PieceRecord* front = Piece(1, "Front", z);
        SetField(front->material, "Cotton");
        InTable(front);
        PieceRecord* lining = Piece(2, "Lining", z);
        SetField(lining->material, "Silk");
        // Left together with the Left/Right opposite; the report is expected to show this as LY.
        lining->flags = 1 | 8;
        InTable(lining);
    }
    StyleEntry& s = Marker().Styles.styles[static_cast<std::size_t>(style)];
    // The style was made with five sizes; cutting the count to two keeps the report to the sizes
    // that have pieces.
    s.sizeCount = 2;
    SetField(s.sizes[0].name, "S");
    SetField(s.sizes[1].name, "M");
    OrderStyleIndex() = style;
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        // The report is printed from the open dialog and needs no OK; the Cancel that follows does
        // not undo it.
        d.SendCommand(IdcOrderPrintReport);
        d.SendCommand(platform::IDCANCEL);
    });
    platform::ResourceScope scope(LoadLaymorRes());
    RunOrderDialog(nullptr);
    ASSERT_EQ(jobs.documents, 1);
    std::string text;
    for (const auto& r : jobs.last)
        if (r.op == platform::RecordingDC::Op::TextOut)
            text += r.text + "|";
    // The style's own material was not set and shows as Undefined, although its pieces have
    // materials.
    for (const char* expected : {"ORDER FOR MARKER MAKING", "Size name", "Total:", "Front", "Lining",
                                 "Cotton", "Silk", "LY", "Style name: Shirt  Material: Undefined"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
    // Ten by ten pieces, one of each a bundle: 200 cm² and 80 cm a bundle, 2 bundles a size.
    EXPECT_NE(text.find("   0.0200|"), std::string::npos) << "area per bundle in square metres";
    EXPECT_NE(text.find("    80.00|"), std::string::npos) << text;
}

}  // namespace
