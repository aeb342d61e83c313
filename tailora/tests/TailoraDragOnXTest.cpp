// The drag of selected pieces out of the view through the window system's own drag: this
// binary is run again under xvfb-run on Qt's X platform, where QDrag grabs the pointer and
// runs its own loop. A timer inside that loop moves the pointer over a plain Qt window of its
// own (another top-level window that knows nothing of Velmora but the MIME type) and lets the
// button go; that window receives the "Tailora Clip Format" bytes, which read back as the
// pieces that were selected.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "datrix/ElementArray.h"
#include "platform/clipboard.h"
#include "platform/process.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/Xvfb.h"
#include "renderix/document/AppData.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/exchange/ServerItem.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;

// Where the child run writes the bytes the other window received.
constexpr const char* kDroppedFile = "TAILORA_DRAG_ON_X_DROPPED";
// The file the other program writes once its window shows, and what marks that program.
constexpr const char* kCatcherReady = "TAILORA_DRAG_ON_X_READY";
constexpr const char* kCatching = "TAILORA_DRAG_ON_X_CATCHING";
// Where the other window stands: right of the main window.
const QRect kCatcherPlace(1100, 200, 300, 300);

std::string ClipMime() { return platform::ClipboardMimeType(tailora::kTailoraClipFormat); }

