#pragma once
// The import settings dialog (setup_import_dialog): the tolerances and sizes by which the
// conversion recognises pieces, notches, buttons, drill holes and texts, shown in the
// caller's unit and stored in centimetres in [Import]; its buttons open the layers, the
// dictionary and the import options dialogs.

#include <string>

#include "lumdialogs/LumDialog.h"
#include "lumdialogs/ShownNumbers.h"

class CImportSetupDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 121;
    enum : int {
        HoleAreaEdit = 1014,
        HoleAreaLabel = 1015,
        PieceAreaEdit = 1012,
        ToleranceEdit = 1008,
        BulgeEdit = 1010,
        ButtonEdit = 1016,
        NotchSizeEdit = 1018,
        NotchWidthEdit = 1020,
        VNotchRatioEdit = 1028,
        VNotchAngleEdit = 1030,
        VNotchNearAngleEdit = 1032,
        CircleRadiusEdit = 1022,
        SplineAngleEdit = 1024,
        GradeAngleEdit = 1026,
        TextSizeEdit = 1035,
        NotchLengthEdit = 1037,
        NotchesFromPointsBox = 1078,
        UnitLabel = 1038,
        AreaUnitLabel = 1039,
        DefaultsButton = 3,
        LayersButton = 4,
        DictionaryButton = 5,
        OptionsButton = 6,
    };
    enum class FieldKind { Length, Area, Angle, Ratio };

    CImportSetupDlg(int callerKind, int unit, platform::Window* owner, int formatFlag);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    // A value as a field of the kind shows it in the dialog's unit, and back (false: the
    // text is refused, for the kinds that must hold a number).
    std::string ShowValue(double value, FieldKind kind) const;
    bool ReadValue(const std::string& text, FieldKind kind, double& value) const;

    // In centimetres, square units as stored, radians.
    double minHoleArea = 1, minElemArea = 0.01, textSize = 0.5, maxGradeAngle = 0, splineAngle = 0,
           minCircleRadius = 0.2, bulge = 0.02, tolerance = 0.05, buttonRadius = 1, notchSize = 1,
           notchWidth = 0.6, maxVNotchAngle = 0, maxVNotchNearAngle = 0, maxVNotchRatio = 0.08,
           maxNotchLength = 3;

private:
    struct Field {
        int id;
        FieldKind kind;
        double CImportSetupDlg::*member;
    };
    static const Field Fields[];
    void SetDefaults();
    void FillFields();
    void ReadSettings();
    void Limit();
    void WriteSettings();

    int m_callerKind, m_unit, m_formatFlag;
    // Each field's text as it was filled, with the value it stands for.
    CShownNumbers m_shown;
};
