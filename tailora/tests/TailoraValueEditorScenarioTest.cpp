// The in-place editor of a dimension's value as a person uses it in the running program:
// it opens over the label when a dimension tool has placed one, or on the right button on a
// value; a number or an expression typed there and Enter apply it as one undo step and the
// solver moves the drawing; Escape drops the text, a text that does not read is refused
// and told, Delete and Undo act on the typing, and a press or a command closes it first,
// applying what was typed.
#include <gtest/gtest.h>

#include <cctype>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GradeVal.h"
#include "datrix/Variable.h"
#include "datrix/testing/DimensionsHold.h"
#include "patrona/testing/PrintedPages.h"
#include "platform/clipboard.h"
#include "platform/focus.h"
#include "platform/qt/QtBackend.h"
#include "platform/printpreview.h"
#include "platform/profile.h"
#include "platform/testing/Oracle.h"
#include "platform/text.h"
#include "renderix/drawables/DrawDim.h"
#include "renderix/testing/DocumentStream.h"
#include "renderix/ui/QREditCtrl.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/DimensionBar.h"
#include "tailora/exchange/RuleLibrary.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using renderix::testing::SameStream;
using renderix::testing::Stream;
using tailoratest::TailoraProgramTest;

constexpr int kReturn = 0x0D, kEscape = 0x1B;

