// The drape host as a person drives it, the control being the recording stand-in: the
// calls the program makes for placing, a piece moved, a drape, the VRML export, the
// snapshot (cancelled and confirmed) and closing, each in order with its document; the
// drape bar without a control shows why and greys every drape command.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "datrix/ElementArray.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/PiecePage.h"
#include "platform/image.h"
#include "platform/process.h"
#include "platform/qt/QtBackend.h"
#include "tailora/drape/DrapeBar.h"
#include "tailora/shell/DrapeCommands.h"
#include "tailora/testing/RecordingDrape.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using tailoratest::DrapeRecord;
using tailoratest::TailoraProgramTest;

class DrapeHostScenarioTest : public TailoraProgramTest {
protected:
    void StartRecording(const std::string& file)
    {
        tailora::DrapeHooks().DrapeControlFactory = tailoratest::RecordingDrapeFactory(record);
        Start(file);
    }
    tailora::CToolView& View() { return *dynamic_cast<tailora::CToolView*>(ActiveView()); }
    tailora::CDrapeBar& DrapeBar() { return *dynamic_cast<tailora::CDrapeBar*>(main->Bar(32854)); }
    // The calls since the last look.
    std::string NewCalls()
    {
        const std::string s = record->From(seen);
        seen = record->calls.size();
        return s;
    }
    CAllData* Data() { return &ActiveDoc()->m_data; }
    void DragFirstPiece()
    {
        CDblRect box = ActiveDoc()->m_data.GetElementArray()->GetAt(0)->GetMinMax();
        CPointType middle((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, 0);
        const platform::Point from = View().WorldDC().IConv(&middle), to{from.x + 30, from.y + 10};
        platform::qt::SendMouse(View(), MouseEvent::LDown, from, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::Move, {from.x + 15, from.y + 5}, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::Move, to, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::LUp, to, 0);
        Pump();
    }

    std::shared_ptr<DrapeRecord> record = std::make_shared<DrapeRecord>();
    size_t seen = 0;
};

TEST_F(DrapeHostScenarioTest, EachStepCallsTheControlInOrderWithItsDocument)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    StartRecording(style);
    ASSERT_NE(tailora::GetDrape(), nullptr);
    EXPECT_EQ(NewCalls(), "ActivateInTailora\n") << "the bar activates its control once";
    EXPECT_TRUE(DrapeBar().Unavailable().empty());

    // Placing: the 3D tool bar's button switches it on with the document, off with null.
    ASSERT_TRUE(Press(32865));
    EXPECT_EQ(NewCalls(), "LocateCloth(doc)\n");
    EXPECT_EQ(record->documents.back(), Data());
    EXPECT_TRUE(main->QueryCommand(32865).checked);
    // Shown on the body, the style keeps what it kept: it is not marked changed.
    EXPECT_FALSE(ActiveDoc()->IsModified());
    // The stitches show while the pieces are placed (the stitch bar is hidden).
    EXPECT_TRUE(View().InStitchMode());
    EXPECT_NE(View().WorldDC().GetDrawBits() & 0x0800, 0u);

    // A piece moved in the view, and one turned by the menu: the drape follows each.
    DragFirstPiece();
    EXPECT_EQ(NewCalls(), "Update\n");
    ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
    EXPECT_EQ(NewCalls(), "Update\n");

    // The drape leaves placing and hands the document over.
    ASSERT_TRUE(Press(32775));
    EXPECT_EQ(NewCalls(), "LoadAndSimulate(doc)\n");
    EXPECT_EQ(record->documents.back(), Data());
    EXPECT_FALSE(View().Locate3D());
    EXPECT_FALSE(main->QueryCommand(32865).checked);
    EXPECT_FALSE(View().InStitchMode());

    // The display switches, each by its command.
    for (int id : {32784, 32773, 32858, 2222, 32856, 32857, 32781, 32875, 32877})
        EXPECT_TRUE(main->OnCommand(id, 0)) << id;
    EXPECT_EQ(NewCalls(),
              "Refresh\nReset\nDrawSprings\nZoomAll\nWireFrame\nSmooth\nSingleStep\nOpen3DObject\n"
              "AutoRotate\n");

