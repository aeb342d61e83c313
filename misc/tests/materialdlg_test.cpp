// The material picture dialog and its transfers: the table filled from the
// array, current material, preview and size from a picture, adding and deleting
// rows, loading a material file into the table, and OK reading the table back and
// writing the file, with every message the user may meet.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "DataTestEnv.h"
#include "QtDialogShot.h"
#include "misc/ComboItemList.h"
#include "misc/MaterialDlg.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

using platform::headless::MessageBoxes;
using platform::headless::PushDialogHandler;
using platform::headless::PushMessageBoxAnswer;

std::string Remembered()
{
    return platform::GetProfileString(platform::kVelmoraIni, "MaterialPatterns", "MaterialPatternsFile",
                                      "<none>");
}

// The cast is to a reference, so a handler that meets another dialog throws instead of going on
// with a wrong pointer.
CMaterialBitmapDlg& Dlg(platform::Dialog& d) { return dynamic_cast<CMaterialBitmapDlg&>(d); }

// Answers the next file dialog with path (or cancels it when path is empty).
void AnswerFileDialog(const std::string& path)
{
    // The path is captured by value because the handler runs later, when the file dialog opens. It
    // has to be queued before the command that opens that dialog.
    PushDialogHandler([path](platform::Dialog& d) {
        auto& f = dynamic_cast<platform::FileDialog&>(d);
        if (path.empty())
            return f.UserCancel();
        f.UserSelect(path);
        f.SetControlText(platform::kFileNameField, path);
        EXPECT_TRUE(f.UserConfirm());
    });
}

// Checks the picture balance as the array tests do. Here it also covers the handles the dialog
// opens for its preview and those it passes to the array on OK.
class MaterialDlgTest : public ::testing::Test {
protected:
    void SetUp() override { m_baseline = OpenMaterialPictureCount(); }
    void TearDown() override
    {
        EXPECT_EQ(OpenMaterialPictureCount(), m_baseline) << "every picture released";
    }

    // Writes a picture with a resolution in dots per metre; 0 stands for none given. The top pixel
    // row has another colour than the rest, which keeps the body colour recognisable.
    std::string Picture(const std::string& name, int w, int h, int dpm = 0)
    {
        platform::Bitmap b;
        b.width = w;
        b.height = h;
        b.dpmX = b.dpmY = dpm;
        b.pixels.assign(std::size_t(w) * std::size_t(h), 0xFF3366AAu);
        for (int x = 0; x < w; ++x)
            b.pixels[std::size_t(x)] = 0xFFFFCC00u;
        const std::string path = m_env.Path(name);
        EXPECT_TRUE(platform::SaveImageFile(b, path));
        return path;
    }
    // Runs the exported dialog in centimetres with two decimals.
    int Run(CMaterialArray& a, const std::function<void(CMaterialBitmapDlg&)>& act)
    {
        // The dialog is modal, so the actions are queued before it is opened and run while the
        // next call is still waiting. The result is 1 when the dialog ends with OK and 0 when it
        // is cancelled.
        PushDialogHandler([act](platform::Dialog& d) { act(Dlg(d)); });
        return MaterialBitmapDialog(a, 2, 6, 1, 2, 4, 0);
    }
    // The default entry and Denim. In the table they are rows 1 and 2, because row 0 holds the
    // titles; an array index is therefore the row less one. Only the picture's name is set here,
    // no handle is opened.
    static CMaterialArray Two(const std::string& picture)
    {
        CMaterialArray a;
        CMaterialBlock denim;
        denim.m_name = "Denim";
        denim.m_pictureFile = picture;
        denim.m_sizeX = 30;
        denim.m_sizeY = 20;
        denim.m_offsetX = 1.5;
        denim.m_weight = 250;
        denim.m_weightText = "g/m2";
        denim.m_cost = 12.5;
        a.Add(denim);
        return a;
    }

    DataTestEnv m_env;
    int m_baseline = 0;
};

}  // namespace

