// The all sizes information dialog (template 362, "All Sizes Info..."): one pattern piece
// edited in all its sizes at once (every record of its style with its piece number), each
// group of fields written by its own Apply. Modeless for the whole program in the full
// edition (the classic layer's AllSizesWindow); a piece of a single-size style, a block
// or a composite goes to the piece information dialog instead.
#pragma once

#include "laymor/dialogs/PieceDialogFields.h"
#include "platform/ui.h"

namespace laymor {

enum AllSizesControl : int {
    IdcSizesStyle = 4403,
    IdcSizesName = 4011,
    IdcSizesCode = 4023,
    IdcSizesDescription = 4024,
    IdcSizesNamesApply = 4003,
    IdcSizesOrientNone = 4111,
    IdcSizesOrientLeft = 4112,
    IdcSizesOrientRight = 4113,
    IdcSizesOrientApply = 4006,
    IdcSizesOppositeNone = 4611,
    IdcSizesOppositeUpDown = 4612,
    IdcSizesOppositeLeftRight = 4613,
    IdcSizesOppositeApply = 4009,
    IdcSizesOneWay = 4016,
    IdcSizesTwoWay = 4017,
    IdcSizesAnyWay = 4018,
    IdcSizesFourWay = 4019,
    IdcSizesRotationApply = 4004,
    IdcSizesTilt = 4025,
    IdcSizesTiltApply = 4469,
    IdcSizesFlipNone = 4621,
    IdcSizesFlipX = 4622,
    IdcSizesFlipY = 4623,
    IdcSizesFlipApply = 4102,
    IdcSizesFoldUpDown = 1246,
    IdcSizesFoldLeftRight = 1247,
    IdcSizesFoldApply = 4007,
    IdcSizesPlies = 4013,
    IdcSizesRemainders = 4015,
    IdcSizesQuantity = 4012,
    IdcSizesQuantityApply = 4000,
    IdcSizesLocked = 4014,
    IdcSizesLockedApply = 4002,
    IdcSizesBuffer = 4010,
    IdcSizesAround = 1009,
    IdcSizesUp = 1010,
    IdcSizesDown = 1011,
    IdcSizesRight = 1012,
    IdcSizesLeft = 1013,
    IdcSizesBufferApply = 4001,
    IdcSizesLabelMin = 2080,
    IdcSizesLabelMax = 2079,
    IdcSizesLabelParallel = 4507,
    IdcSizesLabelApply = 4168,
    IdcSizesMaterial = 4467,
    IdcSizesMaterialApply = 4020,
    IdcSizesTool = 4558,
    IdcSizesToolApply = 2089,
    IdcSizesQuality = 4466,
    IdcSizesQualityApply = 4008,
    IdcSizesSortSequence = 2096,
};
inline constexpr int kAllSizesTemplate = 362;
// The command that opens the piece information dialog.
inline constexpr int kPieceInfoCommand = 22;

class CAllSizesDialog : public CPieceWindow {
public:
    CAllSizesDialog();

    bool OnInitDialog() override;
    void OnClose() override;
    bool OnCommand(int id, int code) override;

    int StyleIndex() const { return m_style; }
    int PieceNumber() const { return m_pieceNumber; }

private:
    template <class F>
    void ForEachSize(bool skipBlocks, bool skipComposites, F&& apply);
    void ApplyBuffer();
    void ApplyLabels();
    int m_style = 0, m_pieceNumber = 0, m_index = -1;
    bool m_redirect = false;
    NameCombos m_names;
    // The label size fields' texts as filled, with the sizes (cm) they stand for.
    CShownNumbers m_shown;
};

}  // namespace laymor
