// The peer base, painted surfaces, dialogs and property sheets.
#include "platform/qt/QtPeers.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace platform::qt {

void Guarded(const char* what, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora: %s failed: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "velmora: %s failed\n", what);
    }
}

QtPeer* QtPeerOf(const Window& w) { return dynamic_cast<QtPeer*>(w.Peer()); }

// --- QtPeer ---

QtPeer::QtPeer(Window& w) : win_(w), guard_(std::make_unique<QObject>()), link_(std::make_shared<QtPeer*>(this)) {}

QtPeer::~QtPeer() {
    *link_ = nullptr;
    guard_.reset();
    if (owned_ && widget_) {
        widget_->hide();
        widget_->deleteLater();
    }
}

void QtPeer::Unlink() {
    *link_ = nullptr;
    guard_.reset();   // drops every connection and pending call made for this window
    for (const auto& c : win_.Children())
        if (QtPeer* p = QtPeerOf(*c)) p->Unlink();
}

QtPeer* QtPeer::ParentPeer() const { return win_.GetParent() ? QtPeerOf(*win_.GetParent()) : nullptr; }

void QtPeer::SetWidget(QWidget* w, bool owned, bool topLevel) {
    widget_ = w;
    owned_ = owned;
    topLevel_ = topLevel;
    if (!w) return;
    ApplyGeometry();
    w->setEnabled(win_.IsWindowEnabled());
    if (topLevel) {
        w->setWindowTitle(ToQ(win_.GetWindowText()));
        Changed(win_, Change::Icon);
    } else {
        w->setVisible(win_.IsWindowVisible());
    }
}

void QtPeer::ApplyGeometry() {
    if (!widget_ || !followGeometry_) return;
    const Rect r = win_.GetWindowRect();
    const int w = std::max(1, r.Width()), h = std::max(1, r.Height());
    if (topLevel_) {
        if (qobject_cast<QDialog*>(widget_))
            widget_->setFixedSize(w, h);
        else
            widget_->resize(w, h);
        // A template at 0,0 has no place of its own: the window system (or the
        // dialog, over its owner) chooses one.
        if (r.left != 0 || r.top != 0) widget_->setGeometry(r.left, r.top, w, h);
        return;
    }
    QtPeer* parent = ParentPeer();
    const QPoint o = parent ? parent->ChildOrigin() : QPoint();
    widget_->setGeometry(WidgetRect(QRect(r.left - o.x(), r.top - o.y(), r.Width(), r.Height())));
}

void QtPeer::WidgetGeometryChanged() {
    if (!widget_ || !topLevel_ || !followGeometry_ || fromWidget_) return;
    const Rect r = FromQRect(widget_->geometry());
    if (r == win_.GetWindowRect()) return;
    fromWidget_ = true;
    Guarded("MoveWindow", [&] { win_.MoveWindow(r, false); });
    fromWidget_ = false;
}

void QtPeer::Changed(Window& w, Change what) {
    (void)w;
    if (!widget_) return;
    switch (what) {
    case Change::Rect:
        if (!fromWidget_) ApplyGeometry();
        if (SurfaceCore* s = Surface()) s->Invalidate(nullptr);
        break;
    case Change::Enabled: widget_->setEnabled(win_.IsWindowEnabled()); break;
    case Change::Visible:
        if (topLevel_) {
            if (!win_.IsWindowVisible()) widget_->hide();
            else if (!widget_->isVisible()) {
                widget_->show();
                widget_->raise();
            }
        } else {
            widget_->setVisible(win_.IsWindowVisible());
            if (QtPeer* parent = ParentPeer()) parent->ChildVisibilityChanged();
        }
        break;
    case Change::Children: BuildChildren(); break;
    case Change::Caption:
        if (topLevel_) widget_->setWindowTitle(ToQ(win_.GetWindowText()));
        break;
    case Change::Icon:
        if (topLevel_) {
            QIcon icon;
            for (bool big : {true, false})
                if (const Bitmap* b = win_.GetIcon(big)) {
                    QImage img = ToQImage(*b);
                    if (!img.isNull()) icon.addPixmap(QPixmap::fromImage(img));
                }
            widget_->setWindowIcon(icon);
        }
        break;
    default: break;
    }
    Sync(what);
}

void QtPeer::Invalidate(const Rect* r) {
    if (!widget_) return;
    if (SurfaceCore* s = Surface()) {
        if (r) {
            QRect q = ToQRect(*r).normalized().translated(-s->Origin());
            s->Invalidate(&q);
        } else {
            s->Invalidate(nullptr);
        }
        return;
    }
    widget_->update();
}

