// The peer base, painted surfaces, dialogs and property sheets.
#include "platform/qt/QtPeers.h"

#include <QMenu>
#include <QMenuBar>

#include <QApplication>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <exception>

#include "platform/keys.h"
#include "platform/popup.h"

namespace platform::qt {

// Qt's event loop is not built to carry exceptions, so calls from Qt into the model pass through
// here. A failure is printed under the name given in what and then dropped. The caller goes on,
// and a result variable set inside f keeps its earlier value: in SurfaceCore::Drag the effect
// stays DROPEFFECT_NONE.
void Guarded(const char* what, const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora: %s failed: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "velmora: %s failed\n", what);
    }
}

// Null both when the window has no peer and when its peer is of another kind, so callers test the
// result.
QtPeer* QtPeerOf(const Window& w) { return dynamic_cast<QtPeer*>(w.Peer()); }

namespace {

// The widgets of the windows that live, to find a window from the widget that has a key.
std::map<const QWidget*, QtPeer*>& PeerWidgets()
{
    // Built at the first use. SetWidget adds entries and ForgetWidgetsOf takes them out; the
    // widget pointers serve as keys and are not followed.
    static std::map<const QWidget*, QtPeer*> widgets;
    return widgets;
}

// Searches by peer rather than by widget, so that it finds the entry even when the peer has moved
// on to another widget.
void ForgetWidgetsOf(const QtPeer* peer)
{
    std::erase_if(PeerWidgets(), [peer](const auto& entry) { return entry.second == peer; });
}

}  // namespace

// The nearest registered ancestor wins: the inner editor of a composite control leads to that
// control's window, not to the dialog around it. Null when no ancestor belongs to a linked window.
Window* ModelWindowOf(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        const auto it = PeerWidgets().find(w);
        if (it != PeerWidgets().end() && *it->second->Link())
            return &it->second->Win();
    }
    return nullptr;
}

// --- QtPeer ---

QtPeer::QtPeer(Window& w)
    : m_win(w), m_guard(std::make_unique<QObject>()), m_link(std::make_shared<QtPeer*>(this))
{}

// The registry entry and the link go first, so that nothing can reach the half-destroyed peer; the
// guard then takes its connections with it. Widgets share the link and may outlive the peer, which
// is why it is set to null and not just released. An owned widget is deleted later, because this
// may run inside one of its own event handlers.
QtPeer::~QtPeer()
{
    ForgetWidgetsOf(this);
    *m_link = nullptr;
    m_guard.reset();
    if (m_owned && m_widget) {
        m_widget->hide();
        m_widget->deleteLater();
    }
}

// Cuts the window off from its widget without deleting the widget: handlers that read the link
// find null and do nothing. The children are cut off too, since their widgets could still receive
// events.
void QtPeer::Unlink()
{
    ForgetWidgetsOf(this);
    *m_link = nullptr;
    m_guard.reset();  // drops every connection and pending call made for this window
    for (const auto& c : m_win.Children())
        if (QtPeer* p = QtPeerOf(*c))
            p->Unlink();
}

QtPeer* QtPeer::ParentPeer() const { return m_win.GetParent() ? QtPeerOf(*m_win.GetParent()) : nullptr; }

// Brings a new widget up to the model's present state. Changed ignores whatever happens while
// there is no widget, so geometry, enabling, font, title and icon must be fetched here.
void QtPeer::SetWidget(QWidget* w, bool owned, bool topLevel)
{
    m_widget = w;
    m_owned = owned;
    m_topLevel = topLevel;
    // Done before the null test, so that setting no widget also clears the old entry.
    ForgetWidgetsOf(this);
    if (!w)
        return;
    PeerWidgets()[w] = this;
    if (topLevel && m_win.CanMaximize()) {
        // Maximised and restored, never smaller than its template.
        w->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
        const Rect r = m_win.GetWindowRect();
        // The model's rectangle leaves out the menu bar: a window of 400 by 300 with a bar of 22
        // gets a minimum of 400 by 322.
        w->setMinimumSize(std::max(1, r.Width()), std::max(1, r.Height()) + m_menuHeight);
    }
    ApplyGeometry();
    w->setEnabled(m_win.IsWindowEnabled());
    // A font given before the widget existed.
    if (const std::optional<Font>& font = m_win.GetFont())
        w->setFont(MakeFont(*font, w));
    if (topLevel) {
        w->setWindowTitle(ToQ(m_win.GetWindowText()));
        Changed(m_win, Change::Icon);
    } else {
        // Qt keeps a child hidden when it is made under a parent already on screen, so its
        // visibility is set outright. A top-level window is left for Change::Visible to show.
        w->setVisible(m_win.IsWindowVisible());
    }
}

