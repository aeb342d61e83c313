// The marker tools in the running program, through its menus and keys: a three-size
// style's pieces placed, the group block-fused for all sizes (Ctrl+B, Yes), thrifty and
// optimum blocks from the Grouping menu, Select Whole Bundle (Ctrl+K), Copy Size
// (Shift+F9), a tilt (F11), Duplicate (Ctrl+D), an Array of three columns from its dialog,
// Flip Horizontal and Make Hole (Ctrl+H); saved, opened again and judged by GEOS (blocks
// cover their groups, copies overlap nothing and stay in the window) and by the pixels.
#include <filesystem>
#include <map>
#include <set>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/MarkerArrayDialog.h"
#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/output/DrawColors.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/keys.h"

namespace {

using namespace laymor;

class MarkerToolsProgramTest : public laymortest::LaymorProgramTest {
protected:
    // File > Save As (the save says not every piece is placed), File > New (its definitions
    // cancelled) and File > Open of the saved marker.
    bool SaveNewAndOpen(const std::string& path)
    {
        AnswerFileDialog(path);
        AnswerMessageBox(platform::IDOK);
        if (!Choose({"File", "Save As..."}))
            return false;
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        if (!Choose({"File", "New"}))
            return false;
        AnswerFileDialog(path);
        return Choose({"File", "Open Marker file..."});
    }
    // File New with a 150 x 1000 sheet of one ply and the three-size sample design.
    void NewMarkerWithSample()
    {
        // File New opens the marker definitions.
        AnswerDialog([](platform::Dialog& d) {
            d.SetDlgItemText(IdcDefName, "Tools");
            d.SetDlgItemText(IdcDefWidth, "150");
            d.SetDlgItemText(IdcDefLength, "1000");
            d.SetDlgItemText(IdcDefPlies, "1");
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"File", "New"}));
        const std::string design = CopyOfSource("samples/designs/sample.dsn", "sample.dsn");
        ASSERT_TRUE(OpenStyleFile(design));
        ASSERT_EQ(Marker().Styles.count, 1);
        ASSERT_EQ(Marker().Styles.styles[0].sizeCount, 3);
    }
    // Places the size's pieces side by side from x (the placing tools are the board's own),
    // each ordered often enough for the copies; their item indices.
    std::vector<int> PlaceSize(int size, double x, double y)
    {
        std::vector<int> items;
        for (int k = 0; k < Marker().Pieces.count; ++k) {
            PieceRecord* p = PieceAt(k);
            if (p->sizeIndex != size || IsComposite(p) || p->isBlock)
                continue;
            p->quantity = 20;
            PlacedItem item;
            item.piece = p;
            const int i = AppendPlacedItem(item);
            UpdateItemBounds(i, 0);
            MoveItem(i, x - ItemAt(i)->minX, y - ItemAt(i)->minY);
            x = ItemAt(i)->maxX + 2;
            items.push_back(i);
        }
        return items;
    }
    // The program started on a new marker of the sample with size 1 placed from (10, 5),
    // every size ordered often enough for the copies; the placed items.
    std::vector<int> SampleSizePlaced()
    {
        Start();
        NewMarkerWithSample();
        const std::vector<int> group = PlaceSize(1, 10, 5);
        for (int k = 0; k < Marker().Pieces.count; ++k)
            PieceAt(k)->quantity = 20;
        return group;
    }
    // Grouping > Ungroup of the group a block fuse made, selected in the piece bar.
    bool UngroupTheFusedGroup()
    {
        int composite = -1;
        for (int k = 0; k < Marker().Pieces.count; ++k)
            if (IsComposite(PieceAt(k)) && !PieceAt(k)->isBlock)
                composite = k;
        if (composite < 0)
            return false;
        SelectOnlyPiece(composite, 1);
        Refresh();
        return Choose({"Grouping", "Ungroup"});
    }
    static void SelectItems(const std::vector<int>& items)
    {
        SelectOnlyItem(-1);
        for (int i : items)
            ItemAt(i)->flags |= ItemSelected;
    }
    void Refresh()
    {
        main->UpdateCommandUI();
        Pump();
    }
};

