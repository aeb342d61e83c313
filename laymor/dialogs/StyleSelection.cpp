#include "laymor/dialogs/StyleSelection.h"
#include "laymor/dialogs/SizeSets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "laymor/dialogs/OrderDialog.h"
#include "laymor/dialogs/OrderQuantities.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/StyleMaintenance.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/StyleReader.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/placement/PieceBuffers.h"
#include "platform/clipboard.h"
#include "platform/messagebox.h"
#include "platform/StateReset.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr int kTooManyStyles = 10013;
constexpr int kCorruptedStyle = 10026;
constexpr int kStyleFilter = 10131;
constexpr int kDisplayPathLength = 43;

constexpr const char* kSeparators = ",;:\t\n\r";

std::string TrimSeparators(const std::string& text)
{
    const char* set = ",;:\t\n\r ";
    const size_t a = text.find_first_not_of(set);
    if (a == std::string::npos)
        return {};
    return text.substr(a, text.find_last_not_of(set) - a + 1);
}

// Tokens up to each separator; a token keeps the blanks before its separator; "0" dropped.
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(",;:\t\n\r ", at);
        if (at == std::string::npos)
            break;
        const size_t end = text.find_first_of(kSeparators, at);
        std::string token = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (token != "0" && !token.empty())
            tokens.push_back(std::move(token));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return tokens;
}

std::string ShortPath(const std::string& path)
{
    if (path.rfind("***", 0) == 0)
        return path.substr(3);
    if (static_cast<int>(path.size()) <= kDisplayPathLength)
        return path;
    return "..." + path.substr(path.size() - (kDisplayPathLength - 3));
}

