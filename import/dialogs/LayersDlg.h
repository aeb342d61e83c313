#pragma once
// The layers dialog (setup_layers_dialog): which layer of an exchange file carries each kind
// of pattern item, per standard ([AAMA], [DXF], [IGES], [ASTM]), one standard at a time.
// Changing the standard stores the one shown first.

#include "lumdialogs/LumDialog.h"

class CLayersDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 123;
    enum : int {
        StandardCombo = 1042,
        DefaultsButton = 1043,
        AstmNotchesLabel = 1075,
        AnnotationLabel = 1074,
        AnnotationEdit = 1085,
        QualityLineEdit = 1073,
    };
    // The value fields in row order: the fifteen item layers, then the annotation and the
    // five notch-kind and curve layers of the newer template.
    static constexpr int RowFields[] = {1045, 1047, 1049, 1051, 1053, 1055, 1057, 1059, 1061, 1063, 1065,
                                        1067, 1069, 1071, 1073, 1085, 1077, 1081, 1083, 1079, 1087};

    CLayersDlg(int callerKind, int standard, platform::Window* owner);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    int ShownStandard() const { return m_shown; }

private:
    bool NewerTemplate() const;
    void Load(int standard);
    void ShowRows();
    bool CheckFields();
    void Save();
    void OnStandardChange();
    void OnDefaults();

    int m_callerKind, m_standard, m_shown = 0;
};
