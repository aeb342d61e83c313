/*
 * Holds the state behind the equal segments window and carries out its commands on the document's
 * linked list of sets. FillSetList rebuilds the name, colour and count lists, finds the current
 * set by its index and ends in ShowMember, which loads the member's flags into shown and stored
 * copies. Enabled and Checked answer from that state, and a click changes only the shown copies
 * until OnApply writes them to the member. Commands that change sets or members open a CStep after
 * their checks. CurrentSet and CurrentMember are plain pointers into the list, so code that frees
 * either must refill afterwards. The closing functions keep the settings in the profile.
 */
#include "patrona/dialogs/EqualSegmentsDlg.h"

#include <cctype>
#include <cstdio>

#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"

namespace {

// OnNameChange cuts typed names to this length, so two names that differ only after the fifteenth
// character count as duplicates in OnCreateSet.
constexpr size_t NameLength = 15;

// The stretch a new set or member takes: the piece's marked points, or its first internal
// contour in range selection.
bool SelectedStretch(Celement& piece, Cspecial_list*& contour)
{
    // A null contour with a true result means the stretch lies between the marked points.
    contour = nullptr;
    // Once point A is marked, internal contours are not looked at: a missing B, or B equal to A,
    // means no stretch at all.
    if (piece.GetMarkedPointA())
        return piece.GetMarkedPointB() && piece.GetMarkedPointB() != piece.GetMarkedPointA();
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (dynamic_cast<CspContour*>(s) && s->GetSelection() < 0) {
            contour = s;
            return true;
        }
    return false;
}

// Whether the member on the current piece overlaps its selection.
bool MemberAtSelection(const CEqualSegment& m, Celement& piece)
{
    if (m.PieceId != piece.GetId())
        return false;
    Ccont* contour = nullptr;
    int start = 0, end = 0;
    if (!m.LocateInPiece(piece, contour, start, end))
        return false;
    const int n = contour->GetPointCount();
    // Walks the outline from start to end and wraps past the last point: with 10 points, start 8
    // and end 1 it visits 8, 9, 0, 1. The guard ends the walk after n points should end never be
    // met.
    if (m.ContourId == 0 && piece.GetMarkedPointA())
        for (int i = start, guard = 0; guard < n; i = (i + 1) % n, ++guard) {
            const CContourPoint* p = contour->GetPointAt(i);
            if (p->IsSelected() || p == piece.GetMarkedPointA() || p == piece.GetMarkedPointB())
                return true;
            if (i == end)
                break;
        }
    if (m.ContourId == 0)
        return false;
    // For a member on an internal contour, a selection of -2, -1 or above 0 counts as selected; 0
    // does not.
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s->GetId() == m.ContourId)
            return s->GetSelection() == -2 || s->GetSelection() == -1 || s->GetSelection() > 0;
    return false;
}

// Members with a PieceId of 0 or below stay in the set but are left out of the count shown.
int PositiveMembers(const CEqualSegmentSet& set)
{
    int n = 0;
    for (const CEqualSegment* m = set.Members; m; m = m->Next)
        n += m->PieceId > 0 ? 1 : 0;
    return n;
}

// One undo step as a scope: the sets are saved on entry, and the step ends on whichever return
// leaves the scope. Create it after the checks, so a refused command adds no step, and before the
// first change, so the saved state is the old one.
class CStep {
public:
    CStep()
    {
        GetUndoManager()->BeginStep(static_cast<unsigned>(CEqualSegmentsDlg::StepStringId), 1);
        GetUndoManager()->SaveEqualSegments();
    }
    ~CStep()
    {
        GetUndoManager()->EndStep();
        Design().DocumentModified = 1;
    }
    // A copy would end the same step twice.
    CStep(const CStep&) = delete;
    CStep& operator=(const CStep&) = delete;
};

