// The Global Change Internal Parameters dialog (template 369, "Global Internal
// Parameters..."): one class of internals in many pieces given new values: the pieces
// (all, all sizes of the selected one, the selected ones), the class, the values an
// internal must have (left, "Current") and the values it receives (right, "New"), sizes
// and notch angles. Apply changes and leaves the dialog open.
//
// The change of one piece is the internals' own (the change of a class of internals on
// one record); the dialog is given it as `changePiece` and passes the codes below.
#pragma once

#include <functional>

#include "laymor/marker/MarkerRecords.h"
#include "laymor/dialogs/PieceDialogFields.h"
#include "laymor/internals/InternalsChange.h"
#include "platform/ui.h"

namespace laymor {

// The codes Apply passes for each chosen piece, in this order: the class (notches 7 all,
// 6 those of the piece's internal contours, 1 the piece's own; buttons 0; circles 2;
// lines and arcs 3; dart points 4; contours 5), the notch kind to match (-1 all) and the
// new kind (-1 no change; 2 a notch to a line, 4 a button to a circle, 1 a circle to a
// button), the operation mode to match (-1 all) and the new one (-1 no change), the
// cutting time to match and the new one (likewise), the tool or layer to match (-2 all)
// and the new one (-2 no change), sizes (set, depth or radius, width, cm) and the notch
// angle (set, radians).
using GlobalChangeCodes = InternalsChange;
using GlobalChangeOnePiece = std::function<int(PieceRecord* piece, const GlobalChangeCodes& codes)>;

enum GlobalChangeControl : int {
    IdcChangeAll = 4416,
    IdcChangeAllSizes = 4417,
    IdcChangeSelected = 4418,
    IdcChangeNotches = 4305,
    IdcChangeButtons = 4306,
    IdcChangeLines = 4307,
    IdcChangeDarts = 4308,
    IdcChangeCircles = 4309,
    IdcChangeContours = 4310,
    IdcChangeExternal = 4348,
    IdcChangeInternal = 4350,
    IdcChangeAllNotches = 4353,
    // Current mode: Draw, Cut, Punch, Drill, Aux.Drill, None, Quality, Sew, All.
    IdcCurDraw = 4311,
    IdcCurCut = 4312,
    IdcCurPunch = 4313,
    IdcCurDrill = 4314,
    IdcCurAuxDrill = 4315,
    IdcCurNone = 4316,
    IdcCurQuality = 4317,
    IdcCurSew = 4318,
    IdcCurAll = 4319,
    // New mode: Draw, Cut, Punch, Drill, Aux.Drill, None, Quality, Sew, No Change.
    IdcNewDraw = 4320,
    IdcNewCut = 4321,
    IdcNewPunch = 4322,
    IdcNewDrill = 4323,
    IdcNewAuxDrill = 4324,
    IdcNewNone = 4325,
    IdcNewQuality = 4326,
    IdcNewSew = 4327,
    IdcNewNoChange = 4328,
    // Current notch kind T, V, I, L, U, Box, All; new kind the same, then the conversions.
    IdcCurT = 4329,
    IdcCurKindAll = 4335,
    IdcNewT = 4336,
    IdcNewI = 4338,
    IdcNewBox = 4341,
    IdcNewToLine = 4342,
    IdcNewToCircle = 4343,
    IdcNewToButton = 4344,
    IdcNewKindNoChange = 4345,
    IdcSizesTitle = 4346,
    IdcDepth = 4347,
    IdcWidth = 4349,
    IdcSetSizes = 4351,
    IdcSetAngle = 4352,
    IdcAngle = 4704,
    IdcCurBefore = 4581,
    IdcCurWith = 4582,
    IdcCurAfter = 4583,
    IdcCurTimeAll = 4584,
    IdcNewBefore = 4577,
    IdcNewWith = 4578,
    IdcNewAfter = 4579,
    IdcNewTimeNoChange = 4580,
    IdcCurTool = 4574,
    IdcNewTool = 4575,
    IdcCurToolAll = 4590,
    IdcNewToolNoChange = 4591,
};
inline constexpr int kGlobalChangeTemplate = 369;

class CGlobalChangeDialog : public platform::Dialog {
public:
    CGlobalChangeDialog(platform::Window* owner, GlobalChangeOnePiece changePiece);
    bool OnInitDialog() override;
    void OnOK() override;  // Apply: the dialog stays open
    void OnCancel() override { EndDialog(platform::IDCANCEL); }
    bool OnCommand(int id, int code) override;

    // The class radio's code letter: 'N', 'B', 'D', 'C', 'R' or 'L'.
    char ClassLetter() const;
    // The codes the controls give now (before the size defaults of Apply).
    GlobalChangeCodes ReadCodes() const;

private:
    void ApplyClassRules();
    void UpdateSizeFields();
    void OnKindChosen();
    GlobalChangeOnePiece m_changePiece;
    NameCombos m_tools;
};

}  // namespace laymor
