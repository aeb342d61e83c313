// The UiBackend on Qt Widgets: peers for windows, modal loops, message boxes,
// timers, device contexts on windows, and the screen.
#include "platform/qt/QtBackend.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QCursor>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#if defined(VELMORA_HAVE_QT_MULTIMEDIA)
#include <QSoundEffect>
#include <QUrl>
#endif
#include <QEventLoop>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QElapsedTimer>
#include <QThread>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/dragdrop.h"
#include "platform/focus.h"
#include "platform/fontdialog.h"
#include "platform/dockbar.h"
#include "platform/fileio.h"
#include "platform/frame.h"
#include "platform/framelayout.h"
#include "platform/heldkeys.h"
#include "platform/uithread.h"
#include "platform/keys.h"
#include "platform/popup.h"
#include "platform/qt/QtPeers.h"
#include "platform/qt/QtPrivate.h"

namespace platform::qt {

namespace {

QWidget* OwnerWidget(Window* owner)
{
    if (!owner)
        return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : nullptr;
    QtPeer* p = QtPeerOf(*owner);
    return p ? p->TopWidget() : nullptr;
}

// The windows of a subtree, the window first.
void Subtree(Window& w, std::vector<Window*>& out)
{
    out.push_back(&w);
    for (const auto& c : w.Children())
        Subtree(*c, out);
}

// A top-level window without a place of its own opens centred over its owner or the screen.
void Place(QtPeer& peer)
{
    QWidget* top = peer.TopWidget();
    if (!top || top->isVisible())
        return;
    const Rect r = peer.Win().GetWindowRect();
    if (r.left != 0 || r.top != 0 || qobject_cast<QDialog*>(top) == nullptr)
        return;
    QRect area;
    if (QWidget* owner = top->parentWidget(); owner && owner->isVisible())
        area = owner->window()->geometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isEmpty())
        return;
    QRect g = top->geometry();
    g.moveCenter(area.center());
    top->move(g.topLeft());
}

// Unattended runs: what nobody could answer, told on stderr.
bool g_unattended = false;
int g_unattendedPrompts = 0;

class QtUiBackend final : public UiBackend {
public:
    QtUiBackend() : m_timerOwner(std::make_unique<QObject>())
    {
        // Tasks posted from other threads run from the event loop: a queued call is
        // safe from any thread.
        QObject* owner = m_timerOwner.get();
        SetUiThreadWaker([owner] {
            QMetaObject::invokeMethod(
                owner, [] { Guarded("posted task", [] { RunUiThreadTasks(); }); }, Qt::QueuedConnection);
        });
    }
    ~QtUiBackend() override { SetUiThreadWaker(nullptr); }

    void Attach(Window& w) override
    {
        QtPeer* parentPeer = w.GetParent() ? QtPeerOf(*w.GetParent()) : nullptr;
        std::unique_ptr<QtPeer> peer;
        if (parentPeer)
            peer = std::make_unique<SurfacePeer>(w, parentPeer, nullptr);
        else if (auto* fd = dynamic_cast<FileDialog*>(&w))
            peer = MakeFileDialogPeer(*fd, OwnerWidget(fd->Owner()));
        else if (auto* frame = dynamic_cast<FrameWindow*>(&w))
            peer = MakeFramePeer(*frame);
        else if (auto* bar = dynamic_cast<DockingBar*>(&w))
            peer = MakeDockBarPeer(*bar, bar->Frame() ? OwnerWidget(bar->Frame()) : nullptr);
        else if (auto* sheet = dynamic_cast<PropertySheet*>(&w))
            peer = MakeSheetPeer(*sheet, OwnerWidget(sheet->Owner()));
        else if (auto* d = dynamic_cast<Dialog*>(&w))
            peer = std::make_unique<SurfacePeer>(w, nullptr, OwnerWidget(d->Owner()));
        else
            peer = std::make_unique<SurfacePeer>(w, nullptr, nullptr);
        QtPeer* raw = peer.get();
        w.SetPeer(std::move(peer));
        raw->BuildChildren();
        if (parentPeer)
            return;
        if (auto* d = dynamic_cast<Dialog*>(&w)) {
            // A modeless dialog shows once it is initialised; a modal one shows in RunModal.
            QTimer::singleShot(0, raw->Guard(), [raw, d] {
                if (d->IsWindowVisible() && !d->IsModalRunning() && !d->ModalEnded() && raw->TopWidget()) {
                    Place(*raw);
                    raw->TopWidget()->show();
                }
            });
        } else if (w.IsWindowVisible() && !dynamic_cast<FrameWindow*>(&w)) {
            raw->TopWidget()->show();
        }
    }