// Only the first letter counts, in either case: "yes" gives 0, "Length" 1, and an empty or other
// text 2. B is taken as 1 for the cut setting only.
int ModeOfText(const std::string& text, bool cut)
{
    // The cast matters because toupper is undefined for negative char values.
    const int c = text.empty() ? 0 : std::toupper(static_cast<unsigned char>(text[0]));
    if (c == 'Y')
        return 0;
    if (c == 'L' || (cut && c == 'B'))
        return 1;
    return 2;
}

// The words start with Y, L and N, so ModeOfText reads each one back as the mode it was written
// from.
const char* TextOfMode(int mode) { return mode == 0 ? "YES" : mode == 1 ? "LENGTH" : "NO"; }

}  // namespace

bool CurrentPieceHasStretch()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    // This refusal concerns marked points only; a selected internal contour on the same piece
    // still counts as a stretch.
    if (piece->GetMarkedPointA() && piece->GetLinkedPiece() && piece->GetSeamSide() < 0)
        return false;
    Cspecial_list* contour = nullptr;
    return SelectedStretch(*piece, contour);
}

bool SelectionHasEqualSegment()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    // One overlapping member in any set is enough, and FillSetList then withholds both creating a
    // set and adding a member.
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next)
            if (MemberAtSelection(*m, *piece))
                return true;
    return false;
}

void CEqualSegmentsDlg::Init()
{
    CurrentSetIndex = 0;
    m_name.clear();
    m_mirroredShown = m_reversedShown = m_anchorShown = 0;
    FillSetList();
    if (!CurrentSet && EqualSegmentSets()) {
        CurrentSetIndex = 0;
        FillSetList();
    }
}

void CEqualSegmentsDlg::FillSetList()
{
    // The set is looked up again by CurrentSetIndex and the old pointer is never read, so this may
    // be called right after a deletion.
    CurrentSet = nullptr;
    m_name.clear();
    // Worked out here and kept until the next fill; Enabled reuses this answer and does not look
    // at the selection again.
    CanCreate = CurrentPieceHasStretch() && !SelectionHasEqualSegment();
    m_names.clear();
    m_colours.clear();
    m_counts.clear();
    int i = 0;
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next, ++i) {
        m_names.push_back(set->Name);
        m_colours.push_back(set->Colour);
        m_counts.push_back(PositiveMembers(*set));
        if (i == CurrentSetIndex)
            CurrentSet = set;
    }
    if (CurrentSet) {
        MemberOrdinal = 1;
        CurrentMember = CurrentSet->Members;
    } else {
        // No set has the wanted index, so set, member and ordinal all go to their empty values
        // together.
        CurrentSetIndex = -1;
        MemberOrdinal = 0;
        CurrentMember = nullptr;
    }
    UpdateControls();
}

CEqualSegment* CEqualSegmentsDlg::NeighbourMember(bool forward) const
{
    if (!CurrentMember)
        return nullptr;
    // Passes over members without a positive PieceId, so Next and Previous never stop on one.
    for (CEqualSegment* m = forward ? CurrentMember->Next : CurrentMember->Prev; m;
         m = forward ? m->Next : m->Prev)
        if (m->PieceId > 0)
            return m;
    return nullptr;
}

void CEqualSegmentsDlg::UpdateControls()
{
    m_applyEnabled = false;
    ShowMember();
}

void CEqualSegmentsDlg::ShowMember()
{
    // Moves on to the first member whose PieceId is not negative. If none is left CurrentMember
    // becomes null and the flags below read 0.
    while (CurrentMember && CurrentMember->PieceId < 0)
        CurrentMember = CurrentMember->Next;
    // The stored copy is what OnAnchorClicked compares with to decide whether there is anything to
    // apply.
    m_mirroredShown = m_mirroredStored = CurrentMember ? CurrentMember->Mirrored : 0;
    m_reversedShown = m_reversedStored = CurrentMember ? CurrentMember->Reversed : 0;
    m_anchorShown = m_anchorStored = CurrentMember ? CurrentMember->AnchorAtEnd : 0;
    m_factorText.clear();
    // A factor of 0 or below shows as empty text; 1.0 shows as "1.000000".
    if (CurrentMember && CurrentMember->Factor > 0.0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%f", CurrentMember->Factor);
        m_factorText = buffer;
    }
    m_applyEnabled = false;
}

