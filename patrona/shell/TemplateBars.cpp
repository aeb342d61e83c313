// The template tool bars, their pictures and layout, and the template commands.
#include "patrona/shell/TemplateBars.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "lumdialogs/FileSelect.h"
#include "patrona/canvas/Board.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/designfile/TemplateRegistry.h"
#include "patrona/edittools/TemplatePlacementTool.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/TemplateLibraryDlg.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

// The start of the section names: "PrimitiveBars-Summary" holds the count and the screen size,
// "PrimitiveBars-Bar0" and so on hold one bar each.
constexpr const char* LayoutSection = "PrimitiveBars";

// The profile holds the enumerator's own number, while SideOf reads fixed numbers back. Bottom,
// Left and Right therefore have to stay 1, 2 and 3, or a saved bar returns on another side.
int SideCode(platform::DockingBar::Side side) { return static_cast<int>(side); }

platform::DockingBar::Side SideOf(int code)
{
    using S = platform::DockingBar::Side;
    // Top also takes in a missing or unknown number, so a damaged profile still gives a usable
    // side.
    switch (code) {
    case 1: return S::Bottom;
    case 2: return S::Left;
    case 3: return S::Right;
    default: return S::Top;
    }
}

std::string Res(int id, const char* fallback)
{
    const std::optional<std::string> text = platform::LoadResString(id);
    return text && !text->empty() ? *text : fallback;
}

}  // namespace

// Finds the bounds of the outline, then writes it as one closed SVG path, scaled and centred in
// the square.
std::string TemplateButtonPicture(const Celement& piece, int side)
{
    const int n = piece.GetPointCount();
    // The start values lie beyond any real coordinate, so the first point replaces all four.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < n; ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        x0 = std::min(x0, p->GetX()), x1 = std::max(x1, p->GetX());
        y0 = std::min(y0, p->GetY()), y1 = std::max(y1, p->GetY());
    }
    const double room = side - 4.0;
    // The longer side of the outline fills the room, and 1e-6 keeps a single point from dividing
    // by zero. With a side of 24 the room is 20; a piece 40 wide and 10 high gets the scale 0.5.
    const double scale = n > 0 ? room / std::max({x1 - x0, y1 - y0, 1e-6}) : 1.0;
    // The shorter side is centred in what remains. For that piece of 40 by 10, ox is 2 and oy is 2
    // + (20 - 5) / 2 = 9.5, so its top edge lies at 9.5 and its bottom edge at 14.5.
    const double ox = 2.0 + (room - (x1 - x0) * scale) / 2.0, oy = 2.0 + (room - (y1 - y0) * scale) / 2.0;
    // y grows downwards in the picture.
    std::string d;
    // Enough for a point, since the scaled coordinates stay within the picture.
    char point[64];
    for (int i = 0; i < n; ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        std::snprintf(point, sizeof point, "%c%.2f %.2f ", i == 0 ? 'M' : 'L', ox + (p->GetX() - x0) * scale,
                      oy + (y1 - p->GetY()) * scale);
        d += point;
    }
    d += "Z";
    char head[160];
    std::snprintf(
        head, sizeof head,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n", side,
        side, side, side);
    return std::string(head) + "  <path d=\"" + d +
           "\" fill=\"#ffffff\" stroke=\"#1f2933\" stroke-width=\"1.5\" "
           "stroke-linejoin=\"round\"/>\n</svg>\n";
}

CMainToolBarManager::CMainToolBarManager() = default;
CMainToolBarManager::~CMainToolBarManager() = default;

bool CMainToolBarManager::LoadTemplateLibrary(const std::string& folder)
{
    // The registry is built in a local pointer and moved into the member at the end, so a folder
    // that fails leaves an earlier registry and m_created as they were.
    auto registry = std::make_unique<CTemplateRegistry>();
    if (!registry->LoadTemplates(folder))
        return false;
    // The buttons' names and pictures, and the names of the bars, in a module of their
    // own that joins the program's resource chain.
    auto module = std::make_unique<platform::ResourceModule>("patrona_templates");
    // CreateTemplateBars stops at the same limit, so a button it makes has its name and picture
    // here.
    const int count = std::min(registry->GetSize(), TemplateButtonLimit);
    for (int i = 0; i < count; ++i) {
        const Celement* piece = registry->GetAt(i);
        // One string carries two texts: the sentence before the line break and the short name
        // after it.
        module->AddString(FirstTemplateId + i,
                          "Places the template " + piece->GetName() + "\n" + piece->GetName());
        module->AddSvgPicture(FirstTemplateId + i, TemplateButtonPicture(*piece, 24));
    }
    // Ids are counted up in the order of the groups, the order in which CreateTemplateBars makes
    // the bars. A text therefore meets its bar as long as the ids from FirstTemplateBarId on are
    // still free in the frame at that time.
    int bar = FirstTemplateBarId;
    for (const CTemplateGroup& group : registry->Groups()) {
        // The range holds 59648 - 59424 = 224 bars; groups beyond that get no text.
        if (bar >= TemplateBarIdLimit)
            break;
        const std::string title = "Template " + group.name;
        module->AddString(bar++, "Shows or hides the template bar\n" + title);
    }
    // A start of the program in the same process (tests) finds the module it made before.
    platform::AddToResourceChain(platform::RegisterResourceModule(std::move(module)));
    m_registry = std::move(registry);
    m_created = true;
    return true;
}

