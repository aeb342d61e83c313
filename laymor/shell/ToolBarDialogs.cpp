/*
 * Lets the user choose which tool bars the frame shows, in a plain list or in the larger customise
 * sheet. Both take their bars from SheetBars, so they offer the same boxes in the same order. The
 * list can end with kToolBarCustomize as its result, and ToolBarListCommand opens the sheet only
 * after the list has closed.
 */
#include "laymor/shell/ToolBarDialogs.h"

#include "lumdialogs/ToolBarSheet.h"
#include "platform/resources.h"
#include "resources/laymor_res/laymor_res.h"

namespace laymor {

namespace {

constexpr int kCustomizeCaption = 20538;
constexpr int kCommandsCaption = 61261;

// The templates in the resources carry the sheet's controls.
static_assert(kToolBarBoxFirst == kSheetBarBoxFirst && kCommandCategories == kSheetCategories &&
              kCommandButtons == kSheetButtons && kCommandDescription == kSheetDescription);

std::vector<ToolBarSheetBar> SheetBars()
{
    std::vector<ToolBarSheetBar> bars;
    for (const LaymorToolBarDef& bar : LaymorToolBars())
        bars.push_back({bar.id, bar.defaultTitle});
    return bars;
}

}  // namespace

CToolBarListDlg::CToolBarListDlg(platform::FrameWindow* frame)
    : platform::Dialog("TOOLBARS", frame), m_frame(frame)
{}

bool CToolBarListDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    ShowToolBarBoxes(*this, *m_frame, SheetBars());
    return true;
}

void CToolBarListDlg::OnOK()
{
    ApplyToolBarBoxes(*this, *m_frame, SheetBars());
    EndDialog(platform::IDOK);
}

bool CToolBarListDlg::OnCommand(int id, int code)
{
    if (id == kToolBarCustomize) {
        // The boxes are applied before the list closes, so the sheet opens on the state just
        // chosen rather than on the old one.
        ApplyToolBarBoxes(*this, *m_frame, SheetBars());
        EndDialog(kToolBarCustomize);
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

int ToolBarListCommand(platform::FrameWindow* frame)
{
    if (frame == nullptr)
        return 0;
    CToolBarListDlg list(frame);
    const int result = list.DoModal();
    // kToolBarCustomize is no final answer: the sheet runs next and its result is returned
    // instead.
    if (result == kToolBarCustomize)
        return CustomizeToolBarsCommand(frame);
    return result;
}

int CustomizeToolBarsCommand(platform::FrameWindow* frame)
{
    if (frame == nullptr)
        return 0;
    // Each bar is a group of its own, named as the frame names the bar.
    std::vector<ToolBarSheetGroup> groups;
    for (const LaymorToolBarDef& bar : LaymorToolBars())
        groups.push_back({ToolBarSheetTitle(*frame, {bar.id, bar.defaultTitle}), bar.buttons});
    return RunToolBarSheet(frame,
                           {platform::ResText(kCustomizeCaption), SheetBars(), "TOOLBARS_PAGE", "Toolbars",
                            std::move(groups), 20509, platform::ResText(kCommandsCaption)});
}

}  // namespace laymor