class ValueEditorScenarioTest : public TailoraProgramTest {
public:
    // For the steps of a table of cases.
    using platform::testing::ScreenDriver::AnswerContextMenu;
    using platform::testing::ScreenDriver::Pump;
    using TailoraProgramTest::Choose;
    using TailoraProgramTest::Key;
    tailora::CToolView& View() { return *dynamic_cast<tailora::CToolView*>(ActiveView()); }
    CAppData& Data() { return ActiveDoc()->m_data; }
    CQREditCtrl& Editor() { return View().DimEditor(); }
    void Click(platform::Point p, unsigned flags = 0)
    {
        platform::qt::SendMouse(View(), MouseEvent::Move, p, flags);
        platform::qt::SendMouse(View(), MouseEvent::LDown, p, flags | platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::LUp, p, flags);
        Pump();
    }
    void RightClick(platform::Point p)
    {
        platform::qt::SendMouse(View(), MouseEvent::RDown, p, platform::MK_RBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::RUp, p, 0);
        Pump();
    }
    platform::Point Pixel(const CPointType* p) { return View().WorldDC().IConv(const_cast<CPointType*>(p)); }
    // The keys of a text pressed one by one on the editor, which has the keyboard.
    void Type(const std::string& text)
    {
        for (char c : text) {
            int vk = 0;
            unsigned flags = 0;
            if (std::isdigit(static_cast<unsigned char>(c))) {
                vk = c;
            } else if (std::isalpha(static_cast<unsigned char>(c))) {
                vk = std::toupper(static_cast<unsigned char>(c));
                flags = std::isupper(static_cast<unsigned char>(c)) ? unsigned(platform::MK_SHIFT) : 0u;
            } else {
                switch (c) {
                case '/': vk = 0xBF; break;
                case '.': vk = 0xBE; break;
                case '+': vk = 0x6B; break;
                case '-': vk = 0xBD; break;
                case '*': vk = 0x6A; break;
                case '=': vk = 0xBB; break;
                case ',': vk = 0xBC; break;
                default: FAIL() << "no key for " << c;
                }
            }
            ASSERT_TRUE(KeyTo(Editor(), int(vk), flags)) << c;
        }
    }
    // The middle of a dimension's label as it was last drawn.
    platform::Point LabelMiddle(CDimension* d)
    {
        const platform::Rect r = DrawPartOf(d)->GetLabelRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Pixels of a rectangle of the picture that pass a test of their colour (0xRRGGBB).
    template <class Test>
    static int PixelsOf(const platform::Bitmap& b, const platform::Rect& in, Test test)
    {
        int n = 0;
        for (int y = std::max(0, in.top); y < std::min(b.height, in.bottom); ++y)
            for (int x = std::max(0, in.left); x < std::min(b.width, in.right); ++x)
                n += test(b.pixels[size_t(y) * size_t(b.width) + size_t(x)] & 0xFFFFFF) ? 1 : 0;
        return n;
    }
    // The editor's black ground, and its text in cyan (its edges blended into the black: how
    // many pixels come out full cyan depends on the font the machine gives the family).
    static bool EditorBlack(uint32_t c) { return c == 0; }
    static bool EditorText(uint32_t c)
    {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return r < 60 && g > 90 && b > 80;
    }
    CDimension* Dim(int i) { return Data().GetDimensionArray()->GetDimension(i); }
    // The label's middle on the editor's text's (the editor is 10 pixels wider than its text,
    // to the right), give or take three pixels.
    static ::testing::AssertionResult Near(const platform::Rect& label, const platform::Rect& editor)
    {
        const int dx = (label.left + label.right) / 2 - (editor.left + (editor.Width() - 10) / 2);
        const int dy = (label.top + label.bottom) / 2 - (editor.top + editor.bottom) / 2;
        if (std::abs(dx) <= 3 && std::abs(dy) <= 3)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the label's middle is " << dx << ", " << dy << " pixels from the editor's text's";
    }
    // A dimension of the waistband's height (4 cm), made with the vertical dimension tool by
    // clicks on two of its corners and a click that places its label beside them.
    CDimension* MakeBandHeight()
    {
        CAppData& d = Data();
        const int dims = d.GetDimensionArray()->GetSize();
        CContour* band = d.GetElementArray()->GetAt(2)->GetExtContour();
        if (!Choose({"Dimensions", "Vertical Dimension"}))
            return nullptr;
        Click(Pixel(band->GetPoint(1)));
        Click(Pixel(band->GetPoint(2)));
        const platform::Point corner = Pixel(band->GetPoint(1));
        platform::qt::SendMouse(View(), MouseEvent::Move, {corner.x + 30, corner.y}, 0);
        Click({corner.x + 30, corner.y});
        return d.GetDimensionArray()->GetSize() == dims + 1 ? Dim(dims) : nullptr;
    }
    // The sample's aligned dimension of the back's side, a plain length.
    CDimension* BackSide()
    {
        for (int i = 0; i < Data().GetDimensionArray()->GetSize(); ++i)
            if (Dim(i)->GetType() == OBJ_DIMXY)
                return Dim(i);
        return nullptr;
    }
};

TEST_F(ValueEditorScenarioTest, ADimensionMadeByClicksTakesTheValueTypedOverItsLabel)
{
    struct Case {
        const char* typed;       // then Enter; empty: Escape
        double length;           // the dimension's length afterwards
        const char* expression;  // its expression afterwards
        const char* variable;    // a variable the text named, and its value
        double value;
    };
    // The band is 4 high; a quarter of the waist is 17; a new name takes the measured length.
    const Case cases[] = {{"", 4, "", nullptr, 0},
                          {"12", 12, "", nullptr, 0},
                          {"Waist/4", 17, "Waist/4", "Waist", 68},
                          {"W/2", 4, "W/2", "W", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.typed ? c.typed : "Escape");
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        CAppData& d = Data();
        CDimension* made = MakeBandHeight();
        ASSERT_NE(made, nullptr);
        // The editor stands over the label with the measured length, black with its text in
        // its own colour; the label itself is not drawn meanwhile.
        ASSERT_TRUE(View().EditingDimension());
        EXPECT_EQ(Editor().GetDimension(), made);
        EXPECT_EQ(Editor().Text(), "4");
        EXPECT_EQ(platform::FocusedControl(View()), CQREditCtrl::kControlId) << "the keys go to the editor";
        EXPECT_EQ(DrawPartOf(made)->GetLabelSuppressed(), 1);
        const std::string placed = Stream(d);
        const int steps = d.GetUndo().GetStack().GetSize();
        Type(c.typed);
        const bool enter = *c.typed != 0;
        EXPECT_EQ(Editor().Text(), enter ? c.typed : "4");
        const platform::Rect at = Editor().GetWindowRect();
        const platform::Bitmap typed = GrabView();
        Shot("value-editor-typed-" + std::to_string(&c - cases));
        EXPECT_GT(PixelsOf(typed, at, EditorBlack), at.Width() * at.Height() / 3);
        EXPECT_GT(PixelsOf(typed, at, EditorText), 10);

        // Enter is the frame's key (32830), handed on to the editor; Escape the editor's own.
        ASSERT_TRUE(enter ? Key(kReturn) : KeyTo(Editor(), kEscape));
        EXPECT_FALSE(View().EditingDimension());
        made = Dim(d.GetDimensionArray()->GetSize() - 1);
        EXPECT_NEAR(made->GetDimLength(), c.length, 1e-6);
        EXPECT_EQ(std::string(made->GetVarName().IsEmpty() ? "" : static_cast<char*>(made->GetVarName())),
                  c.expression);
        if (c.variable != nullptr) {
            CVariable* v = d.GetDimensionArray()->GetVariableArray()->Find(CGenString(c.variable));
            ASSERT_NE(v, nullptr);
            EXPECT_NEAR(v->GetValue(), c.value, 1e-6);
        }
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "");
        EXPECT_EQ(d.GetUndo().GetStack().GetSize(), steps + (enter ? 1 : 0)) << "one undo step";
        // The editor has gone and the label shows again: with what was typed, or where the
        // editor stood.
        const platform::Bitmap closed = GrabView();
        Shot("value-editor-closed-" + std::to_string(&c - cases));
        EXPECT_EQ(DrawPartOf(made)->GetLabelSuppressed(), 0);
        EXPECT_LT(PixelsOf(closed, at, EditorBlack), at.Width() * at.Height() / 20);
        const platform::Rect label = DrawPartOf(made)->GetLabelRect();
        EXPECT_GT(label.Width(), 0);
        EXPECT_GT(ChangedPixels(typed, closed), 0);
        EXPECT_GT(InkNear(closed, {(label.left + label.right) / 2, (label.top + label.bottom) / 2}, 4), 0);
        if (!enter) {
            EXPECT_TRUE(Near(label, at));
            EXPECT_TRUE(SameStream(Stream(d), placed));
            Stop();
            continue;
        }

        const std::string after = Stream(d);
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_TRUE(SameStream(Stream(d), placed));
        ASSERT_TRUE(Choose({"Edit", "Redo"}));
        EXPECT_TRUE(SameStream(Stream(d), after));
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "");
        Stop();
    }
}

