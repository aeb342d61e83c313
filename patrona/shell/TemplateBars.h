#pragma once
// The template tool bars of the main window: one dockable bar per group of the template
// registry, titled "Template " and the group's name, with a button per template (command
// 32000 + n, its picture the template's outline drawn as SVG, its name the template's).
// A button arms the template placement tool. The bars' docking layout is kept in the
// profile under "PrimitiveBars".

#include <memory>
#include <string>
#include <vector>

#include "platform/frame.h"

class CTemplateRegistry;
class CTemplatePlacementTool;

constexpr int FirstTemplateBarId = 59424;
constexpr int TemplateBarIdLimit = 59648;  // the first id never given
constexpr int TemplateButtonLimit = 500;   // buttons beyond get no id
constexpr int UntitledTemplateBar = 20674;
constexpr int OpenTemplateLibraryCommand = 147;
constexpr int LoadTemplatePieceCommand = 148;
constexpr int AddToTemplateLibraryCommand = 149;
constexpr int NewTemplateLibraryCommand = 151;

class CMainToolBarManager {
public:
    CMainToolBarManager();
    ~CMainToolBarManager();

    // The registry of the folder, the buttons' pictures and names; false when the
    // registry cannot be built.
    bool LoadTemplateLibrary(const std::string& folder);
    // A bar per group with its buttons, where the saved layout left it; nothing when the
    // library was not loaded.
    void CreateTemplateBars(platform::FrameWindow& frame);
    // The next free bar id for a bar of that title (string 20674 with its number when
    // empty); 0 when none is left.
    int CreateTemplateBar(platform::FrameWindow& frame, const std::string& title, std::vector<int> buttons,
                          bool visible, platform::DockingBar::Side side);

    CTemplateRegistry* Registry() const { return m_registry.get(); }
    const std::vector<int>& BarIds() const { return m_barIds; }

private:
    std::unique_ptr<CTemplateRegistry> m_registry;
    std::vector<int> m_barIds;
    bool m_created = false;
};

// The outline of a piece as a tool-bar picture: the base-size outline fitted into a
// square of the side less 2 on every side, one scale for both axes.
std::string TemplateButtonPicture(const class Celement& piece, int side);

// The saved layout of the template bars: which bars there were, shown or not, on which
// side or floating where (screen pixels, scaled to the screen's size when that changed
// since). RestoreTemplateBars applies what belongs to bars that exist.
struct CTemplateBarState {
    int id = 0;
    bool visible = true;
    platform::DockingBar::Side side = platform::DockingBar::Side::Top;
    bool floating = false;
    platform::Rect floatRect;
};
void SaveTemplateBarsLayout(platform::FrameWindow& frame, const std::vector<int>& barIds);
std::vector<CTemplateBarState> LoadTemplateBarsState();
void RestoreTemplateBars(const std::vector<CTemplateBarState>& state, platform::FrameWindow& frame);

// The template commands: 147 chooses the library, 148 takes a piece from it, 149 adds
// pieces to it, 151 stores pieces in a new one; the template buttons arm the placement
// tool.
void RegisterTemplateCommands(platform::FrameWindow* frame);
void RegisterTemplateButtons(CTemplatePlacementTool* tool, int count);