    void Detach(Window& w) override
    {
        std::vector<Window*> all;
        Subtree(w, all);
        for (Window* x : all)
            StopTimers(*x);
        if (QtPeer* p = QtPeerOf(w)) {
            p->Unlink();
            if (p->IsTopLevel() && p->TopWidget())
                p->TopWidget()->hide();
        }
    }

    void RunModal(Dialog& d) override
    {
        // A scripted answer comes before the unattended cancel.
        std::function<void(Dialog&)> answer = TakeDialogAnswer();
        if (g_unattended && !answer) {
            ++g_unattendedPrompts;
            std::fprintf(stderr, "%s: a window nobody can answer was cancelled\n",
                         QGuiApplication::applicationDisplayName().toStdString().c_str());
            d.EndDialog(IDCANCEL);
            return;
        }
        QtPeer* peer = QtPeerOf(d);
        QPointer<QWidget> top = peer ? peer->TopWidget() : nullptr;
        if (!top) {
            // Nothing to show the dialog with: only a scripted answer can answer it.
            if (answer)
                Guarded("dialog answer", [&] { answer(d); });
            if (!d.ModalEnded())
                d.EndDialog(IDCANCEL);
            return;
        }
        top->setWindowModality(Qt::ApplicationModal);
        Place(*peer);
        top->show();
        top->raise();
        top->activateWindow();
        QEventLoop loop;
        m_loops.push_back({&d, &loop});
        // The scripted answer runs inside the loop once the dialog shows (never after the
        // loop: the timer goes with it).
        if (answer && !d.ModalEnded())
            QTimer::singleShot(0, &loop, [&d, answer] {
                Guarded("dialog answer", [&] { answer(d); });
                if (!d.ModalEnded())
                    d.EndDialog(IDCANCEL);
            });
        if (!d.ModalEnded())
            loop.exec(QEventLoop::DialogExec);
        m_loops.pop_back();
        if (top)
            top->hide();
    }

    void RunFileDialog(FileDialog& d) override { RunModal(d); }

    void EndModal(Dialog& d) override
    {
        for (auto& [dlg, loop] : m_loops)
            if (dlg == &d)
                loop->quit();
    }

