// Relate Piece to Stripes (CONNECT): a placed piece's reference point (a corner or the
// centre of its box, or an internal with a stripe adjust number) related to the marker's
// vertical and horizontal stripes, tested by moving the piece to typed offsets, and stored
// in the piece for the stripe adjustment of placing.
#pragma once

#include <vector>

#include "lumdialogs/ShownNumbers.h"
#include "platform/ui.h"

namespace laymor {

enum RelateStripesControl : int {
    IdcRelateOffsetX = 4275,
    IdcRelateOffsetY = 4276,
    IdcRelatePreview = 4277,
    IdcRelateTest = 4278,
    IdcRelateUnitGroup = 4279,
    IdcRelateNumber = 4280,
    IdcRelateKinds = 4405,
    IdcRelatePrevious = 4406,
    IdcRelateNext = 4407,
    IdcRelateUseX = 4408,
    IdcRelateDots = 4409,
    IdcRelateUseY = 4410,
};

class CRelateStripesDlg : public platform::Dialog {
public:
    CRelateStripesDlg(platform::Window* parent, int item);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

    struct Candidate {
        int kind, number, index;
    };
    std::vector<Candidate> m_candidates;
    int m_current = 0;  // candidate, or without candidates the point 0 to 4
    double m_offsetX = 0.0, m_offsetY = 0.0;
    double m_movedX = 0.0, m_movedY = 0.0;
    // The offset fields' texts as filled, with the offsets (cm) they stand for.
    CShownNumbers m_shown;

private:
    int ReferenceIndex() const;
    void Measure();
    void Refresh(bool selectKind);
    void EnableControls();
    bool TestOffsets();
    std::vector<int> m_kinds;
    int m_item;
};

// Shows the dialog for the placed item (the slot the stripe adjustment calls).
void RelatePieceToStripesDialog(platform::Window* parent, int item);

}  // namespace laymor