TEST_F(MaterialDlgTest, OpensWithTheArrayAsATable)
{
    const std::string pic = Picture("denim.png", 8, 4);
    CMaterialArray a = Two(pic);
    Run(a, [&](CMaterialBitmapDlg& d) {
        const CMaterialGrid& g = d.m_grid;
        ASSERT_EQ(g.GetRowCount(), 2);
        EXPECT_EQ(g.m_rowCount, 2);
        // Column 0 holds the names and is not counted, so the loops over titles and widths run
        // from 0 to 5.
        EXPECT_EQ(g.GetColCount(), 5);
        EXPECT_EQ(g.GetFrozenCols(), 5);
        // String resource ids for the titles, in column order.
        const int titles[] = {61389, 61397, 61390, 61391, 61392, 61393};
        const int widths[] = {60, 180, 45, 45, 45, 45};
        for (int c = 0; c <= 5; ++c) {
            EXPECT_EQ(g.GetValueRowCol(0, c), Res(titles[c]));
            EXPECT_EQ(g.GetColWidth(c), widths[c]);
        }
        for (int r = 0; r <= 2; ++r)
            EXPECT_EQ(g.GetRowHeight(r), 20);
        EXPECT_EQ(g.GetValueRowCol(1, 0), "") << "the default entry is nameless";
        EXPECT_EQ(g.GetValueRowCol(2, 0), "Denim");
        EXPECT_EQ(g.GetValueRowCol(2, 1), pic);
        EXPECT_EQ(g.GetValueRowCol(2, 2), "30");
        EXPECT_EQ(g.GetValueRowCol(2, 4), "1.5");
        EXPECT_EQ(g.GetStyle(2, 0).kind, CCellGrid::CellKind::Header);
        EXPECT_EQ(g.GetStyle(2, 0).interior, platform::RGB(192, 192, 192));
        EXPECT_EQ(g.GetStyle(2, 1).kind, CCellGrid::CellKind::PushButton);
        EXPECT_EQ(g.GetStyle(2, 3).kind, CCellGrid::CellKind::Edit);
        // Undo must not be able to take away the rows the dialog was opened with.
        EXPECT_EQ(g.GetUndoCount(), 0) << "filling cannot be undone";
        EXPECT_EQ(d.m_currentIndex, 0);
        EXPECT_FALSE(d.GetDlgItem(IDC_MAT_DELETE)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_MAT_SIZEFROMPICTURE)->IsWindowEnabled()) << "row 1 has no picture";
        // The grid control shows the rows, titles first.
        EXPECT_EQ(d.GetDlgItem(IDC_MAT_GRID)->GetCount(), 3);
        // One text per row with tabs between the columns: name, picture, two sizes and two
        // offsets.
        EXPECT_EQ(d.GetDlgItem(IDC_MAT_GRID)->GetItemText(2), "Denim\t" + pic + "\t30\t20\t1.5\t0");
        // A click moves the current material along with the cell: row 2 is index 1, and the
        // buttons and the size field follow it.
        d.m_grid.UserClickCell(2, 3);
        EXPECT_EQ(d.m_currentIndex, 1);
        EXPECT_TRUE(d.GetDlgItem(IDC_MAT_SIZEFROMPICTURE)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItemText(IDC_MAT_SIZEX), "30");
        // The modal loop has to be ended by the actions themselves; Cancel does so without
        // touching the array.
        d.SendCommand(platform::IDCANCEL);
    });
}

// The size is the pixel count divided by the resolution, shown in centimetres. At 11811 dots per
// metre, 600 pixels are 0.0508 m or 5.08 cm. At 3937 they are 15.24 cm. Without a resolution, 300
// per inch makes 600 pixels 2 inches, again 5.08 cm.
TEST_F(MaterialDlgTest, SizeFromPictureUsesItsResolutionOr300PixelsPerInch)
{
    struct Case {
        int dpm;
        const char* x;
        const char* y;
    } const cases[] = {{11811, "5.08", "2.54"}, {0, "5.08", "2.54"}, {3937, "15.24", "7.62"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpm);
        CMaterialArray a = Two(Picture("p" + std::to_string(c.dpm) + ".png", 600, 300, c.dpm));
        Run(a, [&](CMaterialBitmapDlg& d) {
            // The command works on the current material, which is the default entry until another
            // row is clicked.
            d.m_grid.UserClickCell(2, 0);
            d.SendCommand(IDC_MAT_SIZEFROMPICTURE);
            EXPECT_EQ(d.m_grid.GetValueRowCol(2, 2), c.x);
            EXPECT_EQ(d.m_grid.GetValueRowCol(2, 3), c.y);
            d.SendCommand(platform::IDCANCEL);
        });
        // The new size went into the table alone; the array gets it only with OK.
        EXPECT_DOUBLE_EQ(a[1].m_sizeX, 30) << "Cancel leaves the array";
    }
}