// Gives the bar the lowest free id in the range, adds it to the frame and notes the id in
// m_barIds.
int CMainToolBarManager::CreateTemplateBar(platform::FrameWindow& frame, const std::string& title,
                                           std::vector<int> buttons, bool visible,
                                           platform::DockingBar::Side side)
{
    int id = FirstTemplateBarId;
    // Looks through all tool bars of the frame, not just those in m_barIds, so an id used by some
    // other bar is passed over.
    auto taken = [&frame](int candidate) {
        return std::any_of(frame.ToolBars().begin(), frame.ToolBars().end(),
                           [candidate](const auto& b) { return b.id == candidate; });
    };
    while (id < TemplateBarIdLimit && taken(id))
        ++id;
    if (id >= TemplateBarIdLimit)
        return 0;
    platform::FrameWindow::ToolBar bar;
    bar.id = id;
    bar.title = title;
    if (bar.title.empty()) {
        char caption[80];
        // The number in the caption counts from 1: id 59424 gives 1 and id 59430 gives 7.
        std::snprintf(caption, sizeof caption, Res(UntitledTemplateBar, "Template bar %d").c_str(),
                      id - 59423);
        bar.title = caption;
    }
    bar.buttons = std::move(buttons);
    bar.visible = visible;
    bar.side = side;
    frame.AddToolBar(std::move(bar));
    // SaveTemplateBarsLayout needs a list of ids like this one to tell the template bars from the
    // frame's other bars.
    m_barIds.push_back(id);
    return id;
}

// Needs a successful LoadTemplateLibrary first. Side and visibility come from the saved layout
// here; a floating position is applied by RestoreTemplateBars, once the bars exist.
void CMainToolBarManager::CreateTemplateBars(platform::FrameWindow& frame)
{
    if (!m_created || !m_registry)
        return;
    const std::vector<CTemplateBarState> saved = LoadTemplateBarsState();
    // The registry index of the group's first template. Groups of 3 and 2 templates start at 0 and
    // 3, so their buttons are FirstTemplateId + 0 to 2 and + 3 to 4. This relies on the registry
    // holding its templates group after group, in the order of Groups().
    int first = 0;
    int expected = FirstTemplateBarId;
    for (const CTemplateGroup& group : m_registry->Groups()) {
        std::vector<int> buttons;
        for (int i = 0; i < group.count && first + i < TemplateButtonLimit; ++i)
            buttons.push_back(FirstTemplateId + first + i);
        // Advances by the whole group even when the limit cut its buttons, so the index stays in
        // step with the registry.
        first += group.count;
        bool visible = true;
        platform::DockingBar::Side side = platform::DockingBar::Side::Top;
        // A bar without a saved entry keeps the defaults, shown at the top. Entries are matched by
        // id, not by title.
        for (const CTemplateBarState& s : saved)
            if (s.id == expected) {
                visible = s.visible;
                side = s.side;
            }
        // 0 means that the ids are used up, so the groups that follow could get no bar either.
        if (CreateTemplateBar(frame, "Template " + group.name, std::move(buttons), visible, side) == 0)
            break;
        ++expected;
    }
}

