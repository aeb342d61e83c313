// The grade dialog bar: its creation and template, its place in the model's hooks,
// following the selection, and the enabling of grading.
#include "patrona/dialogs/GradeDialog.h"

#include <algorithm>
#include <cmath>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/PositionList.h"
#include "patrona/grading/RuleNames.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/HookSlots.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

using platform::ControlKind;
using platform::ControlTemplate;

namespace {

// Sole owner of the bar. It is handed out by reference so that CreateGradeDialogBar can fill it
// and DestroyGradeDialogBar can empty it; GradeDialogBar lends out only the raw pointer, which is
// dead once the bar is destroyed.
std::unique_ptr<CgradeDialog>& BarSlot()
{
    static std::unique_ptr<CgradeDialog> bar;
    return bar;
}

// These values outlive any one bar: destroying the bar leaves them alone, and only
// ResetGradeDialogState puts the defaults back.
CGradeDialogState& State()
{
    static CGradeDialogState state;
    return state;
}

// The bar's controls: the two button rows of its toolbars, the grade-angle controls,
// the grid and the rule-table controls.
platform::DialogTemplate GradeTableTemplate()
{
    platform::DialogTemplate t;
    t.caption = "Grading";
    t.rect = {0, 0, 300, 470};
    // Short faces for a narrow bar; each button names what it does in its tip.
    auto button = [&t](int id, const char* text, const char* tip, int x, int y, int w = 28) {
        // A button is 28 high and 28 wide unless a width is given. The rows below advance by 29,
        // which leaves one pixel between neighbours.
        t.controls.push_back(
            {id, ControlKind::Button, text, {x, y, x + w, y + 28}, platform::kStyleNone, tip});
    };
    using namespace gradebar;
    struct Face {
        int id;
        const char* text;
        const char* tip;
    };
    int x = 14;
    for (const Face& f :
         {Face{Copy, "C", "Copy the point's grading"}, Face{PasteXY, "P", "Paste the copied grading"},
          Face{PasteX, "Px", "Paste only the x steps of the copied grading"},
          Face{PasteY, "Py", "Paste only the y steps of the copied grading"},
          Face{MirrorX, "Mx", "Mirror the grading across: negate the x steps"},
          Face{MirrorY, "My", "Mirror the grading up and down: negate the y steps"}}) {
        button(f.id, f.text, f.tip, x, 14);
        x += 29;
    }
    x = 14;
    for (const Face& f :
         {Face{EqualX, "=x", "Give every size the same x step"},
          Face{EqualY, "=y", "Give every size the same y step"}, Face{ZeroX, "0x", "Set the x steps to zero"},
          Face{ZeroY, "0y", "Set the y steps to zero"}, Face{ZeroXY, "0", "Set all steps to zero"},
          Face{ShowOnlyBase, "B", "Show only the base size"},
          Face{Cumulative, "S", "Show the steps summed from the base size"},
          Face{AngleDisplay, "A", "Show the grading as distance and angle"}}) {
        button(f.id, f.text, f.tip, x, 44);
        x += 29;
    }
    // After eight faces x has reached 14 + 8 * 29 = 246, so this button spans 246 to 284 and still
    // fits the bar's width of 300. Another face in the row above would push it out.
    button(Sizes, "Sizes", "The size table: names, base size and order", x, 44, 38);
    // The first row's last face ends at 187, and this button runs from 194 to 284, level with the
    // right edge of Sizes.
    button(Apply, "Apply", "Give the grading in the table to the picked points", 194, 14, 90);
    // The three angle controls start hidden. They occupy the strip from y 78 to 100, which the
    // grid, starting at 79, covers as well.
    t.controls.push_back({AngleEdit,
                          ControlKind::Edit,
                          "0",
                          {14, 78, 74, 100},
                          platform::kStyleHidden,
                          "The grade angle, in degrees"});
    t.controls.push_back({AngleSpin, ControlKind::Static, "", {74, 78, 90, 100}, platform::kStyleHidden});
    t.controls.push_back({AngleMenuButton,
                          ControlKind::Button,
                          "v",
                          {92, 78, 116, 100},
                          platform::kStyleHidden | platform::kStyleBitmap,
                          "Set the grade angle from the outline"});
    // This control is only the window for the grid; Create makes the grid object and attaches it
    // here by GridId.
    t.controls.push_back({GridId, ControlKind::Grid, "CGridTestControl", {4, 79, 296, 420}});
    t.controls.push_back({RuleEdit,
                          ControlKind::Edit,
                          "",
                          {4, 428, 150, 450},
                          platform::kStyleNone,
                          "A grade rule's name: typed, it is looked up in the rule library"});
    t.controls.push_back({RuleLookUp,
                          ControlKind::Button,
                          "?",
                          {152, 428, 176, 450},
                          platform::kStyleNone,
                          "Look the rule up and apply it"});
    t.controls.push_back({RuleKind,
                          ControlKind::Button,
                          "",
                          {178, 428, 240, 450},
                          platform::kStyleNone,
                          "What the rule applies to: a point, a piece or both"});
    t.controls.push_back({RuleKindText, ControlKind::Static, "", {242, 428, 296, 450}});
    return t;
}

// Points the model's hooks at the bar. Each function looks the bar up when it is called instead of
// capturing a pointer, so the hooks may stay installed after the bar is destroyed; they then do
// nothing or give a neutral answer. Keep that lookup and its null test in any hook added here.
void InstallBarHooks()
{
    PointSelectionHooks().ShowPointGrading = [](CContourPoint& point) {
        if (CgradeDialog* bar = GradeDialogBar())
            bar->ShowContourPointGrading(&point);
    };
    // The bar shows the design's sizes and grading, and its controls follow the selection.
    static int gradeView = 0;
    // The handle is static because this function runs again for every bar that is created, and the
    // subscription must be identified across those calls.
    platform::Changes().Resubscribe(gradeView, [](const std::vector<platform::Change>& changes) {
        CgradeDialog* bar = GradeDialogBar();
        if (bar == nullptr)
            return;
        // One batch may carry both changes, so the two tests are independent. The grading is
        // reloaded first, and the controls are then enabled against what is shown.
        if (platform::Told(changes, kDesignGradingChanged))
            bar->UpdateFromData();
        if (platform::Told(changes, kDesignGradeSelectionChanged))
            bar->UpdateControls();
    });
    GradeBetweenHooks().GradeAngleSetting = [] {
        return GradeDialogBar() && GradeDialogBar()->ShowGradeAngle;
    };
    // Three answers are possible here: -1 without a bar, otherwise the bar's own 0 or 1. The
    // caller can thus tell a missing bar from a frame that is switched off.
    RuleLinkHooks().GradingDialogFrameSwitch = [] {
        return GradeDialogBar() ? GradeDialogBar()->ShowGradeAngle : -1;
    };
    // Unlike GradeAngleSetting above, this also requires the bar to be visible: a hidden bar keeps
    // its setting but shows no angles.
    ModelHooks().GradeAnglesShown = [] {
        return GradeDialogBar() && GradeDialogBar()->IsWindowVisible() && GradeDialogBar()->ShowGradeAngle;
    };
    GradingCommandHooks().GradeBarCommand = [](int id) {
        if (CgradeDialog* bar = GradeDialogBar())
            bar->RunCommand(id);
    };
    GradingCommandHooks().GradeBarUpdate = [](int id) {
        return GradeDialogBar() ? GradeDialogBar()->UpdateCommand(id) : CCommandState{};
    };
    // The bar's docking flag (set: it may not dock), floating or docking it, hiding it.
    GradingCommandHooks().GradeBarDockingFlag = [] {
        return GradeDialogBar() && GradeDialogBar()->DockingFlag;
    };
    // A set flag forbids docking: the bar then floats until the flag is cleared again.
    GradingCommandHooks().SetGradeBarDocking = [](bool flag) {
        if (CgradeDialog* bar = GradeDialogBar()) {
            bar->DockingFlag = flag;
            bar->SetDockingAllowed(!flag);
        }
    };
    GradingCommandHooks().FloatOrDockGradeBar = [] {
        if (CgradeDialog* bar = GradeDialogBar())
            bar->SetFloating(!bar->IsFloating());
    };
    GradingCommandHooks().HideGradeBar = [] {
        if (CgradeDialog* bar = GradeDialogBar())
            bar->ShowWindow(platform::SW_HIDE);
    };
    // The shown bar's grade-angle frame draws axes round the selection: the model widens
    // its repaints and draws the axes of internal elements.
    const auto axesShown = [] {
        return GradeDialogBar() && GradeDialogBar()->IsWindowVisible() && GradeDialogBar()->ShowGradeAngle;
    };
    SpecialHooks().GradeAngleDisplayShown = axesShown;
    SpecialDrawHooks().GradeAxesShown = axesShown;
    DartHooks().GradeBarShowsAxes = axesShown;
    DartHooks().GradeBarExists = [] { return GradeDialogBar() != nullptr; };
    // The position goes straight to the grid here, without passing through the work point or
    // touching ShownDart as the Show operations further down do.
    DartHooks().ShowObjectGrading = [](CPointPosition& position) {
        if (CgradeDialog* bar = GradeDialogBar())
            bar->ShowPointGrading(&position, 1);
    };
}

}  // namespace

