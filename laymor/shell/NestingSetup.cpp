/*
 * Runs the ROTATE and AUTONEST_SETUP dialogs over state that outlives them: NestingSetupState for
 * the last angle and the outside nester, and the marker file values for the algorithm and its
 * options. The rotation dialog acts while it is open, sending its angle either to the placed items
 * or to RotatePieces, which turns piece records and then puts their placed copies back on the
 * centres they had. The set-up dialog folds three algorithm buttons and a Quick box into one
 * number from 0 to 4, greys options by that number and stores the choice on OK.
 */
#include "laymor/shell/NestingSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Styles.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/tools/BoardRotation.h"
#include "platform/StateReset.h"
#include "platform/focus.h"
#include "platform/messagebox.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kNothingRotated = 61267;
constexpr int kExecutableFilter = 10137;

// The last three ids double as the which argument of RotatePieces, so a changed value must suit
// both the dialog template and the callers of that method.
enum RotateItem : int {
    IdcAngle = 1800,
    IdcLeft = 1801,
    IdcRight = 1802,
    IdcOnMarker = 4650,
    IdcBasicPieces = 4651,
    IdcAllSizes = 4652,
    IdcAllPieces = 4653,
};

// IdcEfficiency and IdcTime serve twice: as the ids of the edit fields and as the ids of the
// strings shown when an entry is refused. Renumbering one means renumbering its string with it.
enum AutoNestItem : int {
    IdcFlagBundles = 4470,
    IdcFlagUnify = 4471,
    IdcQuick = 4472,
    IdcUnlimited = 4473,
    IdcStandard = 4474,
    IdcTextile = 4475,
    IdcExternal = 4476,
    IdcEfficiency = 4561,
    IdcEfficiencyLabel = 4562,
    IdcTimeLabel = 4563,
    IdcTime = 4564,
    IdcAlgorithmGroup = 4565,
    IdcOptionsGroup = 4566,
    IdcBrowseNester = 4593,
    IdcNesterPath = 4594,
};

// RotatePieces passes over blocks and pieces with components by this test, and the dialog greys
// its piece choices with it. Null counts as not plain, so the result of PieceAt can be handed over
// unchecked.
bool Plain(const PieceRecord* p) { return p != nullptr && !p->isBlock && p->componentCount == 0; }

// A style index outside the table gives 0 sizes, which keeps the all sizes choice grey for such a
// piece instead of reading past the styles.
int StyleSizes(const PieceRecord* p)
{
    const MarkerState& m = Marker();
    return p->styleIndex >= 0 && p->styleIndex < m.Styles.count
               ? m.Styles.styles[static_cast<std::size_t>(p->styleIndex)].sizeCount
               : 0;
}

bool AnyItemSelected()
{
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i)
        if (ItemAt(i)->flags & ItemSelected)
            return true;
    return false;
}

// Its placed copies back on their centres, the fold edges holding a folded copy's centre.
void KeepCopiesOnCentres(const PieceRecord* piece, const std::vector<InterfacePoint>& centres)
{
    // The centres are indexed by item number, as SaveItemCenters gave them before the first piece
    // turned, so no item may be added, removed or reordered between that call and this one.
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem* item = ItemAt(i);
        if (item->piece != piece)
            continue;
        // The bounds must be renewed after the turn, because the present centre is worked out from
        // them just below.
        UpdateItemBounds(i, 0);
        const double cx = (item->minX + item->maxX) / 2, cy = (item->minY + item->maxY) / 2;
        double tx = centres[static_cast<std::size_t>(i)].x, ty = centres[static_cast<std::size_t>(i)].y;
        double dx = tx - cx, dy = ty - cy;
        // A free copy's shift is cut back when it would cross a marker edge. With a marker 150
        // wide, a copy whose upper edge would land on 153 gets a shift that rests it on 150, its
        // centre 3 below the old one. A copy that would cross both edges rests on 0, since that
        // test comes first.
        if (IsFoldedDown(i))
            dy = -cy;
        else if (IsFoldedUp(i))
            dy = m.MarkerWidth - cy;
        else if (item->minY + dy < 0)
            dy = -item->minY;
        else if (item->maxY + dy > m.MarkerWidth)
            dy = m.MarkerWidth - item->maxY;
        // The same rule along the length: a copy folded at the left or right end gets its centre
        // on 0 or MarkerLength, and a free one is pushed back from the end it would cross.
        if (IsFoldedLeft(i))
            dx = -cx;
        else if (IsFoldedRight(i))
            dx = m.MarkerLength - cx;
        else if (item->minX + dx < 0)
            dx = -item->minX;
        else if (item->maxX + dx > m.MarkerLength)
            dx = m.MarkerLength - item->maxX;
        MoveItem(i, dx, dy);
    }
}

