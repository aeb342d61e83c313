// Child controls: a Qt widget per control kind, kept in step with the model, and
// user input fed back through the model's setters and the parent's notifications.
#include <QCheckBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QStyle>
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QListWidget>
#include <QScrollBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

#include "platform/controlkeys.h"
#include "platform/grid.h"
#include "platform/qt/QtPeers.h"

namespace platform::qt {

namespace {

// The room beside a cell's text: the item view's margins on both sides.
constexpr int CellMargin = 12;

// "&Name" shows as "Name" where no control takes the mnemonic; "&&" is one '&'.
QString WithoutMnemonic(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            if (i + 1 < s.size() && s[i + 1] == u'&')
                out.append(u'&'), ++i;
            continue;
        }
        out.append(s[i]);
    }
    return out;
}

bool HasMnemonic(const std::string& s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&')
            continue;
        if (i + 1 < s.size() && s[i + 1] == '&') {
            ++i;
            continue;
        }
        return i + 1 < s.size();
    }
    return false;
}

// Multi-line edits hold "\r\n" in the model, as the original's did.
QString MultiLineToQ(const std::string& s)
{
    QString q = ToQ(s);
    q.remove(u'\r');
    return q;
}
std::string MultiLineFromQ(const QString& q)
{
    QString s = q;
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQ(s);
}

// A picture named by a control's text: "#12" or "12" for a number, else a name.
const Bitmap* PictureNamed(const std::string& text)
{
    if (text.empty())
        return nullptr;
    std::string digits = text[0] == '#' ? text.substr(1) : text;
    if (!digits.empty() && digits.size() < 10 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        if (const Bitmap* b = FindBitmapResource(std::stoi(digits)))
            return b;
    return FindBitmapResource(text);
}

// The radio buttons of w's group: from the control that starts the group up to
// the next one that starts another.
std::vector<Window*> RadioGroup(Window& radio)
{
    std::vector<Window*> group;
    Window* parent = radio.GetParent();
    if (!parent)
        return {&radio};
    const auto& kids = parent->Children();
    size_t me = 0;
    while (me < kids.size() && kids[me].get() != &radio)
        ++me;
    if (me == kids.size())
        return {&radio};
    size_t first = me;
    while (first > 0 && !(kids[first]->Style() & kStyleGroup))
        --first;
    for (size_t i = first; i < kids.size(); ++i) {
        if (i != first && (kids[i]->Style() & kStyleGroup))
            break;
        if (kids[i]->Kind() == ControlKind::RadioButton)
            group.push_back(kids[i].get());
    }
    return group;
}

// Focus changes of an edit field reach its parent as EN_SETFOCUS / EN_KILLFOCUS.
class FocusNotifier : public QObject {
public:
    FocusNotifier(QObject* parent, PeerLink link) : QObject(parent), m_link(std::move(link)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            if (QtPeer* p = *m_link) {
                const int code = e->type() == QEvent::FocusIn ? EN_SETFOCUS : EN_KILLFOCUS;
                Guarded("focus notification", [&] { p->Win().NotifyParent(code); });
            }
        return QObject::eventFilter(o, e);
    }

private:
    PeerLink m_link;
};

// The editor of a grid cell with spin buttons: its arrows (and the Up and Down keys, and
// the wheel) hand the typed text to the table, which steps it; the editor then shows
// the table's stepped edit text.
class GridSpinEditor : public QAbstractSpinBox {
public:
    GridSpinEditor(QWidget* parent, PeerLink link, int row, int col)
        : QAbstractSpinBox(parent), m_link(std::move(link)), m_row(row), m_col(col)
    {
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        setFrame(false);
    }
    void stepBy(int steps) override
    {
        QtPeer* p = *m_link;
        if (!p || steps == 0)
            return;
        const int direction = steps > 0 ? 0 : 1;
        for (int i = 0; i < std::abs(steps); ++i) {
            const std::string typed = FromQ(lineEdit()->text());
            Guarded("UserSpinCell", [&] { p->Win().UserSpinCell(m_row, m_col, direction, typed); });
            p = *m_link;
            const CellGrid* table = p ? CellGrid::ShownIn(p->Win()) : nullptr;
            if (!table)
                return;
            if (table->IsEditing()) {
                lineEdit()->setText(ToQ(table->GetEditText()));
                continue;
            }
            // The step was taken at once and the table shows its value: the editor, still
            // open on the cell, shows it too (Enter would put the text before the step back).
            auto* view =
                qobject_cast<QTableWidget*>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
            const QTableWidgetItem* cell = view ? view->item(m_row, m_col) : nullptr;
            if (!cell)
                return;
            lineEdit()->setText(cell->text());
        }
        lineEdit()->selectAll();
    }
    QString Text() const { return lineEdit()->text(); }
    void SetText(const QString& text) { lineEdit()->setText(text); }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    PeerLink m_link;
    int m_row, m_col;
};

// A cell's editor takes the keys that end its edit (Enter keeps the text, Escape drops it)
// before the window's shortcuts do: the window system the programs come from hands a key to
// the control with the focus first, so a program's own Enter key (a frame accelerator) does
// not take the Enter that ends the typing in a grid.
class CellEditorKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape)) {
                e->accept();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};

