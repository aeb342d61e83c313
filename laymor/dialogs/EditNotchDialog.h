// The Edit Notch (365) and Edit Button (366) dialogs: the values of one notch or button,
// taken from and given back through the shared `NotchEditState`. The dialog touches no
// piece.
#pragma once

#include <memory>

#include "lumdialogs/LumDialog.h"

class CLumCombo;

namespace laymor {

enum : int { IddEditNotch = 365, IddEditButton = 366, IdcNotchDelete = 3000 };

// What the board's notch editing and the dialog hand each other (user-interface thread).
struct NotchEditState {
    int kind = 0;  // 1 button, or a notch kind 10..16
    int modeCode = 0;
    int toolLayer = -1;
    double depthOrRadius = 0;  // notch depth or button radius, cm
    double width = 0;          // notch width (0 for buttons and I notches), cm
    double relativeAngle = 0;  // degrees, turned about the notch's point after the dialog
    int existing = 0;
    int cancelled = 0;
    int deleteRequested = 0;
    int addAsNew = 0;
    int dragPending = 0;
    // The board editing's own: the segment a new notch goes on (-1 a button inside), the
    // kind last confirmed, and whether the edited internal differs from what it had.
    int targetSegment = -1;
    int lastKind = 0;
    int changed = 0;
};
NotchEditState& NotchEdit();

class CEditNotchDlg : public CLumDialog {
public:
    CEditNotchDlg(platform::Window* parent, int templateId, platform::ResModule resources);
    ~CEditNotchDlg() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    bool IsNotchTemplate() const { return m_template == IddEditNotch; }
    int m_template;
    std::unique_ptr<CLumCombo> m_tools;
};

}  // namespace laymor