TEST_F(MarkerToolsProgramTest, BlocksCopiesAndArraysFromTheMenusAndKeysSurviveSaving)
{
    Start();
    NewMarkerWithSample();
    const std::vector<int> group = PlaceSize(1, 10, 5);
    ASSERT_GE(group.size(), 2u);
    const int pieces = Marker().Pieces.count;
    SelectItems(group);
    Refresh();

    // Ctrl+B, Yes to all sizes: one block on the marker round the M group, a block and a
    // composite piece for each size.
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(Key('B', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Pieces.count, pieces + 6);
    int block = -1;
    for (int i = 0; i < Marker().Items.count; ++i)
        if (ItemAt(i)->flags & ItemIsBlock)
            block = i;
    ASSERT_GE(block, 0);
    EXPECT_EQ(Marker().Items.count, static_cast<int>(group.size()) + 1);

    // The thrifty and the optimum block from the Grouping menu, for two more groups (No:
    // this size only).
    const std::vector<int> second = PlaceSize(0, 300, 5);
    // F11 tilts one piece (1 degree allowed); Ctrl+K takes the whole bundle of one piece.
    ItemAt(second[0])->piece->maxTilt = 3.14159265358979 / 180;
    SelectItems({second[0]});
    Refresh();
    ASSERT_TRUE(Key(0x7A));  // F11
    EXPECT_NEAR(ItemAt(second[0])->transform.angle, 3.14159265358979 / 180, 1e-9);
    ASSERT_TRUE(Key('K', platform::MK_CONTROL));
    for (int i : second)
        EXPECT_TRUE(ItemAt(i)->flags & ItemSelected) << i;
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Choose({"Grouping", "Thrifty Block Fuse"}));
    const std::vector<int> third = PlaceSize(2, 550, 5);
    SelectItems(third);
    Refresh();
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Choose({"Grouping", "Optimum Block Fuse"}));
    int blocks = 0;
    for (int i = 0; i < Marker().Items.count; ++i)
        blocks += (ItemAt(i)->flags & ItemIsBlock) != 0;
    EXPECT_EQ(blocks, 3);

    // Ctrl+D: a copy of the first group with its block, above it or at the used end.
    std::vector<int> first = group;
    first.push_back(block);
    SelectItems(first);
    Refresh();
    const int beforeCopies = Marker().Items.count;
    ASSERT_TRUE(Key('D', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Items.count, beforeCopies + static_cast<int>(first.size()));

    // Marker > Array...: three columns of the third group.
    SelectItems(third);
    Refresh();
    const int beforeArray = Marker().Items.count;
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IdcArrayColumns), "1");
        EXPECT_EQ(d.GetDlgItemText(IdcArrayXStepLabel), "X step (Centimeters)");
        d.SetDlgItemText(IdcArrayColumns, "3");
        d.SetDlgItemText(IdcArrayRows, "1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Array..."}));
    EXPECT_EQ(Marker().Items.count, beforeArray + 2 * static_cast<int>(third.size()));

    // Flip Horizontal (Yes: all sizes) and Make Hole for a piece of the piece bar.
    const int piecesBefore = Marker().Pieces.count;
    for (int k = 0; k < Marker().Pieces.count; ++k)
        PieceAt(k)->selected = 0;
    PieceAt(0)->selected = 1;
    Refresh();
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(Choose({"Piece", "Flip Horizontal"}));
    EXPECT_EQ(Marker().Pieces.count, piecesBefore + 3);
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Key('H', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Pieces.count, piecesBefore + 4);
    EXPECT_EQ(PieceAt(Marker().Pieces.count - 1)->holeCount, 1);

    // Save As, then open it again.
    const std::string path = env.Path("tools.dsp");
    AnswerFileDialog(path);
    AnswerMessageBox(platform::IDOK);  // not every piece is placed: the save says so
    ASSERT_TRUE(Choose({"File", "Save As..."}));
    const int items = Marker().Items.count;
    const int allPieces = Marker().Pieces.count;
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });  // the definitions
    ASSERT_TRUE(Choose({"File", "New"}));
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    const MarkerState& m = Marker();
    ASSERT_EQ(m.Items.count, items);
    EXPECT_EQ(m.Pieces.count, allPieces);

    // GEOS: every block covers the items of its group; no two other items overlap, and
    // every item stays in the marker.
    laymortest::MarkerGeos geos;
    std::vector<GEOSGeometry*> shapes;
    for (int i = 0; i < m.Items.count; ++i)
        shapes.push_back(geos.Polygon(laymortest::PlacedOutlinePoints(i)));
    int covered = 0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& it = *ItemAt(i);
        EXPECT_GE(it.minX, -0.001);
        EXPECT_LE(it.maxX, m.MarkerLength + 0.001);
        EXPECT_GE(it.minY, -0.001);
        EXPECT_LE(it.maxY, m.MarkerWidth + 0.001);
        if (!(it.flags & ItemIsBlock))
            continue;
        for (int j = 0; j < m.Items.count; ++j)
            if (j != i && !(ItemAt(j)->flags & ItemIsBlock) && ItemAt(j)->foldCode == it.foldCode) {
                EXPECT_TRUE(
                    geos.Contains(shapes[static_cast<std::size_t>(i)], shapes[static_cast<std::size_t>(j)]))
                    << "block " << i << " item " << j;
                ++covered;
            }
    }
    EXPECT_GE(covered, static_cast<int>(group.size() * 2 + second.size() + third.size()));
    for (int i = 0; i < m.Items.count; ++i)
        for (int j = i + 1; j < m.Items.count; ++j) {
            if ((ItemAt(i)->flags & ItemIsBlock) || (ItemAt(j)->flags & ItemIsBlock))
                continue;
            EXPECT_LT(geos.IntersectionArea(shapes[static_cast<std::size_t>(i)],
                                            shapes[static_cast<std::size_t>(j)]),
                      0.01)
                << i << " " << j;
        }
    for (GEOSGeometry* g : shapes)
        geos.Destroy(g);

    // The pixels: the copy made by Ctrl+D is drawn where it lies.
    main->UpdateCommandUI();
    Pump();
    const platform::Bitmap shot = GrabWidgetOf(*ClassicLayer().BoardWindow);
    UpdateBoardTransform(nullptr);
    auto pixel = [&](int x, int y) {
        return shot.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) +
                           static_cast<std::size_t>(x)] &
               0xFFFFFFu;
    };
    auto differing = [&](double x0, double y0, double x1, double y1) {
        const int px0 = std::max(0, WorldToScreenX(x0)), px1 = std::min(shot.width - 1, WorldToScreenX(x1));
        const int py0 = std::max(0, std::min(WorldToScreenY(y0), WorldToScreenY(y1)));
        const int py1 = std::min(shot.height - 1, std::max(WorldToScreenY(y0), WorldToScreenY(y1)));
        const std::uint32_t background = pixel(std::min(shot.width - 1, WorldToScreenX(990)), py0);
        int n = 0;
        for (int y = py0; y <= py1; ++y)
            for (int x = px0; x <= px1; ++x)
                n += pixel(x, y) != background;
        return n;
    };
    const PlacedItem& copy = *ItemAt(beforeCopies);
    EXPECT_GT(differing(copy.minX, copy.minY, copy.maxX, copy.maxY), 0) << "the Ctrl+D copy is drawn";
    Shot("marker_tools");
}

}  // namespace

