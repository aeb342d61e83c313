// A person's input played into the program for scripted runs: menu items chosen by their
// texts, tool bar buttons clicked, the mouse on a window, typing into a grid's cell, the
// idle updates of a pause, and answers for the modal windows that open next. Everything
// goes through the widgets, so the program sees what a user's input gives it.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDockWidget>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include <deque>

#include "platform/grid.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtPeers.h"
#include "platform/qt/QtPrivate.h"

namespace platform::qt {

namespace {

std::deque<std::function<void(Dialog&)>> g_dialogAnswers;
std::deque<int> g_messageBoxAnswers;
std::string g_answeredMessageBoxText;
std::vector<std::string> g_answeredMessageBoxTexts;
std::string g_answeredMessageBoxCaption;
std::deque<int> g_popupMenuAnswers;
std::vector<MenuItem> g_answeredPopupMenu;
std::vector<QPointer<QTimer>> g_idleTimers;

std::optional<int> TakeFront(std::deque<int>& queue)
{
    if (queue.empty())
        return std::nullopt;
    const int id = queue.front();
    queue.pop_front();
    return id;
}

// A menu text as the user reads it: no access-key marks, no shortcut text.
QString Plain(QString text)
{
    if (const qsizetype tab = text.indexOf('\t'); tab >= 0)
        text.truncate(tab);
    text.remove('&');
    return text.trimmed();
}

QMainWindow* MainOf(Window& frame)
{
    QtPeer* peer = QtPeerOf(frame);
    return peer ? qobject_cast<QMainWindow*>(peer->Widget()) : nullptr;
}

// Commands run after the menu or button has gone (a queued call): let them run now.
void RunQueuedCommands()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Qt::MouseButton ButtonOf(MouseEvent::Kind kind)
{
    switch (kind) {
    case MouseEvent::RDown:
    case MouseEvent::RUp:
    case MouseEvent::RDblClk: return Qt::RightButton;
    case MouseEvent::MDown:
    case MouseEvent::MUp: return Qt::MiddleButton;
    case MouseEvent::LDown:
    case MouseEvent::LUp:
    case MouseEvent::LDblClk: return Qt::LeftButton;
    default: return Qt::NoButton;
    }
}

}  // namespace

namespace {

// The item at the end of the texts' way through a frame's (or a dialog's) menu bar, each
// menu on the way asking its items' states as when it opens; with the menu that holds it.
// Nothing when an item is missing or a menu on the way is disabled.
std::pair<QAction*, QMenu*> FindMenuItem(Window& frame, const std::vector<std::string>& texts)
{
    // A frame's menu bar, or the one a dialog shows over its controls.
    QMenuBar* bar = nullptr;
    if (QMainWindow* main = MainOf(frame))
        bar = main->menuBar();
    else if (QtPeer* peer = QtPeerOf(frame); peer && peer->Widget())
        bar = peer->Widget()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar || texts.empty())
        return {};
    QList<QAction*> actions = bar->actions();
    QMenu* holder = nullptr;
    for (size_t level = 0; level < texts.size(); ++level) {
        QAction* found = nullptr;
        for (QAction* a : actions)
            if (!a->isSeparator() && a->isVisible() && Plain(a->text()) == Plain(ToQ(texts[level]))) {
                found = a;
                break;
            }
        if (!found)
            return {};
        if (level + 1 == texts.size())
            return {found, holder};
        QMenu* menu = found->menu();
        if (!menu || !found->isEnabled())
            return {};
        // The menu opens: its items ask for their states.
        emit menu->aboutToShow();
        actions = menu->actions();
        holder = menu;
    }
    return {};
}

}  // namespace

bool ChooseMenuItem(Window& frame, const std::vector<std::string>& texts)
{
    QAction* found = FindMenuItem(frame, texts).first;
    if (!found || found->menu() || !found->isEnabled())
        return false;
    found->trigger();
    RunQueuedCommands();
    return true;
}

std::vector<std::string> ShownMenuItems(Window& frame, const std::vector<std::string>& menuTexts)
{
    QAction* found = FindMenuItem(frame, menuTexts).first;
    QMenu* menu = found ? found->menu() : nullptr;
    if (!menu)
        return {};
    emit menu->aboutToShow();
    std::vector<std::string> shown;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        QString text = a->isSeparator() ? QString() : a->text();
        if (const qsizetype tab = text.indexOf('\t'); tab >= 0)
            text.truncate(tab);
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '&' && i + 1 < text.size())
                ++i;  // the mark, or the first of "&&"
            out += text[i];
        }
        shown.push_back(out.toStdString());
    }
    return shown;
}

