// Movie notes: the dialog edits the note of the range end, else of the selected internal
// element, else of the current piece; keeping stores a changed name only; cancelling a
// change asks; the play bar's speeds and play; the video window reads the clip's header.
#include <fstream>
#include <string>
#include <vector>

#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/shell/MovieNoteDlg.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/process.h"
#include "platform/testing/Bytes.h"

namespace {

using namespace platform::testing;
using platform::headless::MessageBoxes;

// An AVI file's start: the header list with its main header.
Bytes AviBytes(uint32_t width, uint32_t height, uint32_t frames, uint32_t microSecondsPerFrame)
{
    // Fourteen 32-bit fields make the 56-byte AVI main header: time per frame first, frame count
    // fifth, width and height ninth and tenth. The fields set to zero only hold the others at
    // their offsets.
    Bytes main = Cat({U32(microSecondsPerFrame), U32(0), U32(0), U32(0), U32(frames), U32(0), U32(1), U32(0),
                      U32(width), U32(height), U32(0), U32(0), U32(0), U32(0)});
    Bytes headerList = Cat({Text("hdrl"), Text("avih"), U32(uint32_t(main.size())), main});
    Bytes list = Cat({Text("LIST"), U32(uint32_t(headerList.size())), headerList});
    // Each size counts what follows it, so the parts are built from the inside out. With a 56-byte
    // main header the header list is 68 bytes, the LIST chunk 76 and the RIFF size 80, which is 4
    // for the form type plus 76.
    return Cat({Text("RIFF"), U32(uint32_t(4 + list.size())), Text("AVI "), list});
}

void WriteBytes(const std::string& path, const Bytes& b)
{
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk when the function returns. Opening it truncates, which lets one path be written again
    // with other bytes.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(AviHeader, PictureSizeAndFramesAreReadAndOtherFilesGiveNothing)
{
    TempFolder folder;
    const std::string clip = folder.File("clip.avi");
    WriteBytes(clip, AviBytes(160, 120, 50, 40000));
    const auto header = ReadAviHeader(clip);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, 160);
    EXPECT_EQ(header->height, 120);
    EXPECT_EQ(header->totalFrames, 50);
    EXPECT_EQ(header->microSecondsPerFrame, 40000);

    const Bytes good = AviBytes(160, 120, 50, 40000);
    // The main header starts at byte 32, so a cut after 50 bytes falls inside its fifth field, the
    // frame count, before width and height. The last entry claims a list of nearly 2 GB with no
    // byte behind it, so a reader that believed the size would run past the end.
    const struct {
        const char* name;
        Bytes bytes;
    } bad[] = {
        {"empty", {}},
        {"cut in the main header", Bytes(good.begin(), good.begin() + 50)},
        {"a wave file", Cat({Text("RIFF"), U32(4), Text("WAVE")})},
        {"a list longer than the file",
         Cat({Text("RIFF"), U32(100), Text("AVI "), Text("LIST"), U32(0x7FFFFFF0)})},
    };
    for (const auto& c : bad) {
        WriteBytes(folder.File("bad.avi"), c.bytes);
        EXPECT_FALSE(ReadAviHeader(folder.File("bad.avi")).has_value()) << c.name;
    }
    EXPECT_FALSE(ReadAviHeader(folder.File("missing.avi")).has_value());
}

// Gives each test a current piece and a real clip on disk, and records what the program would open
// in the shell instead of opening it.
class MovieNotes : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start("");
        ASSERT_NE(main, nullptr);
        piece = AddBoxPiece(0, 0, 10, 5);
        clip = env.Path("sewing clip.avi");
        // 75 frames of 40000 microseconds last 3 seconds, and the height of 480 is what the window
        // has to grow to; later tests count on both.
        WriteBytes(clip, AviBytes(320, 480, 75, 40000));
        platform::SetShellOpenHandler([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
        // Cleared last, after the piece has been added, so that a test starts from an unmodified
        // design.
        Design().DocumentModified = 0;
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it has to go before the fixture does.
        platform::SetShellOpenHandler(nullptr);
        ProgramTest::TearDown();
    }
    // Runs command 565 with the dialog answered.
    void RunNote(std::function<void(CMovieNoteDlg&)> answer)
    {
        // The handler is queued before the command is dispatched, because the dialog is answered
        // while the dispatch is running. That is also why answers may capture a test's locals by
        // reference. The cast to a reference throws if some other dialog comes up.
        platform::headless::PushDialogHandler(
            [answer = std::move(answer)](platform::Dialog& d) { answer(dynamic_cast<CMovieNoteDlg&>(d)); });
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QueryShellCommand(MovieNoteCommand).enabled);
        ASSERT_TRUE(DispatchShellCommand(MovieNoteCommand));
    }
    // Adds the contour to the piece that the member points to at that moment, so a test that
    // changes pieces must set it first.
    Cspecial_list* SelectedElement()
    {
        CspContour* inner = AddInternalContour(*piece, {{2, 2}, {4, 3}, {6, 2}}, false);
        inner->SetSelection(1);
        return inner;
    }

