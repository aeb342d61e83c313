// Drops onto windows: the target registry, what a drop does headless, and drags and
// drops of the Qt backend (offscreen) reaching the target by the formats' MIME types.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/dragdrop.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Takes drops of one format and keeps what it was given.
class Target : public DropTarget {
public:
    // Only data holding this exact format name is accepted; the tests register a target under one
    // name and offer data under the same or another.
    explicit Target(std::string format) : m_format(std::move(format)) {}
    int OnDragOver(const DropData& data, Point) override
    {
        ++m_asked;
        // The answer rests on the format alone, so the pointer's position plays no part.
        // DROPEFFECT_NONE refuses the data, and the drop is then not delivered.
        return data.Has(m_format) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    bool OnDrop(const DropData& data, Point pt) override
    {
        // Data without the format would leave empty bytes here, so m_drops and not m_bytes tells
        // whether a drop arrived.
        m_bytes = data.Get(m_format).value_or(ClipboardBytes());
        m_at = pt;
        ++m_drops;
        return true;
    }
    std::string m_format;
    int m_asked = 0;
    int m_drops = 0;
    ClipboardBytes m_bytes;
    Point m_at;
};

class DropTest : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"velmora-dragdrop"};
};

// One window goes through each state that decides a drop: no target, a target offered foreign
// data, a target offered its own format, a disabled window, and the target taken away again.
TEST_F(DropTest, ADropReachesOnlyARegisteredTargetThatAcceptsTheData)
{
    Window w;
    ASSERT_TRUE(w.CreateWindowFrom(DialogTemplate{"Drop", {0, 0, 200, 100}, {}, false}, nullptr));
    Target target("My Format");
    const MemoryDropData mine("My Format", {1, 2, 3});
    const MemoryDropData other("text/plain", {'x'});
    EXPECT_FALSE(DropOnWindow(w, mine, {5, 6}));  // no target yet
    RegisterDropTarget(w, &target);
    EXPECT_EQ(DropTargetOf(w), &target);
    // Refused at the OnDragOver stage: the target answers DROPEFFECT_NONE for text/plain, so
    // OnDrop is not reached and m_drops stays 0.
    EXPECT_FALSE(DropOnWindow(w, other, {5, 6}));
    EXPECT_EQ(target.m_drops, 0);
    ASSERT_TRUE(DropOnWindow(w, mine, {5, 6}));
    EXPECT_EQ(target.m_bytes, (ClipboardBytes{1, 2, 3}));
    EXPECT_EQ(target.m_at.x, 5);
    EXPECT_EQ(target.m_at.y, 6);
    // The target is still registered and would accept the data, so the refusal here comes from the
    // window being disabled.
    w.EnableWindow(false);
    EXPECT_FALSE(DropOnWindow(w, mine, {5, 6}));
    // Registering null removes the entry. The registry hands back the very address it was given,
    // so a target has to be taken out before it goes out of scope.
    RegisterDropTarget(w, nullptr);
    EXPECT_EQ(DropTargetOf(w), nullptr);
}

// Finds the Qt widget behind a platform window by its caption, so a test using this needs a title
// no other top-level widget has. Gives null when none matches.
QWidget* TopLevelTitled(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == title)
            return w;
    return nullptr;
}

TEST_F(DropTest, QtDragsAndDropsReachTheTargetByMimeType)
{
    platform::testing::InstallQtOffscreen();
    Window w;
    ASSERT_TRUE(w.CreateWindowFrom(DialogTemplate{"Qt drop target", {40, 40, 340, 240}, {}, false}, nullptr));
    Target target("Tailora Clip Format");
    RegisterDropTarget(w, &target);
    QWidget* widget = TopLevelTitled("Qt drop target");
    ASSERT_NE(widget, nullptr);

    // The events keep only a pointer to their QMimeData, so it has to outlive each sendEvent that
    // uses it.
    QMimeData other;
    other.setText("plain");
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, before it returns, so the accepted flag can be read on the next
    // line without running the event loop.
    QApplication::sendEvent(widget, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData mime;
    // The data goes in under the MIME type made from the format name, while the target asks by the
    // name itself; the backend has to map one to the other. The explicit length 2 sets the size of
    // the byte array.
    mime.setData(QString::fromStdString(ClipboardMimeType("Tailora Clip Format")), QByteArray("\x01\x02", 2));
    QDragEnterEvent enter(QPoint(30, 40), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The source offers copy and move; the target's DROPEFFECT_COPY picks the copy.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(30, 40), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(target.m_drops, 1);
    EXPECT_EQ(target.m_bytes, (ClipboardBytes{1, 2}));
    // The window stands at 40,40 on the screen, yet the drop at 30,40 arrives as 30,40: points are
    // relative to the widget.
    EXPECT_EQ(target.m_at.x, 30);
    EXPECT_EQ(target.m_at.y, 40);
    RegisterDropTarget(w, nullptr);
    w.DestroyWindow();
}

}  // namespace

// A drag out of a window: without a backend's drag nothing takes it; a scripted run's
// handler gets the source and every format of the data, and the effect is the drop's.
TEST_F(DropTest, ADragOffersItsDataToWhateverAnswersIt)
{
    Window from, to;
    ASSERT_TRUE(from.CreateWindowFrom(DialogTemplate{"From", {0, 0, 200, 100}, {}, false}, nullptr));
    ASSERT_TRUE(to.CreateWindowFrom(DialogTemplate{"To", {0, 0, 200, 100}, {}, false}, nullptr));
    Target target("My Format");
    RegisterDropTarget(to, &target);
    MemoryDropData data("My Format", {4, 5});
    data.Put("image/png", {9});
    // An empty runner, with no handler set in this test yet, leaves nobody to carry the drag, so
    // DoDragDrop reports that nothing was taken.
    SetDragRunner({});
    EXPECT_EQ(DoDragDrop(from, data), DROPEFFECT_NONE);

    struct Case {
        const char* name;
        Window* dropOn;
        int effect;
    };
    // The second case drops back on the source window, which has no target registered, so the same
    // data ends with no effect.
    const Case cases[] = {{"onto the target", &to, DROPEFFECT_COPY},
                          {"onto a window without one", &from, DROPEFFECT_NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> offered;
        Window* source = nullptr;
        // Set anew on each pass because the lambda refers to this pass's source and offered, which
        // end with the loop body.
        SetDragHandler([&](Window& s, const MemoryDropData& d) {
            source = &s;
            for (const auto& [format, bytes] : d.Formats())
                offered.push_back(format);
            return DropOnWindow(*c.dropOn, d, {7, 8}) ? int(DROPEFFECT_COPY) : int(DROPEFFECT_NONE);
        });
        EXPECT_EQ(DoDragDrop(from, data), c.effect);
        EXPECT_EQ(source, &from);
        EXPECT_EQ(offered, (std::vector<std::string>{"My Format", "image/png"}));
    }
    // Two drags were run but only the one onto the target window counts as a drop.
    EXPECT_EQ(target.m_drops, 1);
    EXPECT_EQ(target.m_bytes, (ClipboardBytes{4, 5}));
    // The last handler still refers to variables of the finished loop, so it has to be cleared
    // before another drag can call it.
    SetDragHandler({});
    RegisterDropTarget(to, nullptr);
}
