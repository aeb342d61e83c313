// The stitch list in the stitch bar as a person uses it: the sample's stitch and the row for
// the next one; that row chosen, two picks in the view make a named stitch pair; its
// switches and its name are changed in the list; choosing a row selects the stitch in the
// view; the Delete key takes it away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/Stitch.h"
#include "platform/dragdrop.h"
#include "platform/qt/QtBackend.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/bars/StitchList.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using tailora::CStitchListCtrl;
using tailoratest::TailoraProgramTest;

class StitchListScenarioTest : public TailoraProgramTest {
protected:
    void TearDown() override
    {
        platform::SetDragHandler({});
        TailoraProgramTest::TearDown();
    }
    tailora::CToolView& View() { return *dynamic_cast<tailora::CToolView*>(ActiveView()); }
    CStitchListCtrl& List() { return dynamic_cast<tailora::CStitchBar*>(main->Bar(32845))->List(); }
    platform::Window& Grid() { return *List().Control(); }
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (int r = 1; r <= List().GetRowCount(); ++r)
            out.push_back(List().GetValueRowCol(r, CStitchListCtrl::kNameCol));
        return out;
    }
    // A place a third along segment i of piece e's outline.
    platform::Point SegmentPlace(int e, int i)
    {
        CContour* outline = ActiveDoc()->m_data.GetElementArray()->GetAt(e)->GetExtContour();
        const CPointType* a = outline->GetPoint(i);
        const CPointType* b = outline->GetPoint((i + 1) % outline->GetSize());
        CPointType third((2 * a->x + b->x) / 3, (2 * a->y + b->y) / 3, 0);
        return View().WorldDC().IConv(&third);
    }
    // A click in the middle of piece e's extents.
    void ClickInside(int e)
    {
        const CDblRect box = ActiveDoc()->m_data.GetElementArray()->GetAt(e)->GetMinMax();
        CPointType middle((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, 0);
        const platform::Point p = View().WorldDC().IConv(&middle);
        platform::qt::SendMouse(View(), MouseEvent::LDown, p, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::LUp, p, 0);
        Pump();
    }
    // A click a third along segment i of piece e's outline.
    void PickSegment(int e, int i)
    {
        const platform::Point p = SegmentPlace(e, i);
        platform::qt::SendMouse(View(), MouseEvent::LDown, p, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::LUp, p, 0);
        Pump();
    }
};

