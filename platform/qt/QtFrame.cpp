// The peer of a frame window: a QMainWindow with the model's menu bar, tool bars and
// status panes around a painted client area that holds the frame's child windows.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "platform/frame.h"
#include "platform/qt/QtPeers.h"
#include "platform/qt/QtPrivate.h"

namespace platform::qt {

// "&Save\tCtrl+S" shows as "&Save" with the shortcut text beside it.
QString MenuItemLabel(const std::string& text)
{
    const size_t tab = text.find('\t');
    return ToQ(tab == std::string::npos ? text : text.substr(0, tab));
}

namespace {

QString ItemLabel(const std::string& text) { return MenuItemLabel(text); }

// A button's name: the name in the command's string ("prompt\nname"), else its menu
// item's text without the mnemonic and the dots.
QString ButtonLabel(const std::string& menuText, int id)
{
    std::string text = CommandName(id);
    if (text.empty())
        text = menuText;
    QString s = ItemLabel(text);
    s.remove('&');
    if (s.endsWith("..."))
        s.chop(3);
    return s.isEmpty() ? QString::number(id) : s;
}

// A command's picture, drawn from its SVG at the sizes the bars and menus use (null when
// it has none). Drawn once a run.
QIcon CommandIcon(int id)
{
    static std::map<std::string, QIcon> drawn;  // by the picture's text
    const std::string* svg = FindSvgPictureResource(id);
    if (!svg)
        return {};
    auto [it, fresh] = drawn.try_emplace(*svg);
    if (fresh)
        for (int side : {16, 24, 32, 48}) {
            const QImage image = RenderSvgImage(*svg, QSize(side, side));
            if (!image.isNull())
                it->second.addPixmap(QPixmap::fromImage(image));
        }
    return it->second;
}

// Ends a command's prompt in the status bar when the pointer leaves a tool bar. A
// floating bar can be hidden while it is destroyed after its frame is gone: the frame
// is reached through its peer's link, which is empty by then.
class PromptEnd : public QObject {
public:
    PromptEnd(QObject* parent, PeerLink link) : QObject(parent), m_link(std::move(link)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Leave || e->type() == QEvent::Hide)
            if (QtPeer* p = *m_link)
                if (auto* frame = dynamic_cast<FrameWindow*>(&p->Win()))
                    Guarded("prompt", [&] { frame->ShowCommandPrompt(0); });
        return QObject::eventFilter(o, e);
    }

private:
    PeerLink m_link;
};

// A greyed menu item never becomes its menu's active item, so it sends no hover; its
// prompt, which says what the command needs, shows while the pointer rests on it all the
// same. `guard` is the menu owner's life: once it is gone the filter does nothing.
class GreyedItemPrompt : public QObject {
public:
    GreyedItemPrompt(QMenu* menu, QObject* guard, std::function<void(int)> show)
        : QObject(menu), m_menu(menu), m_guard(guard), m_show(std::move(show))
    {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove && m_guard) {
            const QAction* a = m_menu->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (a && a != m_last && !a->isEnabled() && !a->isSeparator() && !a->menu())
                m_show(a->data().toInt());
            m_last = a;
        }
        return QObject::eventFilter(o, e);
    }

private:
    QMenu* m_menu;
    QPointer<QObject> m_guard;
    std::function<void(int)> m_show;
    const QAction* m_last = nullptr;
};

DockingBar::Side SideOfArea(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::LeftToolBarArea: return DockingBar::Side::Left;
    case Qt::RightToolBarArea: return DockingBar::Side::Right;
    case Qt::BottomToolBarArea: return DockingBar::Side::Bottom;
    default: break;
    }
    return DockingBar::Side::Top;
}

Qt::ToolBarArea ToolBarAreaOf(DockingBar::Side side)
{
    switch (side) {
    case DockingBar::Side::Left: return Qt::LeftToolBarArea;
    case DockingBar::Side::Right: return Qt::RightToolBarArea;
    case DockingBar::Side::Bottom: return Qt::BottomToolBarArea;
    case DockingBar::Side::Top: break;
    }
    return Qt::TopToolBarArea;
}