// Carries the model's rectangle to the widget; WidgetGeometryChanged is the way back. Hosted
// windows are skipped, as their host decides their size.
void QtPeer::ApplyGeometry()
{
    if (!m_widget || !m_followGeometry)
        return;
    const Rect r = m_win.GetWindowRect();
    // An empty rectangle still gives a widget of one pixel, with the menu bar's height on top.
    const int w = std::max(1, r.Width()), h = std::max(1, r.Height()) + m_menuHeight;
    if (m_topLevel) {
        // A maximised window takes the room the window system gives it.
        if (m_win.IsZoomed() && m_widget->isMaximized())
            return;
        // A dialog that can't be maximised can't be resized by the user either, so its size is
        // pinned; other windows keep a free border.
        if (qobject_cast<QDialog*>(m_widget) && !m_win.CanMaximize())
            m_widget->setFixedSize(w, h);
        else
            m_widget->resize(w, h);
        // A template at 0,0 has no place of its own: the window system (or the
        // dialog, over its owner) chooses one.
        if (r.left != 0 || r.top != 0)
            m_widget->setGeometry(r.left, r.top, w, h);
        return;
    }
    // A child's rectangle is taken relative to its parent's ChildOrigin: left 30 with an origin of
    // 10 is placed at 20. When that origin may have moved, the child must be placed again, as
    // SyncMenuBar does.
    QtPeer* parent = ParentPeer();
    const QPoint o = parent ? parent->ChildOrigin() : QPoint();
    m_widget->setGeometry(WidgetRect(QRect(r.left - o.x(), r.top - o.y(), r.Width(), r.Height())));
}

// Tells the model that the user maximised or restored the window. The comparison with IsZoomed
// stops a change that the model itself began from coming back as a new one.
void QtPeer::WidgetZoomChanged(bool maximized)
{
    if (!m_widget || !m_topLevel || m_fromWidget || maximized == m_win.IsZoomed())
        return;
    // While this is set, Changed does not push the zoom back to the widget that reported it.
    // Guarded swallows exceptions, so the flag is cleared even when the model fails.
    m_fromWidget = true;
    Guarded("ShowWindow", [&] { m_win.ShowWindow(maximized ? SW_MAXIMIZE : SW_RESTORE); });
    m_fromWidget = false;
}

// Turns the direction of sizing round: a hosted widget is sized by its host, and HostResized tells
// the model, while ApplyGeometry stands aside.
void QtPeer::SetHosted(bool hosted)
{
    m_hosted = hosted;
    m_followGeometry = !hosted;
}

void QtPeer::HostResized()
{
    if (!m_widget || !m_hosted || m_fromWidget)
        return;
    // The model gets a size at 0,0; where the host has put the widget is not passed on.
    const Rect r{0, 0, m_widget->width(), m_widget->height()};
    if (r == m_win.GetWindowRect())
        return;
    m_fromWidget = true;
    Guarded("MoveWindow", [&] { m_win.MoveWindow(r, true); });
    m_fromWidget = false;
}

// The reverse of ApplyGeometry for windows that the user moves or resizes.
void QtPeer::WidgetGeometryChanged()
{
    if (!m_widget || !m_topLevel || !m_followGeometry || m_fromWidget)
        return;
    Rect r = FromQRect(m_widget->geometry());
    // Takes off what ApplyGeometry added: a widget 322 high with a menu bar of 22 is a window 300
    // high to the model.
    r.bottom -= m_menuHeight;
    if (r == m_win.GetWindowRect())
        return;
    m_fromWidget = true;
    Guarded("MoveWindow", [&] { m_win.MoveWindow(r, false); });
    m_fromWidget = false;
}

namespace {

// The code of a scroll-bar action, or -1 for none the model hears.
int ScrollCodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    // Sent while the thumb is dragged; letting it go is reported separately, as SB_THUMBPOSITION,
    // from sliderReleased in SyncScrollBars.
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return -1;
    }
}

}  // namespace