// The right button on a dimension's value opens the editor with its expression, or its
// length when it has none; a press elsewhere in the view closes it and applies the text.
TEST_F(ValueEditorScenarioTest, TheRightButtonOnAValueOpensTheEditorAndAPressElsewhereAppliesIt)
{
    struct Case {
        const char* what;
        bool band;  // the waistband's length (expression "Waist"), else the back's side
        const char* typed;
        double length;
    };
    const Case cases[] = {{"the back's side", false, "42", 42}, {"the band's length", true, "Hip", 94}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        CAppData& d = Data();
        CDimension* dim = c.band ? Dim(6) : BackSide();
        ASSERT_NE(dim, nullptr);
        const int id = dim->GetID();
        const std::string opened = Stream(d);
        RightClick(LabelMiddle(dim));
        ASSERT_TRUE(View().EditingDimension());
        EXPECT_EQ(Editor().GetDimension(), dim);
        const CGenString length = d.GetUnits()->DoubleToString(dim->GetDimLength());
        EXPECT_EQ(Editor().Text(),
                  c.band ? std::string("Waist") : platform::Trim(static_cast<char*>(length)));
        EXPECT_FALSE(ActiveDoc()->IsModified()) << "opening the editor changes nothing";
        Type(c.typed);
        // A press on empty paper.
        Click({4, 4});
        EXPECT_FALSE(View().EditingDimension());
        dim = dynamic_cast<CDimension*>(d.GetQRObjectById(id));
        ASSERT_NE(dim, nullptr);
        EXPECT_NEAR(dim->GetDimLength(), c.length, 1e-6);
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "");
        EXPECT_TRUE(ActiveDoc()->IsModified());
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_TRUE(SameStream(Stream(d), opened));
        Stop();
    }
}