bool Readable(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

int& OrderStyleIndex()
{
    static int index = 0;
    return index;
}
VELMORA_STATE_STRUCT(Document, OrderStyleIndex);

StyleLoadOptions& StyleLoading()
{
    static StyleLoadOptions options;
    return options;
}
VELMORA_STATE_STRUCT(Document, StyleLoading);

int PieceMatchesMaterial(const PieceRecord* piece, const char* list)
{
    if (piece == nullptr)
        return 1;
    const MarkerState& m = Marker();
    if (list == nullptr && (piece->styleIndex < 0 || piece->styleIndex >= m.Styles.count))
        return 1;
    const std::string wanted = TrimSeparators(
        list != nullptr ? list : m.Styles.styles[static_cast<size_t>(piece->styleIndex)].materialName);
    if (wanted.empty() || wanted == "0")
        return 1;
    const std::string own = TrimSeparators(piece->material);
    if (own.empty() || own == "0")
        return 1;
    const std::vector<std::string> a = Tokens(wanted), b = Tokens(own);
    if (a.empty() || b.empty())
        return 1;
    for (const std::string& x : b)
        for (const std::string& y : a)
            if (strcasecmp(x.c_str(), y.c_str()) == 0)
                return 1;
    return 0;
}

CSelectStyleFilesDlg::CSelectStyleFilesDlg(platform::Window* owner, bool garmentMode, std::string appName)
    : platform::Dialog(std::string("FILESEL"), owner), m_garmentMode(garmentMode),
      m_appName(std::move(appName))
{}

std::string CSelectStyleFilesDlg::ListLine(int row) const
{
    const StyleEntry& style = Marker().Styles.styles[static_cast<size_t>(row)];
    char line[512];
    if (m_garmentMode)
        std::snprintf(line, sizeof line, "%-44s %-s", ShortPath(style.path).c_str(), style.materialName);
    else
        std::snprintf(line, sizeof line, "%-s", ShortPath(style.path).c_str());
    return line;
}

void CSelectStyleFilesDlg::FillList()
{
    std::vector<std::string> lines;
    for (int row = 0; row < Marker().Styles.count; ++row)
        if (m_state[static_cast<size_t>(row)] == 1 || m_state[static_cast<size_t>(row)] == 2)
            lines.push_back(ListLine(row));
    GetDlgItem(IdcStyleList)->SetItems(std::move(lines));
}

int CSelectStyleFilesDlg::RowOfLine(int line) const
{
    for (int row = 0, seen = 0; row < Marker().Styles.count; ++row) {
        const int s = m_state[static_cast<size_t>(row)];
        if (s != 1 && s != 2)
            continue;
        if (seen++ == line)
            return row;
    }
    return -1;
}

bool CSelectStyleFilesDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    const MarkerState& m = Marker();
    // The list's columns line up in the list font (a fixed pitch), under a header in the
    // same font and columns.
    if (MarkerFonts().ListBoxFontHandle)
        for (int id : {int(IdcStyleList), int(IdcStyleListHeader)})
            if (platform::Window* w = GetDlgItem(id))
                w->SetFont(*MarkerFonts().ListBoxFontHandle);
    char header[128];
    if (m_garmentMode)
        std::snprintf(header, sizeof header, "%-44s %-s", "Style file", "Material");
    else
        std::snprintf(header, sizeof header, "%-s", "Style file");
    SetDlgItemText(IdcStyleListHeader, header);
    SetDlgItemText(IdcStylePath, "");
    SetDlgItemText(IdcStylePlies, std::to_string(static_cast<unsigned>(m.FabricLayers)));
    const int seam = static_cast<int>(platform::GetProfileInt(platform::kVelmoraIni, "Finder", "Seam", 2));
    const int button = seam == 3   ? IdcSeamInternal
                       : seam == 4 ? IdcSeamExternal
                       : seam == 0 ? IdcSeamCutting
                       : seam == 1 ? IdcSeamSewing
                                   : IdcSeamBoth;
    for (int id : {IdcSeamCutting, IdcSeamSewing, IdcSeamBoth, IdcSeamInternal, IdcSeamExternal})
        CheckDlgButton(id, id == button ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    m_state.fill(0);
    for (int row = 0; row < m.Styles.count && row < kMaxStyles; ++row)
        m_state[static_cast<size_t>(row)] =
            std::strcmp(m.Styles.styles[static_cast<size_t>(row)].name, kBlockStyleName) == 0 ? -1 : 1;
    FillList();
    GetDlgItem(platform::IDOK)->EnableWindow(m.Styles.count > 0);
    GetDlgItem(IdcStyleDelete)->EnableWindow(false);
    GetDlgItem(IdcStyleLoad)->EnableWindow(false);
    GetDlgItem(IdcStylePaste)->EnableWindow(platform::ClipboardHasFormat(kStyleClipboardFormat));
    GetDlgItem(IdcStyleImportDatabase)->EnableWindow(m_garmentMode);
    return true;
}

int CSelectStyleFilesDlg::SeamReadModeFromButtons() const
{
    if (IsDlgButtonChecked(IdcSeamInternal) == platform::BST_CHECKED)
        return 3;
    if (IsDlgButtonChecked(IdcSeamExternal) == platform::BST_CHECKED)
        return 4;
    if (IsDlgButtonChecked(IdcSeamCutting) == platform::BST_CHECKED)
        return 0;
    if (IsDlgButtonChecked(IdcSeamSewing) == platform::BST_CHECKED)
        return 1;
    return 2;
}

std::string CSelectStyleFilesDlg::CompleteStylePath(int edit, const char* defaultExtension)
{
    std::string path = GetDlgItemText(edit).substr(0, 259);
    if (Readable(path))
        return path;
    const std::string ext = std::filesystem::path(path).extension().string();
    if (defaultExtension != nullptr && (ext.empty() || ext == ".")) {
        std::string completed = path;
        if (!completed.empty() && completed.back() == '.')
            completed.pop_back();
        completed += std::string(".") + defaultExtension;
        if (!Readable(completed)) {
            // The other case of the extension, as a file system that tells case apart has it.
            std::string lower = completed;
            for (size_t i = lower.size() - std::strlen(defaultExtension); i < lower.size(); ++i)
                lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
            completed = Readable(lower) ? lower : std::string();
        }
        if (!completed.empty()) {
            SetDlgItemText(edit, completed);
            return completed;
        }
    }
    return {};
}

bool CSelectStyleFilesDlg::AddStyleFromFile(const std::string& path, int seamMode)
{
    MarkerState& m = Marker();
    if (m.Styles.count >= kMaxStyles - 1) {
        platform::ShowMessage(platform::ResText(kTooManyStyles), m_appName,
                              platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    const bool fromClipboard = MarkerStream().clipboard.active;
    std::string file;
    if (!fromClipboard) {
        file = path;
        if (file.empty())
            return false;
    }
    const int row = m.Styles.count;
    const int piecesBefore = m.Pieces.count;
    if (!ReadStyleFile(fromClipboard ? nullptr : file.c_str(), seamMode, 0)) {
        platform::ShowMessage(platform::ResText(kCorruptedStyle), m_appName,
                              platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    RecomputeMaxPieceExtents();
    OrderStyleIndex() = row;
    StyleEntry& style = m.Styles.styles[static_cast<size_t>(row)];
    style.fileTime = 0;
    if (fromClipboard) {
        std::string first;
        for (int i = piecesBefore; i < m.Pieces.count && first.empty(); ++i)
            if (const PieceRecord* p = m.Pieces.handles[static_cast<size_t>(i)])
                first = p->name;
        SetField(style.path, first.empty() ? std::string(kStyleClipboardFormat) : "***" + first);
    } else {
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(file, ec);
        SetField(style.path, ec ? file : full.string());
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0)
            style.fileTime = static_cast<std::int32_t>(info.st_mtime);
    }
    if (m_garmentMode) {
        if (StyleLoading().PieceToStyleName && style.name[0] == '\0') {
            std::string name;
            for (int i = piecesBefore; i < m.Pieces.count && name.empty(); ++i)
                if (const PieceRecord* p = m.Pieces.handles[static_cast<size_t>(i)])
                    name = p->name;
            const std::string from = style.path;
            if (name.empty())
                name =
                    from.rfind("***", 0) == 0 ? from.substr(3) : std::filesystem::path(from).stem().string();
            SetField(style.name, name);
        }
        // A new style cuts one bundle a size until its order, asked now, says otherwise;
        // without an order it does not join the marker.
        for (int z = 0; z < style.sizeCount && z < kMaxSizesPerStyle; ++z) {
            style.sizes[z].bundles = 1;
            style.sizes[z].rotatedBundles = 0;
        }
        if (!RunNewStyleOrder(this))
            return false;
    }
    ++m.Styles.count;
    m_state[static_cast<size_t>(row)] = 2;
    FillList();
    GetDlgItem(platform::IDOK)->EnableWindow(true);
    return true;
}

void CSelectStyleFilesDlg::DeleteStyleKeepingStates(int row, int refresh)
{
    DeleteStyleEntry(row, refresh);
    for (int r = row; r + 1 < kMaxStyles; ++r)
        m_state[static_cast<size_t>(r)] = m_state[static_cast<size_t>(r + 1)];
    m_state[kMaxStyles - 1] = 0;
}

void CSelectStyleFilesDlg::EnableLoad()
{
    GetDlgItem(IdcStyleLoad)
        ->EnableWindow(Marker().Styles.count < kMaxStyles - 1 && !GetDlgItemText(IdcStylePath).empty());
}

bool CSelectStyleFilesDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IdcStylePath:
        if (code == platform::EN_CHANGE)
            EnableLoad();
        return true;
    case IdcStyleBrowse: {
        const std::string filter = platform::ResText(kStyleFilter) + "|*.DSN;*.dsn||";
        platform::FileDialog dialog(true, "DSN", GetDlgItemText(IdcStylePath).c_str(),
                                    platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY, filter.c_str(),
                                    this);
        dialog.m_ofn.title = GetWindowText();
        if (dialog.DoModal() == platform::IDOK) {
            SetDlgItemText(IdcStylePath, dialog.GetPathName());
            EnableLoad();
            // The chosen file is read at once.
            if (GetDlgItem(IdcStyleLoad)->IsWindowEnabled())
                OnCommand(IdcStyleLoad, platform::BN_CLICKED);
        }
        return true;
    }
    case IdcStyleLoad: {
        const std::string path = CompleteStylePath(IdcStylePath, "DSN");
        if (!path.empty())
            AddStyleFromFile(path, SeamReadModeFromButtons());
        return true;
    }
    case IdcStyleImportDatabase: {
        const int row = Marker().Styles.count;
        if (ImportStyleFromDatabase(this, SeamReadModeFromButtons())) {
            OrderStyleIndex() = row;
            m_state[static_cast<size_t>(row)] = 2;
            FillList();
            GetDlgItem(platform::IDOK)->EnableWindow(true);
        }
        return true;
    }
    case IdcStylePaste:
        if (platform::ClipboardHasFormat(kStyleClipboardFormat)) {
            OpenClipboardSource(kStyleClipboardFormat);
            AddStyleFromFile({}, SeamReadModeFromButtons());
            CloseClipboardSource();
        }
        return true;
    case IdcStyleList:
        if (code == platform::LBN_SELCHANGE)
            GetDlgItem(IdcStyleDelete)->EnableWindow(GetDlgItem(IdcStyleList)->GetCurSel() >= 0);
        // In the garment mode a listed style's order opens with a double-click.
        if (code == platform::LBN_DBLCLK && m_garmentMode) {
            const int line = GetDlgItem(IdcStyleList)->GetCurSel();
            const int row = RowOfLine(line);
            if (row >= 0 && row < Marker().Styles.count) {
                OrderStyleIndex() = row;
                RunOrderDialog(this);
                FillList();
                GetDlgItem(IdcStyleList)->SetCurSel(line);
            }
        }
        return true;
    case IdcStyleDelete: {
        const int row = RowOfLine(GetDlgItem(IdcStyleList)->GetCurSel());
        if (row >= 0 && row < Marker().Styles.count &&
            (m_state[static_cast<size_t>(row)] == 1 || m_state[static_cast<size_t>(row)] == 2)) {
            m_state[static_cast<size_t>(row)] += 2;
            FillList();
            GetDlgItem(IdcStyleDelete)->EnableWindow(false);
        }
        return true;
    }
    default: return platform::Dialog::OnCommand(id, code);
    }
}

namespace {

// A buffer the style recorded for a piece is put round it once the style is taken: the
// buffer's width and code are cleared first, so that the buffer records them anew, and the
// piece's net outline is kept.
// True when the piece had a buffer waiting and got it.
bool ApplyPendingBuffer(PieceRecord* piece)
{
    if (piece == nullptr || piece->isBlock || IsComposite(piece) || std::fabs(piece->bufferSize) <= 0.001)
        return false;
    if (piece->bufferCode != 100 && piece->bufferCode >= 0 && piece->netOutline != nullptr)
        return false;
    const double width = piece->bufferSize;
    const int code = std::abs(piece->bufferCode);
    piece->bufferSize = 0.0;
    piece->bufferCode = 100;
    PieceBuffers().BufferFromNetOutline = 1;
    BufferPiece(piece, width, code, -1, -1, 0);
    return true;
}

}  // namespace

void CSelectStyleFilesDlg::OnOK()
{
    MarkerState& m = Marker();
    UnlockAllPieces();
    // The marker is marked changed when a style was added or deleted, or a piece's quantity,
    // buffer or presence changed: the list confirmed as it was changes nothing it keeps.
    bool changed = std::any_of(m_state.begin(), m_state.end(), [](int s) { return s >= 2; });
    std::vector<std::int32_t> quantities;
    for (int i = 0; i < m.Pieces.count; ++i)
        if (const PieceRecord* piece = m.Pieces.handles[static_cast<size_t>(i)])
            quantities.push_back(piece->quantity);
    for (int row = m.Styles.count - 1; row >= 0; --row)
        if (m_state[static_cast<size_t>(row)] == 3 || m_state[static_cast<size_t>(row)] == 4)
            DeleteStyleKeepingStates(row, 0);
    RecomputePieceQuantities(-1);
    for (int i = 0; i < m.Pieces.count;) {
        PieceRecord* piece = m.Pieces.handles[static_cast<size_t>(i)];
        bool prune = false;
        if (piece != nullptr && piece->styleIndex >= 0 && piece->styleIndex < m.Styles.count &&
            !piece->isBlock && !IsComposite(piece)) {
            const StyleEntry& style = m.Styles.styles[static_cast<size_t>(piece->styleIndex)];
            const bool sizeWithoutBundles = piece->sizeIndex >= 0 && piece->sizeIndex < style.sizeCount &&
                                            style.sizes[piece->sizeIndex].bundles < 1;
            prune = sizeWithoutBundles || !PieceMatchesMaterial(piece, nullptr);
        }
        if (prune && DeletePieceRecord(i, 0, 0, 1) != platform::IDCANCEL && m.Pieces.count > 0 &&
            (i >= m.Pieces.count || m.Pieces.handles[static_cast<size_t>(i)] != piece))
            continue;
        if (!prune && ApplyPendingBuffer(piece))
            changed = true;
        ++i;
    }
    platform::WriteProfileString(platform::kVelmoraIni, "Finder", "Seam",
                                 std::to_string(SeamReadModeFromButtons()));
    EndDialog(platform::IDOK);
    RemoveUnusedBlockPieces(0);
    RecomputeMaxPieceExtents();
    // The sizes of the styles added get their colours, as after a drawing's import:
    // without them every new size is drawn in the one default colour.
    LoadColorSettings();
    NoteMarkerChanged(kMarkerStatusChanged);
    std::vector<std::int32_t> now;
    for (int i = 0; i < m.Pieces.count; ++i)
        if (const PieceRecord* piece = m.Pieces.handles[static_cast<size_t>(i)])
            now.push_back(piece->quantity);
    if (changed || now != quantities)
        m.MarkerModified = 1;
}

void CSelectStyleFilesDlg::OnCancel()
{
    for (int row = Marker().Styles.count - 1; row >= 0; --row) {
        const int s = m_state[static_cast<size_t>(row)];
        if (s == 2 || s == 4)
            DeleteStyleKeepingStates(row, 1);
        else if (s == 3)
            RecomputePieceQuantities(row);
    }
    EndDialog(platform::IDCANCEL);
    RecomputeMaxPieceExtents();
    NoteMarkerChanged(kMarkerStatusChanged);
}

}  // namespace laymor
