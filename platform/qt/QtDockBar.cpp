// The peer of a docking bar: a dock widget around a painted surface that holds the
// bar's controls. Docked in a frame's main window when the frame has one, floating
// on its own otherwise.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "platform/dockbar.h"
#include "platform/qt/QtPeers.h"

namespace platform::qt {

namespace {

Qt::DockWidgetArea AreaOf(DockingBar::Side side)
{
    switch (side) {
    case DockingBar::Side::Top: return Qt::TopDockWidgetArea;
    case DockingBar::Side::Left: return Qt::LeftDockWidgetArea;
    case DockingBar::Side::Right: return Qt::RightDockWidgetArea;
    case DockingBar::Side::Bottom: break;
    }
    return Qt::BottomDockWidgetArea;
}

// Hands the size of a watched widget to a function each time it changes. Dies with its
// parent, the peer's guard, so it never calls a peer that is gone.
class ResizeRelay : public QObject {
public:
    ResizeRelay(QObject* parent, std::function<void(QSize)> resized)
        : QObject(parent), m_resized(std::move(resized))
    {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            m_resized(static_cast<QResizeEvent*>(e)->size());
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void(QSize)> m_resized;
};

// The share of the frame's width (or height, at the top and bottom) a docked bar takes at
// most, in percent.
constexpr int DockShare = 35;

// The room between the bar and its dock widget. The bar asks for its whole size and gets
// it where the frame has the room; where it has not (bars docked side by side, a small
// screen) the dock shrinks and the bar scrolls, so no bar makes the frame taller or wider
// than the screen.
class BarScroller : public QScrollArea {
public:
    explicit BarScroller(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
    }
    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        QSize size = widget()->minimumSize().expandedTo(widget()->minimumSizeHint()).expandedTo(QSize(1, 1));
        // Docked, a bar asks for no more than a share of the frame: the board keeps the rest.
        auto* dock = qobject_cast<QDockWidget*>(parentWidget());
        auto* frame =
            dock && !dock->isFloating() ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
        if (frame && frame->width() > 0) {
            const Qt::DockWidgetArea area = frame->dockWidgetArea(dock);
            if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
                size.setWidth(std::min(size.width(), frame->width() * DockShare / 100));
            else
                size.setHeight(std::min(size.height(), frame->height() * DockShare / 100));
        }
        return size;
    }
    QSize minimumSizeHint() const override
    {
        // Room for a corner of the bar and both scroll bars.
        const QSize bars(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
        return sizeHint().boundedTo(QSize(MinimumSide, MinimumSide) + bars);
    }

private:
    static constexpr int MinimumSide = 60;
};

// The tabs of bars docked together show their names whole: a side too narrow for all of
// them scrolls its tabs rather than cutting every name down to a few letters. The frame
// makes its tab bars as it lays the docks out, so each is caught as it joins the frame.
constexpr const char* WholeTabNamesKey = "velmoraWholeTabNames";
class WholeTabNames : public QObject {
public:
    explicit WholeTabNames(QMainWindow& frame) : QObject(&frame)
    {
        for (QTabBar* tabs : frame.findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
            Keep(*tabs);
        frame.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished)
            if (auto* tabs = qobject_cast<QTabBar*>(static_cast<QChildEvent*>(e)->child()))
                Keep(*tabs);
        return QObject::eventFilter(watched, e);
    }

private:
    static void Keep(QTabBar& tabs)
    {
        tabs.setElideMode(Qt::ElideNone);
        tabs.setUsesScrollButtons(true);
    }
};

// Bars docked at one side share its whole length as tabs: stacked, each would get a
// sliver of it, and the widest would set the width of all.
void DockBeside(QMainWindow& frame, QDockWidget& dock, Qt::DockWidgetArea area)
{
    if (!frame.property(WholeTabNamesKey).toBool()) {
        frame.setProperty(WholeTabNamesKey, true);
        new WholeTabNames(frame);
    }
    for (QDockWidget* other : frame.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (other != &dock && !other->isFloating() && frame.dockWidgetArea(other) == area) {
            frame.tabifyDockWidget(other, &dock);
            return;
        }
    frame.addDockWidget(area, &dock);
}

// A docked bar across no more than its share of the frame.
void FitDock(QMainWindow& frame, QDockWidget& dock)
{
    const Qt::DockWidgetArea area = frame.dockWidgetArea(&dock);
    const bool across = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    const QSize want = dock.sizeHint();
    if (across && frame.width() > 0)
        frame.resizeDocks({&dock}, {std::min(want.width(), frame.width() * DockShare / 100)}, Qt::Horizontal);
    else if (!across && frame.height() > 0)
        frame.resizeDocks({&dock}, {std::min(want.height(), frame.height() * DockShare / 100)}, Qt::Vertical);
}

DockingBar::Side SideOf(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::TopDockWidgetArea: return DockingBar::Side::Top;
    case Qt::LeftDockWidgetArea: return DockingBar::Side::Left;
    case Qt::RightDockWidgetArea: return DockingBar::Side::Right;
    default: return DockingBar::Side::Bottom;
    }
}

class DockBarPeer : public QtPeer {
public:
    DockBarPeer(DockingBar& bar, QWidget* owner) : QtPeer(bar), m_bar(bar)
    {
        auto* dock = new QDockWidget(owner);
        dock->setObjectName(QString::number(bar.BarId()));
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                          QDockWidget::DockWidgetClosable);
        auto* scroller = new BarScroller(dock);
        auto* surface = new SurfaceWidget<QWidget>(scroller, m_link);
        surface->m_keysToModel = bar.TakesKeys();  // else the bar's controls take the keys
        surface->Core().SetBackground(QApplication::palette().color(QPalette::Window));
        const Rect r = bar.GetWindowRect();
        surface->setMinimumSize(std::max(1, r.Width()), std::max(1, r.Height()));
        m_core = &surface->Core();
        m_inner = surface;
        scroller->setWidget(surface);
        dock->setWidget(scroller);
        if (auto* frame = qobject_cast<QMainWindow*>(owner); frame && !bar.IsFloating()) {
            DockBeside(*frame, *dock, AreaOf(bar.DockSide()));
        } else {
            dock->setFloating(true);
        }
        // The dock widget keeps its own size: its title bar sits above the bar's area.
        m_followGeometry = false;
        SetWidget(dock, true, true);
        dock->resize(dock->sizeHint());
        // What the user (or a restored layout) does to the dock widget reaches the bar.
        QObject* guard = m_guard.get();
        QObject::connect(dock, &QDockWidget::topLevelChanged, guard, [this](bool floating) {
            Guarded("NotePlaced", [&] { m_bar.NotePlaced(floating, m_bar.DockSide()); });
        });
        QObject::connect(dock, &QDockWidget::dockLocationChanged, guard, [this](Qt::DockWidgetArea area) {
            if (area != Qt::NoDockWidgetArea)
                Guarded("NotePlaced", [&] { m_bar.NotePlaced(false, SideOf(area)); });
        });
        QObject::connect(dock->toggleViewAction(), &QAction::toggled, guard,
                         [this](bool shown) { Guarded("NoteShown", [&] { m_bar.NoteShown(shown); }); });
        // The bar's controls follow the program's state while it is idle.
        auto* idle = new QTimer(guard);
        idle->setInterval(300);
        QObject::connect(idle, &QTimer::timeout, guard, [this] {
            if (m_widget && m_widget->isVisible())
                Guarded("OnIdleUpdate", [&] { m_bar.OnIdleUpdate(); });
        });
        idle->start();
        RegisterIdleTimer(idle);
        // The bar's controls are laid out for the room the dock gives it.
        surface->installEventFilter(new ResizeRelay(guard, [this](QSize size) { SurfaceResized(size); }));
    }

