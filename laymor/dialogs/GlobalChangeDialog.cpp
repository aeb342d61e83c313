/*
 * Applies one set of new parameters to a class of internals in the chosen pieces. Choosing a class
 * resets the filters and enables the controls that fit it, ReadCodes turns the radios into numeric
 * codes, and OnOK completes the sizes and hands the codes to m_changePiece for each piece in
 * scope. The radio groups are lists of control ids, several paired by position with code tables,
 * so the order inside a list matters. Apply does not close the dialog, so its controls must stay
 * consistent from one Apply to the next.
 */
#include "laymor/dialogs/GlobalChangeDialog.h"

#include <numbers>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/PieceDialogFields.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Styles.h"
#include "misc/MiscDLL.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;

constexpr std::initializer_list<int> kScope = {IdcChangeAll, IdcChangeAllSizes, IdcChangeSelected};
constexpr std::initializer_list<int> kClasses = {IdcChangeNotches, IdcChangeButtons, IdcChangeDarts,
                                                 IdcChangeLines,   IdcChangeCircles, IdcChangeContours};
constexpr std::initializer_list<int> kNotchClasses = {IdcChangeExternal, IdcChangeInternal,
                                                      IdcChangeAllNotches};
constexpr std::initializer_list<int> kCurrentModes = {IdcCurDraw,     IdcCurCut,   IdcCurDrill,
                                                      IdcCurAuxDrill, IdcCurPunch, IdcCurQuality,
                                                      IdcCurSew,      IdcCurNone,  IdcCurAll};
constexpr std::initializer_list<int> kNewModes = {IdcNewDraw,     IdcNewCut,   IdcNewDrill,
                                                  IdcNewAuxDrill, IdcNewPunch, IdcNewQuality,
                                                  IdcNewSew,      IdcNewNone,  IdcNewNoChange};
// Runs parallel to both kCurrentModes and kNewModes, which follow their own order and not that of
// the ids. Punch is fifth in each list, so it gives 4; the ninth radio, All or No Change, gives
// -1. Moving an id in either list without its code changes what is applied.
constexpr int kModeCodes[] = {1, 0, 2, 3, 4, 8, 6, 9, -1};
constexpr std::initializer_list<int> kCurrentKinds = {4329, 4330, 4331, 4332, 4333, 4334, 4335};
constexpr std::initializer_list<int> kNewKinds = {4336, 4337, 4338, 4339, 4340, 4341, 4342, 4343, 4344, 4345};
// Parallel to kCurrentKinds: 4333 is the fifth id and gives 15, since kind 14 has no radio here,
// and 4335 gives -1 for all kinds.
constexpr int kCurrentKindCodes[] = {10, 11, 12, 13, 15, 16, -1};
constexpr int kCurrentI = 4331;
constexpr std::initializer_list<int> kCurrentTimes = {IdcCurBefore, IdcCurWith, IdcCurAfter, IdcCurTimeAll};
constexpr std::initializer_list<int> kNewTimes = {IdcNewBefore, IdcNewWith, IdcNewAfter, IdcNewTimeNoChange};

// The code at the checked radio's place in its group.
template <std::size_t N>
int CodeOf(const platform::Window& dialog, std::initializer_list<int> group, const int (&codes)[N], int none)
{
    // Counts positions until it meets the checked radio. A group longer than its table, or one
    // with nothing checked, gives `none` instead of reading past the end.
    std::size_t k = 0;
    for (int id : group) {
        if (IsChecked(dialog, id))
            return k < N ? codes[k] : none;
        ++k;
    }
    return none;
}

}  // namespace

CGlobalChangeDialog::CGlobalChangeDialog(platform::Window* owner, GlobalChangeOnePiece changePiece)
    : platform::Dialog(kGlobalChangeTemplate, owner), m_changePiece(std::move(changePiece))
{}

// The letter steers the rules for the whole dialog. Contours take 'C' and circles 'R', and a group
// with nothing checked counts as notches.
char CGlobalChangeDialog::ClassLetter() const
{
    switch (CheckedOneOf(*this, kClasses)) {
    case IdcChangeButtons: return 'B';
    case IdcChangeDarts: return 'D';
    case IdcChangeLines: return 'L';
    case IdcChangeCircles: return 'R';
    case IdcChangeContours: return 'C';
    default: return 'N';
    }
}

