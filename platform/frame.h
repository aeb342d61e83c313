// Frame windows: a program's main window with a menu bar built from a menu resource,
// tool bars of command buttons, a status bar of panes, docking bars at its sides and a
// client area in which child windows are laid out by the program.
//
// Menu items and tool-bar buttons carry command ids. Before a menu opens, and while
// the program is idle, the backend asks the frame for each command's state
// (OnUpdateCommand); a chosen item reaches OnCommand only when it is enabled.
#pragma once
#include <string>
#include <vector>

#include "platform/CommandTable.h"
#include "platform/dockbar.h"
#include "platform/ui.h"

namespace platform {

class FrameWindow : public Window {
public:
    struct ToolBar {
        int id = 0;
        std::string title;
        std::vector<int> buttons;  // command ids in order; 0 is a separator
        DockingBar::Side side = DockingBar::Side::Top;
        bool visible = true;
        // A floating bar is a small window of its own at floatRect (screen pixels; an
        // empty rectangle: where the window system puts it, at the bar's own size).
        bool floating = false;
        Rect floatRect;
    };

    // Creates the frame as a top-level window (not yet shown: ShowWindow shows it).
    bool CreateFrame(const std::string& title, const Rect& rect);

    // Menu bar (SetMenu, GetMenu of the window). Inserts a pop-up at a top-level position (clamped to the end).
    void InsertMenuPopup(int position, MenuItem popup);
    // The text of a command's first menu item, empty when no item carries it.
    std::string FindMenuItemText(int id) const;

    // The program's keys (an accelerator table). Once set they are the keys the frame
    // answers, each sending its command as a chosen item does; a menu item's key text then
    // only shows. Without a table the keys the menu items name are the frame's keys.
    void SetAccelerators(std::vector<AcceleratorKey> keys);
    const std::vector<AcceleratorKey>& Accelerators() const { return m_accelerators; }
    bool HasAccelerators() const { return !m_accelerators.empty(); }

    // Tool bars. A bar's id is also the command that shows or hides it (checked while shown).
    void AddToolBar(ToolBar bar);
    const std::vector<ToolBar>& ToolBars() const { return m_toolBars; }
    void ShowToolBar(int id, bool show);
    bool IsToolBarVisible(int id) const;
    // Null when no bar has the id.
    const ToolBar* FindToolBar(int id) const;
    // Docks a bar at a side, or floats it at a rectangle (a restored layout).
    void PlaceToolBar(int id, DockingBar::Side side, bool floating, const Rect& floatRect);
    // The window system placed a bar (the user docked it at a side, floated it or moved
    // its window): the frame takes the state without handing it back.
    void NoteToolBarPlaced(int id, DockingBar::Side side, bool floating, const Rect& floatRect);

    // Status bar: the panes' widths in pixels (0 hides a pane's text) and texts.
    void SetStatusPanes(std::vector<int> widths);
    void SetPaneWidth(int pane, int width);
    void SetPaneText(int pane, const std::string& text);
    std::string GetPaneText(int pane) const;
    int GetPaneWidth(int pane) const;
    int PaneCount() const { return int(m_panes.size()); }
    // The pane in which a command's prompt shows while the pointer rests on its menu item
    // or button (none at first).
    void SetMessagePane(int pane) { m_messagePane = pane; }
    // The pointer rests on a command's item or button, or (0) has left them: the command's
    // prompt shows over the message pane's own text, which comes back afterwards. A text
    // the program sets in that pane meanwhile ends the prompt.
    void ShowCommandPrompt(int id);
    // What a pane shows: its text, or the prompt over it.
    std::string ShownPaneText(int pane) const;
    // The status bar's progress control: a percent (0 to 100) shows it at that position,
    // a negative one takes it away (none at first).
    void SetStatusProgress(int percent);
    int StatusProgress() const { return m_progress; }
    // The status bar shown or hidden as a whole (shown at first).
    void ShowStatusBar(bool show);
    bool IsStatusBarVisible() const { return m_statusVisible; }

    // The client area between the bars. The backend reports its size; headless it is
    // the window's own size.
    Size ClientSize() const { return m_clientSize; }
    void SetClientSize(Size s);
    virtual void OnClientSize(int cx, int cy)
    {
        (void)cx;
        (void)cy;
    }

    // Commands.
    virtual void OnUpdateCommand(int id, CommandUI& ui)
    {
        (void)id;
        (void)ui;
    }
    CommandUI QueryCommand(int id);
    // A menu item or button was chosen: the command runs when it is enabled; false
    // when it is disabled.
    bool UserCommand(int id);
    // The menus and buttons ask for their states again.
    void UpdateCommandUI();

    // The user (or the window system) asks the frame to close. The default destroys
    // the window; a program may refuse by returning false.
    virtual bool OnClose();

    // Document windows: child windows that lie in the client area each in a window of its
    // own (with a title bar, on Qt inside a QMdiArea, maximised when added), one of them
    // the active one. Headless they are a list. The program creates and destroys them;
    // the frame only holds them.
    void AddMdiChild(Window* child);
    // Takes a child off the list (before it is destroyed); the next one becomes active
    // when it was the active one.
    void RemoveMdiChild(Window* child);
    // Makes a child of the list the active one (null: none) and brings it to the front.
    void MdiActivate(Window* child);
    Window* MdiGetActive() const { return m_mdiActive; }
    const std::vector<Window*>& MdiChildren() const { return m_mdiChildren; }
    // The user activated another document window (or the active one went): the program
    // follows with its menus and bars. Called after the frame took the new active child.
    virtual void OnMdiActivate(Window* child) { (void)child; }
    // The user closes a document window through its own window. The default takes it
    // off the list and destroys it; a program may ask first and keep it (false).
    virtual bool OnMdiChildClose(Window* child);
    // From the window system: the user activated or closed a document window.
    void UserMdiActivate(Window* child);
    bool UserMdiClose(Window* child);

    void OnSize(int cx, int cy) override;

private:
    std::vector<ToolBar> m_toolBars;
    std::vector<AcceleratorKey> m_accelerators;
    struct Pane {
        int width = 0;
        std::string text;
    };
    std::vector<Pane> m_panes;
    Size m_clientSize;
    bool m_clientFromBackend = false;
    bool m_statusVisible = true;
    int m_messagePane = -1;
    int m_progress = -1;
    std::string m_prompt;  // shown over the message pane while not empty
    std::vector<Window*> m_mdiChildren;
    Window* m_mdiActive = nullptr;
};

// A command's texts in its string resource "prompt\nname": the sentence for the status
// bar, and the short name its button's tip and its menu item carry. Empty where missing.
std::string CommandPrompt(int id);
std::string CommandName(int id);

// Every command id of a menu tree (separators and pop-ups left out), in menu order.
std::vector<int> MenuCommandIds(const std::vector<MenuItem>& menu);

}  // namespace platform
