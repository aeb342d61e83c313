// The dimension bar: the active document's variables in the dimension grid (which the
// document's data updates as it changes), the base-size choice of the document's sizes, and
// the grid's commands in a row of buttons (paste 32806, copy 32807, cut 32809, add
// expression 32808, delete variable 32831).
#pragma once

#include "renderix/ui/DimGrid.h"
#include "tailora/bars/DockBars.h"

namespace tailora {

class CDimensionBar : public CTailoraBar {
public:
    using CTailoraBar::CTailoraBar;
    ~CDimensionBar() override;

    bool CreateTailoraBar(platform::Window* frame, platform::ResModule module) override;
    // Shows the document's variables and sizes; null clears the bar.
    void SetDocument(CTailoraDoc* doc) override;
    CDimGrid& Grid() { return m_grid; }

    bool OnCommand(int id, int code) override;
    void OnIdleUpdate() override;
    // The grid commands' states, for the buttons and the tests.
    bool CommandEnabled(int id);

private:
    void FillSizes();
    void BaseSizeChosen();
    CDimGrid m_grid;
};

}  // namespace tailora
