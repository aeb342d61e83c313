// Pieces stored in a template library and taken back as the template piece, stepped through
// with Tab and the Pieces menu, and exchanged with their seam partner, as a person does it:
// the File and Pieces menus, the Edit bar, the board's keys and the dialogs answered.
// Judged by the library written, the template window's and the board's pixels.
#include <algorithm>
#include <string>
#include <vector>

#include "misc/DoubleRect.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/RotatePiece.h"
#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/dialogs/RotateDlg.h"
#include "patrona/dialogs/TextDlg.h"
#include "patrona/shell/TemplateLibraryDlg.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioTemplateLibrary : public ProgramScreenTest {
protected:
    static CPieceArray& Pieces() { return *Design().PieceArray; }
    static const Celement* TemplatePiece()
    {
        const Celement* last = Pieces().GetAt(Pieces().GetSize() - 1);
        return last && last->IsTemplate() ? last : nullptr;
    }
    static std::vector<std::string> EntryNames(const std::string& path)
    {
        std::vector<std::string> names;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return names;
        int count = 0;
        EXPECT_EQ(ReadTemplateIndex(file, &count, nullptr, &names, nullptr, nullptr, nullptr, 0), 1);
        std::fclose(file);
        return names;
    }
    // The piece scope answered with one choice.
    static void AnswerScope(int choice)
    {
        AnswerDialog([choice](platform::Dialog& d) {
            for (int id :
                 {PieceScopeAllPieces, PieceScopeCurrentPiece, PieceScopeOnBoard, PieceScopeListSelected})
                d.CheckDlgButton(id, id == choice ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(platform::IDOK);
        });
    }
    // The library dialog: the entry at index taken.
    static void AnswerLibrary(int index, std::vector<std::string>* listed = nullptr)
    {
        AnswerDialog([index, listed](platform::Dialog& d) {
            platform::Window* list = d.GetDlgItem(CTemplateLibraryDlg::EntryList);
            if (listed)
                for (int i = 0; i < list->GetCount(); ++i)
                    listed->push_back(list->GetItemText(i));
            list->SetCurSel(index);
            d.OnCommand(CTemplateLibraryDlg::EntryList, platform::LBN_SELCHANGE);
            d.SendCommand(platform::IDOK);
        });
    }
    static CDoubleRect Bounds(Celement& piece)
    {
        CDoubleRect b{};
        piece.GetExtents(0, b.xmin, b.ymin, b.xmax, b.ymax, 0, 0, 0, 0);
        return b;
    }
    // Pixels other than the background (the colour of the top left corner).
    static int Drawn(const platform::Bitmap& b)
    {
        int n = 0;
        for (uint32_t p : b.pixels)
            n += (p & 0xFFFFFF) != (b.pixels.front() & 0xFFFFFF);
        return n;
    }
    platform::Bitmap GrabTemplateWindow()
    {
        Pump();
        auto b = platform::qt::GrabWidget(*PiecesBarWindows().LastPieceFrame);
        EXPECT_TRUE(b.has_value());
        return b ? *b : platform::Bitmap{};
    }
};

