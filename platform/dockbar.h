// Docking bars: a dialog bar that a frame window docks at one of its sides or that
// floats on its own. The bar is a modeless dialog built from a template; until a
// frame takes it (or without a frame) it floats as a small tool window.
#pragma once
#include "platform/ui.h"

namespace platform {

class DockingBar : public Dialog {
public:
    enum class Side { Top, Bottom, Left, Right };

    // Creates the bar's window from a template and shows it. frame: the window that
    // docks it (null: the bar floats).
    bool CreateBar(const DialogTemplate& t, Window* frame, int barId, Side side);
    bool CreateBar(ResourceKey templ, Window* frame, int barId, Side side);

    int BarId() const { return m_barId; }
    Side DockSide() const { return m_side; }
    Window* Frame() const { return m_frame; }
    bool IsFloating() const { return m_floating; }
    // Floats a docked bar or docks a floating one (a bar without a frame stays floating).
    void SetFloating(bool floating);
    // Whether the bar may dock at all: a bar that may not stays floating until docking
    // is allowed again.
    bool IsDockingAllowed() const { return m_dockingAllowed; }
    void SetDockingAllowed(bool allowed);
    // Docks the bar at a side of its frame (it floats while docking is not allowed).
    void DockAt(Side side);
    // The window system placed the bar (the user floated it, docked it at a side) or
    // showed or hid it (its close button, a restored layout): the bar takes the state
    // without handing it back.
    void NotePlaced(bool floating, Side side);
    void NoteShown(bool shown);

    // Called while the program is idle (on screen every few tenths of a second while the
    // bar shows), as the framework updated its bars' controls then: a bar sets the
    // states of its controls here.
    virtual void OnIdleUpdate() {}

    // Whether keys that the bar's controls leave reach the bar's OnKey (a calculator
    // takes typed digits); otherwise they go on to the windows around it.
    bool TakesKeys() const { return m_takesKeys; }

    // Enter and Escape in a bar do not end it as they end a dialog.
    void OnOK() override {}
    void OnCancel() override {}

protected:
    // Set before the bar is created.
    bool m_takesKeys = false;

private:
    void Placed(Window* frame, int barId, Side side);
    Window* m_frame = nullptr;
    int m_barId = 0;
    Side m_side = Side::Bottom;
    bool m_floating = true;
    bool m_dockingAllowed = true;
};

}  // namespace platform
