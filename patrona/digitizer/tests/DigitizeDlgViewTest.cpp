// What the digitizing dialog shows: the cursor's buttons for the record form the tablet
// sends, the tablet preview with the menu and panel areas in the colour table's colours
// (the panel's cells ruled), and the preview and the commands below it following a
// maximised and a restored dialog.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "patrona/digitizer/DigitizeDlg.h"
#include "patrona/digitizer/PanelFile.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

using platform::RecordingDC;
using platform::Rect;

// Opens the real digitizing dialog without a screen and checks what a user would see in it. A test
// writes its settings first, because the dialog is built from them, then hands its checks to Run,
// which queues them for the dialog and starts it. Inside, the checks read the controls' texts,
// visibility and rectangles, or paint into a recording device context and go through the recorded
// drawing operations. Expected pixels come from the dialog's own TabletToPreview, so the tests
// hold for whatever size the preview has.
class DigitizeDlgViewTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        // Must come before Run, since the dialog is built from the template in this module.
        platform::SetCurrentResourceModule(LoadPatronaRes());  // the dialog's template
        // No tablet: the dialog says so once and works with the mouse.
        platform::SetCommPortDevice(1, "/nonexistent/tablet");
        // Answers message boxes at once, so the one about the missing tablet cannot hold up a test
        // that has no user.
        ModelHooks().AppMessageBox = [](const std::string&, int) { return 1; };
    }
    void Set(const char* key, const std::string& value)
    {
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", key, value);
    }
    // The handler has to be queued before RunDigitizeDialog, which is modal and returns only once
    // the dialog has ended. The work therefore runs while the dialog is open, and references it
    // captures from the test stay valid.
    void Run(const std::function<void(CDigitizeDlg&)>& work)
    {
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            work(dynamic_cast<CDigitizeDlg&>(d));
            // Ends the modal loop for work that left the dialog open; work that closed it itself
            // gets no second command.
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        RunDigitizeDialog(nullptr);
        // A handler still pending would mean that no dialog opened and that the checks in work
        // never ran.
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    }
    static Rect RectOf(CDigitizeDlg& d, int id) { return d.GetDlgItem(id)->GetWindowRect(); }
};

TEST_F(DigitizeDlgViewTest, TheCursorsButtonsShowForTheRecordFormTheTabletSends)
{
    struct Case {
        const char* setting;
        bool text;
    };
    // The third field picks the record form: 16 gives text records, 4 gives binary ones. Both rows
    // name com2, the port SetUp points at a device that does not exist.
    for (const Case c : {Case{"Summa,com2:,16", true}, Case{"Summa,com2:,4", false}}) {
        SCOPED_TRACE(c.setting);
        Set("digitizer", c.setting);
        Run([&](CDigitizeDlg& d) {
            for (int id : CDigitizeDlg::TextRecordInfo) {
                EXPECT_EQ(d.GetDlgItem(id)->IsWindowVisible(), c.text) << id;
                // The texts are filled in for both forms, also for the controls that stay hidden.
                EXPECT_FALSE(d.GetDlgItemText(id).empty()) << id;
            }
            for (int id : CDigitizeDlg::BinaryRecordInfo) {
                EXPECT_EQ(d.GetDlgItem(id)->IsWindowVisible(), !c.text) << id;
                EXPECT_FALSE(d.GetDlgItemText(id).empty()) << id;
            }
            // The cursor's own button for a step back: C on the 16-button cursor, 4 on the
            // 4-button one.
            const std::string first = d.GetDlgItemText(c.text ? 22893 : 22892);
            EXPECT_NE(first.find(c.text ? "C step back" : "4 step back"), std::string::npos) << first;
            // Records coming in leave the cursor's texts as they are.
            d.DispatchButton(1, 10, 10, 0);
            // The button event just dispatched must not write over the legend.
            EXPECT_EQ(d.GetDlgItemText(c.text ? 22893 : 22892), first);
            EXPECT_EQ(d.GetDlgItem(22893)->IsWindowVisible(), c.text);
        });
    }
}