// In an inch style the label shows a length in quarters with a comma ("19,1/4"): a length
// typed in that form, or with a decimal comma, is a number, taken as the label would read.
TEST_F(ValueEditorScenarioTest, ALengthTypedAsTheLabelShowsItIsTaken)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(ChooseInches());
    CAppData& d = Data();
    for (const auto& [typed, inches] : {std::pair{"17,1/4", 17.25}, std::pair{"16,5", 16.5}}) {
        SCOPED_TRACE(typed);
        CDimension* side = BackSide();
        ASSERT_NE(side, nullptr);
        RightClick(LabelMiddle(side));
        ASSERT_TRUE(View().EditingDimension());
        Type(typed);
        ASSERT_TRUE(KeyTo(Editor(), kReturn));
        EXPECT_FALSE(View().EditingDimension());
        ASSERT_NE(BackSide(), nullptr);
        EXPECT_NEAR(BackSide()->GetDimLength(), inches * 2.54, 1e-6);
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "");
    }
    // The text the label shows reads back as its own length.
    const CGenString shown = d.GetUnits()->DoubleToString(BackSide()->GetDimLength());
    EXPECT_EQ(platform::Trim(static_cast<char*>(const_cast<CGenString&>(shown))), "16,1/2");
}

// Escape drops the typing; a text that does not read, an expression that comes to no
// number (a division by zero) or below 0, or a number that does not read (a fraction over 0
// or over nothing), is refused with the reason and changes nothing: no undo step, the
// document not modified.
TEST_F(ValueEditorScenarioTest, EscapeAndATextThatDoesNotReadChangeNothing)
{
    static constexpr const char* kNoNumber =
        "Illegal Expression\nThe expression comes to no number (a division by zero)";
    static constexpr const char* kNegative = "Illegal Expression\nPlease enter not negative number";
    struct Case {
        const char* typed;
        int key;
        const char* told;  // the message, empty when none
    };
    const Case cases[] = {{"55", kEscape, ""},
                          {"W/", kReturn, "Illegal Expression\nSyntax Error"},
                          {"+", kReturn, "Illegal Expression\nSyntax Error"},
                          {"5=W", kReturn, "Illegal Expression"},
                          {"Waist/0", kReturn, kNoNumber},
                          {"W/0", kReturn, kNoNumber},
                          {"Hip/0=5", kReturn, kNoNumber},
                          // A number that does not read is no length of 0.
                          {"5/0", kReturn, kNoNumber},
                          {"5/", kReturn, "Illegal Expression\nSyntax Error"},
                          {".", kReturn, "Illegal Expression\nSyntax Error"},
                          {"Hip=5/0", kReturn, kNoNumber},
                          {"Hip=", kReturn, "Illegal Expression"},
                          // No length is below 0, typed or come to.
                          {"-5", kReturn, kNegative},
                          {"0-5", kReturn, kNegative},
                          {"-Waist", kReturn, kNegative}};
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    CAppData& d = Data();
    const std::string opened = Stream(d);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CDimension* side = BackSide();
        ASSERT_NE(side, nullptr);
        RightClick(LabelMiddle(side));
        ASSERT_TRUE(View().EditingDimension());
        const platform::Rect at = Editor().GetWindowRect();
        Type(c.typed);
        if (*c.told)
            AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(KeyTo(Editor(), c.key));
        EXPECT_FALSE(View().EditingDimension());
        if (*c.told) {
            EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), c.told);
        }
        EXPECT_TRUE(SameStream(Stream(d), opened));
        EXPECT_FALSE(main->QueryCommand(57643).enabled) << "an undo step was left";
        EXPECT_FALSE(ActiveDoc()->IsModified());
        EXPECT_EQ(DrawPartOf(BackSide())->GetLabelSuppressed(), 0);
        // The label shows again where the editor stood.
        GrabView();
        EXPECT_TRUE(Near(DrawPartOf(BackSide())->GetLabelRect(), at));
    }
}

