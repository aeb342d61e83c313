// Shared-model documents reaching the running program as a person hands them over: a
// drop on the board, Paste from the Edit menu and a made-to-measure file in Open.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "datrix/Dart.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/testing/SharedModelDocument.h"
#include "platform/clipboard.h"
#include "platform/dragdrop.h"
#include "platform/headless.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/testing/SourceTree.h"
#include "fitora/testing/ManagerHands.h"
#include "fitora/testing/SampleDatabase.h"
#include "datrix/AllData.h"
#include "datrix/ElementArray.h"
#include "fitora/entry/FitoraExports.h"

namespace {

// Hands shared-model documents to the running program by drop, paste, Open and the style database,
// and checks the pieces that arrive. Most documents are built from plain rectangles, so the centre
// of a piece tells both where it was put and which document it came from. All the ways in end in
// the design's piece array, where Count and Centre look. Each test starts the program before it
// hands anything over, and message boxes are counted against a number taken beforehand.
class SharedModelProgram : public ProgramTest {
protected:
    static int Count() { return Design().PieceArray->GetCount(1); }
    // The middle of a piece's base-size outline box.
    static Cpoint_type Centre(const Celement& piece)
    {
        // The limits start inside out so that the first point replaces all four. A piece without
        // points gives (0, 0), as the opposite limits cancel out.
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const Cpoint_type p = PositionAt(*piece.GetPointAt(i), Design().BaseSizeIndex);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return {(x0 + x1) / 2, (y0 + y1) / 2};
    }
};

TEST_F(SharedModelProgram, ADropOnTheBoardPutsThePiecesAtTheDropPoint)
{
    Start("");
    ASSERT_NE(BoardViewState().BoardWindow, nullptr);
    const platform::Point at{BoardViewState().ViewTransform.WorldToDeviceX(30.0),
                             BoardViewState().ViewTransform.WorldToDeviceY(20.0)};
    // The world position is read back from the device point, since converting (30, 20) to the
    // screen may round it and the checks below allow only 1e-9.
    const Cpoint_type world = BoardViewState().ViewTransform.DeviceToWorld(at.x, at.y);
    // Other data is refused and changes nothing.
    EXPECT_FALSE(platform::DropOnWindow(*BoardViewState().BoardWindow,
                                        platform::MemoryDropData("text/plain", {'x'}), at));
    EXPECT_EQ(Count(), 0);

    const platform::MemoryDropData data(AllDataClipFormat, SharedModelBytes({{0, 0, 8, 10}, {12, 0, 20, 4}}));
    ASSERT_TRUE(platform::DropOnWindow(*BoardViewState().BoardWindow, data, at));
    ASSERT_EQ(Count(), 2);
    // The two spanned (0, 0)-(20, 10) together: their common centre is the drop point.
    const Cpoint_type a = Centre(*Design().PieceArray->GetAt(0));
    // The common centre is (10, 5). The first piece's own centre (4, 5) lies 6 to the left of it,
    // and the second's (16, 2) lies 6 to the right and 3 below in value, hence the offsets checked
    // here.
    const Cpoint_type b = Centre(*Design().PieceArray->GetAt(1));
    EXPECT_NEAR(a.x, world.x - 6.0, 1e-9);
    EXPECT_NEAR(a.y, world.y, 1e-9);
    EXPECT_NEAR(b.x, world.x + 6.0, 1e-9);
    EXPECT_NEAR(b.y, world.y - 3.0, 1e-9);
    EXPECT_TRUE(Design().PieceArray->GetAt(0)->IsOnBoard());
    EXPECT_TRUE(Design().PieceArray->GetAt(1)->IsOnBoard());
    // The piece added last becomes the current one.
    EXPECT_EQ(Design().CurrentPieceIndex, 1);
    EXPECT_EQ(DesignRecords().DesignHasSharedModelData, 1);
    // One step takes both back.
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
    GetUndoManager()->Undo();
    EXPECT_EQ(Count(), 0);
}

TEST_F(SharedModelProgram, PasteTakesASharedModelDocumentFromTheClipboard)
{
    Start("");
    // The clipboard may still hold something from before, and Paste has to be seen disabled first.
    platform::EmptyClipboard();
    EXPECT_FALSE(QueryShellCommand(EditCmdPaste).enabled);
    platform::SetClipboardData(AllDataClipFormat, SharedModelBytes({{0, 0, 10, 10}}), true);
    ASSERT_TRUE(QueryShellCommand(EditCmdPaste).enabled);
    EXPECT_TRUE(DispatchShellCommand(EditCmdPaste));
    ASSERT_EQ(Count(), 1);
    // Unlike a drop, a paste leaves the outline at its own coordinates: 0 to 10 has its middle at
    // 5.
    EXPECT_NEAR(Centre(*Design().PieceArray->GetAt(0)).x, 5.0, 1e-9);

    // A document the design cannot take is reported, and nothing is added.
    platform::SetClipboardData(AllDataClipFormat, {1, 2, 3}, true);
    const size_t boxes = platform::headless::MessageBoxes().size();
    // The command counts as handled even when the document is refused, so the refusal shows only
    // in the message and the unchanged count.
    EXPECT_TRUE(DispatchShellCommand(EditCmdPaste));
    EXPECT_EQ(Count(), 1);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
    EXPECT_NE(platform::headless::MessageBoxes().back().text.find("shared-model"), std::string::npos);
}

// The tools' point markers stay through a paste of bare outlines and go with one that
// brings buttons.
TEST_F(SharedModelProgram, PastedButtonsClearThePointMarkers)
{
    Start("");
    AddPointMarker(3.0, 3.0);
    platform::SetClipboardData(AllDataClipFormat, SharedModelBytes({{0, 0, 10, 10}}), true);
    EXPECT_TRUE(DispatchShellCommand(EditCmdPaste));
    ASSERT_EQ(Count(), 1);
    // This document has an outline and no buttons, so the marker must still be there.
    EXPECT_NE(PointMarkerList(), nullptr);

    // Built by hand because the rectangle helper makes outlines without buttons. The rectangle
    // goes in first, as the button group is created on its element.
    CAllData doc;
    doc.CreateObjects();
    AddSharedModelRect(doc, {0, 0, 10, 10});
    CElement* e = doc.GetElementArray()->GetAt(0);
    auto* buttons = static_cast<CContour*>(e->CreateGeomArray(OBJ_CONTOUR_POINTGROUP));
    CButtn button(5, 5);
    button.SetRadius(0.5);
    buttons->AddPoint(&button);
    doc.GetElementArray()->SetAbsVals();
    CGenFileMem m;
    m.SetFrmt(CGenFile::kMagicFull);
    // Opened without a file name, so Store writes to memory and the bytes can be taken from the
    // buffer.
    ASSERT_EQ(m.Open(nullptr, 2), 1);
    doc.Store(m);
    // The bytes are copied out of the buffer while the memory file still exists.
    platform::SetClipboardData(AllDataClipFormat, {m.GetBuffer(), m.GetBuffer() + m.GetLength()}, true);
    EXPECT_TRUE(DispatchShellCommand(EditCmdPaste));
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(PointMarkerList(), nullptr);
}

TEST_F(SharedModelProgram, OpenConvertsAMadeToMeasureFileIntoPieces)
{
    Start("");
    const std::string path = env.Path("style.cus");
    {
        const std::vector<unsigned char> bytes = SharedModelBytes({{0, 0, 10, 4}});
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before Open reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto openCus = [](const std::string& file) {
        // The path is captured by value because the handler runs later, when OnOpenDesign shows
        // its dialog and this lambda has long returned.
        platform::headless::PushDialogHandler([file](platform::Dialog& d) {
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            fd.UserSetFolder(std::filesystem::path(file).parent_path().string());
            fd.UserSelectFilter(2);
            fd.UserSelect(file);
            fd.UserConfirm();
        });
    };
    openCus(path);
    EXPECT_TRUE(OnOpenDesign());
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(DesignRecords().DesignHasSharedModelData, 1);
    // The rectangle is 10 wide from 0, so a middle at 5 shows that it kept its place.
    EXPECT_NEAR(Centre(*Design().PieceArray->GetAt(0)).x, 5.0, 1e-9);

    // A file that is no such document: a message, no piece.
    std::ofstream(env.Path("bad.cus")) << "not a style";
    // With nothing marked as modified there are no changes to ask about, so the one new message
    // box is the bad file's.
    Design().DocumentModified = 0;
    const size_t boxes = platform::headless::MessageBoxes().size();
    openCus(env.Path("bad.cus"));
    EXPECT_TRUE(OnOpenDesign());
    // The piece from the first file is still there: a failed open does not empty the design.
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
}

// Command 780: without the style database a message says so; a cancelled choice does
// nothing; of several chosen style files only the first is converted.
TEST_F(SharedModelProgram, StyleSelectionTakesTheFirstChosenStyle)
{
    // Names a library in the test's own folder, where none was put. It has to be set before Start,
    // which is when the library is bound.
    StyleDatabaseBinding().library = env.Path("libFitora.so");
    Start("");
    // The command stays enabled without the library; only running it reports the problem.
    ASSERT_TRUE(QueryShellCommand(FileCmdStyleDatabase).enabled);
    const size_t boxes = platform::headless::MessageBoxes().size();
    EXPECT_TRUE(DispatchShellCommand(FileCmdStyleDatabase));
    ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(
        platform::headless::MessageBoxes().back().text,
        "Find GetMultiDimSet function in Fitora.dll failed\n\nThe style database is not installed with this "
        "version of Patrona, so no style can be taken from it.");
    EXPECT_EQ(Count(), 0);

    auto write = [&](const std::string& name, const CDblRect& r) {
        const std::vector<unsigned char> bytes = SharedModelBytes({r});
        std::ofstream(env.Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return env.Path(name);
    };
    // The widths differ so that the result tells the files apart: the first has its middle at x =
    // 5, the second at 15.
    std::vector<std::string> chosen = {write("s.cus", {0, 0, 10, 4}), write("m.cus", {0, 0, 30, 4})};
    int confirmed = 0;
    // Both variables are captured by reference, so later changes to them steer the next call. The
    // paths are filled in even when the choice is cancelled, so the return value alone has to stop
    // the conversion.
    StyleDatabaseHooks().GetMultiDimSet = [&](std::vector<std::string>& paths) {
        paths = chosen;
        return confirmed;
    };
    // Called directly rather than dispatched, to see its own result: 0 when nothing was added, 1
    // when a style was.
    EXPECT_EQ(OnStyleDatabaseSelect(), 0);
    EXPECT_EQ(Count(), 0);
    confirmed = 1;
    EXPECT_EQ(OnStyleDatabaseSelect(), 1);
    ASSERT_EQ(Count(), 1);
    EXPECT_NEAR(Centre(*Design().PieceArray->GetAt(0)).x, 5.0, 1e-9);
    EXPECT_EQ(DesignRecords().DesignHasSharedModelData, 1);
    // A chosen file that does not load adds nothing, without a message.
    chosen = {env.Path("none.cus")};
    EXPECT_EQ(OnStyleDatabaseSelect(), 0);
    EXPECT_EQ(Count(), 1);
    // Still the one message from the missing library, so neither the cancelled choice nor the
    // failed load added another.
    EXPECT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
}

}  // namespace

namespace {

// Command 780 against the style database's own library beside the program: the sample
// style recorded, two persons of one name added in the manager window and both loaded;
// the first person's style file becomes the design's pieces, and is saved with it.
TEST_F(SharedModelProgram, TheStyleDatabasesFirstPersonalisedStyleBecomesThePieces)
{
    const std::string style = env.Path("skirt.cus");
    // The test works on a copy in its own folder, as the persons' files are written beside the
    // style.
    std::filesystem::copy_file(platform::testing::SourceFolder("samples/styles/skirt.cus"), style);
    Start("");
    ASSERT_TRUE(StyleDatabaseHooks().GetMultiDimSet) << "bound from the program folder";
    std::string why;
    ASSERT_GT(fitora::testing::RecordSampleStyle(PATRONA_FITORA_DB_TOOL, env.Path("styles.db"),
                                                 platform::ProgramDirectory() + "/libFitora.so", style, why),
              0)
        << why;
    // The expected number of pieces is taken from the style file itself, so the test does not
    // depend on what the sample contains.
    CAllData skirt;
    double version = 0;
    ASSERT_EQ(skirt.Load(style.c_str(), version), 1);
    const int pieces = skirt.GetElementArray()->GetSize();
    ASSERT_GT(pieces, 0);

    platform::headless::PushDialogHandler([&](platform::Dialog& m) {
        EXPECT_EQ(m.GetWindowText(), "Dizov Urid Avirivo");
        EXPECT_TRUE(fitora::testing::AddPersonsAndLoadThem(m, "skirt", "Dana", 2));
    });
    EXPECT_TRUE(DispatchShellCommand(FileCmdStyleDatabase));
    // Shows that the manager window did open and use up the handler; otherwise the checks inside
    // it would never have run.
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    EXPECT_TRUE(std::filesystem::exists(env.Path("skirt-Dana.cus")));
    // The second person has the same name, so a 1 is added to keep the two files apart.
    EXPECT_TRUE(std::filesystem::exists(env.Path("skirt-Dana1.cus")));
    // Two styles were loaded, yet the count is that of a single one: only the first person's file
    // is converted.
    ASSERT_EQ(Count(), pieces);
    EXPECT_EQ(DesignRecords().DesignHasSharedModelData, 1);
    const std::string saved = env.Path("dana.dsn");
    ASSERT_EQ(SaveDesignTo(saved), 1);
    ASSERT_TRUE(std::filesystem::exists(saved));
}

}  // namespace