    Celement* piece = nullptr;
    std::string clip;
    std::vector<std::string> opened;
};

TEST_F(MovieNotes, TheNoteGoesToTheRangeEndElseTheSelectedElementElseThePiece)
{
    // The first case offers all three targets and the second two, so the order of preference is
    // tested and not just each target alone.
    enum class Has { PointAndElement, Element, Neither };
    const struct {
        Has has;
        int target;
    } cases[] = {{Has::PointAndElement, CMovieNoteDlg::ContourPointTarget},
                 {Has::Element, CMovieNoteDlg::InternalElementTarget},
                 {Has::Neither, CMovieNoteDlg::PieceTarget}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // A fresh piece per case keeps the notes, the marked point and the selection of the case
        // before out of this one.
        piece = AddBoxPiece(0, 0, 10, 5);  // the current piece now
        CContourPoint* point = piece->GetPointAt(2);
        piece->SetMarkedPointB(c.has == Has::PointAndElement ? point : nullptr);
        Cspecial_list* element = c.has == Has::Neither ? nullptr : SelectedElement();
        int target = -1;
        RunNote([&](CMovieNoteDlg& d) {
            target = d.GetTarget();
            DlgType(d, CMovieNoteDlg::NameEdit, clip);
            d.SendCommand(CMovieNoteDlg::KeepButton);
        });
        EXPECT_EQ(target, c.target);
        // All the candidates are checked, not just the expected one, so a name stored in two
        // places would fail.
        EXPECT_EQ(point->GetMovieName(), c.target == CMovieNoteDlg::ContourPointTarget ? clip : "");
        if (element) {
            EXPECT_EQ(element->GetMovieName(), c.target == CMovieNoteDlg::InternalElementTarget ? clip : "");
        }
        EXPECT_EQ(piece->GetMovieName(), c.target == CMovieNoteDlg::PieceTarget ? clip : "");
        EXPECT_EQ(Design().DocumentModified, 1);
        Design().DocumentModified = 0;
    }
}

TEST_F(MovieNotes, KeepingAnUnchangedNameLeavesTheDesignUnmodified)
{
    piece->SetMovieName(clip);
    std::string shown;
    RunNote([&](CMovieNoteDlg& d) {
        shown = d.GetDlgItemText(CMovieNoteDlg::NameEdit);
        d.SendCommand(CMovieNoteDlg::KeepButton);
    });
    EXPECT_EQ(shown, clip);
    // The name was set on the piece directly and the flag not cleared afterwards, so 0 here covers
    // both that call and the Keep button.
    EXPECT_EQ(Design().DocumentModified, 0);
}