// Another program's window, as far as the drag can tell: it takes drops of the clip
// format's MIME type and keeps what it was given.
class Catcher : public QWidget {
public:
    Catcher() { setAcceptDrops(true); }
    // Shown at its place and exposed (the pump runs meanwhile).
    bool ShowAt(const QRect& place, const std::function<void()>& pump)
    {
        setWindowTitle("drop target");
        setGeometry(place);
        show();
        for (int i = 0; i < 100 && !(windowHandle() && windowHandle()->isExposed()); ++i)
            pump();
        return windowHandle() && windowHandle()->isExposed();
    }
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

class DragOnXChildTest : public tailoratest::TailoraProgramTest {
protected:
    // The sample opened and every piece selected; the program's own drag then started by
    // Ctrl and a press on the front's body. Inside the drag's loop a timer takes the pointer
    // to `over` (the window system's pointer and a move the drag hears) until the window
    // there said it takes the data (the drag's action changed to one), or for 200 moves,
    // then lets the button go. The drag ends dropless when nothing took it. The source
    // document stays as it was.
    void DragSelectionTo(QPoint over)
    {
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "the window system's own drag";
        // The program's window kept off the other window's place.
        main->MoveWindow(0, 0, 1000, 700);
        Pump();
        ASSERT_TRUE(Choose({"Edit", "Select All"}));
        auto& view = *dynamic_cast<tailora::CToolView*>(ActiveView());
        // Drawn once first (on a loaded machine the window may not have shown yet).
        GrabWidgetOf(view);
        const std::string before = renderix::testing::Stream(ActiveDoc()->m_data);
        int moved = 0;
        bool released = false, accepted = false;
        QDrag* drag = nullptr;
        QTimer pilot;
        QObject::connect(&pilot, &QTimer::timeout, [&] {
            // The drag the view started, told when a window accepts what it offers.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (drag == nullptr && (drag = w->findChild<QDrag*>()) != nullptr)
                    QObject::connect(drag, &QDrag::actionChanged,
                                     [&](Qt::DropAction action) { accepted = action != Qt::IgnoreAction; });
            QWindow* at = QGuiApplication::topLevelAt(over);
            if (at == nullptr)
                at = QGuiApplication::focusWindow();
            if (at == nullptr && !QGuiApplication::topLevelWindows().isEmpty())
                at = QGuiApplication::topLevelWindows().first();
            const QPoint pos = over + QPoint(moved % 2, 0);
            const QPointF local = at != nullptr ? QPointF(at->mapFromGlobal(pos)) : QPointF(pos);
            if (!accepted && ++moved < 200) {
                QCursor::setPos(pos);
                QMouseEvent move(QEvent::MouseMove, local, QPointF(pos), Qt::NoButton, Qt::LeftButton,
                                 Qt::ControlModifier);
                QCoreApplication::sendEvent(at, &move);
                return;
            }
            if (released)
                return;
            released = true;
            QMouseEvent up(QEvent::MouseButtonRelease, local, QPointF(pos), Qt::LeftButton, Qt::NoButton,
                           Qt::ControlModifier);
            QCoreApplication::sendEvent(at, &up);
        });
        pilot.start(25);
        CPointType body(15, 20, 0);
        const platform::Point press = view.WorldDC().IConv(&body);
        platform::qt::SendMouse(view, MouseEvent::LDown, press, platform::MK_LBUTTON | platform::MK_CONTROL);
        pilot.stop();
        platform::qt::SendMouse(view, MouseEvent::LUp, press, platform::MK_CONTROL);
        Pump();
        EXPECT_TRUE(released) << "the drag ended before the pointer got there";
        EXPECT_TRUE(accepted) << "no window took what the drag offered";
        EXPECT_EQ(renderix::testing::Stream(ActiveDoc()->m_data), before) << "the source keeps its pieces";
    }
};

void Write(const std::string& path, const QByteArray& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

// Run by the first test below under xvfb-run: the other window in this process.
TEST_F(DragOnXChildTest, TheSelectionDraggedOntoAnotherWindowArrivesInTheClipFormat)
{
    const char* dropped = std::getenv(kDroppedFile);
    if (dropped == nullptr || std::getenv(kCatcherReady) != nullptr)
        GTEST_SKIP() << "run by DragOnXTest under xvfb-run";
    Catcher catcher;
    ASSERT_TRUE(catcher.ShowAt(kCatcherPlace, [this] { Pump(); }));
    DragSelectionTo(catcher.mapToGlobal(QPoint(150, 150)));
    EXPECT_TRUE(catcher.entered) << "the pointer never reached the other window";
    ASSERT_FALSE(catcher.bytes.isEmpty()) << "no drop of " << ClipMime();
    EXPECT_TRUE(catcher.formats.contains(QStringLiteral("image/png")));
    Write(dropped, catcher.bytes);
}

// Run by the second test below under xvfb-run: the other window is another process's
// (DragOnXCatcherTest), ready once its file exists.
TEST_F(DragOnXChildTest, TheSelectionDraggedOntoAnotherProgramsWindow)
{
    const char* ready = std::getenv(kCatcherReady);
    if (ready == nullptr || std::getenv(kCatching) != nullptr)
        GTEST_SKIP() << "run by DragOnXTest under xvfb-run";
    // The other program starts beside this one; it may take a while.
    for (int i = 0; i < 400 && !std::filesystem::exists(ready); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(std::filesystem::exists(ready)) << "the other program's window never showed";
    DragSelectionTo(kCatcherPlace.center());
    // The other program asks for the bytes after the drop: this one runs on meanwhile, as a
    // program does, until they were written there.
    const char* dropped = std::getenv(kDroppedFile);
    for (int i = 0; i < 400 && dropped != nullptr && !std::filesystem::exists(dropped); ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

// The other program of the test above: a window that waits for one drop and writes what
// it received.
TEST(DragOnXCatcherTest, AWindowOfAnotherProgramTakesTheDrop)
{
    const char* dropped = std::getenv(kDroppedFile);
    const char* ready = std::getenv(kCatcherReady);
    if (dropped == nullptr || ready == nullptr || std::getenv(kCatching) == nullptr)
        GTEST_SKIP() << "run by DragOnXTest under xvfb-run";
    platform::testing::InstallQtOffscreen();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Catcher catcher;
    ASSERT_TRUE(catcher.ShowAt(kCatcherPlace, [] { QCoreApplication::processEvents(); }));
    std::ofstream(ready) << "ready\n";
    // Bounded: the other side gives up long before.
    for (int i = 0; i < 800 && catcher.bytes.isEmpty(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(catcher.entered);
    ASSERT_FALSE(catcher.bytes.isEmpty()) << "no drop of " << ClipMime();
    EXPECT_TRUE(catcher.formats.contains(QStringLiteral("image/png")));
    Write(dropped, catcher.bytes);
}

// The dropped bytes are the selected pieces' stream: the sample's three pieces.
void ExpectTheSamplesPieces(const std::string& dropped)
{
    std::ifstream in(dropped, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << "the child run wrote no drop";
    CAppData copy;
    ASSERT_NE(copy.LoadStreamBytes(bytes), 0);
    ASSERT_NE(copy.GetElementArray(), nullptr);
    EXPECT_EQ(copy.GetElementArray()->GetSize(), 3);
}

// This binary again under xvfb-run (a display of its own) with Qt's X platform.
int RunOnX(const std::vector<std::string>& vars, const std::vector<std::string>& command)
{
    std::vector<std::string> argv{"env"};
    argv.insert(argv.end(), vars.begin(), vars.end());
    argv.push_back("QT_QPA_PLATFORM=xcb");
    argv.insert(argv.end(), command.begin(), command.end());
    return platform::RunAndWait(platform::testing::UnderXvfb(argv, "-screen 0 1600x1000x24"));
}

bool HaveXvfb() { return platform::RunAndWait({"sh", "-c", "command -v xvfb-run > /dev/null"}) == 0; }

std::string Self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

TEST(DragOnXTest, SelectedPiecesDraggedOutOfTheViewReachAnotherWindowOnX)
{
    if (std::getenv(kDroppedFile) != nullptr)
        GTEST_SKIP() << "the child run";
    if (!HaveXvfb())
        ORACLE_MISSING("xvfb-run is not installed (Debian package xvfb): the drag is not run on X");
    EXPECT_EQ(ClipMime(), "application/x-velmora-tailora-clip-format");
    platform::testing::TestEnv env;
    const std::string dropped = env.Path("dropped.bin");
    ASSERT_EQ(RunOnX({std::string(kDroppedFile) + "=" + dropped, "VELMORA_HOME=" + env.Path("")},
                     {Self(), "--gtest_filter=DragOnXChildTest.*ArrivesInTheClipFormat"}),
              0);
    ExpectTheSamplesPieces(dropped);
}

// The same drag onto a window of another process on the same display: the bytes go through
// the window system's selection, as another program receives them.
TEST(DragOnXTest, SelectedPiecesDraggedOntoAnotherProgramsWindowOnX)
{
    if (std::getenv(kDroppedFile) != nullptr)
        GTEST_SKIP() << "the child run";
    if (!HaveXvfb())
        ORACLE_MISSING("xvfb-run is not installed (Debian package xvfb): the drag is not run on X");
    platform::testing::TestEnv env;
    const std::string dropped = env.Path("dropped.bin"), ready = env.Path("ready");
    // The other program in the background, then the drag; the status of both.
    const std::string script = "\"$0\" --gtest_filter='DragOnXCatcherTest.*' & other=$!; "
                               "unset " +
                               std::string(kCatching) +
                               "; "
                               "\"$0\" --gtest_filter='DragOnXChildTest.*AnotherProgramsWindow'; drag=$?; "
                               "wait $other; caught=$?; exit $((drag | caught))";
    ASSERT_EQ(RunOnX({std::string(kDroppedFile) + "=" + dropped, std::string(kCatcherReady) + "=" + ready,
                      std::string(kCatching) + "=1", "VELMORA_HOME=" + env.Path("")},
                     {"sh", "-c", script, Self()}),
              0);
    ExpectTheSamplesPieces(dropped);
}

}  // namespace
