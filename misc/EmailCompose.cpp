// The compose dialog: recipients, subject, text and the files that go along.
#include "lumdialogs/LUMFileDialog.h"
#include "misc/EmailSupportImpl.h"
#include "misc/LumCombo.h"
#include "platform/paths.h"

namespace {

constexpr int kAddressListType = 200;  // the "EmailAddress" name list
constexpr const char* kAddFileTitle = "Add file";
constexpr const char* kAddFileFilter = "Marker files (*.dsp)|*.dsp|Design files (*.dsn)|*.dsn|Corvena files "
                                       "(*.dsp, *.dsn)|*.dsp;*.dsn|All files|*.*||";

// Strips spaces and tabs only; text made of nothing else becomes empty, which OnAddRecipient uses
// to ignore it.
std::string Trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

CEmailComposeDlg::CEmailComposeDlg()
    : CLumDialog(IDD_EMAIL_COMPOSE, nullptr), m_addressCombo(std::make_unique<CLumCombo>())
{
    OnCommandId(IDC_EMAIL_ADD_RECIPIENT, [this] { OnAddRecipient(); });
    OnCommandId(IDC_EMAIL_REMOVE_RECIPIENTS, [this] { OnRemoveRecipients(); });
    OnCommandId(IDC_EMAIL_ADD_FILES, [this] { OnAddFiles(); });
    OnCommandId(IDC_EMAIL_REMOVE_FILES, [this] { OnRemoveFiles(); });
    OnCommandId(IDC_EMAIL_OFFERED_FILE, [this] { UpdateFileList(); });
}

// Defined here, where LumCombo.h is included, because deleting the combo needs its complete type.
CEmailComposeDlg::~CEmailComposeDlg() = default;

bool CEmailComposeDlg::OnInitDialog()
{
    // The two picture buttons take the size of their pictures.
    for (auto [id, picture] : {std::pair{IDC_EMAIL_ADD_RECIPIENT, int(IDB_EMAIL_ADD)},
                               std::pair{IDC_EMAIL_REMOVE_RECIPIENTS, int(IDB_EMAIL_REMOVE)}}) {
        // Without the control or its picture, the button keeps the size from the template.
        platform::Window* button = GetDlgItem(id);
        const platform::Bitmap* b = platform::FindBitmapResource(picture);
        if (button && b && !b->IsNull()) {
            const platform::Rect r = button->GetWindowRect();
            button->MoveWindow(r.left, r.top, b->width, b->height);
        }
    }
    CLumDialog::OnInitDialog();
    m_addressCombo->Initialize(IDC_EMAIL_ADDRESS, this, kAddressListType);
    ShowRecipients(" ,", false);
    // Must be cleared before UpdateFileList runs, which puts the offered file into the lists only
    // while this is 0.
    m_offeredPlaced = 0;
    SetDlgItemText(IDC_EMAIL_SUBJECT, m_subject);
    SetDlgItemText(IDC_EMAIL_TEXT, m_messageText);
    // Without an offered file its box has nothing to offer.
    if (m_offeredPath.empty())
        m_offerBox = 0;
    CheckDlgButton(IDC_EMAIL_OFFERED_FILE, m_offerBox ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    if (platform::Window* box = GetDlgItem(IDC_EMAIL_OFFERED_FILE))
        box->EnableWindow(!m_offeredPath.empty());
    UpdateFileList();
    return true;
}

// With the recipients a and b, the separator ", " and afterEach set, the text is "a, b, "; without
// afterEach the separator stands only between them.
void CEmailComposeDlg::ShowRecipients(const char* separator, bool afterEach)
{
    std::string text;
    for (std::size_t i = 0; i < m_recipients.size(); ++i) {
        if (!afterEach && i > 0)
            text += separator;
        text += m_recipients[i];
        if (afterEach)
            text += separator;
    }
    SetDlgItemText(IDC_EMAIL_RECIPIENTS, text);
}

// An unchecked offered file stays at index 0 and is skipped rather than removed, so checking the
// box again shows it without a second insert. The list display and ChosenFiles both start here and
// therefore agree.
size_t CEmailComposeDlg::FirstFile() const { return m_offeredPlaced && !m_offerBox ? 1 : 0; }

// Reads the box from the control, not from m_offerBox, so a caller must set the check mark before
// calling this. Names and paths are inserted together, since the same index has to mean the same
// file in both.
void CEmailComposeDlg::UpdateFileList()
{
    m_offerBox = IsDlgButtonChecked(IDC_EMAIL_OFFERED_FILE) == platform::BST_CHECKED;
    SetDlgItemText(IDC_EMAIL_FILES, "");
    // The offered file, once placed, is always the first entry, so that an
    // unchecked box hides exactly that one.
    if (m_offerBox && !m_offeredPlaced && !m_offeredPath.empty()) {
        m_offeredPlaced = 1;
        m_fileNames.insert(m_fileNames.begin(), m_offeredName);
        m_filePaths.insert(m_filePaths.begin(), m_offeredPath);
    }
    std::string text;
    for (std::size_t i = FirstFile(); i < m_fileNames.size(); ++i)
        text += m_fileNames[i] + "\n";
    if (!text.empty())
        text.pop_back();
    SetDlgItemText(IDC_EMAIL_FILES, text);
}

// The address is taken as typed, without a check for form or duplicates. The first one also makes
// OK available again after OnRemoveRecipients disabled it.
void CEmailComposeDlg::OnAddRecipient()
{
    const std::string address = Trimmed(GetDlgItemText(IDC_EMAIL_ADDRESS));
    if (address.empty())
        return;
    m_recipients.push_back(address);
    ShowRecipients(", ", true);
    if (platform::Window* ok = GetDlgItem(platform::IDOK))
        ok->EnableWindow(true);
}

void CEmailComposeDlg::OnRemoveRecipients()
{
    m_recipients.clear();
    SetDlgItemText(IDC_EMAIL_RECIPIENTS, "");
    if (platform::Window* ok = GetDlgItem(platform::IDOK))
        ok->EnableWindow(false);
}

void CEmailComposeDlg::OnAddFiles()
{
    CLUMFileDialog dlg(kAddFileTitle, 1, nullptr, nullptr,
                       platform::OFN_ALLOWMULTISELECT | platform::OFN_HIDEREADONLY, kAddFileFilter, nullptr,
                       1, 0, 0, nullptr, 0, 0);
    if (dlg.DoModal() == platform::IDOK) {
        const std::string path = dlg.GetPathName();
        if (!path.empty()) {
            // The list shows only name and extension, while the full path goes to the same index
            // of m_filePaths.
            const platform::PathParts parts = platform::SplitPath(path);
            m_filePaths.push_back(path);
            m_fileNames.push_back(parts.fname + parts.ext);
        }
    }
    UpdateFileList();
}

void CEmailComposeDlg::OnRemoveFiles()
{
    // All files go, the offered one too: its box is cleared so that checking it
    // again brings it back.
    m_fileNames.clear();
    m_filePaths.clear();
    // Left at 1, it would keep UpdateFileList from inserting the offered file when the box is
    // checked again, and FirstFile would skip the first file added later.
    m_offeredPlaced = 0;
    // Has to come before UpdateFileList, which would otherwise find the box checked and put the
    // offered file straight back.
    CheckDlgButton(IDC_EMAIL_OFFERED_FILE, platform::BST_UNCHECKED);
    UpdateFileList();
}

void CEmailComposeDlg::OnOK()
{
    // Checked here as well as through the button state, because OnInitDialog does not disable OK
    // for an empty list. The dialog stays open.
    if (m_recipients.empty()) {
        platform::MessageBox(this, kMailNoRecipient, GetWindowText(),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // The controls are copied into members before the dialog ends, so the results can be read
    // without its window.
    m_subject = GetDlgItemText(IDC_EMAIL_SUBJECT);
    m_messageText = GetDlgItemText(IDC_EMAIL_TEXT);
    m_offerBox = IsDlgButtonChecked(IDC_EMAIL_OFFERED_FILE) == platform::BST_CHECKED;
    // The typed address joins the history even when it was not added.
    m_addressCombo->CloseAndAddString();
    EndDialog(platform::IDOK);
}

// Works on members alone. Depends on m_offerBox as OnOK last stored it, through FirstFile, so an
// unchecked offered file is not attached.
std::vector<MailAttachment> CEmailComposeDlg::ChosenFiles() const
{
    std::vector<MailAttachment> files;
    for (std::size_t i = FirstFile(); i < m_fileNames.size() && i < m_filePaths.size(); ++i)
        files.push_back({m_fileNames[i], m_filePaths[i]});
    return files;
}
