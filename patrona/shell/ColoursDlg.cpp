/*
 * Lets the user recolour one list at a time, working on a copy of it. Fill copies the list that
 * the current mode names into m_items, OnCommand changes colours and styles in that copy alone,
 * and Store writes the copy back to the design, the tables or velmora.ini. Store picks its target
 * by m_mode and pairs entries by position, so it has to run before the mode changes, and m_items
 * has to keep the order Fill gave it. Apply stores and then repaints the windows that show the
 * colours.
 */
#include "patrona/shell/ColoursDlg.h"

#include <cstdio>

#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PiecesBar.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

using platform::ControlKind;

constexpr const char* StyleFallbacks[5] = {"Solid", "Dash", "Dot", "Dash dot", "Dash dot dot"};

// Red sits in the lowest byte, green in the next, blue in the third. Colour 0x0000FF80 with style
// 2 gives "128 255 0 2", the four numbers ReadFour takes apart again.
std::string ColourText(uint32_t colour, int style)
{
    char text[64];
    std::snprintf(text, sizeof text, "%u %u %u %d", colour & 0xFFu, (colour >> 8) & 0xFFu,
                  (colour >> 16) & 0xFFu, style);
    return text;
}

// "r g b style" with all four numbers.
bool ReadFour(const std::string& section, const std::string& key, uint32_t& colour, int& style)
{
    unsigned r = 0, g = 0, b = 0;
    int s = 0;
    const std::string value = platform::GetProfileString(platform::kVelmoraIni, section, key);
    // With fewer than four numbers the caller's colour and style stay untouched, so callers fill
    // in their defaults first and may ignore the result.
    if (std::sscanf(value.c_str(), "%u %u %u %d", &r, &g, &b, &s) != 4)
        return false;
    // Each number is cut to its low byte, so 256 counts as 0 and cannot spill into the
    // neighbouring colour.
    colour = (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
    style = s;
    return true;
}

}  // namespace

// With one size the piece names are gathered here once, and m_pieceNames then holds them, edits
// included, while other lists are shown. With several sizes it stays empty and Fill reads the size
// table directly.
CColoursDlg::CColoursDlg(platform::Window* parent)
{
    m_owner = parent;
    for (int i = 0; i < 5; ++i)
        m_styleNames[i] = LoadResText(LineStyleFirstStringId + i, StyleFallbacks[i]);
    FillDefaultPalette(m_palette, ColourPaletteCount);
    if (!OneSize())
        return;
    // The default entry first, then each piece name once.
    const CDesignContext& d = Design();
    Item first{LoadResText(DefaultColourKeyStringId, "Default"), d.SizeTable[d.BaseSizeIndex].colour,
               d.SizeTable[d.BaseSizeIndex].lineStyle, false};
    // The base size's colour and style stand unless the settings hold a full entry under the
    // default name.
    ReadFour("ColorsSizes", first.name, first.colour, first.style);
    m_pieceNames.push_back(first);
    if (!d.PieceArray)
        return;
    for (int i = 0; i < d.PieceArray->GetSize(); ++i) {
        const Celement* piece = d.PieceArray->GetAt(i);
        // Pieces with quantity 0 and pieces without a name get no entry.
        if (!piece || piece->GetQuantity() == 0 || piece->GetName().empty())
            continue;
        bool seen = false;
        // The search starts at 1 because entry 0 is the default, not a piece. Names differing only
        // in case share one entry, spelled as in the first piece found.
        for (size_t k = 1; k < m_pieceNames.size(); ++k)
            seen = seen || platform::EqualNoCase(m_pieceNames[k].name, piece->GetName());
        if (seen)
            continue;
        // A name without a full settings entry of its own shows the default entry's colour and
        // style.
        Item item{piece->GetName(), first.colour, first.style, false};
        ReadFour("ColorsSizes", item.name, item.colour, item.style);
        m_pieceNames.push_back(item);
    }
}

bool CColoursDlg::OneSize() const { return Design().SizeCount == 1; }

platform::DialogTemplate CColoursDlg::BuildTemplate() const
{
    platform::DialogTemplate t{"Colours", {0, 0, 560, 380}, {}, false};
    AddControl(
        t, SizesRadio, ControlKind::RadioButton,
        LoadResText(OneSize() ? PieceNamesListStringId : SizesListStringId, OneSize() ? "Pieces" : "Sizes"),
        {10, 10, 130, 30}, platform::kStyleGroup);
    AddControl(t, TableRadio, ControlKind::RadioButton, "Program colours", {140, 10, 270, 30});
    AddControl(t, ModeRadio, ControlKind::RadioButton, "Colour mode", {280, 10, 400, 30});
    AddControl(t, SetsRadio, ControlKind::RadioButton, "Equal segments", {410, 10, 550, 30});
    AddControl(t, ItemList, ControlKind::ListBox, "", {10, 40, 250, 330});
    AddControl(t, PaletteList, ControlKind::ListBox, "", {260, 40, 420, 330});
    AddControl(t, StyleLabel, ControlKind::Static, "Line style", {430, 40, 550, 58});
    AddControl(t, StyleList, ControlKind::ListBox, "", {430, 60, 550, 200});
    AddControl(t, ApplyButton, ControlKind::Button, "Apply", {260, 345, 340, 370});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {370, 345, 450, 370});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {470, 345, 550, 370});
    return t;
}