// The longer side fills the 200 pixel item and the other is scaled with it and centred. 100 by 400
// becomes 50 by 200, with 75 left free on each side. 3 by 7 becomes 85.7 wide, rounded to 86, so
// it runs from 57 to 143.
TEST_F(MaterialDlgTest, PreviewFitsThePictureCentredInTheItem)
{
    struct Case {
        int w, h;
        platform::Rect drawn;
    } const cases[] = {
        {100, 400, {75, 0, 125, 200}}, {400, 100, {0, 75, 200, 125}}, {3, 7, {57, 0, 143, 200}}};
    for (const Case& c : cases) {
        CMaterialArray a = Two(Picture("prev.png", c.w, c.h));
        Run(a, [&](CMaterialBitmapDlg& d) {
            // Records the drawing calls instead of painting, so the target rectangle can be
            // compared exactly.
            platform::RecordingDC dc(200, 200);
            platform::DrawItem item;
            item.ctlId = IDC_MAT_PREVIEW;
            item.dc = &dc;
            item.rcItem = {0, 0, 200, 200};
            d.OnDrawItem(item);
            // The item is drawn first with row 1 current. An entry without a picture must draw
            // nothing at all.
            EXPECT_TRUE(dc.Records().empty()) << "the default entry has no picture";
            d.m_grid.UserClickCell(2, 1 /* opens the picture choice: cancelled */);
            d.OnDrawItem(item);
            ASSERT_EQ(dc.Records().size(), 1u);
            EXPECT_EQ(dc.Records()[0].op, platform::RecordingDC::Op::DrawBitmap);
            EXPECT_EQ(dc.Records()[0].rect, c.drawn);
            d.SendCommand(platform::IDCANCEL);
        });
    }
}

TEST_F(MaterialDlgTest, ChoosingAPictureFillsTheCellAndTheSize)
{
    // No resolution is stored, so 300 pixels are one inch, 2.54 cm, and 600 are two, 5.08 cm.
    const std::string chosen = Picture("chosen.png", 300, 600);
    CMaterialArray a = Two("");
    Run(a, [&](CMaterialBitmapDlg& d) {
        // Queued first, because the click below opens the file dialog and waits for it.
        AnswerFileDialog(chosen);
        d.m_grid.UserClickCell(2, 1);  // the cell's button
        EXPECT_EQ(d.m_grid.GetValueRowCol(2, 1), chosen);
        EXPECT_EQ(d.m_grid.GetValueRowCol(2, 2), "2.54");
        EXPECT_EQ(d.m_grid.GetValueRowCol(2, 3), "5.08");
        // The grid has to leave its busy state once the file dialog has closed; the clicks further
        // down show that it answers again.
        EXPECT_EQ(d.m_grid.m_busy, 0);
        // A double click on a number cell chooses nothing, and the table still answers clicks.
        const int pending = platform::headless::PendingDialogHandlers();
        d.m_grid.UserDblClickCell(2, 3);
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), pending);
        d.m_grid.UserClickCell(1, 2);
        EXPECT_EQ(d.m_currentIndex, 0);
        d.m_grid.UserClickCell(2, 2);
        EXPECT_EQ(d.m_currentIndex, 1);
        d.SendCommand(platform::IDCANCEL);
    });
}

