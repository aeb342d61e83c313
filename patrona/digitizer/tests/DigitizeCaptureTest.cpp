// The capture modes of the digitizing dialog: grading by digitizing every size, notches
// (with their codes and directions), buttons, internal lines and circles, darts, internal
// contours, the pending two-click objects, and the piece they all end up in; plus the
// notch geometry the capture uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "patrona/digitizer/DigitizeDlg.h"
#include "patrona/digitizer/DigitizeGeometry.h"
#include "patrona/digitizer/PanelFile.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "resources/patrona_res/patrona_res.h"
#include "patrona/piece/ModelHooks.h"

namespace {

using Pts = std::vector<std::pair<double, double>>;
constexpr std::pair<int, int> Refused{130, 450};

class DigitizeCaptureTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::SetCurrentResourceModule(LoadPatronaRes());  // the dialog's template
        platform::SetCommPortDevice(1, "/nonexistent/tablet");
        // The menu strip off the pieces the cases trace.
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "MenuXmin", "900");
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "MenuXmax", "905");
        ModelHooks().AppMessageBox = [](const std::string&, int) { return 1; };
    }
    int Run(const std::function<void(CDigitizeDlg&)>& work)
    {
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            work(dynamic_cast<CDigitizeDlg&>(d));
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        return RunDigitizeDialog(nullptr);
    }
    static void Trace(CDigitizeDlg& d, const Pts& points)
    {
        for (auto [x, y] : points)
            d.DispatchButton(1, x, y, 0);
    }
    static void Mode(CDigitizeDlg& d, int id) { d.SendCommand(id); }
    static std::pair<int, int> LastTone()
    {
        const auto& t = platform::headless::Tones();
        return t.empty() ? std::pair{0, 0} : t.back();
    }
    Celement* LastPiece() { return Design().PieceArray->GetAt(Design().PieceArray->GetSize() - 1); }
    static std::vector<Cnotch*> Notches(const Celement& piece)
    {
        std::vector<Cnotch*> out;
        for (int i = 0; i < piece.GetPointCount(); ++i)
            for (Cnotch* n : piece.GetPointAt(i)->GetNotches())
                out.push_back(n);
        return out;
    }
    static std::vector<Cspecial_list*> Specials(const Celement& piece, int kind)
    {
        std::vector<Cspecial_list*> out;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == kind)
                out.push_back(s);
        return out;
    }
};

TEST_F(DigitizeCaptureTest, GradingVisitsEverySizeButTheBaseAndStoresStepsFromTheBase)
{
    Design().SizeCount = 5;
    Design().BaseSizeIndex = 2;
    Run([&](CDigitizeDlg& d) {
        d.DispatchButton(1, 10, 10, 0);
        Mode(d, CDigitizeDlg::ModeGrade);
        EXPECT_EQ(d.NextGradeSize(), 0);
        const Pts clicks = {{9, 9}, {9.5, 9.5}, {10.6, 10.6}, {11.4, 11.4}};
        for (auto [x, y] : clicks)
            d.DispatchButton(1, x, y, 0);
        EXPECT_EQ(d.NextGradeSize(), -1);
        const auto before = platform::headless::Tones().size();
        d.DispatchButton(1, 12, 12, 0);
        EXPECT_EQ(platform::headless::Tones().size(), before + 1);
        EXPECT_EQ(LastTone(), Refused) << "every size is done";
        const CContourPoint& p = *d.Outline()->GetFirstPoint();
        const double dx[] = {-0.5, -0.5, 0, 0.6, 0.8};
        for (int s = 0; s < 5; ++s) {
            EXPECT_NEAR(p.GetDX(s), dx[s], 1e-9) << s;
            EXPECT_NEAR(p.GetDY(s), dx[s], 1e-9) << s;
        }
    });
    // With one size the grade mode cannot be chosen and refuses at once.
    Design().SizeCount = 1;
    Design().BaseSizeIndex = 0;
    Run([&](CDigitizeDlg& d) {
        EXPECT_FALSE(d.GetDlgItem(CDigitizeDlg::ModeGrade)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CDigitizeDlg::ShowAllSizesCheck)->IsWindowEnabled());
        d.DispatchButton(1, 10, 10, 0);
        Mode(d, CDigitizeDlg::ModeGrade);
        d.DispatchButton(1, 11, 11, 0);
        EXPECT_EQ(LastTone(), Refused);
    });
}