    int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned type) override
    {
        // Widgets live on the GUI thread: a worker's question waits there for its answer.
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread()) {
            int answer = DefaultAnswer(type);
            QMetaObject::invokeMethod(
                app, [&] { answer = MessageBox(nullptr, text, caption, type); },
                Qt::BlockingQueuedConnection);
            return answer;
        }
        struct Kind {
            std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
        };
        using B = QMessageBox;
        static const std::vector<Kind> kinds = {
            {{{B::Ok, IDOK}}},
            {{{B::Ok, IDOK}, {B::Cancel, IDCANCEL}}},
            {{{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}}},
            {{{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}}},
            {{{B::Yes, IDYES}, {B::No, IDNO}}},
            {{{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}}},
        };
        const unsigned k = type & MB_TYPEMASK;
        const Kind& kind = k < kinds.size() ? kinds[k] : kinds[0];
        const size_t def = (type & MB_DEFMASK) >> 8;
        if (const std::optional<int> scripted = TakeMessageBoxAnswer(text, caption))
            return *scripted;
        if (g_unattended) {
            // Nobody can press a button: the text goes where a log is read, the default answers.
            ++g_unattendedPrompts;
            const std::string title =
                caption.empty() ? QGuiApplication::applicationDisplayName().toStdString() : caption;
            std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
            return DefaultAnswer(type);
        }
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (type & MB_ICONMASK) {
        case MB_ICONHAND: icon = QMessageBox::Critical; break;
        case MB_ICONQUESTION: icon = QMessageBox::Question; break;
        case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
        case MB_ICONASTERISK: icon = QMessageBox::Information; break;
        default: break;
        }
        QString title = ToQ(caption);
        if (title.isEmpty())
            title = QGuiApplication::applicationDisplayName();
        QMessageBox box(icon, title, ToQ(text), QMessageBox::NoButton, OwnerWidget(owner));
        box.setTextFormat(Qt::PlainText);  // the suite's texts are never markup
        std::vector<QPushButton*> made;
        for (const auto& [sb, id] : kind.buttons)
            made.push_back(box.addButton(sb));
        box.setDefaultButton(made[def < made.size() ? def : 0]);
        // Escape answers Cancel where there is one, and OK in a box with only OK.
        for (size_t i = 0; i < made.size(); ++i)
            if (kind.buttons[i].second == IDCANCEL || kind.buttons.size() == 1)
                box.setEscapeButton(made[i]);
        if (type & (MB_SYSTEMMODAL | MB_TASKMODAL))
            box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        for (size_t i = 0; i < made.size(); ++i)
            if (made[i] == clicked)
                return kind.buttons[i].second;
        // Closed without a button: what Escape would have answered.
        for (const auto& b : kind.buttons)
            if (b.second == IDCANCEL)
                return IDCANCEL;
        return kind.buttons.size() == 1 ? kind.buttons[0].second : IDCANCEL;
    }

    Size ScreenSize() override
    {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s)
            return {1280, 1024};
        return {s->size().width(), s->size().height()};
    }

    Rect WorkArea() override
    {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s)
            return UiBackend::WorkArea();
        const QRect a = s->availableGeometry();
        return {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
    }

    bool ScreenSizeCm(double& widthCm, double& heightCm) override
    {
        const std::optional<QSizeF> mm = ScreenMillimetres(QGuiApplication::primaryScreen());
        if (!mm)
            return false;
        widthCm = mm->width() / 10.0;
        heightCm = mm->height() / 10.0;
        return true;
    }

    std::unique_ptr<DC> GetDC(Window& w) override
    {
        // The window's own surface, or the surface it lies on, clipped to the window.
        QPoint offset;  // the window's client 0,0 in the coordinates of cur's client area
        for (Window* cur = &w; cur; cur = cur->GetParent()) {
            QtPeer* p = QtPeerOf(*cur);
            if (!p)
                break;
            if (SurfaceCore* s = p->Surface()) {
                QPointer<QWidget> widget = p->Widget();
                std::shared_ptr<QImage> image = s->Backing();
                const QPoint device = offset - s->Origin();
                std::optional<QRegion> clip;
                if (cur != &w) {
                    const Rect c = w.GetClientRect();
                    clip = QRegion(QRect(device, QSize(c.Width(), c.Height())));
                }
                return MakeSurfaceDC(image, device, clip, [widget] {
                    if (widget)
                        widget->update();
                });
            }
            const Rect r = cur->GetWindowRect();
            offset += QPoint(r.left, r.top);
            if (p->IsTopLevel())
                break;
        }
        const Rect c = w.GetClientRect();
        return std::make_unique<RasterDC>(std::max(1, c.Width()), std::max(1, c.Height()));
    }

    void StartTimer(Window& w, int id, int ms) override
    {
        QTimer*& t = m_timers[{&w, id}];
        if (!t) {
            t = new QTimer(m_timerOwner.get());
            // Qt's default coarse timers may fire up to 5 % early; a window's timer, like
            // the system's, never fires before its interval is over.
            t->setTimerType(Qt::PreciseTimer);
            Window* win = &w;
            QObject::connect(t, &QTimer::timeout, t,
                             [win, id] { Guarded("OnTimer", [&] { win->OnTimer(id); }); });
        }
        t->start(std::max(ms, 10));
    }

    void StopTimer(Window& w, int id) override
    {
        auto it = m_timers.find({&w, id});
        if (it == m_timers.end())
            return;
        // The timer may be firing right now: stop it and let Qt delete it later.
        it->second->stop();
        it->second->deleteLater();
        m_timers.erase(it);
    }

    void PumpMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

    void PostTask(std::function<void()> task) override
    {
        QTimer::singleShot(0, m_timerOwner.get(), [task = std::move(task)] { Guarded("posted task", task); });
    }

    void ProgramIconChanged() override
    {
        QIcon icon;
        if (const Bitmap* b = GetProgramIcon())
            if (const QImage img = ToQImage(*b); !img.isNull())
                icon.addPixmap(QPixmap::fromImage(img));
        QApplication::setWindowIcon(icon);
    }

    int TrackPopupMenu(const std::vector<MenuItem>& items, Window& w, Point clientPt) override
    {
        if (const std::optional<int> scripted = TakePopupMenuAnswer(items))
            return *scripted;
        if (g_unattended) {
            // Nobody picks an item: the menu is dismissed.
            ++g_unattendedPrompts;
            std::fprintf(stderr, "%s: a context menu nobody can answer was dismissed\n",
                         QGuiApplication::applicationDisplayName().toStdString().c_str());
            return 0;
        }
        return TrackPopup(items, w, clientPt);
    }

    Color SysColor(int index) override
    {
        const QPalette pal = QApplication::palette();
        switch (index) {
        case COLOR_WINDOW: return FromQColor(pal.color(QPalette::Base));
        case COLOR_WINDOWTEXT: return FromQColor(pal.color(QPalette::Text));
        case COLOR_HIGHLIGHT: return FromQColor(pal.color(QPalette::Highlight));
        case COLOR_HIGHLIGHTTEXT: return FromQColor(pal.color(QPalette::HighlightedText));
        case COLOR_BTNFACE: return FromQColor(pal.color(QPalette::Window));
        case COLOR_BTNSHADOW: return FromQColor(pal.color(QPalette::Dark));
        case COLOR_GRAYTEXT: return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
        case COLOR_BTNTEXT: return FromQColor(pal.color(QPalette::ButtonText));
        default: return UiBackend::SysColor(index);
        }
    }

