// The open and save dialog on Qt's own (non-native) file dialog. The model stays the
// judge: selections, folder and filter changes go to FileDialog's User* calls, and
// the dialog closes only when the model accepts the name. A child template's
// controls sit in a panel beside the file list and are painted through the model.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

#include "platform/qt/QtPeers.h"

namespace platform::qt {

namespace {

// The '|' form "Text (*.txt)|*.txt|All|*.*||" as Qt name filters ("Text (*.txt)", "All (*)").
QStringList QtFilters(const std::string& filter)
{
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos <= filter.size()) {
        size_t bar = filter.find('|', pos);
        std::string field = filter.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        if (field.empty())
            break;
        fields.push_back(field);
        if (bar == std::string::npos)
            break;
        pos = bar + 1;
    }
    QStringList out;
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        QStringList patterns;
        for (QString p : ToQ(fields[i + 1]).split(u';', Qt::SkipEmptyParts)) {
            p = p.trimmed();
            if (p == u"*.*")
                p = QStringLiteral("*");  // every name, with or without an extension
            if (!p.isEmpty())
                patterns << p;
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        const QString list = patterns.join(u' ');
        QString desc = ToQ(fields[i]).trimmed();
        // Qt reads the patterns from the last parentheses: make sure they are the real ones.
        if (!desc.endsWith(u'(' + list + u')'))
            desc = (desc.isEmpty() ? QString() : desc + u' ') + u'(' + list + u')';
        out << desc;
    }
    return out;
}

class FileDialogPeer;

// The room of the dialog's own part beside a child template's panel, and of its "Look in"
// box, which names the whole folder.
constexpr int StandardWidth = 620;
constexpr int LookInWidth = 300;

class ModelFileDialog : public QFileDialog {
public:
    ModelFileDialog(QWidget* parent, PeerLink link) : QFileDialog(parent), m_link(std::move(link)) {}
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (!*m_link) {
            QFileDialog::closeEvent(e);
            return;
        }
        e->ignore();
        reject();
    }

private:
    PeerLink m_link;
};

class FileDialogPeer : public QtPeer {
public:
    FileDialogPeer(FileDialog& d, QWidget* owner);
    QWidget* ChildContainer() override { return m_panel ? static_cast<QWidget*>(m_panel) : m_widget.data(); }
    QPoint ChildOrigin() const override { return m_panelOrigin; }
    SurfaceCore* Surface() override { return m_panel ? &m_panel->Core() : nullptr; }
    void Accept();
    void Reject()
    {
        FileDialog& d = m_fileDialog;
        Guarded("UserCancel", [&] { d.UserCancel(); });
    }

protected:
    std::unique_ptr<QtPeer> MakeChildPeer(Window& child) override
    {
        // The file name field is Qt's own; without it the field lives in the model only.
        if (child.GetDlgCtrlID() == kFileNameField)
            return m_nameEdit ? MakeControlPeer(child, *this, m_nameEdit) : nullptr;
        return QtPeer::MakeChildPeer(child);
    }

private:
    void BuildPanel();

    FileDialog& m_fileDialog;
    QPointer<ModelFileDialog> m_qtDialog;
    QPointer<QLineEdit> m_nameEdit;
    QPointer<SurfaceWidget<QWidget>> m_panel;
    QPoint m_panelOrigin;
    QStringList m_filters;
};