namespace {

using namespace laymor;

// Ctrl+Z after Ctrl+B takes the block and its group out of the piece table again, Ctrl+Y
// brings them back; fusing and undoing over and over leaves the table as it was, and the
// marker saved after it holds no left-over blocks.
TEST_F(MarkerToolsProgramTest, UndoingABlockFuseTakesItsRecordsOutOfThePieceTable)
{
    Start();
    NewMarkerWithSample();
    const std::vector<int> group = PlaceSize(1, 10, 5);
    ASSERT_GE(group.size(), 2u);
    const int pieces = Marker().Pieces.count;
    const int items = Marker().Items.count;
    auto blocks = [] {
        int n = 0;
        for (int k = 0; k < Marker().Pieces.count; ++k)
            n += PieceAt(k)->isBlock || IsComposite(PieceAt(k));
        return n;
    };
    for (int round = 0; round < 3; ++round) {
        SelectItems(group);
        Refresh();
        AnswerMessageBox(platform::IDNO);  // this size only
        ASSERT_TRUE(Key('B', platform::MK_CONTROL));
        ASSERT_EQ(Marker().Items.count, items + 1) << round;
        EXPECT_EQ(Marker().Pieces.count, pieces + 2) << round;
        ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
        EXPECT_EQ(Marker().Items.count, items) << round;
        EXPECT_EQ(Marker().Pieces.count, pieces) << round;
        EXPECT_EQ(blocks(), 0) << round;
    }
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Items.count, items + 1);
    ASSERT_EQ(Marker().Pieces.count, pieces + 2);
    EXPECT_EQ(blocks(), 2);
    int block = -1;
    for (int i = 0; i < Marker().Items.count; ++i)
        if (ItemAt(i)->flags & ItemIsBlock)
            block = i;
    ASSERT_GE(block, 0);
    EXPECT_GE(FindPieceIndex(ItemAt(block)->piece), 0);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    ASSERT_EQ(Marker().Pieces.count, pieces);

