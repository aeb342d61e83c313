// A pattern maker sets up the digitizer from the File menu (a Summa tablet with the
// 16-button cursor on COM1:, here a stand-in tablet on a pseudo-terminal), then traces a
// piece with the puck from File > Digitize pieces: four corners and the close button; with
// the mouse on the preview a notch and a button in their modes. OK adds the piece; Undo
// takes it away and Redo brings it back; the design is saved and read back. A second run
// traces half a piece, marks it as a half from the tablet's panel and gets the whole piece
// with its halves linked as equal segments. Judged by velmora.ini, the design, the file
// read back and the board's pixels. A third run lays a panel on the tablet and sees it in
// the preview, then maximises the dialog from its title bar and restores it.
#include <functional>
#include <string>

#include "patrona/digitizer/DigitizeDlg.h"
#include "patrona/digitizer/DigitizerSettingsDlg.h"
#include "patrona/digitizer/PanelFile.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui.h"
#include "platform/serial.h"
#include "platform/testing/PseudoTerminal.h"

namespace {

class ProgramScenarioDigitizer : public ProgramScreenTest {
protected:
    // File > Digitizer settings: the Summa with the 16-button cursor on COM1: at 1000 lines
    // per inch, with the panel file typed in when one is given.
    bool SetUpSumma(const std::string& panel = "")
    {
        using S = CDigitizerSettingsDlg;
        AnswerDialog([panel](platform::Dialog& d) {
            d.GetDlgItem(S::ModelList)->SetCurSel(DigitizerSumma);
            for (int b : {PortButtonCom1, PortButtonCom2, PortButtonCom3, PortButtonCom4})
                d.CheckDlgButton(b, b == PortButtonCom1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.CheckDlgButton(S::TextRecordsCheck, platform::BST_CHECKED);
            d.SetDlgItemText(S::DensityEdit, "1000");
            if (!panel.empty())
                d.SetDlgItemText(S::PanelEdit, panel);
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.ModalEnded());
        });
        return Choose({"File", "Digitizer settings..."});
    }
    // Sends text records and lets the dialog's timer poll them until `done`.
    static void Play(platform::testing::PseudoTerminal& tablet, CDigitizeDlg&, const std::string& lines,
                     const std::function<bool()>& done)
    {
        ASSERT_TRUE(tablet.Send(lines));
        for (int i = 0; i < 400 && !done(); ++i) {
            platform::PumpMessages();
            platform::CommWait(nullptr, 10);
        }
    }
    // A pixel of a picture as red, green, blue.
    static platform::Color PixelAt(const platform::Bitmap& b, platform::Point p)
    {
        const uint32_t v = b.pixels.at(static_cast<size_t>(p.y * b.width + p.x));
        return platform::RGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
    }
    // The tablet on the first port, the program started with an empty design.
    void StartOnTablet(const platform::testing::PseudoTerminal& tablet)
    {
        ASSERT_TRUE(tablet.ok());
        platform::SetCommPortDevice(0, tablet.slavePath());
        Start("");
        ASSERT_TRUE(NewEmptyDesign());
    }
    static std::string Record(int x, int y, int button)
    {
        return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(button) + "\r\n";
    }
};

TEST_F(ProgramScenarioDigitizer, APieceTracedOnTheTabletIsAddedWithUndoAndSaved)
{
    platform::testing::PseudoTerminal tablet;
    StartOnTablet(tablet);
    ASSERT_FALSE(HasFatalFailure());
    const int before = Design().PieceArray->GetCount(1);
    const platform::Bitmap empty = GrabBoard();

    ASSERT_TRUE(SetUpSumma());
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "digitizer", "-"),
              "Summa,com1:,16");

    // A 20 by 10 cm rectangle in counts of 1/1000 inch, then button 2 of the cursor (code
    // 2) closes it.
    AnswerDialog([&](platform::Dialog& d) {
        auto& dlg = dynamic_cast<CDigitizeDlg&>(d);
        EXPECT_TRUE(dlg.DigitizerOpen());
        EXPECT_EQ(tablet.Received().substr(0, 2), "zu") << "the tablet is set up for text records";
        const int w = 7874, h = 3937;  // 20 and 10 cm, off the menu strip at the left
        const std::string x0 = "6000", y0 = "6000", x1 = std::to_string(6000 + w),
                          y1 = std::to_string(6000 + h);
        const std::string lines = x0 + "," + y0 + ",1\r\n" + x1 + "," + y0 + ",1\r\n" + x1 + "," + y1 +
                                  ",1\r\n" + x0 + "," + y1 + ",1\r\n" + x0 + "," + y0 + ",2\r\n";
        Pump();
        const auto blank = platform::qt::GrabWidget(d);
        ASSERT_TRUE(tablet.Send(lines));
        // The timer polls the port while the dialog waits for the user.
        for (int i = 0; i < 400 && !dlg.OutlineClosed(); ++i) {
            platform::PumpMessages();
            platform::CommWait(nullptr, 10);
        }
        EXPECT_EQ(dlg.Outline()->GetPointCount(), 4) << "mode " << dlg.CurrentMode();
        EXPECT_EQ(dlg.OutlineClosed(), 1);
        Pump();
        const auto traced = platform::qt::GrabWidget(d);
        ASSERT_TRUE(blank && traced);
        EXPECT_GT(ChangedPixels(*blank, *traced), 100) << "the preview shows the traced outline";
        // With the mouse on the preview: a notch on the bottom edge, a button in the middle.
        auto click = [&](double x, double y) {
            dlg.OnMouse({platform::MouseEvent::LDown, dlg.TabletToPreview(x, y), platform::MK_LBUTTON, 0});
        };
        d.SendCommand(CDigitizeDlg::ModeNotch);
        EXPECT_EQ(d.IsDlgButtonChecked(CDigitizeDlg::ModeNotch), platform::BST_CHECKED);
        click(25.24, 15.3);
        d.SendCommand(CDigitizeDlg::ModeButton);
        click(25.24, 20.24);
        Pump();
        const auto marked = platform::qt::GrabWidget(d);
        ASSERT_TRUE(marked);
        EXPECT_GT(ChangedPixels(*traced, *marked), 10) << "the notch and the button are shown";
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Digitize pieces..."}));
    EXPECT_EQ(platform::OpenCommPortCount(), 0) << "the port is closed with the dialog";
    ASSERT_EQ(Design().PieceArray->GetCount(1), before + 1);
    Celement* piece = Design().PieceArray->GetAt(before);
    double x0, y0, x1, y1;
    piece->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    EXPECT_NEAR(x1 - x0, 7874 * 2.54 / 1000, 1e-6);
    EXPECT_NEAR(y1 - y0, 3937 * 2.54 / 1000, 1e-6);
    EXPECT_EQ(EditItem(8212), "&Undo Digitize pieces");

    ASSERT_TRUE(Press(8212));
    EXPECT_EQ(Design().PieceArray->GetCount(1), before);
    ASSERT_TRUE(Press(8249));
    ASSERT_EQ(Design().PieceArray->GetCount(1), before + 1);

    // On the board from the pieces bar, it draws.
    ClickCell(before);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    EXPECT_GT(ChangedPixels(empty, GrabBoard()), 100) << "the traced piece is drawn";

    const std::string path = env.Path("digitized.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Design().PieceArray->GetCount(1), before + 1);
    const Celement& read = *Design().PieceArray->GetAt(before);
    EXPECT_EQ(read.GetPointCount(), 4);
    int notches = 0;
    for (int i = 0; i < read.GetPointCount(); ++i)
        notches += read.GetPointAt(i)->GetNotches().GetSize();
    EXPECT_EQ(notches, 1);
    int buttons = 0;
    for (Cspecial_list* e = read.GetFirstSpecial(); e; e = e->GetNextSpecial())
        buttons += e->GetSpecialKind() == SpecialKindButton;
    EXPECT_EQ(buttons, 1);
}

// The pattern maker goes back to the first corner and presses button 1 there before
// closing: that point is the first point again, not a fifth corner. The rectangle keeps its
// four corners in the order traced, in the design and in the file read back.
TEST_F(ProgramScenarioDigitizer, ClosingOnTheFirstPointAddsNoSecondFirstPoint)
{
    platform::testing::PseudoTerminal tablet;
    StartOnTablet(tablet);
    ASSERT_FALSE(HasFatalFailure());
    const int before = Design().PieceArray->GetCount(1);
    ASSERT_TRUE(SetUpSumma());
    // Clockwise from the lower left: 20 by 10 cm in counts of 1/1000 inch.
    const int x0 = 6000, y0 = 6000, x1 = 6000 + 7874, y1 = 6000 + 3937;
    AnswerDialog([&](platform::Dialog& d) {
        auto& dlg = dynamic_cast<CDigitizeDlg&>(d);
        ASSERT_TRUE(dlg.DigitizerOpen());
        Play(tablet, dlg,
             Record(x0, y0, 1) + Record(x0, y1, 1) + Record(x1, y1, 1) + Record(x1, y0, 1) +
                 Record(x0, y0, 1) + Record(x0, y0, 2),
             [&] { return dlg.OutlineClosed() != 0; });
        ASSERT_EQ(dlg.OutlineClosed(), 1);
        EXPECT_EQ(dlg.Outline()->GetPointCount(), 4);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Digitize pieces..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), before + 1);
    const double k = 2.54 / 1000;
    const double corners[4][2] = {{x0 * k, y0 * k}, {x0 * k, y1 * k}, {x1 * k, y1 * k}, {x1 * k, y0 * k}};
    auto judge = [&](const Celement& piece) {
        ASSERT_EQ(piece.GetPointCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(piece.GetPointAt(i)->GetX(), corners[i][0], 1e-6) << i;
            EXPECT_NEAR(piece.GetPointAt(i)->GetY(), corners[i][1], 1e-6) << i;
        }
    };
    judge(*Design().PieceArray->GetAt(before));
    const std::string path = env.Path("closed.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Design().PieceArray->GetCount(1), before + 1);
    judge(*Design().PieceArray->GetAt(before));
}

// Three points on one straight line, closed and OKed, make no piece: neither when the two
// after the first are curve points (taken out with the points on a line, they left a piece
// of two points) nor when all three are corners (a piece of no area). The user is told, and
// the design gets no piece (and no undo step).
TEST_F(ProgramScenarioDigitizer, AnOutlineOnOneLineIsToldAndMakesNoPiece)
{
    platform::testing::PseudoTerminal tablet;
    StartOnTablet(tablet);
    ASSERT_FALSE(HasFatalFailure());
    const int before = Design().PieceArray->GetCount(1);
    const std::string undo = UndoItem();
    ASSERT_TRUE(SetUpSumma());
    for (int button : {3, 1}) {
        SCOPED_TRACE(button);
        AnswerDialog([&](platform::Dialog& d) {
            auto& dlg = dynamic_cast<CDigitizeDlg&>(d);
            ASSERT_TRUE(dlg.DigitizerOpen());
            Play(tablet, dlg,
                 Record(6000, 6000, 1) + Record(8000, 6000, button) + Record(10000, 6000, button) +
                     Record(6000, 6000, 2),
                 [&] { return dlg.OutlineClosed() != 0; });
            ASSERT_EQ(dlg.OutlineClosed(), 1);
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
            EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
                      "The traced outline has its points on one line: no piece is made of it.");
        });
        ASSERT_TRUE(Choose({"File", "Digitize pieces..."}));
        EXPECT_EQ(Design().PieceArray->GetCount(1), before);
        EXPECT_EQ(UndoItem(), undo);
    }
}

// A half piece: the two long sides and the far short side of a 20 by 10 cm half, traced
// from the fold line's bottom end to its top end. The panel's one cell marks it as a half,
// and OK adds the whole piece, its halves a "Mirror" set of equal shape (the default
// "EquSegmentMirror", YES). One Undo takes the piece and the set away.
TEST_F(ProgramScenarioDigitizer, AHalfPieceMarkedOnThePanelBecomesAWholePieceWithLinkedHalves)
{
    platform::testing::PseudoTerminal tablet;
    StartOnTablet(tablet);
    ASSERT_FALSE(HasFatalFailure());
    const int before = Design().PieceArray->GetCount(1);
    const std::string panel = env.Path("half.pnl");
    CPanelGrid grid;
    grid.Resize(1, 1);
    grid.Cell(0, 0).code = 52 - 16;  // the half-piece mark
    ASSERT_TRUE(grid.Save(panel));
    ASSERT_TRUE(SetUpSumma(panel));

    AnswerDialog([&](platform::Dialog& d) {
        auto& dlg = dynamic_cast<CDigitizeDlg&>(d);
        ASSERT_TRUE(dlg.DigitizerOpen());
        // The panel lies at the tablet's lower left: Panel area, then two corners.
        d.SendCommand(CDigitizeDlg::DefinePanelAreaButton);
        Play(tablet, dlg, Record(100, 100, 1) + Record(1100, 1100, 1),
             [&] { return d.GetDlgItem(CDigitizeDlg::DefinePanelAreaButton)->IsWindowEnabled(); });
        const int w = 7874, h = 3937, x0 = 6000, y0 = 6000;
        Play(tablet, dlg,
             Record(x0, y0, 1) + Record(x0 + w, y0, 1) + Record(x0 + w, y0 + h, 1) + Record(x0, y0 + h, 1) +
                 Record(600, 600, 1) + Record(x0, y0, 2),
             [&] { return dlg.OutlineClosed() != 0; });
        ASSERT_EQ(dlg.OutlineClosed(), 1);
        EXPECT_EQ(dlg.Outline()->GetPointCount(), 4);
        EXPECT_EQ(dlg.Outline()->IsTemplate(), 1) << "marked from the panel";
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Digitize pieces..."}));
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "PanelXmax", "-"), "2.79");
    ASSERT_EQ(Design().PieceArray->GetCount(1), before + 1);
    Celement* piece = Design().PieceArray->GetAt(before);
    EXPECT_EQ(piece->GetPointCount(), 6) << "both halves";
    double x0, y0, x1, y1;
    piece->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    // Turned onto its base line, which lies on the fold line: 10 cm along it, twice 20 across.
    EXPECT_NEAR(x1 - x0, 3937 * 2.54 / 1000, 1e-6);
    EXPECT_NEAR(y1 - y0, 2 * 7874 * 2.54 / 1000, 1e-6);
    const CEqualSegmentSet* set = EqualSegmentSets();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Name, "Mirror");
    EXPECT_EQ(set->Kind, EqualSegmentShape);
    EXPECT_EQ(set->MemberCount(), 2);
    EXPECT_EQ(set->Members->PieceId, piece->GetId());

    ASSERT_TRUE(Press(8212));
    EXPECT_EQ(Design().PieceArray->GetCount(1), before);
    EXPECT_EQ(EqualSegmentSets(), nullptr) << "the set goes with the piece";
    ASSERT_TRUE(Press(8249));
    ASSERT_EQ(Design().PieceArray->GetCount(1), before + 1);
    ASSERT_NE(EqualSegmentSets(), nullptr);

    // The design keeps the set.
    const std::string path = env.Path("mirrored.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    EXPECT_EQ(EqualSegmentSets(), nullptr);
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Design().PieceArray->GetCount(1), before + 1);
    EXPECT_EQ(Design().PieceArray->GetAt(before)->GetPointCount(), 6);
    ASSERT_NE(EqualSegmentSets(), nullptr);
    EXPECT_EQ(EqualSegmentSets()->Name, "Mirror");
    EXPECT_EQ(EqualSegmentSets()->MemberCount(), 2);
}

// A panel of 2 rows by 3 columns laid on the tablet from (2.54, 2.54) to (17.78, 12.7) cm:
// the preview shows it in the panel colour with its cells ruled, beside the cursor's keys of
// the 16-button cursor. Maximised from the title bar, the preview grows and OK follows its
// bottom edge; restored, both go back.
TEST_F(ProgramScenarioDigitizer, ThePanelShowsInThePreviewWhichFollowsAMaximisedDialog)
{
    platform::testing::PseudoTerminal tablet;
    StartOnTablet(tablet);
    ASSERT_FALSE(HasFatalFailure());
    const std::string panel = env.Path("six.pnl");
    CPanelGrid grid;
    ASSERT_TRUE(grid.Resize(2, 3));
    ASSERT_TRUE(grid.Save(panel));
    ASSERT_TRUE(SetUpSumma(panel));

    bool answered = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto& dlg = dynamic_cast<CDigitizeDlg&>(d);
        ASSERT_TRUE(dlg.DigitizerOpen());
        for (int id : CDigitizeDlg::TextRecordInfo)
            EXPECT_TRUE(d.GetDlgItem(id)->IsWindowVisible()) << id;
        for (int id : CDigitizeDlg::BinaryRecordInfo)
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;
        EXPECT_NE(d.GetDlgItemText(22893).find("C step back"), std::string::npos);

        d.SendCommand(CDigitizeDlg::DefinePanelAreaButton);
        Play(tablet, dlg, Record(1000, 1000, 1) + Record(7000, 5000, 1),
             [&] { return d.GetDlgItem(CDigitizeDlg::DefinePanelAreaButton)->IsWindowEnabled(); });
        ASSERT_EQ(dlg.PanelAreaState(), 0);
        // Cell centres in the panel colour; the lines between the columns black.
        auto judge = [&](const char* when) {
            SCOPED_TRACE(when);
            Pump();
            const auto shown = platform::qt::GrabWidget(d);
            ASSERT_TRUE(shown);
            const platform::Color colour = CColorTable::GetColor(CDigitizeDlg::PanelAreaColour);
            const double x0 = 2.54, y0 = 2.54, w = (17.78 - 2.54) / 3, h = (12.7 - 2.54) / 2;
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col)
                    EXPECT_EQ(
                        PixelAt(*shown, dlg.TabletToPreview(x0 + w * (col + 0.5), y0 + h * (row + 0.5))),
                        colour)
                        << row << " " << col;
            for (int col = 1; col < 3; ++col)
                EXPECT_EQ(PixelAt(*shown, dlg.TabletToPreview(x0 + w * col, y0 + h / 2)),
                          platform::RGB(0, 0, 0));
            EXPECT_EQ(PixelAt(*shown, dlg.TabletToPreview(x0 + w / 2, y0 + h)), platform::RGB(0, 0, 0));
            // Off the panel and the menu strip: the preview's background.
            EXPECT_EQ(PixelAt(*shown, dlg.TabletToPreview(30, 20)),
                      CColorTable::GetColor(CDigitizeDlg::PreviewBackgroundColour));
        };
        judge("restored");
        const platform::Rect size = d.GetWindowRect(), preview = dlg.PreviewRect(),
                             ok = d.GetDlgItem(platform::IDOK)->GetWindowRect();

        ASSERT_TRUE(platform::qt::PressMaximizeButton(d, true));
        Pump();
        EXPECT_TRUE(d.IsZoomed());
        const int dw = d.GetWindowRect().Width() - size.Width(),
                  dh = d.GetWindowRect().Height() - size.Height();
        ASSERT_GT(dh, 0);
        EXPECT_EQ(dlg.PreviewRect().Width(), preview.Width() + dw);
        EXPECT_EQ(dlg.PreviewRect().Height(), preview.Height() + dh);
        EXPECT_EQ(d.GetDlgItem(platform::IDOK)->GetWindowRect().top, ok.top + dh);
        judge("maximised");

        ASSERT_TRUE(platform::qt::PressMaximizeButton(d, false));
        Pump();
        EXPECT_FALSE(d.IsZoomed());
        EXPECT_EQ(d.GetWindowRect().Width(), size.Width());
        EXPECT_EQ(d.GetWindowRect().Height(), size.Height());
        EXPECT_EQ(dlg.PreviewRect(), preview);
        EXPECT_EQ(d.GetDlgItem(platform::IDOK)->GetWindowRect(), ok);
        judge("restored again");
        answered = true;
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Digitize pieces..."}));
    EXPECT_TRUE(answered);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "PanelXmax", "-"), "17.78");
}

}  // namespace