// Index 0 is the horizontal bar and 1 the vertical. A bar is made when its range first exceeds 0
// and is afterwards hidden, not deleted, when the range falls back to 0.
void QtPeer::SyncScrollBars()
{
    if (!m_widget)
        return;
    const int extent = m_widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const Window::ScrollBar state[2] = {m_win.GetScrollBar(false), m_win.GetScrollBar(true)};
    const bool shown[2] = {state[0].maxPos > 0, state[1].maxPos > 0};
    const QSize size = m_widget->size();
    for (int v = 0; v < 2; ++v) {
        QPointer<QScrollBar>& bar = m_scrollBars[v];
        if (!bar) {
            if (!shown[v])
                continue;
            const bool vertical = v == 1;
            bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, m_widget);
            bar->setObjectName(vertical ? "VerticalScrollBar" : "HorizontalScrollBar");
            // Without this a bar could take the keyboard focus from the view it scrolls.
            bar->setFocusPolicy(Qt::NoFocus);
            // The model moves its view and sets the bar back; Qt then keeps that position.
            QObject::connect(
                bar, &QAbstractSlider::actionTriggered, m_guard.get(), [this, vertical](int action) {
                    // Qt has already moved sliderPosition when it sends this signal but has not
                    // yet changed the value, so sliderPosition is the place the user asks for.
                    const int code = ScrollCodeOf(action);
                    QScrollBar* b = m_scrollBars[vertical ? 1 : 0];
                    if (code >= 0 && b)
                        Guarded("OnScroll", [&] { m_win.OnScroll(vertical, code, b->sliderPosition()); });
                });
            QObject::connect(bar, &QAbstractSlider::sliderReleased, m_guard.get(), [this, vertical] {
                if (QScrollBar* b = m_scrollBars[vertical ? 1 : 0])
                    Guarded("OnScroll",
                            [&] { m_win.OnScroll(vertical, SB_THUMBPOSITION, b->sliderPosition()); });
            });
        }
        // The values come from the model, so setting them must not be announced as if the user had
        // scrolled.
        const QSignalBlocker quiet(bar);
        bar->setRange(0, state[v].maxPos);
        // A tenth of the range, at least 1: a maximum of 200 gives 20, and a maximum of 5 would
        // give 0 and is raised to 1.
        bar->setPageStep(std::max(1, state[v].maxPos / 10));
        bar->setValue(state[v].pos);
        // With both bars shown the corner stays free. For a 300 by 200 widget and an extent of 16,
        // the vertical bar is at x 284 and 184 high, and the horizontal one at y 184 and 284 wide.
        if (v == 1)
            bar->setGeometry(size.width() - extent, 0, extent, size.height() - (shown[0] ? extent : 0));
        else
            bar->setGeometry(0, size.height() - extent, size.width() - (shown[1] ? extent : 0), extent);
        bar->setVisible(shown[v]);
        // Child widgets made after the bar would otherwise lie on top of it.
        if (shown[v])
            bar->raise();
    }
}

// The way from model to widget. Each case reads the new state from m_win, so a repeated or late
// notice does no harm. The kinds of peer add their own part in Sync at the end.
void QtPeer::Changed(Window& w, Change what)
{
    (void)w;
    if (!m_widget)
        return;
    switch (what) {
    case Change::Rect:
        // A rectangle that came from the widget is not sent back to it, but the scroll bars and
        // the surface still have to follow the new size.
        if (!m_fromWidget)
            ApplyGeometry();
        SyncScrollBars();
        if (SurfaceCore* s = Surface())
            s->Invalidate(nullptr);
        break;
    case Change::Zoom:
        if (m_topLevel && !m_fromWidget) {
            if (m_win.IsZoomed())
                m_widget->showMaximized();
            else
                m_widget->showNormal();
        }
        break;
    case Change::Enabled: m_widget->setEnabled(m_win.IsWindowEnabled()); break;
    case Change::Visible:
        if (m_topLevel) {
            if (!m_win.IsWindowVisible())
                m_widget->hide();
            else if (!m_widget->isVisible()) {
                m_widget->show();
                m_widget->raise();
            }
        } else {
            m_widget->setVisible(m_win.IsWindowVisible());
            // Lets a property sheet move its tab when one of its pages is shown or hidden.
            if (QtPeer* parent = ParentPeer())
                parent->ChildVisibilityChanged();
        }
        break;
    case Change::Children: BuildChildren(); break;
    case Change::ScrollBars: SyncScrollBars(); break;
    case Change::Font:
        if (const std::optional<Font>& font = m_win.GetFont())
            m_widget->setFont(MakeFont(*font, m_widget));
        break;
    case Change::Caption:
        if (m_topLevel)
            m_widget->setWindowTitle(ToQ(m_win.GetWindowText()));
        break;
    case Change::Text:
        // A document window's title shows on its own window.
        if (m_hosted && m_widget->parentWidget())
            m_widget->parentWidget()->setWindowTitle(ToQ(m_win.GetWindowText()));
        break;
    case Change::Icon:
        if (m_topLevel) {
            // Both sizes go into one QIcon, from which Qt picks the fitting one. With no usable
            // bitmap the icon is empty, which clears an earlier one.
            QIcon icon;
            for (bool big : {true, false})
                if (const Bitmap* b = m_win.GetIcon(big)) {
                    QImage img = ToQImage(*b);
                    if (!img.isNull())
                        icon.addPixmap(QPixmap::fromImage(img));
                }
            m_widget->setWindowIcon(icon);
        }
        break;
    default: break;
    }
    // Also reached for changes without a case above; SurfacePeer handles Change::Menu there.
    Sync(what);
}