// The number a is the algorithm: 0 standard, 1 standard with Quick, 2 textile, 3 outside nester, 4
// outside nester with Quick. Time and efficiency belong to 3 alone, so ticking Quick beside the
// outside nester greys both fields.
void EnableNestingOptions(platform::Dialog& d, int a)
{
    d.GetDlgItem(IdcBrowseNester)->EnableWindow(a == 3 || a == 4);
    d.GetDlgItem(IdcEfficiency)->EnableWindow(a == 3);
    d.GetDlgItem(IdcTime)->EnableWindow(a == 3);
    d.GetDlgItem(IdcFlagBundles)->EnableWindow(a == 0 || a == 1 || a == 2);
    d.GetDlgItem(IdcFlagUnify)->EnableWindow(a == 2);
    d.GetDlgItem(IdcQuick)->EnableWindow(a != 2);
    d.GetDlgItem(IdcUnlimited)->EnableWindow(a == 2);
}

// Without the outside nester the dialog ends where its choice began, and the two group
// boxes keep as much room on their right as on their left.
void NarrowWithoutOutsideNester(platform::Dialog& d)
{
    platform::Window* external = d.GetDlgItem(IdcExternal);
    if (external == nullptr)
        return;
    const platform::Rect outer = d.GetWindowRect();
    // The left edge of the choice is measured within the dialog, so it serves directly as the new
    // width. A width that is not smaller than the present one changes nothing, which also makes a
    // second call harmless.
    const int width = external->GetWindowRect().left;
    if (width <= 0 || width >= outer.Width())
        return;
    d.MoveWindow({outer.left, outer.top, outer.left + width, outer.bottom});
    for (int id : {IdcAlgorithmGroup, IdcOptionsGroup})
        if (platform::Window* group = d.GetDlgItem(id)) {
            const platform::Rect r = group->GetWindowRect();
            // Taking the left margin off the width gives equal margins: a box starting at 10 in a
            // dialog 200 wide ends at 190. The maximum keeps the box at least one pixel wide.
            group->MoveWindow({r.left, r.top, std::max(r.left + 1, width - r.left), r.bottom});
        }
}

// Reads the buttons and not the stored method, so it gives the choice as it stands on the screen
// before OK. Quick turns 0 into 1 and 3 into 4 and is ignored for textile; with no button ticked
// the result is 0.
int AlgorithmOfButtons(platform::Dialog& d)
{
    const bool quick = d.IsDlgButtonChecked(IdcQuick) != 0;
    if (d.IsDlgButtonChecked(IdcStandard))
        return quick ? 1 : 0;
    if (d.IsDlgButtonChecked(IdcTextile))
        return 2;
    if (d.IsDlgButtonChecked(IdcExternal))
        return quick ? 4 : 3;
    return 0;
}

void Check(platform::Dialog& d, int id, bool on)
{
    d.CheckDlgButton(id, on ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

}  // namespace

NestingSetupState& NestingSetup()
{
    static NestingSetupState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, NestingSetup);

bool RotatePieces(int which, double radians)
{
    MarkerState& m = Marker();
    // The centres of all items are taken once, before the first record turns, since
    // KeepCopiesOnCentres needs the places from before the turn.
    const std::vector<InterfacePoint> centres = SaveItemCenters();
    bool turned = false;
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* p = PieceAt(i);
        if (!Plain(p))
            continue;
        // A selected piece is taken whatever the choice. For all sizes an unselected one is taken
        // too when a selected plain piece is the same piece of its style: with one of three sizes
        // selected, all three turn.
        bool take = which == IdcAllPieces || p->selected != 0;
        if (!take && which == IdcAllSizes)
            for (int k = 0; k < m.Pieces.count && !take; ++k) {
                const PieceRecord* q = PieceAt(k);
                take = Plain(q) && q->selected && IsSameStylePiece(p, q);
            }
        if (!take)
            continue;
        RotatePieceRecord(p, radians, 1, 0.0, 0.0);
        KeepCopiesOnCentres(p, centres);
        turned = true;
    }
    if (turned) {
        // The extents are renewed here because RefreshMarkerWindows does so itself for a negative
        // first argument only, and it gets 1. When no piece turned, nothing is repainted and the
        // marker is not marked as modified.
        RecomputeMaxPieceExtents();
        RefreshMarkerWindows(1, 1, 1);
        NoteBoardChanged();
        UpdateStatusLine(nullptr);
        SetNestingWorldStale(1);
        m.MarkerModified = 1;
    }
    return turned;
}

