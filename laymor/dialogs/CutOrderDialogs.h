// The cut and plot order of the placed pieces: Cut/Plot Order Optimization (CUTTER_ORDER),
// which reorders a range of pieces, chooses their start points and directions, keeps to a
// page of the output device and finds the lines pieces share; and the cut chain of one
// piece edited in the cut-contour dialog.
#pragma once

#include "laymor/marker/MarkerRecords.h"
#include "lumdialogs/ShownNumbers.h"
#include "platform/ui.h"

namespace laymor {

enum CutOrderControl : int {
    IdcCutMaxAngle = 1000,
    IdcCutMaxDistance = 1001,
    IdcCutMinLength = 1002,
    IdcCutMinLengthUnit = 1003,
    IdcCutMaxDistanceUnit = 1004,
    IdcCutPageX = 4419,
    IdcCutPageY = 4420,
    IdcCutUsePage = 4421,
    IdcCutFrom = 4423,
    IdcCutTo = 4424,
    IdcCutFromTop = 4434,
    IdcCutChooseStart = 4435,
    IdcCutChangeOrder = 4437,
    IdcCutSharedLines = 4438,
    IdcCutOptimize = 4545,
    IdcCutKeepDirection = 4546,
    IdcCutClockwise = 4547,
    IdcCutCounterClockwise = 4548,
    IdcCutBorderDown = 4575,
    IdcCutBorderUp = 4576,
    IdcCutBorderLeft = 4577,
    IdcCutBorderRight = 4578,
};

// The output manager's plotter section for [Plotter] NumDefPlotter: "pltr" + -n for a
// negative n, "pltr" + (n + 1) otherwise.
std::string PlotterSectionName(int plotterNumber);

class CCutOrderDlg : public platform::Dialog {
public:
    explicit CCutOrderDlg(platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    // The first placed piece the last OK optimised (0-based); -1 before.
    int m_from = -1;

private:
    void EnableControls();
    void CheckRange();

    std::string m_settingsFile, m_section;
    double m_breakOnNotches = 0.0;
    // The length and angle fields' texts as filled, with the values they stand for.
    CShownNumbers m_shown;
};

// Said when the piece picked for its cut order is a kept group or a block.
inline constexpr const char* kNoGroupCutOrder =
    "A kept group or a block has no cut order of its own: pick one of its pieces.";

// Edits the cut chain of a placed piece (target >= 0, or -2: the one selected), or, with
// target -3, of the given record; without a placed target, of the piece selected in the
// piece bar. position (when given) is the placed piece's place in the order, which the user
// may change. 1 when a chain was stored; a group or a block is refused with kNoGroupCutOrder.
int EditPieceCutChain(platform::Window* owner, int target, PieceRecord* record, int* position);

}  // namespace laymor
