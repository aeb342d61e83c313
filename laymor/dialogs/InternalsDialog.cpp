/*
 * Edits the internal objects of one piece in place, one at a time, beside a drawn preview.
 * EditPieceInternals puts the record into the shared InternalsEdit() state and runs the modal
 * dialog, which finds the piece and the current index there. ShowInternal settles the index, fills
 * the controls and keeps a snapshot in m_shown; ApplyInternalEdits reads the controls back into
 * the list entry and uses the snapshot for the former kind and end points. The enabled state of
 * the Apply button is the only record of edits not yet stored. Stored changes raise
 * InternalsModified, which decides after the dialog closes whether the copies are redrawn.
 */
#include "laymor/dialogs/InternalsDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/dialogs/DialogChoices.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/internals/InternalsChange.h"
#include "laymor/internals/InternalsEditing.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/InternalsSequence.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/output/PiecePreview.h"
#include "misc/LumCombo.h"
#include "misc/MiscDLL.h"
#include "platform/CallHook.h"
#include "platform/focus.h"
#include "platform/messagebox.h"

namespace laymor {

namespace {

// Sizes and lengths below this count as zero: they are replaced by a default or give no direction.
constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr int kStoreQuestion = 10235;
constexpr int kAppName = 10051;
constexpr int kToolListType = 120;

// Each table pairs a radio button's control id with the value it stands for, so one set of helpers
// can check, read and recognise a whole group.
constexpr DialogChoice kKinds[] = {{4367, InternalButton}, {4368, InternalLine},    {4369, InternalArc},
                                   {4370, InternalCircle}, {4371, InternalContour}, {4372, InternalDartPoint},
                                   {4373, InternalPleat},  {4374, NotchT},          {4375, NotchV},
                                   {4376, NotchI},         {4377, NotchL},          {4378, NotchU},
                                   {4379, NotchBox}};
constexpr DialogChoice kModes[] = {{4359, OpDraw},  {4360, OpCut},     {4361, OpDrill}, {4362, OpAuxDrill},
                                   {4363, OpPunch}, {4364, OpQuality}, {4365, OpSew},   {4366, OpNone}};
constexpr DialogChoice kStops[] = {{4381, 0}, {4382, 9}, {4384, 8}};
constexpr DialogChoice kTimes[] = {{4549, 1}, {4550, 2}, {4551, 3}};
constexpr DialogChoice kMethods[] = {{4559, 0}, {4560, 5}, {4561, 6}, {4562, 7}};

// Returns 0 when the value has no button, which ShowInternalMode uses to fall back to OpNone.
template <std::size_t N>
int IdOf(const DialogChoice (&choices)[N], int value)
{
    for (const DialogChoice& c : choices)
        if (c.value == value)
            return c.id;
    return 0;
}
template <std::size_t N>
bool IsOneOf(const DialogChoice (&choices)[N], int id)
{
    return std::any_of(std::begin(choices), std::end(choices),
                       [id](const DialogChoice& c) { return c.id == id; });
}
// Reads a group back as the value of its first checked button in table order, or `none` when no
// button is checked.
template <std::size_t N>
int CheckedValue(const platform::Window& d, const DialogChoice (&choices)[N], int none)
{
    for (const DialogChoice& c : choices)
        if (IsChecked(d, c.id))
            return c.value;
    return none;
}

int TakesQualityMode(int kind)
{
    return kind == InternalLine || kind == InternalText || kind == InternalCircle || kind == InternalArc ||
                   kind == InternalContour
               ? 1
               : 0;
}

// For an arc, x2 and y2 are the start and end angles in radians and size is the signed radius. A
// result that is not positive gains one full turn: radius 2 from 3π/2 to 0 gives -3π, plus 4π is
// π, a quarter turn. Equal angles therefore give the full circumference.
double ArcLength(const InternalObject& o)
{
    const double l = (o.y2 - o.x2) * o.size;
    return l > 0 ? l : std::fabs(o.size) * 2 * kPi + l;
}

std::string AppName() { return platform::ResText(kAppName); }

}  // namespace

CSpecialsDlg::CSpecialsDlg(platform::Window* parent, platform::ResModule resources)
    : CLumDialog(IddInternals, parent, 0, std::move(resources)), m_tools(std::make_unique<CLumCombo>())
{}

CSpecialsDlg::~CSpecialsDlg() = default;

// Takes the smaller of the stored count and the real list length, so an index below Count() is
// valid even if the two disagree.
int CSpecialsDlg::Count() const
{
    const PieceRecord* r = InternalsEdit().CurrentInternalsPiece;
    if (r == nullptr || r->internals == nullptr)
        return 0;
    return std::min<int>(r->internalCount, static_cast<int>(r->internals->size()));
}

// Points into the piece's own list, so writes through it change the piece at once. Fetch it again
// after an insertion, removal or swap, since the entry at the index may then be another one.
InternalObject* CSpecialsDlg::Shown()
{
    const int i = InternalsEdit().CurrentInternalIndex;
    if (i < 0 || i >= Count())
        return nullptr;
    return &(*InternalsEdit().CurrentInternalsPiece->internals)[static_cast<std::size_t>(i)];
}

bool CSpecialsDlg::OnInitDialog()
{
    InternalsEditState& e = InternalsEdit();
    const PieceRecord* r = e.CurrentInternalsPiece;
    // A piece without an internal or with fewer than two points has nothing to edit, so the dialog
    // ends before any control is set up.
    if (r == nullptr || r->pointCount < 2 || Count() == 0) {
        EndDialog(0);
        return false;
    }
    CLumDialog::OnInitDialog();
    // An index of -1 makes ShowInternal(0) below start at entry 0 and move on from there to the
    // first listed kind.
    e.CurrentInternalIndex = -1;
    m_zoom = PreviewZoom{};
    setWorkingUnits(Units().LinearUnit, Units().AreaUnit, 1, -1, -1);
    std::string unit = "%s";
    SetDlgItemText(4357, unit);
    FormatUnitLabel(this, 4357, 1);
    e.ShowInternalNumbers = Count() > 1 ? 1 : 0;
    CheckDlgButton(IdcInternalsNumbers,
                   e.ShowInternalNumbers ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    EnableItem(*this, IdcInternalsSet, false);
    m_tools->Initialize(IdcInternalsTool, this, kToolListType);
    ShowInternal(0);
    // Filling the edit fields can raise EN_CHANGE, which OnCommand answers by enabling Apply, so
    // the button is disabled after ShowInternal and not before.
    EnableItem(*this, IdcInternalsApply, false);
    return true;
}

// Enables the controls that suit the object's kind, then checks the buttons for its decoded mode.
// The kind must already be stored in the object, which is why ApplyInternalEdits sets it before
// calling here.
void CSpecialsDlg::ShowInternalMode(InternalObject& o)
{
    NormalizeInternalModeCode(o);
    const int k = o.kind;
    const bool stripe = HasStripeAdjust(k) != 0;
    const bool notch = IsNotchType(k) != 0;
    EnableItem(*this, IdcInternalsInverse, !stripe && k != InternalPleat && k != InternalDartPoint);
    for (int id :
         {4386, static_cast<int>(IdcInternalsStripe), 4559, 4560, 4561, 4562, 4380, 4381, 4382, 4384})
        EnableItem(*this, id, stripe);
    EnableItem(*this, IdcInternalsSize,
               stripe || k == InternalDartPoint || k == InternalCircle || k == InternalArc);
    EnableItem(*this, 4550, notch);
    // A second size is offered for notches with a width and for dart points; NotchI has none, and
    // storing it sets its width to 0.
    EnableItem(*this, 4391, (notch && k != NotchI) || k == InternalDartPoint);
    EnableItem(*this, IdcInternalsSize2, (notch && k != NotchI) || k == InternalDartPoint);
    EnableItem(*this, 4364, TakesQualityMode(k) != 0);
    EnableItem(*this, 4365, k == InternalContour);
    EnableItem(*this, 4363, notch);
    const bool drills = k == InternalButton || k == InternalCircle || k == InternalDartPoint;
    EnableItem(*this, 4361, drills);
    EnableItem(*this, 4362, drills);
    EnableItem(*this, 4359, k != InternalPleat);
    EnableItem(*this, 4360, k != InternalPleat);
    const int mode = GetOperationMode(o.modeCode);
    // A mode without a button in kModes is shown as OpNone.
    CheckChoice(*this, kModes, IdOf(kModes, mode) != 0 ? mode : OpNone);
    CheckChoice(*this, kStops, GetStopMode(o.modeCode) == 9 ? 9 : GetStopMode(o.modeCode) == 8 ? 8 : 0);
    int time = GetCutTime(o.modeCode);
    // A code with no cutting time is shown with a default: 2 for a notch that is cut, 1 otherwise.
    // A NotchV with OpCut checks button 4550, the same notch with OpDraw checks 4549.
    if (time == 0)
        time = notch && mode == OpCut ? 2 : 1;
    CheckChoice(*this, kTimes, time);
    SetDlgItemText(IdcInternalsStripe, std::to_string(GetStripeAdjustNumber(o.modeCode)));
    CheckChoice(*this, kMethods, GetStripeAdjustMethod(o.modeCode));
}

// Works out both size fields from the geometry, since the same members mean different things by
// kind. Circles and arcs show radius and length, contours their perimeter, and kinds under default
// the distance between their two end points, with the width added for notches.
void CSpecialsDlg::ShowSizes(const InternalObject& o)
{
    double size = 0, size2 = 0;
    switch (o.kind) {
    case InternalArc:
        size = o.size;
        size2 = ArcLength(o);
        break;
    case InternalCircle:
        size = o.size;
        size2 = std::fabs(o.size * 2 * kPi);
        break;
    case InternalDartPoint:
        size = o.size;
        size2 = o.size2;
        break;
    case InternalContour: size = o.contour != nullptr ? o.contour->perimeter : 0; break;
    // A button keeps its diameter in x2: a stored 6 is shown as 3, and ApplyInternalEdits doubles
    // the field again.
    case InternalButton: size = o.x2 / 2; break;
    default:
        size = std::hypot(o.x2 - o.x, o.y2 - o.y);
        if (IsNotchType(o.kind))
            size2 = o.size;
        break;
    }
    lumSetItemReal(IdcInternalsSize, size, 1);
    lumSetItemReal(IdcInternalsSize2, size2, 1);
}

// Shows the current internal for step 0, or the next listed one in the direction of step 1 or -1,
// wrapping at both ends. It refills the controls from the list entry, so edits not stored before
// the call are lost.
void CSpecialsDlg::ShowInternal(int step)
{
    InternalsEditState& e = InternalsEdit();
    const int count = Count();
    if (count == 0)
        return;
    const InternalBlock& list = *e.CurrentInternalsPiece->internals;
    int& i = e.CurrentInternalIndex;
    if (i < 0 || i >= count)
        i = 0;
    // An index that landed on an unlisted kind is moved forward to the next listed one.
    if (step == 0 && !IsListedInternalKind(list[static_cast<std::size_t>(i)].kind))
        step = 1;
    if (step != 0) {
        const int start = i;
        do {
            // Adding count keeps the remainder from going negative: with 5 entries, index 0 and
            // step -1 give 4. Returning to the start ends the loop when there is no other listed
            // entry.
            i = (step + i + count) % count;
        } while (!IsListedInternalKind(list[static_cast<std::size_t>(i)].kind) && i != start);
    }
    SetDlgItemText(IdcInternalsPosition, std::to_string(i + 1));
    EnableItem(*this, IdcInternalsSet, false);
    InternalObject& o = *Shown();
    ShowInternalMode(o);
    // The snapshot is taken after ShowInternalMode, so it holds the normalised mode code.
    m_shown = o;
    // Kind buttons start disabled and just the conversions allowed for this kind are enabled
    // again. Kinds without a case, such as arcs and contours, keep them all disabled and so cannot
    // be converted.
    for (const DialogChoice& c : kKinds)
        EnableItem(*this, c.id, false);
    auto enable = [&](std::initializer_list<int> kinds) {
        for (int k : kinds)
            EnableItem(*this, IdOf(kKinds, k), true);
    };
    const PieceRecord* r = e.CurrentInternalsPiece;
    switch (o.kind) {
    case InternalButton:
    case InternalCircle: enable({InternalButton, InternalCircle}); break;
    case InternalLine: {
        const double tol = Marker().FlatteningTolerance;
        // A line can become a notch when at least one of its ends lies on the outline within the
        // flattening tolerance, because a notch has to start there.
        if (DistanceToOutline(r, o.x, o.y, nullptr, nullptr, nullptr) < tol ||
            DistanceToOutline(r, o.x2, o.y2, nullptr, nullptr, nullptr) < tol)
            enable({InternalLine, NotchI});
        break;
    }
    case InternalPleat: enable({InternalPleat, InternalLine}); break;
    default:
        if (IsNotchType(o.kind) && o.kind != NotchPlain)
            enable({NotchT, NotchV, NotchI, NotchL, NotchBox, NotchU, InternalLine});
        break;
    }
    CheckChoice(*this, kKinds, o.kind);
    std::string layer;
    if (o.toolLayer >= 0)
        get_text_layer(layer, o.toolLayer, 0);
    SetDlgItemText(IdcInternalsTool, layer);
    ShowSizes(o);
    bool other = false, before = false;
    for (int k = 0; k < count; ++k)
        if (k != i && IsListedInternalKind(list[static_cast<std::size_t>(k)].kind)) {
            other = true;
            before = k < i;
            break;
        }
    EnableItem(*this, IdcInternalsForward, before);
    EnableItem(*this, IdcInternalsPrevious, other);
    EnableItem(*this, IdcInternalsNext, other);
    platform::FocusControl(*this,
                           other ? static_cast<int>(IdcInternalsNext) : static_cast<int>(platform::IDCANCEL));
    Repaint();
}

// Stores the controls into the list entry. The entry is changed step by step, so the former kind
// and end points are taken from m_shown, and the typed sizes are read before any helper refills
// their fields.
void CSpecialsDlg::ApplyInternalEdits()
{
    InternalObject* shown = Shown();
    if (shown == nullptr)
        return;
    InternalObject& o = *shown;
    const MarkerState& m = Marker();
    const PieceRecord* r = InternalsEdit().CurrentInternalsPiece;
    const int kind = CheckedValue(*this, kKinds, 0);
    // With no kind button checked, nothing is stored.
    if (kind == 0)
        return;
    const int previous = m_shown.kind;
    const int tool = check_text_layer(GetDlgItemText(IdcInternalsTool).substr(0, 31).c_str());
    // A contour is a piece record of its own, so a new tool is passed on to it. This comes before
    // the assignment below, which would hide the difference.
    if (tool != o.toolLayer && kind == InternalContour && o.contour != nullptr)
        SetPieceToolLayer(o.contour, tool, 1);
    o.toolLayer = tool;
    double s = 0, w = 0;
    lumGetItemReal(IdcInternalsSize, &s, 1);
    lumGetItemReal(IdcInternalsSize2, &w, 1);
    // Empty, tiny and negative sizes of a button or dart point all take the default radius.
    if (s < kTol && (kind == InternalButton || kind == InternalDartPoint))
        s = m.DefaultButtonRadius;
    if (IsNotchType(kind)) {
        // A line or pleat turned into a notch takes its depth from its own length and its width
        // from the default, whatever the size fields say.
        if (previous == InternalLine || previous == InternalPleat) {
            s = std::hypot(m_shown.x2 - m_shown.x, m_shown.y2 - m_shown.y);
            w = m.DefaultNotchWidth;
            // A notch starts on the outline, so the ends are exchanged when the start is too far
            // from it. The snapshot is turned as well, because the notch direction is computed
            // from it further down.
            if (DistanceToOutline(r, o.x, o.y, nullptr, nullptr, nullptr) > m.FlatteningTolerance) {
                std::swap(o.x, o.x2);
                std::swap(o.y, o.y2);
                std::swap(m_shown.x, m_shown.x2);
                std::swap(m_shown.y, m_shown.y2);
            }
            // The stripe controls are reset before they are read below, so the new notch does not
            // inherit the line's adjustment.
            SetDlgItemText(IdcInternalsStripe, "0");
            CheckChoice(*this, kMethods, 0);
        }
        if (w < kTol)
            w = m.DefaultNotchWidth;
        if (s < kTol)
            s = m.DefaultNotchDepth;
    }
    int number = 0;
    if (HasStripeAdjust(kind)) {
        int ok = 0;
        number = ReadIntField(*this, IdcInternalsStripe, &ok, true);
    }
    // Stripe numbers run from 1 to 9; anything else, such as 12, is stored as 0.
    if (number < 1 || number > 9)
        number = 0;
    const int method = CheckedValue(*this, kMethods, 0);
    const int mode = CheckedValue(*this, kModes, OpNone);
    const int stop = CheckedValue(*this, kStops, 0);
    const int time = CheckedValue(*this, kTimes, 0);
    o.modeCode = MakeInternalModeCode(number, method, mode, stop, time);
    o.kind = kind;
    ShowInternalMode(o);
    switch (kind) {
    case InternalButton:
        // The field holds a radius and x2 the diameter, so 3 is stored as 6.
        o.x2 = 2 * std::fabs(s);
        lumSetItemReal(IdcInternalsSize, std::fabs(s), 1);
        if (previous != InternalButton)
            SetDlgItemText(IdcInternalsSize2, "");
        break;
    case InternalLine:
    case InternalPleat:
        // Coming from another kind, size may still hold a notch width or a radius, which has no
        // meaning for a line or pleat. Changing between those two leaves it alone.
        if (previous != InternalLine && previous != InternalPleat) {
            o.size = 0;
            SetDlgItemText(IdcInternalsSize2, "");
        }
        break;
    case InternalCircle:
    case InternalArc: ShowSizes(o); break;
    case InternalDartPoint:
        o.size = s;
        o.size2 = w;
        ShowSizes(o);
        break;
    case InternalContour:
        ShowSizes(o);
        SetDlgItemText(IdcInternalsSize2, "");
        break;
    default:
        if (IsNotchType(kind)) {
            if (kind == NotchI)
                w = 0;
            o.size = std::fabs(w);
            lumSetItemReal(IdcInternalsSize2, o.size, 1);
            const double l = std::hypot(m_shown.x2 - m_shown.x, m_shown.y2 - m_shown.y);
            // The end point is moved along the snapshot's direction to the typed depth: from (0,0)
            // to (3,4) the length is 5, so a depth of 10 gives (6,8). Without a usable direction
            // the end point stays, and the depth field then shows the actual length.
            if (l > kTol) {
                o.x2 = o.x + (m_shown.x2 - m_shown.x) * std::fabs(s) / l;
                o.y2 = o.y + (m_shown.y2 - m_shown.y) * std::fabs(s) / l;
            }
            lumSetItemReal(IdcInternalsSize, std::hypot(o.x2 - o.x, o.y2 - o.y), 1);
        }
        break;
    }
    // s still holds the typed radius although ShowSizes has just refilled the field from the old
    // one. It is stored with its sign, which InverseShownInternal uses for direction, and the
    // second ShowSizes updates the derived length.
    if (kind == InternalCircle || kind == InternalArc) {
        o.size = s;
        ShowSizes(o);
    }
    InternalsEdit().InternalsModified = 1;
    // A further Apply must compare with what is stored now, not with the kind and end points from
    // before this one.
    m_shown = o;
    Repaint();
    platform::FocusControl(*this, IsItemEnabled(*this, IdcInternalsNext)
                                      ? static_cast<int>(IdcInternalsNext)
                                      : static_cast<int>(platform::IDCANCEL));
}

// Call this before the current index changes, since a Yes stores the controls into the entry at
// that index. After a No the entry stays as it was, and the caller's ShowInternal overwrites the
// controls.
void CSpecialsDlg::AskToStorePending()
{
    if (!IsItemEnabled(*this, IdcInternalsApply))
        return;
    if (platform::ShowMessage(platform::ResText(kStoreQuestion), AppName(),
                              platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES)
        ApplyInternalEdits();
}

// Swaps the internal with the nearest listed one before it; unlisted entries between them keep
// their places. With entry 1 unlisted and entry 2 shown, entries 0 and 2 change places.
void CSpecialsDlg::MoveInternalForward()
{
    InternalsEditState& e = InternalsEdit();
    const int i = e.CurrentInternalIndex;
    if (Shown() == nullptr)
        return;
    InternalBlock& list = *e.CurrentInternalsPiece->internals;
    for (int k = i - 1; k >= 0; --k)
        if (IsListedInternalKind(list[static_cast<std::size_t>(k)].kind)) {
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(i)]);
            e.CurrentInternalIndex = k;
            // The cutting order is part of the piece: the change counts.
            e.InternalsModified = 1;
            break;
        }
    ShowInternal(0);
}

// Positions are counted from 1 over the whole list, unlisted kinds included, as in the preview
// numbers. A position out of range or equal to the present one changes nothing.
void CSpecialsDlg::MoveInternalToPosition()
{
    EnableItem(*this, IdcInternalsSet, false);
    InternalsEditState& e = InternalsEdit();
    int ok = 0;
    const int n = ReadIntField(*this, IdcInternalsPosition, &ok, true);
    const int count = Count();
    if (Shown() == nullptr || n <= 0 || n == e.CurrentInternalIndex + 1 || n > count)
        return;
    InternalBlock& list = *e.CurrentInternalsPiece->internals;
    InternalObject moved = list[static_cast<std::size_t>(e.CurrentInternalIndex)];
    list.erase(list.begin() + e.CurrentInternalIndex);
    // The index n - 1 holds for moves in both directions, because the list is already one shorter
    // here. Moving A in A B C D to position 3 leaves B C D, and inserting at index 2 gives B C A
    // D.
    list.insert(list.begin() + (n - 1), moved);
    e.CurrentInternalIndex = n - 1;
    e.InternalsModified = 1;
    ShowInternal(0);
}

void CSpecialsDlg::SortInternalsCommand()
{
    // Pending edits belong to the entry at the current index, and sorting can put another entry
    // there, so they are settled first.
    AskToStorePending();
    InternalsEditState& e = InternalsEdit();
    SequenceInternalsForCutting(e.CurrentInternalsPiece);
    e.CurrentInternalIndex = 0;
    e.InternalsModified = 1;
    ShowInternal(0);
}

// Reverses the direction in which the internal runs without moving it. Kinds that have no
// direction to reverse return early and do not count as a change.
void CSpecialsDlg::InverseShownInternal()
{
    InternalObject* shown = Shown();
    if (shown == nullptr)
        return;
    InternalObject& o = *shown;
    switch (o.kind) {
    case InternalLine:
    case InternalPleat:
        std::swap(o.x, o.x2);
        std::swap(o.y, o.y2);
        // The snapshot turns with the entry, so a later conversion to a notch starts from the
        // reversed ends.
        std::swap(m_shown.x, m_shown.x2);
        std::swap(m_shown.y, m_shown.y2);
        break;
    case InternalCircle:
        o.size = -o.size;
        lumSetItemReal(IdcInternalsSize, o.size, 1);
        break;
    case InternalArc: {
        // With a negative radius, the same point lies half a turn further round, so both angles
        // gain π as they change places. Radius 2 from 0 to π/2 becomes radius -2 from 3π/2 to π,
        // and ArcLength gives π for both.
        o.size = -o.size;
        const double start = o.x2;
        o.x2 = o.y2 + kPi;
        o.y2 = start + kPi;
        lumSetItemReal(IdcInternalsSize, o.size, 1);
        break;
    }
    case InternalContour:
        // A contour is turned only while its cutChain is empty; otherwise nothing changes and the
        // modified flag is not raised.
        if (o.contour != nullptr && IsCutSegmentEmpty(o.contour->cutChain))
            RestartOutline(o.contour, o.contour->isOpen ? -o.contour->pointCount : -1);
        else
            return;
        break;
    default: return;
    }
    InternalsEdit().InternalsModified = 1;
    Repaint();
}

// Removes the current internal and shows the next listed one, or closes the dialog when none is
// left.
void CSpecialsDlg::DeleteShownInternal()
{
    InternalsEditState& e = InternalsEdit();
    if (Shown() == nullptr)
        return;
    PieceRecord* r = e.CurrentInternalsPiece;
    InternalBlock& list = *r->internals;
    int& i = e.CurrentInternalIndex;
    InternalObject& o = list[static_cast<std::size_t>(i)];
    // The list entry holds plain pointers to its contour or text, so what they own is released
    // here, before the erase takes the last access to them away.
    if (o.kind == InternalContour && o.contour != nullptr)
        FreePieceRecord(o.contour, 1);
    if (o.kind == InternalText && o.text != nullptr)
        delete o.text;
    list.erase(list.begin() + i);
    r->internalCount = static_cast<int>(list.size());
    const int count = r->internalCount;
    // After the erase, i already names the entry that followed. If the last one was removed, it
    // wraps to the first.
    if (i >= count)
        i = 0;
    e.InternalsModified = 1;
    // Looks at each remaining entry once, starting at i and wrapping, so unlisted kinds are passed
    // over.
    for (int k = 0; k < count; ++k) {
        const int at = (i + k) % count;
        if (IsListedInternalKind(list[static_cast<std::size_t>(at)].kind)) {
            i = at;
            ShowInternal(0);
            EnableItem(*this, IdcInternalsApply, false);
            return;
        }
    }
    // The list is freed only when empty; if unlisted internals remain, it stays with the piece
    // although the dialog closes.
    if (count == 0) {
        delete r->internals;
        r->internals = nullptr;
        r->internalCount = 0;
    }
    i = -1;
    EndDialog(platform::IDCANCEL);
}

bool CSpecialsDlg::OnCommand(int id, int code)
{
    InternalsEditState& e = InternalsEdit();
    // Marks the edits as unsaved and moves the focus to Apply. The text fields below enable the
    // button without this, so that typing is not interrupted.
    auto pending = [&] {
        EnableItem(*this, IdcInternalsApply, true);
        platform::FocusControl(*this, IdcInternalsApply);
    };
    if (id == IdcInternalsNext || id == IdcInternalsPrevious) {
        AskToStorePending();
        ShowInternal(id == IdcInternalsNext ? 1 : -1);
        // Comes after ShowInternal, whose filling of the fields can enable Apply again.
        EnableItem(*this, IdcInternalsApply, false);
        return true;
    }
    if (IsOneOf(kModes, id) || IsOneOf(kStops, id) || IsOneOf(kTimes, id) || IsOneOf(kMethods, id)) {
        pending();
        return true;
    }
    // A new kind adjusts just the dependent controls here; the object itself changes on Apply.
    if (IsOneOf(kKinds, id)) {
        const int kind = CheckedValue(*this, kKinds, 0);
        const bool wide = IsNotchType(kind) && kind != NotchI;
        EnableItem(*this, 4391, wide);
        EnableItem(*this, IdcInternalsSize2, wide);
        EnableItem(*this, 4360, kind != InternalPleat);
        // A pleat cannot be cut, so a checked cut mode is changed to drawing.
        if (kind == InternalPleat && IsChecked(*this, 4360))
            CheckChoice(*this, kModes, OpDraw);
        pending();
        return true;
    }
    switch (id) {
    case IdcInternalsStripe:
    case IdcInternalsSize:
    case IdcInternalsSize2:
        if (code == platform::EN_CHANGE)
            EnableItem(*this, IdcInternalsApply, true);
        return true;
    case IdcInternalsTool: EnableItem(*this, IdcInternalsApply, true); return true;
    case IdcInternalsPosition: {
        int ok = 0;
        const int n = ReadIntField(*this, IdcInternalsPosition, &ok, true);
        // Uses the same range test as MoveInternalToPosition, so Set is available just when it
        // would move something.
        EnableItem(*this, IdcInternalsSet, n >= 1 && n <= Count() && n != e.CurrentInternalIndex + 1);
        return true;
    }
    case IdcInternalsNumbers:
        e.ShowInternalNumbers = IsChecked(*this, IdcInternalsNumbers) ? 1 : 0;
        Repaint();
        return true;
    // Closing undoes nothing: whatever was applied, moved or deleted is already in the piece.
    case platform::IDCANCEL: EndDialog(platform::IDCANCEL); return true;
    case IdcInternalsApply:
        ApplyInternalEdits();
        m_tools->CloseAndAddString();
        EnableItem(*this, IdcInternalsApply, false);
        return true;
    case IdcInternalsSet: MoveInternalToPosition(); return true;
    case IdcInternalsSort: SortInternalsCommand(); return true;
    case IdcInternalsForward: MoveInternalForward(); return true;
    case IdcInternalsInverse: InverseShownInternal(); return true;
    case IdcInternalsDelete: DeleteShownInternal(); return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

int CSpecialsDlg::InternalNearestTo(double x, double y) const
{
    const PieceRecord* r = InternalsEdit().CurrentInternalsPiece;
    int best = -1;
    double bestDistance = 0;
    const int count = Count();
    for (int k = 0; k < count; ++k) {
        const InternalObject& o = (*r->internals)[static_cast<std::size_t>(k)];
        // Unlisted kinds are not drawn in the preview, so a click must not select one.
        if (!IsListedInternalKind(o.kind))
            continue;
        const double d = DistanceToInternal(o, nullptr, x, y);
        if (best < 0 || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

platform::Rect CSpecialsDlg::PreviewRect() const
{
    const platform::Window* frame = GetDlgItem(IdcInternalsPreview);
    return frame != nullptr ? frame->GetWindowRect() : platform::Rect{};
}

void CSpecialsDlg::OnMouse(const platform::MouseEvent& e)
{
    if (e.kind != platform::MouseEvent::LDown && e.kind != platform::MouseEvent::RDown)
        return CLumDialog::OnMouse(e);
    const platform::Rect frame = PreviewRect();
    const PieceRecord* r = InternalsEdit().CurrentInternalsPiece;
    if (r == nullptr || !frame.Contains(e.pt))
        return CLumDialog::OnMouse(e);
    auto dc = GetDC();
    double wx = 0, wy = 0;
    // A true result means the click changed the view in m_zoom, so a repaint is enough. Otherwise
    // wx and wy hold the clicked world point, which picks the nearest internal however far away it
    // is.
    if (PreviewClick(*dc, frame, r, m_zoom, e.pt, e.flags, &wx, &wy)) {
        Repaint();
        return;
    }
    const int nearest = InternalNearestTo(wx, wy);
    if (nearest >= 0) {
        InternalsEdit().CurrentInternalIndex = nearest;
        ShowInternal(0);
        EnableItem(*this, IdcInternalsApply, false);
    }
}

void CSpecialsDlg::Repaint()
{
    // No background erase is needed, as OnDrawItem fills the whole frame itself.
    if (platform::Window* frame = GetDlgItem(IdcInternalsPreview))
        frame->Invalidate(false);
}

// Draws the outline, then the other internals, and the current one last so that its thick red line
// lies on top.
void CSpecialsDlg::OnDrawItem(platform::DrawItem& item)
{
    InternalsEditState& e = InternalsEdit();
    const PieceRecord* r = e.CurrentInternalsPiece;
    if (item.ctlId != IdcInternalsPreview || item.dc == nullptr || r == nullptr || r->pointCount < 1)
        return;
    platform::DC& dc = *item.dc;
    const platform::Rect frame = item.rcItem;
    dc.FillRect(frame, platform::RGB(255, 255, 255));
    SetPiecePreviewTransform(dc, frame, r, m_zoom.centreX, m_zoom.centreY, m_zoom.factor);
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
    dc.SetTextColor(platform::RGB(0, 0, 255));
    DrawOutlinePolyline(dc, r, r->isOpen ? 0 : 1);
    const int count = Count();
    platform::Font font = CreateMarkerFont(MarkerFonts().MarkerFontSpec);
    font.height = -12;
    font.escapement = 0;
    const platform::Font oldFont = dc.SelectFont(font);
    dc.SetBkMode(platform::TRANSPARENT);
    for (int k = 0; k < count; ++k) {
        const InternalObject& o = (*r->internals)[static_cast<std::size_t>(k)];
        if (!IsListedInternalKind(o.kind))
            continue;
        if (e.ShowInternalNumbers) {
            // Lines and pleats carry their number at the midpoint, other kinds at x, y. The number
            // is the list index plus 1, matching the position field, so unlisted entries leave
            // gaps.
            double lx = o.x, ly = o.y;
            if (o.kind == InternalLine || o.kind == InternalPleat) {
                lx = (o.x + o.x2) / 2;
                ly = (o.y + o.y2) / 2;
            }
            dc.TextOut({WorldToScreenX(lx) + 1, WorldToScreenY(ly)}, std::to_string(k + 1));
        }
        if (k != e.CurrentInternalIndex)
            DrawPreviewInternal(dc, o, 0.0);
    }
    dc.SelectFont(oldFont);
    if (const InternalObject* shown = e.CurrentInternalIndex >= 0 && e.CurrentInternalIndex < count
                                          ? &(*r->internals)[static_cast<std::size_t>(e.CurrentInternalIndex)]
                                          : nullptr) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        GetPieceBounds(r, &x0, &y0, &x1, &y1);
        dc.SelectPen(platform::Pen{platform::PS_SOLID, 2, platform::RGB(255, 0, 0)});
        // The size passed for the current internal follows the piece: 1/40 of the shorter side, so
        // 5 for a piece of 400 by 200.
        DrawPreviewInternal(dc, *shown, std::min(x1 - x0, y1 - y0) / 40.0);
    }
    // The preview replaced the transform that drawing uses, so the board's is updated again once
    // the painting is done.
    CallDisplay(DisplayHooks().UpdateBoardTransform);
}

void EditPieceInternals(PieceRecord* piece)
{
    if (piece == nullptr)
        return;
    // When a net outline exists, its record is the one edited, and the results are copied back to
    // the piece below.
    PieceRecord* record = piece->netOutline != nullptr ? piece->netOutline : piece;
    InternalsEditState& e = InternalsEdit();
    int first = -1;
    if (HasEntries(record->internals))
        for (int k = 0; k < record->internalCount && k < static_cast<int>(record->internals->size()); ++k)
            if (IsListedInternalKind((*record->internals)[static_cast<std::size_t>(k)].kind)) {
                first = k;
                break;
            }
    if (first < 0)
        return;
    e.CurrentInternalIndex = first;
    e.CurrentInternalsPiece = record;
    UpdatePieceGeometry(record);
    // Cleared before the dialog runs, so the test below sees changes from this session alone.
    e.InternalsModified = 0;
    {
        const platform::ResModule res =
            platform::CallHook(CommandHooks().ResourceModule, platform::ResModule{});
        platform::ResourceScope scope(res);
        CSpecialsDlg dialog(nullptr, res);
        dialog.DoModal();
    }
    if (record != piece) {
        // Deleting the last internal frees the list and clears the record's pointer, so the piece
        // must take over both values even when it shared the list before.
        piece->internalCount = record->internalCount;
        piece->internals = record->internals;
    }
    if (e.InternalsModified) {
        // Edits can change a notch's kind, depth or existence, so the count is worked out again
        // and kept equal in both records.
        record->offOutlineNotchCount = CountProtrudingNotches(record);
        piece->offOutlineNotchCount = record->offOutlineNotchCount;
        RepaintPieceCopies(piece, false);
        MarkInternalsChanged();
    }
    e.CurrentInternalsPiece = nullptr;
}

}  // namespace laymor
