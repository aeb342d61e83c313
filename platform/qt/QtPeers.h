// Peers of the Qt backend: each model window gets one, holding the widget that
// shows it. Only platform/qt/*.cpp include this.
#pragma once
#include <QCloseEvent>
#include <QDialog>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "platform/dockbar.h"
#include "platform/dragdrop.h"
#include "platform/frame.h"
#include "platform/qt/QtPrivate.h"
#include "platform/ui.h"

namespace platform::qt {

// Runs a call into the model; an exception must not cross Qt's event loop.
void Guarded(const char* what, const std::function<void()>& f);

// Key and mouse translation (QtInput.cpp).
int VirtualKeyOf(const QKeyEvent& e);
unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);

class QtPeer;
// Widgets reach their peer through a link the peer clears when it goes, so a widget
// that outlives its window (deleteLater) never calls into a dead model.
using PeerLink = std::shared_ptr<QtPeer*>;

class SurfaceCore;

class QtPeer : public WindowPeer {
public:
    explicit QtPeer(Window& w);
    ~QtPeer() override;

    void Changed(Window& w, Change what) override;
    void Invalidate(const Rect* r) override;
    void Update() override;

    Window& Win() const { return m_win; }
    QWidget* Widget() const { return m_widget; }
    QWidget* TopWidget() const { return m_widget ? m_widget->window() : nullptr; }
    const PeerLink& Link() const { return m_link; }
    QObject* Guard() { return m_guard.get(); }
    bool IsTopLevel() const { return m_topLevel; }

    // Where the widgets of child windows go, and the model position of its 0,0.
    virtual QWidget* ChildContainer() { return m_widget; }
    // Below a menu bar the model's 0,0 lies the bar's height down the widget.
    virtual QPoint ChildOrigin() const { return {0, -m_menuHeight}; }
    // The surface this window paints on through OnPaint, or null.
    virtual SurfaceCore* Surface() { return nullptr; }
    // Makes peers for model children that have none.
    virtual void BuildChildren();
    // The window is being destroyed: widgets stop calling into the model.
    void Unlink();

    // The top-level widget moved or was resized by the user or the window system.
    void WidgetGeometryChanged();
    // The user or the window system maximised or restored the top-level widget.
    void WidgetZoomChanged(bool maximized);
    // A child window was shown or hidden (a property sheet follows its pages).
    virtual void ChildVisibilityChanged() {}

    // The window's own scroll bars, made when first needed, at the widget's right and
    // bottom edges (again after every resize).
    void SyncScrollBars();
    // Places the widget where the model's rectangle says.
    void ApplyGeometry();
    // The widget lies in a host window (a document window of a frame) that sizes it: the
    // model's rectangle no longer places it, and the host's sizes reach the model.
    void SetHosted(bool hosted);
    bool IsHosted() const { return m_hosted; }
    // The host resized the widget.
    void HostResized();

protected:
    virtual void Sync(Change what) { (void)what; }
    // The widget's rectangle for the model's (a combo box's template includes its list).
    virtual QRect WidgetRect(const QRect& modelRect) const { return modelRect; }
    virtual std::unique_ptr<QtPeer> MakeChildPeer(Window& child);
    void SetWidget(QWidget* w, bool owned, bool topLevel);
    QtPeer* ParentPeer() const;

    Window& m_win;
    QPointer<QWidget> m_widget;
    bool m_owned = true;
    bool m_topLevel = false;
    bool m_fromWidget = false;
    bool m_followGeometry = true;      // false: the widget keeps its own size and place
    std::unique_ptr<QObject> m_guard;  // context of every connection made for this window
    PeerLink m_link;
    QPointer<QScrollBar> m_scrollBars[2];  // horizontal, vertical
    int m_menuHeight = 0;                  // a top-level window's menu bar above its client area
    bool m_hosted = false;
};

QtPeer* QtPeerOf(const Window& w);
// The model window a widget shows, or the nearest one among its parents; null for a
// widget outside every window's.
Window* ModelWindowOf(QWidget* w);
// F1 pressed in a window becomes a help request of the model (platform/help.h).
void InstallHelpKey();

