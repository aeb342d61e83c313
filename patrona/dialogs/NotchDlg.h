#pragma once
// The notch dialog: the selected notches of the current piece with their kind, length,
// width, angle, name and switch, and for a single notch its place along the contour at
// every size of the first set with that size's grading mode. The class holds what the
// controls show, the per-size position table and the rules between them; its window is
// the program's (the commands that change the piece live with the dialog's commands).

#include <string>
#include <vector>

class Ccont;
class CContourPoint;
class Cnotch;
class Cspecial_list;

// One size of the position table: the lengths round the notch's point P (from the grade
// point before it, the segment after it, from the next point to the grade point after
// it), the notch's distance s from P and the size's grading mode - 1.
struct CNotchPosition {
    double prev = 0.0;
    double seg = 0.0;
    double next = 0.0;
    double s = 0.0;
    int mode = 0;
};

// Positions shown relative to the grade points (check box 484); survives the dialog.
bool& NotchGradePointSwitch();

class CNotchDlg {
public:
    enum : int {
        LengthEdit = 480,
        WidthEdit = 481,
        AngleEdit = 482,
        KindCombo = 483,
        GradePointBox = 484,
        BaseRuleToSize = 485,
        BaseRuleToAll = 486,
        BaseModeToAll = 487,
        FlagBox = 488,
        ModeProportional = 490,
        ModeFromPrevious = 491,
        ModeToNext = 492,
        ProportionEdit = 493,
        FromPreviousEdit = 494,
        ToNextEdit = 495,
        SizeCombo = 496,
        MoveToAdjacent = 498,
        NameEdit = 1430,
    };
    static constexpr int MixedStringId = 60361;

    // From the current piece's selection; false (the window hides) when no notch is selected.
    bool Refill();

    // Value k (0 proportion, 1 from the previous point, 2 to the next point) of a size, and
    // s of a size from a value typed for mode k.
    double Value(int k, int size) const;
    void SetFromValue(int k, int size, double x);

    // Handlers.
    void OnGradePointSwitch(bool on);
    void OnChooseSize(int size);
    void OnMode(int radioId);
    // Text typed into 493, 494 or 495 (ignored while the dialog writes them itself).
    void OnValueText(int editId, const std::string& text);
    void OnBaseRuleToSize();
    void OnBaseRuleToAll();
    void OnBaseModeToAll();
    // The positions and modes of the table written onto the notch, placed at every size.
    void ApplyPositions();

    // What the controls show.
    const std::string& Text(int id) const;
    bool Enabled(int id) const;
    bool Checked(int id) const;
    int KindSelection() const { return m_kindSelection; }
    int ChosenSize() const { return m_size; }
    const std::vector<CNotchPosition>& Table() const { return m_table; }

    Cnotch* notch = nullptr;
    CContourPoint* point = nullptr;
    int count = 0;
    std::vector<Cnotch*> notches;
    std::vector<CContourPoint*> points;
    int creationMode = 0;
    int reseamOnCancel = 0;
    int creations = 0;
    Cspecial_list* internalContour = nullptr;

private:
    Ccont* Contour() const;
    void FillTable();
    void RefreshValues(int exceptEdit);
    void SetText(int id, const std::string& text);

    std::vector<CNotchPosition> m_table;
    int m_size = 0;
    bool m_writing = false;
    bool m_gradeBoxEnabled = false;
    int m_kindSelection = 0;
    std::vector<std::pair<int, std::string>> m_texts;
};

// The one dialog (null until first shown), shown in creation or edit mode and refilled.
CNotchDlg* NotchDialog();
CNotchDlg* ShowNotchDialog(int creationMode, int reseamOnCancel);
void DestroyNotchDialog();