TEST_F(DigitizeCaptureTest, ANotchGradedByDigitizingKeepsItsPlaceInEachSize)
{
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 1;
    Run([&](CDigitizeDlg& d) {
        Trace(d, {{0, 0}, {0, 30}, {30, 30}, {30, 0}});
        Mode(d, CDigitizeDlg::ModeNotch);
        d.DispatchButton(1, 15, 30.02, 0);
        Mode(d, CDigitizeDlg::ModeGrade);
        d.DispatchButton(1, 10, 30.5, 0);
        d.DispatchButton(1, 20, 29.5, 0);
        d.DispatchButton(2, 0, 0, 0);
        d.SendCommand(platform::IDOK);
    });
    const auto notches = Notches(*LastPiece());
    ASSERT_EQ(notches.size(), 1u);
    const CNotchShape& shape = notches[0]->FirstSetShape;
    const double expected[] = {10, 15, 20};
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(shape.BaseX.GetAt(s), expected[s], 0.05) << s;
        EXPECT_NEAR(shape.BaseY.GetAt(s), 30, 0.05) << s;
        EXPECT_GE(shape.GetModeAt(s), 0) << "no digitizing mark is left";
    }
}

TEST_F(DigitizeCaptureTest, NotchCodesFollowTheDigitsAndTheSettings)
{
    struct Case {
        int kind;  // list entry
        int tool, cls;
        bool directed;
        const char* key;
        const char* value;
        int code;
    } cases[] = {
        {1, -1, -1, false, nullptr, nullptr, 10010},  // no keys: tool 1, class 1
        {1, 0, -1, false, nullptr, nullptr, 20000},   // tool 0: class 0 becomes 2 and stays
        {0, 0, -1, true, nullptr, nullptr, 10010},    // a directed T notch: tool 0 becomes 1
        {1, -1, -1, false, "NotchModeV", "4", 20040},
        {1, -1, -1, false, "NotchModeV", "7", 10010},  // not an allowed tool: 1
        {1, -1, 3, false, nullptr, nullptr, 30010},
    };
    for (const Case& c : cases) {
        platform::DeleteProfileKey(platform::kVelmoraIni, "Patrona", "NotchModeV");
        if (c.key)
            platform::WriteProfileString(platform::kVelmoraIni, "Patrona", c.key, c.value);
        Run([&](CDigitizeDlg& d) {
            d.GetDlgItem(CDigitizeDlg::NotchKindList)->SetCurSel(c.kind);
            d.SendCommand(CDigitizeDlg::NotchKindList, platform::CBN_SELCHANGE);
            d.SetCodeDigits(c.tool, c.cls);
            Trace(d, {{0, 0}, {20, 0}, {20, 20}});
            Mode(d, c.directed ? CDigitizeDlg::ModeDirectedNotch : CDigitizeDlg::ModeNotch);
            d.DispatchButton(1, 10, 0.05, 0);
            const auto notches = Notches(*d.Outline());
            ASSERT_EQ(notches.size(), 1u) << c.code;
            EXPECT_EQ(notches[0]->ModeCode, c.code);
            EXPECT_EQ(notches[0]->Kind, c.kind == 0 ? 10 : 11);
            // On the nearest segment, the point before it its anchor.
            EXPECT_EQ(d.Outline()->GetPointAt(0)->GetNotches().GetSize(), 1);
            EXPECT_NEAR(notches[0]->FirstSetShape.BaseY.GetAt(0), 0.025, 1e-9);
        });
    }
}