// The name is trimmed and compared without regard to case, so "  dENIM " collides with Denim. A
// refusal leaves the name dialog open, and the second try in the same dialog succeeds.
TEST_F(MaterialDlgTest, AddRefusesATakenNameAndAddsOneUndoableRow)
{
    CMaterialArray a = Two("");
    Run(a, [&](CMaterialBitmapDlg& d) {
        // Starts at -1 so that a handler that did not run differs from both possible answers.
        int refusedOpen = -1;
        PushDialogHandler([&](platform::Dialog& n) {
            n.SetDlgItemText(IDC_MAT_NAME, "  dENIM ");
            n.SendCommand(platform::IDOK);
            refusedOpen = !n.ModalEnded();
            n.SetDlgItemText(IDC_MAT_NAME, " Linen ");
            n.SendCommand(platform::IDOK);
        });
        d.SendCommand(IDC_MAT_ADD);
        EXPECT_EQ(refusedOpen, 1);
        ASSERT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(MessageBoxes()[0].text, Res(IDS_MAT_NAME_TAKEN));
        EXPECT_EQ(MessageBoxes()[0].caption, Res(IDS_MAT_NAME_TAKEN_CAPTION));
        EXPECT_EQ(MessageBoxes()[0].type,
                  platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        ASSERT_EQ(d.m_grid.GetRowCount(), 3);
        EXPECT_EQ(d.m_grid.m_rowCount, 3);
        // The blanks around the entered name are gone.
        EXPECT_EQ(d.m_grid.GetValueRowCol(3, 0), "Linen");
        for (int c = 2; c <= 5; ++c)
            EXPECT_EQ(d.m_grid.GetValueRowCol(3, c), "0");
        // The new row becomes the current one: row 3 is index 2.
        EXPECT_EQ(d.m_currentIndex, 2);
        ASSERT_EQ(d.m_grid.GetUndoCount(), 1);
        EXPECT_EQ(d.m_grid.GetUndoName(0), "Add");
        // A single step takes back the whole row, name and zeros together.
        EXPECT_TRUE(d.m_grid.Undo());
        EXPECT_EQ(d.m_grid.GetRowCount(), 2);
        d.SendCommand(platform::IDCANCEL);
    });
    // The added name was put into the stored name list at once and stays there although the dialog
    // was cancelled and the row undone. The refused name is not in it.
    CComboItemList names;
    names.Load(110);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names.GetComboItem(0)->m_name, "Linen");
    EXPECT_EQ(a.GetSize(), 2) << "Cancel leaves the array";
}

// The default row cannot be removed. Delete on it only empties the picture and sets its numbers to
// 0, while any other selected row goes as a whole.
TEST_F(MaterialDlgTest, DeleteKeepsTheDefaultRowAndRemovesASelectedOne)
{
    CMaterialArray a = Two(Picture("d.png", 4, 4));
    // Gives the default entry something to lose, so that the emptied cells below mean something.
    a[0].m_pictureFile = a[1].m_pictureFile;
    a[0].m_sizeX = 3;
    Run(a, [&](CMaterialBitmapDlg& d) {
        // No row has been clicked yet, so the command applies to the default entry.
        d.SendCommand(IDC_MAT_DELETE);
        EXPECT_EQ(d.m_grid.GetRowCount(), 2);
        EXPECT_EQ(d.m_grid.GetValueRowCol(1, 1), "");
        for (int c = 2; c <= 5; ++c)
            EXPECT_EQ(d.m_grid.GetValueRowCol(1, c), "0");
        // Clicking the row title selects the row and enables Delete.
        d.m_grid.UserClickCell(2, 0);
        EXPECT_TRUE(d.GetDlgItem(IDC_MAT_DELETE)->IsWindowEnabled());
        d.SendCommand(IDC_MAT_DELETE);
        EXPECT_EQ(d.m_grid.GetRowCount(), 1);
        EXPECT_EQ(d.m_grid.m_rowCount, 1);
        // With its row gone, the current material falls back to the default entry, which disables
        // Delete again.
        EXPECT_EQ(d.m_currentIndex, 0);
        EXPECT_FALSE(d.GetDlgItem(IDC_MAT_DELETE)->IsWindowEnabled());
        d.SendCommand(platform::IDCANCEL);
    });
}

