// The dimension bar: the active document's variables in the dimension grid (which the
// document's data updates as it changes), the base-size choice of the document's sizes, and
// the grid's commands in a row of buttons (paste 32806, copy 32807, cut 32809, add
// expression 32808, delete variable 32831). A change the bar makes to the style (a base size
// chosen, a paste, a cut, an expression added, a variable deleted) is one undo step.
#pragma once

#include <functional>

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
    // Called after the bar changed the style (the frame's title then shows it modified).
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    void FillSizes();
    void BaseSizeChosen();
    // Runs a change of the document as one undo step of the whole style; true when it
    // changed the style (otherwise no step is left and the document stays as it was marked).
    bool AsOneStep(const std::function<void()>& change);
    void Changed();
    CDimGrid m_grid;
    std::function<void()> m_changed;
};

}  // namespace tailora