private:
    void StopTimers(Window& w)
    {
        for (auto it = m_timers.begin(); it != m_timers.end();) {
            if (it->first.first == &w) {
                it->second->stop();
                it->second->deleteLater();
                it = m_timers.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::unique_ptr<QObject> m_timerOwner;
    std::map<std::pair<Window*, int>, QTimer*> m_timers;
    std::vector<std::pair<Dialog*, QEventLoop*>> m_loops;
};

bool g_installed = false;

// A long job runs on the window system's thread, so no key reaches the program while it
// works. Each ask of EscapeKeyPressed takes in what the window system delivered since the
// last one (at most every 100 ms, the job's loops ask far more often) and tells whether
// Escape was among it. The user's input is dropped meanwhile: a click or a key must not
// start a command, nor a close take the window, in the middle of the job. Paints and
// timers go on, so the windows keep their pictures.
class EscapeWatch final : public QObject {
public:
    bool pressed = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                pressed = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
        case QEvent::DragEnter:
        case QEvent::Drop: return true;
        default: return false;
        }
    }
};

// The digit keys held down, as the window system reports presses and releases; never
// takes an event. A shot asks for the first one held; placing asks for the fold keys
// (letters and the numeric pad), kept by their virtual-key codes.
class DigitWatch final : public QObject {
public:
    unsigned held = 0;  // bit n: digit n
    std::set<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(e);
            if (!key->isAutoRepeat() && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) {
                const unsigned bit = 1u << (key->key() - Qt::Key_0);
                held = e->type() == QEvent::KeyPress ? (held | bit) : (held & ~bit);
            }
            if (!key->isAutoRepeat()) {
                const int vk = VirtualKeyOf(*key);
                if (e->type() == QEvent::KeyPress)
                    keys.insert(vk);
                else
                    keys.erase(vk);
            }
        } else if (e->type() == QEvent::ApplicationDeactivate) {
            held = 0;  // releases elsewhere never reach us
            keys.clear();
        }
        return false;
    }
};