// Writes one section per template bar and then the summary that tells LoadTemplateBarsState how
// many to read.
void SaveTemplateBarsLayout(platform::FrameWindow& frame, const std::vector<int>& barIds)
{
    const std::string summary = std::string(LayoutSection) + "-Summary";
    const platform::Size screen = platform::ScreenSize();
    int n = 0;
    for (const auto& bar : frame.ToolBars()) {
        if (std::find(barIds.begin(), barIds.end(), bar.id) == barIds.end())
            continue;
        // n counts just the bars that are written, so the sections are numbered without gaps even
        // when other bars stand between them in the frame.
        const std::string section = std::string(LayoutSection) + "-Bar" + std::to_string(n++);
        platform::WriteProfileString(platform::kVelmoraIni, section, "BarID", std::to_string(bar.id));
        platform::WriteProfileString(platform::kVelmoraIni, section, "Visible",
                                     frame.IsToolBarVisible(bar.id) ? "1" : "0");
        platform::WriteProfileString(platform::kVelmoraIni, section, "Docking",
                                     std::to_string(SideCode(bar.side)));
        platform::WriteProfileString(platform::kVelmoraIni, section, "Floating", bar.floating ? "1" : "0");
        // The loader reads the position and size only when Floating is 1, so a docked bar needs
        // none.
        if (bar.floating) {
            const platform::Rect& r = bar.floatRect;
            platform::WriteProfileString(platform::kVelmoraIni, section, "XPos", std::to_string(r.left));
            platform::WriteProfileString(platform::kVelmoraIni, section, "YPos", std::to_string(r.top));
            platform::WriteProfileString(platform::kVelmoraIni, section, "Width", std::to_string(r.Width()));
            platform::WriteProfileString(platform::kVelmoraIni, section, "Height",
                                         std::to_string(r.Height()));
        }
        // The name is not read back by LoadTemplateBarsState; BarID alone ties the section to its
        // bar.
        platform::WriteProfileString(platform::kVelmoraIni, section, "Name", bar.title);
    }
    // Sections left from an earlier layout with more bars may remain in the profile, but this
    // count keeps the loader from reading them.
    platform::WriteProfileString(platform::kVelmoraIni, summary, "Bars", std::to_string(n));
    platform::WriteProfileString(platform::kVelmoraIni, summary, "ScreenCX", std::to_string(screen.cx));
    platform::WriteProfileString(platform::kVelmoraIni, summary, "ScreenCY", std::to_string(screen.cy));
}

std::vector<CTemplateBarState> LoadTemplateBarsState()
{
    const std::string summary = std::string(LayoutSection) + "-Summary";
    // A damaged count is held to the number of ids there are, 224, so the loop below stays short.
    const int bars = std::clamp(platform::GetProfileInt(platform::kVelmoraIni, summary, "Bars", 0), 0,
                                TemplateBarIdLimit - FirstTemplateBarId);
    // Positions saved on a screen of another size keep their share of it.
    const int savedCx = platform::GetProfileInt(platform::kVelmoraIni, summary, "ScreenCX", 0);
    const int savedCy = platform::GetProfileInt(platform::kVelmoraIni, summary, "ScreenCY", 0);
    const platform::Size screen = platform::ScreenSize();
    // With a saved width of 1920 and a present one of 1280, x 960 becomes 960 * 1280 / 1920 = 640.
    // The product is formed in 64 bits because it can exceed an int. A profile without a screen
    // size gives 0 and leaves the value as it is.
    auto scale = [](int v, int now, int saved) {
        return saved > 0 && now > 0 && now != saved ? int(int64_t(v) * now / saved) : v;
    };
    std::vector<CTemplateBarState> state;
    for (int i = 0; i < bars; ++i) {
        const std::string section = std::string(LayoutSection) + "-Bar" + std::to_string(i);
        CTemplateBarState s;
        s.id = platform::GetProfileInt(platform::kVelmoraIni, section, "BarID", 0);
        // A section without a BarID reads as 0 and is dropped here, like an id from outside the
        // range.
        if (s.id < FirstTemplateBarId || s.id >= TemplateBarIdLimit)
            continue;
        s.visible = platform::GetProfileInt(platform::kVelmoraIni, section, "Visible", 1) != 0;
        s.side = SideOf(platform::GetProfileInt(platform::kVelmoraIni, section, "Docking", 0));
        s.floating = platform::GetProfileInt(platform::kVelmoraIni, section, "Floating", 0) != 0;
        if (s.floating) {
            const int x =
                scale(platform::GetProfileInt(platform::kVelmoraIni, section, "XPos", 0), screen.cx, savedCx);
            const int y =
                scale(platform::GetProfileInt(platform::kVelmoraIni, section, "YPos", 0), screen.cy, savedCy);
            // Width and height are not scaled with the screen, just held to 0 to 10000, so that a
            // damaged entry cannot give a rectangle turned inside out.
            const int w =
                std::clamp(platform::GetProfileInt(platform::kVelmoraIni, section, "Width", 0), 0, 10000);
            const int h =
                std::clamp(platform::GetProfileInt(platform::kVelmoraIni, section, "Height", 0), 0, 10000);
            s.floatRect = {x, y, x + w, y + h};
        }
        state.push_back(s);
    }
    return state;
}