// Searches in contour order, and within a point in the order of its attached objects. The point
// argument is written only when a dart is found, so a caller must initialise its variable, as
// UpdateFromData does with null.
Cmatper* FirstSelectedDart(Celement& piece, CContourPoint** point)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (CAttachedObject* o = piece.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* dart = dynamic_cast<Cmatper*>(o); dart && dart->IsSelected()) {
                if (point)
                    *point = piece.GetPointAt(i);
                return dart;
            }
    return nullptr;
}

bool PathPointsAround(const Ccont& contour, const CContourPoint& point, double& bx, double& by, double& ax,
                      double& ay)
{
    CContourPath path(&contour, &point, nullptr, Design().BaseSizeIndex);
    // A path of one entry or none has no segment to measure along. The four outputs are left as
    // they were, so callers must test the result before using them.
    if (path.GetCount() <= 1)
        return false;
    const double tol = Design().Tolerance;
    const Cpoint_type before = path.PointOnSegmentAtDistance(0, tol, 0);
    const Cpoint_type after = path.PointOnSegmentAtDistance(0, tol, 1);
    bx = before.x;
    by = before.y;
    ax = after.x;
    ay = after.y;
    return true;
}

// The centre is the middle of the bounding box, not the centre of area: bounds of 0 to 100 and 20
// to 60 give (50, 40).
void PieceCentre(Celement& piece, double& cx, double& cy)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetWorldBounds(x0, y0, x1, y1);
    cx = (x0 + x1) / 2;
    cy = (y0 + y1) / 2;
}