// A load replaces the rows as soon as the file yields a first block. A file that starts with End
// or is empty leaves the table as it was. When a later line is bad or End is missing, the rows
// read so far stay and a message follows.
TEST_F(MaterialDlgTest, LoadingAFileIntoTheTable)
{
    const std::string pic = Picture("l.png", 4, 4);
    struct Case {
        const char* name;
        std::string text;
        int rows;
        // A string id; the expected text is built from it further down.
        int message;  // 0 none
        const char* firstName;
    };
    // Without End, so that each case decides how its file finishes.
    const std::string block = "Block\nMaterial Silk\nFile " + pic + "\nSize 10 20\nOffset 1 2\nEndBlock\n";
    // Unlike a load into the array, the table does not merge equal names: two Silk blocks give two
    // rows. The Wool row also exists before its Colour line fails, hence 2 rows in that case.
    const Case cases[] = {
        {"End first leaves the table", "End\n", 2, 0, "Denim"},
        {"two blocks of one name are two rows", block + block + "End\n", 2, 0, "Silk"},
        {"a broken second block", block + "Block\nMaterial Wool\nColour red\nEndBlock\nEnd\n", 2,
         IDS_MAT_FILE_INVALID, "Silk"},
        {"a missing End", block, 1, IDS_MAT_FILE_INVALID, "Silk"},
        {"an empty file", "", 2, IDS_MAT_FILE_UNUSABLE, "Denim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of the previous case, since each case counts its own.
        platform::headless::Reset();
        m_env.Write("load.fpf", c.text);
        CMaterialArray a = Two("");
        Run(a, [&](CMaterialBitmapDlg& d) {
            d.SetDlgItemText(IDC_MAT_FILE, m_env.Path("load"));
            // The change notice makes the dialog look at the file again and switch the Load
            // button. The name has no extension here, so .fpf must be added for the file to be
            // found.
            d.SendCommand(IDC_MAT_FILE, platform::EN_CHANGE);
            EXPECT_EQ(d.GetDlgItem(IDC_MAT_LOAD)->IsWindowEnabled(), !c.text.empty());
            // Sent for the empty file too, although its button is disabled, to reach the message
            // for an unusable file.
            d.SendCommand(IDC_MAT_LOAD);
            EXPECT_EQ(d.m_grid.GetRowCount(), c.rows);
            EXPECT_EQ(d.m_grid.m_rowCount, c.rows);
            // Loaded rows start at row 1, in place of the default entry. An untouched table still
            // has Denim in row 2.
            const int nameRow = std::string(c.firstName) == "Silk" ? 1 : 2;
            EXPECT_EQ(d.m_grid.GetValueRowCol(nameRow, 0), c.firstName);
            if (std::string(c.firstName) == "Silk") {
                EXPECT_EQ(d.m_grid.GetValueRowCol(nameRow, 1), pic);
                EXPECT_EQ(d.m_grid.GetValueRowCol(nameRow, 3), "20");
                EXPECT_EQ(d.m_grid.GetValueRowCol(nameRow, 5), "2");
            }
            if (c.message) {
                ASSERT_EQ(MessageBoxes().size(), 1u);
                const std::string expected =
                    c.message == IDS_MAT_FILE_INVALID
                        ? "The file " + m_env.Path("load.fpf") + " is not a valid material file."
                        : Res(c.message);
                EXPECT_EQ(MessageBoxes()[0].text, expected);
                EXPECT_EQ(MessageBoxes()[0].caption, Res(IDS_MAT_CAPTION));
            } else {
                EXPECT_TRUE(MessageBoxes().empty());
            }
            EXPECT_EQ(d.m_grid.GetUndoCount(), 0);
            d.SendCommand(platform::IDCANCEL);
        });
        EXPECT_EQ(a.GetSize(), 2);
        EXPECT_EQ(a[1].m_name, "Denim") << "Cancel after a load leaves the array";
        // The file name is not remembered by loading alone.
        EXPECT_EQ(Remembered(), "<none>");
    }
}

// OK checks the rows in order and asks about each picture that does not open or is too small.
// Cancel on a question returns to the dialog; OK keeps the material but drops its picture and
// sizes. The array and the file are written after the last question.
TEST_F(MaterialDlgTest, OkAsksAboutMissingAndTooSmallPicturesAndWritesTheFile)
{
    const std::string pic = Picture("ok.png", 4, 4);
    CMaterialArray a = Two(pic);
    // The picture itself opens; this tiny width is what makes it too small.
    a[1].m_sizeX = 0.04;
    CMaterialBlock third;
    third.m_name = "Lining";
    a.Add(third);
    // The first question is cancelled: the dialog stays and nothing is written.
    PushMessageBoxAnswer(platform::IDOK);      // row 1: no picture
    // The answers are used up in order. The first OK asks about rows 1 and 2 and stops at this
    // Cancel, the second asks about all three rows, which makes the five messages checked below.
    PushMessageBoxAnswer(platform::IDCANCEL);  // row 2: too small
    PushMessageBoxAnswer(platform::IDOK);      // again row 1
    PushMessageBoxAnswer(platform::IDOK);      // row 2
    PushMessageBoxAnswer(platform::IDOK);      // row 3: no picture
    const std::string file = m_env.Path("saved.fpf");
    bool stayed = false;
    EXPECT_EQ(Run(a,
                  [&](CMaterialBitmapDlg& d) {
                      d.SetDlgItemText(IDC_MAT_FILE, m_env.Path("saved"));
                      d.SendCommand(platform::IDOK);
                      stayed = !d.ModalEnded();
                      EXPECT_FALSE(std::filesystem::exists(file));
                      // The table accepts a name in the default row, but the transfer to the array
                      // drops it.
                      d.m_grid.SetValueRange(1, 0, "named default");
                      d.SendCommand(platform::IDOK);
                  }),
              1);
    EXPECT_TRUE(stayed);
    const auto& boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 5u);
    // Two blanks in a row, because the default entry has an empty name.
    EXPECT_EQ(boxes[0].text, "The picture of the material  cannot be opened.\n"
                             "Press OK to keep the material without a picture, or Cancel to go back.");
    EXPECT_EQ(boxes[1].text, "The picture of the material Denim is too small.\n"
                             "Press OK to keep the material without a picture, or Cancel to go back.");
    EXPECT_EQ(boxes[1].type, platform::MB_OKCANCEL | platform::MB_ICONQUESTION);
    // The name must follow the fixed beginning of the message directly.
    EXPECT_EQ(boxes[4].text.find("Lining"), std::string("The picture of the material ").size());
    EXPECT_EQ(Remembered(), file);
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[0].m_name, "") << "the default entry's name is never saved";
    EXPECT_EQ(a[1].m_pictureFile, "");
    EXPECT_EQ(a[1].m_hPicture, kNoMaterialPicture);
    // Sizes belong to the picture and go with it: 0.04 and 20 both become 0, while the offset of
    // 1.5 stays.
    EXPECT_DOUBLE_EQ(a[1].m_sizeX, 0);
    EXPECT_DOUBLE_EQ(a[1].m_offsetX, 1.5);
    EXPECT_DOUBLE_EQ(a[1].m_weight, 250) << "weights and costs go through the table";
    EXPECT_EQ(a[1].m_weightText, "g/m2");
    EXPECT_DOUBLE_EQ(a[1].m_cost, 12.5);
    const std::string written = m_env.Read("saved.fpf");
    EXPECT_EQ(written, "Block\nMaterial \nFile \nSize 0.000000 0.000000 \nOffset 0.000000 0.000000 \n"
                       "Weight 0.000000 \nCost 0.000000 \nEndBlock\n"
                       "Block\nMaterial Denim\nFile \nSize 0.000000 0.000000 \nOffset 1.500000 0.000000 \n"
                       "Weight 250.000000 g/m2\nCost 12.500000 \nEndBlock\n"
                       "Block\nMaterial Lining\nFile \nSize 0.000000 0.000000 \nOffset 0.000000 0.000000 \n"
                       "Weight 0.000000 \nCost 0.000000 \nEndBlock\nEnd\n");
}

