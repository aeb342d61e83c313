// A pattern maker drafts a line across the front of the sample with each point typed in the
// placement sheet that a draft click opens: the first point in absolute coordinates, the
// next as an offset from the last point, the third from the line's first point. The saved
// line runs through the typed points, not through the pixels clicked. Cancel in the sheet
// of a later click drops that click alone; Cancel in the sheet of the first click begins no
// line at all. With Settings > Coordinate entry unchecked, Alt still opens the sheet.
#include <string>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/MasterPlacementDlg.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/keys.h"

namespace {

using D = CCoordinateEntryDlg;

struct Typed {
    int id;
    const char* text;
};

class ProgramScenarioDraftPlacement : public ProgramScreenTest {
protected:
    // Answers the next placement sheet: the reference at that place of its list, the fields
    // typed, then OK. The modes the list offered go to `offered` when given.
    void AnswerSheet(int reference, std::vector<Typed> fields, int* offered = nullptr)
    {
        AnswerDialog([reference, fields, offered](platform::Dialog& d) {
            auto& sheet = dynamic_cast<CMasterPlacementDlg&>(d);
            platform::Window& page = sheet.OffsetPage();
            platform::Window* list = page.GetDlgItem(CPlacementPageWnd::ChoiceList);
            if (offered)
                *offered = list->GetCount();
            list->SetCurSel(reference);
            page.SendCommand(CPlacementPageWnd::ChoiceList, platform::CBN_SELCHANGE);
            for (const Typed& f : fields) {
                page.SetDlgItemText(f.id, f.text);
                page.SendCommand(f.id, platform::EN_CHANGE);
            }
            d.SendCommand(platform::IDOK);
        });
    }
    void CancelSheet()
    {
        AnswerDialog([](platform::Dialog& d) {
            ASSERT_NE(dynamic_cast<CMasterPlacementDlg*>(&d), nullptr);
            d.SendCommand(platform::IDCANCEL);
        });
    }
    void StartOnFront()
    {
        Start(SamplePath());
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_TRUE(Choose({"Tools", "Draft"}));
    }
    // The front's internal contours as the saved design holds them.
    std::vector<CspContour*> SavedContours(const std::string& name)
    {
        const std::string path = env.Path(name);
        EXPECT_TRUE(SaveAs(path));
        EXPECT_TRUE(NewEmptyDesign());
        EXPECT_TRUE(Open(path));
        return PieceNamed("Front") ? InternalContoursOf(*PieceNamed("Front")) : std::vector<CspContour*>{};
    }
};

TEST_F(ProgramScenarioDraftPlacement, TypedPointsMakeTheLine)
{
    StartOnFront();
    const size_t contours = InternalContoursOf(*PieceNamed("Front")).size();
    int offered[3] = {0, 0, 0};
    // The world origin alone for the first point: (8, 30).
    AnswerSheet(0, {{D::XField, "8"}, {D::YField, "30"}}, &offered[0]);
    Click(10, 31, platform::MK_CONTROL);
    // The last point: 6 across, (14, 30).
    AnswerSheet(0, {{D::XField, "6"}, {D::YField, "0"}}, &offered[1]);
    Click(13, 33, platform::MK_CONTROL);
    // The line's first point, third in the list once the line has a segment: (14, 34).
    AnswerSheet(2, {{D::XField, "6"}, {D::YField, "4"}}, &offered[2]);
    Click(16, 36, platform::MK_CONTROL);
    EXPECT_EQ(offered[0], 1);
    EXPECT_EQ(offered[1], 2);
    EXPECT_EQ(offered[2], 4);
    ASSERT_EQ(ToolDispatchState().ToolPathPointCount, 3);
    RightDoubleClick(16, 36);

    const std::vector<CspContour*> read = SavedContours("typed.dsn");
    ASSERT_EQ(read.size(), contours + 1);
    const CspContour& line = *read.back();
    ASSERT_EQ(line.GetPointCount(), 3);
    const double want[3][2] = {{8, 30}, {14, 30}, {14, 34}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(line.GetPointAt(i)->GetX(), want[i][0], 1e-5) << "point " << i;
        EXPECT_NEAR(line.GetPointAt(i)->GetY(), want[i][1], 1e-5) << "point " << i;
    }
}

TEST_F(ProgramScenarioDraftPlacement, ACancelledSheetDropsItsClickAlone)
{
    StartOnFront();
    const size_t contours = InternalContoursOf(*PieceNamed("Front")).size();
    CancelSheet();
    Click(10, 31, platform::MK_CONTROL);
    EXPECT_EQ(ToolModeState().ToolSubState, 0) << "no line begun";
    EXPECT_EQ(InternalContoursOf(*PieceNamed("Front")).size(), contours);

    AnswerSheet(0, {});
    Click(10, 31, platform::MK_CONTROL);
    ASSERT_EQ(ToolModeState().ToolSubState, 9);
    CancelSheet();
    Click(20, 20, platform::MK_CONTROL);
    EXPECT_EQ(ToolModeState().ToolSubState, 9) << "the line goes on";
    EXPECT_EQ(ToolDispatchState().ToolPathPointCount, 1);
    AnswerSheet(0, {});
    Click(14, 36, platform::MK_CONTROL);
    ASSERT_EQ(ToolDispatchState().ToolPathPointCount, 2);
    RightDoubleClick(14, 36);

    const std::vector<CspContour*> read = SavedContours("cancelled.dsn");
    ASSERT_EQ(read.size(), contours + 1);
    const CspContour& line = *read.back();
    ASSERT_EQ(line.GetPointCount(), 2);
    EXPECT_NEAR(line.GetPointAt(0)->GetY(), 31, 0.5);
    EXPECT_NEAR(line.GetPointAt(1)->GetY(), 36, 0.5);
}

// With Settings > Coordinate entry unchecked the clicks place their points where they fall,
// and a click with Alt held opens the sheet all the same, without its box to switch it off.
TEST_F(ProgramScenarioDraftPlacement, AltOpensTheSheetThatCoordinateEntrySwitchedOff)
{
    StartOnFront();
    SwitchOffCoordinateEntry();
    const size_t contours = InternalContoursOf(*PieceNamed("Front")).size();
    Click(10, 31, platform::MK_CONTROL);
    ASSERT_EQ(ToolModeState().ToolSubState, 9);
    bool skipBoxShown = true;
    AnswerDialog([&skipBoxShown](platform::Dialog& d) {
        platform::Window& page = dynamic_cast<CMasterPlacementDlg&>(d).OffsetPage();
        skipBoxShown = page.GetDlgItem(CPlacementPageWnd::SkipBox)->IsWindowVisible();
        for (const Typed& f : {Typed{D::XField, "6"}, Typed{D::YField, "0"}}) {
            page.SetDlgItemText(f.id, f.text);
            page.SendCommand(f.id, platform::EN_CHANGE);
        }
        d.SendCommand(platform::IDOK);
    });
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_ALT); });
    Click(13, 33, platform::MK_CONTROL);
    platform::SetHeldKeyModifiersSource({});
    EXPECT_FALSE(skipBoxShown);
    Click(14, 36, platform::MK_CONTROL);
    ASSERT_EQ(ToolDispatchState().ToolPathPointCount, 3);
    RightDoubleClick(14, 36);

    const std::vector<CspContour*> read = SavedContours("alt.dsn");
    ASSERT_EQ(read.size(), contours + 1);
    const CspContour& line = *read.back();
    ASSERT_EQ(line.GetPointCount(), 3);
    EXPECT_NEAR(line.GetPointAt(1)->GetX() - line.GetPointAt(0)->GetX(), 6, 1e-5);
    EXPECT_NEAR(line.GetPointAt(1)->GetY() - line.GetPointAt(0)->GetY(), 0, 1e-5);
    EXPECT_NEAR(line.GetPointAt(2)->GetY(), 36, 0.5) << "where the click fell";
}

}  // namespace
