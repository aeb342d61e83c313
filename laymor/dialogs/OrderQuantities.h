// Around the order: the label of a style and size in lists, the total quantities of the
// pieces from their bundles, and the choice of what of a block-fused marker to plot.
#pragma once

#include <string>

#include "platform/ui.h"

namespace laymor {

// The style's file name without folder and extension ("***" paths: the rest after the
// stars), then ":" and the size's name when sizeIndex is 0 or above.
std::string StyleSizeLabel(int styleIndex, int sizeIndex);

// The total quantity of every piece of the style (-1: all styles) from its quantity per
// bundle: a composite 0 (and no placed copies, no name); a fixed total kept; a piece
// without a size its quantity per bundle; else that times its size's bundles.
void RecomputePieceQuantities(int styleIndex);

// BLOCK_FUSE_PLOT: what of a block-fused marker to plot.
enum BlockFusePlotItem : int {
    IdcPlotAllNested = 4530,
    IdcPlotWithoutBlocks = 4526,
    IdcPlotWithBlockSpaces = 4527,
    IdcPlotAllBlocks = 4528,
    IdcPlotSelectedBlock = 4529,
};
// The dialog's result as the block plot takes it: 0 cancelled; 1 the marker without
// blocks (also when there is no block); -1 all nested pieces; -2 with block spaces; -3
// the contents of all blocks; item index + 2 the contents of one block (the selected one,
// or the only one).
class CBlockFusePlotDlg : public platform::Dialog {
public:
    CBlockFusePlotDlg(platform::Window* parent);
    int DoModal() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override { EndDialog(0); }

private:
    void ShowPicture(int button);
    int m_blocks = 0;
    int m_selectedBlock = -1;  // -1 none; -2 more than one selected
    int m_firstBlock = -1;
};

}  // namespace laymor
