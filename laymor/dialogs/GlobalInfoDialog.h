// The Global Piece Information dialog (template 367, command "Global Info"): piece
// properties set for many pieces at once, each group applied on its own Apply to every
// piece in the scope (all pieces, the selected ones, the pieces of one style and size),
// and the net area and weight of every style and size.
#pragma once

#include <string>

#include "laymor/dialogs/PieceDialogFields.h"
#include "platform/ui.h"

namespace laymor {

enum GlobalInfoControl : int {
    IdcGlobalSelectedOnly = 4468,
    IdcGlobalSizeOnly = 2090,
    IdcGlobalSetList = 2091,
    IdcGlobalWeightPerArea = 2092,
    IdcGlobalRecalc = 2093,
    IdcGlobalWeightLabel = 2094,
    IdcGlobalSetHeader = 2095,
    IdcGlobalBuffer = 2071,
    IdcGlobalBufferApply = 2072,
    IdcGlobalBufferLabel = 4658,
    IdcGlobalAround = 1009,
    IdcGlobalUp = 1010,
    IdcGlobalDown = 1011,
    IdcGlobalRight = 1012,
    IdcGlobalLeft = 1013,
    IdcGlobalQuantity = 4012,
    IdcGlobalQuantityApply = 4458,
    IdcGlobalOneWay = 2081,
    IdcGlobalTwoWay = 2082,
    IdcGlobalAnyWay = 2083,
    IdcGlobalFourWay = 2084,
    IdcGlobalRotationApply = 2088,
    IdcGlobalFlipNone = 4640,
    IdcGlobalFlipX = 4641,
    IdcGlobalFlipY = 4642,
    IdcGlobalFlipApply = 2076,
    IdcGlobalTilt = 4013,
    IdcGlobalTiltApply = 4469,
    IdcGlobalLocked = 2073,
    IdcGlobalLockedApply = 2074,
    IdcGlobalMaterial = 4467,
    IdcGlobalMaterialApply = 4020,
    IdcGlobalTool = 4558,
    IdcGlobalToolApply = 2089,
    IdcGlobalQuality = 4466,
    IdcGlobalQualityApply = 4008,
    IdcGlobalLabelCaption = 2077,
    IdcGlobalLabelMin = 2080,
    IdcGlobalLabelMax = 2079,
    IdcGlobalLabelParallel = 4428,
    IdcGlobalLabelApply = 2078,
    IdcGlobalTextCaption = 3081,
    IdcGlobalTextMin = 2085,
    IdcGlobalTextMax = 2087,
    IdcGlobalTextDefault = 4427,
    IdcGlobalTextApply = 2086,
    IdcGlobalName = 4011,
    IdcGlobalCode = 4023,
    IdcGlobalDescription = 4024,
    IdcGlobalNamesApply = 4003,
    IdcGlobalScaleX = 2099,
    IdcGlobalScaleY = 2097,
    IdcGlobalScaleApply = 2098,
    IdcGlobalCuttingSequence = 2096,
};
inline constexpr int kGlobalInfoTemplate = 367;

class CGlobalInfoDlg : public platform::Dialog {
public:
    explicit CGlobalInfoDlg(platform::Window* owner);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override { EndDialog(platform::IDCANCEL); }

    // The scope's size filter: style and size -1 when the size box is unchecked; false
    // (after "Must select a set") when it is checked without a chosen line.
    bool PieceSizeFilter(int* style, int* size);
    int FillSetAreaList();

private:
    // Runs the apply on every piece in the scope (blocks never; composites only when
    // taken); false when the size filter refused.
    template <class F>
    bool ForEachPiece(bool composites, F&& apply);
    void ApplyBuffer();
    void ApplyQuantity();
    void ApplyRotation();
    void ApplyFlip();
    void ApplyTilt();
    void ApplyLocked();
    void ApplyText(int field, int which);
    void ApplyLabels();
    void ApplyInternalTexts();
    void ShowTextSizes(double least, double most);
    void ApplyNames();
    void ApplyScale();
    void ApplyCuttingSequence();
    NameCombos m_names;
    // The text size fields' texts as filled, with the sizes (cm) they stand for.
    CShownNumbers m_shown;
};

// The weight per area unit the set list multiplies by (kept while the program runs).
double& GlobalWeightPerArea();

}  // namespace laymor