    ASSERT_TRUE(SaveNewAndOpen(env.Path("undone.dsp")));
    EXPECT_EQ(Marker().Items.count, items);
    EXPECT_EQ(Marker().Pieces.count, pieces);
    EXPECT_EQ(blocks(), 0);
}

// Ctrl+B for all sizes is one step: one Ctrl+Z takes the block off, the next takes back
// the edit before it (a tilt).
TEST_F(MarkerToolsProgramTest, OneUndoTakesBackABlockFuseOfAllSizes)
{
    Start();
    NewMarkerWithSample();
    const std::vector<int> group = PlaceSize(1, 10, 5);
    ASSERT_GE(group.size(), 2u);
    const int pieces = Marker().Pieces.count;
    ItemAt(group[0])->piece->maxTilt = 3.14159265358979 / 180;
    SelectItems({group[0]});
    Refresh();
    ASSERT_TRUE(Key(0x7A));  // F11
    ASSERT_NEAR(ItemAt(group[0])->transform.angle, 3.14159265358979 / 180, 1e-9);
    SelectItems(group);
    Refresh();
    AnswerMessageBox(platform::IDYES);  // every size
    ASSERT_TRUE(Key('B', platform::MK_CONTROL));
    ASSERT_EQ(Marker().Items.count, static_cast<int>(group.size()) + 1);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Items.count, static_cast<int>(group.size()));
    EXPECT_EQ(Marker().Pieces.count, pieces);
    EXPECT_NEAR(ItemAt(group[0])->transform.angle, 3.14159265358979 / 180, 1e-9);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_NEAR(ItemAt(group[0])->transform.angle, 0.0, 1e-9) << "the second Undo takes the tilt back";
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Items.count, static_cast<int>(group.size()) + 1);
    EXPECT_EQ(Marker().Pieces.count, pieces + 6);
}