TEST_F(StitchListScenarioTest, TheListMakesNamesSwitchesSelectsAndDeletesStitches)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    ASSERT_NE(List().Control(), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"left side seam", "right side seam", "New Stitch"}));
    EXPECT_EQ(List().GetValueRowCol(3, CStitchListCtrl::kDescriptionCol), "Description");
    EXPECT_EQ(platform::qt::ShownGridHeading(Grid(), CStitchListCtrl::kFlippedCol), "Flipped");

    // The last row chosen: the view's picks make a new stitch, named by its row.
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 3, CStitchListCtrl::kNameCol));
    EXPECT_EQ(View().Tool(), tailora::ToolStitchSegment);
    PickSegment(0, 0);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"left side seam", "right side seam", "Stitch3", "New Stitch"}));
    PickSegment(1, 0);
    ASSERT_EQ(d.GetStitchArr()->GetSize(), 3);
    CStitch* made = d.GetStitchArr()->GetStitch(2);
    EXPECT_EQ(made->GetSize(), 2);
    EXPECT_EQ(std::string(static_cast<const char*>(made->GetTitle())), "Stitch3");
    EXPECT_EQ(View().Tool(), tailora::ToolStitchSegment) << "the next picks begin the next stitch";

    // Its switches and its name; an empty name is refused.
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 3, CStitchListCtrl::kFlippedCol));
    EXPECT_EQ(made->Atribs() & CStitchListCtrl::kFlipped, CStitchListCtrl::kFlipped);
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 3, CStitchListCtrl::kFoldedCol));
    EXPECT_EQ(made->Atribs() & CStitchListCtrl::kFolded, CStitchListCtrl::kFolded);
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 3, CStitchListCtrl::kFlippedCol));
    EXPECT_EQ(made->Atribs() & CStitchListCtrl::kFlipped, 0u);
    // The switches stand in the middle of their columns, names at the left of theirs: where
    // the pixels unlike the cell's ground (its commonest colour) lie, as a share of its width.
    const auto inkCentre = [&](int col) {
        const std::optional<platform::Bitmap> cell = platform::qt::GrabGridCell(Grid(), 3, col);
        if (!cell)
            return -1.0;
        std::map<uint32_t, int> colours;
        for (const uint32_t p : cell->pixels)
            ++colours[p & 0xFFFFFF];
        const uint32_t ground = std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) {
                                    return a.second < b.second;
                                })->first;
        const auto channel = [](uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); };
        double sum = 0;
        int count = 0;
        for (int y = 0; y < cell->height; ++y)
            for (int x = 0; x < cell->width; ++x) {
                const uint32_t p = cell->pixels[static_cast<std::size_t>(y * cell->width + x)];
                int apart = 0;
                for (const int shift : {0, 8, 16})
                    apart += std::abs(channel(p, shift) - channel(ground, shift));
                if (apart > 150) {
                    sum += x;
                    ++count;
                }
            }
        return count > 0 ? sum / count / cell->width : -1.0;
    };
    for (const int col : {CStitchListCtrl::kFlippedCol, CStitchListCtrl::kFoldedCol}) {
        SCOPED_TRACE(col);
        EXPECT_NEAR(inkCentre(col), 0.5, 0.08);
    }
    EXPECT_GT(inkCentre(CStitchListCtrl::kNameCol), 0.0);
    EXPECT_LT(inkCentre(CStitchListCtrl::kNameCol), 0.4);
    ASSERT_TRUE(platform::qt::TypeInCell(Grid(), 3, CStitchListCtrl::kNameCol, "hem"));
    EXPECT_EQ(std::string(static_cast<const char*>(made->GetTitle())), "hem");
    platform::qt::TypeInCell(Grid(), 3, CStitchListCtrl::kNameCol, "");
    EXPECT_EQ(std::string(static_cast<const char*>(made->GetTitle())), "hem");
    EXPECT_TRUE(ActiveDoc()->IsModified());

    // A row chosen: its stitch is the view's, and the picks go to it.
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 1, CStitchListCtrl::kNameCol));
    EXPECT_EQ(d.GetStitches()->GetCurrStitch(), d.GetStitchArr()->GetStitch(0));
    EXPECT_EQ(View().Tool(), tailora::ToolStitchSegment);

    // The select tool on a sewn segment: the list chooses its stitch's row.
    ASSERT_TRUE(Choose({"Pieces", "Select"}));
    ASSERT_TRUE(platform::qt::ClickGridRow(Grid(), 1));
    PickSegment(1, 0);
    EXPECT_EQ(List().GetCurrentStitch(), made);
    EXPECT_EQ(List().GetSelectedRows(), std::vector<int>{3});

    // Saved and read again: the name and the switch are kept.
    const std::string saved = env.Path("stitched.cus");
    ASSERT_TRUE(SaveAsThroughMenu(saved));
    ASSERT_TRUE(OpenThroughMenu(saved));
    EXPECT_EQ(Names(), (std::vector<std::string>{"left side seam", "right side seam", "hem", "New Stitch"}));
    EXPECT_EQ(ActiveDoc()->m_data.GetStitchArr()->GetStitch(2)->Atribs() & CStitchListCtrl::kFolded,
              CStitchListCtrl::kFolded);

    // Delete takes the chosen stitch away, never the last row. (The frame's Del key is the
    // view's delete, so the key is given to the grid as the grid kit hands keys on.)
    ASSERT_TRUE(platform::qt::ClickGridRow(Grid(), 3));
    List().UserKey(0x2E, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"left side seam", "right side seam", "New Stitch"}));
    EXPECT_EQ(ActiveDoc()->m_data.GetStitchArr()->GetSize(), 2);
    ASSERT_TRUE(platform::qt::ClickGridRow(Grid(), 3));
    List().UserKey(0x2E, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"left side seam", "right side seam", "New Stitch"}));
    EXPECT_EQ(View().Tool(), tailora::ToolSelect);
}

