#include "plotter/output/FtpFolderDlg.h"

#include "platform/cursor.h"
#include "platform/messagebox.h"
#include "plotter/output/FtpUpload.h"
#include "resources/plotter_res/plotter_res.h"

namespace {
enum : int {
    kAddressBox = 1000,
    kTreeList = 1001,
    kConnect = 1002,
    kUser = 1007,
    kPassword = 1009,
    kCancelButton = 1011,
    kFolder = 1013,
    kSend = 1014,
};

// The wait cursor over a window for a scope.
class WaitCursor {
public:
    explicit WaitCursor(platform::Window& w) : m_w(w)
    {
        platform::SetWindowCursor(m_w, platform::Cursor::Wait);
    }
    ~WaitCursor() { platform::SetWindowCursor(m_w, platform::Cursor::Arrow); }

private:
    platform::Window& m_w;
};
}  // namespace

// ---- the folder tree ----

int CFtpFolderTree::Add(int parent, const std::string& text, int image)
{
    Item item;
    item.text = text;
    item.image = image;
    item.parent = parent;
    m_items.push_back(item);
    const int index = int(m_items.size()) - 1;
    if (parent >= 0)
        m_items[parent].children.push_back(index);
    return index;
}

// Children are unlinked, not erased: indexes of other items stay valid.
void CFtpFolderTree::DeleteChildren(int item)
{
    for (int child : m_items[item].children) {
        DeleteChildren(child);
        m_items[child].parent = -2;
        if (m_selected == child)
            m_selected = -1;
    }
    m_items[item].children.clear();
}

std::string CFtpFolderTree::FullPath(int item) const
{
    if (item <= 0)
        return "/";
    const int parent = m_items[item].parent;
    if (parent == 0)
        return "/" + m_items[item].text;
    return FullPath(parent) + "/" + m_items[item].text;
}

void CFtpFolderTree::ShowFolders(platform::FtpSession* connection, const std::string& startPath)
{
    m_items.clear();
    m_selected = -1;
    if (!connection || !connection->IsConnected()) {
        m_linesAtRoot = false;
        Add(-1, kNotConnected, 0);
        m_connection = nullptr;
        Refresh();
        return;
    }
    m_connection = connection;
    const int root = Add(-1, "/", 1);
    Add(root, "1", 1);
    Expand(root);
    m_linesAtRoot = !m_items[root].children.empty();
    int current = root;
    std::size_t at = 0;
    while (m_linesAtRoot && at <= startPath.size()) {
        std::size_t next = startPath.find('/', at);
        if (next == std::string::npos)
            next = startPath.size();
        const std::string name = startPath.substr(at, next - at);
        at = next + 1;
        if (name.empty())
            continue;
        int found = -1;
        for (int child : m_items[current].children)
            if (m_items[child].text == name) {
                found = child;
                break;
            }
        if (found < 0)
            break;
        if (!m_items[found].children.empty()) {
            Expand(found);
            current = found;
            continue;
        }
        Select(found);
        m_items[found].bold = true;
        break;
    }
    Refresh();
}

void CFtpFolderTree::Expand(int item)
{
    OnItemExpanding(item);
    m_items[item].expanded = true;
}

void CFtpFolderTree::Collapse(int item)
{
    OnItemExpanding(item);  // the listing is reloaded on every notice, closing too
    m_items[item].expanded = false;
}

void CFtpFolderTree::OnItemExpanding(int item)
{
    if (item < 0 || item >= int(m_items.size()) || !m_connection)
        return;
    DeleteChildren(item);
    std::vector<platform::FtpEntry> entries;
    if (!m_connection->List(FullPath(item), entries))
        return;  // a folder that cannot be listed shows no children
    bool anyFolder = false;
    for (const platform::FtpEntry& e : entries) {
        Add(item, e.name, e.folder ? 1 : 2);
        anyFolder = anyFolder || e.folder;
    }
    if (!anyFolder)
        return;
    const std::vector<int> children = m_items[item].children;
    for (int child : children) {
        if (m_items[child].image != 1)
            continue;
        std::vector<platform::FtpEntry> inside;
        if (m_connection->List(FullPath(child), inside) && !inside.empty())
            Add(child, "1", 1);
    }
}

void CFtpFolderTree::Select(int item)
{
    m_selected = item;
    if (m_list)
        for (int row = 0; row < int(m_rows.size()); ++row)
            if (m_rows[row] == item)
                m_list->SetCurSel(row);
}

int CFtpFolderTree::ItemOfRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row] : -1;
}

// One row per visible item, indented by its depth; a folder that can open shows "+",
// an open one "-".
void CFtpFolderTree::Refresh()
{
    m_rows.clear();
    std::vector<std::string> texts;
    auto walk = [&](auto&& self, int item, int depth) -> void {
        const Item& it = m_items[item];
        std::string mark = "  ";
        if (it.image == 1 && !it.children.empty())
            mark = it.expanded ? "- " : "+ ";
        texts.push_back(std::string(std::size_t(depth) * 4, ' ') + mark + it.text);
        m_rows.push_back(item);
        if (it.expanded)
            for (int child : it.children)
                self(self, child, depth + 1);
    };
    if (!m_items.empty())
        walk(walk, 0, 0);
    if (!m_list)
        return;
    m_list->SetItems(texts);
    for (int row = 0; row < int(m_rows.size()); ++row)
        if (m_rows[row] == m_selected)
            m_list->SetCurSel(row);
}

