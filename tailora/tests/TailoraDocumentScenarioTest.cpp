// Styles opened, saved and closed as a person does it: File > Open through the preview
// file dialog into new document windows, Save As and the file read back to the same
// object stream and the same pixels, damaged files refused with the reader's reason and no
// window, saves that cannot be written, and a modified document asked about on closing.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/Line.h"
#include "datrix/LineArray.h"
#include "datrix/Variable.h"
#include "platform/testing/SaveFaults.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/bars/DockBars.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using renderix::testing::SameStream;
using renderix::testing::Stream;
using tailoratest::TailoraProgramTest;

class DocumentScenarioTest : public TailoraProgramTest {
protected:
    static std::string Dump(const std::string& path) { return CusDump(path); }
};

TEST_F(DocumentScenarioTest, OpenSaveAsAndOpenAgainGiveBackTheStreamAndThePixels)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start();
    ASSERT_TRUE(OpenThroughMenu(style));
    ASSERT_NE(ActiveDoc(), nullptr);
    EXPECT_EQ(ActiveDoc()->PathName(), style);
    const std::string opened = Stream(ActiveDoc()->m_data);
    const platform::Bitmap before = GrabView();
    EXPECT_GT(DrawnPixels(before), 5000);
    // File Open starts in the folder of the style opened last.
    EXPECT_EQ(platform::GetProfileString(tailora::kTailoraIni, "Directories", "CUSFileDir", ""), env.Home());

    const std::string copy = env.Path("copy");  // ".cus" is added
    ASSERT_TRUE(SaveAsThroughMenu(copy));
    EXPECT_EQ(ActiveDoc()->PathName(), copy + ".cus");
    EXPECT_FALSE(ActiveDoc()->IsModified());
    EXPECT_EQ(main->GetWindowText(), "Tailora - copy.cus");
    EXPECT_EQ(Dump(copy + ".cus"), Dump(style));
    EXPECT_NE(Dump(style).find("piece 1"), std::string::npos) << Dump(style);

    ASSERT_TRUE(OpenThroughMenu(copy + ".cus"));
    ASSERT_EQ(main->Children().size(), 2u);
    EXPECT_TRUE(SameStream(Stream(ActiveDoc()->m_data), opened));
    EXPECT_EQ(ChangedPixels(GrabView(), before), 0);
    // Saved again where it was read, the file keeps its bytes.
    const std::string written = env.Read("copy.cus");
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    EXPECT_TRUE(env.Read("copy.cus") == written) << "the file's bytes changed on a save";
}

// A new style saved for the first time offers its title as the file's name.
TEST_F(DocumentScenarioTest, ANewStyleSavedOffersItsTitleAsTheName)
{
    Start();
    ASSERT_TRUE(Choose({"File", "New"}));
    std::string offered;
    AnswerDialog([&](platform::Dialog& d) {
        auto& fd = dynamic_cast<platform::FileDialog&>(d);
        offered = fd.m_ofn.fileName;
        fd.UserSetFolder(env.Home());
        fd.UserConfirm();
    });
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    EXPECT_EQ(offered, "Untitled.cus");
    EXPECT_EQ(ActiveDoc()->PathName(), env.Path("Untitled.cus"));
    EXPECT_TRUE(std::filesystem::exists(env.Path("Untitled.cus")));
}

TEST_F(DocumentScenarioTest, AFileOpenAgainMakesASecondWindowNamedTwo)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(OpenThroughMenu(style));
    ASSERT_EQ(main->Children().size(), 2u);
    EXPECT_EQ(ActiveDoc()->Title(), "skirt.cus:2");
    EXPECT_EQ(main->GetWindowText(), "Tailora - skirt.cus:2");
    ASSERT_TRUE(Choose({"File", "Close"}));
    EXPECT_EQ(main->Children().size(), 1u);
    EXPECT_EQ(ActiveDoc()->Title(), "skirt.cus");
}