// Ungroup of a block's group is one step and leaves the steps before it: Ctrl+Z brings the
// block and its group back to the piece table and the block onto the marker, the next two
// take back the fuse and a tilt before it; redone, the marker saved holds no block.
TEST_F(MarkerToolsProgramTest, UngroupingABlockIsOneUndoStep)
{
    Start();
    NewMarkerWithSample();
    const std::vector<int> group = PlaceSize(1, 10, 5);
    ASSERT_GE(group.size(), 2u);
    const int pieces = Marker().Pieces.count;
    const int items = Marker().Items.count;
    ItemAt(group[0])->piece->maxTilt = 3.14159265358979 / 180;
    SelectItems({group[0]});
    Refresh();
    ASSERT_TRUE(Key(0x7A));  // F11
    SelectItems(group);
    Refresh();
    AnswerMessageBox(platform::IDNO);  // this size only
    ASSERT_TRUE(Key('B', platform::MK_CONTROL));
    ASSERT_EQ(Marker().Pieces.count, pieces + 2);
    ASSERT_TRUE(UngroupTheFusedGroup());
    ASSERT_EQ(Marker().Pieces.count, pieces);
    ASSERT_EQ(Marker().Items.count, items);

    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Pieces.count, pieces + 2);
    EXPECT_EQ(Marker().Items.count, items + 1);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Pieces.count, pieces);
    EXPECT_EQ(Marker().Items.count, items);
    EXPECT_NEAR(ItemAt(group[0])->transform.angle, 3.14159265358979 / 180, 1e-9);
    ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
    EXPECT_NEAR(ItemAt(group[0])->transform.angle, 0.0, 1e-9);
    for (int redo = 0; redo < 3; ++redo)
        ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    EXPECT_EQ(Marker().Pieces.count, pieces);
    EXPECT_EQ(Marker().Items.count, items);

    ASSERT_TRUE(SaveNewAndOpen(env.Path("ungrouped.dsp")));
    EXPECT_EQ(Marker().Items.count, items);
    EXPECT_EQ(Marker().Pieces.count, pieces);
    EXPECT_NEAR(ItemAt(group[0])->transform.angle, 3.14159265358979 / 180, 1e-9);
}

// After Ctrl+Z of a block fuse or of an Ungroup, a command that changes nothing (Remove
// Pieces with none selected) leaves the step to be redone with its records: Ctrl+Y puts the
// block and its group back in the piece table, or takes them out again, as the marker saved
// after it shows.
TEST_F(MarkerToolsProgramTest, ACommandThatChangesNothingAfterUndoLeavesTheStepsRecordsToRedo)
{
    const std::vector<int> group = SampleSizePlaced();
    ASSERT_GE(group.size(), 2u);
    const int pieces = Marker().Pieces.count;
    const int items = Marker().Items.count;
    const auto undoNothingRedo = [this] {
        ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
        SelectItems({});
        Refresh();
        EXPECT_TRUE(Choose({"Marker", "Remove Pieces"}));
        ASSERT_TRUE(Key('Y', platform::MK_CONTROL));
    };
    SelectItems(group);
    Refresh();
    AnswerMessageBox(platform::IDNO);  // this size only
    ASSERT_TRUE(Key('B', platform::MK_CONTROL));
    ASSERT_EQ(Marker().Pieces.count, pieces + 2);
    undoNothingRedo();
    EXPECT_EQ(Marker().Pieces.count, pieces + 2);
    ASSERT_TRUE(SaveNewAndOpen(env.Path("fused.dsp")));
    EXPECT_EQ(Marker().Items.count, items + 1);
    EXPECT_EQ(Marker().Pieces.count, pieces + 2);

    ASSERT_TRUE(UngroupTheFusedGroup());
    ASSERT_EQ(Marker().Pieces.count, pieces);
    undoNothingRedo();
    EXPECT_EQ(Marker().Pieces.count, pieces);
    ASSERT_TRUE(SaveNewAndOpen(env.Path("ungrouped.dsp")));
    EXPECT_EQ(Marker().Items.count, items);
    EXPECT_EQ(Marker().Pieces.count, pieces);
}

