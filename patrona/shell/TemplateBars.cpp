// The template tool bars, their pictures and layout, and the template commands.
#include "patrona/shell/TemplateBars.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "patrona/canvas/Board.h"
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
#include "platform/ui.h"

namespace {

constexpr const char* LayoutSection = "PrimitiveBars";

int SideCode(platform::DockingBar::Side side) { return static_cast<int>(side); }

platform::DockingBar::Side SideOf(int code)
{
    using S = platform::DockingBar::Side;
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

std::string TemplateButtonPicture(const Celement& piece, int side)
{
    const int n = piece.GetPointCount();
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < n; ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        x0 = std::min(x0, p->GetX()), x1 = std::max(x1, p->GetX());
        y0 = std::min(y0, p->GetY()), y1 = std::max(y1, p->GetY());
    }
    const double room = side - 4.0;
    const double scale = n > 0 ? room / std::max({x1 - x0, y1 - y0, 1e-6}) : 1.0;
    const double ox = 2.0 + (room - (x1 - x0) * scale) / 2.0, oy = 2.0 + (room - (y1 - y0) * scale) / 2.0;
    // y grows downwards in the picture.
    std::string d;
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
    auto registry = std::make_unique<CTemplateRegistry>();
    if (!registry->LoadTemplates(folder))
        return false;
    // The buttons' names and pictures, and the names of the bars, in a module of their
    // own that joins the program's resource chain.
    auto module = std::make_unique<platform::ResourceModule>("patrona_templates");
    const int count = std::min(registry->GetSize(), TemplateButtonLimit);
    for (int i = 0; i < count; ++i) {
        const Celement* piece = registry->GetAt(i);
        module->AddString(FirstTemplateId + i,
                          "Places the template " + piece->GetName() + "\n" + piece->GetName());
        module->AddSvgPicture(FirstTemplateId + i, TemplateButtonPicture(*piece, 24));
    }
    int bar = FirstTemplateBarId;
    for (const CTemplateGroup& group : registry->Groups()) {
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

int CMainToolBarManager::CreateTemplateBar(platform::FrameWindow& frame, const std::string& title,
                                           std::vector<int> buttons, bool visible,
                                           platform::DockingBar::Side side)
{
    int id = FirstTemplateBarId;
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
        std::snprintf(caption, sizeof caption, Res(UntitledTemplateBar, "Template bar %d").c_str(),
                      id - 59423);
        bar.title = caption;
    }
    bar.buttons = std::move(buttons);
    bar.visible = visible;
    bar.side = side;
    frame.AddToolBar(std::move(bar));
    m_barIds.push_back(id);
    return id;
}

void CMainToolBarManager::CreateTemplateBars(platform::FrameWindow& frame)
{
    if (!m_created || !m_registry)
        return;
    const std::vector<CTemplateBarState> saved = LoadTemplateBarsState();
    int first = 0;
    int expected = FirstTemplateBarId;
    for (const CTemplateGroup& group : m_registry->Groups()) {
        std::vector<int> buttons;
        for (int i = 0; i < group.count && first + i < TemplateButtonLimit; ++i)
            buttons.push_back(FirstTemplateId + first + i);
        first += group.count;
        bool visible = true;
        platform::DockingBar::Side side = platform::DockingBar::Side::Top;
        for (const CTemplateBarState& s : saved)
            if (s.id == expected) {
                visible = s.visible;
                side = s.side;
            }
        if (CreateTemplateBar(frame, "Template " + group.name, std::move(buttons), visible, side) == 0)
            break;
        ++expected;
    }
}

void SaveTemplateBarsLayout(platform::FrameWindow& frame, const std::vector<int>& barIds)
{
    const std::string summary = std::string(LayoutSection) + "-Summary";
    const platform::Size screen = platform::ScreenSize();
    int n = 0;
    for (const auto& bar : frame.ToolBars()) {
        if (std::find(barIds.begin(), barIds.end(), bar.id) == barIds.end())
            continue;
        const std::string section = std::string(LayoutSection) + "-Bar" + std::to_string(n++);
        platform::WriteProfileString(platform::kVelmoraIni, section, "BarID", std::to_string(bar.id));
        platform::WriteProfileString(platform::kVelmoraIni, section, "Visible",
                                     frame.IsToolBarVisible(bar.id) ? "1" : "0");
        platform::WriteProfileString(platform::kVelmoraIni, section, "Docking",
                                     std::to_string(SideCode(bar.side)));
        platform::WriteProfileString(platform::kVelmoraIni, section, "Floating", bar.floating ? "1" : "0");
        if (bar.floating) {
            const platform::Rect& r = bar.floatRect;
            platform::WriteProfileString(platform::kVelmoraIni, section, "XPos", std::to_string(r.left));
            platform::WriteProfileString(platform::kVelmoraIni, section, "YPos", std::to_string(r.top));
            platform::WriteProfileString(platform::kVelmoraIni, section, "Width", std::to_string(r.Width()));
            platform::WriteProfileString(platform::kVelmoraIni, section, "Height",
                                         std::to_string(r.Height()));
        }
        platform::WriteProfileString(platform::kVelmoraIni, section, "Name", bar.title);
    }
    platform::WriteProfileString(platform::kVelmoraIni, summary, "Bars", std::to_string(n));
    platform::WriteProfileString(platform::kVelmoraIni, summary, "ScreenCX", std::to_string(screen.cx));
    platform::WriteProfileString(platform::kVelmoraIni, summary, "ScreenCY", std::to_string(screen.cy));
}

std::vector<CTemplateBarState> LoadTemplateBarsState()
{
    const std::string summary = std::string(LayoutSection) + "-Summary";
    const int bars = std::clamp(platform::GetProfileInt(platform::kVelmoraIni, summary, "Bars", 0), 0,
                                TemplateBarIdLimit - FirstTemplateBarId);
    // Positions saved on a screen of another size keep their share of it.
    const int savedCx = platform::GetProfileInt(platform::kVelmoraIni, summary, "ScreenCX", 0);
    const int savedCy = platform::GetProfileInt(platform::kVelmoraIni, summary, "ScreenCY", 0);
    const platform::Size screen = platform::ScreenSize();
    auto scale = [](int v, int now, int saved) {
        return saved > 0 && now > 0 && now != saved ? int(int64_t(v) * now / saved) : v;
    };
    std::vector<CTemplateBarState> state;
    for (int i = 0; i < bars; ++i) {
        const std::string section = std::string(LayoutSection) + "-Bar" + std::to_string(i);
        CTemplateBarState s;
        s.id = platform::GetProfileInt(platform::kVelmoraIni, section, "BarID", 0);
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

void RestoreTemplateBars(const std::vector<CTemplateBarState>& state, platform::FrameWindow& frame)
{
    for (const CTemplateBarState& s : state)
        for (const auto& bar : frame.ToolBars())
            if (bar.id == s.id) {
                frame.PlaceToolBar(s.id, s.side, s.floating, s.floatRect);
                frame.ShowToolBar(s.id, s.visible);
                break;
            }
}

namespace {

// Command 147: the library the template commands work on.
void ChooseTemplateLibrary(platform::Window* parent)
{
    platform::FileDialog dialog(true, "tpl", TemplateLibraryPath().c_str(), platform::OFN_HIDEREADONLY,
                                "Template libraries (*.tpl)|*.tpl||", parent);
    if (dialog.DoModal() == platform::IDOK && !dialog.GetPathName().empty())
        TemplateLibraryPath() = dialog.GetPathName();
}

// The chosen entry becomes the design's template piece, in place of the one before.
void MakeTemplatePiece(std::unique_ptr<Celement> piece)
{
    CPieceArray& pieces = *Design().PieceArray;
    const int last = pieces.GetSize() - 1;
    if (last >= 0 && pieces.GetAt(last) && pieces.GetAt(last)->IsTemplate())
        delete pieces.RemoveAt(last);
    piece->SetTemplate(1);
    UngradeTemplateNotches(piece.get());
    ReplacePieceNotches(*piece, 0, 0);
    piece->SetOnBoard(1, 0);
    Celement* placed = piece.release();
    pieces.InsertAt(pieces.GetSize(), placed);
    placed->Recalc(-1, 1, 0);
    Design().DocumentModified = 1;
    RefreshPiecesBar();
    InvalidateBoard();
}

// Command 148.
void LoadTemplatePiece(platform::Window* parent)
{
    if (TemplateLibraryPath().empty())
        ChooseTemplateLibrary(parent);
    if (TemplateLibraryPath().empty())
        return;
    FILE* file = std::fopen(TemplateLibraryPath().c_str(), "rb");
    if (!file) {
        AppMessageBox(Res(MsgTemplateLibraryDamaged, "The template library could not be read."),
                      platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return;
    }
    CTemplateLibraryDlg dialog(file, parent);
    const int result = dialog.DoModal();
    if (result != TemplateLibraryClosed && dialog.File())
        std::fclose(dialog.File());
    if (result == platform::IDOK)
        if (std::unique_ptr<Celement> piece = dialog.TakePreviewPiece())
            MakeTemplatePiece(std::move(piece));
}

}  // namespace

void RegisterTemplateCommands(platform::FrameWindow* frame)
{
    // 147 chooses the library and shows it; 148 shows the current one.
    RegisterShellCommand(OpenTemplateLibraryCommand, [frame] {
        const std::string before = TemplateLibraryPath();
        TemplateLibraryPath().clear();
        ChooseTemplateLibrary(frame);
        if (TemplateLibraryPath().empty())
            TemplateLibraryPath() = before;
        else
            LoadTemplatePiece(frame);
    });
    RegisterShellCommand(LoadTemplatePieceCommand, [frame] { LoadTemplatePiece(frame); });
    RegisterShellCommand(
        AddToTemplateLibraryCommand, [frame] { SaveTemplateFile(TemplateLibraryPath(), 1, frame); },
        [](platform::CommandUI& ui) {
            ui.enabled = Design().PieceArray->GetCount(1) > 0 && !TemplateLibraryPath().empty();
        });
}

void RegisterTemplateButtons(CTemplatePlacementTool* tool, int count)
{
    (void)tool;  // the commands reach the tool through TemplatePlacementTool
    for (int i = 0; i < std::min(count, TemplateButtonLimit); ++i) {
        const int id = FirstTemplateId + i;
        RegisterShellCommand(
            id,
            [id] {
                if (TemplatePlacementTool)
                    TemplatePlacementTool->Arm(id);
            },
            [id](platform::CommandUI& ui) {
                ui.checked = TemplatePlacementTool && TemplatePlacementTool->PressedButton() == id;
            });
    }
}
