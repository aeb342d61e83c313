// The open and save dialog on Qt's own (non-native) file dialog. The model stays the
// judge: selections, folder and filter changes go to FileDialog's User* calls, and
// the dialog closes only when the model accepts the name. A child template's
// controls sit in a panel beside the file list and are painted through the model.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>

#include "platform/qt/QtPeers.h"

namespace platform::qt {

namespace {

// The '|' form "Text (*.txt)|*.txt|All|*.*||" as Qt name filters ("Text (*.txt)", "All (*)").
QStringList QtFilters(const std::string& filter) {
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos <= filter.size()) {
        size_t bar = filter.find('|', pos);
        std::string field = filter.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        if (field.empty()) break;
        fields.push_back(field);
        if (bar == std::string::npos) break;
        pos = bar + 1;
    }
    QStringList out;
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        QStringList patterns;
        for (QString p : ToQ(fields[i + 1]).split(u';', Qt::SkipEmptyParts)) {
            p = p.trimmed();
            if (p == u"*.*") p = QStringLiteral("*");   // every name, with or without an extension
            if (!p.isEmpty()) patterns << p;
        }
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        const QString list = patterns.join(u' ');
        QString desc = ToQ(fields[i]).trimmed();
        // Qt reads the patterns from the last parentheses: make sure they are the real ones.
        if (!desc.endsWith(u'(' + list + u')')) desc = (desc.isEmpty() ? QString() : desc + u' ') + u'(' + list + u')';
        out << desc;
    }
    return out;
}

class FileDialogPeer;

class ModelFileDialog : public QFileDialog {
public:
    ModelFileDialog(QWidget* parent, PeerLink link) : QFileDialog(parent), link_(std::move(link)) {}
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (!*link_) {
            QFileDialog::closeEvent(e);
            return;
        }
        e->ignore();
        reject();
    }

private:
    PeerLink link_;
};

class FileDialogPeer : public QtPeer {
public:
    FileDialogPeer(FileDialog& d, QWidget* owner);
    QWidget* ChildContainer() override { return panel_ ? static_cast<QWidget*>(panel_) : widget_.data(); }
    QPoint ChildOrigin() const override { return panelOrigin_; }
    SurfaceCore* Surface() override { return panel_ ? &panel_->Core() : nullptr; }
    void Accept();
    void Reject() {
        FileDialog& d = fd_;
        Guarded("UserCancel", [&] { d.UserCancel(); });
    }

protected:
    std::unique_ptr<QtPeer> MakeChildPeer(Window& child) override {
        // The file name field is Qt's own; without it the field lives in the model only.
        if (child.GetDlgCtrlID() == kFileNameField) return nameEdit_ ? MakeControlPeer(child, *this, nameEdit_) : nullptr;
        return QtPeer::MakeChildPeer(child);
    }

private:
    void BuildPanel();

    FileDialog& fd_;
    QPointer<ModelFileDialog> dlg_;
    QPointer<QLineEdit> nameEdit_;
    QPointer<SurfaceWidget<QWidget>> panel_;
    QPoint panelOrigin_;
    QStringList filters_;
};

