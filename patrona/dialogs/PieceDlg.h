#pragma once
// The piece properties window: a modeless dialog that shows the attributes of the current
// piece's group head (texts, quantity, nesting permissions, buffer, label block, the seam
// and cut-line locks, area and perimeter in a chosen size) and writes them back on OK,
// carrying them to the linked piece and the seam partner. OK keeps the window open; one
// window exists at a time, behind PieceDialogState().PieceDialog, and deletes itself when
// it is closed.

#include <memory>
#include <string>

#include "lumdialogs/ShownNumbers.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/dialogs/InMemoryDialog.h"

class CLumCombo;
class Celement;

class CPieceDlg : public CInMemoryDialog {
public:
    enum : int {
        AnnotationEdit = 21580,
        NameCombo = 21584,
        CodeCombo = 21581,
        QualityCombo = 21589,
        LayerCombo = 1017,
        MaterialCombo = 1014,
        QuantityEdit = 21582,
        KeepSeamCheck = 1641,
        KeepCutPieceCheck = 1642,
        FlipRadios = 1555,  // 1555, 1556, 1557
        FoldCheck2 = 1246,
        FoldCheck1 = 1247,
        RotationRadios = 21585,  // 21585 .. 21588
        TiltEdit = 21590,
        BufferRadios = 1550,  // 1550 .. 1554
        BufferWidthEdit = 21583,
        OrientationRadios = 1015,  // 1015, 1016, 1018
        PairRadios = 1558,         // 1558, 1559, 1560
        LabelHeightEdit = 21593,
        LabelAngleEdit = 21594,
        SizeCombo = 20685,
        AreaText = 20983,
        PerimeterText = 1158,
        TemplateNotice = 1507,
        ReportToFileCheck = 1522,
        PrintButton = 3,
    };

    CPieceDlg();
    ~CPieceDlg() override;

    // Shows the attributes of the current piece's group head (nothing without one).
    void Refresh();
    // Applies the fields to the group head of the current piece; false (nothing changed,
    // the window open, FocusField naming the field) while the buffer width or the label
    // height holds text that is not a length.
    bool Apply();
    // The field OK pointed at last, 0 when none.
    int FocusField() const { return m_focusField; }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    bool DestroyWindow() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void ShowAreaAndPerimeter(Celement& piece);
    void BindCombos();
    void PrintReport();
    // A number field written with the piece's value, and read back: while the field keeps
    // the text it was given (the value rounded to the unit's places), the value itself.
    void ShowNumber(int id, double value, int unit);
    void ClearNumber(int id);
    bool ReadShownNumber(int id, double& value, int unit) const;

    std::unique_ptr<CLumCombo> m_combos[5];
    int m_annotationModified = 0;
    int m_focusField = 0;
    // The values behind the number fields as written.
    CShownNumbers m_shown;
    // The window's listener on the change channel: it shows the piece made current, or
    // the pieces of a design read or changed (OK writes what it shows onto that piece).
    int m_subscription = 0;
};

struct CPieceDialogState {
    // The open window, null when there is none.
    CPieceDlg* PieceDialog = nullptr;
    // The size the area and perimeter are shown in (also the internal-line dialog's).
    int PieceInfoSizeIndex = 0;
};
CPieceDialogState& PieceDialogState();

// Command 8223: opens the window (or shows it again) and refreshes it.
constexpr int PiecePropertiesCommand = 8223;
void OnPieceProperties();
// Closes the window when it is open (the program state reset calls it).
void DestroyPieceDialog();