// Has to run after CreateTemplateBars, since an entry whose bar is not in the frame is passed over
// silently.
void RestoreTemplateBars(const std::vector<CTemplateBarState>& state, platform::FrameWindow& frame)
{
    for (const CTemplateBarState& s : state)
        for (const auto& bar : frame.ToolBars())
            if (bar.id == s.id) {
                // A docked bar carries the empty default rectangle; s.floating tells that it does
                // not count.
                frame.PlaceToolBar(s.id, s.side, s.floating, s.floatRect);
                frame.ShowToolBar(s.id, s.visible);
                break;
            }
}

namespace {

// A library file from the file dialog: open (147) or save (151). False when cancelled.
bool ChooseTemplateFile(int open, int titleId, platform::Window* parent, std::string& path)
{
    // The filter is made of pairs of text and pattern parted by bars. The tail closes the list
    // with a double bar, so a text in the resources has to bring that too.
    const std::string filter = "(*.tpl)|*.tpl|" + Res(TemplateFilterTail, "All files (*.*)|*.*||");
    const std::string title = Res(titleId, open ? "Open template library" : "New template library");
    std::string chosen, extension;
    if (!SelectAllFile(open, open ? "*.tpl" : "", title.c_str(), filter.c_str(), "tpl", parent, chosen,
                       extension) ||
        chosen.empty())
        return false;
    // Set on success only: a cancelled dialog leaves the caller's path untouched.
    path = chosen;
    return true;
}

// A library is read only from a regular file that may be read: a pipe or a device would
// hold the program up waiting for data.
bool LibraryReadable(const std::string& path)
{
    // An empty file passes as well; every other problem counts as unreadable.
    const DesignOpenProblem problem = ProbeDesignPath(path);
    return problem == DesignOpenProblem::None || problem == DesignOpenProblem::Empty;
}

void TellTemplateProblem(int id, const char* fallback)
{
    AppMessageBox(Res(id, fallback), platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
}

// The chosen entry becomes the design's template piece, in place of the one before: last
// in the piece array, off the board, shown in the template window.
void MakeTemplatePiece(std::unique_ptr<Celement> piece)
{
    CPieceArray& pieces = *Design().PieceArray;
    const int last = pieces.GetSize() - 1;
    // A look at the last place is enough, because this function puts the template piece at the end
    // of the array.
    if (last >= 0 && pieces.GetAt(last) && pieces.GetAt(last)->IsTemplate()) {
        Celement* old = pieces.GetAt(last);
        if (old->IsOnBoard())
            old->Recalc(-1, 0, 0);
        // A current template piece leaves no current piece behind.
        if (GetCurrentPieceIndex() == last)
            SetCurrentPieceIndex(-1);
        // RemoveAt hands the piece back without deleting it, so it is deleted here. This comes
        // after the current index was reset, which would otherwise point past the end.
        delete pieces.RemoveAt(last);
    }
    piece->SetTemplate(1);
    piece->SetOnBoard(0, 0);
    // From here on the array holds the piece, and the plain pointer just serves the steps that
    // follow.
    Celement* placed = piece.release();
    pieces.InsertAt(pieces.GetSize(), placed);
    UngradeTemplateNotches(placed);
    ReplacePieceNotches(*placed, 0, 0);
    placed->UpdatePreviewPath();
    Design().DocumentModified = 1;
    if (PiecesBarWindows().LastPieceFrame)
        PiecesBarWindows().LastPieceFrame->Invalidate(false);
}

// Command 148: a template piece from the current library.
void LoadTemplatePiece(platform::Window* parent)
{
    if (TemplateLibraryPath().empty())
        return;
    FILE* file =
        LibraryReadable(TemplateLibraryPath()) ? std::fopen(TemplateLibraryPath().c_str(), "rb") : nullptr;
    if (!file) {
        TellTemplateProblem(MsgTemplateLibraryDamaged, "The template library could not be read.");
        return;
    }
    {
        // The scope covers both the dialog and the making of the piece, and ends before the
        // windows are refreshed.
        const CCentimetreScope cm;
        CTemplateLibraryDlg dialog(file, parent);
        const int result = dialog.DoModal();
        // The dialog is asked for its file because deleting an entry closes the one passed in and
        // opens the new library. After TemplateLibraryClosed that reopening has failed and there
        // is nothing left to close.
        if (result != TemplateLibraryClosed && dialog.File())
            std::fclose(dialog.File());
        if (result == platform::IDOK)
            if (std::unique_ptr<Celement> piece = dialog.TakePreviewPiece())
                MakeTemplatePiece(std::move(piece));
    }
    RefreshPiecesBar();
    InvalidateBoard();
}

// Command 147: the library chosen, made current and a template piece loaded from it.
void OpenTemplateLibrary(platform::Window* parent)
{
    std::string path;
    if (!ChooseTemplateFile(1, TemplateOpenTitle, parent, path))
        return;
    const CBoardWaitCursor wait;
    // An empty document starts afresh: what an earlier template piece left goes too.
    if (Design().PieceArray->GetCount(1) == 0) {
        ClearDesign(0, 0, 0);
        RefreshPiecesBar();
    }
    if (!LibraryReadable(path)) {
        TellTemplateProblem(MsgTemplateFileUnreadable, "The template library could not be read.");
        return;
    }
    // Has to be set before LoadTemplatePiece, which takes the path from here and returns at once
    // when it is empty.
    TemplateLibraryPath() = path;
    // The template window shows at the end of the pieces bar.
    if (PiecesBarWindows().PiecesBar && !PiecesBarWindows().PiecesBar->IsWindowVisible()) {
        // The main window lays out its area again, since the bar that now shows takes room from
        // it.
        PiecesBarWindows().PiecesBar->ShowWindow(platform::SW_SHOW);
        if (ProgramWindows().MainWindow)
            ProgramWindows().MainWindow->LayoutClientArea();
    }
    RefreshPiecesBar();
    LoadTemplatePiece(parent);
}

// Commands 149 and 151: pieces stored in the current library or in a new one.
void StoreInTemplateLibrary(int append, platform::Window* parent)
{
    std::string path = TemplateLibraryPath();
    if (!append && !ChooseTemplateFile(0, TemplateNewTitle, parent, path))
        return;
    // Reached with an empty path only when adding while no library is current; a new library
    // always has a chosen name here.
    if (path.empty())
        return;
    // The answer has three cases: 1 for saved, TemplateSaveFailed for a write that failed, and 0
    // for a cancelled dialog, which passes without a message. Only a new library that was really
    // written becomes the current one.
    const int saved = SaveTemplateFile(path, append, parent);
    if (saved == TemplateSaveFailed)
        AppMessageBox(platform::FillPlaceholder(Res(MsgTemplateNotWritten, "%s could not be written."), path),
                      platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
    else if (saved == 1 && !append)
        TemplateLibraryPath() = path;
}

bool HasPiecesBesideTemplate() { return Design().PieceArray && Design().PieceArray->GetCount(1) > 0; }

}  // namespace

// The commands keep the frame pointer as the parent of their dialogs, so the frame has to live as
// long as they can be called.
void RegisterTemplateCommands(platform::FrameWindow* frame)
{
    RegisterShellCommand(OpenTemplateLibraryCommand, [frame] { OpenTemplateLibrary(frame); });
    RegisterShellCommand(
        LoadTemplatePieceCommand, [frame] { LoadTemplatePiece(frame); },
        [](platform::CommandUI& ui) { ui.enabled = !TemplateLibraryPath().empty(); });
    // Adding needs both a piece to store and a library to store it in; command 151 makes its own
    // library and needs only the piece.
    RegisterShellCommand(
        AddToTemplateLibraryCommand, [frame] { StoreInTemplateLibrary(1, frame); },
        [](platform::CommandUI& ui) {
            ui.enabled = HasPiecesBesideTemplate() && !TemplateLibraryPath().empty();
        });
    RegisterShellCommand(
        NewTemplateLibraryCommand, [frame] { StoreInTemplateLibrary(0, frame); },
        [](platform::CommandUI& ui) { ui.enabled = HasPiecesBesideTemplate(); });
}

void RegisterTemplateButtons(CTemplatePlacementTool* tool, int count)
{
    (void)tool;  // the commands reach the tool through TemplatePlacementState()
    for (int i = 0; i < std::min(count, TemplateButtonLimit); ++i) {
        const int id = FirstTemplateId + i;
        // The id is captured by value, so each button keeps its own number after the loop has gone
        // on.
        RegisterShellCommand(
            id,
            [id] {
                // The tool is looked up at every press, not at registration, so the buttons may be
                // registered before it exists and do nothing until then.
                if (TemplatePlacementState().TemplatePlacementTool)
                    TemplatePlacementState().TemplatePlacementTool->Arm(id);
            },
            [id](platform::CommandUI& ui) {
                // The button shows as pressed while the tool names it as its own, so the tool's
                // state decides and no second flag is kept here.
                ui.checked = TemplatePlacementState().TemplatePlacementTool &&
                             TemplatePlacementState().TemplatePlacementTool->PressedButton() == id;
            });
    }
}
