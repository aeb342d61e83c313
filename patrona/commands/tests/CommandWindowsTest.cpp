// The windows of insert along segment and point at distance as a person uses them on a
// 40 x 40 square: controls show the dialog's choices and follow its rules, OK places the
// objects, Cancel changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "patrona/commands/InsertAlongSegment.h"
#include "patrona/commands/PointAtDistance.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

using platform::Dialog;
using P = std::pair<double, double>;

// Opens the two windows through their command functions and plays the user with a queued answer.
// AnswerDialog is called before the command and returns a flag that tells whether the window
// really came up; without that check, expectations inside an answer that never ran would pass
// unnoticed. Results are read from the piece's notches and from the undo step count, which is
// compared with its value before the command. The square runs from (10,10) to (50,50), with point
// 0 at (10,10) and point 1 at (10,50).
class CommandWindowsTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        m_piece = PieceBuilder().Box(10, 10, 50, 50).SyncSizes().OnBoard().Current().Add();
    }
    void TearDown() override
    {
        // A queued answer that no window consumed would mean that a command did not open its
        // dialog. This is checked before the base class tears down.
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
        PatronaTest::TearDown();
    }
    // Collects one (x, y) per notch, taken from the first entry of its base coordinates, in
    // contour order.
    std::vector<P> NotchPlaces() const
    {
        std::vector<P> out;
        for (int i = 0; i < m_piece->GetPointCount(); ++i)
            for (Cnotch* n : m_piece->GetPointAt(i)->GetNotches())
                out.emplace_back(n->FirstSetShape.BaseX.GetAt(0), n->FirstSetShape.BaseY.GetAt(0));
        return out;
    }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    static bool Shown(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }

    Celement* m_piece = nullptr;
};

enum : int { Notches = 1467, Buttons = 1480, Lines = 1468, Draw = 1446, Quality = 1447, Drill = 1449 };
// LengthLabel is the caption beside the length field. Its text switches between Length and Radius
// with the chosen type.
enum : int {
    Count = 1470,
    Divide = 1471,
    Spacing = 1473,
    LengthLabel = 1475,
    Angle = 1478,
    ReverseLine = 1312
};