bool HoverMenuItem(Window& frame, const std::vector<std::string>& texts,
                   const std::function<void()>& whileOver)
{
    const auto [found, menu] = FindMenuItem(frame, texts);
    if (!found || !menu || found->menu())
        return false;
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    const QPoint at = menu->actionGeometry(found).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(menu->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
    QApplication::processEvents();
    if (whileOver)
        whileOver();
    menu->hide();
    QApplication::processEvents();
    return true;
}

bool ClickToolBarButton(Window& frame, int command)
{
    QMainWindow* main = MainOf(frame);
    if (!main)
        return false;
    if (auto* f = dynamic_cast<FrameWindow*>(&frame))
        f->UpdateCommandUI();
    for (QToolBar* bar : main->findChildren<QToolBar*>()) {
        if (bar->isHidden())
            continue;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || a->data().toInt() != command)
                continue;
            auto* button = qobject_cast<QAbstractButton*>(bar->widgetForAction(a));
            if (!button || !button->isEnabled())
                return false;
            button->click();
            RunQueuedCommands();
            return true;
        }
    }
    return false;
}

namespace {

QToolBar* FindToolBar(Window& frame, int barId)
{
    QMainWindow* main = MainOf(frame);
    if (!main)
        return nullptr;
    for (QToolBar* bar : main->findChildren<QToolBar*>())
        if (bar->objectName() == QString::number(barId))
            return bar;
    return nullptr;
}

}  // namespace

bool FloatToolBar(Window& frame, int barId, Point screenTopLeft)
{
    QToolBar* bar = FindToolBar(frame, barId);
    if (!bar)
        return false;
    // What Qt does when the bar's handle is dragged off the main window and let go.
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    bar->adjustSize();
    bar->move(screenTopLeft.x, screenTopLeft.y);
    bar->show();
    QApplication::processEvents();
    return true;
}

bool DragDockingBarWidth(Window& bar, int width)
{
    QtPeer* peer = QtPeerOf(bar);
    QWidget* w = peer ? peer->Widget() : nullptr;
    QDockWidget* dock = nullptr;
    for (QWidget* up = w; up != nullptr && dock == nullptr; up = up->parentWidget())
        dock = qobject_cast<QDockWidget*>(up);
    auto* main = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    if (!main || dock->isFloating())
        return false;
    main->resizeDocks({dock}, {width}, Qt::Horizontal);
    QApplication::processEvents();
    RunQueuedCommands();
    return true;
}