void QtPeer::Invalidate(const Rect* r)
{
    if (!m_widget)
        return;
    if (SurfaceCore* s = Surface()) {
        if (r) {
            // An area far off the window (a piece laid out millions of pixels away) is cut to
            // a range no window reaches, so that its width and height are numbers an int holds.
            static constexpr int kFar = 1 << 28;
            // With both edges cut to 2^28 either way, a width is at most 2^29, well within an int.
            const auto cut = [](int v) { return std::clamp(v, -kFar, kFar); };
            const Rect near{cut(r->left), cut(r->top), cut(r->right), cut(r->bottom)};
            // From the window's coordinates to the widget's: under a menu bar of 22 the origin is
            // (0, -22), so the window's row 0 is the widget's row 22. Edges given in reverse are
            // put in order first.
            QRect q = ToQRect(near).normalized().translated(-s->Origin());
            s->Invalidate(&q);
        } else {
            s->Invalidate(nullptr);
        }
        return;
    }
    // A widget that paints itself is repainted whole; the area asked for is not used.
    m_widget->update();
}

// Flush lets the model draw into the picture at once; update then has Qt copy it to the screen at
// the next paint event.
void QtPeer::Update()
{
    if (SurfaceCore* s = Surface())
        s->Flush();
    if (m_widget)
        m_widget->update();
}

std::unique_ptr<QtPeer> QtPeer::MakeChildPeer(Window& child)
{
    if (child.Kind() == ControlKind::Canvas)
        return std::make_unique<SurfacePeer>(child, this, nullptr);
    return MakeControlPeer(child, *this);
}

// Can be called again whenever children are added: those that already have a peer are passed over,
// so their widgets stay as they are.
void QtPeer::BuildChildren()
{
    if (!ChildContainer())
        return;
    bool added = false;
    for (const auto& c : m_win.Children()) {
        if (!c->IsWindow() || QtPeerOf(*c))
            continue;
        std::unique_ptr<QtPeer> peer = MakeChildPeer(*c);
        if (!peer)
            continue;
        // The pointer is kept because SetPeer takes over the ownership just below.
        QtPeer* raw = peer.get();
        c->SetPeer(std::move(peer));
        // Must follow SetPeer: the grandchildren find this peer through their parent window when
        // they work out their place.
        raw->BuildChildren();
        added = true;
    }
    if (added)
        LinkLabels(*this);
}

// --- SurfaceCore ---

SurfaceCore::SurfaceCore(QWidget* self, PeerLink link) : m_self(self), m_link(std::move(link)) {}

// Keeps a picture of the widget's size, at least 1 by 1. A new size means a new picture in the
// background colour, marked invalid as a whole, so the model draws everything again.
void SurfaceCore::EnsureBacking()
{
    QSize size = m_self->size().expandedTo(QSize(1, 1));
    if (m_backing && m_backing->size() == size)
        return;
    m_backing = std::make_shared<QImage>(size, QImage::Format_RGB32);
    // The image is null when its memory can't be had; one pixel then gives the painters something
    // valid to draw on, and the next call tries the full size again.
    if (m_backing->isNull())
        m_backing = std::make_shared<QImage>(QSize(1, 1), QImage::Format_RGB32);
    m_backing->fill(m_background);
    m_invalid = QRegion(m_backing->rect());
}

std::shared_ptr<QImage> SurfaceCore::Backing()
{
    EnsureBacking();
    return m_backing;
}

// Two records are needed: m_invalid tells Flush what the model has to redraw, and update makes Qt
// send the paint event in which that happens.
void SurfaceCore::Invalidate(const QRect* r)
{
    if (r) {
        m_invalid += *r;
        m_self->update(*r);
    } else {
        m_invalid += QRect(QPoint(), m_self->size().expandedTo(QSize(1, 1)));
        m_self->update();
    }
}

void SurfaceCore::Flush()
{
    EnsureBacking();
    QRegion region = m_invalid & m_backing->rect();
    // Emptied before the model paints, so that an area invalidated during OnPaint is kept for the
    // next Flush instead of being wiped afterwards.
    m_invalid = QRegion();
    if (region.isEmpty())
        return;
    {
        ReleaseHeldPainter();  // a DC kept from an earlier paint may hold the picture's painter
        // The inner block ends this painter before the DC is made; Qt allows one active painter on
        // an image at a time.
        QPainter p(m_backing.get());
        for (const QRect& r : region)
            p.fillRect(r, m_background);
    }
    QtPeer* peer = *m_link;
    // Without a window, or for a surface that does not paint, the picture is left with the plain
    // background.
    if (!peer || !m_paints)
        return;
    // The DC keeps the image alive: a paint may resize the window.
    std::shared_ptr<QImage> image = m_backing;
    // The origin is negated to shift the drawing: (0, -22) becomes an offset of 22 rows down, so
    // the window's row 0 lands just under the menu bar.
    std::unique_ptr<RasterDC> dc = MakeSurfaceDC(image, -m_origin, region, nullptr);
    Guarded("OnPaint", [&] { peer->Win().OnPaint(*dc); });
}