bool CColoursDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    // The dialog opens on the colour-mode list when that mode is on, otherwise on the sizes or
    // piece names.
    m_mode = ColourMode().display ? Mode::ColourMode : Mode::Sizes;
    std::vector<std::string> palette;
    // ColourText ends in the style number, so the text is cut at its last space: "255 0 0 0"
    // becomes "255 0 0".
    for (uint32_t c : m_palette)
        palette.push_back(ColourText(c, 0).substr(0, ColourText(c, 0).rfind(' ')));
    GetDlgItem(PaletteList)->SetItems(std::move(palette));
    GetDlgItem(StyleList)->SetItems({m_styleNames, m_styleNames + 5});
    // Without any equal-segment set the fourth list would be empty, so its button is disabled.
    GetDlgItem(SetsRadio)->EnableWindow(EqualSegmentSets() != nullptr);
    Fill();
    return true;
}

// The line style follows a tab, and only in the two modes that let the user choose one. A style
// outside 0 to 4 is shown under the first style's name, while the item keeps its number.
std::string CColoursDlg::ItemText(const Item& item) const
{
    std::string text = (item.circle ? "(o) " : "") + item.name;
    if (m_mode == Mode::Sizes || m_mode == Mode::ColourMode)
        text += "\t" + m_styleNames[item.style >= 0 && item.style < 5 ? item.style : 0];
    return text;
}