// A row dragged out of the list and let go over the view picks the segment there for the
// row's stitch: the last row's drag begins a new stitch, a stitch's row adds to it; a drag
// let go where nothing takes it picks nothing, and the next click picks only once.
TEST_F(StitchListScenarioTest, ARowDraggedOntoTheViewPicksTheSegmentWhereItIsLetGo)
{
    struct Case {
        const char* what;
        int row;             // the row dragged
        int piece, segment;  // where it is let go (piece -1: not over the view)
        int stitch;          // the stitch that gets the segment (-1: none)
        int segments;        // its segments afterwards
        std::vector<std::string> names;
        int tool;
    };
    const std::vector<std::string> sample{"left side seam", "right side seam", "New Stitch"};
    const Case cases[] = {
        {"the last row onto the front's hem",
         3,
         0,
         0,
         2,
         1,
         {"left side seam", "right side seam", "Stitch3", "New Stitch"},
         tailora::ToolStitchSegment},
        {"a stitch's row onto the back's hem", 1, 1, 0, 0, 3, sample, tailora::ToolSelect},
        {"a row let go where nothing takes it", 2, -1, 0, -1, 0, sample, tailora::ToolStitchSegment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
        Start(style);
        CAppData& d = ActiveDoc()->m_data;
        // The bar shows as the last run left it.
        if (!main->QueryCommand(32845).checked) {
            ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
        }
        ASSERT_EQ(Names(), sample);
        const platform::Bitmap shown = GrabView();
        const std::string before = renderix::testing::Stream(d);
        const platform::Point dropAt = c.piece >= 0 ? SegmentPlace(c.piece, c.segment) : platform::Point{};
        std::vector<std::string> offered;
        int drags = 0;
        platform::SetDragHandler([&](platform::Window& from, const platform::MemoryDropData& data) {
            ++drags;
            EXPECT_EQ(&from, &Grid());
            EXPECT_EQ(View().Drag(), tailora::DragStitch) << "the view waits for the drop";
            for (const auto& [format, bytes] : data.Formats())
                offered.push_back(format);
            return c.piece >= 0 ? platform::qt::DropOnWidget(View(), data, dropAt)
                                : int(platform::DROPEFFECT_NONE);
        });
        ASSERT_TRUE(platform::qt::DragGridRowOut(Grid(), c.row, {-120, 40}));
        Pump();
        ASSERT_EQ(drags, 1);
        EXPECT_EQ(offered, std::vector<std::string>{tailora::kStitchRowFormat});
        EXPECT_EQ(View().Drag(), tailora::DragNone);
        EXPECT_EQ(View().Tool(), c.tool);
        EXPECT_EQ(Names(), c.names);
        if (c.stitch < 0) {
            EXPECT_TRUE(renderix::testing::SameStream(renderix::testing::Stream(d), before));
            EXPECT_FALSE(ActiveDoc()->IsModified());
            // The next click in the view is one pick, not two.
            const int segments = d.GetStitchArr()->GetStitch(1)->GetSize();
            PickSegment(0, 0);
            EXPECT_EQ(d.GetStitchArr()->GetStitch(1)->GetSize(), segments + 1);
            Stop();
            continue;
        }
        ASSERT_GT(d.GetStitchArr()->GetSize(), c.stitch);
        CStitch* got = d.GetStitchArr()->GetStitch(c.stitch);
        ASSERT_EQ(got->GetSize(), c.segments);
        EXPECT_EQ(got->GetAt(c.segments - 1)->GetContour(),
                  d.GetElementArray()->GetAt(c.piece)->GetExtContour());
        EXPECT_TRUE(ActiveDoc()->IsModified());
        // The new stitch's segment is drawn where it was let go.
        const platform::Bitmap now = GrabView();
        int changed = 0;
        for (int y = dropAt.y - 3; y <= dropAt.y + 3; ++y)
            for (int x = dropAt.x - 3; x <= dropAt.x + 3; ++x)
                changed += shown.pixels[size_t(y) * shown.width + x] != now.pixels[size_t(y) * now.width + x];
        EXPECT_GT(changed, 0) << "the picked segment looks as before";
        // Saved, the file holds it.
        const std::string saved = env.Path("dragged-" + std::to_string(&c - cases) + ".cus");
        ASSERT_TRUE(SaveAsThroughMenu(saved));
        const std::string title = static_cast<const char*>(got->GetTitle());
        EXPECT_NE(CusDump(saved).find("stitch \"" + title + "\" segments " + std::to_string(c.segments)),
                  std::string::npos)
            << CusDump(saved);
        Stop();
    }
}

}  // namespace

