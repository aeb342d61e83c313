#pragma once
// The export settings dialog (export_setup_dialog): how the CAD export writers turn pieces
// into exchange files ([Export], and [Import] AlignDXFText): splines and arcs or their
// segments, DXF blocks, drill holes and notches of AAMA and ASTM, the grade rule table,
// numbered piece and size names, mirroring and the base line, the ASTM curve bulge.

#include "lumdialogs/LumDialog.h"

class CExportSetupDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 126;
    enum : int {
        SplinesBox = 1415,
        ArcsBox = 1416,
        BlocksBox = 1417,
        DrillRadiusBox = 1418,
        GradeTableBox = 1419,
        SplineStepEdit = 1033,
        SplineStepLabel = 1038,
        ArcBulgeEdit = 1034,
        ArcBulgeLabel = 1039,
        ArcSectionsEdit = 1035,
        ArcSectionsLabel = 1040,
        CurveBulgeEdit = 1036,
        CurveBulgeLabel = 1041,
        NotchPointBox = 1094,
        NotchRuleBox = 1097,
        DrillPointBox = 1098,
        DrillCircleBox = 1099,
        UniqueNamesBox = 1101,
        UniqueNamesEdit = 1102,
        UniqueNamesLabel = 1103,
        SizeNamesOffRadio = 1104,
        SizeNamesNegativeRadio = 1105,
        SizeNamesPositiveRadio = 1106,
        SizeHundredsLabel = 1107,
        SizeHundredsEdit = 1108,
        SizeUnitsEdit = 1109,
        SizeUnitsLabel = 1110,
        MirrorOffRadio = 1114,
        MirrorPiecesRadio = 1116,
        MirrorHalvesRadio = 1117,
        HorBaseLineBox = 1100,
        DescAsViewBox = 1111,
        DescCentreBox = 1115,
        NoTitlesBox = 1112,
        AlignTextBox = 1113,
        PatternNote = 1118,
        DefaultsButton = 3,
    };
    enum Format { Dxf = 1, Cadl = 2, Nst = 3, Iges = 4, Aama = 5, NesterDxf = 6, Astm = 8, NoFormat = -1 };

    CExportSetupDlg(int format, int callerKind, int sizeCount, int unit, platform::Window* owner);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    bool Is(std::initializer_list<int> formats) const;
    void ApplyArcRule();
    void ApplyEnableRules();
    void OnDefaults();

    int m_format, m_callerKind, m_sizeCount, m_unit;
    double m_factor;
};
