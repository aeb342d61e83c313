/*
 * Runs a two-page sheet for a frame window: one page shows and hides toolbars through check boxes,
 * the other lists commands by group with a description. RunToolBarSheet builds the sheet on the
 * stack, and the sheet hands each page its share of the setup. Both pages keep a pointer to the
 * same frame, which must outlive them; the check boxes reach it in the bars page's OnOK.
 */
#include "lumdialogs/ToolBarSheet.h"

#include <utility>

// The frame's own title wins; the default serves when the frame has no such bar or its title is
// empty.
std::string ToolBarSheetTitle(const platform::FrameWindow& frame, const ToolBarSheetBar& bar)
{
    const platform::FrameWindow::ToolBar* shown = frame.FindToolBar(bar.id);
    return shown != nullptr && !shown->title.empty() ? shown->title : bar.defaultTitle;
}

void ShowToolBarBoxes(platform::Dialog& d, const platform::FrameWindow& frame,
                      const std::vector<ToolBarSheetBar>& bars)
{
    for (size_t i = 0; i < bars.size(); ++i) {
        // A box belongs to a bar by position: the third bar uses kSheetBarBoxFirst + 2.
        // ApplyToolBarBoxes counts the same way, so both need the same list in the same order.
        const int box = kSheetBarBoxFirst + static_cast<int>(i);
        d.SetDlgItemText(box, ToolBarSheetTitle(frame, bars[i]));
        d.CheckDlgButton(box, frame.IsToolBarVisible(bars[i].id) ? 1 : 0);
    }
}

void ApplyToolBarBoxes(const platform::Dialog& d, platform::FrameWindow& frame,
                       const std::vector<ToolBarSheetBar>& bars)
{
    for (size_t i = 0; i < bars.size(); ++i) {
        const bool show = d.IsDlgButtonChecked(kSheetBarBoxFirst + static_cast<int>(i)) != 0;
        // Bars already in the wanted state are left alone, so an unchanged page causes no
        // ShowToolBar calls.
        if (show != frame.IsToolBarVisible(bars[i].id))
            frame.ShowToolBar(bars[i].id, show);
    }
}

CToolBarSheetBarsPage::CToolBarSheetBarsPage(platform::FrameWindow* frame, std::vector<ToolBarSheetBar> bars,
                                             platform::ResourceKey templ, std::string caption)
    : platform::PropertyPage(std::move(templ), std::move(caption)), m_frame(frame), m_bars(std::move(bars))
{}

bool CToolBarSheetBarsPage::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    ShowToolBarBoxes(*this, *m_frame, m_bars);
    return true;
}

void CToolBarSheetBarsPage::OnOK() { ApplyToolBarBoxes(*this, *m_frame, m_bars); }

CToolBarSheetCommandsPage::CToolBarSheetCommandsPage(platform::FrameWindow* frame,
                                                     std::vector<ToolBarSheetGroup> groups,
                                                     platform::ResourceKey templ, std::string caption)
    : platform::PropertyPage(std::move(templ), std::move(caption)), m_frame(frame),
      m_groups(std::move(groups))
{}

bool CToolBarSheetCommandsPage::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    if (platform::Window* list = GetDlgItem(kSheetCategories)) {
        list->ResetContent();
        for (const ToolBarSheetGroup& group : m_groups)
            list->AddString(group.name);
        list->SetCurSel(0);
    }
    // Fills the button list directly rather than waiting for a selection message. With no groups
    // at all, ShowGroup returns at once.
    ShowGroup(0);
    return true;
}

void CToolBarSheetCommandsPage::ShowGroup(int group)
{
    platform::Window* list = GetDlgItem(kSheetButtons);
    // A negative index, as from a category list without a selection, ends here and keeps the rows
    // already shown.
    if (list == nullptr || group < 0 || group >= static_cast<int>(m_groups.size()))
        return;
    list->ResetContent();
    for (int id : m_groups[static_cast<size_t>(group)].buttons) {
        if (id == 0)
            continue;
        // The name falls back from the command's own name to its menu text and then to the number,
        // so id 120 with neither is listed as "120".
        std::string name = platform::CommandName(id);
        if (name.empty())
            name = m_frame->FindMenuItemText(id);
        const int row = list->AddString(name.empty() ? std::to_string(id) : name);
        // The id is stored with the row AddString returned, so the selection handler need not map
        // row numbers back to m_groups, where skipped zeros would shift them.
        list->SetItemData(row, id);
    }
    // The old description belonged to a row that is now gone.
    SetDlgItemText(kSheetDescription, "");
}

bool CToolBarSheetCommandsPage::OnCommand(int id, int code)
{
    if (code == platform::LBN_SELCHANGE && id == kSheetCategories) {
        if (platform::Window* list = GetDlgItem(kSheetCategories))
            ShowGroup(list->GetCurSel());
        return true;
    }
    if (code == platform::LBN_SELCHANGE && id == kSheetButtons) {
        if (platform::Window* list = GetDlgItem(kSheetButtons); list && list->GetCurSel() >= 0)
            SetDlgItemText(kSheetDescription,
                           platform::CommandPrompt(static_cast<int>(list->GetItemData(list->GetCurSel()))));
        return true;
    }
    return platform::PropertyPage::OnCommand(id, code);
}

CToolBarSheet::CToolBarSheet(platform::FrameWindow* frame, ToolBarSheetSetup setup)
    : CLumPropSheet(setup.caption.c_str(), frame, 0),
      m_bars(frame, std::move(setup.bars), std::move(setup.barsTemplate), std::move(setup.barsCaption)),
      m_commands(frame, std::move(setup.groups), std::move(setup.commandsTemplate),
                 std::move(setup.commandsCaption))
{
    // The sheet is given the addresses of its own members, so the pages live as long as the sheet
    // and are not allocated separately.
    AddPage(&m_bars);
    AddPage(&m_commands);
}

int RunToolBarSheet(platform::FrameWindow* frame, ToolBarSheetSetup setup)
{
    // The pages use the frame without a check, so a null one is turned away here.
    if (frame == nullptr)
        return 0;
    CToolBarSheet sheet(frame, std::move(setup));
    return sheet.DoModal();
}