std::optional<Rect> FloatingToolBarRect(Window& frame, int barId)
{
    QToolBar* bar = FindToolBar(frame, barId);
    if (!bar || !bar->isWindow())
        return std::nullopt;
    const QRect g = bar->geometry();
    return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

namespace {

// A grid control's cell (row -1: the header above a list) as its column shows it.
std::string ShownGridText(Window& grid, int row, int col)
{
    QtPeer* peer = QtPeerOf(grid);
    auto* table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    if (!table || col < 0 || col >= table->columnCount() || table->isColumnHidden(col) ||
        table->columnWidth(col) == 0 || row >= table->rowCount())
        return {};
    const QTableWidgetItem* item = row >= 0 ? table->item(row, col) : table->horizontalHeaderItem(col);
    if (!item)
        return {};
    // The item view leaves a few pixels on either side of a cell's text.
    const int room =
        table->columnWidth(col) - 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    return FromQ(table->fontMetrics().elidedText(item->text(), Qt::ElideRight, room));
}

}  // namespace

std::string ShownGridHeading(Window& grid, int col)
{
    // A table's headings are its first row; a list's, the header above it.
    return ShownGridText(grid, CellGrid::ShownIn(grid) ? 0 : -1, col);
}

std::string ShownGridCell(Window& grid, int row, int col)
{
    return row < 0 ? std::string() : ShownGridText(grid, row, col);
}

ShownColumn ShownGridColumn(Window& grid, int col)
{
    QtPeer* peer = QtPeerOf(grid);
    auto* table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    if (!table || col < 0 || col >= table->columnCount() || table->isColumnHidden(col))
        return {};
    // Scrolled to the left edge; what the view's frame, the bar and the window leave of it.
    const int left = table->horizontalHeader()->sectionPosition(col), width = table->columnWidth(col);
    const QRect visible = table->viewport()->visibleRegion().boundingRect();
    const int right = std::min(left + width, visible.left() + visible.width());
    return {width, std::max(0, right - std::max(left, visible.left()))};
}

std::optional<Bitmap> GrabGridCell(Window& grid, int row, int col)
{
    QtPeer* peer = QtPeerOf(grid);
    auto* table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    const QTableWidgetItem* item =
        table && row >= 0 && row < table->rowCount() && col >= 0 && col < table->columnCount()
            ? table->item(row, col)
            : nullptr;
    if (!item)
        return std::nullopt;
    const QRect cell = table->visualItemRect(item) & table->viewport()->rect();
    if (cell.isEmpty())
        return std::nullopt;
    const QPixmap pix = table->viewport()->grab(cell);
    if (pix.isNull())
        return std::nullopt;
    return FromQImage(pix.toImage().convertToFormat(QImage::Format_RGB32));
}

std::string ShownFileDialogFolder(Window& fileDialog)
{
    QtPeer* peer = QtPeerOf(fileDialog);
    auto* dlg = peer ? qobject_cast<QFileDialog*>(peer->Widget()) : nullptr;
    auto* box = dlg ? dlg->findChild<QComboBox*>(QStringLiteral("lookInCombo")) : nullptr;
    if (!box || !box->isVisible())
        return {};
    // Only what fits the box is read.
    const QString text = box->currentText();
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    if (box->fontMetrics().horizontalAdvance(text) + box->iconSize().width() > field.width())
        return {};
    return PathFromQ(text);
}

namespace {

void AddMenuCommands(QMenu& menu, const QString& where, std::vector<ShownCommand>& out)
{
    emit menu.aboutToShow();
    for (QAction* a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        if (QMenu* sub = a->menu()) {
            AddMenuCommands(*sub, where + '/' + Plain(a->text()), out);
            continue;
        }
        out.push_back({FromQ(where), a->data().toInt(), FromQ(a->text()), false, false, a->isEnabled(),
                       a->isChecked(), !a->icon().isNull()});
    }
    emit menu.aboutToHide();
}

}  // namespace

std::vector<ShownCommand> ShownCommands(Window& frame)
{
    std::vector<ShownCommand> out;
    QMainWindow* main = MainOf(frame);
    if (!main)
        return out;
    if (auto* f = dynamic_cast<FrameWindow*>(&frame))
        f->UpdateCommandUI();
    for (QAction* top : main->menuBar()->actions())
        if (QMenu* menu = top->menu())
            AddMenuCommands(*menu, Plain(top->text()), out);
    for (QToolBar* bar : main->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator())
                out.push_back({FromQ(bar->windowTitle()), a->data().toInt(), FromQ(a->toolTip()), true,
                               !bar->isHidden(), a->isEnabled(), a->isChecked(), !a->icon().isNull()});
    return out;
}

bool HoverToolBarButton(Window& frame, int command, bool leave)
{
    QMainWindow* main = MainOf(frame);
    if (!main)
        return false;
    for (QToolBar* bar : main->findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || a->data().toInt() != command)
                continue;
            emit a->hovered();
            if (leave) {
                QEvent gone(QEvent::Leave);
                QApplication::sendEvent(bar, &gone);
            }
            QApplication::processEvents();
            return true;
        }
    return false;
}

bool WorkScrollBar(Window& w, bool vertical, int code, int pos)
{
    QtPeer* peer = QtPeerOf(w);
    QWidget* widget = peer ? peer->Widget() : nullptr;
    auto* bar = widget
                    ? widget->findChild<QScrollBar*>(vertical ? "VerticalScrollBar" : "HorizontalScrollBar",
                                                     Qt::FindDirectChildrenOnly)
                    : nullptr;
    if (!bar || !bar->isVisibleTo(widget))
        return false;
    switch (code) {
    case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_TOP: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case SB_BOTTOM: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
    case SB_THUMBPOSITION:
        // The thumb pressed, dragged to the position and let go.
        bar->setSliderDown(true);
        bar->setSliderPosition(pos);
        bar->setSliderDown(false);
        break;
    default: return false;
    }
    return true;
}