// Grouping > Keep for every size leaves the placed pieces as they were, and Ctrl+Z after it
// does not put another size on the marker.
TEST_F(MarkerToolsProgramTest, UndoAfterKeepingTheGroupOfEverySizeKeepsThePlacedSize)
{
    Start();
    NewMarkerWithSample();
    const std::vector<int> group = PlaceSize(1, 10, 5);
    ASSERT_GE(group.size(), 2u);
    SelectItems(group);
    Refresh();
    AnswerMessageBox(platform::IDYES);  // every size
    ASSERT_TRUE(Choose({"Grouping", "Keep"}));
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(Marker().Items.count, static_cast<int>(group.size()));
        for (int i : group)
            EXPECT_EQ(ItemAt(i)->piece->sizeIndex, 1) << round << " " << i;
        Key('Z', platform::MK_CONTROL);
    }
}

class MarkerSizesProgramTest : public MarkerToolsProgramTest {};

TEST_F(MarkerSizesProgramTest, SizesSubstitutedCopiedDuplicatedAndPiecesJoined)
{
    const std::vector<int> group = SampleSizePlaced();
    ASSERT_GE(group.size(), 2u);
    SelectItems(group);
    Refresh();

    // F9: the selection becomes the next size of the style, in place.
    const int large = 2;
    ASSERT_TRUE(Key(0x78));  // F9
    for (int i : group)
        EXPECT_EQ(ItemAt(i)->piece->sizeIndex, large) << i;
    EXPECT_EQ(Marker().MarkerModified, 1);

    // Shift+F9: copies of the selection in the next size, to the right of the marker.
    const int before = Marker().Items.count;
    double usedEnd = 0;
    for (int i = 0; i < before; ++i)
        usedEnd = std::max<double>(usedEnd, ItemAt(i)->maxX);
    Refresh();
    ASSERT_TRUE(Key(0x78, platform::MK_SHIFT));
    ASSERT_EQ(Marker().Items.count, before + static_cast<int>(group.size()));
    for (int i = before; i < Marker().Items.count; ++i) {
        EXPECT_EQ(ItemAt(i)->piece->sizeIndex, 0) << "the size after L is S";
        EXPECT_GT(ItemAt(i)->minX, usedEnd - 5);
        EXPECT_LE(ItemAt(i)->maxX, Marker().NestingWindow.x1 + 0.001);
    }

    // Duplicate Marker, No to going on: one more copy of everything, free of the rest.
    const int beforeMarker = Marker().Items.count;
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Choose({"Nesting", "Duplicate Marker"}));
    ASSERT_EQ(Marker().Items.count, 2 * beforeMarker);
    laymortest::MarkerGeos geos;
    for (int i = beforeMarker; i < Marker().Items.count; ++i) {
        GEOSGeometry* copy = geos.Polygon(laymortest::PlacedOutlinePoints(i));
        for (int j = 0; j < Marker().Items.count; ++j)
            if (j != i) {
                GEOSGeometry* other = geos.Polygon(laymortest::PlacedOutlinePoints(j));
                EXPECT_LT(geos.IntersectionArea(copy, other), 0.01) << i << " " << j;
                geos.Destroy(other);
            }
        geos.Destroy(copy);
        EXPECT_LE(ItemAt(i)->maxX, Marker().NestingWindow.x1 + 0.001);
    }

    // Join Pieces: the pieces selected in the piece bar fold into the first.
    PieceRecord* first = PieceAt(0);
    PieceRecord* second = PieceAt(1);
    for (int k = 0; k < Marker().Pieces.count; ++k)
        PieceAt(k)->selected = 0;
    first->selected = second->selected = 1;
    const int quantity = first->quantity + second->quantity;
    const int pieces = Marker().Pieces.count;
    Refresh();
    ASSERT_TRUE(Choose({"Piece", "Join Pieces"}));
    EXPECT_EQ(Marker().Pieces.count, pieces - 1);
    EXPECT_EQ(first->quantity, quantity);
    for (int i = 0; i < Marker().Items.count; ++i)
        EXPECT_NE(ItemAt(i)->piece, second);

    const std::string path = env.Path("sizes.dsp");
    AnswerFileDialog(path);
    AnswerMessageBox(platform::IDOK);  // not every piece is placed: the save says so
    ASSERT_TRUE(Choose({"File", "Save As..."}));
    const int items = Marker().Items.count;
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });  // the definitions
    ASSERT_TRUE(Choose({"File", "New"}));
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    EXPECT_EQ(Marker().Items.count, items);
    Shot("marker_sizes");
}

}  // namespace