void QtPeer::Update() {
    if (SurfaceCore* s = Surface()) s->Flush();
    if (widget_) widget_->update();
}

std::unique_ptr<QtPeer> QtPeer::MakeChildPeer(Window& child) {
    if (child.Kind() == ControlKind::Canvas) return std::make_unique<SurfacePeer>(child, this, nullptr);
    return MakeControlPeer(child, *this);
}

void QtPeer::BuildChildren() {
    if (!ChildContainer()) return;
    bool added = false;
    for (const auto& c : win_.Children()) {
        if (!c->IsWindow() || QtPeerOf(*c)) continue;
        std::unique_ptr<QtPeer> peer = MakeChildPeer(*c);
        if (!peer) continue;
        QtPeer* raw = peer.get();
        c->SetPeer(std::move(peer));
        raw->BuildChildren();
        added = true;
    }
    if (added) LinkLabels(*this);
}

// --- SurfaceCore ---

SurfaceCore::SurfaceCore(QWidget* self, PeerLink link) : self_(self), link_(std::move(link)) {}

void SurfaceCore::EnsureBacking() {
    QSize size = self_->size().expandedTo(QSize(1, 1));
    if (backing_ && backing_->size() == size) return;
    backing_ = std::make_shared<QImage>(size, QImage::Format_RGB32);
    if (backing_->isNull()) backing_ = std::make_shared<QImage>(QSize(1, 1), QImage::Format_RGB32);
    backing_->fill(background_);
    invalid_ = QRegion(backing_->rect());
}

std::shared_ptr<QImage> SurfaceCore::Backing() {
    EnsureBacking();
    return backing_;
}

void SurfaceCore::Invalidate(const QRect* r) {
    if (r) {
        invalid_ += *r;
        self_->update(*r);
    } else {
        invalid_ += QRect(QPoint(), self_->size().expandedTo(QSize(1, 1)));
        self_->update();
    }
}

void SurfaceCore::Flush() {
    EnsureBacking();
    QRegion region = invalid_ & backing_->rect();
    invalid_ = QRegion();
    if (region.isEmpty()) return;
    {
        QPainter p(backing_.get());
        for (const QRect& r : region) p.fillRect(r, background_);
    }
    QtPeer* peer = *link_;
    if (!peer || !paints_) return;
    // The DC keeps the image alive: a paint may resize the window.
    std::shared_ptr<QImage> image = backing_;
    std::unique_ptr<RasterDC> dc = MakeSurfaceDC(image, -origin_, region, nullptr);
    Guarded("OnPaint", [&] { peer->Win().OnPaint(*dc); });
}

void SurfaceCore::Paint(QPaintEvent* e) {
    Flush();
    QPainter p(self_);
    p.setClipRegion(e->region());
    p.drawImage(0, 0, *backing_);
}

void SurfaceCore::Mouse(QMouseEvent* e, MouseEvent::Kind kind) {
    QtPeer* peer = *link_;
    if (!peer) return;
    MouseEvent me;
    me.kind = kind;
    const QPoint pos = e->position().toPoint() + origin_;
    me.pt = {pos.x(), pos.y()};
    me.flags = MouseFlags(e->buttons(), e->modifiers());
    Window& w = peer->Win();
    Guarded("OnMouse", [&] { w.OnMouse(me); });
}

void SurfaceCore::Wheel(QWheelEvent* e) {
    QtPeer* peer = *link_;
    if (!peer) return;
    MouseEvent me;
    me.kind = MouseEvent::Wheel;
    const QPoint pos = e->position().toPoint() + origin_;
    me.pt = {pos.x(), pos.y()};
    me.flags = MouseFlags(e->buttons(), e->modifiers());
    me.wheelDelta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    Window& w = peer->Win();
    Guarded("OnMouse", [&] { w.OnMouse(me); });
}

bool SurfaceCore::Key(QKeyEvent* e, bool down) {
    QtPeer* peer = *link_;
    if (!peer) return false;
    KeyEvent ke;
    ke.vk = VirtualKeyOf(*e);
    ke.down = down;
    ke.flags = MouseFlags(Qt::NoButton, e->modifiers());
    if (down) ke.text = FromQ(e->text());
    if (ke.vk == 0 && ke.text.empty()) return false;
    Window& w = peer->Win();
    Guarded("OnKey", [&] { w.OnKey(ke); });
    return true;
}

// --- Dialog windows ---

DialogWidget::DialogWidget(QWidget* parent, PeerLink link) : SurfaceWidget<QDialog>(parent, std::move(link)) {
    keysToModel = false;
    setSizeGripEnabled(false);
}

void DialogWidget::accept() {
    if (QtPeer* p = *link_) Guarded("IDOK", [&] { p->Win().SendCommand(IDOK); });
}