bool ContourNeighbours(Ccont& contour, const CContourPoint& point, const CContourPoint*& a, double& e,
                       const CContourPoint*& b, double& f)
{
    const double tol = Design().Tolerance;
    // Steps away from the point, skipping neighbours that lie within the tolerance of it.
    // Directions are later divided by this distance, so a coincident point must not be returned.
    auto walk = [&](bool forward, double& dist) -> const CContourPoint* {
        const CContourPoint* q = &point;
        // The step count is bounded so that the walk also ends on a contour where it would not
        // meet the starting point again.
        for (int n = 0; n <= contour.GetPointCount(); ++n) {
            q = forward ? contour.GetNextPoint(q) : contour.GetPrevPoint(q);
            // Null means that an open contour has ended, and meeting the point itself means that a
            // full turn found nothing far enough away.
            if (!q || q == &point)
                return nullptr;
            // The distance is overwritten at each step, so it belongs to the returned point only
            // when the walk succeeds. After a failure e or f may hold the distance of a skipped
            // point.
            dist = std::hypot(q->GetX() - point.GetX(), q->GetY() - point.GetY());
            if (dist > tol)
                return q;
        }
        return nullptr;
    };
    a = walk(false, e);
    b = walk(true, f);
    // On a contour of two points both walks reach the same other point. The distance between a and
    // b is then 0, which a positive tolerance rejects, as no through direction can be taken from
    // it.
    return a && b && std::hypot(a->GetX() - b->GetX(), a->GetY() - b->GetY()) >= tol;
}