class FramePeer;

// A document window's own window: its close button asks the frame, and its widget's
// sizes reach the model.
class MdiWatch : public QObject {
public:
    MdiWatch(QMdiSubWindow* sub, std::function<void()> close, std::function<void()> resized)
        : QObject(sub), m_close(std::move(close)), m_resized(std::move(resized))
    {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Close && o == parent()) {
            e->ignore();
            // The frame may destroy the window: after the event.
            QTimer::singleShot(0, this, m_close);
            return true;
        }
        if (e->type() == QEvent::Resize && o != parent())
            m_resized();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_close, m_resized;
};

// Where a tool bar stands, as the frame's model holds it.
struct BarPlacement {
    DockingBar::Side side = DockingBar::Side::Top;
    bool floating = false;
    Rect rect;
    friend bool operator==(const BarPlacement&, const BarPlacement&) = default;
};

// Tells the frame where the user put a tool bar: docked at a side, or floating and moved.
class PlacementWatch : public QObject {
public:
    PlacementWatch(QToolBar* bar, std::function<void()> placed) : QObject(bar), m_placed(std::move(placed)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
        case QEvent::Show: m_placed(); break;
        default: break;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_placed;
};

class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(PeerLink link) : m_link(std::move(link)) {}

protected:
    void showEvent(QShowEvent* e) override
    {
        QMainWindow::showEvent(e);
        FitToScreen(*this);
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        QtPeer* p = *m_link;
        if (!p) {
            e->accept();
            return;
        }
        if (auto* f = dynamic_cast<FrameWindow*>(&p->Win()))
            Guarded("OnClose", [&] { f->OnClose(); });
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QMainWindow::resizeEvent(e);
        if (QtPeer* p = *m_link)
            p->WidgetGeometryChanged();
    }
    void moveEvent(QMoveEvent* e) override
    {
        QMainWindow::moveEvent(e);
        if (QtPeer* p = *m_link)
            p->WidgetGeometryChanged();
    }

private:
    PeerLink m_link;
};

// The client area: painted through the frame's OnPaint, its size reported to the model.
class ClientWidget : public SurfaceWidget<QWidget> {
public:
    ClientWidget(QWidget* parent, PeerLink link) : SurfaceWidget<QWidget>(parent, link), m_frameLink(link) {}

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        SurfaceWidget<QWidget>::resizeEvent(e);
        if (QtPeer* p = *m_frameLink)
            if (auto* f = dynamic_cast<FrameWindow*>(&p->Win())) {
                const QSize s = e->size();
                Guarded("OnClientSize", [&] { f->SetClientSize({s.width(), s.height()}); });
            }
    }

private:
    PeerLink m_frameLink;
};

class FramePeer : public QtPeer {
public:
    explicit FramePeer(FrameWindow& f) : QtPeer(f), m_frame(f)
    {
        auto* main = new FrameWidget(m_link);
        main->setDockNestingEnabled(true);
        auto* client = new ClientWidget(main, m_link);
        client->setFocusPolicy(Qt::StrongFocus);
        client->m_keysToModel = false;
        client->Core().SetBackground(QApplication::palette().color(QPalette::Window));
        m_client = client;
        m_core = &client->Core();
        main->setCentralWidget(client);
        SetWidget(main, true, true);
        BuildMenu();
        BuildToolBars();
        BuildStatus();
        // Idle updates of the buttons' states, as the framework did on idle.
        m_idle = new QTimer(main);
        m_idle->setInterval(300);
        QObject::connect(m_idle, &QTimer::timeout, Guard(), [this] { RefreshButtons(); });
        m_idle->start();
        RegisterIdleTimer(m_idle);
    }

    QWidget* ChildContainer() override { return m_client; }
    SurfaceCore* Surface() override { return m_client ? m_core : nullptr; }

protected:
    void Sync(Change what) override
    {
        switch (what) {
        case Change::Menu: BuildMenu(); break;
        case Change::Bars: BuildToolBars(); break;
        case Change::Status: BuildStatus(); break;
        case Change::Check: RefreshButtons(); break;
        case Change::Mdi: SyncMdi(); break;
        default: break;
        }
    }

private:
    QMainWindow* Main() const { return qobject_cast<QMainWindow*>(m_widget.data()); }

