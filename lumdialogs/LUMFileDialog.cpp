#include "lumdialogs/LUMFileDialog.h"

#include "lumdialogs/LumDialogsDLL.h"
#include "platform/paths.h"
#include "platform/profile.h"

using namespace platform;

namespace {

constexpr const char* kUtilityRes = "utility_res.dll";
constexpr const char* kLumDialogsModule = "LumDialogs.dll";
constexpr const char* kExtPathSection = "ExtPath";
constexpr size_t kMaxPathChars = 259;

std::string AlignedFileName(const char* path)
{
    if (!path)
        return {};
    if (FileExists(path))
        return std::string(path).substr(0, kMaxPathChars);
    PathParts parts = SplitPath(path);
    if (parts.fname.find(':') != std::string::npos || parts.ext.find(':') != std::string::npos)
        return {};
    return (parts.fname + parts.ext).substr(0, kMaxPathChars);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::function<std::string()>& FallbackFolder()
{
    static std::function<std::string()> folder;
    return folder;
}

}  // namespace

void SetFileDialogFallbackFolder(std::function<std::string()> folder)
{
    FallbackFolder() = std::move(folder);
}

std::string LumDialogsString(int id, const char* fallback)
{
    if (auto text = LoadResString(GetModuleHandle(kLumDialogsModule), id))
        return *text;
    return fallback;
}

unsigned long CLUMFileDialog::FlagsForKind(int kind, unsigned long flags)
{
    constexpr unsigned long kAny = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    constexpr unsigned long kWithTemplate = kAny | OFN_ENABLETEMPLATE;
    switch (kind) {
    case LUMFILE_CALLER: return flags ? flags : (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    case LUMFILE_DESIGN:
    case LUMFILE_DESIGNLIKE:
    case LUMFILE_RULES: return kWithTemplate;
    case LUMFILE_PICTURE:
    case LUMFILE_FABRIC: return kWithTemplate | OFN_NOCHANGEDIR;
    case LUMFILE_NOPREVIEW: return OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    default: return kAny;
    }
}

std::string CLUMFileDialog::FilterExtensionKey(const char* filter, int filterIndex)
{
    if (!filter || filterIndex <= 0)
        return {};
    std::string_view f(filter);
    size_t pos = 0;
    // Entry n's pattern follows the (2n - 1)th bar; its first two characters are "*.".
    for (int i = 0; i < 2 * filterIndex - 1; ++i) {
        size_t bar = f.find('|', pos);
        if (bar == std::string_view::npos)
            return {};
        pos = bar + 1;
    }
    if (pos + 2 > f.size())
        return {};
    pos += 2;
    size_t end = f.find('|', pos);
    std::string_view ext = f.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    return std::string(ext.substr(0, 4));
}

CLUMFileDialog::CLUMFileDialog(const char* title, int open, const char* defaultExtension,
                               const char* fileName, unsigned long flags, const char* filter, Window* parent,
                               int filterIndex, int preview, int offerOlderVersion, const char* initialFolder,
                               int kind, int rightAligned)
    : FileDialog(open != 0, defaultExtension, fileName ? AlignedFileName(fileName).c_str() : nullptr,
                 FlagsForKind(kind, flags), filter, parent),
      m_nKind(kind), m_bOpen(open != 0), m_bRightAligned(rightAligned)
{
    alignFileName(fileName);

    m_hPrevResource = CurrentResourceModule();
    ResModule utility = GetModuleHandle(kUtilityRes);
    SetCurrentResourceModule(utility);
    m_ofn.templateModule = utility;
    m_ofn.childTemplate = IDD_LUMFILEDIALOG_PREVIEW;

    const bool designLike = kind == LUMFILE_DESIGN || kind == LUMFILE_DESIGNLIKE || kind == LUMFILE_RULES;
    m_bSave7Offered = !open && offerOlderVersion && designLike;
    m_bPreview = preview && KindHasTemplate();

    m_ofn.title = title ? title : m_szFileTitle;

    if (filterIndex > 0 && filter) {
        m_ofn.filterIndex = filterIndex;
        m_szExtKey = FilterExtensionKey(filter, filterIndex);
    }
    // A filter without that entry falls back to the default extension.
    if (m_szExtKey.empty() && defaultExtension)
        m_szExtKey = defaultExtension;
    if (!m_szExtKey.empty())
        m_szExtPath = GetProfileString(kVelmoraIni, kExtPathSection, m_szExtKey, "", kMaxPathChars);
    std::string start = initialFolder && *initialFolder ? std::string(initialFolder) : m_szExtPath;
    if (start.empty() && FallbackFolder())
        start = FallbackFolder()();
    if (!start.empty())
        m_ofn.initialDir = MapPath(start);

    if (open)
        m_ofn.flags |= OFN_FILEMUSTEXIST;
    if (m_ofn.flags & OFN_NOVALIDATE)
        m_bNoValidate = 1;
    else
        m_ofn.flags |= OFN_NOVALIDATE;

    SetCurrentResourceModule(m_hPrevResource);
}

CLUMFileDialog::~CLUMFileDialog()
{
    FreePreview();
    SetCurrentResourceModule(m_hPrevResource);
}

char* CLUMFileDialog::alignFileName(const char* path)
{
    if (!path)
        return nullptr;
    m_szInitFileName = AlignedFileName(path);
    return m_szInitFileName.data();
}

bool CLUMFileDialog::KindHasTemplate() const
{
    switch (m_nKind) {
    case LUMFILE_DESIGN:
    case LUMFILE_DESIGNLIKE:
    case LUMFILE_PICTURE:
    case LUMFILE_RULES:
    case LUMFILE_FABRIC: return true;
    default: return false;
    }
}

void CLUMFileDialog::SetSizeList(const CGenSizeList& sizes)
{
    m_sizeList = sizes.sizes;
    m_nCurrentSize = sizes.current;
}

void CLUMFileDialog::FreePreview()
{
    m_previewBlock.reset();
    m_picture.reset();
}

std::string CLUMFileDialog::ExtPathFolder(const std::string& path)
{
    PathParts parts = SplitPath(path);
    if (parts.dir.empty())
        return {};
    std::string dir = parts.dir;
    // A file in the root of this system's tree keeps "/": an empty folder means "none".
    if (IsSeparator(dir.back()) && !(dir == "/" && parts.drive.empty()))
        dir.pop_back();
    return parts.drive + dir;
}

int CLUMFileDialog::DoModal()
{
    SetCurrentResourceModule(GetModuleHandle(kUtilityRes));
    m_pSizeCombo = nullptr;
    const int result = FileDialog::DoModal();
    m_pSizeCombo = nullptr;  // the controls went with the window
    SetCurrentResourceModule(m_hPrevResource);
    if (result != IDOK)
        return result;

    const std::string path = GetPathName();
    m_szFileTitle = GetFileName().substr(0, kMaxPathChars);
    const std::string ext = GetFileExt();
    if (ext.empty())
        return result;

    if (!m_bOpen && FileExists(path) && !FileWritable(path)) {
        MessageBox(nullptr, LumDialogsString(IDS_LUM_CANNOT_WRITE, "This file can not be written"), path,
                   MB_ICONEXCLAMATION | MB_TASKMODAL);
        return IDCANCEL;
    }

    // The folder is remembered under the extension; an extension that cannot be a key (one
    // holding "=", say) has no folder remembered, and the file chosen is no less good.
    const std::string folder = ExtPathFolder(path);
    if (!folder.empty() && SettingsKeyNameProblem(ext).empty())
        WriteProfileString(kVelmoraIni, kExtPathSection, ext, folder);
    return result;
}

bool CLUMFileDialog::OnInitDialog()
{
    if (KindHasTemplate()) {
        if (Window* box = GetDlgItem(IDC_LUMFILE_SAVE7)) {
            box->ShowWindow(m_bSave7Offered ? SW_SHOW : SW_HIDE);
            box->SetCheck(BST_UNCHECKED);
        }
    }
    const bool result = FileDialog::OnInitDialog();
    if (!m_bNoValidate)
        m_ofn.flags &= ~OFN_NOVALIDATE;
    if (m_nKind == LUMFILE_DESIGN) {
        if (!m_pSizeCombo)
            m_pSizeCombo = GetDlgItem(IDC_LUMFILE_SIZES);
        if (m_pSizeCombo) {
            m_pSizeCombo->ResetContent();
            for (const CGenSizeEntry& size : m_sizeList)
                m_pSizeCombo->AddString(size.name);
            if (!m_sizeList.empty())
                m_pSizeCombo->SetCurSel(m_nCurrentSize);
        }
    }
    return result;
}

void CLUMFileDialog::DoDataExchange(DataExchange& dx)
{
    FileDialog::DoDataExchange(dx);
    if (m_nKind == LUMFILE_DESIGN)
        m_pSizeCombo = GetDlgItem(IDC_LUMFILE_SIZES);
}

void CLUMFileDialog::OnTypeChange()
{
    m_bCustomFilter = m_nKind == LUMFILE_DESIGN && m_ofn.filterIndex == 2;
    if (m_nKind == LUMFILE_DESIGN) {
        if (!m_pSizeCombo)
            m_pSizeCombo = GetDlgItem(IDC_LUMFILE_SIZES);
        if (m_pSizeCombo)
            m_pSizeCombo->ShowWindow(!m_bOpen && m_bCustomFilter ? SW_SHOW : SW_HIDE);
        if (Window* box = GetDlgItem(IDC_LUMFILE_SAVE7))
            box->ShowWindow(m_bSave7Offered && !m_bCustomFilter ? SW_SHOW : SW_HIDE);
        // The typed name keeps its title and takes the extension of the chosen filter.
        std::string title = SplitPath(GetDlgItemText(kFileNameField)).fname;
        if (title.empty())
            title = GetFileTitle();
        if (!title.empty())
            SetControlText(kFileNameField, title + (m_bCustomFilter ? ".cus" : ".dsn"));
        UpdateData(false);
    }
    FileDialog::OnTypeChange();
}

void CLUMFileDialog::OnNotify(int code)
{
    if (m_bSave7Offered && code == CDN_FILEOK)
        m_bSave7 = IsDlgButtonChecked(IDC_LUMFILE_SAVE7) == BST_CHECKED ? 1 : 0;
    FileDialog::OnNotify(code);
}

bool CLUMFileDialog::OnFileNameOK()
{
    if (!m_bOpen && m_bCustomFilter && m_pSizeCombo)
        m_nChosenSize = m_pSizeCombo->GetCurSel();
    return FileDialog::OnFileNameOK();
}

void* CLUMFileDialog::GetBitmapBlock(const std::string& path, long* size)
{
    if (size)
        *size = 0;
    if (!m_bPreview)
        return nullptr;
    m_previewBlock = ReadPictureBlockFile(path);
    if (!m_previewBlock)
        return nullptr;
    if (size)
        *size = m_previewBlock->BufferSize();
    return m_previewBlock->buffer.data();
}

void CLUMFileDialog::OnFileNameChange()
{
    FileDialog::OnFileNameChange();
    if (!m_bPreview)
        return;
    const std::string path = GetPathName();
    m_nPreviewWidth = m_nPreviewHeight = 0;
    if (path.empty() || (!FileExists(path) && !m_picture))
        return;

    if (m_nKind == LUMFILE_FABRIC) {
        MaterialPreview names = ReadFabricPatternPreviewFile(path);
        m_nCountA = names.count;
        m_namesA = std::move(names.names);
    } else if (m_nKind == LUMFILE_RULES) {
        RuleLibraryPreview rules = ReadRuleLibraryPreviewFile(path);
        m_nCountA = rules.ruleCount;
        m_nCountB = rules.sizeCount;
        m_namesA = std::move(rules.ruleNames);
        m_namesB = std::move(rules.sizeNames);
    } else {
        FreePreview();
        long size = 0;
        if (m_bUseEmbeddedBlock && GetBitmapBlock(path, &size))
            m_picture = LoadImageMemory(m_previewBlock->Picture());
        if (!m_picture)
            m_picture = LoadImageFile(path);
        if (m_picture && m_picture->IsNull())
            m_picture.reset();
        if (m_picture) {
            m_nPreviewWidth = m_picture->width;
            m_nPreviewHeight = m_picture->height;
        }
    }
    Invalidate(true);
}

// ---------------------------------------------------------------------------
// Painting the preview.

std::optional<Rect> CLUMFileDialog::PreviewFrameRect() const
{
    const Window* frame = GetDlgItem(IDC_LUMFILE_PREVIEW);
    if (!frame)
        return std::nullopt;
    // A child's rectangle is in its parent's client area: walk up to this dialog.
    Rect r = frame->GetWindowRect();
    for (const Window* p = frame->GetParent(); p && p != this; p = p->GetParent()) {
        const Rect pr = p->GetWindowRect();
        r.Offset(pr.left, pr.top);
    }
    return r;
}

void CLUMFileDialog::OnPaint(DC& dc)
{
    const bool names = m_nKind == LUMFILE_RULES || m_nKind == LUMFILE_FABRIC;
    const bool picture = m_picture && m_nPreviewWidth > 0 && m_nPreviewHeight > 0;
    std::optional<Rect> frame;
    if (m_bCustomFilter || !m_bPreview || (!names && !picture) || !(frame = PreviewFrameRect())) {
        FileDialog::OnPaint(dc);
        return;
    }
    if (names) {
        PaintNames(dc, *frame);
        return;
    }
    const Rect drawn = FitPreviewPicture(*frame, m_nPreviewWidth, m_nPreviewHeight, 4);
    if (drawn.IsEmpty())
        return;
    dc.SaveDC();
    dc.IntersectClipRect(drawn);
    dc.DrawBitmap(*m_picture, drawn);
    dc.RestoreDC();
}

void CLUMFileDialog::PaintNames(DC& dc, const Rect& frame)
{
    dc.SaveDC();
    dc.FillRect(frame, GetSysColor(COLOR_BTNFACE));
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.IntersectClipRect(frame);

    const TextMetrics tm = dc.GetTextMetrics();
    const PreviewFontMetrics font{tm.aveCharWidth, tm.height + tm.externalLeading};
    auto measure = [&dc](const std::string& s) { return dc.GetTextExtent(s).cx; };

    PreviewTextLayout layout;
    if (m_nKind == LUMFILE_FABRIC) {
        MaterialPreview names{m_nCountA, m_namesA};
        layout = LayoutMaterialPreview(frame, font, names, m_bRightAligned != 0, measure);
    } else {
        RuleLibraryPreview rules{m_nCountB, m_nCountA, m_namesB, m_namesA};
        layout = LayoutRulePreview(frame, font, rules, m_bRightAligned != 0,
                                   LumDialogsString(IDS_LUM_PREVIEW_SIZES, "Sizes - %d"),
                                   LumDialogsString(IDS_LUM_PREVIEW_RULES, "Rules - %d"), measure);
    }
    for (const PreviewText& t : layout.texts) {
        dc.SaveDC();
        dc.IntersectClipRect(layout.columns.at(size_t(t.column)));
        dc.TextOut(t.pt, t.text);
        dc.RestoreDC();
    }
    dc.RestoreDC();
}

void CLUMFileDialog::OnDrawItem(DrawItem& item)
{
    const bool ours = !m_bOpen && m_nKind == LUMFILE_DESIGN && !m_sizeList.empty() && item.dc &&
                      (item.ctlId == IDC_LUMFILE_SIZES || item.ctlId == IDC_LUMFILE_PREVIEW);
    if (!ours) {
        FileDialog::OnDrawItem(item);
        return;
    }
    if (item.ctlId == IDC_LUMFILE_SIZES) {
        DrawSizeItem(item);
    } else if (m_picture && m_nPreviewWidth > 0 && m_nPreviewHeight > 0) {
        const Rect drawn = FitPreviewPicture(item.rcItem, m_nPreviewWidth, m_nPreviewHeight, 0);
        if (!drawn.IsEmpty())
            item.dc->DrawBitmap(*m_picture, drawn);
    }
}

void CLUMFileDialog::DrawSizeItem(DrawItem& item)
{
    DC& dc = *item.dc;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    dc.SaveDC();
    dc.FillRect(item.rcItem, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemId >= 0 && item.itemId < int(m_sizeList.size())) {
        const CGenSizeEntry& size = m_sizeList[size_t(item.itemId)];
        const SizeItemLayout layout = LayoutSizeItem(item.rcItem);
        dc.SelectBrush(Brush{BS_SOLID, size.colour});
        if (item.itemId == m_nCurrentSize)
            dc.Ellipse(layout.swatch);
        else
            dc.Rectangle(layout.swatch);
        dc.SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        const Size extent = dc.GetTextExtent(size.name);
        dc.TextOut({layout.textLeft, item.rcItem.top + (item.rcItem.Height() - extent.cy) / 2}, size.name);
    }
    if (item.itemState & ODS_FOCUS) {
        dc.SelectPen(Pen{PS_DOT, 0, GetSysColor(COLOR_WINDOWTEXT)});
        dc.SelectBrush(Brush{BS_NULL});
        dc.Rectangle(item.rcItem);
    }
    dc.RestoreDC();
}