bool CGlobalChangeDialog::OnInitDialog()
{
    MarkerState& m = Marker();
    // With no pieces there is nothing to change, so the dialog ends before its controls are set
    // up.
    if (m.Pieces.count <= 0) {
        EndDialog(0);
        return true;
    }
    FormatUnitLabel(this, IdcSizesTitle, 1);
    {
        PieceTableLock lock;
        // A marker with one piece is treated as having no selection: -1 turns off both narrower
        // scopes, and Change All already covers that piece.
        const int selected = m.Pieces.count == 1 ? -1 : GetSelectedPieceIndex();
        const PieceRecord* piece = PieceAt(selected);
        // The style index is checked against the table before use; all sizes is offered only when
        // the style has at least two.
        const bool sizes = piece != nullptr && piece->styleIndex >= 0 && piece->styleIndex < m.Styles.count &&
                           m.Styles.styles[static_cast<std::size_t>(piece->styleIndex)].sizeCount >= 2;
        EnableItem(*this, IdcChangeAllSizes, selected >= 0 && sizes);
        // The two scopes ask for different things: all sizes needs a real index to take the style
        // and piece number from, while the selected scope accepts any result but -1, so -2 enables
        // it.
        EnableItem(*this, IdcChangeSelected, selected != -1);
    }
    CheckOneOf(*this, kNotchClasses, IdcChangeAllNotches);
    CheckDlgButton(IdcSetSizes, platform::BST_UNCHECKED);
    CheckDlgButton(IdcSetAngle, platform::BST_UNCHECKED);
    for (int id : {IdcWidth, IdcDepth, IdcAngle})
        EnableItem(*this, id, false);
    CheckOneOf(*this, kScope, IdcChangeAll);
    CheckOneOf(*this, kClasses, IdcChangeNotches);
    CheckDlgButton(IdcCurToolAll, platform::BST_CHECKED);
    CheckDlgButton(IdcNewToolNoChange, platform::BST_CHECKED);
    // Must follow the checks above, because it reads the class radio and, through
    // UpdateSizeFields, the two Set boxes.
    ApplyClassRules();
    m_tools.Bind(*this, {{IdcCurTool, 120}, {IdcNewTool, 120}});
    return true;
}

// Puts the controls into the state that fits the checked class. Filters and new values go back to
// All and No Change first, because a radio that is merely disabled would stay checked and
// ReadCodes would still read it.
void CGlobalChangeDialog::ApplyClassRules()
{
    const MarkerState& m = Marker();
    const char c = ClassLetter();
    const bool n = c == 'N', b = c == 'B', d = c == 'D', r = c == 'R', ct = c == 'C', l = c == 'L';
    for (int id : kNotchClasses)
        EnableItem(*this, id, n);
    CheckOneOf(*this, kCurrentModes, IdcCurAll);
    CheckOneOf(*this, kNewModes, IdcNewNoChange);
    CheckOneOf(*this, kCurrentKinds, IdcCurKindAll);
    CheckOneOf(*this, kNewKinds, IdcNewKindNoChange);
    CheckOneOf(*this, kCurrentTimes, IdcCurTimeAll);
    CheckOneOf(*this, kNewTimes, IdcNewTimeNoChange);
    // Quality is offered for circles, contours and lines, sewing for contours, drilling for
    // buttons, darts and circles, and punching and the With time for notches.
    for (int id : {IdcCurQuality, IdcNewQuality})
        EnableItem(*this, id, r || ct || l);
    for (int id : {IdcCurSew, IdcNewSew})
        EnableItem(*this, id, ct);
    for (int id : {IdcCurDrill, IdcCurAuxDrill, IdcNewDrill, IdcNewAuxDrill})
        EnableItem(*this, id, b || d || r);
    for (int id : {IdcCurPunch, IdcNewPunch, IdcCurWith, IdcNewWith})
        EnableItem(*this, id, n);
    for (int id : kCurrentKinds)
        EnableItem(*this, id, n);
    for (int id = IdcNewT; id <= IdcNewBox; ++id)
        EnableItem(*this, id, n);
    EnableItem(*this, IdcNewKindNoChange, n || b);
    EnableItem(*this, IdcNewToLine, false);
    EnableItem(*this, IdcNewToCircle, b);
    EnableItem(*this, IdcNewToButton, r);
    // Rewrites both size fields with the defaults of the class, so sizes typed for the previous
    // class are dropped.
    ShowMeasureInField(*this, n ? m.DefaultNotchWidth : 0.0, IdcWidth, MeasureLength);
    ShowMeasureInField(*this,
                       n        ? m.DefaultNotchDepth
                       : b || d ? m.DefaultButtonRadius
                                : 0.0,
                       IdcDepth, MeasureLength);
    EnableItem(*this, IdcSetSizes, n || b || d || r);
    EnableItem(*this, IdcSetAngle, n);
    // Comes last because it works from the class, kind and Set boxes as they now stand.
    UpdateSizeFields();
}

