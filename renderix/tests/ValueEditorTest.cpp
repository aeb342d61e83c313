// The editor opened over a dimension's label: what it starts with, the label hidden
// while it is open, the keys that commit or drop the text, a paste, a second opening,
// where it stands; on the headless backend and on Qt off-screen by keys and pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/tests/EditDocumentTest.h"
#include "renderix/ui/QREditCtrl.h"
#include "renderix/document/RenderixApp.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

using Op = platform::RecordingDC::Op;
constexpr int kReturn = 0x0D, kEscape = 0x1B, kBack = 0x08, kDelete = 0x2E;

platform::KeyEvent Key(int vk, std::string text = "", unsigned flags = 0)
{
    platform::KeyEvent e;
    e.vk = vk;
    e.text = std::move(text);
    e.flags = flags;
    return e;
}

// The square's bottom is w; its right side a plain 10; a parallel and a coincidence on
// the left side. The view shows the world (-5, -5)-(15, 15) in 240 by 240 pixels.
class ValueEditorTest : public EditDocumentTest {
protected:
    ValueEditorTest() : EditDocumentTest("velmora-renderix-editor") {}
    void SetUp() override
    {
        StartWithSquare();
        bottom = Dim(OBJ_DIMX, 0, 1, "w");
        right = Dim(OBJ_DIMY, 1, 2, "10");
        halfDim = Dim(OBJ_DIMX, 3, 2, "w/2", 3);
        parallel = Dim(OBJ_DIMPARALLEL, 0, 3, "");
        doc.SetValues({{"w", 10}});
        world = std::make_unique<CQRWorldDC>();
        world->GetScreen()->SetDC(&dc);
        world->SetUnitCntrl(doc.GetUnits());
        world->SetViewPort(platform::Rect{0, 0, 240, 240});
        world->SetWorldPort(CDblRect(-5, -5, 15, 15));
        Draw();
        platform::DialogTemplate t;
        t.rect = {0, 0, 240, 240};
        ASSERT_TRUE(view.CreateWindowFrom(t, nullptr));
    }
    void TearDown() override
    {
        editor.Terminate();
        view.DestroyWindow();
    }
    // The labels drawn, in order.
    std::vector<std::string> Draw()
    {
        dc.Clear();
        doc.Draw(*world);
        std::vector<std::string> labels;
        for (const auto& r : dc.Records())
            if (r.op == Op::TextOut)
                labels.push_back(r.text);
        return labels;
    }
    std::vector<std::string> Committed() const
    {
        std::vector<std::string> out;
        for (const auto& [text, d] : doc.endedTexts)
            out.push_back(text);
        return out;
    }

    platform::RecordingDC dc{240, 240};
    std::unique_ptr<CQRWorldDC> world;
    platform::Window view;
    CQREditCtrl editor;
    CDimension *bottom = nullptr, *right = nullptr, *halfDim = nullptr, *parallel = nullptr;
};

TEST_F(ValueEditorTest, ItOpensOverALabelWithTheExpressionOrTheLength)
{
    const std::vector<std::string> labels = Draw();
    ASSERT_EQ(labels.size(), 3u);
    // No label to open over: nothing opens and the drawing stays as it was.
    EXPECT_EQ(editor.MyCreate(parallel, &view, &doc), 0);
    EXPECT_EQ(editor.IsActive(), 0);
    EXPECT_EQ(editor.MyCreate(nullptr, &view, &doc), 0);
    EXPECT_EQ(Draw(), labels);

    struct Case {
        CDimension* dimension;
        const char* text;
    };
    for (const Case& c : {Case{bottom, "w"}, Case{right, "10"}, Case{halfDim, "w/2"}}) {
        ASSERT_EQ(editor.MyCreate(c.dimension, &view, &doc), 1);
        EXPECT_EQ(editor.IsActive(), 1);
        EXPECT_EQ(editor.Text(), c.text);
        EXPECT_EQ(editor.GetDlgCtrlID(), CQREditCtrl::kControlId);
        // Its label is not drawn meanwhile; the others are.
        EXPECT_EQ(Draw().size(), labels.size() - 1) << c.text;
        // Centred on the label, as high as it, ten pixels wider than its text and a blank.
        const platform::Rect label = editor.LabelRect(), at = editor.GetWindowRect();
        EXPECT_EQ(at.top, label.top);
        EXPECT_EQ(at.Height(), label.Height());
        const int textWidth = at.Width() - 10;
        EXPECT_GT(textWidth, 0);
        EXPECT_EQ(at.left, (label.left + label.right) / 2 - textWidth / 2);
        editor.Terminate();
        EXPECT_EQ(editor.IsActive(), 0);
        EXPECT_EQ(Draw(), labels) << c.text;
    }
    EXPECT_TRUE(doc.endedTexts.empty());
}

// What the keys do: Enter commits the trimmed text, Escape drops it, a paste commits at
// once, Backspace over the whole selected text empties it.
TEST_F(ValueEditorTest, EnterCommitsEscapeDropsAndAPasteCommitsAtOnce)
{
    struct Case {
        std::vector<platform::KeyEvent> keys;
        std::vector<std::string> committed;
    };
    const Case cases[] = {
        {{Key(' ', " "), Key('1', "1"), Key('2', "2"), Key(' ', " "), Key(kReturn)}, {"12"}},
        {{Key('1', "1"), Key('2', "2"), Key(kEscape)}, {}},
        {{Key('V', "", platform::MK_CONTROL)}, {"w2/4"}},
        {{Key(kBack), Key('5', "5"), Key(kReturn)}, {"5"}},
        {{Key(kDelete), Key('7', "7"), Key(kReturn)}, {"7"}},  // the selection deleted first
        {{Key(kReturn)}, {}},                                  // nothing typed: nothing to hand on
    };
    for (const Case& c : cases) {
        doc.endedTexts.clear();
        platform::SetClipboardText("w2/4");
        ASSERT_EQ(editor.MyCreate(bottom, &view, &doc), 1);
        for (const auto& k : c.keys)
            editor.OnKey(k);
        EXPECT_EQ(editor.IsActive(), 0);
        EXPECT_EQ(Committed(), c.committed);
        for (const auto& [text, d] : doc.endedTexts)
            EXPECT_EQ(d, bottom);
        EXPECT_EQ(Draw().size(), 3u);
    }
}