bool CEqualSegmentsDlg::Enabled(int id) const
{
    const bool shown = CurrentSet != nullptr;
    const bool lengthKind = shown && IsLengthKind(CurrentSet->Kind);
    switch (id) {
    case ApplyFlags: return m_applyEnabled;
    case PreviousMember: return NeighbourMember(false) != nullptr;
    case NextMember: return NeighbourMember(true) != nullptr;
    case ApplyColour:
    case DeleteSet: return shown;
    // A name already in use does not disable the button; OnCreateSet refuses it.
    case CreateSet: return !m_name.empty() && CanCreate;
    case AddMember: return shown && CanCreate;
    case RemoveMember: return CurrentMember != nullptr;
    case MirroredBox:
    // Length kinds have no use for these boxes. Otherwise they serve a member about to be added or
    // a shown one that is not the first in its set.
    case ReversedBox: return !lengthKind && ((shown && CanCreate) || (CurrentMember && CurrentMember->Prev));
    // Unlike the two above, the anchor also applies to a set's first member and to a set still to
    // be created.
    case AnchorBox: return (CanCreate && (shown || !m_name.empty())) || CurrentMember != nullptr;
    case ProportionalBox: return m_length;
    default: return true;
    }
}

bool CEqualSegmentsDlg::Checked(int id) const
{
    switch (id) {
    case MirroredBox: return m_mirroredShown != 0;
    case ReversedBox: return m_reversedShown != 0;
    case AnchorBox: return m_anchorShown != 0;
    case LengthBox: return m_length;
    case ProportionalBox: return m_proportional;
    default: return false;
    }
}

void CEqualSegmentsDlg::OnSelectSet(int index)
{
    if (index < 0 || index == CurrentSetIndex)
        return;
    CurrentSetIndex = index;
    CurrentSet = EqualSegmentSets();
    // An index beyond the last set runs into null, and the choice is then cleared to -1 below.
    for (int i = 0; CurrentSet && i < index; ++i)
        CurrentSet = CurrentSet->Next;
    CurrentMember = CurrentSet ? CurrentSet->Members : nullptr;
    MemberOrdinal = CurrentSet ? 1 : 0;
    if (!CurrentSet)
        CurrentSetIndex = -1;
    UpdateControls();
}

void CEqualSegmentsDlg::OnNameChange(const std::string& text) { m_name = text.substr(0, NameLength); }

void CEqualSegmentsDlg::OnLengthClicked(bool checked) { m_length = checked; }

void CEqualSegmentsDlg::OnProportionalClicked(bool checked) { m_proportional = checked; }

void CEqualSegmentsDlg::OnCreateSet()
{
    Celement* piece = GetCurrentPiece();
    if (m_name.empty() || !piece)
        return;
    // A name in use ends the command before a step is opened.
    for (CEqualSegmentSet* s = EqualSegmentSets(); s; s = s->Next)
        if (s->Name == m_name)
            return;
    // The proportional box counts only while the length box is ticked: without length the kind is
    // the shape one, even if proportional is still on.
    const int kind = !m_length        ? EqualSegmentShape
                     : m_proportional ? EqualSegmentBaseProportion
                                      : EqualSegmentBaseLength;
    Cspecial_list* contour = nullptr;
    if (!SelectedStretch(*piece, contour))
        return;
    CStep step;
    CEqualSegmentSet* set = CreateEqualSegmentSet(m_name, kind, piece, contour);
    if (!set)
        return;
    // The creating call is not given the anchor, so it is set on the first member afterwards.
    if (m_anchorShown && set->Members)
        set->Members->AnchorAtEnd = 1;
    // The first member is the measure for the others: reference length and factor both start at 1.
    if (kind == EqualSegmentBaseProportion) {
        set->ReferenceLength = 1.0;
        if (set->Members)
            set->Members->Factor = 1.0;
    }
    // A quantity of 0 or below -1 brings in the group copies as members too, within the same step.
    if (piece->GetQuantity() == 0 || piece->GetQuantity() < -1)
        AddGroupCopyMembers(*set, *piece);
    // FillSetList chooses by position, so the new set's place is counted: the third set gets index
    // 2.
    int index = 0;
    for (CEqualSegmentSet* s = EqualSegmentSets(); s && s != set; s = s->Next)
        ++index;
    CurrentSetIndex = index;
    FillSetList();
}