// The list's columns fit the bar as it is docked and as its edge is dragged to make it wider
// or narrower: every heading whole and every column within the bar (none cut or lying off to
// the right), the name and the description twice as wide as a switch while room allows.
TEST_F(StitchListScenarioTest, TheColumnsFitTheBarAtEveryWidth)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    platform::DockingBar& bar = *main->Bar(32845);
    // Room in the frame for a wider bar.
    main->MoveWindow({0, 0, 1100, 700}, true);
    Pump();
    const struct {
        const char* name;
        int width;  // 0: as docked
        bool proportional;
    } cases[] = {{"docked", 0, false}, {"wide", 480, true}, {"narrower", 330, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.width > 0) {
            ASSERT_TRUE(platform::qt::DragDockingBarWidth(bar, c.width));
            ASSERT_NEAR(bar.GetClientRect().Width(), c.width, 8);
        }
        Shot(std::string("stitch-columns-") + c.name);
        const struct {
            int col;
            const char* heading;
        } columns[] = {{CStitchListCtrl::kNameCol, "Name"},
                       {CStitchListCtrl::kDescriptionCol, "Description"},
                       {CStitchListCtrl::kFlippedCol, "Flipped"},
                       {CStitchListCtrl::kFoldedCol, "Folded"}};
        for (const auto& column : columns) {
            SCOPED_TRACE(column.heading);
            EXPECT_EQ(platform::qt::ShownGridHeading(Grid(), column.col), column.heading);
            const platform::qt::ShownColumn shown = platform::qt::ShownGridColumn(Grid(), column.col);
            EXPECT_GT(shown.width, 0);
            EXPECT_EQ(shown.seen, shown.width) << "the view cuts the column";
        }
        EXPECT_LE(platform::qt::ShownGridColumn(Grid(), 0).width, 12) << "a wide blank first column";
        if (c.proportional) {
            int widths[5] = {};
            for (int k = 0; k < 5; ++k)
                widths[k] = platform::qt::ShownGridColumn(Grid(), k).width;
            EXPECT_NEAR(widths[CStitchListCtrl::kNameCol], 2 * widths[CStitchListCtrl::kFlippedCol], 4);
            EXPECT_NEAR(widths[CStitchListCtrl::kDescriptionCol], 2 * widths[CStitchListCtrl::kFlippedCol],
                        4);
            EXPECT_GE(widths[CStitchListCtrl::kFoldedCol], widths[CStitchListCtrl::kFlippedCol])
                << "the last takes the rest";
            EXPECT_GT(widths[1] + widths[2] + widths[3] + widths[4], c.width * 3 / 4)
                << "the columns fill the bar";
        }
    }
}