// Whatever closes the editor keeps what was typed: a second opening and Terminate.
TEST_F(ValueEditorTest, OpeningAgainOrTerminatingCommitsThePendingText)
{
    // The document's delete while the editor is open empties the selected text, which
    // then counts as typed.
    ASSERT_EQ(editor.MyCreate(bottom, &view, &doc), 1);
    editor.ClearSelectedText();
    EXPECT_EQ(editor.Text(), "");
    editor.Terminate();
    ASSERT_EQ(doc.endedTexts.size(), 1u);
    EXPECT_EQ(doc.endedTexts[0].first, "");
    doc.endedTexts.clear();

    ASSERT_EQ(editor.MyCreate(bottom, &view, &doc), 1);
    editor.OnKey(Key('8', "8"));
    ASSERT_EQ(editor.MyCreate(halfDim, &view, &doc), 1);
    ASSERT_EQ(doc.endedTexts.size(), 1u);
    EXPECT_EQ(doc.endedTexts[0], (std::pair<std::string, CDimension*>{"8", bottom}));
    editor.OnKey(Key('9', "9"));
    editor.Terminate();
    ASSERT_EQ(doc.endedTexts.size(), 2u);
    EXPECT_EQ(doc.endedTexts[1], (std::pair<std::string, CDimension*>{"9", halfDim}));
    EXPECT_EQ(Draw().size(), 3u);
}

// An undo takes back the typing since the editor opened, a second gives it again, and what
// stands once the text is the opening one again is nothing to hand on; typing after an undo
// starts what the next undo takes back. The editor stays open meanwhile.
TEST_F(ValueEditorTest, AnUndoTakesBackTheTypingAndASecondGivesItAgain)
{
    constexpr int kUndo = -1;  // an undo in place of a key
    struct Case {
        std::vector<int> keys;  // digits typed, kUndo, or kDelete
        std::string shown;      // the text before Enter
        std::vector<std::string> committed;
    };
    const Case cases[] = {
        {{'1', '2', kUndo}, "w", {}},
        {{'1', '2', kUndo, kUndo}, "12", {"12"}},
        {{'1', kUndo, '5'}, "5", {"5"}},
        {{'1', kUndo, '5', kUndo}, "w", {}},
        {{'1', kBack, kUndo}, "w", {}},
        {{kDelete, kUndo}, "w", {}},
        {{kUndo}, "w", {}},
    };
    for (const Case& c : cases) {
        doc.endedTexts.clear();
        ASSERT_EQ(editor.MyCreate(bottom, &view, &doc), 1);
        for (int k : c.keys) {
            if (k == kUndo)
                editor.Undo();
            else if (k == kDelete || k == kBack)
                editor.OnKey(Key(k));
            else
                editor.OnKey(Key(k, std::string(1, char(k))));
        }
        EXPECT_EQ(editor.IsActive(), 1);
        EXPECT_EQ(editor.Text(), c.shown);
        EXPECT_EQ(editor.IsModified(), !c.committed.empty());
        editor.OnKey(Key(kReturn));
        EXPECT_EQ(Committed(), c.committed);
    }
    // Closed, an undo does nothing.
    editor.Undo();
    EXPECT_EQ(editor.IsActive(), 0);
}

// On Qt off-screen: the editor over the view takes the keys a person presses and shows
// its text in its colours.
TEST_F(ValueEditorTest, APersonTypesIntoTheEditorOverTheView)
{
    platform::testing::InstallQtOffscreen();
    platform::qt::SetUnattended(true);
    platform::Window shown;
    platform::DialogTemplate t;
    t.rect = {0, 0, 240, 240};
    ASSERT_TRUE(shown.CreateWindowFrom(t, nullptr));
    ASSERT_EQ(editor.MyCreate(bottom, &shown, &doc), 1);
    for (int i = 0; i < 3; ++i)
        platform::PumpMessages();
    for (int vk : {'1', '4'})
        EXPECT_TRUE(platform::qt::PressKey(editor, vk));
    EXPECT_EQ(editor.Text(), "14");
    editor.UpdateWindow();
    for (int i = 0; i < 3; ++i)
        platform::PumpMessages();
    const auto shot = platform::qt::GrabWidget(editor);
    ASSERT_TRUE(shot.has_value());
    int black = 0, text = 0;
    for (uint32_t p : shot->pixels) {
        black += (p & 0xFFFFFF) == 0;
        text += (p & 0xFFFFFF) == 0x00FFE6u;
    }
    EXPECT_GT(black, static_cast<int>(shot->pixels.size()) / 2);
    EXPECT_GT(text, 0);
    EXPECT_TRUE(platform::qt::PressKey(editor, kReturn));
    EXPECT_EQ(editor.IsActive(), 0);
    EXPECT_EQ(Committed(), std::vector<std::string>{"14"});
    shown.DestroyWindow();
    platform::qt::SetUnattended(false);
    platform::headless::Install();
}

}  // namespace