TEST_F(DigitizeDlgViewTest, ThePreviewPaintsTheMenuAndPanelAreasWithThePanelsCells)
{
    // A panel of 3 rows by 4 columns laid at (20, 5)-(36, 17) cm; the menu strip at the
    // default (0, 0)-(5, 11).
    CPanelGrid grid;
    // Rows come first, then columns. The panel area is 16 by 12 cm, so each cell is 4 by 4 cm.
    ASSERT_TRUE(grid.Resize(3, 4));
    const std::string panel = env.Path("four.pnl");
    ASSERT_TRUE(grid.Save(panel));
    Set("Panel", panel);
    Set("PanelXmin", "20");
    Set("PanelYmin", "5");
    Set("PanelXmax", "36");
    Set("PanelYmax", "17");
    // Set before the dialog opens, to a colour of the test's own, so that the panel's fill can be
    // told from the others by colour.
    CColorTable::SetColor(CDigitizeDlg::PanelAreaColour, platform::RGB(10, 200, 30));
    Run([&](CDigitizeDlg& d) {
        RecordingDC dc;
        d.OnPaint(dc);
        const Rect preview = d.PreviewRect();
        // Tablet y grows upwards and preview y downwards, so p0 is the bottom left corner in
        // pixels and p1 the top right. The same holds for m0 and m1, which is why the rectangles
        // below take their top from the second point and their bottom from the first.
        const platform::Point p0 = d.TabletToPreview(20, 5), p1 = d.TabletToPreview(36, 17);
        const platform::Point m0 = d.TabletToPreview(0, 0), m1 = d.TabletToPreview(5, 11);
        // These count exact matches, so an area painted twice fails just as one left out does.
        int background = 0, menu = 0, panelFill = 0;
        std::vector<RecordingDC::Record> panelLines;
        for (const auto& r : dc.Records()) {
            EXPECT_TRUE(r.clipped && r.clip == preview) << "drawn inside the preview";
            if (r.op == RecordingDC::Op::FillRect) {
                if (r.rect == preview &&
                    r.color == CColorTable::GetColor(CDigitizeDlg::PreviewBackgroundColour))
                    ++background;
                // A filled rectangle excludes its right and bottom edges; the + 1 brings the
                // corner pixels of the area inside.
                if (r.color == CColorTable::GetColor(CDigitizeDlg::MenuAreaColour) && r.rect.left == m0.x &&
                    r.rect.top == m1.y && r.rect.right == m1.x + 1 && r.rect.bottom == m0.y + 1)
                    ++menu;
                if (r.color == platform::RGB(10, 200, 30) && r.rect.left == p0.x && r.rect.top == p1.y &&
                    r.rect.right == p1.x + 1 && r.rect.bottom == p0.y + 1)
                    ++panelFill;
            }
            // Keeps the two-point lines lying within the panel. The x test expects the left end
            // first, while min and max let a vertical line run either way.
            if (r.op == RecordingDC::Op::Line && r.pts.size() == 2 && r.pts[0].x >= p0.x &&
                r.pts[1].x <= p1.x && std::min(r.pts[0].y, r.pts[1].y) >= p1.y &&
                std::max(r.pts[0].y, r.pts[1].y) <= p0.y)
                panelLines.push_back(r);
        }
        EXPECT_EQ(background, 1);
        EXPECT_EQ(menu, 1);
        EXPECT_EQ(panelFill, 1);
        // Two lines between the rows and three between the columns, in black.
        std::map<int, int> rows, columns;
        // Lines are grouped by pixel position, so the map sizes give the number of different
        // rulings, however many pieces each is drawn in.
        for (const auto& r : panelLines) {
            EXPECT_EQ(r.pen.color, platform::RGB(0, 0, 0));
            if (r.pts[0].y == r.pts[1].y)
                ++rows[r.pts[0].y];
            else if (r.pts[0].x == r.pts[1].x)
                ++columns[r.pts[0].x];
        }
        EXPECT_EQ(rows.size(), 2u);
        // With cells 4 cm high from y = 5, the inner rulings lie at 9 and 13; the edges at 5 and
        // 17 belong to the border.
        EXPECT_EQ(rows.count(d.TabletToPreview(20, 9).y), 1u);
        EXPECT_EQ(rows.count(d.TabletToPreview(20, 13).y), 1u);
        EXPECT_EQ(columns.size(), 3u);
        for (double x : {24.0, 28.0, 32.0})
            EXPECT_EQ(columns.count(d.TabletToPreview(x, 5).x), 1u) << x;
        // Its border.
        bool framed = false;
        // The border is a closed outline of five points, the last returning to the first, so
        // points 0 and 2 are opposite corners.
        for (const auto& r : dc.Records())
            framed |=
                r.op == RecordingDC::Op::Polyline && r.pts.size() == 5 && r.pts[0] == p0 && r.pts[2] == p1;
        EXPECT_TRUE(framed);
    });
}

