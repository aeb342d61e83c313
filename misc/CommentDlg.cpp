// The comment dialog: a new version of the file (with a copy of the document when
// asked for) or the comment of an existing one.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <vector>

#include "misc/VersionDlg.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

constexpr const char* kHistorySection = "History";
constexpr const char* kMaxStorageKey = "max storage";
constexpr const char* kMaxStorageWarningKey = "max storage warning";
// The logon name is read into a buffer of this many characters.
constexpr std::size_t kUserNameSize = 50;

std::string LogonName()
{
    std::string name;
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    if (name.empty())
        for (const char* var : {"USER", "LOGNAME"})
            if (const char* v = std::getenv(var); v && *v) {
                name = v;
                break;
            }
    if (name.size() > kUserNameSize - 1)
        name.resize(kUserNameSize - 1);
    return platform::Utf8ToAnsi(name);
}

}  // namespace

// The locale's date and time ("%c"), as bytes of the model.
std::string FormatVersionTime(time_t t)
{
    std::tm tm{};
    if (!::localtime_r(&t, &tm))
        return std::string();
    char buffer[128];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%c", &tm);
    return platform::Utf8ToAnsi(std::string(buffer, n));
}

CCommentDlgWnd::CCommentDlgWnd(CVersionsData* history, platform::Window* parent)
    : CLumDialog(IDD_MISC_COMMENT, parent), m_dateAndTime(std::time(nullptr)), m_savedBy(LogonName()),
      m_pVersions(history)
{
    m_maxStorage = platform::GetProfileInt(platform::kVelmoraIni, kHistorySection, kMaxStorageKey, 9999);
    m_maxStorageWarning =
        platform::GetProfileInt(platform::kVelmoraIni, kHistorySection, kMaxStorageWarningKey, 999);
}

CCommentDlgWnd::CCommentDlgWnd(CVersionsData* history, const CVersionDetail& version,
                               platform::Window* parent)
    : CLumDialog(IDD_MISC_COMMENT, parent), m_dateAndTime(version.GetDateAndTime()),
      m_savedBy(version.GetSavedBy()), m_comments(version.GetComments()), m_existingVersion(1),
      m_pVersions(history)
{}

bool CCommentDlgWnd::OnInitDialog()
{
    const bool result = CLumDialog::OnInitDialog();
    SetDlgItemText(IDC_VER_COMMENT, m_comments);
    SetDlgItemText(IDC_VER_DATE, FormatVersionTime(m_dateAndTime));
    SetDlgItemText(IDC_VER_SAVEDBY, m_savedBy);
    CheckDlgButton(IDC_VER_STORECOPY, m_storeCopy ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    if (platform::Window* box = GetDlgItem(IDC_VER_STORECOPY))
        box->ShowWindow(m_existingVersion ? platform::SW_HIDE : platform::SW_SHOW);
    OnCommandId(IDC_VER_STORECOPY, [this] { m_storeCopy = IsDlgButtonChecked(IDC_VER_STORECOPY) ? 1 : 0; });
    return result;
}

bool CCommentDlgWnd::CheckStorageLimits()
{
    if (!m_pVersions)
        return true;
    const int n = m_pVersions->GetFilesCount();
    if (n >= m_maxStorage) {
        const int answer =
            platform::MessageBox(this, platform::ResText(IDS_VER_STORAGE_FULL), GetWindowText(),
                                 platform::MB_OKCANCEL | platform::MB_ICONSTOP);
        if (answer != platform::IDOK)
            return false;
        // Give up the oldest copies until the new one fits under the limit.
        while (m_pVersions->GetFilesCount() >= m_maxStorage && m_pVersions->DeleteLastFile()) {}
    } else if (n >= m_maxStorageWarning) {
        platform::MessageBox(this, platform::ResText(IDS_VER_STORAGE_WARNING), GetWindowText(),
                             platform::MB_OKCANCEL | platform::MB_ICONWARNING);
    }
    return true;
}

void CCommentDlgWnd::AddNewVersion()
{
    if (!m_pVersions)
        return;
    m_savedBy = GetDlgItemText(IDC_VER_SAVEDBY);
    CVersionDetail version(m_pVersions->GetReadWrite());
    version.SetComments(m_comments);
    version.SetDateAndTime(m_dateAndTime);
    version.SetSavedBy(m_savedBy);
    CUniversalReadWrite* rw = m_pVersions->GetReadWrite();
    FILE* storage = m_storeCopy ? m_pVersions->GetTmpVersionsStorage() : nullptr;
    if (storage && rw && m_pOwner) {
        // Appended at the end: whatever last read the storage left its position elsewhere.
        rw->fseekData(storage, 0, SEEK_END);
        const long pos = rw->ftellData(storage);
        bool written = true;
        try {
            m_pOwner->SaveFileCopy(storage);
        } catch (const std::exception&) {
            written = false;
        }
        const long end = rw->ftellData(storage);
        if (written && pos >= 0 && end >= pos) {
            version.SetContaineFile(1);
            version.SetPosInFile(pos);
            version.SetPosInFileEnd(end);
        }
    }
    m_pVersions->AddVersion(version);
}

void CCommentDlgWnd::OnOK()
{
    m_storeCopy = IsDlgButtonChecked(IDC_VER_STORECOPY) ? 1 : 0;
    if (m_existingVersion)
        m_storeCopy = 0;
    if (m_storeCopy && !CheckStorageLimits())
        return;
    m_comments = GetDlgItemText(IDC_VER_COMMENT);
    if (!m_existingVersion)
        AddNewVersion();
    EndDialog(platform::IDOK);
}

// --- CCommentDlg ---------------------------------------------------------------

CCommentDlg::CCommentDlg(CVersionsData* history, CVersionDetail* version, platform::Window* parent)
    : m_pVersions(history)
{
    m_pDlg = version ? std::make_shared<CCommentDlgWnd>(history, *version, parent)
                     : std::make_shared<CCommentDlgWnd>(history, parent);
}

CCommentDlg::CCommentDlg(CVersionsData* history, platform::Window* parent)
    : m_pVersions(history), m_pDlg(std::make_shared<CCommentDlgWnd>(history, parent))
{}

CCommentDlg::~CCommentDlg() = default;

void CCommentDlg::init() {}

std::string& CCommentDlg::LastComments()
{
    static std::string comments;
    return comments;
}

std::string CCommentDlg::GetComments() { return LastComments(); }

int CCommentDlg::DoModal()
{
    if (!m_pDlg)
        return platform::IDCANCEL;
    m_pDlg->m_pOwner = this;
    const int result = m_pDlg->DoModal();
    m_pDlg->m_pOwner = nullptr;
    if (result == platform::IDOK)
        LastComments() = m_pDlg->m_comments;
    return result;
}