namespace {
// The widget behind a window and a client point in its own coordinates; null: no widget.
QWidget* WidgetAt(Window& w, Point clientPt, QPointF& local)
{
    QtPeer* peer = QtPeerOf(w);
    QWidget* widget = peer ? peer->Widget() : nullptr;
    if (!widget)
        return nullptr;
    local = QPointF(clientPt.x, clientPt.y);
    if (SurfaceCore* s = peer->Surface())
        local -= QPointF(s->Origin());
    return widget;
}

Qt::KeyboardModifiers ModifiersOf(unsigned flags)
{
    Qt::KeyboardModifiers mods;
    if (flags & MK_SHIFT)
        mods |= Qt::ShiftModifier;
    if (flags & MK_CONTROL)
        mods |= Qt::ControlModifier;
    return mods;
}
}  // namespace

bool SendMouse(Window& w, MouseEvent::Kind kind, Point clientPt, unsigned flags)
{
    QPointF local;
    QWidget* widget = WidgetAt(w, clientPt, local);
    if (!widget)
        return false;
    QEvent::Type type = QEvent::MouseMove;
    switch (kind) {
    case MouseEvent::LDown:
    case MouseEvent::RDown:
    case MouseEvent::MDown: type = QEvent::MouseButtonPress; break;
    case MouseEvent::LUp:
    case MouseEvent::RUp:
    case MouseEvent::MUp: type = QEvent::MouseButtonRelease; break;
    case MouseEvent::LDblClk:
    case MouseEvent::RDblClk: type = QEvent::MouseButtonDblClick; break;
    case MouseEvent::Move: break;
    default: return false;
    }
    Qt::MouseButtons held;
    if (flags & MK_LBUTTON)
        held |= Qt::LeftButton;
    if (flags & MK_RBUTTON)
        held |= Qt::RightButton;
    if (flags & MK_MBUTTON)
        held |= Qt::MiddleButton;
    QMouseEvent e(type, local, widget->mapToGlobal(local), ButtonOf(kind), held, ModifiersOf(flags));
    QApplication::sendEvent(widget, &e);
    return true;
}

bool RequestContextMenu(Window& w, Point clientPt)
{
    QPointF local;
    QWidget* widget = WidgetAt(w, clientPt, local);
    if (!widget)
        return false;
    const QPoint at = local.toPoint();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &e);
    return true;
}

bool PressMaximizeButton(Window& w, bool maximize)
{
    QtPeer* peer = QtPeerOf(w);
    QWidget* widget = peer ? peer->Widget() : nullptr;
    if (!widget || !widget->isWindow() || !(widget->windowFlags() & Qt::WindowMaximizeButtonHint))
        return false;
    if (maximize)
        widget->showMaximized();
    else
        widget->showNormal();
    QApplication::processEvents();
    return true;
}

bool TurnWheel(Window& w, Point clientPt, int delta, unsigned flags)
{
    QPointF local;
    QWidget* widget = WidgetAt(w, clientPt, local);
    if (!widget)
        return false;
    QWheelEvent e(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                  ModifiersOf(flags), Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &e);
    return true;
}