TEST_F(DigitizeCaptureTest, ObjectsOfEachModeEndUpInTheCompletedPiece)
{
    const int before = Design().PieceArray->GetSize();
    const int made = Run([&](CDigitizeDlg& d) {
        Trace(d, {{0, 0}, {0, 30}, {30, 30}, {30, 0}});
        // A notch with a direction: the second click gives it.
        Mode(d, CDigitizeDlg::ModeDirectedNotch);
        d.DispatchButton(1, 15, 30.05, 0);
        EXPECT_EQ(LastTone().first, 110) << "first click of two";
        d.DispatchButton(1, 15, 25, 0);
        EXPECT_EQ(LastTone().first, 115) << "done";
        // A button; a line start pending, cancelled by a button; a line; a circle.
        Mode(d, CDigitizeDlg::ModeLine);
        d.DispatchButton(1, 5, 5, 0);
        Mode(d, CDigitizeDlg::ModeButton);
        d.DispatchButton(1, 10, 10, 0);
        Mode(d, CDigitizeDlg::ModeLine);
        d.DispatchButton(1, 5, 20, 0);
        d.DispatchButton(1, 25, 20, 0);
        Mode(d, CDigitizeDlg::ModeCircle);
        d.DispatchButton(1, 20, 10, 0);
        d.DispatchButton(1, 22, 10, 0);
        // A dart at the second point, its tip inside.
        Mode(d, CDigitizeDlg::ModeDart);
        d.DispatchButton(1, 40, 40, 0);
        EXPECT_EQ(LastTone(), Refused) << "no point near";
        d.DispatchButton(1, 0, 30, 0);
        d.DispatchButton(1, 5, 25, 0);
        // An internal contour of three points, closed.
        d.SendCommand(CDigitizeDlg::ModeInternal);
        EXPECT_EQ(d.InternalMode(), 1);
        EXPECT_EQ(d.CurrentMode(), CDigitizeDlg::ModePoint);
        Trace(d, {{12, 12}, {18, 12}, {18, 18}});
        d.DispatchButton(2, 0, 0, 0);
        d.SendCommand(CDigitizeDlg::ModeInternal);
        EXPECT_EQ(d.InternalMode(), 0);
        d.DispatchButton(2, 0, 0, 0);
        EXPECT_EQ(d.OutlineClosed(), 1);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(made, 1);
    ASSERT_EQ(Design().PieceArray->GetSize(), before + 1);
    const Celement& piece = *LastPiece();
    EXPECT_EQ(piece.GetPointCount(), 4);
    const auto notches = Notches(piece);
    ASSERT_EQ(notches.size(), 1u);
    EXPECT_NEAR(notches[0]->Angle, 0, 1e-6) << "the notch points straight in";
    ASSERT_EQ(Specials(piece, SpecialKindButton).size(), 1u);
    ASSERT_EQ(Specials(piece, SpecialKindLine).size(), 1u) << "the cancelled line left nothing";
    const auto* line = static_cast<CspLine*>(Specials(piece, SpecialKindLine)[0]);
    EXPECT_NEAR(
        std::hypot(line->End(2).GetX() - line->End(1).GetX(), line->End(2).GetY() - line->End(1).GetY()), 20,
        1e-9);
    ASSERT_EQ(Specials(piece, SpecialKindCircle).size(), 1u);
    EXPECT_NEAR(static_cast<CspCircle*>(Specials(piece, SpecialKindCircle)[0])->GetRadius(), 2, 1e-9);
    EXPECT_EQ(Specials(piece, SpecialKindContour).size(), 1u);
    int darts = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (CAttachedObject* a = piece.GetPointAt(i)->GetFirstAttached(); a; a = a->GetNextAttached())
            if (auto* dart = dynamic_cast<Cmatper*>(a)) {
                ++darts;
                EXPECT_EQ(dart->GetPointOffset(), 2);
            }
    EXPECT_EQ(darts, 1);
}

TEST_F(DigitizeCaptureTest, UndoAndModeChangesCancelAPendingPick)
{
    Run([&](CDigitizeDlg& d) {
        Trace(d, {{0, 0}, {0, 30}, {30, 30}});
        Mode(d, CDigitizeDlg::ModeDart);
        d.DispatchButton(1, 30, 30, 0);  // picks the last point
        d.DispatchButton(12, 0, 0, 0);   // which undo takes away
        EXPECT_EQ(d.Outline()->GetPointCount(), 2);
        d.DispatchButton(1, 5, 25, 0);  // a first click again: nothing near, refused
        EXPECT_EQ(LastTone(), Refused);
        // A directed-notch pick does not carry into the dart mode.
        Mode(d, CDigitizeDlg::ModeDirectedNotch);
        d.DispatchButton(1, 0.05, 15, 0);
        Mode(d, CDigitizeDlg::ModeDart);
        d.DispatchButton(1, 5, 5, 0);
        EXPECT_EQ(LastTone(), Refused) << "a first click, not the dart point of the notch's pick";
        // Button 2 with two points closes nothing but sounds.
        d.DispatchButton(2, 0, 0, 0);
        EXPECT_EQ(d.OutlineClosed(), 0);
        EXPECT_EQ(LastTone(), (std::pair{102, 300}));
    });
}

TEST_F(DigitizeCaptureTest, NotchGeometry)
{
    std::unique_ptr<Celement> piece(CreateNewPiece(0));
    for (auto [x, y] : Pts{{0, 0}, {10, 0}, {10, 10}})
        piece->AppendPointCopy(CContourPoint(x, y, 0, 0), 0);
    // Far from every segment: no segment, the position stays.
    double x = 5, y = 3;
    EXPECT_EQ(FindNotchSegment(*piece, x, y, 0.5), nullptr);
    EXPECT_EQ(y, 3);
    x = 4;
    y = 0.2;
    EXPECT_EQ(FindNotchSegment(*piece, x, y, 0.5), piece->GetPointAt(0));
    EXPECT_NEAR(y, 0.1, 1e-12);
    // The angle against the segment's normal: a notch pointing along +y is 0, along -y -180.
    for (auto [endY, angle] : {std::pair{-1.0, 0.0}, std::pair{1.0, -180.0}}) {
        Cnotch* n = CreateNotch(piece->GetPointAt(0), 10, 10010, 4, 0, 1);
        n->FirstSetShape.EndX.SetAt(0, 4);
        n->FirstSetShape.EndY.SetAt(0, endY);
        EXPECT_NEAR(std::fabs(NotchAngleToContour(*piece, *piece->GetPointAt(0), *n, 0)), std::fabs(angle),
                    1e-9);
        DeleteNotch(n, piece->GetPointAt(0));
    }
}

// The panel's commands for what the next objects take and for the piece's buffer, and puck
// typing of a grade rule's name.
TEST_F(DigitizeCaptureTest, PanelCommandsSetTheNextObjectsAndTheBuffer)
{
    CPanelGrid grid;
    grid.Resize(2, 10);
    const int codes[10] = {76, 32, 38, 50, 59, 44, 71, 42, 75, 61};  // commands; cell code = command - 16
    for (int c = 0; c < 10; ++c)
        grid.Cell(0, c).code = static_cast<uint16_t>(codes[c] - 16);
    grid.Cell(1, 0).text = "2";
    grid.Cell(1, 1).text = "FRONT";
    ASSERT_TRUE(grid.Save(env.Path("cmds.pnl")));
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "Panel", env.Path("cmds.pnl"));
    // The panel over (0, 0)-(10, 2): cell (row, column) at (column + 0.5, 1.5 - row).
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "PanelXmax", "10");
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "PanelYmax", "2");
    Run([&](CDigitizeDlg& d) {
        auto press = [&](int row, int column, int button = 1) {
            d.DispatchButton(button, column + 0.5, 1.5 - row, 0);
        };
        press(0, 0);
        EXPECT_EQ(LastTone(), Refused) << "no buffer width yet";
        press(0, 1);
        press(1, 0);
        press(0, 1);
        EXPECT_NEAR(d.PieceAttributes()->GetBufferWidth(), 2, 1e-9);
        press(0, 0);
        EXPECT_EQ(d.PieceAttributes()->GetBufferMode(), 201);
        press(0, 2);
        EXPECT_EQ(d.NotchKind(), 13) << "L";
        press(0, 3);
        press(0, 4);
        EXPECT_EQ(d.ToolDigit(), 6);
        EXPECT_EQ(d.ClassDigit(), 2);
        press(0, 9);
        EXPECT_EQ(d.ToolDigit(), -1);
        press(0, 5);
        press(0, 6);
        EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "NotchDefaultGrading", "?"),
                  "2");
        EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "DartDrillMode", "?"), "Cut");
        press(0, 7);
        EXPECT_EQ(d.InternalMode(), 1);
        press(0, 7);
        EXPECT_EQ(d.InternalMode(), 0);
        // A rule's name typed between two presses of button 14; without a rule library it
        // cannot be applied.
        Trace(d, {{20, 20}, {30, 20}});
        d.DispatchButton(14, 40, 40, 0);
        EXPECT_TRUE(d.Typing());
        press(1, 1);
        d.DispatchButton(14, 40, 40, 0);
        EXPECT_FALSE(d.Typing());
        EXPECT_EQ(d.RuleName(), "FRONT");
        EXPECT_EQ(LastTone(), Refused);
        d.DispatchButton(10, 40, 40, 0);
        EXPECT_EQ(LastTone(), Refused);
    });
}

