// A pattern maker tidies the internal elements of the whole sample at once: every button
// is drawn instead of drilled, then every button becomes a circle, then the circles of one
// kind go; each apply is one Undo step, the board shows the change and the saved design
// keeps it. Then every notch is cut after the outline, and the notches are set to keep
// their distance from the grade point before them and placed again in every size.
#include <cmath>
#include <filesystem>
#include <vector>

#include "patrona/dialogs/InternalsChangeDlg.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioGlobalChange : public ProgramScreenTest {
protected:
    template <class T>
    static std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            for (Cspecial_list* s = Design().PieceArray->GetAt(i)->GetFirstSpecial(); s;
                 s = s->GetNextSpecial())
                if (dynamic_cast<T*>(s))
                    codes.push_back(s->GetCode());
        return codes;
    }
    static std::vector<Cnotch*> Notches()
    {
        std::vector<Cnotch*> all;
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
            Celement* piece = Design().PieceArray->GetAt(i);
            for (int p = 0; p < piece->GetPointCount(); ++p)
                for (Cnotch* n : piece->GetPointAt(p)->GetNotches())
                    all.push_back(n);
        }
        return all;
    }
    // Runs the global change with the choices made by `choose`, applied once, then closed.
    void RunChange(const std::vector<int>& radios, bool deleting = false)
    {
        AnswerDialog([radios, deleting](platform::Dialog& d) {
            for (int id : radios) {
                CheckGroupRadio(d, id);
                d.SendCommand(id);
            }
            d.SendCommand(deleting ? int(DeleteButton) : platform::IDOK);
            d.SendCommand(platform::IDCANCEL);
        });
        if (deleting)
            AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"Internals", "Change internal elements..."}));
    }
    // Three buttons on the front piece through the button tool, without its dialog.
    void AddButtons()
    {
        ClickCell(0);
        Celement* front = GetCurrentPiece();
        ASSERT_NE(front, nullptr);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_TRUE(Choose({"Internals", "Add button"}));
        ASSERT_TRUE(Choose({"Settings", "New object dialogs"}));
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        front->GetWorldBounds(x0, y0, x1, y1);
        for (double f : {0.3, 0.45, 0.6})
            Click(x0 + f * (x1 - x0), y0 + 0.4 * (y1 - y0));
        // The pick tool, and the board drawn afresh (the tool's click marker gone).
        ASSERT_TRUE(Choose({"Internals", "Select internals"}));
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    }
    std::string UndoText() const { return UndoItem(); }
};