int DropOnWidget(Window& w, const MemoryDropData& data, Point pt)
{
    QtPeer* peer = QtPeerOf(w);
    QWidget* widget = peer ? peer->Widget() : nullptr;
    if (!widget)
        return DROPEFFECT_NONE;
    QMimeData mime;
    for (const auto& [format, bytes] : data.Formats())
        mime.setData(QString::fromStdString(ClipboardMimeType(format)),
                     QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    const QPoint at(pt.x, pt.y);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return DROPEFFECT_NONE;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    return drop.isAccepted() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

bool DragGridRows(Window& grid, int first, int last, int before)
{
    QtPeer* peer = QtPeerOf(grid);
    auto* table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    if (!table || !table->isEnabled() || table->dragDropMode() == QAbstractItemView::NoDragDrop ||
        first < 0 || last < first || last >= table->rowCount() || before < 0 || before > table->rowCount())
        return false;
    // The press on the first row selects it (the window hears of it), then the drag.
    table->setCurrentCell(first, 0);
    RunQueuedCommands();
    QItemSelection rows(table->model()->index(first, 0),
                        table->model()->index(last, table->columnCount() - 1));
    table->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    std::unique_ptr<QMimeData> data(table->model()->mimeData(table->selectionModel()->selectedIndexes()));
    QPoint at;
    if (before < table->rowCount()) {
        const QRect r = table->visualRect(table->model()->index(before, 0));
        at = QPoint(r.center().x(), r.top() + 1);
    } else {
        const QRect r = table->visualRect(table->model()->index(table->rowCount() - 1, 0));
        at = QPoint(r.center().x(), r.bottom() - 1);
    }
    // The drag enters the rows, moves to the point and is let go there.
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &drop);
    RunQueuedCommands();
    return drop.isAccepted();
}

bool DragGridRowOut(Window& grid, int row, Point by)
{
    QtPeer* peer = QtPeerOf(grid);
    auto* table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    if (!table || !table->isEnabled() || table->dragDropMode() != QAbstractItemView::DragOnly || row < 0 ||
        row >= table->rowCount())
        return false;
    table->scrollTo(table->model()->index(row, 0));
    const QPointF at = table->visualRect(table->model()->index(row, 0)).center();
    QWidget* viewport = table->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    RunQueuedCommands();
    // The pointer leaves with the button held, in steps; Qt starts the drag once it has
    // gone its drag distance, and the drag runs before the move returns.
    QPointF to = at;
    for (int step = 1; step <= 4; ++step) {
        to = at + QPointF(by.x * step / 4.0, by.y * step / 4.0);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    RunQueuedCommands();
    return true;
}

bool ClickGridRow(Window& grid, int row, bool add)
{
    QtPeer* peer = QtPeerOf(grid);
    auto* table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    if (!table || !table->isEnabled() || row < 0 || row >= table->rowCount())
        return false;
    const QModelIndex index = table->model()->index(row, 0);
    table->selectionModel()->setCurrentIndex(
        index, (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                   QItemSelectionModel::Rows);
    RunQueuedCommands();
    return true;
}

bool ClickGridCell(Window& grid, int row, int col)
{
    QtPeer* peer = QtPeerOf(grid);
    auto* table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    if (!table || !table->isEnabled() || row < 0 || col < 0 || row >= table->rowCount() ||
        col >= table->columnCount() || table->isColumnHidden(col))
        return false;
    table->scrollTo(table->model()->index(row, col));
    const QPointF at = table->visualRect(table->model()->index(row, col)).center();
    QWidget* viewport = table->viewport();
    // The window system gives the clicked table the keyboard focus (a sent event does not).
    if (table->focusPolicy() & Qt::ClickFocus)
        table->setFocus(Qt::MouseFocusReason);
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    RunQueuedCommands();
    return true;
}

bool DoubleClickGridCell(Window& grid, int row, int col)
{
    QtPeer* peer = QtPeerOf(grid);
    auto* table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    if (!table || !table->isEnabled() || row < 0 || col < 0 || row >= table->rowCount() ||
        col >= table->columnCount())
        return false;
    table->setCurrentCell(row, col);
    RunQueuedCommands();
    emit table->cellDoubleClicked(row, col);
    RunQueuedCommands();
    return true;
}

bool ClickGridHeading(Window& grid, int col)
{
    QtPeer* peer = QtPeerOf(grid);
    auto* table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    if (!table || !table->horizontalHeader()->isVisible() || col < 0 || col >= table->columnCount())
        return false;
    emit table->horizontalHeader()->sectionClicked(col);
    RunQueuedCommands();
    return true;
}

bool ClickDropDownRow(Window& combo, int row)
{
    QtPeer* peer = QtPeerOf(combo);
    auto* box = peer ? qobject_cast<QComboBox*>(peer->Widget()) : nullptr;
    if (!box || box->isEditable() || !box->isEnabled() || box->count() == 0 || row < 0)
        return false;
    const QPoint onBox = box->rect().center();
    QCursor::setPos(box->mapToGlobal(onBox));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(onBox), QPointF(box->mapToGlobal(onBox)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QAbstractItemView* view = box->view();
    if (!view || !view->isVisible())
        return false;
    const int height =
        view->visualRect(view->model()->index(0, box->modelColumn(), box->rootModelIndex())).height();
    const QPoint aim =
        box->mapToGlobal(QPoint(onBox.x(), box->height())) + QPoint(0, height * row + height / 2);
    QWidget* port = view->viewport();
    const QPoint local = port->mapFromGlobal(aim);
    if (!port->rect().contains(local) || !view->indexAt(local).isValid()) {
        box->hidePopup();
        return false;
    }
    QCursor::setPos(aim);
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(type, QPointF(local), QPointF(aim), button, held, Qt::NoModifier);
        QApplication::sendEvent(port, &e);
    }
    RunQueuedCommands();
    return true;
}

std::vector<std::string> ShownDropDownRows(Window& combo)
{
    QtPeer* peer = QtPeerOf(combo);
    auto* box = peer ? qobject_cast<QComboBox*>(peer->Widget()) : nullptr;
    if (!box || !box->isEnabled() || box->count() == 0)
        return {};
    box->showPopup();
    QAbstractItemView* view = box->view();
    std::vector<std::string> rows;
    // The item view leaves a few pixels on either side of a row's text.
    const int room =
        view ? view->viewport()->width() - 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1)
             : 0;
    for (int r = 0; view && view->isVisible() && r < box->count(); ++r) {
        const QString text = box->itemText(r);
        const QFontMetrics metrics = view->fontMetrics();
        rows.push_back(FromQ(
            metrics.horizontalAdvance(text) <= room ? text : metrics.elidedText(text, Qt::ElideRight, room)));
    }
    box->hidePopup();
    return rows;
}

namespace {

// Opens the editor of a cell as a click and a key would; null for a cell the user cannot
// type into (hidden, read-only, out of the grid).
QLineEdit* OpenCellEditor(Window& grid, int row, int col, QTableWidget*& table)
{
    QtPeer* peer = QtPeerOf(grid);
    table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    if (!table || !table->isEnabled() || row < 0 || col < 0 || row >= table->rowCount() ||
        col >= table->columnCount() || table->isColumnHidden(col) || table->columnWidth(col) == 0)
        return nullptr;
    if (!table->item(row, col))
        return nullptr;
    // The click on the cell: the window hears of the row and may fill the table again.
    table->setCurrentCell(row, col);
    RunQueuedCommands();
    QTableWidgetItem* item = table->item(row, col);
    if (!item || !(item->flags() & Qt::ItemIsEditable))
        return nullptr;
    table->editItem(item);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : table->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    return editor;
}

void PressInEditor(QWidget* editor, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &press);
}

}  // namespace

bool TypeInCell(Window& grid, int row, int col, const std::string& text)
{
    QTableWidget* table = nullptr;
    QLineEdit* editor = OpenCellEditor(grid, row, col, table);
    if (!editor)
        return false;
    editor->selectAll();
    for (QChar c : ToQ(text))
        PressInEditor(editor, 0, QString(c));
    // Enter ends the edit: the table takes the text and tells the window.
    PressInEditor(editor, Qt::Key_Return);
    RunQueuedCommands();
    return true;
}

bool TypeAtCurrentCell(Window& grid, const std::string& text)
{
    QtPeer* peer = QtPeerOf(grid);
    auto* table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    const QString typed = ToQ(text);
    if (!table || !table->isEnabled() || typed.isEmpty())
        return false;
    // The first key reaches the table, which opens the current cell's editor with it.
    PressInEditor(table, 0, typed.left(1));
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : table->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    if (!editor)
        return false;
    for (QChar c : typed.mid(1))
        PressInEditor(editor, 0, QString(c));
    PressInEditor(editor, Qt::Key_Return);
    RunQueuedCommands();
    return true;
}

bool SpinInCell(Window& grid, int row, int col, const std::string& typed, int steps)
{
    QTableWidget* table = nullptr;
    QLineEdit* editor = OpenCellEditor(grid, row, col, table);
    auto* spin = editor ? qobject_cast<QAbstractSpinBox*>(editor->parentWidget()) : nullptr;
    if (!spin)
        return false;
    // Keys go to the spin box, which has the focus and hands typing to its text.
    if (!typed.empty()) {
        editor->selectAll();
        for (QChar c : ToQ(typed))
            PressInEditor(spin, 0, QString(c));
    }
    for (int i = 0; i < std::abs(steps); ++i)
        PressInEditor(spin, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    PressInEditor(spin, Qt::Key_Return);
    RunQueuedCommands();
    return true;
}

bool ClickTab(Window& tabs, int index)
{
    QtPeer* peer = QtPeerOf(tabs);
    auto* bar = peer ? qobject_cast<QTabBar*>(peer->Widget()) : nullptr;
    if (!bar || !bar->isEnabled() || index < 0 || index >= bar->count())
        return false;
    const QPointF at = bar->tabRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    RunQueuedCommands();
    return bar->currentIndex() == index;
}

bool ChooseInCell(Window& grid, int row, int col, const std::string& item)
{
    QtPeer* peer = QtPeerOf(grid);
    auto* table = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
    if (!table || !table->isEnabled() || row < 0 || col < 0 || row >= table->rowCount() ||
        col >= table->columnCount() || !table->item(row, col))
        return false;
    table->setCurrentCell(row, col);
    RunQueuedCommands();
    QTableWidgetItem* cell = table->item(row, col);
    if (!cell || !(cell->flags() & Qt::ItemIsEditable))
        return false;
    table->editItem(cell);
    QComboBox* box = nullptr;
    for (QComboBox* b : table->viewport()->findChildren<QComboBox*>())
        if (b->isVisible())
            box = b;
    const int index = box ? box->findText(ToQ(item)) : -1;
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    PressInEditor(box, Qt::Key_Return);
    RunQueuedCommands();
    return true;
}

void RegisterIdleTimer(QTimer* timer)
{
    std::erase_if(g_idleTimers, [](const QPointer<QTimer>& t) { return t.isNull(); });
    g_idleTimers.emplace_back(timer);
}

void RunIdleUpdates()
{
    std::erase_if(g_idleTimers, [](const QPointer<QTimer>& t) { return t.isNull(); });
    const std::vector<QPointer<QTimer>> timers = g_idleTimers;
    for (const QPointer<QTimer>& t : timers)
        if (t && t->isActive())
            QMetaObject::invokeMethod(t.data(), "timeout", Qt::DirectConnection);
}

void PushDialogAnswer(std::function<void(Dialog&)> answer) { g_dialogAnswers.push_back(std::move(answer)); }
void PushMessageBoxAnswer(int id) { g_messageBoxAnswers.push_back(id); }
void PushPopupMenuAnswer(int commandId) { g_popupMenuAnswers.push_back(commandId); }
int PendingAnswers()
{
    return int(g_dialogAnswers.size() + g_messageBoxAnswers.size() + g_popupMenuAnswers.size());
}
void ClearAnswers()
{
    g_dialogAnswers.clear();
    g_messageBoxAnswers.clear();
    g_popupMenuAnswers.clear();
    g_answeredPopupMenu.clear();
    g_answeredMessageBoxText.clear();
    g_answeredMessageBoxTexts.clear();
    g_answeredMessageBoxCaption.clear();
}

std::function<void(Dialog&)> TakeDialogAnswer()
{
    if (g_dialogAnswers.empty())
        return {};
    auto answer = std::move(g_dialogAnswers.front());
    g_dialogAnswers.pop_front();
    return answer;
}

std::optional<int> TakeMessageBoxAnswer(const std::string& text, const std::string& caption)
{
    std::optional<int> answer = TakeFront(g_messageBoxAnswers);
    if (answer) {
        g_answeredMessageBoxText = text;
        g_answeredMessageBoxTexts.push_back(text);
        g_answeredMessageBoxCaption = caption;
    }
    return answer;
}
std::string AnsweredMessageBoxText() { return g_answeredMessageBoxText; }
std::vector<std::string> AnsweredMessageBoxTexts() { return g_answeredMessageBoxTexts; }
std::string AnsweredMessageBoxCaption() { return g_answeredMessageBoxCaption; }
std::optional<int> TakePopupMenuAnswer(const std::vector<MenuItem>& items)
{
    std::optional<int> answer = TakeFront(g_popupMenuAnswers);
    if (answer)
        g_answeredPopupMenu = items;
    return answer;
}
std::vector<MenuItem> AnsweredPopupMenu() { return g_answeredPopupMenu; }

}  // namespace platform::qt