// Every open is a document window of its own in the frame: the user brings one to the front,
// the title, the menus and the bars follow it; its own close button asks about a modified
// document (Cancel keeps the window, No lets it go) and the other one is active after it.
TEST_F(DocumentScenarioTest, DocumentWindowsAreWindowsOfTheirOwnAndTheActiveOneLeads)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(OpenThroughMenu(style));
    ASSERT_EQ(main->Children().size(), 2u);
    EXPECT_EQ(platform::qt::MdiWindowTitles(*main), (std::vector<std::string>{"skirt.cus", "skirt.cus:2"}));
    EXPECT_EQ(platform::qt::ActiveMdiWindowTitle(*main), "skirt.cus:2");
    tailora::CChildFrame* first = main->Children()[0].get();
    tailora::CChildFrame* second = main->Children()[1].get();
    EXPECT_EQ(main->ActiveChild(), second);

    ASSERT_TRUE(platform::qt::ActivateMdiWindow(*main, "skirt.cus"));
    Pump();
    EXPECT_EQ(main->ActiveChild(), first);
    EXPECT_EQ(main->GetWindowText(), "Tailora - skirt.cus");
    ASSERT_NE(main->Bar(tailora::CmdDimensionBar), nullptr);
    EXPECT_EQ(main->Bar(tailora::CmdDimensionBar)->Document(), &first->Document());
    EXPECT_GT(DrawnPixels(GrabView()), 5000);

    // Modified, then closed through its own window.
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Edit", "Cut"}));
    ASSERT_TRUE(first->Document().IsModified());
    AnswerMessageBox(platform::IDCANCEL);
    ASSERT_TRUE(platform::qt::CloseMdiWindow(*main, "skirt.cus"));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("Save changes to skirt.cus?"), std::string::npos);
    EXPECT_EQ(main->Children().size(), 2u);
    EXPECT_EQ(platform::qt::MdiWindowTitles(*main).size(), 2u);
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(platform::qt::CloseMdiWindow(*main, "skirt.cus"));
    ASSERT_EQ(main->Children().size(), 1u);
    EXPECT_EQ(main->ActiveChild(), second);
    EXPECT_EQ(platform::qt::MdiWindowTitles(*main), std::vector<std::string>{"skirt.cus:2"});
    EXPECT_EQ(platform::qt::ActiveMdiWindowTitle(*main), "skirt.cus:2");
    EXPECT_EQ(main->GetWindowText(), "Tailora - skirt.cus:2");
    EXPECT_EQ(main->Bar(tailora::CmdDimensionBar)->Document(), &second->Document());
    EXPECT_GT(DrawnPixels(GrabView()), 5000);
}

TEST_F(DocumentScenarioTest, ADamagedFileIsRefusedWithTheReadersReasonAndNoWindow)
{
    const std::string sample = (SourceRoot() / "samples/styles/skirt.cus").string();
    const std::string bytes = platform::testing::TestEnv::ReadFile(sample);
    struct Case {
        std::string name, content, reason;
    };
    const std::vector<Case> cases = {
        {"truncated.cus", bytes.substr(0, bytes.size() / 2), "Geometry read error"},
        {"header-only.cus", bytes.substr(0, 16), ""},
        {"wrong-type.cus",
         platform::testing::TestEnv::ReadFile(
             (SourceRoot() / "datrix/tests/fixtures/fuzz-illegal-file-type.dsn").string()),
         "Illegal file type"},
        {"count-past-end.cus",
         platform::testing::TestEnv::ReadFile(
             (SourceRoot() / "datrix/tests/fixtures/fuzz-dimension-array-read-error.dsn").string()),
         "Dimension Array read error"},
        {"notes.txt", "a style? no, a shopping list\n", ""},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.Write(c.name, c.content);
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(OpenThroughMenu(env.Path(c.name)));
        const std::string told = platform::qt::AnsweredMessageBoxText();
        EXPECT_NE(told.find(env.Path(c.name)), std::string::npos) << told;
        EXPECT_NE(told.find(c.reason), std::string::npos) << told;
        EXPECT_EQ(told.find("File Open Failiure"), std::string::npos) << "one message, not two";
        EXPECT_TRUE(main->Children().empty());
        EXPECT_TRUE(env.Read(c.name) == c.content) << "the file was written to";
    }
}

