#pragma once
// The rotate window: a modeless dialog with an angle and two buttons that turn the current
// piece (or, after a scope question, several pieces) by the angle one way or the other,
// whole, only its selected internal elements, or under its base line and grain line.

#include "lumdialogs/ShownNumbers.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/dialogs/ToolWindows.h"

class CRotateDlg : public CInMemoryDialog {
public:
    enum : int { AngleEdit = 22280, TurnLeftButton = 22281, TurnRightButton = 22282 };

    CRotateDlg() = default;
    ~CRotateDlg() override;

    // The fields from the selection: its direction (else 90 degrees) and the whole-piece kind.
    void Refresh();
    // Enables the selected-internals kind while the current piece has one to turn.
    void OnActivate();
    // A rotate button: +1 for 22281, -1 for 22282. One undo step (none when nothing turned).
    void Turn(int sign);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override;
    bool DestroyWindow() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    // The angle the window proposed (degrees): while the field keeps its text, the buttons
    // turn by the angle itself.
    CShownNumbers m_proposed;
};

constexpr int RotateCommand = 8227;
// Command 8227: opens the window (or shows it again) and refreshes its fields.
void OnRotateCommand();
void DestroyRotateDialog();