CGradeDialogHooks& GradeDialogHooks()
{
    static CGradeDialogHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CGradeDialogHooks, GradeDialogHooks, TrackContextMenu, OpenSizesSheet);

CGradeDialogState& GradeDialogState() { return State(); }

CgradeDialog* GradeDialogBar() { return BarSlot().get(); }

// Answers the existing bar if there is one, in which case the parent argument is ignored. Null
// means that the window could not be created.
CgradeDialog* CreateGradeDialogBar(platform::Window* parent)
{
    if (!BarSlot()) {
        auto bar = std::make_unique<CgradeDialog>();
        // The bar enters the slot before its window is created, so code that runs during Create
        // already finds it through GradeDialogBar.
        BarSlot() = std::move(bar);
        if (!BarSlot()->Create(parent)) {
            BarSlot().reset();
            return nullptr;
        }
        // Reached only after a successful Create, so a failed attempt leaves the model's hooks
        // untouched.
        InstallBarHooks();
    }
    return BarSlot().get();
}

void RefreshGradeDialogBar()
{
    if (GradeDialogBar())
        GradeDialogBar()->UpdateFromData();
}

void DestroyGradeDialogBar()
{
    // Moving the bar out empties the slot first: whatever runs while the window is being destroyed
    // sees no bar through GradeDialogBar. The local pointer then deletes the object at the end of
    // the statement.
    if (std::unique_ptr<CgradeDialog> bar = std::move(BarSlot()))
        bar->DestroyWindow();
}

void ResetGradeDialogState()
{
    // The bar goes first, so that anything its destruction writes to the caches or the state is
    // wiped by the lines below.
    DestroyGradeDialogBar();
    ForgetGradeDisplayCache();
    ForgetGradeGridWidths();
    State() = CGradeDialogState{};
    // This empties the context menu and sizes sheet services too; they must be set again before
    // the bar can use them.
    GradeDialogHooks() = CGradeDialogHooks{};
}
VELMORA_STATE_RESET(Document, ResetGradeDialogState);

CgradeDialog::CgradeDialog()
{
    // While this is nonzero OnSize moves the grid but leaves its columns alone.
    State().gridFormatting = 1;
    // Enter and the rule field's Up and Down reach OnKey.
    m_takesKeys = true;
}

CgradeDialog::~CgradeDialog() = default;

// Builds the window, then the grid object, then the layout; the grid must exist before anything is
// formatted or toggled. Answers 0 when the window cannot be made and 1 otherwise.
int CgradeDialog::Create(platform::Window* parent)
{
    if (!CreateBar(GradeTableTemplate(), parent, gradebar::BarId, Side::Bottom))
        return 0;
    EnableWindow(true);
    m_spin = 0;
    // The field starts at 0, so the first Create turns it to 1.
    ApplyImmediately = !ApplyImmediately;
    if (!IsGridWindowClassRegistered("CGridTestControl"))
        RegisterGradeGridClass();
    std::unique_ptr<CLumGXGridWnd> made = CreateRegisteredGrid("CGridTestControl", nullptr);
    // The registry hands back a base class pointer. If the object is of the expected type,
    // ownership passes from made to m_grid; release must come with the reset, or both pointers
    // would delete it. A null or a different grid fails the cast, and a grid is built directly
    // instead.
    if (auto* grid = dynamic_cast<CGridTestControl*>(made.get())) {
        made.release();
        m_grid.reset(grid);
    } else {
        m_grid = std::make_unique<CGridTestControl>();
    }
    m_grid->SetUndoRecording(false);
    m_grid->SetOwner(this);
    m_grid->SetColCount(gradegrid::ColCount);
    m_grid->SetColWidth(gradegrid::XCol, gradegrid::LengthCol, 50);
    m_grid->Attach(GetDlgItem(gradebar::GridId));
    // Read before the first toggle, so nothing done while toggling can alter the value tested
    // further down.
    const int setting =
        platform::GetProfileInt(platform::kVelmoraIni, NotchSettingsSection(), "GradeAngle", 0);
    ShowGradeAngle = 1;
    // Toggling from a forced 1 takes the bar through the switch to the state without the angle
    // frame, instead of merely setting the field. The grid is formatted in that state, and a
    // nonzero profile setting then toggles once more.
    ToggleGradeAngle();
    m_grid->SetDefaultRowHeight(m_grid->GetDefaultRowHeight() + 2);
    FormatGradeGrid();
    if (setting)
        ToggleGradeAngle();
    ShowRuleKind();
    return 1;
}

