/*
 * Runs the manager dialog: it creates the tree, grid, picture and style panes, arranges them
 * around three draggable bars and sends menu commands mostly to the tree. OnInitDialog builds the
 * panes, binds the views to the tree, restores the placement and then reads the database. The
 * division of the window is held in m_treeWidth, m_rowHeight and m_gridWidth; settings, bar drags
 * and OnSize change them, and Layout clamps them and derives the rectangles. Load Style leaves the
 * modal loop with 1 and the paths in m_paths, while closing saves the placement and leaves it with
 * -1.
 */
#include "fitora/manager/DBFrameWnd.h"

#include <algorithm>
#include <cstdio>

#include "fitora/database/DBDatabase.h"
#include "fitora/entry/QRServerApp.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "renderix/ui/UnitsDialog.h"
#include "resources/fitora_res/fitora_res.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

constexpr const char* kSection = "Settings";
// Flags, show state, four numbers that are read but not used, then left, top, right and bottom.
// ShowWithSavedPlacement parses the same order, so the two must change together.
constexpr const char* kPlacementFormat = "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d";
constexpr unsigned kRestoreToMaximized = 2;
constexpr int kShowNormal = 1, kShowMaximized = 3;

int Setting(const char* key, int fallback)
{
    // -1 stands for a missing key, so a stored -1 gives the fallback too.
    const int v = platform::GetProfileInt(QRServerApp().SettingsFile(), kSection, key, -1);
    return v == -1 ? fallback : v;
}

void WriteSetting(const char* key, int value)
{
    platform::WriteProfileInt(QRServerApp().SettingsFile(), kSection, key, value);
}

}  // namespace

CDBFrameWnd::CDBFrameWnd(platform::Window* parent, CDBDatabase* database)
    : platform::Dialog(IDD_MANAGER, parent), m_database(database)
{}

CDBFrameWnd::~CDBFrameWnd()
{
    // In a destructor this calls this class's DestroyWindow, while the panes that it unbinds still
    // exist.
    if (IsWindow())
        DestroyWindow();
}

bool CDBFrameWnd::DestroyWindow()
{
    // The panes go with the window; the tree keeps its document until then.
    if (m_tree) {
        // Unbinding comes before the panes go because BindViews reads the style pane's drawing
        // switches as it drops that pane.
        m_tree->BindViews(nullptr, nullptr, nullptr);
        m_tree->DestroyWindow();
    }
    if (m_image)
        m_image->DestroyWindow();
    if (m_module)
        m_module->DestroyWindow();
    for (CSplitterBar* bar : {m_treeBar.get(), m_rowBar.get(), m_gridBar.get()})
        if (bar)
            bar->DestroyWindow();
    return platform::Dialog::DestroyWindow();
}

int CDBFrameWnd::RunModalLoop()
{
    platform::ResourceScope scope(LoadFitoraRes());
    const int result = DoModal();
    // Every result except 1 becomes -1, so a caller needs to test for 1 alone.
    return result == 1 ? 1 : -1;
}

