/*
 * Edits three sets of colours, one page at a time, through a single working list, m_items.
 * ShowPage fills that list from the shared drawing colours, from m_sizes or from a size's bundle
 * section, and StorePage writes it back, so a page change has to store before it shows. List and
 * palette rows carry their colour as item data, which OnDrawItem paints; a colour edit therefore
 * updates both m_items and the row. The bundle page works on the size named in
 * IdcColorsBundleSize, which is set by picking or naming a size on the sizes page.
 */
#include "laymor/dialogs/ColorsDialog.h"

#include <algorithm>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/DrawColors.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr const char* kColorsSection = "Colors";
constexpr const char* kSizeColorsSection = "ColorsSizes";
constexpr std::size_t kNameLength = 31;

// At most 40 characters of the size go into the name, which limits what has to fit in the 64-byte
// buffer.
std::string BundleSection(const std::string& size)
{
    char buffer[64];
    return MakeBundleSectionName(buffer, size.substr(0, 40).c_str());
}

}  // namespace

CColorsDialog::CColorsDialog(platform::Window* owner) : platform::Dialog(std::string("COLORS"), owner) {}

bool CColorsDialog::PiecesLoaded() const { return Marker().Pieces.count > 0; }

bool CColorsDialog::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    // Every key of the loaded styles gets its colour first (new keys a random one).
    BuildColorKeyList(true);
    LoadColorSettings();
    if (platform::Window* palette = GetDlgItem(IdcColorsPalette)) {
        // The rows need no text: each is an empty string whose item data holds the colour to
        // paint.
        std::vector<std::string> entries(kColorPaletteSize);
        palette->SetItems(std::move(entries));
        for (int i = 0; i < kColorPaletteSize; ++i)
            palette->SetItemData(i, static_cast<intptr_t>(ColorPalette()[static_cast<size_t>(i)]));
    }
    // With pieces loaded the size page lists the keys built from them; otherwise it lists the size
    // colours already held in the drawing settings.
    if (PiecesLoaded()) {
        m_sizes = BuildColorKeyList(false);
    } else {
        for (const SizeColor& s : DrawColors().sizes)
            m_sizes.push_back({s.key, s.color});
    }
    CheckDlgButton(IdcColorsGeneral, platform::BST_CHECKED);
    SetDlgItemText(IdcColorsBundleSize, "");
    ShowPage(PageGeneral);
    if (platform::Window* sizes = GetDlgItem(IdcColorsSizes))
        sizes->EnableWindow(!m_sizes.empty());
    // The bundle page stays out of reach until TakeBundleSize has a size to work on, since its
    // section is named after that size.
    if (platform::Window* bundles = GetDlgItem(IdcColorsBundles))
        bundles->EnableWindow(false);
    return true;
}

void CColorsDialog::ShowPage(int page)
{
    m_page = page;
    m_index = 0;
    GetDlgItem(IdcColorsAdd)->EnableWindow(page == PageBundles);
    // Size keys can be deleted only when no pieces are loaded, because otherwise the list is
    // derived from the pieces.
    GetDlgItem(IdcColorsDelete)->EnableWindow(page == PageBundles || (page == PageSizes && !PiecesLoaded()));
    GetDlgItem(IdcColorsName)->EnableWindow(page == PageBundles);
    m_items.clear();
    switch (page) {
    case PageGeneral:
        for (const NamedColor& c : DrawColors().named)
            m_items.push_back({c.name, c.color});
        break;
    case PageSizes: m_items = m_sizes; break;
    case PageBundles: {
        const std::string size = GetDlgItemText(IdcColorsBundleSize);
        // Reading stops at the first entry that is absent or does not parse, so stored entries
        // must be numbered from 0 without gaps. An unnamed entry shows its 1-based position: k = 2
        // is listed as "3".
        for (int k = 0; k < kMaxColorEntries; ++k) {
            char buffer[80];
            platform::Color color = 0;
            std::string name;
            if (ReadBundleSetting(buffer, k, size.c_str()) <= 0 || !ParseColorValue(buffer, &color, &name))
                break;
            m_items.push_back({name.empty() ? std::to_string(k + 1) : name, color});
        }
        break;
    }
    default: break;
    }
    FillList();
    SelectItem(m_items.empty() ? -1 : 0);
}

