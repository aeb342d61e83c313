// Holes and Internal Contours ("HOLES"): the holes, islands, internal contours and circles of
// one piece in a preview, one current; walked by level and sequence, converted, deleted,
// opened or closed, reordered, turned over by area range; OK applies the tree to the piece.
#pragma once

#include "laymor/marker/MarkerRecords.h"
#include "laymor/output/PiecePreview.h"
#include "platform/ui.h"

namespace laymor {

enum : int {
    IdcHolesPreview = 4388,
    IdcHolesHole = 4400,
    IdcHolesContour = 4371,
    IdcHolesClosed = 4399,
    IdcHolesChangeType = 4393,
    IdcHolesDelete = 3,
    IdcHolesCutOrder = 10,
    IdcHolesArea = 4397,
    IdcHolesPerimeter = 4398,
    IdcHolesMin = 4402,
    IdcHolesMax = 4403,
    IdcHolesToContours = 5,
    IdcHolesToHoles = 8,
    IdcHolesNumbers = 4395,
    IdcHolesPrevious = 9,
    IdcHolesNext = 4,
    IdcHolesSequence = 4394,
    IdcHolesSet = 7,
    IdcHolesLevel = 4404,
    IdcHolesPrevLevel = 4405,
    IdcHolesNextLevel = 4406,
    kDeleteInsideQuestion = 10295,
};

class CHolesDialog : public platform::Dialog {
public:
    explicit CHolesDialog(platform::Window* owner);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnDrawItem(platform::DrawItem& item) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void EditCutOrder();
    void UpdateHolesDialog();
    double Zoom() const { return m_zoom.factor; }

private:
    void ChangeType();
    void GlobalSet(bool toHoles);
    double AreaLimit(int item);
    void Repaint();

    PreviewZoom m_zoom;
};

// The command: the tree of the piece (its net record when buffered) in the dialog, applied
// on OK; the copies redrawn and the marker marked modified when something changed.
void EditHolesAndContours(PieceRecord* piece);

}  // namespace laymor