// An empty file is an empty style: it opens into a window of its own, unmodified, and File
// Open starts in its folder next time; saved, it holds a style that reads back.
TEST_F(DocumentScenarioTest, AnEmptyFileOpensAsAnEmptyStyle)
{
    std::filesystem::create_directory(env.Path("new"));
    env.Write("new/empty.cus", "");
    Start();
    ASSERT_TRUE(OpenThroughMenu(env.Path("new/empty.cus")));
    ASSERT_EQ(main->Children().size(), 1u);
    EXPECT_EQ(ActiveDoc()->PathName(), env.Path("new/empty.cus"));
    EXPECT_FALSE(ActiveDoc()->IsValid());
    EXPECT_FALSE(ActiveDoc()->IsModified());
    EXPECT_EQ(main->GetWindowText(), "Tailora - empty.cus");
    EXPECT_EQ(platform::GetProfileString(tailora::kTailoraIni, "Directories", "CUSFileDir", ""),
              env.Path("new"));
    ActiveDoc()->SetModifiedFlag(true);
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    EXPECT_FALSE(env.Read("new/empty.cus").empty());
    ASSERT_TRUE(OpenThroughMenu(env.Path("new/empty.cus")));
    EXPECT_EQ(main->Children().size(), 2u);
}

TEST_F(DocumentScenarioTest, ASaveThatCannotBeWrittenKeepsTheOldFileAndTheModifiedState)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    const std::string old = env.Read("skirt.cus");
    Start(style);
    ActiveDoc()->SetModifiedFlag(true);
    {
        // A disk that takes a few hundred bytes: Save over the good file.
        platform::testing::FileSizeLimit full(300);
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    }
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("could not be saved"), std::string::npos);
    EXPECT_TRUE(env.Read("skirt.cus") == old) << "the old file changed";
    EXPECT_TRUE(ActiveDoc()->IsModified());
    for (const std::string& name : platform::testing::FolderEntries(env.Home()))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left behind";
    // Save As into a folder that is not there: the document keeps its name.
    const std::string gone = env.Path("gone/new.cus");
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(SaveAsThroughMenu(gone));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("could not be saved"), std::string::npos);
    EXPECT_EQ(ActiveDoc()->PathName(), style);
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(env.Read("skirt.cus") == old) << "the old file changed";
}

// A save that cannot be written says which file and why, and leaves what was there: Save
// over the style on a disk that takes a few hundred bytes, Save As into a folder that is
// not there, Save when a folder has taken the style file's name.
TEST_F(DocumentScenarioTest, ASaveThatCannotBeWrittenSaysWhy)
{
    enum class Way { FullDisk, SaveAsIntoNoFolder, FolderInItsPlace };
    struct Case {
        const char* what;
        Way way;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"a full disk", Way::FullDisk, "the file would be larger than the file-size limit"},
        {"a folder that is not there", Way::SaveAsIntoNoFolder, "does not exist"},
        {"a folder of the file's name", Way::FolderInItsPlace, "it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
        const std::string old = env.Read("skirt.cus");
        Start(style);
        ActiveDoc()->SetModifiedFlag(true);
        std::string target = style;
        // The file changed on disk since it was read: the question first, Yes replaces it.
        if (c.way == Way::FolderInItsPlace)
            AnswerMessageBox(platform::IDYES);
        AnswerMessageBox(platform::IDOK);
        if (c.way == Way::SaveAsIntoNoFolder) {
            target = env.Path("gone/new.cus");
            ASSERT_TRUE(SaveAsThroughMenu(target));
        } else if (c.way == Way::FolderInItsPlace) {
            std::filesystem::remove(style);
            std::filesystem::create_directories(style + "/inside");
            ASSERT_TRUE(Key('S', platform::MK_CONTROL));
        } else {
            const platform::testing::FileSizeLimit full(300);
            ASSERT_TRUE(Key('S', platform::MK_CONTROL));
        }
        const std::string told = platform::qt::AnsweredMessageBoxText();
        EXPECT_NE(told.find(target), std::string::npos) << told;
        EXPECT_NE(told.find(c.why), std::string::npos) << told;
        if (c.way == Way::FolderInItsPlace)
            EXPECT_TRUE(std::filesystem::is_directory(style + "/inside"));
        else
            EXPECT_TRUE(env.Read("skirt.cus") == old) << "the old file changed";
        EXPECT_TRUE(ActiveDoc()->IsModified());
        Stop();
        std::filesystem::remove_all(style);
    }
}

