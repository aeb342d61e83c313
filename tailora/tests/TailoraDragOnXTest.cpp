// The drag of selected pieces out of the view through the window system's own drag: this
// binary is run again under xvfb-run on Qt's X platform, where QDrag grabs the pointer and
// runs its own loop. A timer inside that loop moves the pointer over a plain Qt window of its
// own (another top-level window that knows nothing of Velmora but the MIME type) and lets the
// button go; that window receives the "Tailora Clip Format" bytes, which read back as the
// pieces that were selected.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "datrix/ElementArray.h"
#include "platform/clipboard.h"
#include "platform/process.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/TestEnv.h"
#include "renderix/document/AppData.h"
#include "tailora/exchange/ServerItem.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;

// Where the child run writes the bytes the other window received.
constexpr const char* kDroppedFile = "TAILORA_DRAG_ON_X_DROPPED";

std::string ClipMime() { return platform::ClipboardMimeType(tailora::kTailoraClipFormat); }

// Another program's window, as far as the drag can tell: it takes drops of the clip
// format's MIME type and keeps what it was given.
class Catcher : public QWidget {
public:
    Catcher() { setAcceptDrops(true); }
    bool entered = false;
    QStringList formats;
    QByteArray bytes;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        entered = true;
        if (e->mimeData()->hasFormat(QString::fromStdString(ClipMime())))
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        if (e->mimeData()->hasFormat(QString::fromStdString(ClipMime())))
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override
    {
        formats = e->mimeData()->formats();
        bytes = e->mimeData()->data(QString::fromStdString(ClipMime()));
        e->acceptProposedAction();
    }
};

class DragOnXChildTest : public tailoratest::TailoraProgramTest {};

// Run by the test below under xvfb-run.
TEST_F(DragOnXChildTest, TheSelectionDraggedOntoAnotherWindowArrivesInTheClipFormat)
{
    const char* dropped = std::getenv(kDroppedFile);
    if (dropped == nullptr)
        GTEST_SKIP() << "run by DragOnXTest under xvfb-run";
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "the window system's own drag";
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    auto& view = *dynamic_cast<tailora::CToolView*>(ActiveView());
    const std::string before = renderix::testing::Stream(ActiveDoc()->m_data);

    Catcher catcher;
    catcher.setWindowTitle("drop target");
    catcher.setGeometry(1100, 200, 300, 300);
    catcher.show();
    for (int i = 0; i < 50 && !(catcher.windowHandle() && catcher.windowHandle()->isExposed()); ++i)
        Pump();
    ASSERT_TRUE(catcher.windowHandle()->isExposed());
    const QPoint over = catcher.mapToGlobal(QPoint(150, 150));

    // Inside the drag's loop: the pointer to the other window (the window system's pointer
    // and a move the drag hears), then, once the window was entered, the button let go.
    // Without an entry after many steps the button goes anyway and the drag ends dropless.
    int steps = 0;
    bool released = false;
    QTimer pilot;
    QObject::connect(&pilot, &QTimer::timeout, [&] {
        QWindow* at = catcher.windowHandle();
        const QPointF local(150, 150);
        if (!catcher.entered && ++steps < 200) {
            QCursor::setPos(over + QPoint(steps % 2, 0));
            QMouseEvent move(QEvent::MouseMove, local, QPointF(over + QPoint(steps % 2, 0)), Qt::NoButton,
                             Qt::LeftButton, Qt::ControlModifier);
            QCoreApplication::sendEvent(at, &move);
            return;
        }
        if (released)
            return;
        released = true;
        QMouseEvent up(QEvent::MouseButtonRelease, local, QPointF(over), Qt::LeftButton, Qt::NoButton,
                       Qt::ControlModifier);
        QCoreApplication::sendEvent(at, &up);
    });
    pilot.start(25);

    // Ctrl and a press on the front's body: the drag starts and runs until the drop.
    CPointType body(15, 20, 0);
    const platform::Point press = view.WorldDC().IConv(&body);
    platform::qt::SendMouse(view, MouseEvent::LDown, press, platform::MK_LBUTTON | platform::MK_CONTROL);
    pilot.stop();
    platform::qt::SendMouse(view, MouseEvent::LUp, press, platform::MK_CONTROL);
    Pump();

    EXPECT_TRUE(catcher.entered) << "the pointer never reached the other window";
    ASSERT_FALSE(catcher.bytes.isEmpty()) << "no drop of " << ClipMime();
    EXPECT_TRUE(catcher.formats.contains(QStringLiteral("image/png")));
    EXPECT_EQ(renderix::testing::Stream(ActiveDoc()->m_data), before) << "the source keeps its pieces";
    std::ofstream(dropped, std::ios::binary).write(catcher.bytes.constData(), catcher.bytes.size());
}

TEST(DragOnXTest, SelectedPiecesDraggedOutOfTheViewReachAnotherWindowOnX)
{
    if (std::getenv(kDroppedFile) != nullptr)
        GTEST_SKIP() << "the child run";
    if (platform::RunAndWait({"sh", "-c", "command -v xvfb-run > /dev/null"}) != 0)
        ORACLE_MISSING("xvfb-run is not installed (Debian package xvfb): the drag is not run on X");
    EXPECT_EQ(ClipMime(), "application/x-velmora-tailora-clip-format");
    platform::testing::TestEnv env;
    const std::string dropped = env.Path("dropped.bin");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const int status = platform::RunAndWait(
        {"env", std::string(kDroppedFile) + "=" + dropped, "VELMORA_HOME=" + env.Path(""), "QT_QPA_PLATFORM=xcb",
         "xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", self, "--gtest_filter=DragOnXChildTest.*"});
    ASSERT_EQ(status, 0);
    std::ifstream in(dropped, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << "the child run wrote no drop";
    // The dropped bytes are the selected pieces' stream: the sample's three pieces.
    CAppData copy;
    ASSERT_NE(copy.LoadStreamBytes(bytes), 0);
    ASSERT_NE(copy.GetElementArray(), nullptr);
    EXPECT_EQ(copy.GetElementArray()->GetSize(), 3);
}

}  // namespace