TEST_F(ProgramScenarioGlobalChange, ButtonsChangeConvertAndGoInOneUndoStepEachAndAreSaved)
{
    Start(SamplePath());
    AddButtons();
    const std::vector<int> buttons = Codes<CspButton>();
    const int circles = int(Codes<CspCircle>().size());
    ASSERT_FALSE(buttons.empty()) << "the sample has buttons";

    // Every button drawn: only the tens digit changes.
    RunChange({KindButtons, ScopeAll, ToMode1});
    std::vector<int> drawn = buttons;
    for (int& code : drawn)
        code = code - ModeCodeDigit(code, 1) * 10 + 10;
    EXPECT_EQ(Codes<CspButton>(), drawn);
    EXPECT_EQ(UndoText(), "&Undo Change internal elements");
    ASSERT_TRUE(Choose({"Edit", "&Undo Change internal elements"}));
    EXPECT_EQ(Codes<CspButton>(), buttons) << "one Undo brings every button back";
    // The board as the undo step left it is the picture every later undo comes back to.
    const platform::Bitmap before = GrabBoard();
    ASSERT_TRUE(Press(8249));
    EXPECT_EQ(Codes<CspButton>(), drawn);
    ASSERT_TRUE(Choose({"Edit", "&Undo Change internal elements"}));
    EXPECT_EQ(ChangedPixels(before, GrabBoard()), 0);

    // Every button a circle of the same size, in one step.
    RunChange({KindButtons, ScopeAll, ButtonsToCircles});
    EXPECT_TRUE(Codes<CspButton>().empty());
    ASSERT_EQ(int(Codes<CspCircle>().size()), circles + int(buttons.size()));
    const platform::Bitmap converted = GrabBoard();
    Shot("converted");
    EXPECT_GT(ChangedPixels(before, converted), 0) << "the circles are drawn in place of the buttons";
    ASSERT_TRUE(Choose({"Edit", "&Undo Change internal elements"}));
    EXPECT_EQ(Codes<CspButton>(), buttons);
    EXPECT_EQ(int(Codes<CspCircle>().size()), circles);
    EXPECT_EQ(ChangedPixels(before, GrabBoard()), 0);
    ASSERT_TRUE(Press(8249));
    EXPECT_EQ(int(Codes<CspCircle>().size()), circles + int(buttons.size()));

    // The circles deleted after the confirmation.
    RunChange({KindCircles, ScopeAll}, true);
    EXPECT_TRUE(Codes<CspCircle>().empty());
    EXPECT_TRUE(Codes<CspButton>().empty());

    // Saved and opened again: neither buttons nor circles.
    const std::string path = env.Path("changed.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    EXPECT_TRUE(Codes<CspCircle>().empty());
    EXPECT_TRUE(Codes<CspButton>().empty());
}

TEST_F(ProgramScenarioGlobalChange, NotchesKeepTheirDistanceFromTheGradePointInEverySize)
{
    Start(SamplePath());
    ASSERT_GT(Design().SizeCount, 1) << "the sample is graded";
    ASSERT_FALSE(Notches().empty()) << "the sample has notches";
    auto places = [] {
        std::vector<double> all;
        for (Cnotch* notch : Notches())
            for (int m = 0; m < Design().SizeCount; ++m)
                all.push_back(notch->FirstSetShape.PointDistance.GetAt(m));
        return all;
    };
    // Every notch cut after the outline: one digit of each code changes.
    std::vector<int> codes;
    for (Cnotch* notch : Notches())
        codes.push_back(notch->ModeCode % 10000 + 30000);
    RunChange({KindNotches, ScopeAll, ToTime3});
    auto notchCodes = [] {
        std::vector<int> all;
        for (Cnotch* notch : Notches())
            all.push_back(notch->ModeCode);
        return all;
    };
    EXPECT_EQ(notchCodes(), codes);
    const std::vector<double> before = places();
    AnswerDialog([](platform::Dialog& d) {
        CheckGroupRadio(d, ScopeAll);
        CheckGroupRadio(d, GradeMode2);
        d.SendCommand(platform::IDOK);
        d.SendCommand(DeleteButton);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Grading", "Notch grading..."}));
    const int base = Design().BaseSizeIndex;
    int checked = 0;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        Celement* piece = Design().PieceArray->GetAt(i);
        const int n = piece->GetPointCount();
        for (int p = 0; p < n; ++p) {
            CContourPoint* q = piece->GetPointAt(p);
            CContourPoint* s = q->IsGradePoint() ? q : piece->PrevGradePoint(q);
            for (Cnotch* notch : q->GetNotches()) {
                for (int m = 0; m < Design().SizeCount; ++m)
                    EXPECT_EQ(notch->FirstSetShape.GetModeAt(m), 2);
                if (!s)
                    continue;
                auto fromGrade = [&](int m) {
                    CContourPath* path = piece->GetSizePath(m);
                    const double a = s == q ? 0.0 : path->LengthBetween(s->GetIndex(), p);
                    return a + path->LocateDistance(p, notch->FirstSetShape.PointDistance.GetAt(m));
                };
                for (int m = 0; m < Design().SizeCount; ++m)
                    EXPECT_NEAR(fromGrade(m), fromGrade(base), 0.01) << piece->GetName() << " size " << m;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(UndoText(), "&Undo Notch grading");
    const std::vector<double> after = places();
    EXPECT_NE(after, before) << "some notch moved in some size";
    // Placing again is one step, setting the modes another.
    ASSERT_TRUE(Choose({"Edit", "&Undo Notch grading"}));
    EXPECT_EQ(places(), before);
    ASSERT_TRUE(Choose({"Edit", "&Undo Notch grading"}));
    ASSERT_TRUE(Press(8249));
    ASSERT_TRUE(Press(8249));
    EXPECT_EQ(places(), after);
    // Saved and read back, the modes stay.
    const std::string path = env.Path("notches.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    for (Cnotch* notch : Notches())
        EXPECT_EQ(notch->FirstSetShape.GetModeAt(base == 0 ? 1 : 0), 2);
    EXPECT_EQ(notchCodes(), codes);
}

}  // namespace
