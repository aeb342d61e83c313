// The open and save dialog: a model with the file name field, the hooks of the
// original, and the checks its flags ask for when the user confirms.
#include <filesystem>
#include "platform/text.h"
#include <system_error>

#include "platform/ui.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The standard part of the dialog; a child template goes below it.
constexpr int kStdWidth = 560;
constexpr int kStdHeight = 360;

// The '|' separated fields of a filter, up to the empty field that ends it.
std::vector<std::string> FilterFields(const std::string& filter)
{
    // "Text|*.txt|All|*.*||" gives four fields: descriptions at even positions, their patterns at
    // odd ones.
    std::vector<std::string> out;
    size_t pos = 0;
    // pos may equal the size after a closing bar; substr then gives an empty field, which ends the
    // loop.
    while (pos <= filter.size()) {
        size_t bar = filter.find('|', pos);
        std::string field = filter.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        if (field.empty())
            break;
        out.push_back(field);
        if (bar == std::string::npos)
            break;
        pos = bar + 1;
    }
    return out;
}

// Compares the text of the paths only: "/a/./b/" and "/a/b" are the same folder, but links are not
// resolved. The root keeps its single slash.
bool SameFolder(const fs::path& a, const fs::path& b)
{
    auto norm = [](const fs::path& p) {
        std::string s = p.lexically_normal().string();
        while (s.size() > 1 && s.back() == '/')
            s.pop_back();
        return s;
    };
    return norm(a) == norm(b);
}

bool Exists(const fs::path& p)
{
    // With an error code a lookup that fails counts as "does not exist" instead of throwing.
    std::error_code ec;
    return fs::exists(p, ec);
}

}  // namespace

FileDialog::FileDialog(bool open, const char* defExt, const char* fileName, unsigned long flags,
                       const char* filter, Window* parent)
    : m_open(open)
{
    m_ofn.flags = flags;
    m_ofn.filter = filter ? filter : "";
    m_ofn.fileName = fileName ? fileName : "";
    // An extension made only of stars and dots, such as "*.*", is erased whole by the step below,
    // and no extension is then added to typed names.
    m_ofn.defExt = defExt ? defExt : "";
    // Callers name the extension as a pattern too ("*.bsc"): the name typed gets ".bsc".
    m_ofn.defExt.erase(0, m_ofn.defExt.find_first_not_of("*."));
    m_owner = parent;
}

std::string FileDialog::GetFileName() const { return fs::path(m_path).filename().string(); }

std::string FileDialog::GetFileExt() const
{
    std::string ext = fs::path(m_path).extension().string();
    return ext.empty() ? ext : ext.substr(1);
}

std::string FileDialog::GetFileTitle() const { return fs::path(m_path).stem().string(); }

std::string FileDialog::GetFolderPath() const
{
    // m_folder is set while the dialog is up; DoModal clears it at the end.
    if (!m_folder.empty())
        return m_folder;
    return fs::path(m_path).parent_path().string();
}

// Two fields make one filter; the division drops a last description that has no pattern.
int FileDialog::FilterCount() const { return int(FilterFields(m_ofn.filter).size() / 2); }

std::vector<std::string> FileDialog::FilterPatterns(int index) const
{
    auto fields = FilterFields(m_ofn.filter);
    std::vector<std::string> out;
    // The index counts from 1. For "Text|*.txt;*.log|All|*.*" index 1 reads field 1 and gives
    // "*.txt" and "*.log"; index 3 would need six fields and gives an empty list.
    if (index < 1 || size_t(index) * 2 > fields.size())
        return out;
    const std::string& spec = fields[size_t(index) * 2 - 1];
    size_t pos = 0;
    while (pos <= spec.size()) {
        size_t semi = spec.find(';', pos);
        std::string p = Trim(spec.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos));
        if (!p.empty())
            out.push_back(p);
        if (semi == std::string::npos)
            break;
        pos = semi + 1;
    }
    return out;
}