TEST_F(DocumentScenarioTest, ClosingAModifiedDocumentAsks)
{
    struct Case {
        int answer;
        bool windowStays, saved;
    };
    for (const Case c : {Case{platform::IDCANCEL, true, false}, Case{platform::IDNO, false, false},
                         Case{platform::IDYES, false, true}}) {
        SCOPED_TRACE(c.answer);
        const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
        Start(style);
        const std::string before = env.Read("skirt.cus");
        // A change the file does not hold: a rotation, one undo step.
        ActiveDoc()->m_data.SelectAll();
        ActiveDoc()->m_data.RotateSelected(1);
        ActiveDoc()->SetModifiedFlag(true);
        AnswerMessageBox(c.answer);
        ASSERT_TRUE(Choose({"File", "Close"}));
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("Save changes to skirt.cus?"),
                  std::string::npos);
        EXPECT_EQ(main->Children().size(), c.windowStays ? 1u : 0u);
        EXPECT_EQ(env.Read("skirt.cus") != before, c.saved) << "whether the file was written";
        Stop();
    }
}

// A file whose curve point lies absurdly far off or at no number at all (a damaged place
// the reader takes) opens and is drawn: the curve beside it is not halved without end. The
// curve's length then measures no number, a point a dimension holds at no number fails the
// solve, and a variable, a point or a construction line at no number is damage the solver
// does not see: none of these styles calls itself solved, and the summary says why.
TEST_F(DocumentScenarioTest, AStyleWithACurvePointFarOffOrNotANumberOpensAndIsDrawn)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double endless = std::numeric_limits<double>::infinity();
    enum Where { CurvePoint, HeldPoint, Variable, ConstructionLine };
    struct Case {
        const char* what;
        Where where;  // the waist's curve point, the first dimension's first point, the waist's
                      // variable, the last construction line
        double x;
        const char* told;
    };
    const Case cases[] = {
        {"a curve point far off", CurvePoint, 1e300, "measures no number)"},
        {"a curve point at no number", CurvePoint, nan,
         "measures no number; piece 2 has a point at no number)"},
        {"a dimension's point at no number", HeldPoint, nan, "Dimensions could not be solved"},
        {"a variable at no number", Variable, nan, "; variable Waist holds no number)"},
        {"a variable endless", Variable, endless, "; variable Waist holds no number)"},
        {"a construction line at no number", ConstructionLine, nan,
         "; construction line 4 lies at no number)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(style);
        CAppData& d = ActiveDoc()->m_data;
        switch (c.where) {
        case CurvePoint: {
            CContour* outline = d.GetElementArray()->GetAt(1)->GetExtContour();
            int curved = 0;
            while (curved < outline->GetSize() && !outline->GetP(curved)->GetCurvePoint())
                ++curved;
            ASSERT_LT(curved, outline->GetSize()) << "the sample's skirt has a curved waist";
            outline->GetP(curved)->x = c.x;
            break;
        }
        case HeldPoint: {
            auto* held = dynamic_cast<CPointType*>(d.GetDimensionArray()->GetDimension(0)->GetFirstGeom());
            ASSERT_NE(held, nullptr);
            held->x = c.x;
            break;
        }
        case Variable: {
            CVariable* waist = d.GetDimensionArray()->GetVariableArray()->Find(CGenString("Waist"));
            ASSERT_NE(waist, nullptr);
            waist->SetValue(c.x);
            break;
        }
        case ConstructionLine: {
            ASSERT_EQ(d.GetLineArray()->GetSize(), 4);
            CLine* line = d.GetLineArray()->GetLine(3);
            PointXYZ base{};
            line->GetQRPosition(base);
            base.x = c.x;
            line->SetQRPosition(base);
            break;
        }
        }
        std::string error;
        ASSERT_TRUE(ActiveDoc()->SaveDocument(env.Path("far.cus"), error)) << error;
        Stop();
        Start();
        ASSERT_TRUE(OpenThroughMenu(env.Path("far.cus")));
        ASSERT_EQ(main->Children().size(), 1u);
        EXPECT_GT(DrawnPixels(GrabView()), 0);
        const std::string summary = tailora::DocumentSummary(*ActiveDoc());
        EXPECT_NE(summary.find(", not solved ("), std::string::npos) << summary;
        EXPECT_NE(summary.find(c.told), std::string::npos) << summary;
        Stop();
    }
}

}  // namespace

