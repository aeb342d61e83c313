#pragma once
// The notch dialog: the selected notches of the current piece with their kind, length,
// width, angle, name and switch, and for a single notch its place along the contour at
// every size of the first set with that size's grading mode. The class holds what the
// controls show, the per-size position table and the rules between them; its window is
// NotchWindow.h's (the commands that change the piece live with the dialog's commands).

#include <string>
#include <vector>

#include "misc/Point.h"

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
        AttributesButton = 489,
        ModeProportional = 490,
        ModeFromPrevious = 491,
        ModeToNext = 492,
        ProportionEdit = 493,
        FromPreviousEdit = 494,
        ToNextEdit = 495,
        SizeCombo = 496,
        KindDefaultsButton = 497,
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

    // The user's input into the value fields, the kind list and the switch.
    void SetFieldText(int id, const std::string& text) { SetText(id, text); }
    void ChooseKind(int index) { m_kindSelection = index; }
    void SetFlag(bool on) { m_flagChecked = on; }

    // The commands that change the piece, each one undo step (NotchCommands.cpp).
    // Apply: the fields onto the selected notches, placed at every size.
    void OnApply();
    // Close: hides the window; in creation mode the notch just added goes again.
    void OnClose();
    // The chosen kind's default values into the fields and its mode digits onto the notch.
    void OnKindDefaults();
    // The attribute code and layer of the selected notches through the attribute dialog.
    void OnAttributes();
    // A notch on its point or on the next point handed to the segment on the other side
    // of that point, keeping its place at every size.
    void OnMoveToAdjacentSegment();
    bool Visible() const { return m_visible; }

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
    // The notch hangs on the shared end of two reversed equal segments of its piece.
    bool OnFoldPoint() const;
    void FillTable();
    void RefreshValues(int exceptEdit);
    void SetText(int id, const std::string& text);

    std::vector<CNotchPosition> m_table;
    int m_size = 0;
    bool m_writing = false;
    bool m_gradeBoxEnabled = false;
    int m_kindSelection = 0;
    std::vector<std::pair<int, std::string>> m_texts;
    bool m_flagChecked = false;
    bool m_visible = false;
};

// Undo step name of the notch commands, and the questions and warnings they show.
constexpr int NotchStepStringId = 60075;
constexpr int NotchStripeWarningStringId = 58461;
constexpr int NotchSamePlaceStringId = 60507;

// Picking the notch angle with the mouse (tool mode 47): a rubber line from the notch's
// base point to the mouse; the click turns the notch towards the point and applies it.
constexpr int ToolModeNotchPick = 47;
constexpr int NotchPickStatusStringId = 61401;
void StartNotchAnglePick(CNotchDlg& dlg);
// Mouse moves (cancel 0) and Escape (cancel 1), in device coordinates.
void TrackNotchAnglePick(int flags, int x, int y, int cancel);
void FinishNotchAnglePick(int flags, int x, int y);
// Turns the dialog's notch towards the world point and applies.
void SetNotchAngleTowards(CNotchDlg& dlg, double x, double y);
// The rubber line while picking; false when none is shown.
bool NotchPickRubberLine(Cpoint_type& from, Cpoint_type& to);

// The one dialog (null until first shown), shown in creation or edit mode and refilled.
CNotchDlg* NotchDialog();
CNotchDlg* ShowNotchDialog(int creationMode, int reseamOnCancel);
void DestroyNotchDialog();