void FileDialog::BuildControls()
{
    // The window is described as a template built for this run. The name field goes in first,
    // since the code below reaches it as controls[0].
    DialogTemplate t;
    t.caption = !m_ofn.title.empty() ? m_ofn.title : (m_open ? "Open" : "Save As");
    t.rect = {0, 0, kStdWidth, kStdHeight};
    ControlTemplate name;
    name.id = kFileNameField;
    name.kind = ControlKind::Edit;
    name.rect = {90, kStdHeight - 70, kStdWidth - 110, kStdHeight - 48};
    t.controls.push_back(name);

    // The initial name may carry the folder to start in.
    fs::path initial(m_ofn.fileName);
    // "/data/a.txt" starts in "/data" with "a.txt" in the field. A folder in the name wins over
    // initialDir, and that over the current folder.
    if (initial.has_parent_path()) {
        m_folder = initial.parent_path().string();
        t.controls[0].text = initial.filename().string();
    } else {
        t.controls[0].text = m_ofn.fileName;
        if (!m_ofn.initialDir.empty()) {
            m_folder = m_ofn.initialDir;
        } else {
            std::error_code ec;
            m_folder = fs::current_path(ec).string();
        }
    }

    if (m_ofn.flags & OFN_ENABLETEMPLATE) {
        // A template that is not found adds nothing: the dialog then has its standard part alone.
        const DialogTemplate* child = m_ofn.templateModule
                                          ? m_ofn.templateModule->FindDialog(m_ofn.childTemplate)
                                          : FindDialogTemplate(m_ofn.childTemplate);
        if (child) {
            for (ControlTemplate c : child->controls) {
                // Child coordinates start at the child's own top, so a control at y 10 lands at
                // 370. The window grows by the child's height and takes the larger of the two
                // widths.
                c.rect.Offset(0, kStdHeight);
                t.controls.push_back(std::move(c));
            }
            t.rect.right = std::max(t.rect.right, child->rect.Width());
            t.rect.bottom += child->rect.Height();
        }
    }
    CreateWindowFrom(t, nullptr);
}

int FileDialog::DoModal()
{
    // One object can run again after it has finished, but not while its window exists.
    if (m_created)
        return -1;
    m_path.clear();
    m_paths.clear();
    BuildControls();
    // Reset before the init hooks run, because a hook may end the dialog; the backend is then not
    // started.
    m_modalRunning = true;
    m_modalEnded = false;
    m_modalResult = 0;
    OnInitDialog();
    OnInitDone();
    if (!m_modalEnded)
        Backend().RunFileDialog(*this);
    m_modalRunning = false;
    DestroyWindow();
    m_folder.clear();
    // Selecting a file already sets m_path, so any result but IDOK has to clear it, or the getters
    // would report a file the user did not confirm.
    if (m_modalResult != IDOK) {
        m_path.clear();
        m_paths.clear();
    }
    return m_modalResult;
}

void FileDialog::UserSelect(const std::string& path)
{
    // With "/d" as the folder, "sub/a.txt" becomes "/d/sub/a.txt". The folder change is reported
    // first, and OnFileNameChange runs once path and field both hold the new name.
    fs::path p(path);
    if (p.is_relative() && !m_folder.empty())
        p = fs::path(m_folder) / p;
    // A file in another folder: the user went there first.
    if (p.has_parent_path() && !SameFolder(p.parent_path(), m_folder))
        UserSetFolder(p.parent_path().string());
    m_path = p.string();
    SetDlgItemText(kFileNameField, p.filename().string());
    OnFileNameChange();
}

void FileDialog::UserSelectFilter(int index)
{
    // Stored before the hook, so that OnTypeChange can read the new index.
    m_ofn.filterIndex = index;
    OnTypeChange();
}

void FileDialog::UserSetFolder(const std::string& dir)
{
    m_folder = dir;
    OnFolderChange();
}