    Window* MdiChildOf(QMdiSubWindow* sub) const
    {
        for (const auto& [child, s] : m_subs)
            if (s == sub)
                return child;
        return nullptr;
    }

    // Each document window takes the whole area. (Not maximised: a maximised document
    // window of a main window keeps the Return key from the editors of the other bars.)
    void FillMdiArea()
    {
        if (!m_mdi)
            return;
        const QRect all = m_mdi->viewport()->rect();
        for (const auto& [child, sub] : m_subs)
            if (sub && sub->geometry() != all)
                sub->setGeometry(all);
    }

    // The document windows' own windows follow the frame's list and its active child.
    void SyncMdi()
    {
        const std::vector<Window*>& children = m_frame.MdiChildren();
        if (!m_mdi && children.empty())
            return;
        if (!m_mdi && m_client) {
            m_mdi = new QMdiArea(m_client);
            auto* layout = new QVBoxLayout(m_client);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(m_mdi);
            m_mdi->show();
            // The document windows fill the area as it is resized.
            auto* fill = new MdiWatch(nullptr, {}, [this] { FillMdiArea(); });
            fill->setParent(m_mdi);
            m_mdi->viewport()->installEventFilter(fill);
            QObject::connect(m_mdi, &QMdiArea::subWindowActivated, Guard(), [this](QMdiSubWindow* sub) {
                if (m_syncingMdi || !sub)
                    return;
                Window* child = MdiChildOf(sub);
                Guarded("MDI activate", [&] { m_frame.UserMdiActivate(child); });
            });
        }
        if (!m_mdi)
            return;
        m_syncingMdi = true;
        for (auto it = m_subs.begin(); it != m_subs.end();) {
            if (std::find(children.begin(), children.end(), it->first) != children.end() && it->second) {
                ++it;
                continue;
            }
            // The widget goes back to the client area (its window destroys it), the
            // own window goes.
            if (QMdiSubWindow* sub = it->second) {
                if (QWidget* inner = sub->widget()) {
                    inner->hide();
                    inner->setParent(m_client);
                }
                delete sub;
            }
            it = m_subs.erase(it);
        }
        for (Window* child : children) {
            if (m_subs.count(child))
                continue;
            QtPeer* peer = QtPeerOf(*child);
            if (!peer || !peer->Widget())
                continue;
            QWidget* inner = peer->Widget();
            peer->SetHosted(true);
            QMdiSubWindow* sub = m_mdi->addSubWindow(inner);
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            sub->setWindowTitle(ToQ(child->GetWindowText()));
            auto* watch = new MdiWatch(
                sub, [this, child] { Guarded("MDI close", [&] { m_frame.UserMdiClose(child); }); },
                [this, child] {
                    if (QtPeer* p = QtPeerOf(*child))
                        p->HostResized();
                });
            sub->installEventFilter(watch);
            inner->installEventFilter(watch);
            inner->show();
            sub->show();
            m_subs[child] = sub;
        }
        FillMdiArea();
        if (Window* active = m_frame.MdiGetActive())
            if (auto it = m_subs.find(active);
                it != m_subs.end() && it->second && m_mdi->activeSubWindow() != it->second) {
                // Activating takes the keyboard focus: only when another one was active.
                m_mdi->setActiveSubWindow(it->second);
                it->second->raise();
            }
        m_syncingMdi = false;
    }

    void Chosen(int id)
    {
        // The command may close the frame: run it after the menu has gone.
        QTimer::singleShot(0, Guard(), [this, id] { Guarded("command", [&] { m_frame.UserCommand(id); }); });
    }