void CEqualSegmentsDlg::OnDeleteSet()
{
    if (!CurrentSet)
        return;
    CStep step;
    DeleteEqualSegmentSet(CurrentSet);
    CurrentSet = nullptr;
    // The previous set becomes current: deleting index 2 chooses 1. Deleting index 0 gives -1,
    // which is raised to 0 while sets remain.
    --CurrentSetIndex;
    if (CurrentSetIndex < 0 && EqualSegmentSets())
        CurrentSetIndex = 0;
    FillSetList();
}

void CEqualSegmentsDlg::OnAddMember()
{
    Celement* piece = GetCurrentPiece();
    if (!CurrentSet || !piece || (piece->GetMarkedPointA() && piece->GetSeamSide() < 0))
        return;
    Cspecial_list* contour = nullptr;
    if (!SelectedStretch(*piece, contour))
        return;
    CStep step;
    // The flags come from the boxes as shown and must be used before FillSetList, which overwrites
    // them with those of the set's first member.
    CurrentSet->AddMember(piece, contour, m_mirroredShown, m_reversedShown, m_anchorShown);
    if (piece->GetQuantity() == 0 || piece->GetQuantity() < -1)
        AddGroupCopyMembers(*CurrentSet, *piece);
    FillSetList();
    // The refill went back to the first member, so this walks to the last one with a positive
    // PieceId, counting the ordinal along.
    while (CurrentMember && NeighbourMember(true)) {
        CurrentMember = NeighbourMember(true);
        ++MemberOrdinal;
    }
    ShowMember();
}

void CEqualSegmentsDlg::OnRemoveMember()
{
    if (!CurrentMember || !CurrentSet)
        return;
    CStep step;
    CEqualSegmentSet* set = CurrentSet;
    // Unlinked before it is freed, so the set's chain never leads to a deleted member.
    set->UnlinkMember(CurrentMember);
    delete CurrentMember;
    CurrentMember = nullptr;
    // A set does not outlive its last member. The refill works by index, so a set that followed
    // takes the deleted one's place.
    if (!set->Members)
        DeleteEqualSegmentSet(set);
    FillSetList();
}

void CEqualSegmentsDlg::OnMirrorClicked(bool checked)
{
    // The first member's mirroring and reversal cannot be changed here; the click is dropped and
    // the shown flag stays.
    if (MemberOrdinal == 1)
        return;
    m_mirroredShown = checked;
    // The anchor is passed unchanged, only to have the Apply state worked out again.
    OnAnchorClicked(m_anchorShown != 0);
}

void CEqualSegmentsDlg::OnReverseClicked(bool checked)
{
    if (MemberOrdinal == 1)
        return;
    m_reversedShown = checked;
    OnAnchorClicked(m_anchorShown != 0);
}

void CEqualSegmentsDlg::OnAnchorClicked(bool checked)
{
    m_anchorShown = checked;
    // Compared with the stored flags, so ticking a box and unticking it again turns Apply off.
    m_applyEnabled = m_mirroredShown != m_mirroredStored || m_reversedShown != m_reversedStored ||
                     m_anchorShown != m_anchorStored;
}

