/*
 * Declares two dialogs that change internal elements, together with the single set of control ids
 * they draw on. Each one builds its own in-memory template, reacts to its controls in OnCommand
 * and overrides OnOK, so an apply need not close it. CInternalsChangeDlg gathers the state of its
 * controls into a CInternalsChange value through ReadChoices. The two free functions at the end
 * are the entry points for the commands.
 */
#pragma once
// The global change of internal elements (command 595) and the notch grading dialog
// (command 644). Both stay open after each apply; every apply is one undo step.

#include <memory>

#include "patrona/commands/InternalsChange.h"
#include "patrona/dialogs/InMemoryDialog.h"

// Only declared here, so the dialogs that own one through unique_ptr need destructors defined
// where the class is complete.
class CLumCombo;

// Control ids the two dialogs share.
enum InternalsChangeControl : int {
    KindNotches = 4305,
    KindButtons = 4306,
    KindTexts = 4351,
    KindCircles = 4309,
    KindContours = 4310,
    KindDarts = 4316,
    ScopeAll = 4416,
    ScopeOnBoard = 4417,
    ScopeListSelected = 1517,
    ScopeCurrent = 4418,
    SelectedOnly = 1634,
    ContourPiece = 1597,
    ContourInternal = 1599,
    ContourBoth = 1598,
    ContourCutLine = 1600,
    ContourFrame = 1596,
    // Ids do not follow the mode numbers: mode 0 is 4312, mode 1 is 4311 and mode 4 is 4313. A
    // mode has to be mapped to its id case by case, not by adding an offset.
    FromModeAny = 4319,
    FromMode1 = 4311,
    FromMode0 = 4312,
    FromMode2 = 4314,
    FromMode3 = 4315,
    FromMode4 = 4313,
    FromMode8 = 4317,
    FromMode6 = 4318,
    FromMode9 = 4325,
    ToModeKeep = 4328,
    ToMode1 = 4320,
    ToMode0 = 4321,
    ToMode2 = 4323,
    ToMode3 = 4324,
    ToMode4 = 4322,
    ToMode8 = 4326,
    ToMode6 = 4327,
    ToMode9 = 4342,
    // The shapes skip 14 but the ids do not: 13 is 4332 and 15 is 4333, so one offset does not fit
    // all shapes.
    FromShapeAny = 4335,
    FromShape10 = 4329,
    FromShape11 = 4330,
    FromShape12 = 4331,
    FromShape13 = 4332,
    FromShape15 = 4333,
    FromShape16 = 4334,
    ToShapeKeep = 4344,
    ToShape10 = 4336,
    ToShape11 = 4337,
    ToShape12 = 4338,
    ToShape13 = 4339,
    ToShape15 = 4340,
    ToShape16 = 4341,
    ButtonsToCircles = 4343,
    CirclesToButtons = 4350,
    FromTimeAny = 4358,
    FromTime1 = 4359,
    FromTime2 = 4360,
    FromTime3 = 4361,
    ToTimeKeep = 4354,
    ToTime1 = 4355,
    ToTime2 = 4356,
    ToTime3 = 4357,
    AnyLayer = 1520,
    KeepLayer = 1521,
    FromLayerCombo = 4352,
    ToLayerCombo = 4353,
    ChangeValues = 4345,
    Value1 = 4347,
    Value1Label = 4346,
    Value2 = 4349,
    Value2Label = 4348,
    ChangeAngle = 4364,
    AngleValue = 4363,
    AngleLabel = 4362,
    Reanchor = 1714,
    DeleteButton = 3,
    // The mode number is the distance from this id: 1532 - 1530 gives 2 for GradeMode2.
    GradeModeBase = 1530,
    GradeMode1 = 1531,
    GradeMode2 = 1532,
    GradeMode3 = 1533,
};

// Checks id and clears the other radio buttons of its group (nothing for other ids).
void CheckGroupRadio(platform::Dialog& dialog, int id);

class CInternalsChangeDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 466, LayerListType = 120;
    explicit CInternalsChangeDlg(platform::Window* parent);
    ~CInternalsChangeDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    // The choices as the dialog shows them.
    CInternalsChange ReadChoices(bool fromOnly) const;

protected:
    platform::DialogTemplate BuildTemplate() const override;
    // Gives "466" here and "24307" in the grading dialog, so the two keys differ.
    std::string PositionKey() const override { return std::to_string(TemplateId); }

private:
    void UpdateControls();
    void OnDelete();
    std::unique_ptr<CLumCombo> m_fromLayer, m_toLayer;
};

class CNotchGradingDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 24307;
    explicit CNotchGradingDlg(platform::Window* parent);
    ~CNotchGradingDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

protected:
    platform::DialogTemplate BuildTemplate() const override;
    std::string PositionKey() const override { return std::to_string(TemplateId); }

private:
    std::unique_ptr<CLumCombo> m_fromLayer;
};

// The commands that run the dialogs modally over the main window.
constexpr int ChangeInternalsCommand = 595, NotchGradingCommand = 644;
void OnChangeInternals();
void OnNotchGrading();