FileDialogPeer::FileDialogPeer(FileDialog& d, QWidget* owner) : QtPeer(d), m_fileDialog(d)
{
    m_followGeometry = false;
    auto* dlg = new ModelFileDialog(owner, m_link);
    m_qtDialog = dlg;
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setOption(QFileDialog::DontConfirmOverwrite, true);  // the model asks
    dlg->setAcceptMode(d.IsOpenDialog() ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    const bool many = d.IsOpenDialog() && (d.m_ofn.flags & OFN_ALLOWMULTISELECT);
    dlg->setFileMode(many                                                      ? QFileDialog::ExistingFiles
                     : d.IsOpenDialog() && (d.m_ofn.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                               : QFileDialog::AnyFile);
    m_filters = QtFilters(d.m_ofn.filter);
    if (!m_filters.isEmpty()) {
        dlg->setNameFilters(m_filters);
        const int index = d.m_ofn.filterIndex;
        if (index >= 1 && index <= m_filters.size())
            dlg->selectNameFilter(m_filters[index - 1]);
    }
    const QString folder = PathToQ(d.GetFolderPath());
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dlg->setDirectory(folder);
    const QString name = PathToQ(d.GetDlgItemText(kFileNameField));
    if (!name.isEmpty())
        dlg->selectFile(name);
    m_nameEdit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The details list shows each file's size, kind and date whole (Qt's fixed widths cut
    // them beside a panel); the name takes the room left.
    if (auto* details = dlg->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    BuildPanel();
    SetWidget(dlg, true, true);

    QObject::connect(dlg, &QFileDialog::currentChanged, Guard(), [this](const QString& path) {
        const QFileInfo fi(path);
        if (path.isEmpty() || fi.isDir())
            return;
        const std::string p = PathFromQ(fi.absoluteFilePath());
        FileDialog& d = m_fileDialog;
        Guarded("UserSelect", [&] { d.UserSelect(p); });
    });
    QObject::connect(dlg, &QFileDialog::directoryEntered, Guard(), [this](const QString& dir) {
        const std::string p = PathFromQ(QDir(dir).absolutePath());
        FileDialog& d = m_fileDialog;
        if (p != d.GetFolderPath())
            Guarded("UserSetFolder", [&] { d.UserSetFolder(p); });
    });
    QObject::connect(dlg, &QFileDialog::filterSelected, Guard(), [this](const QString& f) {
        const int i = int(m_filters.indexOf(f)) + 1;
        FileDialog& d = m_fileDialog;
        if (i >= 1 && i != d.m_ofn.filterIndex)
            Guarded("UserSelectFilter", [&] { d.UserSelectFilter(i); });
    });
}

void FileDialogPeer::BuildPanel()
{
    QRect box;
    for (const auto& c : m_fileDialog.Children())
        if (c->IsWindow() && c->GetDlgCtrlID() != kFileNameField)
            box |= ToQRect(c->GetWindowRect()).normalized();
    if (box.isEmpty())
        return;
    auto* panel = new SurfaceWidget<QWidget>(m_qtDialog, m_link);
    panel->m_keysToModel = false;
    panel->Core().SetBackground(m_qtDialog->palette().color(QPalette::Window));
    panel->Core().SetOrigin(box.topLeft());
    panel->setFixedSize(box.size());
    m_panel = panel;
    m_panelOrigin = box.topLeft();
    if (auto* grid = qobject_cast<QGridLayout*>(m_qtDialog->layout())) {
        // The panel keeps its own width; the dialog's own columns (the "Look in" box, the
        // file list, the name field) take what the dialog has beyond it.
        const int column = grid->columnCount();
        grid->addWidget(panel, 0, column, std::max(1, grid->rowCount()), 1, Qt::AlignTop);
        for (int c = 0; c < column; ++c)
            grid->setColumnStretch(c, c == 1 ? 1 : 0);
        grid->setColumnStretch(column, 0);
        if (auto* lookIn = m_qtDialog->findChild<QWidget*>(QStringLiteral("lookInCombo")))
            lookIn->setMinimumWidth(LookInWidth);
        m_qtDialog->resize(std::max(m_qtDialog->width(), box.width() + StandardWidth), m_qtDialog->height());
    } else if (m_qtDialog->layout())
        m_qtDialog->layout()->addWidget(panel);
    panel->show();
}

void FileDialogPeer::Accept()
{
    if (!m_qtDialog)
        return;
    FileDialog& d = m_fileDialog;
    const QString typed = m_nameEdit ? m_nameEdit->text() : QString();
    if (typed.trimmed().isEmpty()) {
        // Nothing typed: a folder chosen in the list is opened, as Qt's dialog does.
        const QStringList sel = m_qtDialog->selectedFiles();
        if (!sel.isEmpty() && QFileInfo(sel.first()).isDir()) {
            m_qtDialog->setDirectory(sel.first());
            return;
        }
    }
    bool accepted = false;
    // Several files chosen in the list (the name field then quotes each of them).
    const QStringList chosen = m_qtDialog->selectedFiles();
    if (chosen.size() > 1 && (d.m_ofn.flags & OFN_ALLOWMULTISELECT)) {
        std::vector<std::string> paths;
        for (const QString& one : chosen)
            paths.push_back(PathFromQ(QFileInfo(one).absoluteFilePath()));
        Guarded("UserConfirmMany", [&] { accepted = d.UserConfirmMany(paths); });
        return;
    }
    Guarded("UserConfirm", [&] {
        // The model judges what the user sees: the typed name in the shown folder.
        if (Window* field = d.GetDlgItem(kFileNameField))
            if (field->GetWindowText() != PathFromQ(typed))
                field->SetWindowText(PathFromQ(typed));
        const std::string dir = PathFromQ(m_qtDialog->directory().absolutePath());
        if (dir != d.GetFolderPath())
            d.UserSetFolder(dir);
        accepted = d.UserConfirm();
    });
    if (accepted || !m_qtDialog || !*m_link)
        return;
    // Refused: the dialog stays; a folder typed in the name field is entered.
    const QString folder = PathToQ(d.GetFolderPath());
    if (!folder.isEmpty() && QFileInfo(folder).isDir() &&
        QDir(folder).absolutePath() != m_qtDialog->directory().absolutePath())
        m_qtDialog->setDirectory(folder);
}

void ModelFileDialog::accept()
{
    if (auto* p = static_cast<FileDialogPeer*>(*m_link))
        p->Accept();
}

void ModelFileDialog::reject()
{
    if (auto* p = static_cast<FileDialogPeer*>(*m_link))
        p->Reject();
}

}  // namespace

std::unique_ptr<QtPeer> MakeFileDialogPeer(FileDialog& d, QWidget* owner)
{
    return std::make_unique<FileDialogPeer>(d, owner);
}

}  // namespace platform::qt
