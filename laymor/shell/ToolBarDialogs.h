// View > Tool Bars (5432): the list of the frame's seven bars, each shown while its box is
// ticked; OK applies the boxes, Customize... applies them too and opens the customise
// sheet (5310, caption string 20538, the suite's tool bar sheet): its Toolbars page holds
// the same boxes, its Commands page (20509, string 61261) lists each bar's buttons with the
// description of the one chosen.
#pragma once

#include "platform/frame.h"

namespace laymor {

class CToolBarListDlg : public platform::Dialog {
public:
    explicit CToolBarListDlg(platform::FrameWindow* frame);
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    platform::FrameWindow* m_frame;
};

// The two commands; each returns the dialog's result (IDOK, IDCANCEL; 0 without a frame).
int ToolBarListCommand(platform::FrameWindow* frame);
int CustomizeToolBarsCommand(platform::FrameWindow* frame);

}  // namespace laymor
