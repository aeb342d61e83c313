// The design picture dialog: a picture file taken as the design's picture on OK only,
// the automatic picture chosen instead, a file that is no picture, and the picture drawn
// fitted into its control.
#include <string>

#include "patrona/designfile/DesignState.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/shell/DesignPictureDlg.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/gdi.h"
#include "platform/image.h"

namespace {

using platform::headless::MessageBoxes;

TEST(DesignPictureFit, ScalesAlikeToFitRoundsUpAndCentres)
{
    const struct {
        int w, h;
        platform::Rect control, drawn;
    } cases[] = {
        {200, 100, {0, 0, 100, 100}, {0, 25, 100, 75}},  // twice as wide: half size, centred vertically
        {50, 100, {0, 0, 100, 100}, {25, 0, 75, 100}},
        {30, 20, {10, 10, 40, 40}, {10, 15, 40, 35}},
        {3, 7, {0, 0, 10, 10}, {2, 0, 7, 10}},  // 4.28... rounded up to 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const platform::Rect r = FitPictureRect(c.w, c.h, c.control);
        EXPECT_EQ(r.left, c.drawn.left);
        EXPECT_EQ(r.top, c.drawn.top);
        EXPECT_EQ(r.right, c.drawn.right);
        EXPECT_EQ(r.bottom, c.drawn.bottom);
    }
}

class DesignPictureDlgTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start("\"" + SamplePath() + "\"");
        ASSERT_NE(main, nullptr);
        DesignRecords().DesignPicture = {1, 2, 3};  // what the design held before
        DesignRecords().DesignPictureAutomatic = 1;
        Design().DocumentModified = 0;
    }
    // A picture file of w x h pixels, red on the left half and blue on the right.
    std::string PictureFile(int w, int h)
    {
        platform::Bitmap b;
        b.width = w;
        b.height = h;
        b.pixels.resize(size_t(w * h));
        for (int i = 0; i < w * h; ++i)
            b.pixels[size_t(i)] = (i % w) < w / 2 ? 0xFFFF0000u : 0xFF0000FFu;
        const std::string path = env.Path("picture.png");
        EXPECT_TRUE(platform::SaveImageFile(b, path));
        return path;
    }
    // The dialog as a person uses it: the box clicked as often as asked, a file chosen
    // (when one is given), the box clicked again as asked, then the button.
    void Run(int clicksBefore, const std::string& file, int clicksAfter, int button)
    {
        AnswerDialog([=](platform::Dialog& d) {
            for (int i = 0; i < clicksBefore; ++i)
                d.SendCommand(CDesignPictureDlg::AutomaticBox);
            if (!file.empty()) {
                EXPECT_TRUE(DlgEnabled(d, CDesignPictureDlg::BrowseButton));
                AnswerFileDialog(file);
                d.SendCommand(CDesignPictureDlg::BrowseButton);
            }
            for (int i = 0; i < clicksAfter; ++i)
                d.SendCommand(CDesignPictureDlg::AutomaticBox);
            d.SendCommand(button);
        });
        ASSERT_TRUE(DispatchShellCommand(DesignPictureCommand));
    }
};

TEST_F(DesignPictureDlgTest, AChosenFileBecomesTheDesignsPictureOnOk)
{
    Run(1, PictureFile(40, 20), 0, platform::IDOK);
    EXPECT_EQ(DesignRecords().DesignPictureAutomatic, 0);
    EXPECT_EQ(Design().DocumentModified, 1);
    const auto kept = platform::LoadImageMemory(DesignRecords().DesignPicture);
    ASSERT_TRUE(kept.has_value()) << "the design keeps a PNG picture";
    EXPECT_EQ(kept->width, 40);
    EXPECT_EQ(kept->height, 20);
    EXPECT_EQ(kept->pixels[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(kept->pixels[39] & 0xFFFFFF, 0x0000FFu);
}

TEST_F(DesignPictureDlgTest, TheAutomaticBoxOrCancelKeepsThePictureBytes)
{
    const std::vector<unsigned char> before = DesignRecords().DesignPicture;
    // A file chosen, then the automatic picture ticked again: only the flag is stored.
    Run(1, PictureFile(10, 10), 1, platform::IDOK);
    EXPECT_EQ(DesignRecords().DesignPictureAutomatic, 1);
    EXPECT_EQ(DesignRecords().DesignPicture, before);
    EXPECT_EQ(Design().DocumentModified, 1);

    Design().DocumentModified = 0;
    Run(1, PictureFile(10, 10), 0, platform::IDCANCEL);
    EXPECT_EQ(DesignRecords().DesignPictureAutomatic, 1);
    EXPECT_EQ(DesignRecords().DesignPicture, before);
    EXPECT_EQ(Design().DocumentModified, 0);
}

TEST_F(DesignPictureDlgTest, AFileThatIsNoPictureChangesNothing)
{
    DesignRecords().DesignPictureAutomatic = 0;
    const std::vector<unsigned char> before = DesignRecords().DesignPicture;
    env.Write("notes.png", "not a picture");
    const std::string text = env.Path("notes.png");
    bool shown = true;
    AnswerDialog([&](platform::Dialog& d) {
        AnswerFileDialog(text);
        d.SendCommand(CDesignPictureDlg::BrowseButton);
        shown = dynamic_cast<CDesignPictureDlg&>(d).HasPicture();
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(DispatchShellCommand(DesignPictureCommand));
    EXPECT_FALSE(shown);
    EXPECT_EQ(DesignRecords().DesignPicture, before);
    EXPECT_EQ(DesignRecords().DesignPictureAutomatic, 0);
    EXPECT_EQ(Design().DocumentModified, 0);
}

// The picture the design holds is shown when the dialog opens, fitted into its control.
TEST_F(DesignPictureDlgTest, TheDesignsPictureIsDrawnFittedIntoItsControl)
{
    platform::Bitmap b;
    b.width = 200;
    b.height = 100;
    b.pixels.assign(200 * 100, 0xFF00FF00u);
    DesignRecords().DesignPicture = *platform::EncodePngImage(b);
    CDesignPictureDlg dialog(nullptr);
    ASSERT_TRUE(dialog.HasPicture());
    platform::RecordingDC dc;
    platform::DrawItem item;
    item.ctlId = CDesignPictureDlg::PictureControl;
    item.dc = &dc;
    item.rcItem = {0, 0, 100, 100};
    dialog.OnDrawItem(item);
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(dc.Records()[0].op, platform::RecordingDC::Op::DrawBitmap);
    EXPECT_EQ(dc.Records()[0].rect.top, 25);
    EXPECT_EQ(dc.Records()[0].rect.bottom, 75);
    EXPECT_TRUE(MessageBoxes().empty());
}

}  // namespace