TEST_F(ProgramScenarioTemplateLibrary, PiecesGoIntoALibraryComeBackAsTheTemplateAndTabStepsPastIt)
{
    Start("\"" + SamplePath() + "\"");
    ASSERT_EQ(Pieces().GetCount(1), 4);
    ClickCell(0);
    ASSERT_EQ(GetCurrentPieceIndex(), 0);

    // Tab on the board steps forward, bringing each piece onto the board on its way.
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(Key(VkTab));
        EXPECT_EQ(GetCurrentPieceIndex(), i % 4);
        EXPECT_TRUE(Pieces().GetAt(i % 4)->IsOnBoard());
    }
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));

    // Shift+Tab steps back, round the ends; the Pieces menu does the same.
    const platform::Bitmap first = GrabBoard();
    ASSERT_TRUE(Key(VkTab));
    EXPECT_EQ(GetCurrentPieceIndex(), 1);
    EXPECT_GT(ChangedPixels(first, GrabBoard()), 50) << "another piece shows as current";
    ASSERT_TRUE(Key(VkTab, platform::MK_SHIFT));
    ASSERT_TRUE(Key(VkTab, platform::MK_SHIFT));
    EXPECT_EQ(GetCurrentPieceIndex(), 3);
    ASSERT_TRUE(Choose({"Pieces", "Next piece"}));
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
    EXPECT_EQ(ChangedPixels(first, GrabBoard()), 0);
    ASSERT_TRUE(Choose({"Pieces", "Previous piece"}));
    EXPECT_EQ(GetCurrentPieceIndex(), 3);

    // The sleeve turned in the rotate window, then exchanged with its seam partner (the
    // sleeve as it came onto the board) on the Edit bar: the upright sleeve is back where
    // the turned one was, and one undo step gives the turned one again.
    ASSERT_TRUE(Choose({"Pieces", "Next piece"}));
    ASSERT_TRUE(Choose({"Pieces", "Next piece"}));
    ASSERT_TRUE(Choose({"Pieces", "Next piece"}));
    ASSERT_EQ(GetCurrentPieceIndex(), 2);
    Celement* sleeve = Pieces().GetAt(2);
    ASSERT_NE(sleeve->GetSeamPartner(), nullptr) << "a piece on the board keeps how it came there";
    const CDoubleRect upright = Bounds(*sleeve);
    const platform::Bitmap plain = GrabBoard();
    ASSERT_TRUE(Choose({"Pieces", "Rotate..."}));
    ASSERT_NE(ToolWindows().RotateDialog, nullptr);
    ToolWindows().RotateDialog->SetDlgItemText(CRotateDlg::AngleEdit, "30");
    ToolWindows().RotateDialog->SendCommand(RotateWholePiece);
    ToolWindows().RotateDialog->SendCommand(CRotateDlg::TurnLeftButton);
    ToolWindows().RotateDialog->SendCommand(platform::IDCANCEL);
    const platform::Bitmap turned = GrabBoard();
    ASSERT_GT(ChangedPixels(plain, turned), 100) << "the sleeve turns";
    const CDoubleRect tilted = Bounds(*sleeve);
    ASSERT_TRUE(Press(201));
    Celement* partner = Pieces().GetAt(2);
    EXPECT_NE(partner, sleeve);
    EXPECT_EQ(partner->GetSeamPartner(), sleeve);
    EXPECT_EQ(EditItem(8212), "&Undo Exchange with seam partner");
    const CDoubleRect back = Bounds(*partner);
    EXPECT_NEAR(back.xmax - back.xmin, upright.xmax - upright.xmin, 1e-6) << "the upright sleeve";
    EXPECT_NEAR(back.ymax - back.ymin, upright.ymax - upright.ymin, 1e-6);
    EXPECT_NEAR(back.xmin + back.xmax, tilted.xmin + tilted.xmax, 1e-6) << "where the turned one was";
    EXPECT_NEAR(back.ymin + back.ymax, tilted.ymin + tilted.ymax, 1e-6);
    const platform::Bitmap exchanged = GrabBoard();
    Shot("template-library-exchanged");
    EXPECT_GT(ChangedPixels(turned, exchanged), 100) << "the upright sleeve shows again";
    // Its notch came along to its outline: below the piece the board stays blank.
    CDoubleRect all{};
    partner->GetExtents(1, all.xmin, all.ymin, all.xmax, all.ymax, 0, 0, 0, 0);
    const int left = BoardViewState().ViewTransform.WorldToDeviceX(all.xmin),
              right = BoardViewState().ViewTransform.WorldToDeviceX(all.xmax);
    const int below = BoardViewState().ViewTransform.WorldToDeviceY(all.ymin) + 16;  // past the frame
    int stray = 0;
    for (int y = below; y < std::min(below + 80, exchanged.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, exchanged.width); ++x)
            stray +=
                (exchanged.pixels[size_t(y) * size_t(exchanged.width) + size_t(x)] & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(stray, 0) << "nothing drawn below the sleeve";
    ASSERT_TRUE(Choose({"Edit", "&Undo Exchange with seam partner"}));
    EXPECT_LT(ChangedPixels(turned, GrabBoard()), ChangedPixels(turned, exchanged) / 10)
        << "undo gives the turned sleeve back";

    // File > New template library: every piece, under a name, in a new file.
    const std::string library = env.Path("parts.tpl");
    AnswerFileDialog(library);
    AnswerScope(PieceScopeAllPieces);
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CTextDlg::TextEdit, "Sample parts");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "New template library..."}));
    EXPECT_EQ(EntryNames(library), (std::vector<std::string>{"Front", "Back", "Sleeve", "Collar"}));

    // File > Open template library: the collar becomes the template piece. It shows in the
    // template window at the end of the pieces bar, not on the board.
    const platform::Bitmap board = GrabBoard();
    EXPECT_FALSE(PiecesBarWindows().LastPieceFrame->IsWindowVisible());
    std::vector<std::string> listed;
    AnswerFileDialog(library);
    AnswerLibrary(3, &listed);
    ASSERT_TRUE(Choose({"File", "Open template library..."}));
    EXPECT_EQ(listed, (std::vector<std::string>{"1 Front", "2 Back", "3 Sleeve", "4 Collar"}));
    ASSERT_NE(TemplatePiece(), nullptr);
    EXPECT_EQ(TemplatePiece()->GetName(), "Collar");
    EXPECT_EQ(Pieces().GetCount(1), 4);
    ASSERT_TRUE(PiecesBarWindows().LastPieceFrame->IsWindowVisible());
    const platform::Bitmap collar = GrabTemplateWindow();
    EXPECT_GT(Drawn(collar), 20) << "the collar's outline and name";
    EXPECT_EQ(ChangedPixels(board, GrabBoard()), 0) << "the board does not show it";

    // Tab never reaches the template piece: after the last piece comes the first.
    ASSERT_TRUE(Choose({"Pieces", "Next piece"}));
    ASSERT_EQ(GetCurrentPieceIndex(), 3);
    ASSERT_TRUE(Key(VkTab));
    EXPECT_EQ(GetCurrentPieceIndex(), 0);

    // File > Add to template library: the current piece joins the library's end.
    AnswerScope(PieceScopeCurrentPiece);
    ASSERT_TRUE(Choose({"File", "Add to template library..."}));
    EXPECT_EQ(EntryNames(library), (std::vector<std::string>{"Front", "Back", "Sleeve", "Collar", "Front"}));

    // File > Load template piece: the front replaces the collar in the template window.
    AnswerLibrary(4);
    ASSERT_TRUE(Choose({"File", "Load template piece..."}));
    ASSERT_NE(TemplatePiece(), nullptr);
    EXPECT_EQ(TemplatePiece()->GetName(), "Front");
    EXPECT_EQ(Pieces().GetSize(), 5) << "one template piece only";
    EXPECT_GT(ChangedPixels(collar, GrabTemplateWindow()), 20);
    Shot("template-library-front");
}

}  // namespace