// The model draws into the stored picture and not on the screen, so areas that were merely
// uncovered are copied again without calling OnPaint.
void SurfaceCore::Paint(QPaintEvent* e)
{
    Flush();
    QPainter p(m_self);
    p.setClipRegion(e->region());
    p.drawImage(0, 0, *m_backing);
}

bool SurfaceCore::TakesTabKey() const
{
    QtPeer* peer = *m_link;
    return peer == nullptr || peer->Win().TakesTabKey();
}

bool SurfaceCore::TakesRightDoubleClicks() const
{
    QtPeer* peer = *m_link;
    return peer != nullptr && peer->Win().TakesRightDoubleClicks();
}

void SurfaceCore::Mouse(QMouseEvent* e, MouseEvent::Kind kind)
{
    QtPeer* peer = *m_link;
    if (!peer)
        return;
    MouseEvent me;
    me.kind = kind;
    // The widget's row 50 under a menu bar of 22 is row 28 of the window; Drag, Drop and Wheel
    // convert in the same way.
    const QPoint pos = e->position().toPoint() + m_origin;
    me.pt = {pos.x(), pos.y()};
    me.flags = MouseFlags(e->buttons(), e->modifiers());
    Window& w = peer->Win();
    Guarded("OnMouse", [&] { w.OnMouse(me); });
}

namespace {

// A drag's MIME data seen as drop data: each format under its clipboard MIME type.
class MimeDropData final : public DropData {
public:
    // Borrows the data of the event, so an object of this class must not outlive the handler that
    // made it.
    explicit MimeDropData(const QMimeData* mime) : m_mime(mime) {}
    bool Has(const std::string& format) const override
    {
        return m_mime && m_mime->hasFormat(QString::fromStdString(ClipboardMimeType(format)));
    }
    std::optional<ClipboardBytes> Get(const std::string& format) const override
    {
        // A format that is absent gives no value, while one that is present but empty gives an
        // empty list of bytes.
        if (!Has(format))
            return std::nullopt;
        const QByteArray bytes = m_mime->data(QString::fromStdString(ClipboardMimeType(format)));
        return ClipboardBytes(bytes.begin(), bytes.end());
    }

private:
    const QMimeData* m_mime;
};

}  // namespace

// Asks the window's drop target whether it would take the data here. No target, a disabled window,
// or an exception in OnDragOver leaves the effect at none, and the drag is refused.
void SurfaceCore::Drag(QDropEvent* e)
{
    QtPeer* peer = *m_link;
    int effect = DROPEFFECT_NONE;
    DropTarget* target = peer ? DropTargetOf(peer->Win()) : nullptr;
    if (target && peer->Win().IsWindowEnabled()) {
        const MimeDropData data(e->mimeData());
        const QPoint pos = e->position().toPoint() + m_origin;
        Guarded("OnDragOver", [&] { effect = target->OnDragOver(data, {pos.x(), pos.y()}); });
    }
    if (effect == DROPEFFECT_NONE) {
        e->ignore();
        return;
    }
    // Whichever effect the target named, Qt is told to copy, so the source is not asked to remove
    // its data.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void SurfaceCore::Drop(QDropEvent* e)
{
    QtPeer* peer = *m_link;
    bool taken = false;
    if (peer) {
        const MimeDropData data(e->mimeData());
        const QPoint pos = e->position().toPoint() + m_origin;
        Window& w = peer->Win();
        Guarded("OnDrop", [&] { taken = DropOnWindow(w, data, {pos.x(), pos.y()}); });
    }
    // Also the outcome when DropOnWindow throws, since taken is still false.
    if (!taken) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void SurfaceCore::Wheel(QWheelEvent* e)
{
    QtPeer* peer = *m_link;
    if (!peer)
        return;
    MouseEvent me;
    me.kind = MouseEvent::Wheel;
    const QPoint pos = e->position().toPoint() + m_origin;
    me.pt = {pos.x(), pos.y()};
    me.flags = MouseFlags(e->buttons(), e->modifiers());
    // A sideways turn reports 0 vertically, and the horizontal amount is then used. Qt gives 120
    // for one notch of a common wheel.
    me.wheelDelta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    Window& w = peer->Win();
    Guarded("OnMouse", [&] { w.OnMouse(me); });
}

// Returns false when there is nothing to pass on, and true once the window has been asked, whether
// or not it used the key.
bool SurfaceCore::Key(QKeyEvent* e, bool down)
{
    QtPeer* peer = *m_link;
    if (!peer)
        return false;
    KeyEvent ke;
    ke.vk = VirtualKeyOf(*e);
    ke.down = down;
    ke.flags = MouseFlags(Qt::NoButton, e->modifiers()) | ((e->modifiers() & Qt::AltModifier) ? MK_ALT : 0u);
    // Text goes with the press alone; with a release it would look like a second typing of the
    // character.
    if (down)
        ke.text = FromQ(e->text());
    // A character without a virtual-key code, such as an accented letter, still passes by its text
    // when pressed; its release has neither and stops here.
    if (ke.vk == 0 && ke.text.empty())
        return false;
    Window& w = peer->Win();
    Guarded("OnKey", [&] { w.OnKey(ke); });
    return true;
}

// --- Dialog windows ---

DialogWidget::DialogWidget(QWidget* parent, PeerLink link) : SurfaceWidget<QDialog>(parent, std::move(link))
{
    // The controls in the dialog take the keys, not the dialog's surface.
    m_keysToModel = false;
    setSizeGripEnabled(false);
    // Alt+Space opens the window menu wherever the focus is in the window, as the window
    // manager's own key would (most managers keep that key for themselves on a real screen).
    auto* windowMenuKey = new QShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Space), this);
    windowMenuKey->setContext(Qt::WindowShortcut);
    QObject::connect(windowMenuKey, &QShortcut::activated, this, [this] {
        // The link is read when the key comes, as the window may have gone by then.
        if (QtPeer* p = *m_link)
            Guarded("OnSysCommand", [&] { p->Win().UserOpenSystemMenu(Point{0, 0}); });
    });
}