namespace {

using namespace laymor;

class MarkerBundlesProgramTest : public MarkerToolsProgramTest {};

TEST_F(MarkerBundlesProgramTest, BundleAndPieceCommandsFromTheirKeysAndMenus)
{
    const std::vector<int> group = SampleSizePlaced();
    ASSERT_GE(group.size(), 2u);
    Marker().TiltStep = 1.0;
    for (int i : group)
        ItemAt(i)->piece->maxTilt = 3.14159265358979 / 90;

    // F12 tilts the one selected piece back; Shift+K gives the pieces of its size in its
    // bundle its angle; Ctrl+Shift+K does so for every bundle.
    SelectItems({group[0]});
    Refresh();
    ASSERT_TRUE(Key(0x7B));  // F12
    EXPECT_NEAR(ItemAt(group[0])->transform.angle, -3.14159265358979 / 180, 1e-9);
    ASSERT_TRUE(Key('K', platform::MK_SHIFT));
    ASSERT_TRUE(Key('K', platform::MK_SHIFT | platform::MK_CONTROL));
    for (int i : group)
        EXPECT_NEAR(ItemAt(i)->transform.angle, -3.14159265358979 / 180, 1e-9) << i;

    // Marker > Highlight Selected Pieces: the piece bar's selection shown on the marker.
    for (int k = 0; k < Marker().Pieces.count; ++k)
        PieceAt(k)->selected = 0;
    ItemAt(group[1])->piece->selected = 1;
    Refresh();
    ASSERT_TRUE(Choose({"Marker", "Highlight Selected Pieces"}));
    for (int i : group)
        EXPECT_EQ((ItemAt(i)->flags & ItemSelected) != 0, i == group[1]) << i;

    // Grouping > Substitute One Bundle: the whole bundle goes to the next size.
    SelectItems({group[0]});
    Refresh();
    ASSERT_TRUE(Choose({"Grouping", "Substitute One Bundle"}));
    for (int i : group)
        EXPECT_EQ(ItemAt(i)->piece->sizeIndex, 2) << i;

    // Piece > Place One Bundle: every piece of the size of the bar's piece comes onto the
    // marker.
    for (int k = 0; k < Marker().Pieces.count; ++k)
        PieceAt(k)->selected = 0;
    int small = -1;
    for (int k = 0; k < Marker().Pieces.count && small < 0; ++k)
        if (PieceAt(k)->sizeIndex == 0)
            small = k;
    ASSERT_GE(small, 0);
    PieceAt(small)->selected = 1;
    const int before = Marker().Items.count;
    Refresh();
    ASSERT_TRUE(Choose({"Piece", "Place One Bundle"}));
    EXPECT_GE(Marker().Items.count, before + static_cast<int>(group.size()));
    for (int i = before; i < Marker().Items.count; ++i)
        EXPECT_EQ(ItemAt(i)->piece->sizeIndex, 0);

    // Piece > Flip Vertical, No: one mirrored piece.
    for (int k = 0; k < Marker().Pieces.count; ++k)
        PieceAt(k)->selected = 0;
    PieceAt(small)->selected = 1;
    const int pieces = Marker().Pieces.count;
    Refresh();
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Choose({"Piece", "Flip Vertical"}));
    EXPECT_EQ(Marker().Pieces.count, pieces + 1);
}

}  // namespace