namespace {

// Undo and Redo read the style anew, its stitches with it: the list then switches and names
// the style's own stitches. (Each edit of the list is a step of its own, so the turn to redo
// is undone again before Redo.)
TEST_F(StitchListScenarioTest, AfterUndoAndRedoTheListWorksTheStylesStitches)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    for (const std::string step : {"Undo", "Redo"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        if (step == "Redo") {
            ASSERT_TRUE(Choose({"Edit", "Redo"}));
        }
        CStitchArr* stitches = ActiveDoc()->m_data.GetStitchArr();
        ASSERT_GE(stitches->GetSize(), 1);
        const unsigned flipped = stitches->GetStitch(0)->Atribs() & CStitchListCtrl::kFlipped;
        ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 1, CStitchListCtrl::kFlippedCol));
        EXPECT_NE(stitches->GetStitch(0)->Atribs() & CStitchListCtrl::kFlipped, flipped);
        ASSERT_TRUE(platform::qt::TypeInCell(Grid(), 1, CStitchListCtrl::kNameCol, "front seam " + step));
        EXPECT_EQ(std::string(static_cast<const char*>(stitches->GetStitch(0)->GetTitle())),
                  "front seam " + step);
    }
}

// A row chosen, then a step undone: the next pick in the view goes into that row's stitch of
// the style read anew.
TEST_F(StitchListScenarioTest, APickAfterAnUndoGoesIntoTheChosenRowsStitch)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
    ASSERT_TRUE(platform::qt::ClickGridCell(Grid(), 1, CStitchListCtrl::kNameCol));
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    CStitchArr* stitches = ActiveDoc()->m_data.GetStitchArr();
    const int size = stitches->GetStitch(0)->GetSize();
    PickSegment(0, 0);
    EXPECT_EQ(stitches->GetStitch(0)->GetSize(), size + 1);
    EXPECT_EQ(stitches->GetSize(), 2) << "no new stitch";
}

// Pieces cut away from their stitches: the stitch the list had chosen no longer names the
// cut piece's segment (the view's Delete then takes nothing), a stitch left without segments
// can still be chosen in the list, and Undo brings the pieces back into their stitches.
TEST_F(StitchListScenarioTest, CuttingStitchedPiecesLeavesTheStitchesOnlyWhatRemains)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    CAppData& d = ActiveDoc()->m_data;
    const std::string before = renderix::testing::Stream(d);
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    ASSERT_TRUE(platform::qt::ClickGridRow(Grid(), 1));
    const CSegment* chosen = d.GetStitches()->GetCurrSeg();
    ASSERT_NE(chosen, nullptr);
    ASSERT_EQ(chosen->GetContour(), d.GetElementArray()->GetAt(0)->GetExtContour());

    // The front cut: each side seam keeps the back's segment, and none is current.
    ASSERT_TRUE(Choose({"Pieces", "Select"}));
    ClickInside(0);
    ASSERT_EQ(d.GetElements()->GetSelectedCount(), 1);
    ASSERT_TRUE(Choose({"Edit", "Cut"}));
    ASSERT_EQ(d.GetStitchArr()->GetSize(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(d.GetStitchArr()->GetStitch(i)->GetSize(), 1) << i;
    EXPECT_EQ(d.GetStitches()->GetCurrSeg(), nullptr);
    const std::string cut = renderix::testing::Stream(d);
    ASSERT_TRUE(Key(0x2E));
    EXPECT_TRUE(renderix::testing::SameStream(renderix::testing::Stream(d), cut)) << "Delete took something";

    // Every piece cut: the stitches are empty, and choosing one's row is safe.
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Edit", "Cut"}));
    ASSERT_EQ(d.GetStitchArr()->GetStitch(1)->GetSize(), 0);
    ASSERT_TRUE(platform::qt::ClickGridRow(Grid(), 2));
    EXPECT_EQ(d.GetStitches()->GetCurrStitch(), d.GetStitchArr()->GetStitch(1));
    EXPECT_EQ(d.GetStitches()->GetCurrSeg(), nullptr);

    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(renderix::testing::SameStream(renderix::testing::Stream(ActiveDoc()->m_data), before));
    EXPECT_EQ(Names(), (std::vector<std::string>{"left side seam", "right side seam", "New Stitch"}));
}

}  // namespace
