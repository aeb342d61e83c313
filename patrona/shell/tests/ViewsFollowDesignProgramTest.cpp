// The bars of the running program follow the design over the change channel: a view of the
// test's own hears each command in one pass, and the pieces list and the pieces bar show
// the design as it is after it, as a fresh fill of them shows it.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/StatusPanes.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/HeardChanges.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ViewsFollowDesignTest : public ProgramScreenTest {
protected:
    static platform::Bitmap BarPixels()
    {
        std::optional<platform::Bitmap> b = platform::qt::GrabWidget(*PiecesBarWindows().PiecesBar);
        return b ? *b : platform::Bitmap{};
    }
    // What the bars show now, against what they show filled afresh from the design.
    void ExpectShownAsItIs()
    {
        const std::vector<std::string> rows = ProgramWindows().PieceListBar->RowTexts();
        const platform::Bitmap bar = BarPixels();
        ProgramWindows().PieceListBar->Refresh();
        RefreshPiecesBar();
        Pump();
        EXPECT_EQ(rows, ProgramWindows().PieceListBar->RowTexts());
        EXPECT_EQ(ChangedPixels(bar, BarPixels()), 0);
    }
    // The first piece's grain line, and where its first point lies in the base size.
    static Cspecial_list* Grain()
    {
        Cspecial_list* s = Design().PieceArray->GetAt(0)->GetFirstSpecial();
        while (s && s->GetSpecialKind() != SpecialKindBaseLine)
            s = s->GetNextSpecial();
        return s;
    }
    static Cpoint_type GrainAt()
    {
        Cpoint_type at;
        Grain()->GetPointPosition(at, Design().BaseSizeIndex, 2);
        return at;
    }
    // The first piece current, all in view, its grain line picked with the select tool.
    void PickGrain()
    {
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_NE(Grain(), nullptr);
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        Click(GrainAt().x, GrainAt().y);
        ASSERT_NE(Grain()->GetSelection(), 0);
        Pump();
    }
    static int PiecesOnBoard()
    {
        int n = 0;
        for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
            n += Design().PieceArray->GetAt(i)->IsOnBoard() ? 1 : 0;
        return n;
    }
    // The status bar's panes as they read.
    std::vector<std::string> Status() const
    {
        std::vector<std::string> panes;
        for (int pane = 0; pane < 3; ++pane)
            panes.push_back(main->GetPaneText(pane));
        return panes;
    }
};

TEST_F(ViewsFollowDesignTest, EachCommandIsHeardInOnePassAndTheBarsShowTheDesignAfterIt)
{
    Start(SamplePath());
    const std::string saved = env.Path("saved.dsn");
    ASSERT_TRUE(SaveAs(saved));
    Pump();
    HeardChanges heard;
    const auto heardOnce = [&](const char* what, int kind) {
        SCOPED_TRACE(what);
        Pump();
        ASSERT_EQ(heard.Heard().size(), 1u);
        const std::vector<platform::Change>& pass = heard.Heard()[0];
        EXPECT_NE(std::find_if(pass.begin(), pass.end(),
                               [kind](const platform::Change& c) { return c.kind == kind; }),
                  pass.end());
        ExpectShownAsItIs();
        heard.Clear();
    };
    // A copy added to the sleeve's group from the bar, taken back and done again.
    ClickCell(2, platform::MK_CONTROL);
    ASSERT_EQ(QuantityLabel(2), "2 (2)");
    heardOnce("copy added", kDesignPiecesChanged);
    ASSERT_TRUE(main->UserCommand(8212));
    ASSERT_EQ(QuantityLabel(2), "2");
    heardOnce("undone", kDesignPiecesChanged);
    ASSERT_TRUE(main->UserCommand(8249));
    ASSERT_EQ(QuantityLabel(2), "2 (2)");
    heardOnce("redone", kDesignPiecesChanged);
    // The saved design opened again, the changes given up.
    AnswerMessageBox(platform::IDNO);
    ASSERT_TRUE(Open(saved));
    ASSERT_EQ(QuantityLabel(2), "2");
    heardOnce("opened", kDesignPiecesChanged);
}

// Settings > Smooth curves shows the pieces in the pieces bar in the new mode as the same
// design opened afresh in that mode shows them; switched back, as they were.
TEST_F(ViewsFollowDesignTest, SmoothCurvesShowsTheBarsPiecesAsAFreshOpenInThatMode)
{
    Start(SamplePath());
    Pump();
    const platform::Bitmap smooth = BarPixels();
    ASSERT_TRUE(Choose({"Settings", "Smooth curves"}));
    ASSERT_EQ(Design().CurveMode, 0);
    Pump();
    const platform::Bitmap switched = BarPixels();

    ASSERT_TRUE(Open(SamplePath()));
    Pump();
    const platform::Bitmap opened = BarPixels();
    EXPECT_GT(ChangedPixels(smooth, opened), 20) << "the cells' curves are drawn as corners";
    EXPECT_EQ(ChangedPixels(switched, opened), 0) << "switched as opened in the same mode";

    ASSERT_TRUE(Choose({"Settings", "Smooth curves"}));
    ASSERT_EQ(Design().CurveMode, 1);
    Pump();
    EXPECT_EQ(ChangedPixels(smooth, BarPixels()), 0);
}