// ---- the dialog ----

CFtpFolderDlg::CFtpFolderDlg(platform::Window* parent) : CLumDialog(244, parent, 0, LoadPlotterRes())
{
    m_settingsOnly = true;
}

CFtpFolderDlg::CFtpFolderDlg(const std::string& file) : CLumDialog(244, nullptr, 0, LoadPlotterRes())
{
    m_sourceFile = file;
}

CFtpFolderDlg::~CFtpFolderDlg() { m_connection.reset(); }

bool CFtpFolderDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    m_connection.reset();
    m_tree.Attach(GetDlgItem(kTreeList));
    m_tree.ShowFolders(nullptr, "");
    if (!m_settingsOnly)
        if (auto* send = GetDlgItem(kSend))
            send->EnableWindow(false);
    ReadSettings();
    ShowSettings();
    return true;
}

void CFtpFolderDlg::ReadSettings()
{
    const FtpSettings s = ReadFtpSettings();
    m_user = s.user;
    m_password = s.password;
    m_folder = s.path;
    m_address = s.address;
    if (m_sourceFile.empty())
        m_sourceFile = s.sourcePath;
}

void CFtpFolderDlg::ShowSettings()
{
    SetDlgItemText(kAddressBox, m_address);
    SetDlgItemText(kPassword, m_password);
    SetDlgItemText(kUser, m_user);
    SetDlgItemText(kFolder, m_folder);
}

void CFtpFolderDlg::DoDataExchange(platform::DataExchange& dx)
{
    CLumDialog::DoDataExchange(dx);
    platform::DDX_Text(dx, kPassword, m_password);
    platform::DDX_Text(dx, kUser, m_user);
    platform::DDX_Text(dx, kFolder, m_folder);
}

bool CFtpFolderDlg::OnCommand(int id, int code)
{
    if (id == kConnect && code == platform::BN_CLICKED) {
        OnConnect();
        return true;
    }
    if (id == kSend && code == platform::BN_CLICKED) {
        OnSend();
        return true;
    }
    if (id == kCancelButton && code == platform::BN_CLICKED) {
        OnCancel();
        return true;
    }
    if (id == kTreeList && (code == platform::LBN_SELCHANGE || code == platform::LBN_DBLCLK)) {
        const int item = m_tree.ItemOfRow(GetDlgItem(kTreeList)->GetCurSel());
        if (item < 0 || m_tree.Items()[item].image == 0)
            return true;
        if (code == platform::LBN_DBLCLK && m_tree.Items()[item].image == 1 &&
            !m_tree.Items()[item].children.empty()) {
            WaitCursor wait(*this);
            if (m_tree.Items()[item].expanded)
                m_tree.Collapse(item);
            else
                m_tree.Expand(item);
            m_tree.Refresh();
        }
        m_tree.Select(item);
        SetDlgItemText(kFolder, m_tree.FullPath(item));
        UpdateData(true);
        return true;
    }
    return CLumDialog::OnCommand(id, code);
}

void CFtpFolderDlg::OnCancel() { EndDialog(platform::IDCANCEL); }

void CFtpFolderDlg::OnConnect()
{
    m_connection.reset();
    platform::Window* box = GetDlgItem(kAddressBox);
    const std::string text = box ? box->GetWindowText() : std::string();
    if (box) {
        for (int i = box->GetCount() - 1; i >= 0; --i)
            if (box->GetItemText(i) == text)
                box->DeleteString(i);
        box->InsertString(0, text);
        if (box->GetCount() > 5)
            box->DeleteString(5);
    }
    platform::FtpAddress parsed;
    if (!ParseFtpAddressText(text, parsed)) {
        ShowFtpMessage(105);
        m_tree.ShowFolders(nullptr, "");
        return;
    }
    WaitCursor wait(*this);
    if (box)
        box->SetWindowText(text);
    m_address = parsed.host;
    if (parsed.IsFtp() && !parsed.host.empty()) {
        UpdateData(true);
        auto session = std::make_unique<platform::FtpSession>();
        if (session->Connect(parsed, m_user, m_password))
            m_connection = std::move(session);
        else
            ShowConnectFailure(*session);
    } else
        ShowFtpMessage(105);
    m_tree.ShowFolders(m_connection.get(), parsed.path);
    if (m_tree.Selected() >= 0) {
        SetDlgItemText(kFolder, m_tree.FullPath(m_tree.Selected()));
        UpdateData(true);
    }
    if (!m_settingsOnly)
        if (auto* send = GetDlgItem(kSend))
            send->EnableWindow(true);
}

void CFtpFolderDlg::OnSend()
{
    UpdateData(true);
    // The address stored is the one typed, so that its scheme (ftps) and port stay.
    if (platform::Window* box = GetDlgItem(kAddressBox); box && !box->GetWindowText().empty())
        m_address = box->GetWindowText();
    WriteFtpSettings({m_user, m_password, m_folder, m_address, m_sourceFile});
    if (!m_settingsOnly && m_connection)
        SendSourceFile(m_sourceFile);
    EndDialog(platform::IDOK);
}

int CFtpFolderDlg::SendSourceFile(const std::string& file)
{
    if (!m_connection)
        return 0;
    return PutFileInto(*m_connection, m_folder, file);
}