void DialogWidget::reject() {
    if (QtPeer* p = *link_) Guarded("IDCANCEL", [&] { p->Win().SendCommand(IDCANCEL); });
}

void DialogWidget::keyPressEvent(QKeyEvent* e) {
    QtPeer* p = *link_;
    if (p && e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_Escape) {
        e->accept();
        reject();
        return;
    }
    if (p && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Enter presses the default button; without one it means OK.
        bool hasDefault = false;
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

void CloseRequested(QtPeer& peer) {
    Window& w = peer.Win();
    if (auto* d = dynamic_cast<Dialog*>(&w)) {
        Guarded("IDCANCEL", [&] { d->SendCommand(IDCANCEL); });
        return;
    }
    Guarded("DestroyWindow", [&] { w.DestroyWindow(); });
}

// --- SurfacePeer ---

SurfacePeer::SurfacePeer(Window& w, QtPeer* parent, QWidget* owner) : QtPeer(w) {
    const bool dialog = dynamic_cast<Dialog*>(&w) != nullptr;
    const QColor face = QApplication::palette().color(QPalette::Window);
    const QColor base = QApplication::palette().color(QPalette::Base);
    if (!parent) {
        if (dialog) {
            auto* d = new DialogWidget(owner, link_);
            d->Core().SetBackground(face);
            core_ = &d->Core();
            SetWidget(d, true, true);
        } else {
            auto* s = new SurfaceWidget<QWidget>(owner, link_);
            s->setWindowFlag(Qt::Window, true);
            s->setFocusPolicy(Qt::StrongFocus);
            s->setAttribute(Qt::WA_OpaquePaintEvent);
            s->Core().SetBackground(base);
            core_ = &s->Core();
            SetWidget(s, true, true);
        }
        return;
    }
    auto* s = new SurfaceWidget<QWidget>(parent->ChildContainer(), link_);
    s->setObjectName(QString::number(w.GetDlgCtrlID()));
    if (dialog) {
        // A dialog inside another window (a property page): its controls take the keys.
        s->keysToModel = false;
        s->Core().SetBackground(face);
    } else {
        s->setFocusPolicy(Qt::StrongFocus);
        s->setAttribute(Qt::WA_OpaquePaintEvent);
        s->Core().SetBackground(base);
    }
    core_ = &s->Core();
    SetWidget(s, true, false);
}

SurfaceCore* SurfacePeer::Surface() { return widget_ ? core_ : nullptr; }

void SurfacePeer::Sync(Change what) {
    if (what == Change::Rect && widget_) widget_->update();
}

// --- Property sheets ---

namespace {

constexpr int kTabBarHeight = 26;

class SheetPeer : public SurfacePeer {
public:
    SheetPeer(PropertySheet& s, QWidget* owner) : SurfacePeer(s, nullptr, owner), sheet_(s) {
        tabs_ = new QTabBar(widget_);
        tabs_->setDrawBase(true);
        tabs_->setExpanding(false);
        for (int i = 0; i < s.GetPageCount(); ++i) tabs_->addTab(PageCaption(*s.GetPage(i)));
        tabs_->setGeometry(4, 2, std::max(1, s.GetWindowRect().Width() - 8), kTabBarHeight);
        tabs_->show();
        QObject::connect(tabs_, &QTabBar::currentChanged, Guard(), [this](int i) {
            if (i == sheet_.GetActiveIndex()) return;
            Guarded("SetActivePage", [&] { sheet_.SetActivePage(i); });
            SyncTabs();
        });
    }

    void ChildVisibilityChanged() override {
        // The sheet records its active page only after showing it.
        if (Guard()) QTimer::singleShot(0, Guard(), [this] { SyncTabs(); });
    }

private:
    static QString PageCaption(PropertyPage& page) {
        if (!page.Caption().empty()) return ToQ(page.Caption());
        if (page.IsWindow() && !page.GetWindowText().empty()) return ToQ(page.GetWindowText());
        if (const DialogTemplate* t = FindDialogTemplate(page.TemplateKey())) return ToQ(t->caption);
        return QString();
    }
    void SyncTabs() {
        if (!tabs_) return;
        QSignalBlocker block(tabs_);
        if (sheet_.GetActiveIndex() >= 0) tabs_->setCurrentIndex(sheet_.GetActiveIndex());
    }

    PropertySheet& sheet_;
    QPointer<QTabBar> tabs_;
};

}  // namespace

std::unique_ptr<QtPeer> MakeSheetPeer(PropertySheet& s, QWidget* owner) { return std::make_unique<SheetPeer>(s, owner); }

}  // namespace platform::qt