// While the editor is open, the frame's Delete key deletes its selected text (not the
// selected piece), Edit > Undo takes back the typing and a second Undo gives it again, Redo
// waits; Enter applies what stands.
TEST_F(ValueEditorScenarioTest, DeleteAndUndoActOnTheTyping)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    CAppData& d = Data();
    const int pieces = d.GetElementArray()->GetSize();
    const std::string opened = Stream(d);
    CDimension* side = BackSide();
    ASSERT_NE(side, nullptr);
    const int id = side->GetID();
    // The back chosen first: Delete would take it away.
    Click(View().WorldDC().IConv(d.GetElementArray()->GetAt(1)->GetExtContour()->GetPoint(4)));
    RightClick(LabelMiddle(side));
    ASSERT_TRUE(View().EditingDimension());
    const std::string shown = Editor().Text();
    ASSERT_FALSE(shown.empty());
    ASSERT_TRUE(Key(0x2E));
    EXPECT_EQ(Editor().Text(), "");
    EXPECT_EQ(d.GetElementArray()->GetSize(), pieces);
    Type("39");
    EXPECT_TRUE(main->QueryCommand(57643).enabled);
    EXPECT_FALSE(main->QueryCommand(57644).enabled);
    ASSERT_TRUE(KeyTo(Editor(), 'Z', platform::MK_CONTROL));
    EXPECT_EQ(Editor().Text(), shown);
    EXPECT_TRUE(View().EditingDimension());
    EXPECT_TRUE(SameStream(Stream(d), opened));
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(Editor().Text(), "39");
    ASSERT_TRUE(KeyTo(Editor(), kReturn));
    EXPECT_FALSE(View().EditingDimension());
    side = dynamic_cast<CDimension*>(d.GetQRObjectById(id));
    ASSERT_NE(side, nullptr);
    EXPECT_NEAR(side->GetDimLength(), 39, 1e-6);
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "");
    // Back to the editor's text as it opened: nothing to apply.
    RightClick(LabelMiddle(side));
    ASSERT_TRUE(View().EditingDimension());
    const std::string typed39 = Stream(d);
    Type("44");
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    ASSERT_TRUE(KeyTo(Editor(), kReturn));
    EXPECT_TRUE(SameStream(Stream(d), typed39));
    // Now Undo is the document's again: the 39 goes.
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(SameStream(Stream(d), opened));
    // A text pasted (Ctrl+V, the frame's key) stands in place of the chosen one and is
    // applied at once.
    RightClick(LabelMiddle(BackSide()));
    ASSERT_TRUE(View().EditingDimension());
    platform::SetClipboardText("38");
    ASSERT_TRUE(Key('V', platform::MK_CONTROL));
    EXPECT_FALSE(View().EditingDimension());
    EXPECT_NEAR(BackSide()->GetDimLength(), 38, 1e-6);
    EXPECT_EQ(d.GetElementArray()->GetSize(), pieces);
}