void CgradeDialog::OnSize(int cx, int cy)
{
    platform::Window* grid = GetDlgItem(gradebar::GridId);
    // A size message can arrive while the bar is still being created, before the control or the
    // grid object exists.
    if (!grid || !m_grid)
        return;
    platform::Rect r = grid->GetWindowRect();
    // A bar 300 wide gives a right edge of 296, as in the template. The lower limit keeps the grid
    // at least one pixel wide and high when the bar is squeezed smaller than the grid's origin.
    r.right = std::max(r.left + 1, cx - 4);
    r.bottom = std::max(r.top + 1, cy - 4);
    grid->MoveWindow(r);
    if (!State().gridFormatting) {
        m_grid->SetColCount(gradegrid::ColCount);
        static constexpr int widths[] = {50, 10, 50, 50, 50};
        // Columns count from 1 and the table from 0, so column 2 gets the width 10. A column of
        // width 0 is hidden and must stay so, hence the test. The table needs an entry for every
        // column up to ColCount.
        for (int col = 1; col <= gradegrid::ColCount; ++col)
            if (m_grid->GetColWidth(col) != 0)
                m_grid->SetColWidth(col, col, widths[col - 1]);
    }
    Invalidate();
}

void CgradeDialog::OnKey(const platform::KeyEvent& e)
{
    // Only the press counts, since a key reports its release as well.
    if (e.down && e.vk == 13)
        ApplyGridEdits();
    // The rule field leaves Up and Down to the bar.
    if (e.down && (e.vk == VkUp || e.vk == VkDown))
        StepRule(e.vk == VkUp ? -1 : 1);
}

void CgradeDialog::OnMouse(const platform::MouseEvent& e)
{
    if (e.kind == platform::MouseEvent::RDown)
        OnContextMenu(e.pt);
}

// Loads a contour point into the work point and shows it. A null point changes nothing, so the
// previous grading stays on display.
void CgradeDialog::ShowContourPointGrading(CContourPoint* point)
{
    if (!point)
        return;
    // The true position is saved here because StoreCopyReference may replace the work point's
    // coordinates with a direction mark near the piece centre.
    State().copiedX = point->GetX();
    State().copiedY = point->GetY();
    CContourPoint& work = GradeWorkPoint();
    // The qualified call copies only the CPointPosition part, so the grade point flag is carried
    // over separately below.
    work.CPointPosition::CopyFrom(*point);
    work.SetX(point->GetX());
    work.SetY(point->GetY());
    work.SetGradePoint(point->IsGradePoint());
    // This must follow the SetX and SetY above, which would otherwise overwrite the reference.
    // When no direction can be found, the work point simply keeps the point's own position.
    if (Celement* piece = GetCurrentPiece())
        StoreCopyReference(*piece, *piece, *point);
    // Cleared before the controls and the grid are refreshed, so that they do not treat this
    // grading as that of the dart shown earlier.
    ShownDart = nullptr;
    UpdateAngleControls();
    ShowPointGrading(&work, 1);
}

