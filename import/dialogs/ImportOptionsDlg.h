#pragma once
// The import options dialog (import_option_dialog): the yes/no and small-number choices of
// the conversion in [Import]: joining contours of different orientation, what DXF files
// leave out, separate layers, start points, piece names from long texts, numbered size
// names, the stripe adjustment, and the marker program's equal-piece choices.

#include "lumdialogs/LumDialog.h"

class CImportOptionsDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 125;
    enum : int {
        JoinFrame = 1079,
        JoinRadio = 1080,
        NoJoinRadio = 4139,
        JoinReversedRadio = 1083,
        EqualsFrame = 1100,
        EqualsInternalsBox = 1081,
        EqualsTextBox = 1082,
        LineEndBox = 4137,
        NoFrameBox = 4136,
        SeparateLayersBox = 4135,
        ChangeStartPointsBox = 4138,
        PointsWithoutRadiusBox = 1109,
        VertexPointsBox = 1110,
        BaseLineBox = 1084,
        AamaNotchesBox = 1085,
        NoNamesRadio = 1093,
        Names1Radio = 1090,
        Names2Radio = 1091,
        Names3Radio = 1092,
        SizeNumberBox = 1086,
        PositiveRadio = 1087,
        NegativeRadio = 1088,
        SizeNumberEdit = 1089,
        StripeEdit = 1094,
        DefaultsButton = 3,
    };

    CImportOptionsDlg(int callerKind, platform::Window* owner);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void EnableSizeNumber(bool on);
    int m_callerKind;
};