// Every press in the view, a change of the view's size and the zoom, turn, flip, line and
// tool commands close the editor first, applying what was typed.
TEST_F(ValueEditorScenarioTest, APressASizeChangeAndTheListedCommandsApplyTheTypingFirst)
{
    using Step = std::function<void(ValueEditorScenarioTest&)>;
    auto menu = [](std::vector<std::string> texts) -> Step {
        return [texts](ValueEditorScenarioTest& t) { ASSERT_TRUE(t.Choose(texts)); };
    };
    auto none = [](ValueEditorScenarioTest&) {};
    struct Case {
        const char* what;
        Step before;  // before the editor opens
        Step close;   // what closes it
    };
    const Case cases[] = {
        {"zoom all", none, menu({"View", "Zoom All"})},
        {"zoom window", none, menu({"View", "Zoom Window"})},
        {"zoom out", none, menu({"View", "Zoom Out"})},
        {"next piece", none, menu({"View", "Next Piece"})},
        {"rotate", none, menu({"Pieces", "Rotate Left"})},
        {"flip", none, menu({"Pieces", "Flip Vertical"})},
        {"a new line", none, menu({"Dimensions", "New Horizontal Line"})},
        {"a dimension tool", none, menu({"Dimensions", "Aligned Dimension"})},
        {"the coincidence tool", none, menu({"Dimensions", "Coincidence"})},
        {"the point tool", none, menu({"Pieces", "Point Tool"})},
        {"the select tool", none, menu({"Pieces", "Select"})},
        {"align by points", none, menu({"Pieces", "Align by Points"})},
        // The band chosen and cut: the editor's dimension is the back's and stays.
        {"cut",
         [](ValueEditorScenarioTest& t) {
             t.Click(t.Pixel(t.Data().GetElementArray()->GetAt(2)->GetExtContour()->GetPoint(0)));
         },
         [](ValueEditorScenarioTest& t) { ASSERT_TRUE(t.Key('X', platform::MK_CONTROL)); }},
        // Over paper the right button opens the context menu, left without a choice.
        {"a right press", none,
         [](ValueEditorScenarioTest& t) {
             t.AnswerContextMenu(0);
             t.RightClick({4, 4});
         }},
        {"a smaller view", none,
         [](ValueEditorScenarioTest& t) {
             const platform::Rect r = t.View().GetWindowRect();
             t.View().MoveWindow({r.left, r.top, r.right - 40, r.bottom - 30}, true);
             t.Pump();
         }},
        // Zoomed in about a click, the scroll bars show.
        {"a scroll",
         [](ValueEditorScenarioTest& t) {
             ASSERT_TRUE(t.Choose({"View", "Zoom Window"}));
             const platform::Rect r = t.View().GetClientRect();
             t.Click({r.Width() / 2, r.Height() / 2});
         },
         [](ValueEditorScenarioTest& t) {
             ASSERT_TRUE(platform::qt::WorkScrollBar(t.View(), false, platform::SB_LINEDOWN));
             t.Pump();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        CAppData& d = Data();
        c.before(*this);
        CDimension* side = BackSide();
        ASSERT_NE(side, nullptr);
        const int id = side->GetID();
        RightClick(LabelMiddle(side));
        ASSERT_TRUE(View().EditingDimension());
        Type("41");
        c.close(*this);
        EXPECT_FALSE(View().EditingDimension());
        side = dynamic_cast<CDimension*>(d.GetQRObjectById(id));
        ASSERT_NE(side, nullptr);
        EXPECT_NEAR(side->GetDimLength(), 41, 1e-6);
        EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "");
        EXPECT_TRUE(ActiveDoc()->IsModified());
        Stop();
    }
}

// Align by Points (32872) runs from its menu: two points picked on the back give the angle,
// and the back, which carries dimensions, is left as it lies with the reason told.
TEST_F(ValueEditorScenarioTest, AlignByPointsRunsAndLeavesAPieceWithDimensions)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    CAppData& d = Data();
    CContour* back = d.GetElementArray()->GetAt(1)->GetExtContour();
    Click(Pixel(back->GetPoint(0)));
    Click(Pixel(back->GetPoint(2)), platform::MK_SHIFT);
    ASSERT_TRUE(back->GetPoint(0)->GetSelected() && back->GetPoint(2)->GetSelected());
    const CPointType first = *back->GetPoint(0), third = *back->GetPoint(2);
    const std::string before = Stream(d);
    EXPECT_TRUE(main->QueryCommand(32872).enabled);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Pieces", "Align by Points"}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Cannot align pieces with Dimensions or Lines defined");
    EXPECT_TRUE(SameStream(Stream(d), before));
    EXPECT_DOUBLE_EQ(back->GetPoint(0)->x, first.x);
    EXPECT_DOUBLE_EQ(back->GetPoint(2)->y, third.y);
}