// Grid cells with a drop-down list are edited in a combo box of its items (a colour
// list's items are swatches); the chosen item goes back as the cell's text (a colour
// list's as its index), which the model takes through its cell-edit notification.
// Spin cells are edited in a GridSpinEditor.
class GridChoiceDelegate : public QStyledItemDelegate {
public:
    GridChoiceDelegate(QObject* parent, PeerLink link) : QStyledItemDelegate(parent), m_link(std::move(link))
    {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt,
                          const QModelIndex& index) const override
    {
        QWidget* editor = MakeEditor(parent, opt, index);
        if (editor)
            editor->installEventFilter(new CellEditorKeys(editor));
        return editor;
    }
    QWidget* MakeEditor(QWidget* parent, const QStyleOptionViewItem& opt, const QModelIndex& index) const
    {
        if (SpinAt(index))
            return new GridSpinEditor(parent, m_link, index.row(), index.column());
        const std::shared_ptr<const CellGrid::Choices> choices = ChoicesAt(index);
        if (!choices)
            return QStyledItemDelegate::createEditor(parent, opt, index);
        auto* box = new QComboBox(parent);
        for (size_t i = 0; i < choices->items.size(); ++i) {
            if (i < choices->swatches.size()) {
                QPixmap swatch(24, 12);
                swatch.fill(ToQColor(choices->swatches[i]));
                box->addItem(QIcon(swatch), QString());
            } else {
                box->addItem(ToQ(choices->items[i]));
            }
        }
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* spin = dynamic_cast<GridSpinEditor*>(editor)) {
            // The text shown is selected, as Qt does for its own spin boxes: the key that
            // opened the editor replaces it.
            spin->SetText(index.data().toString());
            spin->selectAll();
            return;
        }
        auto* box = qobject_cast<QComboBox*>(editor);
        const std::shared_ptr<const CellGrid::Choices> choices = ChoicesAt(index);
        if (!box || !choices) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        int current = -1;
        if (choices->swatches.empty()) {
            current = box->findText(index.data().toString());
        } else {
            const QColor shown = index.data(Qt::BackgroundRole).value<QBrush>().color();
            for (size_t i = 0; i < choices->swatches.size() && current < 0; ++i)
                if (ToQColor(choices->swatches[i]) == shown)
                    current = int(i);
        }
        box->setCurrentIndex(current);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* spin = dynamic_cast<GridSpinEditor*>(editor)) {
            // The table may already show the stepped text (it shows the edit in
            // progress): the window hears of the edit all the same.
            if (model->data(index).toString() != spin->Text()) {
                model->setData(index, spin->Text());
            } else if (QtPeer* p = *m_link) {
                const int row = index.row(), col = index.column();
                const std::string text = FromQ(spin->Text());
                PeerLink link = m_link;
                QTimer::singleShot(0, p->Widget(), [link, row, col, text] {
                    QtPeer* peer = *link;
                    // A cell that shows another value by now (a step taken since, when the
                    // table showing itself anew closed the editor before the step) keeps it.
                    auto* view = peer ? qobject_cast<QTableWidget*>(peer->Widget()) : nullptr;
                    const QTableWidgetItem* cell = view ? view->item(row, col) : nullptr;
                    if (peer && (!cell || FromQ(cell->text()) == text))
                        Guarded("UserEditCell", [&] { peer->Win().UserEditCell(row, col, text); });
                });
            }
            return;
        }
        auto* box = qobject_cast<QComboBox*>(editor);
        const std::shared_ptr<const CellGrid::Choices> choices = ChoicesAt(index);
        if (!box || !choices) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const int i = box->currentIndex();
        if (i < 0)
            return;
        model->setData(index, choices->swatches.empty() ? box->currentText() : QString::number(i));
    }

private:
    bool SpinAt(const QModelIndex& index) const
    {
        QtPeer* p = *m_link;
        const CellGrid* table = p ? CellGrid::ShownIn(p->Win()) : nullptr;
        return table && table->ShownSpin(index.row(), index.column());
    }
    std::shared_ptr<const CellGrid::Choices> ChoicesAt(const QModelIndex& index) const
    {
        QtPeer* p = *m_link;
        const CellGrid* table = p ? CellGrid::ShownIn(p->Win()) : nullptr;
        return table ? table->ShownChoices(index.row(), index.column()) : nullptr;
    }
    PeerLink m_link;
};

// A grid whose whole rows may be dragged elsewhere: the drop does not move Qt's items but
// tells the window which rows went where (in front of which row); the window's table
// then shows itself again. Only drags of its own rows count.
class GridTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    std::function<void(int first, int last, int before)> rowsDropped;
    // A row dragged out of the table: the window's drag runs in place of Qt's own.
    std::function<void(int row)> rowDraggedOut;
    bool rowsDragOut = false;