void CEqualSegmentsDlg::OnApply()
{
    if (!CurrentMember || !CurrentSet)
        return;
    CStep step;
    CEqualSegment& m = *CurrentMember;
    // Has to be taken before the flags are written. A changed anchor alone does not reshape the
    // piece.
    const bool shapeChanged = m.Mirrored != m_mirroredShown || m.Reversed != m_reversedShown;
    m.Mirrored = m_mirroredShown;
    m.Reversed = m_reversedShown;
    m.AnchorAtEnd = m_anchorShown;
    if (shapeChanged) {
        Celement* piece = nullptr;
        Ccont* contour = nullptr;
        int a = 0, b = 0;
        // The piece is reshaped only if the member can be located and its PieceIndex still leads
        // to that same piece; otherwise just the flags change.
        if (CurrentSet->Locate(m, piece, contour, a, b) && m.PieceIndex >= 0 &&
            Design().PieceArray->GetAt(m.PieceIndex) == piece) {
            // Saved ahead of ApplyToMember, so that undo gets the piece back in its old shape.
            GetUndoManager()->SavePiece(m.PieceIndex, 0, piece);
            CurrentSet->ApplyToMember(m, piece, contour, a, b);
        }
    }
    m_mirroredStored = m_mirroredShown;
    m_reversedStored = m_reversedShown;
    m_anchorStored = m_anchorShown;
    m_applyEnabled = false;
}

void CEqualSegmentsDlg::OnNextMember()
{
    if (CEqualSegment* next = NeighbourMember(true)) {
        CurrentMember = next;
        ++MemberOrdinal;
        ShowMember();
    } else {
        // With no further member the refill returns to the set's first one, with the ordinal back
        // at 1.
        FillSetList();
    }
}

void CEqualSegmentsDlg::OnPreviousMember()
{
    if (CEqualSegment* previous = NeighbourMember(false)) {
        CurrentMember = previous;
        --MemberOrdinal;
        ShowMember();
    } else {
        FillSetList();
    }
}

void CEqualSegmentsDlg::OnApplyColour(uint32_t colour)
{
    if (!CurrentSet)
        return;
    CurrentSet->Colour = colour;
    WriteEqualSegmentColour(colour, CurrentSet->Name);
    // Brings m_colours up to date, and also clears the typed name and returns to the set's first
    // member.
    FillSetList();
}

// ---- settings and the drawing switch ------------------------------------------------------

CEqualSegmentSettings ReadEqualSegmentSettings()
{
    const std::string section = NotchSettingsSection();
    CEqualSegmentSettings s;
    // Absent entries fall back to "YES" for mirror, which is mode 0, and "NO" for cut, which is
    // mode 2.
    s.mirror = ModeOfText(
        platform::GetProfileString(platform::kVelmoraIni, section, "EquSegmentMirror", "YES"), false);
    s.cut =
        ModeOfText(platform::GetProfileString(platform::kVelmoraIni, section, "EquSegmentCut", "NO"), true);
    return s;
}

void WriteEqualSegmentSettings(const CEqualSegmentSettings& settings)
{
    const std::string section = NotchSettingsSection();
    platform::WriteProfileString(platform::kVelmoraIni, section, "EquSegmentMirror",
                                 TextOfMode(settings.mirror));
    platform::WriteProfileString(platform::kVelmoraIni, section, "EquSegmentCut", TextOfMode(settings.cut));
}

void ToggleDrawEqualSegments()
{
    // DrawEqualSegments returns a reference, so this flips the shared switch itself. It comes
    // before RecalcAll, so the pieces are recalculated under the new state, which is then written
    // to the profile.
    DrawEqualSegments() = !DrawEqualSegments();
    Design().PieceArray->RecalcAll(0);
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "DrawEqualSegments",
                                 DrawEqualSegments() ? "YES" : "NO");
}

// True as soon as the document holds one set, whether or not drawing is switched on.
bool UpdateDrawEqualSegments() { return EqualSegmentSets() != nullptr; }