    // Export: the style's name with .wrl proposed; the chosen file is written.
    const std::string wrl = env.Path("skirt-drape.wrl");
    std::string proposed;
    AnswerDialog([&](platform::Dialog& d) {
        auto& files = dynamic_cast<platform::FileDialog&>(d);
        proposed = files.m_ofn.fileName;
        files.UserSetFolder(std::filesystem::path(wrl).parent_path().string());
        files.UserSelect(wrl);
        files.UserConfirm();
    });
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    EXPECT_EQ(proposed, "skirt.wrl");
    EXPECT_EQ(NewCalls(), "ExportVRML(" + wrl + ")\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(wrl));

    // The snapshot: a cancelled file dialog writes nothing; a chosen name gets the picture
    // at 240 x 360.
    const std::string jpeg = env.Path("drape.jpg");
    record->prevName.clear();
    EXPECT_TRUE(main->OnCommand(32873, 0));
    EXPECT_EQ(NewCalls(), "GetPrev(240x360)\n");
    EXPECT_FALSE(std::filesystem::exists(jpeg));
    record->prevName = jpeg;
    EXPECT_TRUE(main->OnCommand(32873, 0));
    EXPECT_EQ(NewCalls(), "GetPrev(240x360)\n");
    const std::optional<platform::Bitmap> picture = platform::LoadImageFile(jpeg);
    ASSERT_TRUE(picture.has_value()) << jpeg;
    EXPECT_EQ(picture->width, 240);
    EXPECT_EQ(picture->height, 360);

    // Clear Cloth takes the placing mark of every view.
    ASSERT_TRUE(Press(32865));
    EXPECT_EQ(NewCalls(), "LocateCloth(doc)\n");
    ASSERT_TRUE(Press(32878));
    EXPECT_EQ(NewCalls(), "Clean\n");
    EXPECT_FALSE(View().Locate3D());
    EXPECT_FALSE(View().InStitchMode());
    // With the stitch bar showing the stitches, placing on and off leaves them shown.
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    ASSERT_TRUE(View().InStitchMode());
    ASSERT_TRUE(Press(32865));
    ASSERT_TRUE(Press(32865));
    EXPECT_EQ(NewCalls(), "LocateCloth(doc)\nLocateCloth(null)\n");
    EXPECT_TRUE(View().InStitchMode());

    // Closing: the document is let go before its data goes, then placing ends with no
    // window left.
    CAllData* closing = Data();
    ActiveDoc()->SetModifiedFlag(false);
    ASSERT_TRUE(Choose({"File", "Close"}));
    EXPECT_EQ(NewCalls(), "Disconnect(doc)\nLocateCloth(null)\n");
    EXPECT_EQ(record->documents[record->documents.size() - 2], closing);
}

TEST_F(DrapeHostScenarioTest, ASideChosenForThePiecesTellsTheDrape)
{
    StartRecording(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    seen = record->calls.size();
    AnswerDialog([](platform::Dialog& d) {
        platform::Window* side = d.GetDlgItem(IdcPieceSide);
        side->SetCurSel(3);
        side->NotifyParent(platform::CBN_SELCHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Pieces", "Piece Properties..."}));
    CElementsCntrl* pieces = ActiveDoc()->m_data.GetElements();
    for (int i = 0; i < pieces->GetSize(); ++i)
        EXPECT_EQ(pieces->GetEl(i)->GetPlacement(), tailora::kSideCodes[3]) << i;
    EXPECT_EQ(NewCalls(), "Update\n");
}

TEST_F(DrapeHostScenarioTest, TheSnapshotIsCheckedByAnOutsideReader)
{
    if (platform::RunAndWait({"sh", "-c", "command -v djpeg > /dev/null"}) != 0) {
        if (std::getenv("CI"))
            FAIL() << "djpeg is not installed (Debian package libjpeg-turbo-progs)";
        GTEST_SKIP() << "djpeg is not installed (Debian package libjpeg-turbo-progs)";
    }
    StartRecording(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    const std::string jpeg = env.Path("shot.jpg"), ppm = env.Path("shot.ppm");
    record->prevName = jpeg;
    EXPECT_TRUE(main->OnCommand(32873, 0));
    ASSERT_EQ(platform::RunAndWait({"sh", "-c", "djpeg -pnm '" + jpeg + "' > '" + ppm + "'"}), 0);
    // "P6\n240 360\n255\n"
    const std::string head = platform::testing::TestEnv::ReadFile(ppm).substr(0, 15);
    EXPECT_EQ(head, "P6\n240 360\n255\n");
}

TEST_F(DrapeHostScenarioTest, AnExportThatWritesNothingIsTold)
{
    StartRecording(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    record->exportWrites = false;
    const std::string wrl = env.Path("never.wrl");
    AnswerFileDialog(wrl);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "The VRML file " + wrl + " was not written.");
    EXPECT_FALSE(ActiveDoc()->IsModified());
    // An old file of that name that the export leaves as it was is no export either.
    {
        std::ofstream(wrl) << "old";
    }
    std::filesystem::last_write_time(wrl, std::filesystem::last_write_time(wrl) - std::chrono::hours(1));
    AnswerFileDialog(wrl);
    AnswerMessageBox(platform::IDYES);  // replace it
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "The VRML file " + wrl + " was not written.");
}

TEST_F(DrapeHostScenarioTest, WithoutAControlTheBarSaysWhyAndEveryDrapeCommandIsGreyed)
{
    struct Case {
        const char* name;
        bool made;  // the factory gives a control
        const char* why;
    };
    const Case cases[] = {
        {"no GL context", true, "no OpenGL context"},
        {"the factory gives nothing", false, "the drape control's window could not be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record = std::make_shared<DrapeRecord>();
        record->canDrape = false;
        record->cannotDrapeWhy = c.why;
        if (c.made) {
            tailora::DrapeHooks().DrapeControlFactory = tailoratest::RecordingDrapeFactory(record);
        } else {
            tailora::DrapeHooks().DrapeControlFactory =
                [why = std::string(c.why)](platform::Window*, const platform::Rect&, int, std::string& out) {
                    out = why;
                    return std::unique_ptr<tailora::CDrapeControl>();
                };
        }
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        EXPECT_EQ(tailora::GetDrape(), nullptr);
        platform::Window* line = DrapeBar().GetDlgItem(tailora::kDrapeUnavailableLine);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetWindowText(), std::string("3D drape not available: ") + c.why);
        for (int id : {32775, 32784, 32773, 32858, 2222, 32856, 32857, 32781, 32881, 32875, 32878, 32877,
                       32865, 32873})
            EXPECT_FALSE(main->QueryCommand(id).enabled) << id;
        EXPECT_TRUE(main->QueryCommand(32868).enabled) << "the style's own parameters";
        // The tool bar's greyed drape button does nothing.
        Press(32775);
        ActiveDoc()->SetModifiedFlag(false);
        ASSERT_TRUE(Choose({"File", "Close"}));
        if (c.made) {
            EXPECT_EQ(record->From(0), "ActivateInTailora\n") << "only the activation that failed";
        }
        Stop();
        tailora::ResetTailoraState();
    }
}

TEST_F(DrapeHostScenarioTest, ClosingOneOfTwoDocumentsLetsGoOfItAloneAndPlacingStays)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    StartRecording(style);
    CAllData* first = Data();
    ASSERT_TRUE(OpenThroughMenu(style));
    CAllData* second = Data();
    ASSERT_NE(first, second);
    ASSERT_TRUE(Press(32865));
    seen = record->calls.size();
    ActiveDoc()->SetModifiedFlag(false);
    ASSERT_TRUE(Choose({"File", "Close"}));
    // Another window becomes active: placing is not ended.
    EXPECT_EQ(NewCalls(), "Disconnect(doc)\n");
    EXPECT_EQ(record->documents.back(), second);
    EXPECT_EQ(Data(), first);
    ActiveDoc()->SetModifiedFlag(false);
    ASSERT_TRUE(Choose({"File", "Close"}));
    EXPECT_EQ(NewCalls(), "Disconnect(doc)\nLocateCloth(null)\n");
    EXPECT_EQ(record->documents[record->documents.size() - 2], first);
}

}  // namespace