bool CDBFrameWnd::OnInitDialog()
{
    if (const std::vector<platform::MenuItem>* menu = LoadFitoraRes()->FindMenu(IDR_MANAGER_MENU))
        SetMenu(*menu);
    const platform::Rect client = GetClientRect();
    const int w = client.Width(), h = client.Height();
    // Without saved values a client area of 900 by 600 starts with a tree of 300, a grid of 300
    // and an upper row of 300. Layout narrows these later if they do not fit.
    m_treeWidth = Setting("TreeViewCX", w / 3);
    m_gridWidth = Setting("GridViewCX", w / 3);
    m_rowHeight = std::max(100, Setting("GridImageViewCY", h / 2));
    m_tree = std::make_unique<CDBTreeCtrl>();
    if (!m_tree->Create(platform::Rect{0, 0, m_treeWidth, h}, this, kTreeId)) {
        EndDialog(-1);
        return false;
    }
    // The grid is a control of the dialog with m_grid attached to it, which is why Layout moves it
    // through its control id. The 10 by 10 rectangles are placeholders until Layout runs.
    Window* gridControl = AddControl(
        platform::ControlTemplate{kGridId, platform::ControlKind::Grid, "", platform::Rect{0, 0, 10, 10}});
    m_grid = std::make_unique<CGridView>();
    m_grid->Attach(gridControl);
    m_image = std::make_unique<CImageView>();
    m_module = std::make_unique<CModuleView>();
    if (!m_image->Create(platform::Rect{0, 0, 10, 10}, this, kImageId) ||
        !m_module->Create(platform::Rect{0, 0, 10, 10}, this, kModuleId)) {
        EndDialog(-1);
        return false;
    }
    m_tree->BindViews(m_grid.get(), m_image.get(), m_module.get());
    // The bars between the panes; a drag moves the border it stands on.
    m_treeBar = std::make_unique<CSplitterBar>(true);
    m_rowBar = std::make_unique<CSplitterBar>(false);
    m_gridBar = std::make_unique<CSplitterBar>(true);
    const platform::Rect none{0, 0, 1, 1};
    if (!m_treeBar->Create(none, this, kTreeBarId) || !m_rowBar->Create(none, this, kRowBarId) ||
        !m_gridBar->Create(none, this, kGridBarId)) {
        EndDialog(-1);
        return false;
    }
    // The handlers below capture this; the bars that hold them are members, so they do not outlive
    // the frame.
    const auto relayout = [this] { Layout(GetClientRect().Width(), GetClientRect().Height()); };
    m_treeBar->moved = [this, relayout](int x) {
        m_treeWidth = x;
        relayout();
    };
    m_rowBar->moved = [this, relayout](int y) {
        m_rowHeight = y;
        relayout();
    };
    m_gridBar->moved = [this, relayout](int x) {
        // The bar reports its place in the client area, so the tree and the first bar are taken
        // off. With the tree at 300 and a drop at 650 the grid gets 350 less one bar thickness.
        m_gridWidth = x - m_treeWidth - CSplitterBar::kThickness;
        relayout();
    };
    ShowWithSavedPlacement();
    Layout(GetClientRect().Width(), GetClientRect().Height());
    // The tree of the database; while it cannot be read, another database may be chosen.
    if (m_database && m_database->IsOpen() && m_tree->AttachDatabase(m_database)) {
        // A failed read does not close the window: declining, or a database that does not open,
        // leaves the loop and the dialog goes on.
        while (!m_tree->LoadTree("Files")) {
            if (platform::ShowMessage(
                    "Failed\topen data base tree\t\t\t\t\nDo you want to open another data base ?",
                    QRServerApp().GetAppName(),
                    platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
                break;
            m_database->Close();
            if (!m_database->Open(0))
                break;
        }
    }
    return true;
}

void CDBFrameWnd::ShowWithSavedPlacement()
{
    const std::string saved =
        platform::GetProfileString(QRServerApp().SettingsFile(), kSection, "WindowPos", "");
    unsigned flags = 0, show = 0;
    int minX, minY, maxX, maxY, left, top, right, bottom;
    char rest = 0;
    // Exactly ten conversions are accepted. The closing %c catches trailing text, which would make
    // eleven, and an empty setting converts nothing; in both cases the window keeps its default
    // place. "2,3,-1,-1,-1,-1,100,80,900,680" gives a window of 800 by 600 that is then maximized.
    if (std::sscanf(saved.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%c", &flags, &show, &minX, &minY, &maxX,
                    &maxY, &left, &top, &right, &bottom, &rest) == 10 &&
        right > left && bottom > top) {
        MoveWindow(platform::Rect{left, top, right, bottom});
        if (show == kShowMaximized)
            ShowWindow(platform::SW_MAXIMIZE);
    }
    // Set after the move above, so that the resizing it causes does not make OnSize rescale the
    // pane sizes just read from the settings.
    m_placed = true;
}

void CDBFrameWnd::Layout(int cx, int cy)
{
    // A size of zero is passed over; otherwise the clamps below would shrink the panes to their
    // minimum.
    if (cx <= 0 || cy <= 0)
        return;
    const int bar = CSplitterBar::kThickness;
    // The inner max keeps the upper bound from falling below the lower one in a small window,
    // which std::clamp does not allow.
    m_treeWidth = std::clamp(m_treeWidth, 20, std::max(20, cx - 20 - bar));
    m_rowHeight = std::clamp(m_rowHeight, 20, std::max(20, cy - 20 - bar));
    const int left = m_treeWidth + bar;
    // This depends on the tree width already clamped above, because left is where the grid starts.
    m_gridWidth = std::clamp(m_gridWidth, 10, std::max(10, cx - left - 10 - bar));
    m_treeRect = {0, 0, m_treeWidth, cy};
    m_gridRect = {left, 0, left + m_gridWidth, m_rowHeight};
    m_imageRect = {left + m_gridWidth + bar, 0, cx, m_rowHeight};
    m_moduleRect = {left, m_rowHeight + bar, cx, cy};
    if (m_treeBar)
        m_treeBar->MoveWindow(platform::Rect{m_treeWidth, 0, left, cy});
    if (m_rowBar)
        m_rowBar->MoveWindow(platform::Rect{left, m_rowHeight, cx, m_rowHeight + bar});
    if (m_gridBar)
        m_gridBar->MoveWindow(platform::Rect{m_gridRect.right, 0, m_imageRect.left, m_rowHeight});
    if (m_tree)
        m_tree->MoveWindow(m_treeRect);
    if (platform::Window* g = GetDlgItem(kGridId))
        g->MoveWindow(m_gridRect);
    if (m_image)
        m_image->MoveWindow(m_imageRect);
    if (m_module)
        m_module->MoveWindow(m_moduleRect);
    if (m_grid) {
        // The row headers narrow, the names and values sharing the rest.
        const int rest = std::max(40, m_gridWidth - 12 - 20);
        m_grid->SetColWidth(0, 0, 12);
        m_grid->SetColWidth(1, 1, rest / 2);
        m_grid->SetColWidth(2, 2, rest - rest / 2);
    }
}

void CDBFrameWnd::OnSize(int cx, int cy)
{
    platform::Dialog::OnSize(cx, cy);
    if (m_placed && m_previousWidth > 0 && m_previousHeight > 0 && cx > 0 && cy > 0) {
        // The panes keep their shares; a pane on the smaller side of the middle grows by
        // more than its share, as the splitters of the original did.
        const double treeRatio = static_cast<double>(m_treeWidth) / m_previousWidth;
        const double rowRatio = static_cast<double>(m_rowHeight) / m_previousHeight;
        const double gridRatio = static_cast<double>(m_gridWidth) / m_previousWidth;
        const int dx = m_previousWidth - cx, dy = m_previousHeight - cy;
        // Going from 800 to 1000 with a tree of 200, the ratio is 0.25, v is 250 and the extra 50
        // makes 300. Going from 1000 to 800 with a tree of 750, v is 600 and loses another 150,
        // giving 450.
        const auto scaled = [](int size, double ratio, int d) {
            int v = static_cast<int>(size * ratio);
            if ((d > 0 && ratio >= 0.5) || (d < 0 && ratio <= 0.5))
                v = static_cast<int>(v - d * ratio);
            return v;
        };
        m_treeWidth = std::max(20, scaled(cx, treeRatio, dx));
        m_rowHeight = std::max(20, scaled(cy, rowRatio, dy));
        m_gridWidth = std::max(10, scaled(cx, gridRatio, dx));
    }
    Layout(cx, cy);
    // Kept even when zero, so a window coming back from zero size is not scaled and its panes
    // return as they were.
    m_previousWidth = cx;
    m_previousHeight = cy;
}

void CDBFrameWnd::OnInitMenuPopup(int)
{
    // IsRoot also asks for the file kind, so Add File stays disabled on a root of another kind.
    const bool root = m_tree && m_tree->IsRoot();
    const bool file = m_tree && m_tree->IsFileItem();
    const bool person = m_tree && m_tree->IsPerson();
    const bool valid = m_tree && m_tree->Document().GetElementArray() != nullptr;
    EnableMenuItem(CDBTreeCtrl::ID_ADD_FILE, root);
    EnableMenuItem(CDBTreeCtrl::ID_REMOVE_FILE, file);
    EnableMenuItem(CDBTreeCtrl::ID_ADD_PERSON, file);
    EnableMenuItem(CDBTreeCtrl::ID_REMOVE_PERSON, person);
    EnableMenuItem(ID_SET_IMAGE,
                   m_tree && m_tree->GetSelectedItem() != platform::TreeControl::kNone && !root);
    const unsigned long bits = m_module ? m_module->World().GetDrawBits() : 0;
    EnableMenuItem(ID_VIEW_DIMENSIONS, valid);
    EnableMenuItem(ID_VIEW_AXIS_LINES, valid);
    CheckMenuItem(ID_VIEW_DIMENSIONS, (bits & CModuleView::kDimensions) != 0);
    CheckMenuItem(ID_VIEW_AXIS_LINES, (bits & CModuleView::kAxisLines) != 0);
}

bool CDBFrameWnd::OnCommand(int id, int code)
{
    // Until OnInitDialog has made the tree, commands go to the base dialog.
    if (!m_tree)
        return platform::Dialog::OnCommand(id, code);
    switch (id) {
    case ID_LOAD_STYLE: LoadStyle(); return true;
    case CDBTreeCtrl::ID_ADD_FILE: m_tree->AddFile(); return true;
    case CDBTreeCtrl::ID_REMOVE_FILE: m_tree->RemoveSelectedFiles(); return true;
    case CDBTreeCtrl::ID_ADD_PERSON: m_tree->AddPerson(); return true;
    case CDBTreeCtrl::ID_REMOVE_PERSON: m_tree->RemoveSelectedPersons(); return true;
    case ID_SET_IMAGE: m_tree->SetImage(); return true;
    case ID_VIEW_DIMENSIONS:
    case ID_VIEW_AXIS_LINES:
        if (m_module) {
            // The exclusive or flips the one chosen switch and leaves the other drawing bits as
            // they are.
            m_module->World().SetDrawBits(
                m_module->World().GetDrawBits() ^
                (id == ID_VIEW_DIMENSIONS ? CModuleView::kDimensions : CModuleView::kAxisLines));
            m_module->Invalidate();
        }
        return true;
    case ID_OPTIONS_UNITS: ChangeUnits(); return true;
    case ID_SET_DB: SetDB(); return true;
    case kGridId:
        if (m_grid)
            m_grid->OnControlNotify(code);
        return true;
    default: break;
    }
    return platform::Dialog::OnCommand(id, code);
}

void CDBFrameWnd::LoadStyle()
{
    if (!m_tree)
        return;
    // Starting from kNone discards an earlier collection. No tree items are asked for, since
    // nothing is removed here.
    m_tree->CollectSelection(platform::TreeControl::kNone, 0, 0);
    m_tree->WriteSelectedStyles(m_paths);
    // The run ends with 1 even if no file was written; CQRServerObj::GetMultiDimSet then gives 0
    // because the list is empty.
    EndDialog(1);
}

void CDBFrameWnd::ChangeUnits()
{
    CUnitInputOutput& units = QRServerApp().GetUnits();
    // The dialog works on this copy, so cancelling leaves the units alone. The units belong to the
    // application object and outlast this window.
    CUnitBlock block;
    block.m_unit = units.GetUnit();
    block.m_decimals = units.GetDecimals();
    block.m_fractionExp = units.GetFractionExp();
    block.m_decimalInches = units.GetDecimalInches();
    LoadRenderixRes();  // the dialog's template
    CUnitsDialog dialog(nullptr, &block);
    if (dialog.DoModal() == platform::IDOK)
        units.SetBlock(block);
    if (m_tree)
        m_tree->RefreshAfterUnits();
}

void CDBFrameWnd::SetDB()
{
    if (!m_tree || !m_tree->GetDatabase())
        return;
    CDBDatabase* database = m_tree->GetDatabase();
    if (!database->Open(0))
        return;
    // The old tree and selection are dropped before loading, because their record ids belong to
    // the database that was open before.
    m_tree->ClearViews();
    m_tree->ClearTree();
    m_tree->LoadTree("Files");
}

void CDBFrameWnd::SavePlacement()
{
    const platform::Rect r = GetWindowRect();
    char text[160];
    // Ten numbers of at most 11 characters and nine commas make 119, which fits the buffer.
    std::snprintf(text, sizeof text, kPlacementFormat, kRestoreToMaximized,
                  static_cast<unsigned>(IsZoomed() ? kShowMaximized : kShowNormal), -1, -1, -1, -1, r.left,
                  r.top, r.right, r.bottom);
    platform::WriteProfileString(QRServerApp().SettingsFile(), kSection, "WindowPos", text);
    // OnInitDialog reads back TreeViewCX, GridViewCX and GridImageViewCY; the other sizes are just
    // written.
    WriteSetting("TreeViewCX", m_treeRect.Width());
    WriteSetting("TreeViewCY", m_treeRect.Height());
    WriteSetting("GridViewCX", m_gridRect.Width());
    WriteSetting("GridViewCY", m_gridRect.Height());
    WriteSetting("GridImageViewCY", m_rowHeight);
    WriteSetting("ImageViewCX", m_imageRect.Width());
    WriteSetting("ImageViewCY", m_imageRect.Height());
    WriteSetting("ModuleViewCX", m_moduleRect.Width());
    WriteSetting("ModuleViewCY", m_moduleRect.Height());
}

void CDBFrameWnd::OnCancel()
{
    // Saved while the window still has its rectangle. Load Style ends the dialog without this
    // step.
    SavePlacement();
    EndDialog(-1);
}