// Shows an internal element's grading if it yields exactly one position. With none or several the
// work point and the grid stay as they are, but the shown dart is dropped in every case.
void CgradeDialog::ShowElementGrading(Cspecial_list* element)
{
    ShownDart = nullptr;
    if (!element)
        return;
    std::vector<CPointPosition*> positions;
    element->CollectPositions(positions, 1);
    if (positions.size() != 1)
        return;
    GradeWorkPoint().CPointPosition::CopyFrom(*positions[0]);
    State().copiedX = positions[0]->GetX();
    State().copiedY = positions[0]->GetY();
    // A closed internal contour gives the paste its running direction, as the piece
    // contour does.
    auto* contour = dynamic_cast<CspContour*>(element);
    // A selection from 1 to the point count names one point, stored at index n - 1. Zero and
    // negative values name no single point and give no reference direction.
    const int n = element->GetSelection();
    Celement* piece = GetCurrentPiece();
    if (contour && piece && contour->IsClosed() && n >= 1 && n <= contour->GetPointCount()) {
        // The reference is taken relative to the centre of the current piece, so the element must
        // first be found in that piece's own list.
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s == element)
                StoreCopyReference(*piece, contour->Contour(), *contour->GetPointAt(n - 1));
    }
    UpdateAngleControls();
    ShowPointGrading(&GradeWorkPoint(), 1);
}

void CgradeDialog::ShowDartGrading(Cmatper* dart, CContourPoint* point)
{
    if (!dart) {
        ShownDart = nullptr;
        return;
    }
    ShownDart = dart;
    CContourPoint& work = GradeWorkPoint();
    // A request for one call only: the work point keeps the grading it already holds, and the flag
    // is cleared so that the next call loads from the dart again.
    if (State().keepWorkPointOnDart) {
        State().keepWorkPointOnDart = 0;
    } else {
        const CPointPosition& d = dart->DartPoint();
        work.SetX(d.GetX());
        work.SetY(d.GetY());
        State().copiedX = d.GetX();
        State().copiedY = d.GetY();
        work.SetGradeAngle(d.GetGradeAngle());
        const int base = Design().BaseSizeIndex;
        // Every size except the base is copied, as the steps count from the base. With five sizes
        // and base index 2 this loop takes 1 and 0, and the next one 3 and 4.
        for (int k = base - 1; k >= 0; --k) {
            work.SetDX(k, d.GetDX(k));
            work.SetDY(k, d.GetDY(k));
        }
        for (int k = base + 1; k < Design().SizeCount; ++k) {
            work.SetDX(k, d.GetDX(k));
            work.SetDY(k, d.GetDY(k));
        }
        // Without the point that carries the dart there is no contour direction, and the work
        // point keeps the dart's position.
        if (point)
            if (Celement* piece = GetCurrentPiece())
                StoreCopyReference(*piece, *piece, *point);
    }
    UpdateAngleControls();
    ShowPointGrading(&work, 1);
}

// Reloads the grid from the selection by a fixed priority: the marked contour point, then the
// first selected internal element, then the first selected dart. The first kind found ends the
// search, even if that element has several positions and shows nothing. The exchange flag covers
// the whole reload, so an early return added here would leave it set.
void CgradeDialog::UpdateFromData()
{
    m_inExchange = true;
    FormatGradeGrid();
    if (Celement* piece = GetCurrentPiece()) {
        if (CContourPoint* end = piece->GetMarkedPointB()) {
            ShowContourPointGrading(end);
        } else if (Cspecial_list* special = Cspecial_list::FirstSelected(piece->GetFirstSpecial())) {
            ShowElementGrading(special);
        } else {
            CContourPoint* at = nullptr;
            if (Cmatper* dart = FirstSelectedDart(*piece, &at))
                ShowDartGrading(dart, at);
        }
    }
    // The fresh layout shows zeros: the grid shows the work point again, so that a later
    // Apply does not take those zeros for edits.
    ShowPointGrading(&GradeWorkPoint(), 0);
    m_inExchange = false;
}

int CgradeDialog::EnableGrading(int allowed)
{
    Celement* piece = GetCurrentPiece();
    // Grading needs a current piece that is not a template as well as the caller's permission. The
    // grid window below follows the permission alone.
    GradingEnabled = piece && !piece->IsTemplate() && allowed ? 1 : 0;
    if (platform::Window* grid = GetDlgItem(gradebar::GridId))
        grid->EnableWindow(allowed != 0);
    UpdateControls();
    return 1;
}