// The dimension bar's changes that move or take away the dimension being typed on apply the
// typing first: the Del button on the expression variable the dimension named (the
// dimension, now a plain length, stays), and another base size.
TEST_F(ValueEditorScenarioTest, TheDimensionBarAppliesTheTypingBeforeItTakesADimensionAway)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    CAppData& d = Data();
    auto& bar = *static_cast<tailora::CDimensionBar*>(main->Bar(tailora::CmdDimensionBar));
    CVariableArray* vars = d.GetDimensionArray()->GetVariableArray();
    ASSERT_NE(vars->AddDependancyVar(CGenString("half"), CGenString("Waist/2")), nullptr);
    d.UpdateDimensionGrid();
    // The band's length typed as the expression variable.
    CDimension* band = Dim(6);
    const int id = band->GetID();
    RightClick(LabelMiddle(band));
    Type("half");
    ASSERT_TRUE(Key(kReturn));
    band = dynamic_cast<CDimension*>(d.GetQRObjectById(id));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(band->GetVarName())), "half");
    EXPECT_NEAR(band->GetDimLength(), 34, 1e-6);

    RightClick(LabelMiddle(band));
    ASSERT_TRUE(View().EditingDimension());
    Type("30");
    CVariable* half = vars->Find(CGenString("half"));
    ASSERT_NE(half, nullptr);
    ASSERT_TRUE(platform::qt::ClickGridCell(*bar.GetDlgItem(IdcDimensionGrid),
                                            bar.Grid().GetVarRowIndex(half), CDimGrid::kNameCol));
    Pump();
    EXPECT_TRUE(View().EditingDimension()) << "a click in the bar leaves the editor open";
    platform::Window* del = bar.GetDlgItem(CmdGridDeleteVariable);
    ASSERT_NE(del, nullptr);
    const platform::Rect r = del->GetClientRect();
    platform::qt::SendMouse(*del, MouseEvent::LDown, {r.Width() / 2, r.Height() / 2}, platform::MK_LBUTTON);
    platform::qt::SendMouse(*del, MouseEvent::LUp, {r.Width() / 2, r.Height() / 2}, 0);
    Pump();
    EXPECT_FALSE(View().EditingDimension());
    EXPECT_EQ(vars->Find(CGenString("half")), nullptr);
    band = dynamic_cast<CDimension*>(d.GetQRObjectById(id));
    ASSERT_NE(band, nullptr) << "the typed length let go of the variable";
    EXPECT_NEAR(band->GetDimLength(), 30, 1e-6);
    EXPECT_EQ(datrix_testing::DimensionsNotHolding(d), "");

    // Another base size: the typing is applied in the size it was typed in.
    CSizeList* sizes = d.GetSizeList();
    ASSERT_GT(sizes->GetSize(), 1);
    CDimension* side = BackSide();
    const int sideId = side->GetID();
    RightClick(LabelMiddle(side));
    ASSERT_TRUE(View().EditingDimension());
    Type("41");
    platform::Window* combo = bar.GetDlgItem(IdcBaseSize);
    const int typedIn = sizes->GetBaseIndex();
    ASSERT_TRUE(platform::qt::ClickDropDownRow(*combo, (typedIn + 1) % sizes->GetSize()));
    Pump();
    EXPECT_FALSE(View().EditingDimension());
    EXPECT_NE(sizes->GetBaseIndex(), typedIn);
    // Back in that size, the side measures what was typed.
    ASSERT_TRUE(platform::qt::ClickDropDownRow(*combo, typedIn));
    Pump();
    side = dynamic_cast<CDimension*>(d.GetQRObjectById(sideId));
    ASSERT_NE(side, nullptr);
    EXPECT_NEAR(side->GetDimLength(), 41, 1e-3);
}

// A value typed in place and not yet entered, then the page printed (Print, Print Direct,
// or Print from the preview): the typing is applied first and the page shows the new
// length on its label (the label under the editor was left off the page, and the page
// drew the old length).
TEST_F(ValueEditorScenarioTest, PrintingAppliesTheTypingFirstAndThePageShowsIt)
{
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
        ORACLE_MISSING("pdftotext is not installed");
    struct Case {
        const char* what;
        std::function<void()> print;
    };
    const Case cases[] = {
        {"print",
         [this] {
             AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
             ASSERT_TRUE(Choose({"File", "Print..."}));
         }},
        {"print direct",
         [this] {
             ASSERT_TRUE(main->OnCommand(57608, 0));
             Pump();
         }},
        {"print preview",
         [this] {
             AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::PrintPreviewWindow::IdPrint); });
             AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
             ASSERT_TRUE(Choose({"File", "Print Preview"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = env.Path(std::string("printed ") + c.what);
        std::filesystem::create_directories(folder);
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
        platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "Resolution", 150);
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        CDimension* side = BackSide();
        ASSERT_NE(side, nullptr);
        const int id = side->GetID();
        RightClick(LabelMiddle(side));
        ASSERT_TRUE(View().EditingDimension());
        Type("41");
        c.print();
        EXPECT_FALSE(View().EditingDimension());
        side = dynamic_cast<CDimension*>(Data().GetQRObjectById(id));
        ASSERT_NE(side, nullptr);
        EXPECT_NEAR(side->GetDimLength(), 41, 1e-6);
        std::string pdf;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() == ".pdf")
                pdf = e.path().string();
        ASSERT_FALSE(pdf.empty()) << "nothing printed";
        std::vector<std::string> texts;
        std::string all;
        for (const printed::Word& w : printed::Words(pdf, 1, env.Path("words.html"))) {
            texts.push_back(w.text);
            all += " " + w.text;
        }
        EXPECT_NE(std::find(texts.begin(), texts.end(), "41"), texts.end()) << all;
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "40.03"), texts.end()) << all;
        Stop();
    }
}