namespace {

// Open from Database with the style database's stand-in, which hands back the files named
// in VELMORA_TEST_SIZE_SET: each that reads opens as a modified, untitled document fitted to
// its window and its file goes; one that does not is told by name and stays.
TEST_F(DocumentScenarioTest, OpenFromDatabaseOpensEachPickedFileAndKeepsTheOnesThatFail)
{
    const std::string a = CopyOfSource("samples/styles/skirt.cus", "pick-a.cus");
    const std::string b = CopyOfSource("samples/styles/skirt.cus", "pick-b.cus");
    env.Write("pick-bad.cus", "no style");
    const std::string bad = env.Path("pick-bad.cus"), missing = env.Path("pick-missing.cus");
    platform::testing::ScopedEnvVar picks("VELMORA_TEST_SIZE_SET", a + ";" + bad + ";" + b + ";" + missing);
    tailora::SetFitoraLibrary(TAILORA_TEST_FITORA_PLUGIN);
    Start();
    AnswerMessageBox(platform::IDOK);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(missing), std::string::npos);
    ASSERT_EQ(main->Children().size(), 2u);
    for (const auto& child : main->Children()) {
        EXPECT_TRUE(child->Document().IsModified());
        EXPECT_EQ(child->Document().PathName(), "");
        EXPECT_EQ(child->Document().Title(), "Untitled");
        EXPECT_GT(DrawnPixels(GrabWidgetOf(*child->View())), 5000);
    }
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
    EXPECT_TRUE(std::filesystem::exists(bad)) << "a file that failed to open stays";
    // Save of an untitled document asks for a name.
    const std::string named = env.Path("named.cus");
    AnswerFileDialog(named);
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    EXPECT_EQ(ActiveDoc()->PathName(), named);
    EXPECT_TRUE(std::filesystem::exists(named));
}

// The picked files are Fitora's, deleted once open: the recent file list stays as it was
// (a full list lost its oldest entry to each pick before).
TEST_F(DocumentScenarioTest, OpenFromDatabaseLeavesTheRecentFileListAsItWas)
{
    std::vector<std::string> opened;
    for (const char* name : {"one.cus", "two.cus", "three.cus", "four.cus"})
        opened.push_back(CopyOfSource("samples/styles/skirt.cus", name));
    const std::string a = CopyOfSource("samples/styles/skirt.cus", "pick-a.cus");
    const std::string b = CopyOfSource("samples/styles/skirt.cus", "pick-b.cus");
    platform::testing::ScopedEnvVar picks("VELMORA_TEST_SIZE_SET", a + ";" + b);
    tailora::SetFitoraLibrary(TAILORA_TEST_FITORA_PLUGIN);
    Start();
    for (const std::string& path : opened)
        ASSERT_TRUE(OpenThroughMenu(path));
    auto recent = [this] {
        std::vector<std::string> texts;
        for (int id = tailora::CmdRecentFirst; id < tailora::CmdRecentFirst + 4; ++id)
            texts.push_back(main->QueryCommand(id).text);
        return texts;
    };
    const std::vector<std::string> before = recent();
    ASSERT_NE(before.back().find("one.cus"), std::string::npos) << before.back();
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    ASSERT_EQ(main->Children().size(), 6u);
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(recent(), before);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(platform::GetProfileString(tailora::kTailoraIni, "Recent File List",
                                             "File" + std::to_string(i), ""),
                  opened[size_t(4 - i)]);
}

TEST_F(DocumentScenarioTest, OpenFromDatabaseWithoutTheLibraryTellsWhichIsMissing)
{
    tailora::SetFitoraLibrary(env.Path("libFitora.so"));
    Start();
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(told.substr(0, told.find('\n')), "Load library of Fitora.dll failed.");
    EXPECT_NE(told.find("libFitora.so"), std::string::npos) << told;
    EXPECT_TRUE(main->Children().empty());
}

}  // namespace