    void AddItems(QMenu* menu, const std::vector<MenuItem>& items)
    {
        for (const MenuItem& m : items) {
            if (!m.popup.empty()) {
                QMenu* sub = menu->addMenu(ItemLabel(m.text));
                AddItems(sub, m.popup);
                Watch(sub);
            } else if (m.id == 0) {
                menu->addSeparator();
            } else {
                QAction* a = menu->addAction(ItemLabel(m.text));
                const size_t tab = m.text.find('\t');
                const QKeySequence keys(tab == std::string::npos ? QString() : ToQ(m.text.substr(tab + 1)));
                // The item only names its key. The key itself works whatever the item showed
                // when its menu was last open: the command asks for its state when the key
                // comes, as an accelerator did. F1 asks the window that has it for help
                // (help.h).
                if (!keys.isEmpty()) {
                    a->setProperty("keys", keys.toString(QKeySequence::NativeText));
                    a->setText(WithKeys(a, ItemLabel(m.text)));
                    if (keys != QKeySequence(Qt::Key_F1) && !m_frame.HasAccelerators())
                        AddKey(keys, m.id);
                }
                a->setData(m.id);
                a->setIcon(CommandIcon(m.id));
                a->setIconVisibleInMenu(true);
                const int id = m.id;
                QObject::connect(a, &QAction::triggered, Guard(), [this, id] { Chosen(id); });
                ShowPromptOnHover(a, id);
            }
        }
    }

    // The command's prompt shows in the status bar while the pointer rests on its item.
    void ShowPromptOnHover(QAction* a, int id)
    {
        QObject::connect(a, &QAction::hovered, Guard(),
                         [this, id] { Guarded("prompt", [&] { m_frame.ShowCommandPrompt(id); }); });
    }

