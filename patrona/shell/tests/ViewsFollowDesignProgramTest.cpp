// The bars of the running program follow the design over the change channel: a view of the
// test's own hears each command in one pass, and the pieces list and the pieces bar show
// the design as it is after it, as a fresh fill of them shows it.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/PiecesBar.h"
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

}  // namespace