void CGlobalChangeDialog::UpdateSizeFields()
{
    const char c = ClassLetter();
    const bool sizes = IsChecked(*this, IdcSetSizes);
    const int newKind = CheckedOneOf(*this, kNewKinds);
    const bool currentI = IsChecked(*this, kCurrentI);
    const bool widthOk = sizes && (c == 'N' || c == 'D') && newKind != IdcNewI && newKind != IdcNewToLine &&
                         !(currentI && newKind == IdcNewKindNoChange);
    EnableItem(*this, IdcWidth, widthOk);
    EnableItem(*this, IdcDepth, sizes && (c == 'N' || c == 'B' || c == 'D' || c == 'R'));
    EnableItem(*this, IdcAngle, c == 'N' && IsChecked(*this, IdcSetAngle));
}

// Keeps the kind radios and the width field in step after a click in either kind group. Making a
// line depends on the current kind being I.
void CGlobalChangeDialog::OnKindChosen()
{
    const bool sizes = IsChecked(*this, IdcSetSizes);
    const int newKind = CheckedOneOf(*this, kNewKinds);
    if (IsChecked(*this, kCurrentI)) {
        EnableItem(*this, IdcNewToLine, true);
        EnableItem(*this, IdcWidth,
                   sizes && newKind != IdcNewI && newKind != IdcNewToLine && newKind != IdcNewKindNoChange);
        return;
    }
    EnableItem(*this, IdcNewToLine, false);
    // Conversion to a line cannot stay chosen once the current kind is no longer I, so it falls
    // back to No Change.
    if (newKind == IdcNewToLine)
        CheckOneOf(*this, kNewKinds, IdcNewKindNoChange);
    // The radio is read again because the fallback above may have just changed it; newKind still
    // holds the old choice.
    EnableItem(*this, IdcWidth, sizes && CheckedOneOf(*this, kNewKinds) != IdcNewI);
}

// Reads the controls without changing them. Depth, width and angle are not filled in here; OnOK
// adds them because they may need defaults.
GlobalChangeCodes CGlobalChangeDialog::ReadCodes() const
{
    GlobalChangeCodes codes;
    const char c = ClassLetter();
    switch (c) {
    case 'N': {
        const int notches = CheckedOneOf(*this, kNotchClasses);
        // Outline notches give 1, those of internal contours 6, and 7 takes both.
        codes.internalsClass = notches == IdcChangeExternal ? 1 : notches == IdcChangeInternal ? 6 : 7;
        break;
    }
    case 'B': codes.internalsClass = 0; break;
    case 'R': codes.internalsClass = 2; break;
    case 'L': codes.internalsClass = 3; break;
    case 'D': codes.internalsClass = 4; break;
    default: codes.internalsClass = 5; break;
    }
    codes.operationFilter = CodeOf(*this, kCurrentModes, kModeCodes, -1);
    codes.newOperation = CodeOf(*this, kNewModes, kModeCodes, -1);
    codes.kindFilter = c == 'N' ? CodeOf(*this, kCurrentKinds, kCurrentKindCodes, -1) : -1;
    const int newKind = CheckedOneOf(*this, kNewKinds);
    if (c == 'N') {
        // Indexed by distance from IdcNewT, which relies on the ids 4336 to 4342 being
        // consecutive: Box, 4341, is index 5 and gives 16; To Line, 4342, is index 6 and gives 2.
        const int kinds[] = {10, 11, 12, 13, 15, 16, 2};
        codes.newKind = newKind >= IdcNewT && newKind <= IdcNewToLine ? kinds[newKind - IdcNewT] : -1;
    } else if (c == 'B') {
        codes.newKind = newKind == IdcNewToCircle ? 4 : -1;
    } else if (c == 'R') {
        codes.newKind = newKind == IdcNewToButton ? 1 : -1;
    }
    const int times[] = {1, 2, 3, -1};
    codes.timeFilter = CodeOf(*this, kCurrentTimes, times, -1);
    codes.newTime = CodeOf(*this, kNewTimes, times, -1);
    // The tool codes use -2 for All and No Change, unlike the -1 of the other filters.
    codes.toolFilter =
        IsChecked(*this, IdcCurToolAll) ? -2 : check_text_layer(GetDlgItemText(IdcCurTool).c_str());
    codes.newTool =
        IsChecked(*this, IdcNewToolNoChange) ? -2 : check_text_layer(GetDlgItemText(IdcNewTool).c_str());
    codes.setSizes = IsChecked(*this, IdcSetSizes) ? 1 : 0;
    // The angle box keeps its tick when the class changes and is merely disabled, so the class is
    // checked here too.
    codes.setAngle = c == 'N' && IsChecked(*this, IdcSetAngle) ? 1 : 0;
    return codes;
}