// The board repaints an edit's stretch from the design's notices: while the channel is held
// the stretch waits on it, and the one pass when the work is done tells it and the board
// shows the edit.
TEST_F(ViewsFollowDesignTest, TheBoardRepaintsAnEditsStretchAtItsPass)
{
    Start(SamplePath());
    PickGrain();
    const auto grainAt = GrainAt;
    const struct {
        const char* what;
        const char* dx;
        const char* dy;
        double x, y;  // the point's move
    } cases[] = {{"up", "0", "5", 0, 5}, {"right", "3", "0", 3, 0}, {"back", "-3", "-5", -3, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Cpoint_type from = grainAt();
        const platform::Bitmap before = GrabBoard();
        HeardChanges heard;
        platform::Changes().Hold();
        AnswerDialog([&](platform::Dialog& d) {
            DlgType(d, CCoordinateEntryDlg::XField, c.dx);
            DlgType(d, CCoordinateEntryDlg::YField, c.dy);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Edit", "Move..."}));
        Pump();
        ASSERT_NEAR(grainAt().x, from.x + c.x, 1e-9);
        ASSERT_NEAR(grainAt().y, from.y + c.y, 1e-9);
        EXPECT_TRUE(heard.Heard().empty());
        EXPECT_TRUE(platform::Told(platform::Changes().PendingChanges(), kDesignBoardAreaChanged));
        platform::Changes().Release();
        Pump();
        ASSERT_EQ(heard.Heard().size(), 1u);
        EXPECT_TRUE(platform::Told(heard.Heard()[0], kDesignBoardAreaChanged));
        EXPECT_FALSE(platform::Changes().Pending());
        EXPECT_GT(ChangedPixels(before, GrabBoard()), 20);
    }
}

// The board and the status bar show a command from its notices alone: while the channel is
// held they show the design as it was (the board keeps the picture it last painted, the
// panes read as before), and once the pass is heard as it is, as a fresh repaint of the
// whole board shows it.
TEST_F(ViewsFollowDesignTest, TheBoardAndTheStatusBarShowACommandFromItsNoticesAlone)
{
    Start(SamplePath());
    PickGrain();
    const auto choose = [&](std::vector<std::string> item) {
        return [this, item] { ASSERT_TRUE(Choose(item)); };
    };
    const auto ctrl = [&](int key) { return [this, key] { ASSERT_TRUE(Key(key, platform::MK_CONTROL)); }; };
    const auto moveGrain = [&] {
        AnswerDialog([](platform::Dialog& d) {
            DlgType(d, CCoordinateEntryDlg::XField, "4");
            DlgType(d, CCoordinateEntryDlg::YField, "6");
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Edit", "Move..."}));
    };
    const auto takeOffAsking = [&] {
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDYES); });
        ASSERT_TRUE(Choose({"Pieces", "Take piece off board"}));
    };
    const struct {
        const char* what;
        std::function<void()> command;
        bool status;  // the status bar reads otherwise after it
        // The seam partner's question: its own event loop shows the views (the command's
        // prompt in the status bar among them) while it is up.
        bool asks = false;
    } cases[] = {
        {"tool chosen", choose({"Tools", "Move point"}), true},
        {"select tool", choose({"Tools", "Select"}), true},
        {"moved", moveGrain, false},
        {"undone", ctrl('Z'), false},
        {"redone", ctrl('Y'), false},
        {"taken off", choose({"Pieces", "Take off without seam piece"}), false},
        {"taking off undone", ctrl('Z'), false},
        {"taken off asking", takeOffAsking, false, true},
        {"asked taking off undone", ctrl('Z'), false},
        {"next piece", choose({"Pieces", "Next piece"}), false},
        {"previous piece", choose({"Pieces", "Previous piece"}), false},
        {"segment lengths shown", choose({"View", "Display", "Segment lengths"}), false},
        {"segment lengths hidden", choose({"View", "Display", "Segment lengths"}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pump();
        const platform::Bitmap before = GrabBoard();
        const std::vector<std::string> status = Status();
        const Cpoint_type grain = GrainAt();
        const int onBoard = PiecesOnBoard();
        const int current = GetCurrentPieceIndex();
        const uint32_t display = Design().ShowModePiece;
        platform::Changes().Hold();
        c.command();
        Pump();
        const bool edited = GrainAt().x != grain.x || PiecesOnBoard() != onBoard ||
                            GetCurrentPieceIndex() != current || Design().ShowModePiece != display;
        EXPECT_TRUE(c.status || edited);
        EXPECT_TRUE(platform::Changes().Pending());
        EXPECT_EQ(ChangedPixels(before, GrabBoard()), 0);
        if (!c.asks) {
            EXPECT_EQ(Status(), status);
        }
        platform::Changes().Release();
        Pump();
        if (edited) {
            EXPECT_GT(ChangedPixels(before, GrabBoard()), 20);
        }
        if (c.status) {
            EXPECT_NE(Status(), status);
        }
        // As the program's own repaint of everything shows it.
        const platform::Bitmap shown = GrabBoard();
        const std::vector<std::string> panes = Status();
        main->Board()->Invalidate(false);
        Pump();
        EXPECT_EQ(ChangedPixels(shown, GrabBoard()), 0);
        // The seam side and the prompt (the piece lock's pane shows while the lock is on).
        for (int pane = 0; pane < 2; ++pane)
            EXPECT_EQ(panes[std::size_t(pane)], GetStatusPaneText(pane)) << pane;
    }
}

}  // namespace