// An expression typed in place and not yet entered, then the style's rules saved from
// Dimensions > Rule Library...: the typing is applied first, and the library written holds
// it (the rules were saved with the expression the label had before).
TEST_F(ValueEditorScenarioTest, TheRuleLibraryAppliesTheTypingFirst)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    CDimension* band = Dim(6);
    ASSERT_EQ(std::string(static_cast<const char*>(band->GetExpression().GetText())), "Waist");
    const int id = band->GetID();
    RightClick(LabelMiddle(band));
    ASSERT_TRUE(View().EditingDimension());
    Type("Hip");
    const std::string rules = env.Path("typed.rul");
    AnswerDialog([&](platform::Dialog& d) {
        AnswerFileDialog(rules);
        d.SendCommand(IdcRuleSave);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Dimensions", "Rule Library..."}));
    EXPECT_FALSE(View().EditingDimension());
    band = dynamic_cast<CDimension*>(Data().GetQRObjectById(id));
    ASSERT_NE(band, nullptr);
    EXPECT_NEAR(band->GetDimLength(), 94, 1e-6);

    tailora::RuleLibraryContents read;
    std::string error;
    ASSERT_TRUE(tailora::ReadRuleLibrary(rules, nullptr, read, error)) << error;
    std::vector<std::string> texts;
    for (int i = 0; i < read.dimensions->GetSize(); ++i)
        if (CDimension* d = read.dimensions->GetDimension(i); d != nullptr && d->GetType() == OBJ_DIMX)
            texts.push_back(static_cast<const char*>(d->GetExpression().GetText()));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Hip"), texts.end()) << ::testing::PrintToString(texts);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Waist"), texts.end()) << ::testing::PrintToString(texts);
}

// A value typed in place and not yet entered, then File > Save, or File > Close answered
// with Yes: the typing is applied first, and the style opened again holds it (the file was
// written with the old length, and Close asked nothing, the style counted unchanged).
TEST_F(ValueEditorScenarioTest, SaveAndCloseApplyTheTypingFirst)
{
    struct Case {
        const char* what;
        const char* typed;
        std::function<void()> keep;
    };
    const Case cases[] = {
        {"save", "41",
         [this] {
             ASSERT_TRUE(Choose({"File", "Save"}));
         }},
        {"close", "42",
         [this] {
             AnswerMessageBox(platform::IDYES);  // save the changes
             ASSERT_TRUE(Choose({"File", "Close"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = CopyOfSource("samples/styles/skirt.cus", std::string(c.what) + ".cus");
        Start(path);
        CDimension* side = BackSide();
        ASSERT_NE(side, nullptr);
        const int id = side->GetID();
        RightClick(LabelMiddle(side));
        ASSERT_TRUE(View().EditingDimension());
        Type(c.typed);
        c.keep();
        Stop();

        Start(path);
        side = dynamic_cast<CDimension*>(Data().GetQRObjectById(id));
        ASSERT_NE(side, nullptr);
        EXPECT_NEAR(side->GetDimLength(), std::stod(c.typed), 1e-6);
        Stop();
    }
}

}  // namespace