    // Before a menu shows, each item asks for its state.
    void Watch(QMenu* menu)
    {
        QObject::connect(menu, &QMenu::aboutToShow, Guard(), [this, menu] {
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && !a->menu())
                    Apply(a, a->data().toInt(), true);
        });
        QObject::connect(menu, &QMenu::aboutToHide, Guard(),
                         [this] { Guarded("prompt", [&] { m_frame.ShowCommandPrompt(0); }); });
        menu->installEventFilter(new GreyedItemPrompt(
            menu, Guard(), [this](int id) { Guarded("prompt", [&] { m_frame.ShowCommandPrompt(id); }); }));
    }

    void Apply(QAction* a, int id, bool menuText)
    {
        CommandUI ui;
        Guarded("OnUpdateCommand", [&] { ui = m_frame.QueryCommand(id); });
        a->setEnabled(ui.enabled);
        a->setCheckable(ui.checked || a->isCheckable());
        a->setChecked(ui.checked);
        if (menuText && !ui.text.empty())
            a->setText(WithKeys(a, ItemLabel(ui.text)));
    }

    // A menu text with the item's key beside it.
    static QString WithKeys(const QAction* a, const QString& label)
    {
        const QString keys = a->property("keys").toString();
        return keys.isEmpty() ? label : label + '\t' + keys;
    }

    void AddKey(const QKeySequence& keys, int id)
    {
        QMainWindow* main = Main();
        if (!main)
            return;
        auto* key = new QAction(main);
        key->setShortcut(keys);
        key->setShortcutContext(Qt::WindowShortcut);
        main->addAction(key);
        m_keys.push_back(key);
        QObject::connect(key, &QAction::triggered, Guard(), [this, id] { Chosen(id); });
    }

    void BuildMenu()
    {
        QMainWindow* main = Main();
        if (!main)
            return;
        QMenuBar* bar = main->menuBar();
        bar->clear();
        for (QPointer<QAction>& key : m_keys)
            delete key.data();
        m_keys.clear();
        // A key of the accelerator table goes before a menu's mnemonic, as the window system
        // the tables come from translates accelerators first: Alt+G of a table leaves the
        // "&Grouping" menu without its mnemonic (Qt would open the menu, or neither).
        std::set<QChar> altKeys;
        for (const AcceleratorKey& k : m_frame.Accelerators()) {
            const QKeySequence keys(ToQ(k.keys));
            if (keys.count() == 1 && keys[0].keyboardModifiers() == Qt::AltModifier &&
                keys[0].key() >= Qt::Key_A && keys[0].key() <= Qt::Key_Z)
                altKeys.insert(QChar(char('A' + (keys[0].key() - Qt::Key_A))));
        }
        auto topLabel = [&altKeys](const std::string& text) {
            QString label = ItemLabel(text);
            for (qsizetype i = 0; i + 1 < label.size(); ++i) {
                if (label[i] != '&')
                    continue;
                if (label[i + 1] == '&') {
                    ++i;
                    continue;
                }
                if (altKeys.count(label[i + 1].toUpper()))
                    label.remove(i, 1);
                break;
            }
            return label;
        };
        for (const MenuItem& top : m_frame.GetMenu()) {
            if (top.popup.empty()) {
                if (top.id == 0)
                    continue;
                QAction* a = bar->addAction(topLabel(top.text));
                a->setData(top.id);
                const int id = top.id;
                QObject::connect(a, &QAction::triggered, Guard(), [this, id] { Chosen(id); });
                continue;
            }
            QMenu* menu = bar->addMenu(topLabel(top.text));
            AddItems(menu, top.popup);
            Watch(menu);
        }
        for (const AcceleratorKey& k : m_frame.Accelerators()) {
            const QKeySequence keys(ToQ(k.keys));
            if (!keys.isEmpty())
                AddKey(keys, k.id);
        }
    }

    void BuildToolBars()
    {
        QMainWindow* main = Main();
        if (!main)
            return;
        for (const FrameWindow::ToolBar& tb : m_frame.ToolBars()) {
            QPointer<QToolBar>& slot = m_toolBars[tb.id];
            QToolBar* bar = slot.data();
            if (!bar) {
                bar = new QToolBar(ToQ(tb.title), main);
                slot = bar;
                bar->setObjectName(QString::number(tb.id));
                // Small buttons: 16-pixel pictures in 22-pixel buttons.
                bar->setIconSize(QSize(16, 16));
                bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
                bar->installEventFilter(new PromptEnd(bar, m_link));
                for (int id : tb.buttons) {
                    if (id == 0) {
                        bar->addSeparator();
                        continue;
                    }
                    const QString name = ButtonLabel(m_frame.FindMenuItemText(id), id);
                    QAction* a = bar->addAction(CommandIcon(id), name);
                    a->setData(id);
                    a->setToolTip(name);
                    QObject::connect(a, &QAction::triggered, Guard(), [this, id] { Chosen(id); });
                    ShowPromptOnHover(a, id);
                }
                // A new bar that would not fit beside the shown ones of its side starts a
                // row of its own, so that no button hides behind a bar's overflow arrow.
                const Qt::ToolBarArea area = ToolBarAreaOf(tb.side);
                const bool across = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
                const QSize room = main->screen() ? main->screen()->availableGeometry().size() : main->size();
                const int length = across ? bar->sizeHint().width() : bar->sizeHint().height();
                int& used = m_rowUsed[area];
                if (tb.visible && used > 0 && used + length > (across ? room.width() : room.height())) {
                    main->addToolBarBreak(area);
                    used = 0;
                }
                main->addToolBar(area, bar);
                if (tb.visible)
                    used += length;
                m_placed[tb.id] = {tb.side, false, {}};
                const int id = tb.id;
                bar->installEventFilter(new PlacementWatch(bar, [this, id] { Placed(id); }));
                QObject::connect(bar, &QToolBar::topLevelChanged, Guard(), [this, id] { Placed(id); });
            }
            Place(*bar, tb);
            bar->setVisible(tb.visible);
        }
        RefreshButtons();
    }

    // The model's placement of a bar, applied where it differs from the bar's own.
    void Place(QToolBar& bar, const FrameWindow::ToolBar& tb)
    {
        QMainWindow* main = Main();
        const BarPlacement wanted{tb.side, tb.floating, tb.floating ? tb.floatRect : Rect{}};
        BarPlacement& now = m_placed[tb.id];
        if (!main || now == wanted)
            return;
        now = wanted;
        if (wanted.floating) {
            // A floating tool bar is a frameless tool window of its own, as Qt makes it
            // when the user pulls the bar off its row; the main window's layout leaves
            // windows out.
            bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
            const QSize size = bar.sizeHint();
            const Rect& r = wanted.rect;
            bar.setGeometry(r.left, r.top, r.IsEmpty() ? size.width() : r.Width(),
                            r.IsEmpty() ? size.height() : r.Height());
        } else {
            if (bar.isWindow())
                bar.setWindowFlags(Qt::Widget);
            main->addToolBar(ToolBarAreaOf(wanted.side), &bar);
        }
        if (main->layout())
            main->layout()->invalidate();
    }

    // The user placed a bar: its side, or its window's rectangle while it floats.
    void Placed(int id)
    {
        QMainWindow* main = Main();
        auto it = m_toolBars.find(id);
        if (!main || it == m_toolBars.end() || !it->second)
            return;
        QToolBar* bar = it->second.data();
        BarPlacement now;
        now.floating = bar->isWindow();
        if (now.floating) {
            const QRect g = bar->geometry();
            now.rect = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
            if (const FrameWindow::ToolBar* tb = m_frame.FindToolBar(id))
                now.side = tb->side;
        } else {
            const Qt::ToolBarArea area = main->toolBarArea(bar);
            if (area == Qt::NoToolBarArea)
                return;
            now.side = SideOfArea(area);
        }
        BarPlacement& known = m_placed[id];
        if (known == now)
            return;
        known = now;
        Guarded("NoteToolBarPlaced",
                [&] { m_frame.NoteToolBarPlaced(id, now.side, now.floating, now.rect); });
    }

    void RefreshButtons()
    {
        for (auto& [id, bar] : m_toolBars)
            if (bar && bar->isVisible())
                for (QAction* a : bar->actions())
                    if (!a->isSeparator())
                        Apply(a, a->data().toInt(), false);
    }

    void BuildStatus()
    {
        QMainWindow* main = Main();
        if (!main)
            return;
        QStatusBar* status = main->statusBar();
        status->setVisible(m_frame.IsStatusBarVisible());
        while (int(m_panes.size()) < m_frame.PaneCount()) {
            auto* l = new QLabel(status);
            l->setTextFormat(Qt::PlainText);
            status->addPermanentWidget(l, m_panes.empty() ? 1 : 0);
            m_panes.push_back(l);
        }
        // The progress control beside the message pane, a quarter of the bar wide.
        if (m_frame.StatusProgress() >= 0) {
            if (!m_progress) {
                m_progress = new QProgressBar(status);
                m_progress->setRange(0, 100);
                m_progress->setTextVisible(false);
                // No taller than the panes: the bar keeps its height, the client its size.
                if (!m_panes.empty() && m_panes[0])
                    m_progress->setMaximumHeight(m_panes[0]->sizeHint().height());
                status->insertPermanentWidget(1, m_progress);
            }
            m_progress->setFixedWidth(std::max(status->width() / 4, 20));
            m_progress->setValue(m_frame.StatusProgress());
            m_progress->setVisible(true);
        } else if (m_progress) {
            status->removeWidget(m_progress);
            delete m_progress.data();
        }
        for (int i = 0; i < int(m_panes.size()); ++i) {
            QLabel* l = m_panes[size_t(i)];
            const int w = m_frame.GetPaneWidth(i);
            l->setText(ToQ(m_frame.ShownPaneText(i)));
            l->setVisible(i < m_frame.PaneCount() && (w > 0 || i == 0));
            if (w > 0)
                l->setMinimumWidth(std::min(w, 2000));
        }
    }

    FrameWindow& m_frame;
    QPointer<QWidget> m_client;
    SurfaceCore* m_core = nullptr;
    QTimer* m_idle = nullptr;
    std::map<int, QPointer<QToolBar>> m_toolBars;
    std::map<int, BarPlacement> m_placed;      // each bar's placement as last applied or seen
    std::map<Qt::ToolBarArea, int> m_rowUsed;  // the length the shown bars of a row take
    std::vector<QPointer<QLabel>> m_panes;
    QPointer<QProgressBar> m_progress;
    std::vector<QPointer<QAction>> m_keys;  // the menu items' keys
    QPointer<QMdiArea> m_mdi;
    std::map<Window*, QPointer<QMdiSubWindow>> m_subs;
    bool m_syncingMdi = false;
};

