// Child controls: a Qt widget per control kind, kept in step with the model, and
// user input fed back through the model's setters and the parent's notifications.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTableWidget>

#include <algorithm>

#include "platform/qt/QtPeers.h"

namespace platform::qt {

namespace {

// "&Name" shows as "Name" where no control takes the mnemonic; "&&" is one '&'.
QString WithoutMnemonic(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            if (i + 1 < s.size() && s[i + 1] == u'&') out.append(u'&'), ++i;
            continue;
        }
        out.append(s[i]);
    }
    return out;
}

bool HasMnemonic(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') continue;
        if (i + 1 < s.size() && s[i + 1] == '&') { ++i; continue; }
        return i + 1 < s.size();
    }
    return false;
}

// Multi-line edits hold "\r\n" in the model, as the original's did.
QString MultiLineToQ(const std::string& s) {
    QString q = ToQ(s);
    q.remove(u'\r');
    return q;
}
std::string MultiLineFromQ(const QString& q) {
    QString s = q;
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQ(s);
}

// A picture named by a control's text: "#12" or "12" for a number, else a name.
const Bitmap* PictureNamed(const std::string& text) {
    if (text.empty()) return nullptr;
    std::string digits = text[0] == '#' ? text.substr(1) : text;
    if (!digits.empty() && digits.size() < 10 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        if (const Bitmap* b = FindBitmapResource(std::stoi(digits))) return b;
    return FindBitmapResource(text);
}

// The radio buttons of w's group: from the control that starts the group up to
// the next one that starts another.
std::vector<Window*> RadioGroup(Window& radio) {
    std::vector<Window*> group;
    Window* parent = radio.GetParent();
    if (!parent) return {&radio};
    const auto& kids = parent->Children();
    size_t me = 0;
    while (me < kids.size() && kids[me].get() != &radio) ++me;
    if (me == kids.size()) return {&radio};
    size_t first = me;
    while (first > 0 && !(kids[first]->Style() & kStyleGroup)) --first;
    for (size_t i = first; i < kids.size(); ++i) {
        if (i != first && (kids[i]->Style() & kStyleGroup)) break;
        if (kids[i]->Kind() == ControlKind::RadioButton) group.push_back(kids[i].get());
    }
    return group;
}

// Focus changes of an edit field reach its parent as EN_SETFOCUS / EN_KILLFOCUS.
class FocusNotifier : public QObject {
public:
    FocusNotifier(QObject* parent, PeerLink link) : QObject(parent), link_(std::move(link)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            if (QtPeer* p = *link_) {
                const int code = e->type() == QEvent::FocusIn ? EN_SETFOCUS : EN_KILLFOCUS;
                Guarded("focus notification", [&] { p->Win().NotifyParent(code); });
            }
        return QObject::eventFilter(o, e);
    }

private:
    PeerLink link_;
};

// Items of owner-drawn lists and combo boxes are drawn by the parent window.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(QObject* parent, PeerLink link) : QStyledItemDelegate(parent), link_(std::move(link)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        QtPeer* p = *link_;
        if (!p) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        unsigned state = 0;
        if (opt.state & QStyle::State_Selected) state |= ODS_SELECTED;
        if (opt.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
        if (!(opt.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
        const bool sel = state & ODS_SELECTED;
        OwnerDraw(p->Win(), index.row(), state, *painter, opt.rect,
                  opt.palette.color(sel ? QPalette::Highlight : QPalette::Base),
                  opt.palette.color(sel ? QPalette::HighlightedText : QPalette::Text), index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(opt, index);
        return s.expandedTo(QSize(20, 20));
    }

private:
    PeerLink link_;
};

class ControlCombo : public QComboBox {
public:
    ControlCombo(QWidget* parent, PeerLink link, bool ownerDraw)
        : QComboBox(parent), link_(std::move(link)), ownerDraw_(ownerDraw) {}
    void showPopup() override {
        // The parent may fill the list when it drops down.
        if (QtPeer* p = *link_) Guarded("CBN_DROPDOWN", [&] { p->Win().NotifyParent(CBN_DROPDOWN); });
        QComboBox::showPopup();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QtPeer* p = *link_;
        if (!ownerDraw_ || !p || isEditable()) {
            QComboBox::paintEvent(e);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        const unsigned state = (hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0u) | (isEnabled() ? 0u : ODS_DISABLED);
        const bool sel = state & ODS_SELECTED;
        OwnerDraw(p->Win(), currentIndex(), state, painter, r, palette().color(sel ? QPalette::Highlight : QPalette::Base),
                  palette().color(sel ? QPalette::HighlightedText : QPalette::Text), currentText());
    }

private:
    PeerLink link_;
    bool ownerDraw_;
};

// A frame: an outline the parent's painting shows through, or, owner-drawn, a
// face the parent draws through OnDrawItem.
class FrameWidget : public QFrame {
public:
    FrameWidget(QWidget* parent, PeerLink link, bool ownerDraw) : QFrame(parent), link_(std::move(link)), ownerDraw_(ownerDraw) {
        // Clicks fall through to the window below, as on a static control.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (!ownerDraw) setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QtPeer* p = *link_;
        if (!ownerDraw_ || !p) {
            QFrame::paintEvent(e);
            return;
        }
        QPainter painter(this);
        OwnerDraw(p->Win(), -1, isEnabled() ? 0u : ODS_DISABLED, painter, rect(), palette().color(QPalette::Window),
                  palette().color(QPalette::WindowText), QString());
    }

private:
    PeerLink link_;
    bool ownerDraw_;
};

class ControlPeer : public QtPeer {
public:
    ControlPeer(Window& w, QtPeer& parent, QWidget* existing);
    void SetBuddy(QWidget* buddy) {
        if (!label_) return;
        label_->setBuddy(buddy);
        hasBuddy_ = buddy != nullptr;
        SyncText();
    }
    QLabel* Label() const { return label_; }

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
    void Notify(int code) {
        Window& w = win_;
        Guarded("notification", [&] { w.NotifyParent(code); });
    }

    QPointer<QLabel> label_;
    QPointer<QLineEdit> edit_;
    QPointer<QPlainTextEdit> multi_;
    QPointer<QAbstractButton> button_;
    QPointer<QGroupBox> group_;
    QPointer<ControlCombo> combo_;
    QPointer<QListWidget> list_;
    QPointer<QTableWidget> grid_;
    bool hasBuddy_ = false;
};

ControlPeer::ControlPeer(Window& w, QtPeer& parent, QWidget* existing) : QtPeer(w) {
    if (auto* e = qobject_cast<QLineEdit*>(existing)) {
        // A field of a Qt dialog standing for the control: Qt places and owns it.
        followGeometry_ = false;
        widget_ = e;
        owned_ = false;
        edit_ = e;
        ConnectLineEdit(e, EN_CHANGE);
        SyncText();
        return;
    }
    QWidget* widget = Create(parent.ChildContainer());
    // The control id names the widget (for tests, style sheets and accessibility).
    widget->setObjectName(QString::number(w.GetDlgCtrlID()));
    SetWidget(widget, true, false);
    SyncItems();
    SyncSelection();
    SyncText();
    SyncCheck();
}

QWidget* ControlPeer::Create(QWidget* container) {
    Window& w = win_;
    const uint32_t style = w.Style();
    const bool ownerDraw = style & kStyleOwnerDraw;
    switch (w.Kind()) {
    case ControlKind::Static: {
        label_ = new QLabel(container);
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(true);
        label_->setAlignment(((style & kStyleRightAlign) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        return label_;
    }
    case ControlKind::Edit: {
        if (style & kStyleMultiline) {
            multi_ = new QPlainTextEdit(container);
            multi_->setReadOnly(style & kStyleReadOnly);
            QObject::connect(multi_, &QPlainTextEdit::textChanged, Guard(), [this] {
                const std::string text = MultiLineFromQ(multi_->toPlainText());
                Guarded("SetWindowText", [&] { win_.SetWindowText(text); });
                Notify(EN_CHANGE);
            });
            multi_->installEventFilter(new FocusNotifier(multi_, link_));
            return multi_;
        }
        edit_ = new QLineEdit(container);
        edit_->setReadOnly(style & kStyleReadOnly);
        if (style & kStylePassword) edit_->setEchoMode(QLineEdit::Password);
        if (style & kStyleRightAlign) edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (style & kStyleNumber)
            edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_));
        ConnectLineEdit(edit_, EN_CHANGE);
        edit_->installEventFilter(new FocusNotifier(edit_, link_));
        return edit_;
    }
    case ControlKind::Button:
    case ControlKind::DefButton: {
        auto* b = new QPushButton(container);
        if (w.Kind() == ControlKind::DefButton) b->setDefault(true);
        button_ = b;
        QObject::connect(b, &QPushButton::clicked, Guard(), [this] { Notify(BN_CLICKED); });
        return b;
    }
    case ControlKind::CheckBox: {
        auto* b = new QCheckBox(container);
        button_ = b;
        QObject::connect(b, &QCheckBox::clicked, Guard(), [this, b] {
            // A box the model shows as indeterminate steps on to checked.
            const int state = b->checkState() == Qt::Checked ? BST_CHECKED
                              : b->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
            Guarded("SetCheck", [&] { win_.SetCheck(state); });
            Notify(BN_CLICKED);
        });
        return b;
    }
    case ControlKind::RadioButton: {
        auto* b = new QRadioButton(container);
        // Groups follow the template's group marks, not Qt's per-parent exclusivity.
        b->setAutoExclusive(false);
        button_ = b;
        QObject::connect(b, &QRadioButton::clicked, Guard(), [this] {
            Guarded("SetCheck", [&] {
                for (Window* other : RadioGroup(win_))
                    if (other != &win_ && other->GetCheck() != BST_UNCHECKED) other->SetCheck(BST_UNCHECKED);
                win_.SetCheck(BST_CHECKED);
            });
            SyncCheck();
            Notify(BN_CLICKED);
        });
        return b;
    }
    case ControlKind::GroupBox: {
        group_ = new QGroupBox(container);
        return group_;
    }
    case ControlKind::ComboBox:
    case ControlKind::DropList: {
        combo_ = new ControlCombo(container, link_, ownerDraw);
        const bool editable = w.Kind() == ControlKind::ComboBox;
        combo_->setEditable(editable);
        combo_->setInsertPolicy(QComboBox::NoInsert);
        if (ownerDraw) combo_->setItemDelegate(new OwnerDrawDelegate(combo_, link_));
        QObject::connect(combo_, &QComboBox::activated, Guard(), [this](int i) {
            Guarded("SetCurSel", [&] { win_.SetCurSel(i); });
            Notify(CBN_SELCHANGE);
        });
        if (editable && combo_->lineEdit()) ConnectLineEdit(combo_->lineEdit(), CBN_EDITCHANGE);
        return combo_;
    }
    case ControlKind::ListBox: {
        list_ = new QListWidget(container);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        if (ownerDraw) list_->setItemDelegate(new OwnerDrawDelegate(list_, link_));
        QObject::connect(list_, &QListWidget::currentRowChanged, Guard(), [this](int row) {
            Guarded("SetCurSel", [&] { win_.SetCurSel(row); });
            Notify(LBN_SELCHANGE);
        });
        QObject::connect(list_, &QListWidget::itemDoubleClicked, Guard(), [this] { Notify(LBN_DBLCLK); });
        return list_;
    }
    case ControlKind::Grid: {
        grid_ = new QTableWidget(container);
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid_->setSelectionMode(QAbstractItemView::SingleSelection);
        grid_->horizontalHeader()->setVisible(false);
        grid_->verticalHeader()->setVisible(false);
        grid_->horizontalHeader()->setStretchLastSection(true);
        QObject::connect(grid_, &QTableWidget::currentCellChanged, Guard(), [this](int row, int, int prevRow, int) {
            if (row == prevRow) return;
            Guarded("SetCurSel", [&] { win_.SetCurSel(row); });
            Notify(LBN_SELCHANGE);
        });
        QObject::connect(grid_, &QTableWidget::cellDoubleClicked, Guard(), [this] { Notify(LBN_DBLCLK); });
        return grid_;
    }
    case ControlKind::Frame:
    case ControlKind::Canvas:
        break;
    }
    return new FrameWidget(container, link_, ownerDraw);
}

void ControlPeer::ConnectLineEdit(QLineEdit* e, int changeCode) {
    // textEdited comes from the user only: the model's own changes do not echo back.
    QObject::connect(e, &QLineEdit::textEdited, Guard(), [this, changeCode](const QString& s) {
        const std::string text = FromQ(s);
        Guarded("SetWindowText", [&] { win_.SetWindowText(text); });
        Notify(changeCode);
    });
}

QRect ControlPeer::WidgetRect(const QRect& r) const {
    if (!combo_) return r;
    // The template's height includes the dropped-down list.
    const int h = combo_->sizeHint().height();
    if (r.height() > h) {
        const int rows = (r.height() - h) / std::max(1, combo_->fontMetrics().height() + 4);
        combo_->setMaxVisibleItems(std::max(5, rows));
        return QRect(r.left(), r.top(), r.width(), h);
    }
    return r;
}

void ControlPeer::Sync(Change what) {
    switch (what) {
    case Change::Text: SyncText(); break;
    case Change::Check: SyncCheck(); break;
    case Change::Items:
        SyncItems();
        SyncSelection();
        break;
    case Change::Selection: SyncSelection(); break;
    default: break;
    }
}

void ControlPeer::SyncText() {
    const std::string& text = win_.GetWindowText();
    if (label_) {
        if (win_.Style() & kStyleBitmap)
            if (const Bitmap* b = PictureNamed(text)) {
                label_->setPixmap(QPixmap::fromImage(ToQImage(*b)));
                return;
            }
        label_->setText(hasBuddy_ ? ToQ(text) : WithoutMnemonic(ToQ(text)));
    } else if (edit_) {
        const QString q = ToQ(text);
        if (edit_->text() == q) return;
        // Qt's file dialog adds what its name field names to the list's selection
        // unless the field has the focus: a name set by the program replaces it.
        if (!owned_)
            if (auto* fd = qobject_cast<QFileDialog*>(edit_->window()))
                for (QAbstractItemView* v : fd->findChildren<QAbstractItemView*>())
                    if (v->selectionModel()) v->selectionModel()->clearSelection();
        edit_->setText(q);
    } else if (multi_) {
        const QString q = MultiLineToQ(text);
        if (multi_->toPlainText() != q) {
            QSignalBlocker block(multi_);
            multi_->setPlainText(q);
        }
    } else if (button_) {
        if (win_.Style() & kStyleBitmap)
            if (const Bitmap* b = PictureNamed(text)) {
                button_->setIcon(QIcon(QPixmap::fromImage(ToQImage(*b))));
                button_->setIconSize(QSize(b->width, b->height));
                button_->setText(QString());
                return;
            }
        button_->setText(ToQ(text));
    } else if (group_) {
        group_->setTitle(ToQ(text));
    } else if (combo_ && combo_->isEditable()) {
        const QString q = ToQ(text);
        if (combo_->currentText() != q) {
            QSignalBlocker block(combo_);
            combo_->setEditText(q);
        }
    }
}

void ControlPeer::SyncCheck() {
    const int check = win_.GetCheck();
    if (auto* cb = qobject_cast<QCheckBox*>(button_.data())) {
        QSignalBlocker block(cb);
        if (check == BST_INDETERMINATE) cb->setTristate(true);
        cb->setCheckState(check == BST_CHECKED ? Qt::Checked : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* rb = qobject_cast<QRadioButton*>(button_.data())) {
        QSignalBlocker block(rb);
        rb->setChecked(check == BST_CHECKED);
    }
}

void ControlPeer::SyncItems() {
    const int n = win_.GetCount();
    if (combo_) {
        QSignalBlocker block(combo_);
        combo_->clear();
        for (int i = 0; i < n; ++i) combo_->addItem(ToQ(win_.GetItemText(i)));
        if (combo_->isEditable()) SyncText();
    } else if (list_) {
        QSignalBlocker block(list_);
        list_->clear();
        for (int i = 0; i < n; ++i) list_->addItem(ToQ(win_.GetItemText(i)));
    } else if (grid_) {
        QSignalBlocker block(grid_);
        grid_->clear();
        grid_->setRowCount(n);
        int cols = 1;
        std::vector<QStringList> rows;
        for (int i = 0; i < n; ++i) {
            rows.push_back(ToQ(win_.GetItemText(i)).split(u'\t'));
            cols = std::max(cols, int(rows.back().size()));
        }
        grid_->setColumnCount(cols);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
                grid_->setItem(r, c, new QTableWidgetItem(rows[size_t(r)][c]));
    }
}

void ControlPeer::SyncSelection() {
    const int sel = win_.GetCurSel();
    if (combo_) {
        if (combo_->currentIndex() != sel) {
            QSignalBlocker block(combo_);
            combo_->setCurrentIndex(sel);
        }
        if (combo_->isEditable()) SyncText();
        combo_->update();
    } else if (list_) {
        if (list_->currentRow() != sel) {
            QSignalBlocker block(list_);
            if (sel < 0) list_->clearSelection();
            list_->setCurrentRow(sel);
        }
    } else if (grid_) {
        QSignalBlocker block(grid_);
        if (sel < 0) {
            grid_->clearSelection();
            grid_->setCurrentCell(-1, -1);
        } else if (grid_->currentRow() != sel) {
            grid_->selectRow(sel);
        }
    }
}

bool TakesFocus(ControlKind k) {
    return k == ControlKind::Edit || k == ControlKind::ComboBox || k == ControlKind::DropList ||
           k == ControlKind::ListBox || k == ControlKind::Grid;
}

}  // namespace

std::unique_ptr<QtPeer> MakeControlPeer(Window& w, QtPeer& parent, QWidget* existing) {
    return std::make_unique<ControlPeer>(w, parent, existing);
}

void LinkLabels(QtPeer& parent) {
    const auto& kids = parent.Win().Children();
    for (size_t i = 0; i < kids.size(); ++i) {
        Window& w = *kids[i];
        auto* label = dynamic_cast<ControlPeer*>(w.Peer());
        if (!label || !label->Label() || !HasMnemonic(w.GetWindowText())) continue;
        // The mnemonic of a label moves the focus to the control after it.
        QWidget* buddy = nullptr;
        for (size_t j = i + 1; j < kids.size(); ++j) {
            const ControlKind k = kids[j]->Kind();
            if (k == ControlKind::Static || k == ControlKind::GroupBox || k == ControlKind::Frame) continue;
            if (TakesFocus(k))
                if (QtPeer* p = QtPeerOf(*kids[j])) buddy = p->Widget();
            break;
        }
        label->SetBuddy(buddy);
    }
}

void OwnerDraw(Window& control, int item, unsigned state, QPainter& painter, const QRect& rect,
               const QColor& background, const QColor& textColour, const QString& fallbackText) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    auto image = std::make_shared<QImage>(rect.size(), QImage::Format_RGB32);
    if (image->isNull()) return;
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