TEST_F(MovieNotes, CancellingAChangedNameAsksWhetherToKeepIt)
{
    // No closes and drops the new name, Yes closes and stores it, Cancel returns to the open
    // dialog with nothing stored.
    const struct {
        int answer;
        bool closes, stored;
    } cases[] = {
        {platform::IDNO, true, false}, {platform::IDYES, true, true}, {platform::IDCANCEL, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        piece->SetMovieName("old.avi");
        Design().DocumentModified = 0;
        bool closed = false;
        RunNote([&](CMovieNoteDlg& d) {
            DlgType(d, CMovieNoteDlg::NameEdit, clip);
            // The answer has to be waiting before the Cancel button is sent, since the question is
            // asked during that call.
            platform::headless::PushMessageBoxAnswer(c.answer);
            const size_t boxes = MessageBoxes().size();
            d.SendCommand(CMovieNoteDlg::CancelButton);
            EXPECT_EQ(MessageBoxes().size(), boxes + 1);
            closed = d.ModalEnded();
            // After the answer Cancel the dialog is still running, so the test ends it directly,
            // without going through the question again.
            if (!closed)
                d.EndDialog(platform::IDCANCEL);
        });
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(piece->GetMovieName(), c.stored ? clip : "old.avi");
        EXPECT_EQ(Design().DocumentModified, c.stored ? 1 : 0);
    }
    // An unchanged name closes at once.
    const size_t boxes = MessageBoxes().size();
    RunNote([](CMovieNoteDlg& d) { d.SendCommand(CMovieNoteDlg::CancelButton); });
    EXPECT_EQ(MessageBoxes().size(), boxes);
}

TEST_F(MovieNotes, FasterDoublesTheSpeedUpToEightTimesThenStartsAgain)
{
    std::vector<long> speeds;
    RunNote([&](CMovieNoteDlg& d) {
        for (int i = 0; i < 4; ++i) {
            d.SendCommand(CMovieNoteDlg::FasterCommand);
            speeds.push_back(d.Video().GetSpeed());
        }
        // This fifth press takes the speed from 1000 to 2000 again, so the last 1000 recorded
        // comes from Stop and is not left over from the wrap after 8000.
        d.SendCommand(CMovieNoteDlg::FasterCommand);
        d.SendCommand(CMovieNoteDlg::StopCommand);
        speeds.push_back(d.Video().GetSpeed());
        EXPECT_FALSE(d.Video().GetOption6());
        d.SendCommand(CMovieNoteDlg::CancelButton);
    });
    EXPECT_EQ(speeds, (std::vector<long>{2000, 4000, 8000, 1000, 1000}));
}

TEST_F(MovieNotes, PlayHandsOnlyTheLoadedClipToThePlayer)
{
    piece->SetMovieName(clip);
    RunNote([&](CMovieNoteDlg& d) {
        // The clip of the note is loaded and shows its first picture, not playing.
        EXPECT_EQ(d.Video().GetFileName(), clip);
        EXPECT_EQ(d.Video().GetState(), CVideo::State::Stopped);
        // 75 frames times 40000 microseconds is 3000000, hence 0:03.
        EXPECT_EQ(d.Video().DescriptionLine(), "320 x 480 pixels, 0:03");
        // A name typed since, of no file, is not loaded: play does nothing.
        DlgType(d, CMovieNoteDlg::NameEdit, env.Path("none.avi"));
        d.SendCommand(CMovieNoteDlg::PlayCommand);
        EXPECT_EQ(d.Video().GetState(), CVideo::State::Stopped);
        EXPECT_TRUE(opened.empty());
        // Back to the clip: typing its name loads it, and play hands it on.
        DlgType(d, CMovieNoteDlg::NameEdit, clip);
        d.SendCommand(CMovieNoteDlg::FasterCommand);
        d.SendCommand(CMovieNoteDlg::PlayCommand);
        EXPECT_EQ(d.Video().GetState(), CVideo::State::Playing);
        // Faster had doubled the speed just before, so this shows that Play goes back to normal
        // speed.
        EXPECT_EQ(d.Video().GetSpeed(), CVideo::NormalSpeed);
        d.SendCommand(CMovieNoteDlg::PauseCommand);
        EXPECT_EQ(d.Video().GetState(), CVideo::State::Paused);
        d.SendCommand(CMovieNoteDlg::KeepButton);
        EXPECT_EQ(d.Video().GetState(), CVideo::State::Stopped);
    });
    // One entry in all: neither the unloaded name nor Pause nor Keep handed anything to the
    // player.
    EXPECT_EQ(opened, (std::vector<std::string>{clip}));
}

TEST_F(MovieNotes, TheWindowGrowsToTheClipAndTheBarCarriesItsTips)
{
    piece->SetMovieName(clip);
    RunNote([&](CMovieNoteDlg& d) {
        const platform::Window* video = d.GetDlgItem(CMovieNoteDlg::VideoControl);
        ASSERT_NE(video, nullptr);
        EXPECT_GE(video->GetClientRect().Height(), 480);
        // The dialog is 540 wide although the clip's picture is only 320.
        EXPECT_EQ(d.GetWindowRect().Width(), 540);
        ASSERT_EQ(d.ToolBar().GetButtonCount(), 4);
        // The loop relies on the command ids being consecutive from Stop to Play.
        for (int command = CMovieNoteDlg::StopCommand; command <= CMovieNoteDlg::PlayCommand; ++command) {
            const platform::Window* button = d.GetDlgItem(command);
            ASSERT_NE(button, nullptr) << command;
            EXPECT_FALSE(button->Tip().empty()) << command;
            EXPECT_LE(button->Tip().size(), 79u);
            // The bar stands at the bottom, below the video window.
            EXPECT_GE(button->GetWindowRect().top, video->GetWindowRect().bottom);
        }
        d.SendCommand(CMovieNoteDlg::CancelButton);
    });
}

TEST_F(MovieNotes, TheCommandNeedsACurrentPiece)
{
    EXPECT_TRUE(QueryShellCommand(MovieNoteCommand).enabled);
    // An index of -1 means that no piece is current. The command is only queried, because RunNote
    // asserts that it is enabled.
    Design().CurrentPieceIndex = -1;
    EXPECT_FALSE(QueryShellCommand(MovieNoteCommand).enabled);
}

}  // namespace
