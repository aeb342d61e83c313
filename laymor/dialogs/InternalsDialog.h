// The Internals dialog (364): the internals of one piece shown one at a time with a
// preview of the piece, numbered in cutting order; kind conversions, mode, stop, cutting
// time, stripe adjustment, sizes and tool of the shown internal; its direction reversed,
// deleted; the cutting sequence rearranged. Works on `InternalsEdit().CurrentInternalsPiece`
// and reports stored changes through `InternalsEdit().InternalsModified`.
#pragma once

#include <memory>

#include "laymor/marker/MarkerRecords.h"
#include "laymor/output/PiecePreview.h"
#include "lumdialogs/LumDialog.h"

class CLumCombo;

namespace laymor {

enum : int {
    IddInternals = 364,
    IdcInternalsPreview = 4388,
    IdcInternalsApply = 4393,
    IdcInternalsPosition = 4394,
    IdcInternalsNumbers = 4395,
    IdcInternalsSize = 4390,
    IdcInternalsSize2 = 4392,
    IdcInternalsStripe = 4387,
    IdcInternalsTool = 4558,
    IdcInternalsSet = 7,
    IdcInternalsSort = 8,
    IdcInternalsForward = 6,
    IdcInternalsPrevious = 9,
    IdcInternalsNext = 4,
    IdcInternalsInverse = 5,
    IdcInternalsDelete = 3,
};

class CSpecialsDlg : public CLumDialog {
public:
    CSpecialsDlg(platform::Window* parent, platform::ResModule resources);
    ~CSpecialsDlg() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnDrawItem(platform::DrawItem& item) override;
    void OnMouse(const platform::MouseEvent& e) override;

    void ShowInternal(int step);
    void ApplyInternalEdits();
    void MoveInternalToPosition();
    void DeleteShownInternal();
    void SortInternalsCommand();
    void InverseShownInternal();
    void MoveInternalForward();
    // The internal nearest to a world point (earlier ones win ties), -1 none.
    int InternalNearestTo(double x, double y) const;
    double Zoom() const { return m_zoom.factor; }

private:
    InternalObject* Shown();
    int Count() const;
    void ShowInternalMode(InternalObject& o);
    void ShowSizes(const InternalObject& o);
    void AskToStorePending();
    void Repaint();
    platform::Rect PreviewRect() const;

    PreviewZoom m_zoom;
    InternalObject m_shown;
    std::unique_ptr<CLumCombo> m_tools;
};

// The Internals command on a piece: the dialog on the record holding its internals, then
// the copies redrawn and the marker marked modified when something was stored.
void EditPieceInternals(PieceRecord* piece);

}  // namespace laymor