// Each refusal returns false before EndDialog is reached and leaves the dialog open for another
// try.
bool FileDialog::UserConfirm()
{
    // The text in the field comes first; the path last selected serves only when the field is
    // blank.
    std::string name = Trim(GetDlgItemText(kFileNameField));
    if (name.empty())
        name = m_path;
    if (name.empty())
        return false;
    // A pattern typed in the name field filters the list; it chooses nothing.
    if (name.find_first_of("*?") != std::string::npos)
        return false;

    fs::path p(name);
    if (p.is_relative() && !m_folder.empty())
        p = fs::path(m_folder) / p;
    std::error_code ec;
    // A folder is entered, not chosen. This comes before the default extension is added, which
    // would turn "docs" into "docs.txt".
    if (fs::is_directory(p, ec)) {
        UserSetFolder(p.string());
        SetDlgItemText(kFileNameField, "");
        return false;
    }
    // With "txt" as default, "report" becomes "report.txt" while "report.v2" stays. The checks
    // below must see this final name, as it is the one returned.
    if (!m_ofn.defExt.empty() && !p.has_extension())
        p += "." + m_ofn.defExt;
    const std::string full = p.string();
    const std::string caption = GetWindowText();
    const bool exists = Exists(p);

    // This check serves opening and saving alike; each of the following ones serves one of them.
    if ((m_ofn.flags & OFN_PATHMUSTEXIST) && p.has_parent_path() && !fs::is_directory(p.parent_path(), ec)) {
        MessageBox(this, full + "\nPath does not exist.\nCheck the path and try again.", caption,
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (m_open && (m_ofn.flags & OFN_FILEMUSTEXIST) && !exists) {
        MessageBox(this, full + "\nFile not found.\nCheck the file name and try again.", caption,
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Asked only when OFN_FILEMUSTEXIST is not set, since that flag has already refused a missing
    // file.
    if (m_open && (m_ofn.flags & OFN_CREATEPROMPT) && !exists &&
        MessageBox(this, full + "\nThis file does not exist.\nDo you want to create it?", caption,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (!m_open && (m_ofn.flags & OFN_OVERWRITEPROMPT) && exists &&
        MessageBox(this, full + " already exists.\nDo you want to replace it?", caption,
                   MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;

    // Set before the hooks, so that a handler can ask for the chosen name. With m_paths empty,
    // GetPathNames gives this one path.
    m_path = full;
    m_paths.clear();
    OnNotify(CDN_FILEOK);
    // True from OnFileNameOK means refused. The accepted name is stored in m_ofn only after that,
    // and the next DoModal starts from it and its folder.
    if (OnFileNameOK())
        return false;
    m_ofn.fileName = full;
    EndDialog(IDOK);
    return true;
}

std::vector<std::string> FileDialog::GetPathNames() const
{
    if (!m_paths.empty())
        return m_paths;
    return m_path.empty() ? std::vector<std::string>{} : std::vector<std::string>{m_path};
}

bool FileDialog::UserConfirmMany(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return false;
    // A save dialog, or one without multiple selection, takes the first path and ignores the rest.
    if (paths.size() == 1 || !m_open || !(m_ofn.flags & OFN_ALLOWMULTISELECT)) {
        UserSelect(paths.front());
        return UserConfirm();
    }
    // Paths are gathered in a local list, so one bad path refuses the whole selection and leaves
    // m_paths as it was.
    std::vector<std::string> chosen;
    for (const std::string& one : paths) {
        fs::path p(one);
        if (p.is_relative() && !m_folder.empty())
            p = fs::path(m_folder) / p;
        // Each path is compared with the first one accepted.
        if (!chosen.empty() && !SameFolder(p.parent_path(), fs::path(chosen.front()).parent_path()))
            return false;  // one folder only, as the dialog shows one
        if ((m_ofn.flags & OFN_FILEMUSTEXIST) && !Exists(p)) {
            MessageBox(this, p.string() + "\nFile not found.\nCheck the file name and try again.",
                       GetWindowText(), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        chosen.push_back(p.string());
    }
    m_paths = chosen;
    // For several files m_path holds their common folder, and m_paths holds the files.
    m_path = fs::path(chosen.front()).parent_path().string();
    OnNotify(CDN_FILEOK);
    if (OnFileNameOK()) {
        m_paths.clear();
        return false;
    }
    EndDialog(IDOK);
    return true;
}

}  // namespace platform
