#pragma once
// Rebuilding darts from their spans: one selected dart of the current piece through the
// dart dialog (command 659), or the darts of many pieces at once with their own settings
// and an optional forced fold-over (command 691), whose scope the dart scope dialog asks.

#include "patrona/dialogs/InMemoryDialog.h"

class CDartScopeDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 24315;
    // The scopes, also the dialog's answer.
    static constexpr int AllPieces = 1512, CurrentPieceAll = 1513, OnBoard = 1514,
                         CurrentPieceSelected = 1515, ListSelected = 1517;
    // Fold-over: as measured, none, towards one leg, towards the other.
    static constexpr int OverlapMeasured = 1589, OverlapNone = 1590, OverlapOne = 1591, OverlapOther = 1592;

    explicit CDartScopeDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // After OK: -1 as measured, 0 no fold-over, 1 towards one leg, 2 towards the other
    // (the rebuild's overlap override).
    int overlap = -1;

protected:
    platform::DialogTemplate BuildTemplate() const override;
};

constexpr int EditDartCommandId = 659;
constexpr int RebuildDartsCommandId = 691;
constexpr int RebuildDartsStepStringId = 60489;

// Command 659: the selected dart of the current piece rebuilt through the dart dialog.
bool EditDartCommandEnabled();
void RunEditDartCommand();
// Command 691: the scope dialog, then every dart in the scope rebuilt in one undo step.
bool RebuildDartsCommandEnabled();
void RunRebuildDartsCommand();
// The rebuild of command 691 once its dialog has answered (scope and overlap override).
void RebuildDartsInScope(int scope, int overlap);