// When every picture opens and has a usable size, OK asks nothing and hands the pictures to the
// array.
TEST_F(MaterialDlgTest, OkWithAPictureKeepsItAndTheArrayOwnsIt)
{
    const std::string pic = Picture("keep.png", 4, 4);
    CMaterialArray a = Two(pic);
    // The default entry needs a picture and a size as well, otherwise OK would ask about row 1.
    a[0].m_pictureFile = pic;
    a[0].m_sizeX = a[0].m_sizeY = 1;
    EXPECT_EQ(Run(a,
                  [&](CMaterialBitmapDlg& d) {
                      d.SetDlgItemText(IDC_MAT_FILE, m_env.Path("keep.fpf"));
                      d.SendCommand(platform::IDOK);
                  }),
              1);
    EXPECT_TRUE(MessageBoxes().empty());
    // The handle is still there after the dialog has gone. The array had only a file name before,
    // so OK opened it.
    EXPECT_NE(a[1].m_hPicture, kNoMaterialPicture);
    EXPECT_EQ(a[1].m_pictureFile, pic);
    CMaterialArray back;
    // Strict mode fails on a picture that cannot be opened, so this also proves the written
    // picture path.
    EXPECT_EQ(back.LoadMaterial(m_env.Path("keep.fpf").c_str(), 1), MATERIAL_LOAD_OK);
    EXPECT_EQ(back[1].m_name, "Denim");
    EXPECT_DOUBLE_EQ(back[1].m_sizeY, 20);
}

