// The customise sheet of a frame's tool bars, shared by the programs: a Toolbars page with a
// box per bar (shown while ticked, applied on OK) and a Commands page listing the buttons of
// the group chosen on the left with the prompt of the one chosen below. Each program gives
// its bars, its button groups and the pages' templates (`ToolBarSheetPages.h`).
#pragma once

#include <string>
#include <vector>

#include "lumdialogs/LumPropSheet.h"
#include "lumdialogs/ToolBarSheetPages.h"
#include "platform/frame.h"

// A bar the Toolbars page ticks: its id and the title used while the frame gives it none.
struct ToolBarSheetBar {
    int id = 0;
    std::string defaultTitle;
};

// A group of the Commands page: its name and its buttons (0, a separator, is not listed).
struct ToolBarSheetGroup {
    std::string name;
    std::vector<int> buttons;
};

// A bar's title as the frame shows it.
std::string ToolBarSheetTitle(const platform::FrameWindow& frame, const ToolBarSheetBar& bar);
// The boxes of a dialog made with the controls above: named and ticked as the bars show;
// applied back, each bar whose box differs shown or hidden.
void ShowToolBarBoxes(platform::Dialog& d, const platform::FrameWindow& frame,
                      const std::vector<ToolBarSheetBar>& bars);
void ApplyToolBarBoxes(const platform::Dialog& d, platform::FrameWindow& frame,
                       const std::vector<ToolBarSheetBar>& bars);

class CToolBarSheetBarsPage : public platform::PropertyPage {
public:
    CToolBarSheetBarsPage(platform::FrameWindow* frame, std::vector<ToolBarSheetBar> bars,
                          platform::ResourceKey templ, std::string caption);
    bool OnInitDialog() override;
    void OnOK() override;

private:
    platform::FrameWindow* m_frame;
    std::vector<ToolBarSheetBar> m_bars;
};

class CToolBarSheetCommandsPage : public platform::PropertyPage {
public:
    CToolBarSheetCommandsPage(platform::FrameWindow* frame, std::vector<ToolBarSheetGroup> groups,
                              platform::ResourceKey templ, std::string caption);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void ShowGroup(int group);
    platform::FrameWindow* m_frame;
    std::vector<ToolBarSheetGroup> m_groups;
};

// What a program gives the sheet: its caption, the bars and their page's template, the
// groups and the Commands page's template and caption.
struct ToolBarSheetSetup {
    std::string caption;
    std::vector<ToolBarSheetBar> bars;
    platform::ResourceKey barsTemplate;
    std::string barsCaption;
    std::vector<ToolBarSheetGroup> groups;
    platform::ResourceKey commandsTemplate;
    std::string commandsCaption;
};

class CToolBarSheet : public CLumPropSheet {
public:
    CToolBarSheet(platform::FrameWindow* frame, ToolBarSheetSetup setup);

private:
    CToolBarSheetBarsPage m_bars;
    CToolBarSheetCommandsPage m_commands;
};

// The sheet run modally over the frame: its result (IDOK, IDCANCEL; 0 without a frame).
int RunToolBarSheet(platform::FrameWindow* frame, ToolBarSheetSetup setup);