DigitWatch* HeldKeyWatch()
{
    static QPointer<DigitWatch> watch;
    if (watch.isNull()) {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr)
            return nullptr;
        watch = new DigitWatch;
        watch->setParent(app);
        app->installEventFilter(watch);
    }
    return watch.data();
}

bool HeldKey(int vk)
{
    DigitWatch* watch = HeldKeyWatch();
    return watch != nullptr && watch->keys.count(vk) != 0;
}

int HeldDigit()
{
    DigitWatch* watch = HeldKeyWatch();
    if (watch == nullptr)
        return -1;
    for (int n = 0; n <= 9; ++n)
        if (watch->held & (1u << n))
            return n;
    return -1;
}

bool EscapeSinceLastAsk()
{
    static QElapsedTimer last;
    if (last.isValid() && last.elapsed() < 100)
        return false;
    EscapeWatch watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&watch);
    last.start();
    return watch.pressed;
}

Qt::CursorShape QtCursorShape(Cursor shape)
{
    switch (shape) {
    case Cursor::Arrow: return Qt::ArrowCursor;
    case Cursor::Cross: return Qt::CrossCursor;
    case Cursor::IBeam: return Qt::IBeamCursor;
    case Cursor::Wait: return Qt::WaitCursor;
    case Cursor::PointingHand: return Qt::PointingHandCursor;
    case Cursor::SizeAll: return Qt::SizeAllCursor;
    case Cursor::SizeHorizontal: return Qt::SizeHorCursor;
    case Cursor::SizeVertical: return Qt::SizeVerCursor;
    case Cursor::SizeDiagonal: return Qt::SizeFDiagCursor;
    case Cursor::Forbidden: return Qt::ForbiddenCursor;
    case Cursor::UpArrow: return Qt::UpArrowCursor;
    case Cursor::OpenHand: return Qt::OpenHandCursor;
    case Cursor::ClosedHand: return Qt::ClosedHandCursor;
    case Cursor::WhatsThis: return Qt::WhatsThisCursor;
    case Cursor::DragCopy: return Qt::DragCopyCursor;
    case Cursor::DragMove: return Qt::DragMoveCursor;
    }
    return Qt::ArrowCursor;
}

}  // namespace

void Install(int& argc, char** argv)
{
    if (!QApplication::instance()) {
        // Lives for the rest of the process: windows may outlast main's locals.
        new QApplication(argc, argv);
    }
    SetBackend(std::make_unique<QtUiBackend>());
    InstallClipboard();
    InstallPictureSurfaces();
    SetWaitMessageHandler([](int maxMs) {
        QElapsedTimer clock;
        clock.start();
        // The wake-up timer is an event too: the wait never outlasts maxMs.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(std::max(maxMs, 0));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return int(clock.elapsed());
    });
    SetHeldKeyModifiersSource([] {
        const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
        return MouseFlags(Qt::NoButton, mods) | (mods & Qt::AltModifier ? unsigned(MK_ALT) : 0u);
    });
    SetEscapeKeySource(EscapeSinceLastAsk);
    HeldDigit();  // the watch starts with the program, so it hears every press
    SetHeldDigitKeySource(HeldDigit);
    SetHeldKeySource(HeldKey);
    InstallImageCodec();
    InstallHelpKey();
    ClearAnswers();
    // Where the user moved the bars: the main window's own saved state, as hex digits. Its
    // version changes when the bars change shape (1: buttons with pictures, rows broken
    // where the bars do not fit); a layout of other bars is not put back.
    constexpr int layoutVersion = 1;
    auto mainWindowOf = [](FrameWindow& frame) -> QMainWindow* {
        QtPeer* peer = QtPeerOf(frame);
        return peer ? qobject_cast<QMainWindow*>(peer->Widget()) : nullptr;
    };
    SetFrameLayoutBackend(
        {[mainWindowOf](FrameWindow& frame) {
             QMainWindow* main = mainWindowOf(frame);
             return main ? main->saveState(layoutVersion).toHex().toStdString() : std::string();
         },
         [mainWindowOf](FrameWindow& frame, const std::string& text) {
             QMainWindow* main = mainWindowOf(frame);
             if (!main ||
                 !main->restoreState(QByteArray::fromHex(QByteArray::fromStdString(text)), layoutVersion))
                 return false;
             // Bars kept from a larger screen shrink to this one.
             FitToScreen(*main);
             return true;
         }});
    SetBeepSink([] { QApplication::beep(); });
#if defined(VELMORA_HAVE_QT_MULTIMEDIA)
    // A sound file plays on its own and goes when it has played.
    SetSoundFileSink([](const std::string& path) {
        auto* effect = new QSoundEffect(qApp);
        effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
            if (!effect->isPlaying())
                effect->deleteLater();
        });
        effect->play();
    });