// Applies the settings and leaves the dialog open. The codes are taken first, then completed with
// sizes and angle, and one finished set goes to every piece in scope.
void CGlobalChangeDialog::OnOK()
{
    MarkerState& m = Marker();
    GlobalChangeCodes codes = ReadCodes();
    const char c = ClassLetter();
    double depth = 0.0, width = 0.0, degrees = 0.0;
    ReadLengthField(*this, IdcDepth, &depth);
    ReadLengthField(*this, IdcWidth, &width);
    ReadRealField(*this, IdcAngle, &degrees);
    // Typed in degrees and passed in radians: 90 becomes about 1.5708 before normalising.
    codes.angle = tfNormAngle(degrees * std::numbers::pi / 180.0);
    if (depth < kTol) {
        depth = c == 'N' ? m.DefaultNotchDepth : c == 'B' || c == 'D' ? m.DefaultButtonRadius : 0.0;
        ShowMeasureInField(*this, depth, IdcDepth, MeasureLength);
        // Circles, lines and contours have no default size. Without a usable entry the Set box is
        // cleared and setSizes dropped, so a tick left from another class cannot set a size of 0.
        if (depth < kTol) {
            CheckDlgButton(IdcSetSizes, platform::BST_UNCHECKED);
            codes.setSizes = 0;
        }
    }
    if (width < kTol && c == 'N') {
        width = m.DefaultNotchWidth;
        ShowMeasureInField(*this, width, IdcWidth, MeasureLength);
    }
    codes.size = depth;
    codes.width = width;
    // Nothing new was chosen, so the pieces are not visited and the marker is not marked as
    // modified. The tool is compared with -2, its own No Change code.
    if (codes.newKind == -1 && codes.newOperation == -1 && codes.newTime == -1 && codes.newTool == -2 &&
        !codes.setSizes && !codes.setAngle)
        return;
    {
        PieceTableLock lock;
        const int selected = m.Pieces.count == 1 ? -1 : GetSelectedPieceIndex();
        const PieceRecord* chosen = PieceAt(selected);
        const int scope = CheckedOneOf(*this, kScope);
        for (int i = 0; i < m.Pieces.count; ++i) {
            PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
            if (p == nullptr)
                continue;
            // All sizes means the same style and piece number as the chosen piece, so its other
            // sizes match. If no single piece is chosen, that scope takes none.
            const bool take = scope == IdcChangeSelected ? p->selected > 0
                              : scope == IdcChangeAllSizes
                                  ? chosen != nullptr && p->styleIndex == chosen->styleIndex &&
                                        p->pieceNumber == chosen->pieceNumber
                                  : true;
            if (!take)
                continue;
            // Calling an empty std::function would throw, so a dialog made without a callback
            // passes over this step.
            if (m_changePiece)
                m_changePiece(p, codes);
            // The change may alter or remove notches, so the count stored in the record is taken
            // anew.
            p->offOutlineNotchCount = CountProtrudingNotches(p);
        }
    }
    m_tools.Keep();
    NoteBoardChanged();
    m.MarkerModified = 1;
}

// Radios are checked by hand through CheckOneOf, group by group. Plain groups need nothing more,
// while a class or kind click must also refresh the controls that depend on it.
bool CGlobalChangeDialog::OnCommand(int id, int code)
{
    if (code != platform::BN_CLICKED)
        return platform::Dialog::OnCommand(id, code);
    for (auto group : {kScope, kNotchClasses, kCurrentModes, kNewModes, kCurrentTimes, kNewTimes})
        for (int member : group)
            if (member == id) {
                CheckOneOf(*this, group, id);
                return true;
            }
    for (int member : kClasses)
        if (member == id) {
            CheckOneOf(*this, kClasses, id);
            ApplyClassRules();
            return true;
        }
    for (auto group : {kCurrentKinds, kNewKinds})
        for (int member : group)
            if (member == id) {
                CheckOneOf(*this, group, id);
                OnKindChosen();
                return true;
            }
    if (id == IdcSetSizes) {
        UpdateSizeFields();
        return true;
    }
    if (id == IdcSetAngle) {
        // The same condition as in UpdateSizeFields; the two must change together.
        EnableItem(*this, IdcAngle, IsChecked(*this, IdcSetAngle) && ClassLetter() == 'N');
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

}  // namespace laymor