// Replaces m_items with what the program holds now, so edits that Store has not written are lost.
// It also sets the radio buttons and enables the style list to suit m_mode.
void CColoursDlg::Fill()
{
    const CDesignContext& d = Design();
    m_items.clear();
    switch (m_mode) {
    case Mode::Sizes:
        if (OneSize()) {
            // The piece names come from the dialog's own copy, which Store keeps up to date, so
            // edits are still there when the user returns to this list.
            m_items = m_pieceNames;
        } else {
            for (int i = 0; i < d.SizeCount; ++i)
                m_items.push_back({d.SizeTable[i].GetName(), d.SizeTable[i].colour, d.SizeTable[i].lineStyle,
                                   i == d.BaseSizeIndex});
        }
        break;
    case Mode::Table:
        for (int i = 0; i < CColorTable::GetCount(); ++i)
            m_items.push_back(
                {CColorTable::GetName(i), CColorTable::GetColor(i), CColorTable::GetStyle(i), false});
        break;
    case Mode::ColourMode:
        for (int i = 0; i < ColourModeEntryCount; ++i)
            m_items.push_back({ColourModeKey(i), ColourMode().colours[i], ColourMode().styles[i], i == 0});
        break;
    case Mode::Sets:
        // Sets have no line style, so the item gets 0, which Store does not write back.
        for (const CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
            m_items.push_back({set->Name, set->Colour, 0, false});
        break;
    }
    const int radio = m_mode == Mode::Sizes        ? SizesRadio
                      : m_mode == Mode::Table      ? TableRadio
                      : m_mode == Mode::ColourMode ? ModeRadio
                                                   : SetsRadio;
    for (int id : {SizesRadio, TableRadio, ModeRadio, SetsRadio})
        CheckDlgButton(id, id == radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    std::vector<std::string> texts;
    for (const Item& item : m_items)
        texts.push_back(ItemText(item));
    GetDlgItem(ItemList)->SetItems(std::move(texts));
    GetDlgItem(StyleList)->SetCurSel(0);
    const bool styles = m_mode == Mode::Sizes || m_mode == Mode::ColourMode;
    GetDlgItem(StyleList)->EnableWindow(styles);
    GetDlgItem(StyleLabel)->EnableWindow(styles);
}

void CColoursDlg::SelectItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    const Item& item = m_items[static_cast<size_t>(index)];
    GetDlgItem(StyleList)->SetCurSel(item.style >= 0 && item.style < 5 ? item.style : 0);
    // The palette is searched for an exact match and the first one wins. A colour that is not in
    // the palette leaves -1, so no palette row stands for it.
    int at = -1;
    for (int i = 0; i < ColourPaletteCount && at < 0; ++i)
        if (m_palette[i] == item.colour)
            at = i;
    GetDlgItem(PaletteList)->SetCurSel(at);
}

// The whole list is set anew because an item's text includes its style name; the row is then
// selected again so that the next palette or style click still applies to the same item.
void CColoursDlg::ShowItem(int index)
{
    platform::Window* list = GetDlgItem(ItemList);
    std::vector<std::string> texts;
    for (const Item& item : m_items)
        texts.push_back(ItemText(item));
    list->SetItems(std::move(texts));
    list->SetCurSel(index);
}

bool CColoursDlg::OnCommand(int id, int code)
{
    const int item = GetDlgItem(ItemList) ? GetDlgItem(ItemList)->GetCurSel() : -1;
    // Palette and style clicks change an item only while a row of m_items is selected; otherwise
    // they are taken as handled and change nothing.
    const bool valid = item >= 0 && item < static_cast<int>(m_items.size());
    if (id == ItemList && code == platform::LBN_SELCHANGE) {
        SelectItem(item);
        return true;
    }
    if (id == PaletteList && code == platform::LBN_SELCHANGE) {
        const int entry = GetDlgItem(PaletteList)->GetCurSel();
        if (valid && entry >= 0 && entry < ColourPaletteCount) {
            m_items[static_cast<size_t>(item)].colour = m_palette[entry];
            ShowItem(item);
        }
        return true;
    }
    if (id == StyleList && code == platform::LBN_SELCHANGE) {
        const int style = GetDlgItem(StyleList)->GetCurSel();
        // The table and set lists take no style, so a style click is ignored there.
        if (valid && style >= 0 && (m_mode == Mode::Sizes || m_mode == Mode::ColourMode)) {
            m_items[static_cast<size_t>(item)].style = style;
            ShowItem(item);
        }
        return true;
    }
    if (code == platform::BN_CLICKED &&
        (id == SizesRadio || id == TableRadio || id == ModeRadio || id == SetsRadio)) {
        // Store has to come before m_mode changes: it would otherwise write the items of the old
        // list into the new list's target.
        Store();
        m_mode = id == SizesRadio   ? Mode::Sizes
                 : id == TableRadio ? Mode::Table
                 : id == ModeRadio  ? Mode::ColourMode
                                    : Mode::Sets;
        // Only the sizes and colour-mode buttons switch the colour mode off or on. The other two
        // lists leave it as it was.
        if (id == SizesRadio)
            ColourMode().display = 0;
        if (id == ModeRadio)
            ColourMode().display = 1;
        Fill();
        return true;
    }
    if (id == ApplyButton) {
        Apply();
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CColoursDlg::Store()
{
    CDesignContext& d = Design();
    switch (m_mode) {
    case Mode::Sizes:
        if (OneSize()) {
            // The copy that Fill reads is renewed along with the settings; without this, coming
            // back to the list would show the old colours.
            m_pieceNames = m_items;
            for (const Item& item : m_items)
                WriteSizeColor(item.colour, item.style, item.name);
        } else {
            // Both counts bound the loop, so neither the size table nor m_items is read past its
            // end if their lengths differ.
            for (int i = 0; i < d.SizeCount && i < static_cast<int>(m_items.size()); ++i) {
                const Item& item = m_items[static_cast<size_t>(i)];
                d.SizeTable[i].colour = item.colour;
                d.SizeTable[i].lineStyle = item.style;
                WriteSizeColor(item.colour, item.style, d.SizeTable[i].GetName());
            }
        }
        break;
    case Mode::Table:
        for (int i = 0; i < CColorTable::GetCount() && i < static_cast<int>(m_items.size()); ++i)
            CColorTable::SetColor(i, m_items[static_cast<size_t>(i)].colour, 0);
        break;
    case Mode::ColourMode:
        for (int i = 0; i < ColourModeEntryCount && i < static_cast<int>(m_items.size()); ++i) {
            const Item& item = m_items[static_cast<size_t>(i)];
            ColourMode().colours[i] = item.colour;
            ColourMode().styles[i] = item.style;
            platform::WriteProfileString(platform::kVelmoraIni, "ColorsMode", ColourModeKey(i),
                                         ColourText(item.colour, item.style));
        }
        break;
    case Mode::Sets: {
        // k walks m_items in step with the linked sets, which Fill listed in the same order. Only
        // sets whose colour differs are changed and written.
        size_t k = 0;
        for (CEqualSegmentSet* set = EqualSegmentSets(); set && k < m_items.size(); set = set->Next, ++k)
            if (set->Colour != m_items[k].colour) {
                set->Colour = m_items[k].colour;
                WriteEqualSegmentColour(set->Colour, set->Name);
            }
        break;
    }
    }
}

// Storing comes first, because setting the names again and repainting both rely on the new
// colours. Windows that do not exist are skipped.
void CColoursDlg::Apply()
{
    Store();
    // Every piece takes the colour its name now has.
    if (CPieceArray* pieces = Design().PieceArray.get())
        for (int i = 0; i < pieces->GetSize(); ++i)
            if (Celement* piece = pieces->GetAt(i))
                piece->SetName(piece->GetName());
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate();
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    // Where the size colours show besides the board.
    if (PiecesBarWindows().LastPieceFrame)
        PiecesBarWindows().LastPieceFrame->Invalidate(false);
    InvalidateRulers();
    if (CgradeDialog* bar = GradeDialogBar())
        bar->Invalidate(false);
    // The changes are stored by now and Cancel would not take them back, so the button reads
    // "Close" from here on.
    if (platform::Window* cancel = GetDlgItem(platform::IDCANCEL))
        cancel->SetWindowText(LoadResText(CloseButtonStringId, "Close"));
}

void CColoursDlg::OnOK()
{
    Apply();
    CInMemoryDialog::OnOK();
}

void RunColoursDialog(platform::Window* parent)
{
    CColoursDlg dialog(parent);
    dialog.DoModal();
}
