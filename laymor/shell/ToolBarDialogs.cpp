#include "laymor/shell/ToolBarDialogs.h"

#include "platform/resources.h"
#include "resources/laymor_res/laymor_res.h"

namespace laymor {

namespace {

constexpr int kCustomizeCaption = 20538;
constexpr int kCommandsCaption = 61261;

// A bar's title as the frame shows it.
std::string BarTitle(const platform::FrameWindow& frame, const LaymorToolBarDef& bar)
{
    const platform::FrameWindow::ToolBar* shown = frame.FindToolBar(bar.id);
    return shown != nullptr && !shown->title.empty() ? shown->title : std::string(bar.defaultTitle);
}

// The boxes of a template made by the bars' order: each named as the frame names its bar,
// ticked while the bar shows.
void ShowBarBoxes(platform::Dialog& d, const platform::FrameWindow& frame)
{
    const std::vector<LaymorToolBarDef>& bars = LaymorToolBars();
    for (size_t i = 0; i < bars.size(); ++i) {
        const int box = kToolBarBoxFirst + static_cast<int>(i);
        d.SetDlgItemText(box, BarTitle(frame, bars[i]));
        d.CheckDlgButton(box, frame.IsToolBarVisible(bars[i].id) ? 1 : 0);
    }
}

void ApplyBarBoxes(const platform::Dialog& d, platform::FrameWindow& frame)
{
    const std::vector<LaymorToolBarDef>& bars = LaymorToolBars();
    for (size_t i = 0; i < bars.size(); ++i) {
        const bool show = d.IsDlgButtonChecked(kToolBarBoxFirst + static_cast<int>(i)) != 0;
        if (show != frame.IsToolBarVisible(bars[i].id))
            frame.ShowToolBar(bars[i].id, show);
    }
}

}  // namespace

CToolBarListDlg::CToolBarListDlg(platform::FrameWindow* frame)
    : platform::Dialog("TOOLBARS", frame), m_frame(frame)
{}

bool CToolBarListDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    ShowBarBoxes(*this, *m_frame);
    return true;
}

void CToolBarListDlg::OnOK()
{
    ApplyBarBoxes(*this, *m_frame);
    EndDialog(platform::IDOK);
}

bool CToolBarListDlg::OnCommand(int id, int code)
{
    if (id == kToolBarCustomize) {
        ApplyBarBoxes(*this, *m_frame);
        EndDialog(kToolBarCustomize);
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

CToolBarsPage::CToolBarsPage(platform::FrameWindow* frame)
    : platform::PropertyPage("TOOLBARS_PAGE", "Toolbars"), m_frame(frame)
{}

bool CToolBarsPage::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    ShowBarBoxes(*this, *m_frame);
    return true;
}

void CToolBarsPage::OnOK() { ApplyBarBoxes(*this, *m_frame); }

CCommandsPage::CCommandsPage(platform::FrameWindow* frame)
    : platform::PropertyPage(20509, platform::ResText(kCommandsCaption)), m_frame(frame)
{}

bool CCommandsPage::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    if (platform::Window* list = GetDlgItem(kCommandCategories)) {
        list->ResetContent();
        for (const LaymorToolBarDef& bar : LaymorToolBars())
            list->AddString(BarTitle(*m_frame, bar));
        list->SetCurSel(0);
    }
    ShowCategory(0);
    return true;
}

void CCommandsPage::ShowCategory(int bar)
{
    platform::Window* list = GetDlgItem(kCommandButtons);
    const std::vector<LaymorToolBarDef>& bars = LaymorToolBars();
    if (list == nullptr || bar < 0 || bar >= static_cast<int>(bars.size()))
        return;
    list->ResetContent();
    for (int id : bars[static_cast<size_t>(bar)].buttons) {
        if (id == 0)
            continue;
        std::string name = platform::CommandName(id);
        if (name.empty())
            name = m_frame->FindMenuItemText(id);
        const int row = list->AddString(name.empty() ? std::to_string(id) : name);
        list->SetItemData(row, id);
    }
    SetDlgItemText(kCommandDescription, "");
}

bool CCommandsPage::OnCommand(int id, int code)
{
    if (code == platform::LBN_SELCHANGE && id == kCommandCategories) {
        if (platform::Window* list = GetDlgItem(kCommandCategories))
            ShowCategory(list->GetCurSel());
        return true;
    }
    if (code == platform::LBN_SELCHANGE && id == kCommandButtons) {
        if (platform::Window* list = GetDlgItem(kCommandButtons); list && list->GetCurSel() >= 0)
            SetDlgItemText(kCommandDescription,
                           platform::CommandPrompt(static_cast<int>(list->GetItemData(list->GetCurSel()))));
        return true;
    }
    return platform::PropertyPage::OnCommand(id, code);
}

CCustomizeSheet::CCustomizeSheet(platform::FrameWindow* frame)
    : CLumPropSheet(platform::ResText(kCustomizeCaption).c_str(), frame, 0), m_bars(frame), m_commands(frame)
{
    AddPage(&m_bars);
    AddPage(&m_commands);
}

int ToolBarListCommand(platform::FrameWindow* frame)
{
    if (frame == nullptr)
        return 0;
    CToolBarListDlg list(frame);
    const int result = list.DoModal();
    if (result == kToolBarCustomize)
        return CustomizeToolBarsCommand(frame);
    return result;
}

int CustomizeToolBarsCommand(platform::FrameWindow* frame)
{
    if (frame == nullptr)
        return 0;
    CCustomizeSheet sheet(frame);
    return sheet.DoModal();
}

}  // namespace laymor