// A window without a system menu leaves the click to Qt's own handling.
void DialogWidget::contextMenuEvent(QContextMenuEvent* e)
{
    QtPeer* p = *m_link;
    if (!p || p->Win().GetSystemMenu().empty()) {
        QDialog::contextMenuEvent(e);
        return;
    }
    e->accept();
    const QPoint at = mapFromGlobal(e->globalPos());
    Guarded("OnSysCommand", [&] { p->Win().UserOpenSystemMenu(Point{at.x(), at.y()}); });
}

// Does not call QDialog::accept, which would close the widget by itself: the model gets IDOK, and
// its handler decides whether the dialog ends. reject does the same with IDCANCEL.
void DialogWidget::accept()
{
    if (QtPeer* p = *m_link)
        Guarded("IDOK", [&] { p->Win().SendCommand(IDOK); });
}

void DialogWidget::reject()
{
    if (QtPeer* p = *m_link)
        Guarded("IDCANCEL", [&] { p->Win().SendCommand(IDCANCEL); });
}

void DialogWidget::keyPressEvent(QKeyEvent* e)
{
    QtPeer* p = *m_link;
    // Escape with a modifier is not a cancel and goes on to Qt.
    if (p && e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_Escape) {
        e->accept();
        reject();
        return;
    }
    if (p && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Enter presses the default button; without one it means OK.
        bool hasDefault = false;
        // Mirrors the buttons that QDialog would press: a hidden or disabled one does not count,
        // and an autoDefault button counts while it has the focus. If one is found, the base class
        // below clicks it.
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->isVisible() && b->isEnabled() && (b->isDefault() || (b->autoDefault() && b->hasFocus())))
                hasDefault = true;
        if (!hasDefault) {
            e->accept();
            accept();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

// A dialog can refuse or redirect the close in its OnClose; other windows are destroyed directly.
void CloseRequested(QtPeer& peer)
{
    Window& w = peer.Win();
    if (auto* d = dynamic_cast<Dialog*>(&w)) {
        Guarded("OnClose", [&] { d->OnClose(); });
        return;
    }
    Guarded("DestroyWindow", [&] { w.DestroyWindow(); });
}

// --- SurfacePeer ---

SurfacePeer::SurfacePeer(Window& w, QtPeer* parent, QWidget* owner) : QtPeer(w)
{
    // The model's type decides the look and the keys: dialogs have the face colour and leave keys
    // to their controls, while other surfaces have the base colour and take the focus themselves.
    const bool dialog = dynamic_cast<Dialog*>(&w) != nullptr;
    const QColor face = QApplication::palette().color(QPalette::Window);
    const QColor base = QApplication::palette().color(QPalette::Base);
    if (!parent) {
        if (dialog) {
            auto* d = new DialogWidget(owner, m_link);
            d->Core().SetBackground(face);
            m_core = &d->Core();
            // m_core is set first, so that Surface answers correctly as soon as there is a widget.
            SetWidget(d, true, true);
            // Follows SetWidget because it needs both the widget and the top-level mark.
            SyncMenuBar();
        } else {
            auto* s = new SurfaceWidget<QWidget>(owner, m_link);
            s->setWindowFlag(Qt::Window, true);
            if (w.Style() & kStylePopup)
                s->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            s->setFocusPolicy(Qt::StrongFocus);
            // The stored picture covers the whole widget, so Qt need not erase it before each
            // paint, which would flicker.
            s->setAttribute(Qt::WA_OpaquePaintEvent);
            s->Core().SetBackground(base);
            m_core = &s->Core();
            SetWidget(s, true, true);
        }
        return;
    }
    auto* s = new SurfaceWidget<QWidget>(parent->ChildContainer(), m_link);
    s->setObjectName(QString::number(w.GetDlgCtrlID()));
    if (dialog) {
        // A dialog inside another window (a property page): its controls take the keys.
        s->m_keysToModel = false;
        s->Core().SetBackground(face);
    } else {
        s->setFocusPolicy(Qt::StrongFocus);
        s->setAttribute(Qt::WA_OpaquePaintEvent);
        s->Core().SetBackground(base);
    }
    m_core = &s->Core();
    SetWidget(s, true, false);
}

SurfaceCore* SurfacePeer::Surface() { return m_widget ? m_core : nullptr; }

void SurfacePeer::Sync(Change what)
{
    if (what == Change::Rect && m_widget) {
        if (m_menuBar)
            m_menuBar->setGeometry(0, 0, m_widget->width(), m_menuHeight);
        m_widget->update();
    }
    if (what == Change::Menu)
        SyncMenuBar();
}

namespace {

// Describes ids, texts and nesting in one string, such as "0:File(5:Open())". Checks and disabling
// are left out on purpose: a change of state then leaves the string equal, and the menu is not
// rebuilt.
QString MenuShape(const std::vector<MenuItem>& items)
{
    QString shape;
    for (const MenuItem& m : items)
        shape += QString::number(m.id) + ':' + ToQ(m.text) + '(' + MenuShape(m.popup) + ')';
    return shape;
}

void ApplyItemState(QAction* a, const MenuItem& m)
{
    a->setEnabled(!m.disabled);
    // Set before the check mark, since Qt shows a mark on checkable actions only. An item that has
    // once been checked stays checkable.
    a->setCheckable(m.checked || a->isCheckable());
    a->setChecked(m.checked);
}

// The states of the items under a menu, from the window's items.
void ApplyItemStates(QMenu* menu, const std::vector<MenuItem>& items)
{
    const QList<QAction*> actions = menu->actions();
    // Actions and items are matched by position. This holds because the menu was filled with
    // exactly one action per item, separators included.
    for (int i = 0; i < actions.size() && i < int(items.size()); ++i) {
        QAction* a = actions[i];
        const MenuItem& m = items[size_t(i)];
        if (a->menu())
            ApplyItemStates(a->menu(), m.popup);
        else if (!a->isSeparator())
            ApplyItemState(a, m);
    }
}

}  // namespace

// Works in three steps: rebuild the actions if the shape changed, refresh their states, and move
// the client area if the bar's height changed. A window gets no bar until it first has items.
void SurfacePeer::SyncMenuBar()
{
    if (!m_widget || !m_topLevel || !dynamic_cast<Dialog*>(&m_win))
        return;
    const std::vector<MenuItem>& items = m_win.GetMenu();
    if (!m_menuBar && items.empty())
        return;
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(m_widget);
        // The bar has to lie inside the widget, as its height is counted into the window's
        // geometry.
        m_menuBar->setNativeMenuBar(false);
    }
    const QString shape = MenuShape(items);
    if (shape != m_menuShape) {
        m_menuShape = shape;
        m_menuBar->clear();
        // A chosen item's command may open windows or end the dialog: it runs after the
        // menu has gone.
        const auto choose = [this](int id) {
            // With the guard as context, a pending command is dropped if the window is unlinked
            // before it runs.
            QTimer::singleShot(0, Guard(),
                               [this, id] { Guarded("menu", [&] { m_win.UserChooseMenuItem(id); }); });
        };
        // Held in a std::function so that it can call itself for nested popups. It captures by
        // reference, which is enough because it is used in this block alone; the connections
        // outlive the block and so copy choose and id.
        std::function<void(QMenu*, const std::vector<MenuItem>&)> fill =
            [&](QMenu* menu, const std::vector<MenuItem>& list) {
                for (const MenuItem& m : list) {
                    if (!m.popup.empty())
                        fill(menu->addMenu(MenuItemLabel(m.text)), m.popup);
                    else if (m.id == 0)
                        menu->addSeparator();
                    else {
                        QAction* a = menu->addAction(MenuItemLabel(m.text));
                        a->setData(m.id);
                        const int id = m.id;
                        QObject::connect(a, &QAction::triggered, Guard(), [choose, id] { choose(id); });
                    }
                }
            };
        for (size_t i = 0; i < items.size(); ++i) {
            const MenuItem& top = items[i];
            if (top.popup.empty()) {
                // The bar shows no separators. Skipping one shifts the later actions against the
                // items, which the loop over the states below allows for.
                if (top.id == 0)
                    continue;
                QAction* a = m_menuBar->addAction(MenuItemLabel(top.text));
                a->setData(top.id);
                const int id = top.id;
                QObject::connect(a, &QAction::triggered, Guard(), [choose, id] { choose(id); });
                continue;
            }
            QMenu* menu = m_menuBar->addMenu(MenuItemLabel(top.text));
            fill(menu, top.popup);
            // The position among the window's items, not among the actions: with File, a separator
            // and Help, Help reports 2 though it is action 1.
            const int index = int(i);
            QObject::connect(menu, &QMenu::aboutToShow, Guard(), [this, index] {
                Guarded("OnInitMenuPopup", [&] { m_win.UserOpenMenuPopup(index); });
            });
        }
    }
    const QList<QAction*> tops = m_menuBar->actions();
    // item runs over the model's list and i over the bar's actions; i stands still at a separator
    // that was not added.
    for (int i = 0, item = 0; i < tops.size() && item < int(items.size()); ++item) {
        const MenuItem& top = items[size_t(item)];
        if (top.popup.empty() && top.id == 0)
            continue;
        QAction* a = tops[i++];
        if (a->menu())
            ApplyItemStates(a->menu(), top.popup);
        else
            ApplyItemState(a, top);
    }
    const int height = items.empty() ? 0 : m_menuBar->sizeHint().height();
    m_menuBar->setVisible(!items.empty());
    m_menuBar->setGeometry(0, 0, m_widget->width(), height);
    // Without a change of height nothing below has to move, so a mere change of state ends here.
    if (height == m_menuHeight)
        return;
    // The client area moves below the bar: the surface, the controls and the window's size.
    m_menuHeight = height;
    if (m_core)
        m_core->SetOrigin(QPoint(0, -height));
    // Needs the new m_menuHeight, which it adds to the window's height; the children then follow,
    // as their places depend on the origin just set.
    ApplyGeometry();
    m_menuBar->setGeometry(0, 0, m_widget->width(), height);
    for (const auto& c : m_win.Children())
        if (QtPeer* p = QtPeerOf(*c))
            p->ApplyGeometry();
    if (m_core)
        m_core->Invalidate(nullptr);
}

// --- Property sheets ---

namespace {

constexpr int kTabBarHeight = 26;

// A surface with a row of tabs that mirrors the sheet's active page. A click on a tab calls
// SetActivePage, and SyncTabs carries the sheet's own choice back to the tabs.
class SheetPeer : public SurfacePeer {
public:
    SheetPeer(PropertySheet& s, QWidget* owner) : SurfacePeer(s, nullptr, owner), m_sheet(s)
    {
        m_tabs = new QTabBar(m_widget);
        m_tabs->setDrawBase(true);
        m_tabs->setExpanding(false);
        // The tabs are added before the signal is connected: Qt makes the first tab current as it
        // is added, and that must not count as a choice by the user.
        for (int i = 0; i < s.GetPageCount(); ++i)
            m_tabs->addTab(PageCaption(*s.GetPage(i)));
        // Four pixels are left free at each side: a sheet 400 wide gets a bar of 392.
        m_tabs->setGeometry(4, 2, std::max(1, s.GetWindowRect().Width() - 8), kTabBarHeight);
        m_tabs->show();
        QObject::connect(m_tabs, &QTabBar::currentChanged, Guard(), [this](int i) {
            if (i == m_sheet.GetActiveIndex())
                return;
            Guarded("SetActivePage", [&] { m_sheet.SetActivePage(i); });
            // If the sheet kept its old page, this moves the tab back to it.
            SyncTabs();
        });
    }

    // Runs when a page is shown or hidden. The guard is null once the sheet is unlinked, and then
    // nothing is scheduled.
    void ChildVisibilityChanged() override
    {
        // The sheet records its active page only after showing it.
        if (Guard())
            QTimer::singleShot(0, Guard(), [this] { SyncTabs(); });
    }

private:
    // Takes the first text it finds: the page's own caption, the title of its window if that
    // exists, then the caption of its template. This gives a page a title before its window has
    // been made.
    static QString PageCaption(PropertyPage& page)
    {
        if (!page.Caption().empty())
            return ToQ(page.Caption());
        if (page.IsWindow() && !page.GetWindowText().empty())
            return ToQ(page.GetWindowText());
        if (const DialogTemplate* t = FindDialogTemplate(page.TemplateKey()))
            return ToQ(t->caption);
        return QString();
    }
    void SyncTabs()
    {
        if (!m_tabs)
            return;
        // Without the blocker, setting the tab would send currentChanged and call SetActivePage
        // again.
        QSignalBlocker block(m_tabs);
        // A negative index means no active page, and the tab stays where it is.
        if (m_sheet.GetActiveIndex() >= 0)
            m_tabs->setCurrentIndex(m_sheet.GetActiveIndex());
    }

    PropertySheet& m_sheet;
    QPointer<QTabBar> m_tabs;
};

}  // namespace

std::unique_ptr<QtPeer> MakeSheetPeer(PropertySheet& s, QWidget* owner)
{
    return std::make_unique<SheetPeer>(s, owner);
}

}  // namespace platform::qt