namespace {

// Save and Send to 3D: the outside program named in [HandOff] Command gets the saved
// file's path, and only after a save that succeeded.
TEST_F(DocumentScenarioTest, SaveAndSendHandsTheSavedFileOverOnlyAfterASave)
{
    const std::string record = env.Path("handed.txt");
    env.Write("listener.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record + "'\n");
    std::filesystem::permissions(env.Path("listener.sh"), std::filesystem::perms::owner_all);
    platform::WriteProfileString(tailora::kTailoraIni, "HandOff", "Command", env.Path("listener.sh"));
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"File", "Save and Send to 3D"}));
    EXPECT_EQ(env.Read("handed.txt"), style + "\n");
    // An untitled document whose Save As is cancelled sends nothing.
    ASSERT_TRUE(Choose({"File", "New"}));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"File", "Save and Send to 3D"}));
    EXPECT_EQ(env.Read("handed.txt"), style + "\n");
    // Nor one whose save fails.
    AnswerFileDialog(env.Path("gone/new.cus"));
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Save and Send to 3D"}));
    EXPECT_EQ(env.Read("handed.txt"), style + "\n");
    // Without a command, a save goes on without one.
    platform::WriteProfileString(tailora::kTailoraIni, "HandOff", "Command", "");
    const std::string named = env.Path("named.cus");
    AnswerFileDialog(named);
    ASSERT_TRUE(Choose({"File", "Save and Send to 3D"}));
    EXPECT_TRUE(std::filesystem::exists(named));
    EXPECT_EQ(env.Read("handed.txt"), style + "\n");
}

}  // namespace

namespace {

int DocumentLines(tailora::CTailoraDoc& doc)
{
    return doc.m_data.GetLineArray() != nullptr ? doc.m_data.GetLineArray()->GetSize() : 0;
}

// Construction lines made in the program are kept by Save and come back on opening, with
// the dimensions the style hangs on lines still solving.
TEST_F(DocumentScenarioTest, ConstructionLinesSurviveSaveAndOpen)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    const int lines = DocumentLines(*ActiveDoc());
    ASSERT_TRUE(Choose({"Dimensions", "New Horizontal Line"}));
    ASSERT_TRUE(Choose({"Dimensions", "New Vertical Line"}));
    ASSERT_EQ(DocumentLines(*ActiveDoc()), lines + 2);
    const std::string saved = env.Path("lines.cus");
    ASSERT_TRUE(SaveAsThroughMenu(saved));
    ASSERT_TRUE(OpenThroughMenu(saved));
    EXPECT_EQ(DocumentLines(*ActiveDoc()), lines + 2);
    EXPECT_NE(tailora::DocumentSummary(*ActiveDoc()).find(", solved"), std::string::npos)
        << tailora::DocumentSummary(*ActiveDoc());
}

}  // namespace

namespace {

// Two windows on one file: the second window's save is not silently overwritten by the
// first's; the first asks, No keeps the file as the second saved it.
TEST_F(DocumentScenarioTest, SavingOverAFileAnotherWindowSavedAsks)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(OpenThroughMenu(style));
    ASSERT_EQ(main->Children().size(), 2u);
    tailora::CChildFrame* first = main->Children()[0].get();
    tailora::CChildFrame* second = main->Children()[1].get();
    // The second window rotates its pieces and saves.
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Pieces", "Rotate Left"}));
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    const std::string bySecond = env.Read("skirt.cus");
    main->ActivateChild(first);
    Pump();
    ASSERT_EQ(ActiveDoc(), &first->Document());
    ActiveDoc()->SetModifiedFlag(true);
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("was changed on disk"), std::string::npos);
    EXPECT_TRUE(env.Read("skirt.cus") == bySecond) << "the second window's save was overwritten";
    EXPECT_TRUE(ActiveDoc()->IsModified());
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    EXPECT_FALSE(env.Read("skirt.cus") == bySecond);
    EXPECT_FALSE(ActiveDoc()->IsModified());
    (void)second;
}

}  // namespace