TEST_F(DigitizeDlgViewTest, MaximisedThePreviewGrowsAndTheCommandsBelowItMoveDown)
{
    Run([&](CDigitizeDlg& d) {
        const Rect before = d.GetWindowRect();
        std::map<int, Rect> restored;
        // Every control compared below has to be in this list: restored[id] would quietly add an
        // empty rectangle for an id that was not measured.
        std::vector<int> all(std::begin(CDigitizeDlg::MovedDown), std::end(CDigitizeDlg::MovedDown));
        const std::vector<int> staying = {platform::IDCANCEL,
                                          CDigitizeDlg::ModePoint,
                                          CDigitizeDlg::ModeBaseLine,
                                          CDigitizeDlg::NotchKindList,
                                          1158,
                                          1165};
        all.insert(all.end(), staying.begin(), staying.end());
        all.push_back(CDigitizeDlg::Preview);
        for (int id : all)
            restored[id] = RectOf(d, id);
        double x = 0, y = 0;
        // The second round shows that maximising and restoring leaves no shift behind that would
        // add up.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            d.ShowWindow(platform::SW_MAXIMIZE);
            ASSERT_TRUE(d.IsZoomed());
            const Rect work = platform::Backend().WorkArea();
            ASSERT_EQ(d.GetWindowRect(), work);
            const int dw = work.Width() - before.Width(), dh = work.Height() - before.Height();
            // Without extra height the checks for moved controls would pass with nothing moved.
            ASSERT_GT(dh, 0);
            // The top left corner stays; the right and bottom edges take up all the growth of the
            // dialog.
            Rect grown = restored[CDigitizeDlg::Preview];
            grown.right += dw;
            grown.bottom += dh;
            EXPECT_EQ(RectOf(d, CDigitizeDlg::Preview), grown);
            for (int id : CDigitizeDlg::MovedDown) {
                Rect moved = restored[id];
                moved.top += dh;
                moved.bottom += dh;
                EXPECT_EQ(RectOf(d, id), moved) << id;
            }
            for (int id : staying)
                EXPECT_EQ(RectOf(d, id), restored[id]) << id;
            // A click at the grown preview's bottom left is the tablet's origin.
            ASSERT_TRUE(d.PreviewToTablet(grown.left, grown.bottom, x, y));
            EXPECT_NEAR(x, 0, 1e-9);
            EXPECT_NEAR(y, 0, 1e-9);
            // The window system repeating the size moves nothing further.
            d.OnSize(work.Width(), work.Height());
            // The shift is still dh and not twice dh, so the layout must depend on the size and
            // not on how often OnSize is called.
            EXPECT_EQ(RectOf(d, platform::IDOK).top, restored[platform::IDOK].top + dh);

            d.ShowWindow(platform::SW_RESTORE);
            EXPECT_FALSE(d.IsZoomed());
            EXPECT_EQ(d.GetWindowRect(), before);
            for (int id : all)
                EXPECT_EQ(RectOf(d, id), restored[id]) << id;
        }
    });
}

}  // namespace