#endif
    // A drag out of a window: each format under its clipboard MIME type.
    SetDragRunner([](Window& source, const MemoryDropData& data) {
        QtPeer* peer = QtPeerOf(source);
        QWidget* widget = peer ? peer->Widget() : nullptr;
        if (!widget)
            return int(DROPEFFECT_NONE);
        auto* mime = new QMimeData;
        for (const auto& [format, bytes] : data.Formats())
            mime->setData(QString::fromStdString(ClipboardMimeType(format)),
                          QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        auto* drag = new QDrag(widget);
        drag->setMimeData(mime);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        return int(done == Qt::IgnoreAction ? DROPEFFECT_NONE : DROPEFFECT_COPY);
    });
    // The font dialog lists the system's families; scalable ones stand for TrueType.
    SetFontFaceSource([] {
        std::vector<FontFace> faces;
        for (const QString& family : QFontDatabase::families())
            faces.push_back({family.toStdString(), QFontDatabase::isScalable(family),
                             QFontDatabase::isFixedPitch(family), false});
        return faces;
    });
    SetFocusSink([](Window& control) {
        QtPeer* peer = QtPeerOf(control);
        QWidget* widget = peer ? peer->Widget() : nullptr;
        if (!widget)
            return;
        widget->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->selectAll();
    });
    SetMillisecondsOfDaySource({});
    SetCursorPositionSink([](Window& w, Point clientPt) {
        if (QtPeer* peer = QtPeerOf(w))
            if (QWidget* widget = peer->Widget())
                QCursor::setPos(widget->mapToGlobal(QPoint(clientPt.x, clientPt.y)));
    });
    SetCursorSink([](Window& w, Cursor shape) {
        if (QtPeer* peer = QtPeerOf(w))
            if (QWidget* widget = peer->Widget())
                widget->setCursor(QCursor(QtCursorShape(shape)));
    });
    SetCursorPictureSink([](Window& w, const Bitmap& picture, Point hotSpot) {
        if (QtPeer* peer = QtPeerOf(w))
            if (QWidget* widget = peer->Widget())
                widget->setCursor(QCursor(QPixmap::fromImage(ToQImage(picture)), hotSpot.x, hotSpot.y));
    });
    g_installed = true;
}

bool IsInstalled() { return g_installed; }