// A widget area painted through the model: a backing image the size of the widget
// holds what OnPaint drew; invalid parts are repainted by OnPaint before they show,
// and a DC from GetDC draws straight into the image.
class SurfaceCore {
public:
    SurfaceCore(QWidget* self, PeerLink link);
    void SetOrigin(QPoint modelOrigin) { m_origin = modelOrigin; }
    QPoint Origin() const { return m_origin; }
    void SetBackground(const QColor& c) { m_background = c; }
    void SetPaintThroughModel(bool on) { m_paints = on; }

    void Invalidate(const QRect* widgetRect);
    void Flush();
    void Paint(QPaintEvent* e);
    void Mouse(QMouseEvent* e, MouseEvent::Kind kind);
    bool TakesRightDoubleClicks() const;
    bool TakesTabKey() const;
    void Wheel(QWheelEvent* e);
    bool Key(QKeyEvent* e, bool down);
    // A drag entering or moving over the widget, and the drop.
    void Drag(QDropEvent* e);
    void Drop(QDropEvent* e);
    std::shared_ptr<QImage> Backing();

private:
    void EnsureBacking();
    QWidget* m_self;
    PeerLink m_link;
    QPoint m_origin;
    QColor m_background = Qt::white;
    bool m_paints = true;
    std::shared_ptr<QImage> m_backing;
    QRegion m_invalid;
};

// A widget type with a surface: plain windows and canvases (QWidget) and dialogs (QDialog).
template <class Base>
class SurfaceWidget : public Base {
public:
    SurfaceWidget(QWidget* parent, PeerLink link) : Base(parent), m_core(this, link), m_link(std::move(link))
    {
        this->setMouseTracking(true);
        // Drags reach the window's drop target, when it has one (dragdrop.h).
        this->setAcceptDrops(true);
    }
    SurfaceCore& Core() { return m_core; }
    bool m_keysToModel = true;

protected:
    void paintEvent(QPaintEvent* e) override { m_core.Paint(e); }
    void mousePressEvent(QMouseEvent* e) override
    {
        m_core.Mouse(e, e->button() == Qt::RightButton    ? MouseEvent::RDown
                        : e->button() == Qt::MiddleButton ? MouseEvent::MDown
                                                          : MouseEvent::LDown);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        m_core.Mouse(e, e->button() == Qt::RightButton    ? MouseEvent::RUp
                        : e->button() == Qt::MiddleButton ? MouseEvent::MUp
                                                          : MouseEvent::LUp);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_core.Mouse(e, MouseEvent::LDblClk);
        else if (e->button() == Qt::RightButton && m_core.TakesRightDoubleClicks())
            m_core.Mouse(e, MouseEvent::RDblClk);
        else
            mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override { m_core.Mouse(e, MouseEvent::Move); }
    void wheelEvent(QWheelEvent* e) override { m_core.Wheel(e); }
    void dragEnterEvent(QDragEnterEvent* e) override { m_core.Drag(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { m_core.Drag(e); }
    void dropEvent(QDropEvent* e) override { m_core.Drop(e); }
    // A window that hears its keys hears Tab as well (the board steps through the pieces
    // with it): only windows whose controls take the keys move the focus with Tab.
    bool event(QEvent* e) override
    {
        if (m_keysToModel && e->type() == QEvent::KeyPress && m_core.TakesTabKey()) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                keyPressEvent(k);
                return true;
            }
        }
        return Base::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!m_keysToModel || !m_core.Key(e, true))
            Base::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        if (!m_keysToModel || !m_core.Key(e, false))
            Base::keyReleaseEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        Base::resizeEvent(e);
        if (QtPeer* p = *m_link) {
            if (this->isWindow())
                p->WidgetGeometryChanged();
            p->SyncScrollBars();
        }
    }
    void moveEvent(QMoveEvent* e) override
    {
        Base::moveEvent(e);
        if (this->isWindow())
            if (QtPeer* p = *m_link)
                p->WidgetGeometryChanged();
    }
    void changeEvent(QEvent* e) override
    {
        Base::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange && this->isWindow())
            if (QtPeer* p = *m_link)
                p->WidgetZoomChanged(this->isMaximized());
    }
    void closeEvent(QCloseEvent* e) override;

    SurfaceCore m_core;
    PeerLink m_link;
};