// Rows must exist before they can take item data, so the names go in first and the colours follow
// by index. Row i always stands for m_items[i] afterwards.
void CColorsDialog::FillList()
{
    platform::Window* list = GetDlgItem(IdcColorsList);
    std::vector<std::string> names;
    for (const ColorKey& k : m_items)
        names.push_back(k.name);
    list->SetItems(std::move(names));
    for (int i = 0; i < list->GetCount(); ++i)
        list->SetItemData(i, static_cast<intptr_t>(m_items[static_cast<size_t>(i)].color));
}

void CColorsDialog::SelectItem(int index)
{
    // An empty list is selected with -1 but leaves m_index at 0, so code that indexes m_items by
    // it must check the size first.
    m_index = std::max(index, 0);
    GetDlgItem(IdcColorsList)->SetCurSel(index);
    // Setting the name field can raise EN_CHANGE; the flag makes OnCommand ignore it, so that
    // showing a name is not taken for the user typing one.
    m_filling = true;
    SetDlgItemText(IdcColorsName, index >= 0 ? m_items[static_cast<size_t>(index)].name : "");
    m_filling = false;
    if (index < 0)
        return;
    SelectPaletteColor(m_items[static_cast<size_t>(index)].color);
    if (m_page == PageSizes)
        TakeBundleSize(m_items[static_cast<size_t>(index)].name);
}

void CColorsDialog::SelectPaletteColor(platform::Color color)
{
    const auto& palette = ColorPalette();
    // Only an exact match is selected; a colour that is not in the palette clears the palette
    // selection.
    const auto at = std::find(palette.begin(), palette.end(), color);
    GetDlgItem(IdcColorsPalette)
        ->SetCurSel(at == palette.end() ? -1 : static_cast<int>(at - palette.begin()));
}

// A size name (not empty, not beginning "?") becomes the size whose bundles are edited.
void CColorsDialog::TakeBundleSize(const std::string& text)
{
    if (text.empty() || text[0] == '?')
        return;
    SetDlgItemText(IdcColorsBundleSize, text);
    GetDlgItem(IdcColorsBundles)->EnableWindow(true);
}

void CColorsDialog::StorePage()
{
    switch (m_page) {
    case PageGeneral:
        // Items pair with the named colours by position. That holds because the general page has
        // the name, Add and Delete controls disabled, so its rows keep their order and number.
        for (size_t i = 0; i < m_items.size() && i < DrawColors().named.size(); ++i) {
            NamedColor& named = DrawColors().named[i];
            named.color = m_items[i].color;
            platform::WriteProfileString(platform::kVelmoraIni, kColorsSection, named.name,
                                         FormatColorValue(named.color));
        }
        break;
    case PageSizes:
        // Without pieces the list is the complete set, so the section is cleared first and deleted
        // keys disappear. With pieces loaded, the entries of keys not in the list are kept.
        if (!PiecesLoaded())
            platform::DeleteProfileSection(platform::kVelmoraIni, kSizeColorsSection);
        for (const ColorKey& k : m_items)
            if (!k.name.empty())
                platform::WriteProfileString(platform::kVelmoraIni, kSizeColorsSection, k.name,
                                             FormatColorValue(k.color));
        // ShowPage refills the size page from m_sizes, so the edits must be copied there to
        // survive a visit to another page.
        m_sizes = m_items;
        break;
    case PageBundles: {
        const std::string size = GetDlgItemText(IdcColorsBundleSize);
        if (size.empty())
            break;
        // The old section goes first: if five bundles became three, entries 3 and 4 would
        // otherwise be read back as bundles.
        platform::DeleteProfileSection(platform::kVelmoraIni, BundleSection(size));
        for (size_t k = 0; k < m_items.size(); ++k)
            WriteBundleSetting(static_cast<int>(k), size.c_str(), m_items[k].color, m_items[k].name.c_str());
        break;
    }
    default: break;
    }
}