    QWidget* ChildContainer() override { return m_inner; }
    SurfaceCore* Surface() override { return m_inner ? m_core : nullptr; }

protected:
    void SurfaceResized(QSize size)
    {
        const Rect r = m_bar.GetWindowRect();
        if (r.Width() == size.width() && r.Height() == size.height())
            return;
        m_fromWidget = true;
        Guarded("MoveWindow", [&] {
            m_bar.MoveWindow({r.left, r.top, r.left + size.width(), r.top + size.height()}, false);
        });
        m_fromWidget = false;
    }

    void Sync(Change what) override
    {
        // A bar shown among others of its side comes to the front of them.
        if (what == Change::Visible && m_widget && m_bar.IsWindowVisible()) {
            if (auto* dock = qobject_cast<QDockWidget*>(m_widget.data())) {
                dock->raise();
                if (auto* frame = qobject_cast<QMainWindow*>(dock->parentWidget());
                    frame && !dock->isFloating())
                    FitDock(*frame, *dock);
            }
            return;
        }
        // A size the dock gave the bar says nothing about where the bar belongs.
        if (what != Change::Rect || !m_widget || m_fromWidget)
            return;
        auto* dock = qobject_cast<QDockWidget*>(m_widget.data());
        if (!dock)
            return;
        dock->setAllowedAreas(m_bar.IsDockingAllowed() ? Qt::AllDockWidgetAreas : Qt::NoDockWidgetArea);
        // A bar that floated from its creation has no place in the frame yet, and one
        // docked elsewhere moves to its side.
        auto* frame = qobject_cast<QMainWindow*>(dock->parentWidget());
        if (!m_bar.IsFloating() && frame && frame->dockWidgetArea(dock) != AreaOf(m_bar.DockSide()))
            DockBeside(*frame, *dock, AreaOf(m_bar.DockSide()));
        if (dock->isFloating() != m_bar.IsFloating())
            dock->setFloating(m_bar.IsFloating());
    }

private:
    DockingBar& m_bar;
    QPointer<QWidget> m_inner;
    SurfaceCore* m_core = nullptr;
};

}  // namespace

std::unique_ptr<QtPeer> MakeDockBarPeer(DockingBar& bar, QWidget* owner)
{
    return std::make_unique<DockBarPeer>(bar, owner);
}

}  // namespace platform::qt