// Walks through the three types in one open window, as the rules depend on the type chosen last.
// Notches is chosen again before Divide, because Spacing must be seen enabled before Divide
// disables it.
TEST_F(CommandWindowsTest, TheInsertAlongWindowFollowsTheTypeAndShares)
{
    const int steps = Steps();
    auto ran = AnswerDialog([](Dialog& d) {
        EXPECT_TRUE(DlgChecked(d, Notches));
        EXPECT_TRUE(DlgChecked(d, Draw));
        EXPECT_FALSE(DlgChecked(d, Divide));
        EXPECT_EQ(d.GetDlgItemText(Count), "2");
        EXPECT_FALSE(DlgEnabled(d, Drill));
        EXPECT_FALSE(DlgEnabled(d, ReverseLine));
        d.SendCommand(Lines);
        EXPECT_FALSE(DlgChecked(d, Notches));
        EXPECT_TRUE(DlgEnabled(d, Quality));
        EXPECT_TRUE(DlgEnabled(d, ReverseLine));
        d.SendCommand(Buttons);
        EXPECT_EQ(d.GetDlgItemText(LengthLabel), "Radius");
        EXPECT_FALSE(DlgEnabled(d, Angle));
        EXPECT_TRUE(DlgEnabled(d, Drill));
        d.SendCommand(Notches);
        EXPECT_EQ(d.GetDlgItemText(LengthLabel), "Length");
        EXPECT_TRUE(DlgEnabled(d, Spacing));
        // Dividing sets the places by count, so the spacing is no longer open to input.
        d.SendCommand(Divide);
        EXPECT_FALSE(DlgEnabled(d, Spacing));
        // An unreadable count keeps the window open.
        DlgType(d, Count, "four");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        DlgType(d, Count, "4");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    OnInsertAlongSegment();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(NotchPlaces().size(), 4u);
    // All four notches belong to a single undo step.
    EXPECT_EQ(Steps(), steps + 1);

    // The second window is cancelled after a change to its count, so the totals must stay at four
    // notches and one step.
    ran = AnswerDialog([](Dialog& d) {
        DlgType(d, Count, "3");
        d.SendCommand(platform::IDCANCEL);
    });
    OnInsertAlongSegment();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(NotchPlaces().size(), 4u);
    EXPECT_EQ(Steps(), steps + 1);
}

// A field the user can reach that cannot be read is named and keeps the window open; the
// corrected field places the objects.
TEST_F(CommandWindowsTest, TheInsertAlongWindowRefusesAFieldItCannotRead)
{
    enum : int { LengthEdit = 1476 };
    struct Case {
        const char* name;
        int type, field;
        const char* named;
    };
    // The last column is the caption that the message must begin with. The button's radius and a
    // notch's length use the same edit field, so the name has to follow the type.
    const Case cases[] = {{"spacing", Notches, Spacing, "Spacing"},
                          {"a button's radius", Buttons, LengthEdit, "Radius"},
                          {"a line's angle", Lines, Angle, "Angle (degrees)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> told;
        // Installed anew for each case because it writes to that round's list of messages.
        ModelHooks().AppMessageBox = [&](const std::string& text, int) {
            told.push_back(text);
            return platform::IDOK;
        };
        const size_t before = NotchPlaces().size();
        auto ran = AnswerDialog([&](Dialog& d) {
            d.SendCommand(c.type);
            // Out of reach, an unreadable field is no hindrance.
            if (c.type == Buttons)
                DlgType(d, Angle, "steep");
            // The window's own text is kept so that the final OK tests a value it had offered
            // itself.
            const std::string kept = d.GetDlgItemText(c.field);
            const std::vector<std::string> unreadable = {"abc", "inf", "nan", "1.5x"};
            for (const std::string& text : unreadable) {
                DlgType(d, c.field, text);
                d.SendCommand(platform::IDOK);
                EXPECT_FALSE(d.ModalEnded()) << text;
                // Once the window has closed by mistake, more input would only blur the failure.
                if (d.ModalEnded())
                    return;
                ASSERT_FALSE(told.empty()) << text;
                // rfind with position 0 can match only at the start, so this tests that the
                // message begins with the caption.
                EXPECT_EQ(told.back().rfind(c.named, 0), 0u) << told.back();
            }
            // Exactly one message per refusal. For buttons this also shows that the disabled angle
            // field was never complained about.
            EXPECT_EQ(told.size(), unreadable.size());
            DlgType(d, c.field, kept);
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.ModalEnded());
            // The accepted OK adds no message, even with "steep" still in the angle field of the
            // button case.
            EXPECT_EQ(told.size(), unreadable.size());
        });
        OnInsertAlongSegment();
        EXPECT_TRUE(*ran);
        if (c.type == Notches) {
            // Two is the count the window proposes, which this test leaves alone.
            EXPECT_EQ(NotchPlaces().size(), before + 2);
        }
    }
}

enum : int { NotchRadio = 139, PointRadio = 146, AlongRadio = 23481, OffsetRadio = 23480 };
enum : int { FirstEdit = 23484, SecondEdit = 23486, AlongLabel = 23483 };

// Point 0 is both ends of the selection. The answer switches to offset first and then to notch, to
// show that the notch choice takes the window back to the along-contour fields.
TEST_F(CommandWindowsTest, ThePointAtDistanceWindowShowsTheFieldsOfItsChoice)
{
    SelectContourPointRange(m_piece->GetPointAt(0), m_piece->GetPointAt(0), 0, 1, 0);
    const int steps = Steps();
    auto ran = AnswerDialog([](Dialog& d) {
        EXPECT_TRUE(DlgChecked(d, PointRadio));
        EXPECT_TRUE(DlgChecked(d, AlongRadio));
        EXPECT_FALSE(Shown(d, SecondEdit));
        EXPECT_TRUE(Shown(d, AlongLabel));
        d.SendCommand(OffsetRadio);
        EXPECT_TRUE(DlgChecked(d, OffsetRadio));
        EXPECT_TRUE(Shown(d, SecondEdit));
        EXPECT_FALSE(Shown(d, AlongLabel));
        // A notch goes along the contour: the offset choice goes away.
        d.SendCommand(NotchRadio);
        EXPECT_TRUE(DlgChecked(d, AlongRadio));
        EXPECT_FALSE(Shown(d, OffsetRadio));
        // With only one way left, its radio button stays checked but cannot be operated.
        EXPECT_FALSE(DlgEnabled(d, AlongRadio));
        EXPECT_FALSE(Shown(d, SecondEdit));
        // The text is made by FormatLength, so the test does not rely on how lengths are written.
        DlgType(d, FirstEdit, FormatLength(3.0));
        d.SendCommand(platform::IDOK);
    });
    OnPointAtDistance();
    EXPECT_TRUE(*ran);
    const std::vector<P> places = NotchPlaces();
    ASSERT_EQ(places.size(), 1u);
    // From (10,10) the contour runs up to (10,50), so a distance of 3 gives y = 13. Going the
    // other way would leave y at 10.
    EXPECT_NEAR(places[0].second, 13, 1e-6);
    EXPECT_EQ(Steps(), steps + 1);

    ran = AnswerDialog([](Dialog& d) {
        DlgType(d, FirstEdit, FormatLength(3.0));
        d.SendCommand(platform::IDCANCEL);
    });
    OnPointAtDistance();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(NotchPlaces().size(), 1u);
    EXPECT_EQ(Steps(), steps + 1);
}

// The same bad text in the second field is ignored while that field is hidden and refused once the
// offset choice shows it.
TEST_F(CommandWindowsTest, ThePointAtDistanceWindowRefusesAFieldItCannotRead)
{
    SelectContourPointRange(m_piece->GetPointAt(0), m_piece->GetPointAt(0), 0, 1, 0);
    std::vector<std::string> told;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        told.push_back(text);
        return platform::IDOK;
    };
    const int steps = Steps();
    auto ran = AnswerDialog([&](Dialog& d) {
        // Along the contour the second field is out of reach.
        DlgType(d, SecondEdit, "abc");
        DlgType(d, FirstEdit, "");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        // The second field still holds "abc". Giving the first a valid value leaves the second as
        // the only reason to refuse.
        d.SendCommand(OffsetRadio);
        DlgType(d, FirstEdit, FormatLength(1.0));
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        ASSERT_EQ(told.size(), 2u);
        // The first field's caption depends on the choice too: the first refusal names the
        // distance, the second the y offset.
        EXPECT_EQ(told[0].rfind("Distance", 0), 0u) << told[0];
        EXPECT_EQ(told[1].rfind("Offset y", 0), 0u) << told[1];
        d.SendCommand(platform::IDCANCEL);
    });
    OnPointAtDistance();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(Steps(), steps);
}

}  // namespace