void AddPopupItems(QMenu* menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& m : items) {
        if (!m.popup.empty())
            AddPopupItems(menu->addMenu(ItemLabel(m.text)), m.popup);
        else if (m.id == 0)
            menu->addSeparator();
        else {
            QAction* a = menu->addAction(ItemLabel(m.text));
            a->setData(m.id);
            a->setEnabled(!m.disabled);
        }
    }
}

}  // namespace

void FitToScreen(QWidget& w)
{
    // A maximised or full-screen window is the window system's to size.
    QScreen* screen = w.screen();
    if (!screen || w.isMaximized() || w.isFullScreen())
        return;
    const QRect room = screen->availableGeometry();
    const QRect outer = w.frameGeometry();
    const QSize decoration = outer.size() - w.size();
    const QSize size = w.size().boundedTo(room.size() - decoration).expandedTo(QSize(1, 1));
    if (size != w.size())
        w.resize(size);
    QRect placed(outer.topLeft(), size + decoration);
    if (placed.right() > room.right())
        placed.moveRight(room.right());
    if (placed.bottom() > room.bottom())
        placed.moveBottom(room.bottom());
    if (placed.left() < room.left())
        placed.moveLeft(room.left());
    if (placed.top() < room.top())
        placed.moveTop(room.top());
    if (placed.topLeft() != outer.topLeft())
        w.move(placed.topLeft());
}