void CgradeDialog::UpdateControls()
{
    // Only buttons are asked for their command state; edits, texts and the grid are passed over.
    // UpdateAngleControls runs last, so its rule also has the final say on the angle menu button,
    // which this loop visits too.
    for (const auto& child : Children()) {
        if (child->Kind() != platform::ControlKind::Button)
            continue;
        const CCommandState state = UpdateCommand(child->GetDlgCtrlID());
        child->EnableWindow(state.enabled);
    }
    UpdateAngleControls();
}

void CgradeDialog::RefreshAfterGrading(int replaceNotches)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    // The points between grade points are regraded first, so that the notches, the seam and the
    // recalculation that follow work from finished steps.
    GradeIntermediatePoints(*piece, 0);
    if (replaceNotches)
        PlaceNotchesPerSize(*piece, nullptr, nullptr);
    ReseamAfterEdit(*piece);
    piece->Recalc(-1, 1, 0);
    CPositionList list;
    CollectPiecePositions(list, 0, 1, piece);
    // With one selected position its new grading is shown again. The scratch point is needed only
    // during the call, because the values are copied into the work point.
    if (list.GetCount() == 1) {
        CContourPoint scratch;
        scratch.CPointPosition::CopyFrom(*list.GetPositions()[0]);
        scratch.SetX(list.GetPositions()[0]->GetX());
        scratch.SetY(list.GetPositions()[0]->GetY());
        ShowContourPointGrading(&scratch);
    }
}

// No selection and several selected positions both answer 0, as does a missing current piece.
int CgradeDialog::HasSingleSelectedPosition(int gradableOnly) const
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    CPositionList list;
    CollectPiecePositions(list, gradableOnly, 1, piece);
    return list.GetCount() == 1 ? 1 : 0;
}

// Stores a direction as a position: the offset of the work point from the piece centre is the
// contour's left normal. For points (0, 0), (10, 0), (20, 0) the unit directions add up to (2, 0),
// and the work point lands 2 above the centre in y. If there are no usable neighbours, its
// position is not changed.
void StoreCopyReference(Celement& piece, Ccont& contour, CContourPoint& point)
{
    const CContourPoint *prev = nullptr, *next = nullptr;
    double e = 0, f = 0;
    if (!ContourNeighbours(contour, point, prev, e, next, f))
        return;
    double cx = 0, cy = 0;
    PieceCentre(piece, cx, cy);
    // Each side is divided by its own length, so a long segment does not outweigh a short one; e
    // and f exceed the tolerance, so neither is zero. The sum is not normalised: a right angle
    // from (1, 0) to (0, 1) gives (1, 1) and the offset (-1, 1), and a contour folding straight
    // back gives no offset at all.
    const double tx = (point.GetX() - prev->GetX()) / e + (next->GetX() - point.GetX()) / f;
    const double ty = (point.GetY() - prev->GetY()) / e + (next->GetY() - point.GetY()) / f;
    GradeWorkPoint().SetX(cx - ty);
    GradeWorkPoint().SetY(cy + tx);
}

// A selection of 0 gives an empty list, and so does a contour without points, whatever its
// selection. The pointers belong to the contour.
std::vector<CContourPoint*> SelectedInternalPoints(CspContour& contour)
{
    std::vector<CContourPoint*> out;
    const int selection = contour.GetSelection();
    const int n = contour.GetPointCount();
    if (selection >= 1 && selection <= n) {
        out.push_back(contour.GetPointAt(selection - 1));
    } else if (selection == -1) {
        Ccont& c = contour.Contour();
        CContourPoint* end = c.GetMarkedPointB();
        // The end is tested after the push, so it is included, and equal marks give one point. On
        // a closed contour of six points marked from index 4 to index 1 the result is 4, 5, 0, 1.
        // The size limit stops the walk after one round if the end mark is null or is not met.
        for (CContourPoint* p = c.GetMarkedPointA(); p && static_cast<int>(out.size()) < n;
             p = c.GetNextPoint(p)) {
            out.push_back(p);
            if (p == end)
                break;
        }
    } else if (selection != 0) {
        // Reached by numbers past the last point and by those below -1.
        for (int i = 0; i < n; ++i)
            out.push_back(contour.GetPointAt(i));
    }
    return out;
}