namespace {

// Stays open after a turn, so several can be made in a row. Left and Right act at once and leave
// nothing to apply at the end, which is why OK and Cancel both close it with IDCANCEL.
class CRotateDlg : public platform::Dialog {
public:
    explicit CRotateDlg(platform::Window* owner) : platform::Dialog(std::string("ROTATE"), owner) {}
    bool OnInitDialog() override
    {
        MarkerState& m = Marker();
        const int current = GetSelectedPieceIndex();
        const PieceRecord* piece = current >= 0 ? PieceAt(current) : nullptr;
        // A current piece that is a block or has components is treated like no current piece and
        // greys the basic pieces choice.
        const int shown = current >= 0 && !Plain(piece) ? -1 : current;
        bool sizes = false;
        for (int i = 0; i < m.Pieces.count && !sizes; ++i) {
            const PieceRecord* p = PieceAt(i);
            sizes = Plain(p) && p->selected && StyleSizes(p) >= 2;
        }
        const bool items = AnyItemSelected();
        GetDlgItem(IdcOnMarker)->EnableWindow(items);
        GetDlgItem(IdcBasicPieces)->EnableWindow(shown != -1);
        GetDlgItem(IdcAllSizes)->EnableWindow(sizes);
        GetDlgItem(IdcAllPieces)->EnableWindow(true);
        // The order runs from the narrowest target to the widest: selected placed items, the
        // current piece, all pieces. Each is ticked under the same condition that enables it, so
        // the dialog does not open on a grey choice.
        const int checked = items ? IdcOnMarker : shown >= 0 ? IdcBasicPieces : IdcAllPieces;
        for (int id : {IdcOnMarker, IdcBasicPieces, IdcAllSizes, IdcAllPieces})
            Check(*this, id, id == checked);
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", NestingSetup().LastRotationAngle);
        SetDlgItemText(IdcAngle, text);
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        switch (id) {
        case IdcLeft:
        case IdcRight: {
            double value = 0.0;
            // An entry that cannot be read, or one closer to 0 than 0.001 degrees, ends the press
            // without a turn and leaves the remembered angle as it was.
            if (!ReadRealField(*this, IdcAngle, &value) || std::fabs(value) < 0.001)
                return true;
            NestingSetup().LastRotationAngle = value;
            // Left is the positive direction: an entry of 90 gives about 1.571 radians for Left
            // and -1.571 for Right. A negative entry swaps the two.
            const double angle = (id == IdcLeft ? value : -value) * kPi / 180.0;
            bool turned = false;
            if (IsDlgButtonChecked(IdcOnMarker)) {
                turned = RotateSelectedItems(angle, 0, 1, 0) != 0;
            } else {
                const int which = IsDlgButtonChecked(IdcBasicPieces) ? IdcBasicPieces
                                  : IsDlgButtonChecked(IdcAllSizes)  ? IdcAllSizes
                                                                     : IdcAllPieces;
                turned = RotatePieces(which, angle);
            }
            if (!turned)
                platform::ShowMessage(platform::ResText(kNothingRotated), ClassicLayer().AppName,
                                      platform::MB_OK | platform::MB_ICONWARNING);
            return true;
        }
        case platform::IDOK:
        case platform::IDCANCEL: EndDialog(platform::IDCANCEL); return true;
        default: return platform::Dialog::OnCommand(id, code);
        }
    }
};

}  // namespace

int RotateDialog(platform::Window* owner)
{
    CRotateDlg dialog(owner);
    return ShowClassicDialog(dialog);
}