std::unique_ptr<QtPeer> MakeFramePeer(FrameWindow& f) { return std::make_unique<FramePeer>(f); }

namespace {

QMdiSubWindow* MdiWindowTitled(Window& frame, const std::string& title)
{
    QtPeer* p = QtPeerOf(frame);
    auto* area = p && p->Widget() ? p->Widget()->findChild<QMdiArea*>() : nullptr;
    if (!area)
        return nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->windowTitle().toStdString() == title)
            return sub;
    return nullptr;
}

}  // namespace

std::vector<std::string> MdiWindowTitles(Window& frame)
{
    std::vector<std::string> titles;
    QtPeer* p = QtPeerOf(frame);
    auto* area = p && p->Widget() ? p->Widget()->findChild<QMdiArea*>() : nullptr;
    if (!area)
        return titles;
    for (QMdiSubWindow* sub : area->subWindowList())
        titles.push_back(sub->windowTitle().toStdString());
    return titles;
}

std::string ActiveMdiWindowTitle(Window& frame)
{
    QtPeer* p = QtPeerOf(frame);
    auto* area = p && p->Widget() ? p->Widget()->findChild<QMdiArea*>() : nullptr;
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    return active ? active->windowTitle().toStdString() : std::string();
}

bool ActivateMdiWindow(Window& frame, const std::string& title)
{
    QMdiSubWindow* sub = MdiWindowTitled(frame, title);
    if (!sub)
        return false;
    sub->mdiArea()->setActiveSubWindow(sub);
    QApplication::processEvents();
    return true;
}

bool CloseMdiWindow(Window& frame, const std::string& title)
{
    QMdiSubWindow* sub = MdiWindowTitled(frame, title);
    if (!sub)
        return false;
    sub->close();
    // The frame hears of it after the event.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    return true;
}

int TrackPopup(const std::vector<MenuItem>& items, Window& w, Point clientPt)
{
    QtPeer* p = QtPeerOf(w);
    QWidget* widget = p ? p->Widget() : nullptr;
    if (!widget)
        return 0;
    QMenu menu(widget);
    AddPopupItems(&menu, items);
    QPoint local(clientPt.x, clientPt.y);
    if (SurfaceCore* s = p->Surface())
        local -= s->Origin();
    QAction* a = menu.exec(widget->mapToGlobal(local));
    return a ? a->data().toInt() : 0;
}

}  // namespace platform::qt