FileDialogPeer::FileDialogPeer(FileDialog& d, QWidget* owner) : QtPeer(d), fd_(d) {
    followGeometry_ = false;
    auto* dlg = new ModelFileDialog(owner, link_);
    dlg_ = dlg;
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setOption(QFileDialog::DontConfirmOverwrite, true);   // the model asks
    dlg->setAcceptMode(d.IsOpenDialog() ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg->setFileMode(d.IsOpenDialog() && (d.m_ofn.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                              : QFileDialog::AnyFile);
    filters_ = QtFilters(d.m_ofn.filter);
    if (!filters_.isEmpty()) {
        dlg->setNameFilters(filters_);
        const int index = d.m_ofn.filterIndex;
        if (index >= 1 && index <= filters_.size()) dlg->selectNameFilter(filters_[index - 1]);
    }
    const QString folder = PathToQ(d.GetFolderPath());
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) dlg->setDirectory(folder);
    const QString name = PathToQ(d.GetDlgItemText(kFileNameField));
    if (!name.isEmpty()) dlg->selectFile(name);
    nameEdit_ = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    BuildPanel();
    SetWidget(dlg, true, true);

    QObject::connect(dlg, &QFileDialog::currentChanged, Guard(), [this](const QString& path) {
        const QFileInfo fi(path);
        if (path.isEmpty() || fi.isDir()) return;
        const std::string p = PathFromQ(fi.absoluteFilePath());
        FileDialog& d = fd_;
        Guarded("UserSelect", [&] { d.UserSelect(p); });
    });
    QObject::connect(dlg, &QFileDialog::directoryEntered, Guard(), [this](const QString& dir) {
        const std::string p = PathFromQ(QDir(dir).absolutePath());
        FileDialog& d = fd_;
        if (p != d.GetFolderPath()) Guarded("UserSetFolder", [&] { d.UserSetFolder(p); });
    });
    QObject::connect(dlg, &QFileDialog::filterSelected, Guard(), [this](const QString& f) {
        const int i = int(filters_.indexOf(f)) + 1;
        FileDialog& d = fd_;
        if (i >= 1 && i != d.m_ofn.filterIndex) Guarded("UserSelectFilter", [&] { d.UserSelectFilter(i); });
    });
}

void FileDialogPeer::BuildPanel() {
    QRect box;
    for (const auto& c : fd_.Children())
        if (c->IsWindow() && c->GetDlgCtrlID() != kFileNameField) box |= ToQRect(c->GetWindowRect()).normalized();
    if (box.isEmpty()) return;
    auto* panel = new SurfaceWidget<QWidget>(dlg_, link_);
    panel->keysToModel = false;
    panel->Core().SetBackground(dlg_->palette().color(QPalette::Window));
    panel->Core().SetOrigin(box.topLeft());
    panel->setFixedSize(box.size());
    panel_ = panel;
    panelOrigin_ = box.topLeft();
    if (auto* grid = qobject_cast<QGridLayout*>(dlg_->layout()))
        grid->addWidget(panel, 0, grid->columnCount(), std::max(1, grid->rowCount()), 1, Qt::AlignTop);
    else if (dlg_->layout())
        dlg_->layout()->addWidget(panel);
    panel->show();
}

void FileDialogPeer::Accept() {
    if (!dlg_) return;
    FileDialog& d = fd_;
    const QString typed = nameEdit_ ? nameEdit_->text() : QString();
    if (typed.trimmed().isEmpty()) {
        // Nothing typed: a folder chosen in the list is opened, as Qt's dialog does.
        const QStringList sel = dlg_->selectedFiles();
        if (!sel.isEmpty() && QFileInfo(sel.first()).isDir()) {
            dlg_->setDirectory(sel.first());
            return;
        }
    }
    bool accepted = false;
    Guarded("UserConfirm", [&] {
        // The model judges what the user sees: the typed name in the shown folder.
        if (Window* field = d.GetDlgItem(kFileNameField))
            if (field->GetWindowText() != PathFromQ(typed)) field->SetWindowText(PathFromQ(typed));
        const std::string dir = PathFromQ(dlg_->directory().absolutePath());
        if (dir != d.GetFolderPath()) d.UserSetFolder(dir);
        accepted = d.UserConfirm();
    });
    if (accepted || !dlg_ || !*link_) return;
    // Refused: the dialog stays; a folder typed in the name field is entered.
    const QString folder = PathToQ(d.GetFolderPath());
    if (!folder.isEmpty() && QFileInfo(folder).isDir() &&
        QDir(folder).absolutePath() != dlg_->directory().absolutePath())
        dlg_->setDirectory(folder);
}

void ModelFileDialog::accept() {
    if (auto* p = static_cast<FileDialogPeer*>(*link_)) p->Accept();
}

void ModelFileDialog::reject() {
    if (auto* p = static_cast<FileDialogPeer*>(*link_)) p->Reject();
}

}  // namespace

std::unique_ptr<QtPeer> MakeFileDialogPeer(FileDialog& d, QWidget* owner) {
    return std::make_unique<FileDialogPeer>(d, owner);
}

}  // namespace platform::qt