// With an empty file field, OK asks for a name through the file dialog. Cancelling that still ends
// the dialog with 1, but stores an empty name, writes no file and leaves the array alone.
TEST_F(MaterialDlgTest, OkWithoutAFileNameAsksForOne)
{
    const std::string chosen = m_env.Path("chosen.fpf");
    struct Case {
        const char* name;
        std::string answer;
        std::string remembered;
        bool written;
    } const cases[] = {{"cancelled", "", "", false}, {"confirmed", chosen, chosen, true}};
    // The order matters: both cases look at the same chosen file, which the cancelled case expects
    // to be absent and the confirmed case creates.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::headless::Reset();
        CMaterialArray a = Two("");
        a[1].m_sizeX = 5;
        EXPECT_EQ(Run(a,
                      [&](CMaterialBitmapDlg& d) {
                          d.m_grid.SetValueRange(2, 2, "7");
                          AnswerFileDialog(c.answer);
                          PushMessageBoxAnswer(platform::IDOK);
                          PushMessageBoxAnswer(platform::IDOK);
                          d.SendCommand(platform::IDOK);
                      }),
                  1);
        EXPECT_EQ(Remembered(), c.remembered);
        EXPECT_EQ(std::filesystem::exists(chosen), c.written);
        // The confirmed size is 0 and not the 7 typed in, because keeping a material without a
        // picture clears its sizes.
        EXPECT_DOUBLE_EQ(a[1].m_sizeX, c.written ? 0 : 5) << "without a name the array stays";
        // Filled beforehand, so that the cancelled case shows the buffer being set to an empty
        // string and not just left alone.
        char buffer[260] = "x";
        EXPECT_EQ(ReadFabricPatternFileName(buffer), c.written ? 1 : 0);
        EXPECT_EQ(std::string(buffer), c.remembered);
        // The buffer is optional; with null the function only tells whether a name is remembered.
        EXPECT_EQ(ReadFabricPatternFileName(nullptr), c.written ? 1 : 0);
    }
}