namespace {

class CAutoNestSetupDlg : public platform::Dialog {
public:
    explicit CAutoNestSetupDlg(platform::Window* owner)
        : platform::Dialog(std::string("AUTONEST_SETUP"), owner)
    {}
    bool OnInitDialog() override
    {
        NestingSetupState& s = NestingSetup();
        MarkerFileValues& f = MarkerFile();
        if (s.OutsideNesterEnabled) {
            // The fields are filled from the profile, with 95 and 10 as the defaults, and not from
            // the numbers in the state, which are set on OK.
            SetDlgItemText(IdcEfficiency, platform::GetProfileString(platform::kVelmoraIni, "Nester",
                                                                     "Efficiency", "95", 16));
            SetDlgItemText(IdcTime,
                           platform::GetProfileString(platform::kVelmoraIni, "Nester", "Time", "10", 16));
            if (s.OutsideNesterPath.empty())
                f.NestingMethod = 1;
            SetDlgItemText(IdcNesterPath, s.OutsideNesterPath);
        } else {
            for (int id : {IdcExternal, IdcEfficiency, IdcEfficiencyLabel, IdcTimeLabel, IdcTime,
                           IdcBrowseNester, IdcNesterPath})
                GetDlgItem(id)->ShowWindow(platform::SW_HIDE);
            // Methods 3 and 4 need the controls just hidden, so a marker that carries one of them
            // falls back to 1 before the buttons are set from the method.
            if (f.NestingMethod == 3 || f.NestingMethod == 4)
                f.NestingMethod = 1;
            NarrowWithoutOutsideNester(*this);
        }
        const int a = f.NestingMethod;
        Check(*this, IdcFlagUnify, f.UnifyOrientationInBundles != 0);
        Check(*this, IdcUnlimited, f.UnlimitedLength != 0);
        Check(*this, IdcFlagBundles, f.NestByBundles != 0);
        Check(*this, IdcQuick, a == 1 || a == 4);
        Check(*this, IdcStandard, a == 0 || a == 1);
        Check(*this, IdcExternal, a == 3 || a == 4);
        Check(*this, IdcTextile, a == 2);
        EnableNestingOptions(*this, a);
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        NestingSetupState& s = NestingSetup();
        MarkerFileValues& f = MarkerFile();
        switch (id) {
        case IdcStandard:
        case IdcTextile:
        case IdcExternal:
            // The three buttons are set by hand so that exactly one stays ticked. This has to come
            // before the options are greyed, because AlgorithmOfButtons reads the buttons.
            for (int button : {IdcStandard, IdcTextile, IdcExternal})
                Check(*this, button, button == id);
            EnableNestingOptions(*this, AlgorithmOfButtons(*this));
            return true;
        case IdcQuick: EnableNestingOptions(*this, AlgorithmOfButtons(*this)); return true;
        case IdcBrowseNester: {
            std::string filter = platform::ResText(kExecutableFilter);
            if (filter.empty())
                filter = "*.EXE;*.COM;*.BAT";
            // The resource text is the label the user sees; the patterns after the bar do the
            // filtering, and the double bar ends the list.
            filter += "|*.exe;*.com;*.bat||";
            platform::FileDialog dialog(true, "exe", s.OutsideNesterPath.c_str(),
                                        platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY,
                                        filter.c_str(), this);
            if (dialog.DoModal() == platform::IDOK) {
                s.OutsideNesterPath = dialog.GetPathName().substr(0, 259);
                SetDlgItemText(IdcNesterPath, s.OutsideNesterPath);
                GetDlgItem(IdcExternal)->EnableWindow(!s.OutsideNesterPath.empty());
            }
            return true;
        }
        case platform::IDOK: {
            int a = AlgorithmOfButtons(*this);
            // Without a program path there is nothing to start, so the outside choice falls back
            // to standard with Quick.
            if ((a == 3 || a == 4) && s.OutsideNesterPath.empty())
                a = 1;
            f.NestingMethod = a;
            // Time (1 to 9999) and efficiency (1 to 99) are both checked before either is stored,
            // so a good time beside a bad efficiency changes neither number in the state or the
            // profile. A refused entry shows its text, takes the focus and keeps the dialog open.
            // Method 4 leaves the two fields unread.
            if (a == 3) {
                int ok = 0;
                const int time = ReadIntField(*this, IdcTime, &ok, false);
                if (!ok || time < 1 || time > 9999) {
                    platform::ShowMessage(platform::ResText(IdcTime), ClassicLayer().AppName,
                                          platform::MB_OK | platform::MB_ICONWARNING);
                    platform::FocusControl(*this, IdcTime);
                    return true;
                }
                const int efficiency = ReadIntField(*this, IdcEfficiency, &ok, false);
                if (!ok || efficiency < 1 || efficiency > 99) {
                    platform::ShowMessage(platform::ResText(IdcEfficiency), ClassicLayer().AppName,
                                          platform::MB_OK | platform::MB_ICONWARNING);
                    platform::FocusControl(*this, IdcEfficiency);
                    return true;
                }
                s.OutsideNesterTime = time;
                s.OutsideNesterEfficiency = efficiency;
                platform::WriteProfileString(platform::kVelmoraIni, "Nester", "Time", std::to_string(time));
                platform::WriteProfileString(platform::kVelmoraIni, "Nester", "Efficiency",
                                             std::to_string(efficiency));
            }
            // With method 3 or 4 the three flags keep the values they had. For 0 to 2 all three
            // are stored as ticked, even a box that is grey for the method chosen.
            if (a <= 2) {
                f.NestByBundles = IsDlgButtonChecked(IdcFlagBundles) ? 1 : 0;
                f.UnifyOrientationInBundles = IsDlgButtonChecked(IdcFlagUnify) ? 1 : 0;
                f.UnlimitedLength = IsDlgButtonChecked(IdcUnlimited) ? 1 : 0;
            }
            if (s.OutsideNesterEnabled)
                platform::WriteProfileString(platform::kVelmoraIni, "Nester", "Path", s.OutsideNesterPath);
            EndDialog(platform::IDOK);
            return true;
        }
        case platform::IDCANCEL: EndDialog(platform::IDCANCEL); return true;
        default: return platform::Dialog::OnCommand(id, code);
        }
    }
};

}  // namespace

int AutoNestSetupDialog(platform::Window* owner)
{
    CAutoNestSetupDlg dialog(owner);
    return ShowClassicDialog(dialog);
}

}  // namespace laymor