protected:
    void startDrag(Qt::DropActions actions) override
    {
        const int row = currentRow();
        if (!rowsDragOut || !rowDraggedOut || row < 0) {
            QTableWidget::startDrag(actions);
            return;
        }
        rowDraggedOut(row);
    }
    void dropEvent(QDropEvent* e) override
    {
        const bool own = e->source() == this || e->source() == nullptr;
        const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList{};
        if (!own || rows.isEmpty() || !rowsDropped || !e->mimeData() ||
            !e->mimeData()->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist"))) {
            e->ignore();
            return;
        }
        int first = rows.front().row(), last = first;
        for (const QModelIndex& r : rows) {
            first = std::min(first, r.row());
            last = std::max(last, r.row());
        }
        const QPoint at = e->position().toPoint();
        const QModelIndex target = indexAt(at);
        int before = rowCount();
        if (target.isValid())
            before = target.row() + (at.y() > visualRect(target).center().y() ? 1 : 0);
        // Copy, not move: Qt would otherwise remove the dragged rows after the drop.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        rowsDropped(first, last, before);
    }
};

// Items of owner-drawn lists and combo boxes are drawn by the parent window.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(QObject* parent, PeerLink link) : QStyledItemDelegate(parent), m_link(std::move(link))
    {}
    void paint(QPainter* painter, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        QtPeer* p = *m_link;
        if (!p) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        unsigned state = 0;
        if (opt.state & QStyle::State_Selected)
            state |= ODS_SELECTED;
        if (opt.state & QStyle::State_HasFocus)
            state |= ODS_FOCUS;
        if (!(opt.state & QStyle::State_Enabled))
            state |= ODS_DISABLED;
        const bool sel = state & ODS_SELECTED;
        OwnerDraw(p->Win(), index.row(), state, *painter, opt.rect,
                  opt.palette.color(sel ? QPalette::Highlight : QPalette::Base),
                  opt.palette.color(sel ? QPalette::HighlightedText : QPalette::Text),
                  index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(opt, index);
        return s.expandedTo(QSize(20, 20));
    }

private:
    PeerLink m_link;
};

// A drop-down list drops below its box, as the dialogs were laid out for. A style that
// opens the list over the box puts the current item under the pointer, and a click aimed
// at a row of the list below the box then picks another row.
class DropBelowStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        return hint == SH_ComboBox_Popup ? 0 : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QStyle* DropBelow()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new DropBelowStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