// The kind of the target file is checked after the table has gone into the array. The refusal
// therefore protects the file and keeps the dialog open, but the later Cancel does not bring the
// old names back.
TEST_F(MaterialDlgTest, SavingOverAFileThatIsNoMaterialFileIsRefused)
{
    m_env.Write("notes.txt", "my notes\nsecond line\n");
    CMaterialArray a = Two("");
    bool stayed = false;
    // Two answers for the two rows without a picture; the third message is the refusal itself.
    PushMessageBoxAnswer(platform::IDOK);
    PushMessageBoxAnswer(platform::IDOK);
    EXPECT_EQ(Run(a,
                  [&](CMaterialBitmapDlg& d) {
                      d.m_grid.SetValueRange(2, 0, "Renamed");
                      d.SetDlgItemText(IDC_MAT_FILE, m_env.Path("notes.txt"));
                      d.SendCommand(platform::IDOK);
                      stayed = !d.ModalEnded();
                      d.SendCommand(platform::IDCANCEL);
                  }),
              0);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(MessageBoxes().size(), 3u);
    EXPECT_EQ(MessageBoxes()[2].text, Res(IDS_MAT_FILE_UNUSABLE));
    EXPECT_EQ(MessageBoxes()[2].type,
              platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
    EXPECT_EQ(m_env.Read("notes.txt"), "my notes\nsecond line\n");
    EXPECT_EQ(a[1].m_name, "Renamed") << "the array already holds the table";
    EXPECT_EQ(Remembered(), "<none>");
}

// The limits of a file line are enforced at entry: a long name in the name dialog, a long number
// on OK. Both refusals leave their dialog open, and the corrected values then go all the way to
// the file and back.
TEST_F(MaterialDlgTest, WhatTheFileCannotHoldIsRefusedWhereItIsEntered)
{
    CMaterialArray a = Two("");
    // "Material " takes 9 characters, so 269 more fill the 278 that a line can hold.
    const std::string longest(kMaterialNameMax, 'n');
    const std::string file = m_env.Path("edge.fpf");
    bool nameRefused = false, okRefused = false;
    EXPECT_EQ(Run(a,
                  [&](CMaterialBitmapDlg& d) {
                      PushDialogHandler([&](platform::Dialog& n) {
                          n.SetDlgItemText(IDC_MAT_NAME, longest + "n");
                          n.SendCommand(platform::IDOK);
                          nameRefused = !n.ModalEnded();
                          n.SetDlgItemText(IDC_MAT_NAME, longest);
                          n.SendCommand(platform::IDOK);
                      });
                      d.SendCommand(IDC_MAT_ADD);
                      ASSERT_EQ(d.m_grid.GetRowCount(), 3);
                      // An offset whose "%f" text overflows its line.
                      d.m_grid.SetValueRange(2, 4, "1e300");
                      d.SetDlgItemText(IDC_MAT_FILE, file);
                      d.SendCommand(platform::IDOK);
                      okRefused = !d.ModalEnded();
                      EXPECT_FALSE(std::filesystem::exists(file));
                      EXPECT_DOUBLE_EQ(a[1].m_offsetX, 1.5) << "the array is untouched";
                      // 1e120 takes 128 characters, so together with the keyword and the second
                      // offset the line has 145 and fits.
                      d.m_grid.SetValueRange(2, 4, "1e120");
                      for (int i = 0; i < 3; ++i)
                          PushMessageBoxAnswer(platform::IDOK);  // no pictures
                      d.SendCommand(platform::IDOK);
                  }),
              1);
    EXPECT_TRUE(nameRefused);
    EXPECT_TRUE(okRefused);
    const auto& boxes = MessageBoxes();
    // The name, the overlong row and three missing pictures. The refusal of the row comes before
    // the picture questions, so the first OK asked none of them.
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].text, "A material name may hold at most 269 characters.");
    EXPECT_EQ(boxes[0].type, platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
    EXPECT_EQ(boxes[1].text, platform::FillPlaceholder(Res(IDS_MAT_TOO_LONG), "Denim"));
    EXPECT_EQ(boxes[1].caption, Res(IDS_MAT_CAPTION));
    EXPECT_EQ(boxes[1].type, platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);

    CMaterialArray back;
    ASSERT_EQ(back.LoadMaterial(file.c_str(), 0), MATERIAL_LOAD_OK);
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(back[1].m_name, "Denim");
    // Exact, because all digits of the number were written.
    EXPECT_EQ(back[1].m_offsetX, 1e120);
    EXPECT_EQ(back[1].m_weightText, "g/m2");
    EXPECT_EQ(back[2].m_name, longest);
}

TEST_F(MaterialDlgTest, DialogShowsOnQtWithItsPreview)
{
    // Twice as wide as high, with only the top pixel row in another colour, so the middle of the
    // preview shows the body colour.
    CMaterialArray a = Two(Picture("qt.png", 40, 20));
    CMaterialBitmapDlg dlg(a);
    // The dialog is built directly here and not through MaterialBitmapDialog, so the units have to
    // be set by hand before it is shown.
    dlg.setWorkingUnits(2, 6, 1, 2, 4);
    // The click on row 2 makes Denim current; without it the preview would belong to the default
    // entry, which has no picture.
    const QtDialogShot shot = ShowOnceUnderQt(
        dlg, [&] { dlg.DoModal(); }, m_env.Path("materials.png"), [&] { dlg.m_grid.UserClickCell(2, 0); });
    EXPECT_TRUE(shot.saved);
    ASSERT_TRUE(shot.picture.has_value());
    EXPECT_EQ(shot.picture->width, 640);
    EXPECT_GT(shot.Colours(), 8u) << "not blank";
    // The preview shows the picture: its body colour in the middle of the item.
    EXPECT_EQ(shot.At(540, 100), 0x3366AAu);
}
