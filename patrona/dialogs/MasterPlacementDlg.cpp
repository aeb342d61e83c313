/*
 * Runs a modal sheet that places a new point relative to a master point by coordinates, along a
 * contour or against its normal. The pages hold a reference to one shared state: each loads its
 * values from it on activation, turns typed text into an offset and reports through Moved, which
 * writes the caller's offset at once, before OK is pressed. Field writes made by the code are
 * counted so that their change notices are not taken for typing. Templates and pictures are built
 * in memory and must be registered before the sheet opens. InstallCoordinateDialogs connects the
 * dialogs to the editing tools.
 */
#include "patrona/dialogs/MasterPlacementDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <numbers>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/LineDrawing.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/piece/ModelHooks.h"

namespace {

using platform::ControlKind;

// Also the key by which EnsureTemplates tells whether the templates are already registered.
constexpr const char* TemplatesModule = "patrona_placement_res";
// The pictures of the pages: those of the offset page's modes 0 to 4, the normal page's,
// and the on-contour page's angle, distance, perpendicular and tangent choices.
constexpr int PictureIds[10] = {16398, 473, 16400, 16399, 16401, 16402, 16403, 16405, 16404, 16406};
// Indexed by mode, in step with ModeTexts, which supplies the fall-back wording for each id.
constexpr int ModeTextIds[CPlacementOffsetPage::ModeCount] = {60388, 60387, 60389, 60390, 60391};
constexpr const char* ModeTexts[CPlacementOffsetPage::ModeCount] = {
    "From the master point", "Absolute", "From the first point", "From the clicked point",
    "Along the last line"};
// Indexed by the on-contour page's choice number. Entry 0 is the one still listed when the angle
// choices are hidden, so it has to stay first.
constexpr int ChoiceTextIds[4] = {60393, 60394, 60395, 60396};
constexpr const char* ChoiceTexts[4] = {"Distance along the contour", "At an angle", "At right angles",
                                        "Touching"};

std::string Number(const char* format, double value)
{
    // snprintf cuts longer output to 39 characters plus the terminator, so an extreme value is
    // shortened instead of overrunning the buffer.
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The pages' values keep angles in radians while the fields show degrees with one decimal: pi / 2
// becomes "90.0".
std::string Degrees(double radians) { return Number("%.1f", radians * 180.0 / std::numbers::pi); }

void Add(platform::DialogTemplate& t, int id, ControlKind kind, const char* text, platform::Rect r,
         uint32_t style = 0)
{
    t.controls.push_back({id, kind, text, r, style});
}

// The picture frame and the skip box every page has.
void AddCommon(platform::DialogTemplate& t)
{
    Add(t, CPlacementPageWnd::Picture, ControlKind::Frame, "", {250, 40, 390, 180},
        platform::kStyleOwnerDraw);
    Add(t, CPlacementPageWnd::SkipBox, ControlKind::CheckBox, "Do not show this dialog again",
        {10, 190, 390, 210});
}

// A label and its edit on one row at y; labelId -1 for a label nobody addresses.
void AddField(platform::DialogTemplate& t, int labelId, const char* label, int id, int y, int x = 90)
{
    // The label ends 10 units before the edit: with x at 90 it spans 10 to 80, with x at 110 it
    // spans 10 to 100.
    Add(t, labelId, ControlKind::Static, label, {10, y + 2, x - 10, y + 20});
    Add(t, id, ControlKind::Edit, "", {x, y, 240, y + 20});
}

platform::DialogTemplate OffsetTemplate()
{
    platform::DialogTemplate t{"Offset", {0, 0, 400, 220}, {}, true};
    // Starts hidden; OnSetActive fills and shows it only when the sheet has a nonzero mode mask.
    Add(t, CPlacementPageWnd::ChoiceList, ControlKind::DropList, "", {10, 10, 390, 30},
        platform::kStyleHidden);
    AddField(t, -1, "X", CCoordinateEntryDlg::XField, 42);
    AddField(t, -1, "Y", CCoordinateEntryDlg::YField, 72);
    AddField(t, -1, "Distance", CCoordinateEntryDlg::DistanceField, 112);
    AddField(t, -1, "Angle", CCoordinateEntryDlg::AngleField, 142);
    AddCommon(t);
    return t;
}

platform::DialogTemplate OnContourTemplate()
{
    using P = CPlacementOnContourPageWnd;
    platform::DialogTemplate t{"On the contour", {0, 0, 400, 220}, {}, true};
    Add(t, CPlacementPageWnd::ChoiceList, ControlKind::DropList, "", {10, 10, 390, 30});
    Add(t, 60399, ControlKind::Static, "From the start", {10, 44, 110, 62});
    Add(t, P::FromStart, ControlKind::Edit, "", {110, 42, 175, 62});
    Add(t, P::FractionStart, ControlKind::Edit, "", {180, 42, 240, 62});
    Add(t, 60400, ControlKind::Static, "From the end", {10, 74, 110, 92});
    Add(t, P::FromEnd, ControlKind::Edit, "", {110, 72, 175, 92});
    Add(t, P::FractionEnd, ControlKind::Edit, "", {180, 72, 240, 92});
    Add(t, 60401, ControlKind::Static, "Length", {110, 96, 175, 112});
    Add(t, 60402, ControlKind::Static, "Fraction", {180, 96, 240, 112});
    Add(t, 60403, ControlKind::Static, "", {10, 96, 100, 112});
    // This label gets a real id, unlike those of the offset page, because it is disabled and
    // hidden together with its edit.
    AddField(t, P::AngleCompanion, "Angle", P::AngleField, 142, 110);
    AddCommon(t);
    return t;
}

platform::DialogTemplate NormalTemplate()
{
    using P = CPlacementNormalPageWnd;
    platform::DialogTemplate t{"Against the normal", {0, 0, 400, 220}, {}, true};
    AddField(t, -1, "Angle", CDistanceAngleDlg::AngleField, 12);
    AddField(t, -1, "Distance", CDistanceAngleDlg::DistanceField, 42);
    Add(t, P::SideLabel, ControlKind::Static, "Measured against", {10, 80, 240, 98});
    // The group style on the first button starts the radio group that the second one belongs to.
    Add(t, P::FirstSide, ControlKind::RadioButton, "The side before the point", {10, 102, 240, 122},
        platform::kStyleGroup);
    Add(t, P::SecondSide, ControlKind::RadioButton, "The side after the point", {10, 126, 240, 146});
    AddCommon(t);
    return t;
}

// The master point (a square at 12, 36) and the new point (a cross at 36, 12) are in every
// picture of the offset and normal pages; the contour pictures share one curve.
platform::Bitmap PlacementPicture(int index)
{
    // The master square, the cross and the curve are kept as stroke lists so that the cases can
    // share them. A case number is a position in PictureIds, and the default serves index 9;
    // reordering either one alone would show the wrong picture.
    const CStroke m[] = {{10, 34, 14, 34}, {14, 34, 14, 38}, {14, 38, 10, 38}, {10, 38, 10, 34}};
    const CStroke n[] = {{33, 9, 39, 15}, {33, 15, 39, 9}};
    const CStroke curve[] = {{2, 44, 16, 30}, {16, 30, 30, 24}, {30, 24, 46, 22}};
    switch (index) {
    case 0: return LineDrawing({m[0], m[1], m[2], m[3], n[0], n[1], {12, 36, 36, 12}});
    case 1:
        return LineDrawing({n[0], n[1], {2, 46, 46, 46}, {2, 46, 2, 2}, {36, 12, 36, 46}, {36, 12, 2, 12}});
    case 2:
        return LineDrawing(
            {m[0], m[1], m[2], m[3], n[0], n[1], {2, 44, 6, 44}, {4, 42, 4, 46}, {4, 44, 36, 12}});
    case 3:
        return LineDrawing(
            {m[0], m[1], m[2], m[3], n[0], n[1], {26, 22, 30, 18}, {30, 18, 34, 22}, {30, 26, 36, 12}});
    case 4:
        return LineDrawing(
            {m[0], m[1], m[2], m[3], n[0], n[1], {12, 36, 44, 28}, {12, 36, 20, 4}, {12, 36, 36, 12}});
    case 5:
        return LineDrawing(
            {m[0], m[1], m[2], m[3], n[0], n[1], {2, 36, 46, 36}, {12, 36, 12, 6}, {12, 36, 36, 12}});
    case 6: return LineDrawing({curve[0], curve[1], curve[2], {6, 4, 8, 6}, {8, 6, 28, 24}});
    case 7:
        return LineDrawing(
            {curve[0], curve[1], curve[2], {16, 30, 16, 24}, {30, 24, 30, 18}, {16, 26, 30, 20}});
    case 8:
        return LineDrawing(
            {curve[0], curve[1], curve[2], {23, 4, 23, 27}, {23, 23, 27, 23}, {27, 23, 27, 26}});
    default: return LineDrawing({curve[0], curve[1], curve[2], {2, 32, 46, 13}});
    }
}

void EnsureTemplates()
{
    // The module stays registered after a sheet closes, so later sheets leave here and nothing is
    // added twice.
    if (platform::GetModuleHandle(TemplatesModule))
        return;
    auto module = std::make_unique<platform::ResourceModule>(TemplatesModule);
    module->AddDialog(CPlacementOffsetPageWnd::TemplateId, OffsetTemplate());
    module->AddDialog(CPlacementOnContourPageWnd::TemplateId, OnContourTemplate());
    module->AddDialog(CPlacementNormalPageWnd::TemplateId, NormalTemplate());
    for (int i = 0; i < 10; ++i)
        module->AddBitmap(PictureIds[i], PlacementPicture(i));
    // Ownership of the module moves to the registry. Joining the resource chain is what lets the
    // pages find their templates and pictures by id alone.
    platform::AddToResourceChain(platform::RegisterResourceModule(std::move(module)));
}

}  // namespace

// ---- shared state and page base -------------------------------------------------------

void CPlacementSheetState::Moved(double offsetX, double offsetY, double x, double y, bool marker)
{
    // Writes through the caller's pointer, so the offset changes while the sheet is still open,
    // even if it is later cancelled. A caller that wants the old value back must pass a copy, as
    // RunPointPlacementSheet does.
    offset->x = offsetX;
    offset->y = offsetY;
    liveX = x;
    liveY = y;
    if (liveOutX)
        *liveOutX = x;
    if (liveOutY)
        *liveOutY = y;
    if (marker) {
        // Clearing first keeps a single cross on the board instead of a trail of one per
        // keystroke. The offset page asks for this; the other two pages pass false.
        ClearPointMarkers();
        AddPointMarker(x, y);
    }
}

CPlacementPageWnd::CPlacementPageWnd(int templateId, const char* caption, CPlacementSheetState& state)
    : platform::PropertyPage(templateId, caption), m_state(state)
{}

// A field that could not be read holds the user on the page until it is corrected or rewritten.
bool CPlacementPageWnd::OnKillActive() { return m_unreadable.Check(*this); }

void CPlacementPageWnd::OnDrawItem(platform::DrawItem& item)
{
    // The index is checked against the ten entries of PictureIds before it is used, so a page may
    // answer an out-of-range number to show no picture.
    const int index = PictureIndex();
    if (item.ctlId != Picture || !item.dc || index < 0 || index > 9)
        return;
    if (const platform::Bitmap* picture = platform::FindBitmapResource(PictureIds[index]))
        item.dc->DrawBitmap(*picture, item.rcItem);
}

void CPlacementPageWnd::RedrawPicture()
{
    if (platform::Window* frame = GetDlgItem(Picture))
        frame->Invalidate(false);
}

void CPlacementPageWnd::WriteField(int id, const std::string& text)
{
    // Setting the text can raise EN_CHANGE while this call is still running. The pages ignore that
    // notice while the counter is nonzero; otherwise the rounded text would be read back as typed
    // input and trigger further rewrites. The decrement must therefore follow the write.
    ++m_updating;
    SetDlgItemText(id, text);
    --m_updating;
    // The new text comes from a valid number, so an unreadable mark left by earlier typing is
    // lifted.
    m_unreadable.Mark(id, true);
}

void CPlacementPageWnd::PrepareSkipBox()
{
    if (platform::Window* box = GetDlgItem(SkipBox)) {
        // The check is set even when the box is then hidden; SkipBoxState looks at visibility
        // first, so a hidden check is not reported.
        box->SetCheck(PlacementSwitches().SkipCoordinateDialog ? platform::BST_CHECKED
                                                               : platform::BST_UNCHECKED);
        box->ShowWindow(m_state.hideCheckBox ? platform::SW_HIDE : platform::SW_SHOW);
    }
}

int CPlacementPageWnd::SkipBoxState() const
{
    const platform::Window* box = GetDlgItem(SkipBox);
    // -1 keeps "not asked" apart from 0, which means the user saw the box and left it unchecked.
    if (!box || !box->IsWindowVisible())
        return -1;
    return box->GetCheck() == platform::BST_CHECKED ? 1 : 0;
}

void CPlacementPageWnd::Show(int id, bool visible)
{
    if (platform::Window* w = GetDlgItem(id))
        w->ShowWindow(visible ? platform::SW_SHOW : platform::SW_HIDE);
}

void CPlacementPageWnd::Enable(int id, bool enabled)
{
    if (platform::Window* w = GetDlgItem(id))
        w->EnableWindow(enabled);
}

// ---- offset page -----------------------------------------------------------------------

CPlacementOffsetPageWnd::CPlacementOffsetPageWnd(CPlacementSheetState& state)
    : CPlacementPageWnd(TemplateId, "Offset", state)
{}

bool CPlacementOffsetPageWnd::OnInitDialog()
{
    CPlacementPageWnd::OnInitDialog();
    // The clicked point is where the offset vector points when the page is made.
    const CPlacementSheetState& s = m_state;
    // Made once per window, unlike the values of the other two pages, so the chosen mode survives
    // switching pages. The shared state must be complete by now.
    m_values = std::make_unique<CPlacementOffsetPage>(s.offset->x, s.offset->y, s.originX, s.originY,
                                                      s.firstX, s.firstY, s.baseAngle, s.mask);
    return true;
}

void CPlacementOffsetPageWnd::WriteMode(bool xy, bool polar)
{
    // The two halves can be written separately so that the pair being typed in is left alone;
    // activation and a mode change write both.
    const CPlacementOffsetPage::Values& v = m_values->ValuesOf(m_values->Mode());
    if (xy) {
        WriteField(CCoordinateEntryDlg::XField, FormatLength(v.x));
        WriteField(CCoordinateEntryDlg::YField, FormatLength(v.y));
    }
    if (polar) {
        WriteField(CCoordinateEntryDlg::DistanceField, FormatLength(v.distance));
        WriteField(CCoordinateEntryDlg::AngleField, Degrees(v.angle));
    }
}

bool CPlacementOffsetPageWnd::OnSetActive()
{
    // Another page may have moved the point since this one was last active, so the current offset
    // is taken over before anything is displayed.
    m_values->SetOffset(m_state.offset->x, m_state.offset->y);
    m_values->OnSetActive();
    platform::Window* list = GetDlgItem(ChoiceList);
    if (list && m_state.mask != 0) {
        std::vector<std::string> items;
        for (int mode = 0; mode < CPlacementOffsetPage::ModeCount; ++mode) {
            // m_listed maps a mode to its row, because modes that are not offered leave no gap in
            // the list. With modes 0, 2 and 4 offered it becomes 0, -1, 1, -1, 2.
            m_listed[mode] = -1;
            if (!m_values->IsOffered(mode))
                continue;
            m_listed[mode] = int(items.size());
            items.push_back(LoadResText(ModeTextIds[mode], ModeTexts[mode]));
        }
        list->SetItems(std::move(items));
        // Must follow the loop, which sets the row of the current mode, and SetItems, which
        // supplies the rows to select from.
        list->SetCurSel(m_listed[m_values->Mode()]);
        list->ShowWindow(platform::SW_SHOW);
    }
    WriteMode(true, true);
    PrepareSkipBox();
    return true;
}

bool CPlacementOffsetPageWnd::OnCommand(int id, int code)
{
    using D = CCoordinateEntryDlg;
    // The range test relies on the ids of x, y, distance and angle being in ascending order with x
    // first and angle last; the WriteMode call below splits the same order between y and distance.
    if (code == platform::EN_CHANGE && id >= D::XField && id <= D::AngleField) {
        // The counter is tested first so that the code's own writes neither set the caller's
        // changed flag nor get parsed. Unreadable text is consumed here too, leaving the other
        // fields and the point as they were.
        if (m_updating || !TakeField(*m_values, id))
            return true;
        // Typing x or y rewrites distance and angle, and the other way round.
        WriteMode(id >= D::DistanceField, id <= D::YField);
        // The origin is stored relative to the master point, so subtracting it yields world
        // coordinates. With the master at x = 100 the origin is -100, and an offset of 5 gives 5 -
        // (-100) = 105.
        const double x = m_values->OffsetX() - m_state.originX, y = m_values->OffsetY() - m_state.originY;
        m_state.Moved(m_values->OffsetX(), m_values->OffsetY(), x, y, true);
        return true;
    }
    if (id == ChoiceList && code == platform::CBN_SELCHANGE) {
        // Turns the row back into a mode through m_listed: in the list of modes 0, 2 and 4, row 1
        // selects mode 2. Rows are unique, so at most one mode matches.
        const int sel = GetDlgItem(ChoiceList)->GetCurSel();
        for (int mode = 0; mode < CPlacementOffsetPage::ModeCount; ++mode)
            if (m_listed[mode] >= 0 && m_listed[mode] == sel)
                m_values->SelectMode(mode);
        // A new mode expresses the position in other numbers, so all four fields are rewritten.
        // Moved is not called, and the shared offset stays untouched.
        WriteMode(true, true);
        RedrawPicture();
        return true;
    }
    return CPlacementPageWnd::OnCommand(id, code);
}

void CPlacementOffsetPageWnd::OnOK() { m_values->OnOK(SkipBoxState()); }

// ---- on-contour page -------------------------------------------------------------------

CPlacementOnContourPageWnd::CPlacementOnContourPageWnd(CPlacementSheetState& state)
    : CPlacementPageWnd(TemplateId, "On the contour", state)
{}

void CPlacementOnContourPageWnd::WriteFields(int except)
{
    const double total = m_values->Total(), position = m_values->Position();
    // A contour of zero length would divide by zero; it shows fraction 0 from the start and 1 from
    // the end.
    const double fraction = total > 0.0 ? position / total : 0.0;
    // All five texts come from one position. With a length of 200 and a position of 50 the
    // distances are 50 and 150, the fractions 0.250 and 0.750. The angle is shown a quarter turn
    // on from the stored one, so a stored 0 reads 90.0.
    const std::pair<int, std::string> fields[] = {
        {FromStart, FormatLength(position)},
        {FromEnd, FormatLength(total - position)},
        {FractionStart, Number("%.3f", fraction)},
        {FractionEnd, Number("%.3f", 1.0 - fraction)},
        {AngleField, Degrees(m_values->Angle() + std::numbers::pi / 2)},
    };
    // Rewriting the field under the caret would replace half-typed text, such as "12.", with its
    // formatted form. Passing 0 excludes nothing, since no field has that id.
    for (const auto& [id, text] : fields)
        if (id != except)
            WriteField(id, text);
}

void CPlacementOnContourPageWnd::EnableForChoice(int choice)
{
    // Distance fields and angle field are enabled in turn; for the right-angle and touching
    // choices both groups are disabled.
    const bool distance = choice == CPlacementOnContourPage::ChoiceDistance;
    for (int id : {FromStart, FromEnd, FractionStart, FractionEnd, 60399, 60400, 60401, 60402, 60403})
        Enable(id, distance);
    Enable(AngleField, choice == CPlacementOnContourPage::ChoiceAngle);
    Enable(AngleCompanion, choice == CPlacementOnContourPage::ChoiceAngle);
}

bool CPlacementOnContourPageWnd::OnSetActive()
{
    const CPlacementSheetState& s = m_state;
    // The board held the mouse for the tool that opened the sheet.
    platform::Window::ReleaseCapture();
    // Rebuilt on each activation from the shared offset and live point, so moves made on other
    // pages are picked up and the choice starts over at distance. Until the first activation the
    // pointer is null, which is why the handlers test it.
    m_values = std::make_unique<CPlacementOnContourPage>(*s.nearContour, s.offset->x, s.offset->y, s.liveX,
                                                         s.liveY, s.hideAngleChoices);
    m_values->OnSetActive();
    // The list holds either the first choice or all four in order, so a row number is also the
    // choice number and needs no mapping like the offset page's.
    std::vector<std::string> items{LoadResText(ChoiceTextIds[0], ChoiceTexts[0])};
    if (!s.hideAngleChoices)
        for (int i = 1; i < 4; ++i)
            items.push_back(LoadResText(ChoiceTextIds[i], ChoiceTexts[i]));
    if (platform::Window* list = GetDlgItem(ChoiceList)) {
        list->SetItems(std::move(items));
        list->SetCurSel(0);
    }
    // Edit and label are hidden with the choices that need them; the distance fields remain
    // usable.
    Show(AngleField, !s.hideAngleChoices);
    Show(AngleCompanion, !s.hideAngleChoices);
    WriteFields(0);
    EnableForChoice(CPlacementOnContourPage::ChoiceDistance);
    PrepareSkipBox();
    return true;
}

bool CPlacementOnContourPageWnd::OnCommand(int id, int code)
{
    const bool field =
        id == FromStart || id == FromEnd || id == FractionStart || id == FractionEnd || id == AngleField;
    if (field && code == platform::EN_CHANGE) {
        // Also swallows notices that arrive before the page has values. TakeField comes last
        // because it uses them and marks the sheet as changed.
        if (m_updating || !m_values || !TakeField(*m_values, id))
            return true;
        // The other fields follow the typed one, so entering a distance from the start also
        // updates the distance from the end and both fractions.
        WriteFields(id);
        m_state.Moved(m_values->OffsetX(), m_values->OffsetY(), m_values->LiveX(), m_values->LiveY(), false);
        return true;
    }
    if (id == ChoiceList && code == platform::CBN_SELCHANGE && m_values) {
        const int choice = GetDlgItem(ChoiceList)->GetCurSel();
        EnableForChoice(choice);
        // The choice has to be stored before the fields are rewritten and the picture redrawn,
        // since both take their content from the values.
        m_values->SetChoice(choice);
        WriteFields(0);
        RedrawPicture();
        // Unlike a mode change on the offset page, a choice here can move the point itself, so the
        // shared state is updated as well.
        m_state.Moved(m_values->OffsetX(), m_values->OffsetY(), m_values->LiveX(), m_values->LiveY(), false);
        return true;
    }
    return CPlacementPageWnd::OnCommand(id, code);
}

int CPlacementOnContourPageWnd::PictureIndex() const
{
    // The pictures are stored with angle before distance, the list has distance first: choice 0
    // maps to picture 7 and choice 1 to picture 6. Without values or with a choice out of range
    // the distance picture is used.
    static constexpr int ByChoice[4] = {7, 6, 8, 9};
    const int choice = m_values ? m_values->Choice() : 0;
    return choice >= 0 && choice < 4 ? ByChoice[choice] : 7;
}

void CPlacementOnContourPageWnd::OnOK()
{
    // A page that was never activated has no values and contributes nothing on OK.
    if (m_values)
        m_values->OnOK(SkipBoxState());
}

// ---- normal page -----------------------------------------------------------------------

CPlacementNormalPageWnd::CPlacementNormalPageWnd(CPlacementSheetState& state)
    : CPlacementPageWnd(TemplateId, "Against the normal", state)
{}

void CPlacementNormalPageWnd::WriteAngle()
{
    // Kept apart from the distance because choosing the other side changes the angle shown for the
    // point.
    WriteField(CDistanceAngleDlg::AngleField, Degrees(m_values->Values().ShownAngle()));
}

bool CPlacementNormalPageWnd::OnSetActive()
{
    const CPlacementSheetState& s = m_state;
    platform::Window::ReleaseCapture();
    // Replaces the values at every activation, so this page too starts from wherever the point was
    // last put, measured on the contour through the master point.
    m_values = std::make_unique<CPlacementNormalPage>(*s.throughContour, s.offset->x, s.offset->y, s.originX,
                                                      s.originY, s.liveX, s.liveY);
    m_values->OnSetActive();
    const CDistanceAngleDlg& v = m_values->Values();
    WriteField(CDistanceAngleDlg::DistanceField, FormatLength(v.Distance()));
    WriteAngle();
    // Side 1 is the first button and any other value the second, matching the 1 or 0 handed to
    // ChooseSide.
    CheckDlgButton(FirstSide, v.Side() == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(SecondSide, v.Side() == 1 ? platform::BST_UNCHECKED : platform::BST_CHECKED);
    // When the values rule out a choice of side, the buttons still show which side is in use but
    // cannot be clicked.
    for (int id : {SideLabel, FirstSide, SecondSide})
        Enable(id, !v.SideChoiceDisabled());
    PrepareSkipBox();
    return true;
}

bool CPlacementNormalPageWnd::OnCommand(int id, int code)
{
    const bool field = id == CDistanceAngleDlg::AngleField || id == CDistanceAngleDlg::DistanceField;
    if (field && code == platform::EN_CHANGE) {
        if (m_updating || !m_values)
            return true;
        // TakeField answers only for the field being typed in, whereas the second Validate demands
        // that both be readable. With a good angle and a bad distance, Validate returns the
        // distance's id: the angle is accepted, but the point does not move until the distance
        // reads too.
        if (TakeField(*m_values, id) && !m_values->Validate())
            m_state.Moved(m_values->OffsetX(), m_values->OffsetY(), m_values->LiveX(), m_values->LiveY(),
                          false);
        return true;
    }
    if ((id == FirstSide || id == SecondSide) && code == platform::BN_CLICKED && m_values) {
        // Both buttons are set explicitly, so exactly one is checked whatever the control did by
        // itself.
        CheckDlgButton(FirstSide, id == FirstSide ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        CheckDlgButton(SecondSide, id == SecondSide ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        m_values->ChooseSide(id == FirstSide ? 1 : 0);
        // Only the angle text is refreshed; the distance field and the shared offset are left
        // alone.
        WriteAngle();
        return true;
    }
    return CPlacementPageWnd::OnCommand(id, code);
}

void CPlacementNormalPageWnd::OnOK()
{
    // The values exist only after an activation, so the guard matches the one in OnCommand.
    if (m_values)
        m_values->OnOK(SkipBoxState());
}

// ---- the sheet -------------------------------------------------------------------------

CMasterPlacementDlg::CMasterPlacementDlg(const char* caption, platform::Window* parent, int firstPage,
                                         Cpoint_type* offset, int openedWithAlt, int mask, int* changed,
                                         double firstX, double firstY, double originX, double originY,
                                         double baseAngle, CContourPath* nearContour, double* liveOutX,
                                         double* liveOutY, int hideAngleChoices, CContourPath* throughContour,
                                         double liveX, double liveY)
    : CLumPropertySheet(caption, parent, firstPage), m_offsetPage(m_state)
{
    // m_offsetPage was already constructed with a reference to this state, which works because
    // m_state is declared before it. The page reads nothing until its window is made, so filling
    // the fields here is early enough.
    CPlacementSheetState& s = m_state;
    s.offset = offset;
    s.liveX = liveX;
    s.liveY = liveY;
    s.liveOutX = liveOutX;
    s.liveOutY = liveOutY;
    s.originX = originX;
    s.originY = originY;
    s.firstX = firstX;
    s.firstY = firstY;
    s.baseAngle = baseAngle;
    s.mask = mask;
    s.hideAngleChoices = hideAngleChoices;
    // Hidden only when Alt opened the sheet although the skip switch is on; Alt with the switch
    // off still shows the box.
    s.hideCheckBox = openedWithAlt && PlacementSwitches().SkipCoordinateDialog;
    s.changed = changed;
    s.nearContour = nearContour;
    s.throughContour = throughContour;
    // Cleared up front so the caller can test it afterwards; TakeField sets it to 1 as soon as the
    // user types, even if the text cannot be read or the sheet is cancelled.
    if (changed)
        *changed = 0;
    // The order of adding fixes the numbers firstPage refers to: offset is 0, and the normal page
    // is 2 after an on-contour page but 1 without it. The sheet is given plain pointers; this
    // object keeps ownership of the pages.
    AddPage(&m_offsetPage);
    if (nearContour) {
        m_onContour = std::make_unique<CPlacementOnContourPageWnd>(m_state);
        AddPage(m_onContour.get());
    }
    if (throughContour) {
        m_normal = std::make_unique<CPlacementNormalPageWnd>(m_state);
        AddPage(m_normal.get());
    }
}

int CMasterPlacementDlg::DoModal()
{
    // The pages dereference the offset without checking it, so a sheet without one is refused
    // before any window is made.
    if (!m_state.offset)
        return -1;
    // The pages name their templates by id, so these must be registered before the base class
    // creates the windows.
    EnsureTemplates();
    return CLumPropertySheet::DoModal();
}

int RunPointPlacementSheet(double& dx, double& dy, const char* caption, double mx, double my)
{
    ResetPlacementReference();
    // Pages write to this copy while the user types; dx and dy receive it only after OK, so
    // cancelling leaves them unchanged.
    Cpoint_type offset(dx, dy);
    // With master (100, 50) and offset (5, -2), the origin goes in as (-100, -50) and the live
    // point as (105, 48). The null contours leave the offset page as the only one.
    CMasterPlacementDlg sheet(caption, BoardViewState().BoardWindow, 0, &offset, 0, 3, nullptr, 0.0, 0.0, -mx,
                              -my, 0.0, nullptr, nullptr, nullptr, 0, nullptr, mx + dx, my + dy);
    const int result = sheet.DoModal();
    // Runs before the result is examined, so the cross disappears after Cancel as well.
    ClearPointMarkers();
    if (result != platform::IDOK)
        return 0;
    dx = offset.x;
    dy = offset.y;
    return 1;
}

void InstallCoordinateDialogs()
{
    // The tools decide whether the dialog shows; once asked, it is shown.
    MovePointHooks().CoordinateDialog = [](double& dx, double& dy, int captionId, const Cpoint_type* reach) {
        // The dialog edits a local point, and the tool's dx and dy are set only on OK. The board
        // window is looked up at each call, not when the hook is installed.
        Cpoint_type point(dx, dy);
        const std::string caption = LoadResText(captionId, "Move");
        const int result =
            DoCoordinateDialog(point, BoardViewState().BoardWindow, caption.c_str(), 1, nullptr, reach);
        if (result == platform::IDOK) {
            dx = point.x;
            dy = point.y;
        }
        return result == platform::IDOK ? 1 : 0;
    };
    MovePointHooks().PlacementSheet = [](double& dx, double& dy, int captionId, double mx, double my) {
        // The string is held in a local because the sheet receives only its character pointer,
        // which must stay valid until the call returns.
        const std::string caption = LoadResText(captionId, "Move point");
        return RunPointPlacementSheet(dx, dy, caption.c_str(), mx, my);
    };
    // The text tool's offset from the snapped point (Alt forces the dialog).
    TextCommandHooks().CoordinateDialog = [](double& dx, double& dy, bool label) {
        Cpoint_type point(dx, dy);
        const std::string caption =
            label ? LoadResText(60577, "Label position") : PositionPrompt(60337, "Text");
        // Alt is sampled when the hook runs, so the key's state at that moment decides; the moving
        // tools' hook above passes a constant 1 instead.
        const int force = AltHeld() ? 1 : 0;
        // Any result other than OK reports false with dx and dy as the text tool passed them.
        if (DoCoordinateDialog(point, BoardViewState().BoardWindow, caption.c_str(), force) != platform::IDOK)
            return false;
        dx = point.x;
        dy = point.y;
        return true;
    };
}