class ControlCombo : public QComboBox {
public:
    ControlCombo(QWidget* parent, PeerLink link, bool ownerDraw)
        : QComboBox(parent), m_link(std::move(link)), m_ownerDraw(ownerDraw)
    {
        setStyle(DropBelow());
    }
    void showPopup() override
    {
        // The parent may fill the list when it drops down.
        if (QtPeer* p = *m_link)
            Guarded("CBN_DROPDOWN", [&] { p->Win().NotifyParent(CBN_DROPDOWN); });
        // The list drops down at least as wide as its longest item: a narrow box cuts only
        // its own text.
        if (QAbstractItemView* list = view()) {
            const bool scrolls = count() > maxVisibleItems();
            list->setMinimumWidth(list->sizeHintForColumn(modelColumn()) + 2 * list->frameWidth() +
                                  (scrolls ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0));
        }
        QComboBox::showPopup();
    }

protected:
    // An owner that searches the list itself hears the key releases, and the typed
    // characters do not move the selection on their own.
    void keyPressEvent(QKeyEvent* e) override
    {
        QtPeer* p = *m_link;
        if (p && HasKeyReleaseHandler(&p->Win()) && !e->text().isEmpty() && e->text()[0].isPrint()) {
            e->accept();
            return;
        }
        QComboBox::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        if (QtPeer* p = *m_link; p && !e->isAutoRepeat()) {
            const int vk = VirtualKeyOf(*e);
            bool handled = false;
            Guarded("key release", [&] { handled = ReleaseKeyIn(p->Win(), vk); });
            if (handled) {
                e->accept();
                return;
            }
        }
        QComboBox::keyReleaseEvent(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        QtPeer* p = *m_link;
        if (!m_ownerDraw || !p || isEditable()) {
            QComboBox::paintEvent(e);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect r =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        const unsigned state =
            (hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0u) | (isEnabled() ? 0u : ODS_DISABLED);
        const bool sel = state & ODS_SELECTED;
        OwnerDraw(p->Win(), currentIndex(), state, painter, r,
                  palette().color(sel ? QPalette::Highlight : QPalette::Base),
                  palette().color(sel ? QPalette::HighlightedText : QPalette::Text), currentText());
    }

private:
    PeerLink m_link;
    bool m_ownerDraw;
};

// A frame: an outline the parent's painting shows through, or, owner-drawn, a
// face the parent draws through OnDrawItem.
class FrameWidget : public QFrame {
public:
    FrameWidget(QWidget* parent, PeerLink link, bool ownerDraw)
        : QFrame(parent), m_link(std::move(link)), m_ownerDraw(ownerDraw)
    {
        // Clicks fall through to the window below, as on a static control.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (!ownerDraw)
            setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QtPeer* p = *m_link;
        if (!m_ownerDraw || !p) {
            QFrame::paintEvent(e);
            return;
        }
        QPainter painter(this);
        OwnerDraw(p->Win(), -1, isEnabled() ? 0u : ODS_DISABLED, painter, rect(),
                  palette().color(QPalette::Window), palette().color(QPalette::WindowText), QString());
    }

private:
    PeerLink m_link;
    bool m_ownerDraw;
};

class ControlPeer : public QtPeer {
public:
    ControlPeer(Window& w, QtPeer& parent, QWidget* existing);
    void SetBuddy(QWidget* buddy)
    {
        if (!m_label)
            return;
        m_label->setBuddy(buddy);
        m_hasBuddy = buddy != nullptr;
        SyncText();
    }
    QLabel* Label() const { return m_label; }

protected:
    void Sync(Change what) override;
    QRect WidgetRect(const QRect& r) const override;

private:
    QWidget* Create(QWidget* container);
    void ConnectLineEdit(QLineEdit* e, int changeCode);
    void SyncText();
    void SyncCheck();
    void SyncItems();
    void SyncSelection();
    void SyncTabPicture(int index)
    {
        const intptr_t picture = m_win.GetItemData(index);
        const std::string* svg = picture > 0 ? FindSvgPictureResource(int(picture)) : nullptr;
        m_tabs->setTabIcon(index,
                           svg ? QIcon(QPixmap::fromImage(RenderSvgImage(*svg, QSize(16, 16)))) : QIcon());
    }
    void Notify(int code)
    {
        Window& w = m_win;
        Guarded("notification", [&] { w.NotifyParent(code); });
    }

    QPointer<QLabel> m_label;
    QPointer<QLineEdit> m_edit;
    QPointer<QPlainTextEdit> m_multi;
    QPointer<QAbstractButton> m_button;
    QPointer<QGroupBox> m_group;
    QPointer<ControlCombo> m_combo;
    QPointer<QListWidget> m_list;
    QPointer<QTableWidget> m_grid;
    int m_gridCol = 0;  // the column of the cell the user made current
    QPointer<QTabBar> m_tabs;
    bool m_hasBuddy = false;
};

ControlPeer::ControlPeer(Window& w, QtPeer& parent, QWidget* existing) : QtPeer(w)
{
    if (auto* e = qobject_cast<QLineEdit*>(existing)) {
        // A field of a Qt dialog standing for the control: Qt places and owns it.
        m_followGeometry = false;
        m_widget = e;
        m_owned = false;
        m_edit = e;
        ConnectLineEdit(e, EN_CHANGE);
        SyncText();
        return;
    }
    QWidget* widget = Create(parent.ChildContainer());
    // The control id names the widget (for tests, style sheets and accessibility).
    widget->setObjectName(QString::number(w.GetDlgCtrlID()));
    if (!w.Tip().empty())
        widget->setToolTip(ToQ(w.Tip()));
    SetWidget(widget, true, false);
    SyncItems();
    SyncSelection();
    SyncText();
    SyncCheck();
}

QWidget* ControlPeer::Create(QWidget* container)
{
    Window& w = m_win;
    const uint32_t style = w.Style();
    const bool ownerDraw = style & kStyleOwnerDraw;
    switch (w.Kind()) {
    case ControlKind::Static: {
        m_label = new QLabel(container);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        m_label->setAlignment(((style & kStyleRightAlign) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        return m_label;
    }
    case ControlKind::Edit: {
        if (style & kStyleMultiline) {
            m_multi = new QPlainTextEdit(container);
            m_multi->setReadOnly(style & kStyleReadOnly);
            QObject::connect(m_multi, &QPlainTextEdit::textChanged, Guard(), [this] {
                const std::string text = MultiLineFromQ(m_multi->toPlainText());
                Guarded("SetWindowText", [&] { m_win.SetWindowText(text); });
                Notify(EN_CHANGE);
            });
            m_multi->installEventFilter(new FocusNotifier(m_multi, m_link));
            return m_multi;
        }
        m_edit = new QLineEdit(container);
        m_edit->setReadOnly(style & kStyleReadOnly);
        if (m_win.GetLimitText() > 0)
            m_edit->setMaxLength(m_win.GetLimitText());
        if (style & kStylePassword)
            m_edit->setEchoMode(QLineEdit::Password);
        if (style & kStyleRightAlign)
            m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (style & kStyleNumber)
            m_edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
        ConnectLineEdit(m_edit, EN_CHANGE);
        m_edit->installEventFilter(new FocusNotifier(m_edit, m_link));
        return m_edit;
    }
    case ControlKind::Button:
    case ControlKind::DefButton: {
        auto* b = new QPushButton(container);
        if (w.Kind() == ControlKind::DefButton)
            b->setDefault(true);
        m_button = b;
        QObject::connect(b, &QPushButton::clicked, Guard(), [this] { Notify(BN_CLICKED); });
        return b;
    }
    case ControlKind::CheckBox: {
        auto* b = new QCheckBox(container);
        m_button = b;
        QObject::connect(b, &QCheckBox::clicked, Guard(), [this, b] {
            // A box the model shows as indeterminate steps on to checked.
            const int state = b->checkState() == Qt::Checked            ? BST_CHECKED
                              : b->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                                        : BST_UNCHECKED;
            Guarded("SetCheck", [&] { m_win.SetCheck(state); });
            Notify(BN_CLICKED);
        });
        return b;
    }
    case ControlKind::RadioButton: {
        auto* b = new QRadioButton(container);
        // Groups follow the template's group marks, not Qt's per-parent exclusivity.
        b->setAutoExclusive(false);
        m_button = b;
        QObject::connect(b, &QRadioButton::clicked, Guard(), [this] {
            Guarded("SetCheck", [&] {
                for (Window* other : RadioGroup(m_win))
                    if (other != &m_win && other->GetCheck() != BST_UNCHECKED)
                        other->SetCheck(BST_UNCHECKED);
                m_win.SetCheck(BST_CHECKED);
            });
            SyncCheck();
            Notify(BN_CLICKED);
        });
        return b;
    }
    case ControlKind::GroupBox: {
        m_group = new QGroupBox(container);
        return m_group;
    }
    case ControlKind::ComboBox:
    case ControlKind::DropList: {
        m_combo = new ControlCombo(container, m_link, ownerDraw);
        const bool editable = w.Kind() == ControlKind::ComboBox;
        m_combo->setEditable(editable);
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        if (ownerDraw)
            m_combo->setItemDelegate(new OwnerDrawDelegate(m_combo, m_link));
        QObject::connect(m_combo, &QComboBox::activated, Guard(), [this](int i) {
            Guarded("SetCurSel", [&] { m_win.SetCurSel(i); });
            Notify(CBN_SELCHANGE);
        });
        if (editable && m_combo->lineEdit())
            ConnectLineEdit(m_combo->lineEdit(), CBN_EDITCHANGE);
        return m_combo;
    }
    case ControlKind::Tabs: {
        m_tabs = new QTabBar(container);
        m_tabs->setIconSize(QSize(16, 16));
        m_tabs->setExpanding(false);
        m_tabs->setDrawBase(true);
        QObject::connect(m_tabs, &QTabBar::currentChanged, Guard(), [this](int i) {
            if (i < 0 || i == m_win.GetCurSel())
                return;
            Guarded("SetCurSel", [&] { m_win.SetCurSel(i); });
            Notify(LBN_SELCHANGE);
        });
        return m_tabs;
    }
    case ControlKind::ListBox: {
        m_list = new QListWidget(container);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        if (ownerDraw)
            m_list->setItemDelegate(new OwnerDrawDelegate(m_list, m_link));
        QObject::connect(m_list, &QListWidget::currentRowChanged, Guard(), [this](int row) {
            Guarded("SetCurSel", [&] { m_win.SetCurSel(row); });
            Notify(LBN_SELCHANGE);
        });
        QObject::connect(m_list, &QListWidget::itemDoubleClicked, Guard(), [this] { Notify(LBN_DBLCLK); });
        // Scrolled by rows: the bar's value is the top row.
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        QObject::connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, Guard(), [this](int top) {
            if (m_win.GetTopIndex() != top)
                Guarded("UserScrollList", [&] { m_win.UserScrollList(top); });
        });
        return m_list;
    }
    case ControlKind::Grid: {
        auto* table = new GridTable(container);
        table->rowsDropped = [this](int first, int last, int before) {
            // After the drop has ended: the model refills the table.
            QTimer::singleShot(0, Guard(), [this, first, last, before] {
                Guarded("UserDragRows", [&] { m_win.UserDragRows(first, last, before); });
            });
        };
        table->rowDraggedOut = [this](int row) {
            Guarded("UserDragRowOut", [&] { m_win.UserDragRowOut(row); });
        };
        m_grid = table;
        // Cells are typed into; the table model decides what it takes (GN_CELLEDIT).
        m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
        m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_grid->horizontalHeader()->setVisible(false);
        m_grid->verticalHeader()->setVisible(false);
        m_grid->horizontalHeader()->setStretchLastSection(true);
        // A column as narrow as the program makes it (the style's least would widen a marker
        // column past what the program laid out).
        m_grid->horizontalHeader()->setMinimumSectionSize(1);
        m_grid->setItemDelegate(new GridChoiceDelegate(m_grid, m_link));
        if (m_win.Style() & kStyleMultiSelect) {
            // A read-only list of rows, several selected at once, with column headings.
            m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
            m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
            m_grid->horizontalHeader()->setVisible(true);
            m_grid->horizontalHeader()->setSectionsClickable(true);
            QObject::connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, Guard(),
                             [this] {
                                 std::vector<int> rows;
                                 for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
                                     rows.push_back(i.row());
                                 std::sort(rows.begin(), rows.end());
                                 const int focus = m_grid->currentRow();
                                 Guarded("UserSelectRows", [&] { m_win.UserSelectRows(rows, focus); });
                             });
            QObject::connect(
                m_grid->horizontalHeader(), &QHeaderView::sectionClicked, Guard(),
                [this](int col) { Guarded("UserClickHeader", [&] { m_win.UserClickHeader(col); }); });
        } else {
            QObject::connect(m_grid, &QTableWidget::currentCellChanged, Guard(),
                             [this](int row, int col, int prevRow, int) {
                                 const CellGrid* cells = CellGrid::ShownIn(m_win);
                                 if (cells && cells->CellsChosen()) {
                                     if (row < 0 || col < 0)
                                         return;
                                     m_gridCol = col;
                                     Guarded("UserMoveGridCell", [&] { m_win.UserMoveGridCell(row, col); });
                                     return;
                                 }
                                 if (row == prevRow)
                                     return;
                                 Guarded("SetCurSel", [&] { m_win.SetCurSel(row); });
                                 Notify(LBN_SELCHANGE);
                             });
        }
        QObject::connect(m_grid, &QTableWidget::cellDoubleClicked, Guard(), [this](int row, int col) {
            Guarded("UserDblClickGridCell", [&] { m_win.UserDblClickGridCell(row, col); });
        });
        m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(m_grid, &QWidget::customContextMenuRequested, Guard(), [this](const QPoint& pos) {
            const QPoint at = m_grid->viewport()->mapTo(m_grid, pos);
            const QModelIndex index = m_grid->indexAt(pos);
            Guarded("UserContextCell", [&] {
                m_win.UserContextCell(index.row(), index.column(), {at.x(), at.y()});
            });
        });
        // A click on a check box or radio button cell sets it, as the cell's own edit.
        QObject::connect(m_grid, &QTableWidget::cellClicked, Guard(), [this](int row, int col) {
            const CellGrid* table = CellGrid::ShownIn(m_win);
            if (!table || !table->ShownClickSets(row, col))
                return;
            const QTableWidgetItem* item = m_grid->item(row, col);
            const std::string text = item ? FromQ(item->text()) : std::string();
            QTimer::singleShot(0, Guard(), [this, row, col, text] {
                Guarded("UserEditCell", [&] { m_win.UserEditCell(row, col, text); });
            });
        });
        QObject::connect(m_grid, &QTableWidget::cellChanged, Guard(), [this](int row, int col) {
            const QTableWidgetItem* item = m_grid->item(row, col);
            const std::string text = item ? FromQ(item->text()) : std::string();
            // After the table's own signal: the model refills the table.
            QTimer::singleShot(0, Guard(), [this, row, col, text] {
                Guarded("UserEditCell", [&] { m_win.UserEditCell(row, col, text); });
            });
        });
        return m_grid;
    }
    case ControlKind::Frame:
    case ControlKind::Canvas: break;
    }
    return new FrameWidget(container, m_link, ownerDraw);
}

void ControlPeer::ConnectLineEdit(QLineEdit* e, int changeCode)
{
    // textEdited comes from the user only: the model's own changes do not echo back.
    QObject::connect(e, &QLineEdit::textEdited, Guard(), [this, changeCode](const QString& s) {
        const std::string text = FromQ(s);
        Guarded("SetWindowText", [&] { m_win.SetWindowText(text); });
        Notify(changeCode);
    });
}

QRect ControlPeer::WidgetRect(const QRect& r) const
{
    if (!m_combo)
        return r;
    // The template's height includes the dropped-down list.
    const int h = m_combo->sizeHint().height();
    if (r.height() > h) {
        const int rows = (r.height() - h) / std::max(1, m_combo->fontMetrics().height() + 4);
        m_combo->setMaxVisibleItems(std::max(5, rows));
        return QRect(r.left(), r.top(), r.width(), h);
    }
    return r;
}

void ControlPeer::Sync(Change what)
{
    switch (what) {
    case Change::Text: SyncText(); break;
    case Change::Check: SyncCheck(); break;
    case Change::Items:
        SyncItems();
        SyncSelection();
        break;
    case Change::Selection: SyncSelection(); break;
    case Change::ScrollBars:
        if (m_list && m_list->verticalScrollBar()->value() != m_win.GetTopIndex()) {
            QSignalBlocker block(m_list->verticalScrollBar());
            m_list->verticalScrollBar()->setValue(m_win.GetTopIndex());
        }
        break;
    case Change::TextLimit:
        if (m_edit)
            m_edit->setMaxLength(m_win.GetLimitText() > 0 ? m_win.GetLimitText() : 32767);
        break;
    case Change::Enabled:
        if (m_edit)
            m_edit->setReadOnly(m_win.Style() & kStyleReadOnly);
        if (m_multi)
            m_multi->setReadOnly(m_win.Style() & kStyleReadOnly);
        break;
    default: break;
    }
}

void ControlPeer::SyncText()
{
    const std::string& text = m_win.GetWindowText();
    if (m_label) {
        if (m_win.Style() & kStyleBitmap)
            if (const Bitmap* b = PictureNamed(text)) {
                m_label->setPixmap(QPixmap::fromImage(ToQImage(*b)));
                return;
            }
        m_label->setText(m_hasBuddy ? ToQ(text) : WithoutMnemonic(ToQ(text)));
    } else if (m_edit) {
        const QString q = ToQ(text);
        if (m_edit->text() == q)
            return;
        // Qt's file dialog adds what its name field names to the list's selection
        // unless the field has the focus: a name set by the program replaces it.
        if (!m_owned)
            if (auto* fd = qobject_cast<QFileDialog*>(m_edit->window()))
                for (QAbstractItemView* v : fd->findChildren<QAbstractItemView*>())
                    if (v->selectionModel())
                        v->selectionModel()->clearSelection();
        m_edit->setText(q);
    } else if (m_multi) {
        const QString q = MultiLineToQ(text);
        if (m_multi->toPlainText() != q) {
            QSignalBlocker block(m_multi);
            m_multi->setPlainText(q);
        }
    } else if (m_button) {
        if (m_win.Style() & kStyleBitmap)
            if (const Bitmap* b = PictureNamed(text)) {
                m_button->setIcon(QIcon(QPixmap::fromImage(ToQImage(*b))));
                m_button->setIconSize(QSize(b->width, b->height));
                m_button->setText(QString());
                return;
            }
        m_button->setText(ToQ(text));
    } else if (m_group) {
        m_group->setTitle(ToQ(text));
    } else if (m_combo && m_combo->isEditable()) {
        const QString q = ToQ(text);
        if (m_combo->currentText() != q) {
            QSignalBlocker block(m_combo);
            m_combo->setEditText(q);
        }
    }
}

void ControlPeer::SyncCheck()
{
    const int check = m_win.GetCheck();
    if (auto* cb = qobject_cast<QCheckBox*>(m_button.data())) {
        QSignalBlocker block(cb);
        if (check == BST_INDETERMINATE)
            cb->setTristate(true);
        cb->setCheckState(check == BST_CHECKED         ? Qt::Checked
                          : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                       : Qt::Unchecked);
    } else if (auto* rb = qobject_cast<QRadioButton*>(m_button.data())) {
        QSignalBlocker block(rb);
        rb->setChecked(check == BST_CHECKED);
    }
}

void ControlPeer::SyncItems()
{
    const int n = m_win.GetCount();
    if (m_combo) {
        QSignalBlocker block(m_combo);
        m_combo->clear();
        for (int i = 0; i < n; ++i)
            m_combo->addItem(ToQ(m_win.GetItemText(i)));
        if (m_combo->isEditable())
            SyncText();
    } else if (m_tabs) {
        QSignalBlocker block(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (int i = 0; i < n; ++i) {
            m_tabs->addTab(ToQ(m_win.GetItemText(i)));
            SyncTabPicture(i);
        }
    } else if (m_list) {
        QSignalBlocker block(m_list);
        m_list->clear();
        const int h = m_win.GetItemHeight();
        for (int i = 0; i < n; ++i) {
            m_list->addItem(ToQ(m_win.GetItemText(i)));
            if (h > 0)
                m_list->item(i)->setSizeHint(QSize(std::max(1, m_list->viewport()->width()), h));
        }
    } else if (m_grid) {
        QSignalBlocker block(m_grid);
        QSignalBlocker blockModel(m_grid->selectionModel());
        int cols = 1;
        std::vector<QStringList> rows;
        for (int i = 0; i < n; ++i) {
            rows.push_back(ToQ(m_win.GetItemText(i)).split(u'\t'));
            cols = std::max(cols, int(rows.back().size()));
        }
        const auto& captions = m_win.GridColumns();
        cols = std::max(cols, int(captions.size()));
        QStringList labels;
        for (const std::string& c : captions)
            labels << ToQ(c);
        // A table of the same shape is updated cell by cell, so that a cell's open editor
        // (a spin cell being stepped) stays open.
        const bool sameShape = m_grid->rowCount() == n && m_grid->columnCount() == cols;
        if (!sameShape) {
            m_grid->clear();
            m_grid->setRowCount(n);
            m_grid->setColumnCount(cols);
        }
        if (!labels.isEmpty())
            m_grid->setHorizontalHeaderLabels(labels);
        const auto& backgrounds = m_win.GridBackgrounds();
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < cols; ++c) {
                const bool has = c < int(rows[size_t(r)].size());
                QTableWidgetItem* item = m_grid->item(r, c);
                if (!has) {
                    delete m_grid->takeItem(r, c);
                    continue;
                }
                if (!item) {
                    item = new QTableWidgetItem;
                    m_grid->setItem(r, c, item);
                }
                if (item->text() != rows[size_t(r)][c])
                    item->setText(rows[size_t(r)][c]);
                // A cell the table keeps from the user opens no editor to type into.
                if (const CellGrid* table = CellGrid::ShownIn(m_win)) {
                    const Qt::ItemFlags flags = table->ShownEditable(r, c)
                                                    ? item->flags() | Qt::ItemIsEditable
                                                    : item->flags() & ~Qt::ItemIsEditable;
                    if (item->flags() != flags)
                        item->setFlags(flags);
                    const Qt::Alignment align = table->ShownCentred(r, c) ? Qt::Alignment(Qt::AlignCenter)
                                                                          : Qt::AlignLeft | Qt::AlignVCenter;
                    if (Qt::Alignment(item->textAlignment()) != align)
                        item->setTextAlignment(align);
                }
                const bool coloured =
                    size_t(r) < backgrounds.size() && size_t(c) < backgrounds[size_t(r)].size();
                const QBrush brush =
                    coloured ? QBrush(ToQColor(backgrounds[size_t(r)][size_t(c)])) : QBrush();
                if (item->background() != brush)
                    item->setBackground(brush);
            }
        // A column is at least as wide as its heading (a table's first row): a cut heading
        // names nothing. In a table whose cells are chosen one by one, as wide as its widest
        // cell: a cut value is no value to choose.
        const auto& widths = m_win.GridColumnWidths();
        const CellGrid* cells = CellGrid::ShownIn(m_win);
        const int fitted = cells && cells->CellsChosen() ? n : std::min(n, 1);
        for (int c = 0; c < int(widths.size()) && c < cols; ++c) {
            int width = widths[size_t(c)];
            for (int r = 0; width > 0 && cells && r < fitted; ++r)
                if (const QTableWidgetItem* cell = m_grid->item(r, c))
                    width =
                        std::max(width, m_grid->fontMetrics().horizontalAdvance(cell->text()) + CellMargin);
            m_grid->setColumnWidth(c, width);
        }
        const bool movable = m_win.GridRowsMovable();
        const bool dragOut = !movable && m_win.GridRowsDraggable();
        if (auto* table = dynamic_cast<GridTable*>(m_grid.data()))
            table->rowsDragOut = dragOut;
        m_grid->setDragEnabled(movable || dragOut);
        m_grid->viewport()->setAcceptDrops(movable);
        m_grid->setDropIndicatorShown(movable);
        m_grid->setDragDropMode(movable   ? QAbstractItemView::DragDrop
                                : dragOut ? QAbstractItemView::DragOnly
                                          : QAbstractItemView::NoDragDrop);
    }
}

void ControlPeer::SyncSelection()
{
    const int sel = m_win.GetCurSel();
    if (m_combo) {
        if (m_combo->currentIndex() != sel) {
            QSignalBlocker block(m_combo);
            m_combo->setCurrentIndex(sel);
        }
        if (m_combo->isEditable())
            SyncText();
        m_combo->update();
    } else if (m_tabs) {
        // Pictures are given after the tabs are added: a selection brings them up to date.
        for (int i = 0; i < m_tabs->count(); ++i)
            SyncTabPicture(i);
        if (sel >= 0 && m_tabs->currentIndex() != sel) {
            QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(sel);
        }
    } else if (m_list) {
        if (m_list->currentRow() != sel) {
            QSignalBlocker block(m_list);
            if (sel < 0)
                m_list->clearSelection();
            m_list->setCurrentRow(sel);
        }
    } else if (m_grid && (m_win.Style() & kStyleMultiSelect)) {
        QSignalBlocker block(m_grid);
        QSignalBlocker blockModel(m_grid->selectionModel());
        m_grid->clearSelection();
        for (int r : m_win.GetSelItems())
            m_grid->selectionModel()->select(m_grid->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_grid->viewport()->update();
    } else if (m_grid) {
        QSignalBlocker block(m_grid);
        if (sel < 0) {
            m_grid->clearSelection();
            m_grid->setCurrentCell(-1, -1);
        } else if (m_grid->currentRow() != sel) {
            // A table refilled keeps the column of a cell the user chose: typing goes there.
            const CellGrid* cells = CellGrid::ShownIn(m_win);
            if (cells && cells->CellsChosen() && m_gridCol < m_grid->columnCount())
                m_grid->setCurrentCell(sel, m_gridCol);
            else
                m_grid->selectRow(sel);
        }
    }
}

bool TakesFocus(ControlKind k)
{
    return k == ControlKind::Edit || k == ControlKind::ComboBox || k == ControlKind::DropList ||
           k == ControlKind::ListBox || k == ControlKind::Grid;
}

}  // namespace

std::unique_ptr<QtPeer> MakeControlPeer(Window& w, QtPeer& parent, QWidget* existing)
{
    return std::make_unique<ControlPeer>(w, parent, existing);
}

void LinkLabels(QtPeer& parent)
{
    const auto& kids = parent.Win().Children();
    for (size_t i = 0; i < kids.size(); ++i) {
        Window& w = *kids[i];
        auto* label = dynamic_cast<ControlPeer*>(w.Peer());
        if (!label || !label->Label() || !HasMnemonic(w.GetWindowText()))
            continue;
        // The mnemonic of a label moves the focus to the control after it.
        QWidget* buddy = nullptr;
        for (size_t j = i + 1; j < kids.size(); ++j) {
            const ControlKind k = kids[j]->Kind();
            if (k == ControlKind::Static || k == ControlKind::GroupBox || k == ControlKind::Frame)
                continue;
            if (TakesFocus(k))
                if (QtPeer* p = QtPeerOf(*kids[j]))
                    buddy = p->Widget();
            break;
        }
        label->SetBuddy(buddy);
    }
}

void OwnerDraw(Window& control, int item, unsigned state, QPainter& painter, const QRect& rect,
               const QColor& background, const QColor& textColour, const QString& fallbackText)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    auto image = std::make_shared<QImage>(rect.size(), QImage::Format_RGB32);
    if (image->isNull())
        return;
    image->fill(background);
    if (!fallbackText.isEmpty()) {
        QPainter p(image.get());
        p.setPen(textColour);
        p.setFont(painter.font());
        p.drawText(image->rect().adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, fallbackText);
    }
    if (Window* parent = control.GetParent()) {
        std::unique_ptr<RasterDC> dc = MakeSurfaceDC(image, QPoint(), std::nullopt, nullptr);
        DrawItem di;
        di.ctlId = control.GetDlgCtrlID();
        di.itemId = item;
        di.itemState = state;
        di.dc = dc.get();
        di.rcItem = Rect{0, 0, rect.width(), rect.height()};
        di.itemData = item >= 0 ? control.GetItemData(item) : 0;
        Guarded("OnDrawItem", [&] { parent->OnDrawItem(di); });
    }
    painter.drawImage(rect.topLeft(), *image);
}

}  // namespace platform::qt