bool CColorsDialog::OnCommand(int id, int code)
{
    switch (id) {
    case IdcColorsGeneral:
    case IdcColorsSizes:
    case IdcColorsBundles: {
        // The three radio buttons have consecutive ids in page order, so 1513 - 1511 = 2 is
        // PageBundles.
        const int page = id - IdcColorsGeneral;
        if (page != m_page && IsDlgButtonChecked(id) == platform::BST_CHECKED) {
            // StorePage depends on the old m_page and m_items, both of which ShowPage replaces.
            StorePage();
            ShowPage(page);
        }
        return true;
    }
    case IdcColorsList:
        if (code == platform::LBN_SELCHANGE) {
            const int sel = GetDlgItem(IdcColorsList)->GetCurSel();
            if (sel >= 0 && sel < static_cast<int>(m_items.size()))
                SelectItem(sel);
        }
        return true;
    case IdcColorsPalette:
        if (code == platform::LBN_SELCHANGE && m_index < static_cast<int>(m_items.size())) {
            const int sel = GetDlgItem(IdcColorsPalette)->GetCurSel();
            if (sel >= 0 && sel < kColorPaletteSize) {
                m_items[static_cast<size_t>(m_index)].color = ColorPalette()[static_cast<size_t>(sel)];
                GetDlgItem(IdcColorsList)
                    ->SetItemData(m_index,
                                  static_cast<intptr_t>(m_items[static_cast<size_t>(m_index)].color));
                GetDlgItem(IdcColorsList)->InvalidateRect(nullptr, false);
            }
        }
        return true;
    case IdcColorsName:
        // Typing counts only when SelectItem is not filling the field, there is an entry to rename
        // and the current page's radio button is checked.
        if (code == platform::EN_CHANGE && !m_filling && !m_items.empty() &&
            IsDlgButtonChecked(IdcColorsGeneral + m_page) == platform::BST_CHECKED) {
            std::string text = GetDlgItemText(IdcColorsName).substr(0, kNameLength);
            m_items[static_cast<size_t>(m_index)].name = text;
            platform::Window* list = GetDlgItem(IdcColorsList);
            // The row's text is changed by deleting and reinserting it, which loses its colour and
            // the selection, so both are set again.
            list->DeleteString(m_index);
            list->InsertString(m_index, text);
            list->SetItemData(m_index, static_cast<intptr_t>(m_items[static_cast<size_t>(m_index)].color));
            list->SetCurSel(m_index);
            if (m_page == PageSizes)
                TakeBundleSize(text);
        }
        return true;
    case IdcColorsAdd:
        if (m_page == PageBundles && static_cast<int>(m_items.size()) < kMaxColorEntries) {
            const std::string number = std::to_string(m_items.size() + 1);
            m_items.push_back({number, RandomPaletteColor()});
            FillList();
            SelectItem(static_cast<int>(m_items.size()) - 1);
        }
        return true;
    case IdcColorsDelete:
        if (!m_items.empty() && m_index < static_cast<int>(m_items.size())) {
            m_items.erase(m_items.begin() + m_index);
            FillList();
            // The selection stays at the same index, or moves to the new last row: deleting row 2
            // of three selects row 1.
            SelectItem(m_items.empty() ? -1 : std::min(m_index, static_cast<int>(m_items.size()) - 1));
        }
        return true;
    default: return platform::Dialog::OnCommand(id, code);
    }
}

// Size and bundle edits reach only the ini file in StorePage, so the page is stored before
// LoadColorSettings runs and before the marker windows are told that they are stale.
void CColorsDialog::OnOK()
{
    StorePage();
    EndDialog(platform::IDOK);
    LoadColorSettings();
    NoteBoardChanged();
    NoteMarkerWindowsStale(1, 1, 1);
}

void CColorsDialog::OnDrawItem(platform::DrawItem& item)
{
    if ((item.ctlId != IdcColorsList && item.ctlId != IdcColorsPalette) || item.dc == nullptr ||
        item.itemId < 0)
        return;
    platform::DC& dc = *item.dc;
    const bool selected = (item.itemState & platform::ODS_SELECTED) != 0;
    const platform::Rect r = item.rcItem;
    dc.FillRect(r, platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHT : platform::COLOR_WINDOW));
    // The margin is an eighth of the row height, at least 1. In a list row 16 high it is 2, giving
    // a 12 by 12 swatch with the name to its right; a palette cell is filled across its whole
    // width.
    const int inset = std::max(1, r.Height() / 8);
    const bool list = item.ctlId == IdcColorsList;
    const int swatchRight = list ? r.left + inset + (r.Height() - 2 * inset) : r.right - inset;
    dc.FillRect({r.left + inset, r.top + inset, swatchRight, r.bottom - inset},
                static_cast<platform::Color>(item.itemData));
    if (list && item.itemId < static_cast<int>(m_items.size())) {
        const std::string& text = m_items[static_cast<size_t>(item.itemId)].name;
        if (!text.empty()) {
            dc.SetBkMode(platform::TRANSPARENT);
            dc.SetTextColor(
                platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHTTEXT : platform::COLOR_WINDOWTEXT));
            const int th = dc.GetTextMetrics().height;
            dc.TextOut({swatchRight + inset * 2, r.top + (r.Height() - th) / 2}, text);
        }
    }
}

}  // namespace laymor