bool IsOffScreen()
{
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

void SetUnattended(bool on)
{
    g_unattended = on;
    g_unattendedPrompts = 0;
}

int UnattendedPrompts() { return g_unattendedPrompts; }

int RunEventLoop() { return QApplication::instance() ? QApplication::exec() : 0; }

void QuitEventLoop(int status)
{
    if (QApplication::instance())
        QApplication::exit(status);
}

std::optional<Bitmap> GrabWindow(Window& w)
{
    QtPeer* p = QtPeerOf(w);
    QWidget* top = p ? p->TopWidget() : nullptr;
    if (!top)
        return std::nullopt;
    const QPixmap pix = top->grab();
    if (pix.isNull())
        return std::nullopt;
    return FromQImage(pix.toImage().convertToFormat(QImage::Format_RGB32));
}

std::optional<Bitmap> GrabWidget(Window& w)
{
    QtPeer* p = QtPeerOf(w);
    QWidget* widget = p ? p->Widget() : nullptr;
    if (!widget)
        return std::nullopt;
    const QPixmap pix = widget->grab();
    if (pix.isNull())
        return std::nullopt;
    return FromQImage(pix.toImage().convertToFormat(QImage::Format_RGB32));
}

bool HasKeyboardFocus(Window& w)
{
    QtPeer* p = QtPeerOf(w);
    return p && p->Widget() && p->Widget()->hasFocus();
}

std::string ShownToolTip(Window& w)
{
    QtPeer* p = QtPeerOf(w);
    return p && p->Widget() ? FromQ(p->Widget()->toolTip()) : std::string();
}

std::optional<Bitmap> ShownWindowIcon(Window* w, int side)
{
    QIcon icon = QApplication::windowIcon();
    if (w) {
        QtPeer* p = QtPeerOf(*w);
        if (!p || !p->Widget())
            return std::nullopt;
        icon = p->Widget()->windowIcon();
    }
    const QPixmap pix = icon.pixmap(side, side);
    if (pix.isNull())
        return std::nullopt;
    return FromQImage(pix.toImage().convertToFormat(QImage::Format_ARGB32));
}

std::optional<Size> ShownTextNeeds(Window& control)
{
    QtPeer* p = QtPeerOf(control);
    QWidget* widget = p ? p->Widget() : nullptr;
    if (!widget)
        return std::nullopt;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return std::nullopt;
        const int width = label->contentsRect().width();
        const QRect r = label->fontMetrics().boundingRect(
            QRect(0, 0, width, 1 << 20), int(label->alignment()) | Qt::TextWordWrap | Qt::TextExpandTabs,
            label->text());
        const QMargins m = label->contentsMargins();
        return Size{std::max(width, r.width()) + m.left() + m.right(), r.height() + m.top() + m.bottom()};
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button || button->text().isEmpty())
        return std::nullopt;
    if (qobject_cast<QPushButton*>(button)) {
        // The text within the button's frame and margins; the style's least width of a
        // button is no part of the text.
        QStyleOptionButton opt;
        opt.initFrom(button);
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        const int margins = 2 * (button->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, button) +
                                 button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, button));
        return Size{text.width() + margins, text.height()};
    }
    if (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button))
        return std::nullopt;
    // The box, the spacing and the text as the style lays them out; the text's own
    // height, as the box's may be taller than the control without hiding a word.
    return Size{button->sizeHint().width(), button->fontMetrics().height()};
}

std::vector<std::string> CutTabNames(Window& frame)
{
    std::vector<std::string> cut;
    QtPeer* p = QtPeerOf(frame);
    auto* main = p ? qobject_cast<QMainWindow*>(p->Widget()) : nullptr;
    if (!main)
        return cut;
    for (QTabBar* tabs : main->findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!tabs->isVisible())
            continue;
        const int room = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabRect(i).width() < tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) + room)
                cut.push_back(tabs->tabText(i).toStdString());
    }
    return cut;
}

bool SaveWindowPng(Window& w, const std::string& path, std::string* problem)
{
    std::optional<Bitmap> b = GrabWindow(w);
    if (!b)
        return false;
    RasterDC dc(*b);
    errno = 0;
    if (dc.SavePng(path))
        return true;
    const int error = errno;
    if (problem != nullptr) {
        // What stands in the way of the file, else what its write said.
        *problem = WriteProblem(path);
        if (problem->empty())
            *problem = WriteErrorText(error != 0 ? error : EIO);
    }
    return false;
}

bool SaveWindowPngOrSay(Window& w, const std::string& path, const char* program)
{
    std::string problem;
    if (SaveWindowPng(w, path, &problem))
        return true;
    if (!problem.empty())
        std::fprintf(stderr, "%s: the picture %s could not be written: %s\n", program, path.c_str(),
                     problem.c_str());
    else
        std::fprintf(stderr, "%s: the main window could not be drawn into %s\n", program, path.c_str());
    return false;
}

}  // namespace platform::qt