// A panel of one cell at (0, 0)-(1, 1) cm whose command marks the outline as a half piece.
void UseMirrorHalfPanel(const std::string& path)
{
    CPanelGrid grid;
    grid.Resize(1, 1);
    grid.Cell(0, 0).code = 52 - 16;
    ASSERT_TRUE(grid.Save(path));
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "Panel", path);
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "PanelXmax", "1");
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "PanelYmax", "1");
}

// A half piece marked from the panel is completed by its mirror image about the line from
// its last traced point back to the first.
TEST_F(DigitizeCaptureTest, AMarkedHalfPieceIsCompletedByItsMirrorImage)
{
    UseMirrorHalfPanel(env.Path("half.pnl"));
    const int before = Design().PieceArray->GetSize();
    Run([&](CDigitizeDlg& d) {
        d.DispatchButton(1, 0.5, 0.5, 0);
        EXPECT_EQ(LastTone(), Refused) << "no outline to mark yet";
        Trace(d, {{20, 10}, {30, 10}, {30, 40}, {20, 40}});
        d.DispatchButton(1, 0.5, 0.5, 0);
        EXPECT_EQ(d.Outline()->IsTemplate(), 1);
        d.DispatchButton(2, 50, 50, 0);  // off the panel
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(Design().PieceArray->GetSize(), before + 1);
    Celement& piece = *LastPiece();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    // The base line defaults to the mirror line, so the piece lies turned onto it: 30 along
    // it, and both halves of 10 across.
    EXPECT_NEAR(x1 - x0, 30, 1e-6);
    EXPECT_NEAR(y1 - y0, 20, 1e-6) << "both halves";
}

// A half whose first point grades off the mirror line (x = 20) in the sizes beside the base:
// "EquSegmentMirror" decides whether the user is asked to align the grading, and how the
// halves of the whole piece are related.
TEST_F(DigitizeCaptureTest, TheMirrorSettingDecidesTheGradingQuestionAndTheLinkOfTheHalves)
{
    struct Case {
        const char* setting;
        int answer;
        int questions;
        int points;              // 6 mirrored, 4 the half as traced
        int kind;                // of the "Mirror" set; -1 none
        bool clockwise = false;  // traced so, the half is not reversed
    };
    const Case cases[] = {
        {"YES", platform::IDOK, 1, 6, EqualSegmentShape},
        {"YES", platform::IDCANCEL, 1, 4, -1},
        {"y", platform::IDOK, 1, 6, EqualSegmentShape},
        {"YES", platform::IDOK, 1, 6, EqualSegmentShape, true},
        {"LENGTH", platform::IDOK, 0, 6, EqualSegmentBaseLength},
        {"NO", platform::IDOK, 0, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.answer) + (c.clockwise ? " cw" : ""));
        SetUp();  // a fresh design for each case
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        UseMirrorHalfPanel(env.Path("half.pnl"));
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "EquSegmentMirror", c.setting);
        int questions = 0;
        ModelHooks().AppMessageBox = [&](const std::string&, int type) {
            if ((type & 0xF) != static_cast<int>(platform::MB_OKCANCEL))
                return static_cast<int>(platform::IDOK);  // the tablet that is not there
            ++questions;
            EXPECT_TRUE(type & platform::MB_ICONQUESTION);
            return c.answer;
        };
        Run([&](CDigitizeDlg& d) {
            const double y0 = c.clockwise ? 40 : 10, y1 = c.clockwise ? 10 : 40;
            Trace(d, {{20, y0}});
            Mode(d, CDigitizeDlg::ModeGrade);
            Trace(d, {{19, y0}, {21, y0}});  // sizes 0 and 2
            Mode(d, CDigitizeDlg::ModePoint);
            Trace(d, {{30, y0}, {30, y1}, {20, y1}});
            d.DispatchButton(1, 0.5, 0.5, 0);
            ASSERT_EQ(d.Outline()->IsTemplate(), 1);
            d.DispatchButton(2, 50, 50, 0);
            d.SendCommand(platform::IDOK);
        });
        EXPECT_EQ(questions, c.questions);
        ASSERT_EQ(Design().PieceArray->GetSize(), 1);
        const Celement& piece = *LastPiece();
        ASSERT_EQ(piece.GetPointCount(), c.points);
        // The piece lies turned onto its base line, which runs along the mirror line: the
        // x axis. The traced first point lies on it at the base size; in the other sizes it
        // is 1 cm off unless the grading was aligned.
        const bool aligned = c.answer == platform::IDOK && c.questions == 1;
        int onLine = 0, leaving = 0;
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const CContourPoint& p = *piece.GetPointAt(i);
            if (std::abs(p.GetY()) > 1e-6)
                continue;
            ++onLine;
            double off = 0;
            for (int s = 0; s < 3; ++s)
                off = std::max(off, std::abs(PositionAt(p, s).y));
            if (off > 1e-6) {
                ++leaving;
                EXPECT_NEAR(off, 1, 1e-6) << i;
            }
        }
        EXPECT_EQ(onLine, 2) << "the two ends of the mirror line";
        EXPECT_EQ(leaving, aligned ? 0 : 1);
        const CEqualSegmentSet* set = EqualSegmentSets();
        EXPECT_EQ(set ? set->Kind : -1, c.kind);
        if (set) {
            EXPECT_EQ(set->Name, "Mirror");
            EXPECT_EQ(set->MemberCount(), 2);
            EXPECT_EQ(set->Members->PieceId, piece.GetId());
        }
    }
}

}  // namespace
