// The bars of the running program follow the design over the change channel: a view of the
// test's own hears each command in one pass, and the pieces list and the pieces bar show
// the design as it is after it, as a fresh fill of them shows it.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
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

// The board repaints an edit's stretch from the design's notices: while the channel is held
// the stretch waits on it, and the one pass when the work is done tells it and the board
// shows the edit.
TEST_F(ViewsFollowDesignTest, TheBoardRepaintsAnEditsStretchAtItsPass)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    // The first piece's grain line picked with the select tool.
    const auto grain = [] {
        Cspecial_list* s = Design().PieceArray->GetAt(0)->GetFirstSpecial();
        while (s && s->GetSpecialKind() != SpecialKindBaseLine)
            s = s->GetNextSpecial();
        return s;
    };
    ASSERT_NE(grain(), nullptr);
    const auto grainAt = [&] {
        Cpoint_type at;
        grain()->GetPointPosition(at, Design().BaseSizeIndex, 2);
        return at;
    };
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(grainAt().x, grainAt().y);
    ASSERT_NE(grain()->GetSelection(), 0);
    Pump();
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

}  // namespace
