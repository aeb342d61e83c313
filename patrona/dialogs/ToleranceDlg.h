#pragma once
// The point reduction dialog of command 124: the fitting tolerance, the minimal distance
// between the remaining points (both remembered in the settings), whether grade points
// stay, and what is reduced. OK with Ctrl held deletes the short internal contours instead
// and remembers nothing.

#include "patrona/commands/ReducePoints.h"
#include "patrona/dialogs/InMemoryDialog.h"

class CToleranceDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 204;
    enum : int {
        KeepGradePoints = 1180,
        ToleranceEdit = 1181,
        MinimalLineEdit = 1187,
    };

    explicit CToleranceDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    double Tolerance() const { return m_tolerance; }
    double MinimalLine() const { return m_minimalLine; }
    int MayRemoveGradePoints() const { return m_mayRemoveGrade; }
    int CtrlHeld() const { return m_ctrl; }
    int Scope() const { return m_scope; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void Enable(int id, bool on);

    double m_tolerance = 0.05, m_minimalLine = 0.05;
    int m_mayRemoveGrade = 0, m_ctrl = 0, m_scope = ReduceCurrentPiece;
};

constexpr int ReducePointsCommand = 124;
// Command 124: the dialog, then the reduction of its scope as one undo step.
void OnReducePointsCommand();
// Enabled while the design holds a piece besides the template piece.
bool ReducePointsEnabled();