// The user closes a top-level window: a dialog hears IDCANCEL, another window is destroyed.
void CloseRequested(QtPeer& peer);

template <class Base>
void SurfaceWidget<Base>::closeEvent(QCloseEvent* e)
{
    QtPeer* p = *m_link;
    if (!p) {
        e->accept();
        return;
    }
    // The model decides; the widget goes when the window is destroyed or hidden.
    e->ignore();
    CloseRequested(*p);
}

// A dialog's window: Escape, Enter and closing go to the model as IDCANCEL / IDOK.
class DialogWidget : public SurfaceWidget<QDialog> {
public:
    DialogWidget(QWidget* parent, PeerLink link);
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The window menu (Window::GetSystemMenu), when the program put items in it.
    void contextMenuEvent(QContextMenuEvent* e) override;
};

// Peers of windows that paint themselves: top-level windows, dialogs, canvases and
// dialogs inside another window (property pages).
class SurfacePeer : public QtPeer {
public:
    // parent null: a top-level window (owner: the widget it stays above).
    SurfacePeer(Window& w, QtPeer* parent, QWidget* owner);
    SurfaceCore* Surface() override;

protected:
    void Sync(Change what) override;
    // A dialog's menu bar over its client area, made when the window has a menu; the
    // pop-ups tell the window when they open and carry its items' check and grey states.
    void SyncMenuBar();
    SurfaceCore* m_core = nullptr;
    QPointer<QMenuBar> m_menuBar;
    QString m_menuShape;  // the ids and texts the bar was built from
};

// The peer of a child control (QtControls.cpp); existing: a widget Qt made that
// the control stands for (not owned).
std::unique_ptr<QtPeer> MakeControlPeer(Window& w, QtPeer& parent, QWidget* existing = nullptr);
// Mnemonics of labels focus the control after them.
void LinkLabels(QtPeer& parent);

// The peer of an open/save dialog (QtFileDialog.cpp): a Qt file dialog with the
// child template's controls in a panel beside the file list.
std::unique_ptr<QtPeer> MakeFileDialogPeer(FileDialog& d, QWidget* owner);

// The peer of a property sheet: a dialog with a tab bar over the pages (QtPeers.cpp).
std::unique_ptr<QtPeer> MakeSheetPeer(PropertySheet& s, QWidget* owner);

// The peer of a docking bar: a dock widget around the bar's controls (QtDockBar.cpp).
std::unique_ptr<QtPeer> MakeDockBarPeer(DockingBar& bar, QWidget* owner);

// The peer of a frame window (QtFrame.cpp): a main window with menus, tool bars and
// status panes around the client area; and a context menu shown at a window's point.
std::unique_ptr<QtPeer> MakeFramePeer(FrameWindow& f);
// A top-level window larger than the room its screen leaves shrinks to it, and one partly
// off that room moves into it.
void FitToScreen(QWidget& w);
int TrackPopup(const std::vector<MenuItem>& items, Window& w, Point clientPt);

// Owner drawing of an item into a painter rectangle through the parent's OnDrawItem.
// The item is first drawn plainly (background and fallbackText), so an owner that
// draws nothing still shows something.
void OwnerDraw(Window& control, int item, unsigned state, QPainter& painter, const QRect& rect,
               const QColor& background, const QColor& textColour, const QString& fallbackText);

// A timer that keeps a window's controls in step with the program while it idles;
// RunIdleUpdates fires them at once (QtScript.cpp).
void RegisterIdleTimer(QTimer* timer);

// The queued answers of scripted runs (QtScript.cpp): empty or null when none is queued.
std::function<void(Dialog&)> TakeDialogAnswer();
// The next queued message-box answer; the box's text is kept for AnsweredMessageBoxText.
std::optional<int> TakeMessageBoxAnswer(const std::string& text, const std::string& caption = {});
// The next queued context-menu answer; the menu's items are kept for AnsweredPopupMenu.
std::optional<int> TakePopupMenuAnswer(const std::vector<MenuItem>& items);

}  // namespace platform::qt
