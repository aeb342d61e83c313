// The attributes of many pieces at once.

#include "patrona/dialogs/GlobalPieceDlg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>

#include "misc/LumCombo.h"
#include "misc/MiscDLL.h"
#include "patrona/canvas/Board.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/PieceDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/output/PieceLabels.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

using platform::ControlKind;

// The names given to the undo steps that ForScope opens.
constexpr int UndoAttributes = 60432;
constexpr int UndoOutputOrder = 60428;
constexpr int UndoPlaceLabels = 60576;
constexpr int MaterialListType = 110;
constexpr int LayerListType = 120;
constexpr int StyleNameListType = 130;
// Passed to ParseLength for the tilt, which is an angle in degrees and not a length.
constexpr int PlainNumberUnit = 2;
// Runs parallel to RotationCodes: the button at index i stands for the code at index i. The ids
// have a gap, so they cannot be counted up from the first.
constexpr int RotationIds[4] = {22491, 22492, 22493, 22495};
constexpr int RotationCodes[4] = {1, 2, 3, 15};

// The section of the profile for the plot text settings. OnInitDialog reads them and
// WritePlotTexts stores them, so both must ask for the same name.
std::string Section() { return LoadResText(28719, "Patrona"); }

bool Checked(const platform::Window& dlg, int id)
{
    return dlg.IsDlgButtonChecked(id) == platform::BST_CHECKED;
}

std::string Trim(const std::string& text)
{
    // A text of blanks alone has to leave early, since substr throws on a start past the end. For
    // "  Twill " the first kept character is at 2 and the last at 6, which gives the five letters
    // between.
    const size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos)
        return "";
    return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

std::string Real(double v)
{
    char text[64];
    // Three decimals are enough to keep the smallest size WritePlotTexts lets through, 0.001; 12.5
    // becomes "12.500".
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// The board shows texts of the pieces (their label blocks among them).
bool PieceTextsShown()
{
    // The two flags work in opposite senses: the piece bit shows texts when set, the internal bit
    // when clear.
    const CDesignContext& d = Design();
    return (d.ShowModePiece & 0x20) != 0 || (d.ShowModeInternal & 0x10000000) == 0;
}

// The companions that carry a piece's attributes along: its seam partner, the partner's
// linked piece, its linked piece and the linked piece's partner (null where none).
std::array<Celement*, 4> Companions(const Celement& piece)
{
    // The order matters to callers: ApplyLayer picks entries by index, while PlaceLabels goes
    // through the four of them. Entries can be null and must be tested before use.
    Celement* partner = piece.GetSeamPartner();
    Celement* linked = piece.GetLinkedPiece();
    return {partner, partner ? partner->GetLinkedPiece() : nullptr, linked,
            linked ? linked->GetSeamPartner() : nullptr};
}

}  // namespace

// The combo helpers are only made here; OnInitDialog attaches them once the controls exist.
CGlobalPieceDlg::CGlobalPieceDlg(platform::Window* parent)
    : m_materialCombo(std::make_unique<CLumCombo>()), m_styleCombo(std::make_unique<CLumCombo>()),
      m_layerCombo(std::make_unique<CLumCombo>())
{
    SetOwner(parent);
}

CGlobalPieceDlg::~CGlobalPieceDlg() = default;

platform::DialogTemplate CGlobalPieceDlg::BuildTemplate() const
{
    // No OK button is laid out, because each Apply button takes effect at once and there is
    // nothing left to confirm.
    platform::DialogTemplate t;
    t.caption = "Attributes of all pieces";
    t.rect = {0, 0, 520, 570};
    // kStyleGroup marks the first radio button of a group. Without it on the first button of each
    // following group, a choice in one would clear the choice in another.
    AddControl(t, ScopeAll, ControlKind::RadioButton, "All pieces", {10, 10, 250, 28}, platform::kStyleGroup);
    AddControl(t, ScopeCurrent, ControlKind::RadioButton, "Current piece", {10, 32, 250, 50});
    AddControl(t, ScopeOnBoard, ControlKind::RadioButton, "Pieces on the board", {260, 10, 510, 28});
    AddControl(t, ScopeListSelected, ControlKind::RadioButton, "Pieces selected in the list",
               {260, 32, 510, 50});
    AddControl(t, 22491, ControlKind::RadioButton, "Any turn", {10, 64, 110, 82}, platform::kStyleGroup);
    AddControl(t, 22492, ControlKind::RadioButton, "Half turn", {115, 64, 215, 82});
    AddControl(t, 22493, ControlKind::RadioButton, "Quarter turn", {220, 64, 320, 82});
    AddControl(t, RotationOther, ControlKind::RadioButton, "Free", {325, 64, 400, 82});
    AddControl(t, ApplyRotation, ControlKind::Button, "Apply", {420, 60, 510, 84});
    AddControl(t, -1, ControlKind::Static, "Material", {10, 98, 110, 116});
    AddControl(t, MaterialCombo, ControlKind::ComboBox, "", {115, 96, 400, 118});
    AddControl(t, ApplyMaterial, ControlKind::Button, "Apply", {420, 94, 510, 118});
    AddControl(t, -1, ControlKind::Static, "Quantity", {10, 132, 110, 150});
    AddControl(t, QuantityEdit, ControlKind::Edit, "", {115, 130, 400, 152});
    AddControl(t, ApplyQuantity, ControlKind::Button, "Apply", {420, 128, 510, 152});
    AddControl(t, -1, ControlKind::Static, "Tilt", {10, 166, 110, 184});
    AddControl(t, TiltEdit, ControlKind::Edit, "", {115, 164, 400, 186});
    AddControl(t, ApplyTilt, ControlKind::Button, "Apply", {420, 162, 510, 186});
    AddControl(t, FlipNone, ControlKind::RadioButton, "No flip", {10, 200, 110, 218}, platform::kStyleGroup);
    AddControl(t, FlipX, ControlKind::RadioButton, "Flip in x", {115, 200, 215, 218});
    AddControl(t, FlipY, ControlKind::RadioButton, "Flip in y", {220, 200, 320, 218});
    AddControl(t, ApplyFlip, ControlKind::Button, "Apply", {420, 196, 510, 220});
    AddControl(t, FoldCheck2, ControlKind::CheckBox, "Fold across", {10, 234, 160, 252});
    AddControl(t, FoldCheck1, ControlKind::CheckBox, "Fold along", {165, 234, 320, 252});
    AddControl(t, ApplyFold, ControlKind::Button, "Apply", {420, 230, 510, 254});
    AddControl(t, 1020, ControlKind::RadioButton, "Any way", {10, 322, 90, 340}, platform::kStyleGroup);
    AddControl(t, 1021, ControlKind::RadioButton, "One way", {95, 322, 175, 340});
    AddControl(t, 1022, ControlKind::RadioButton, "Both ways", {180, 322, 260, 340});
    AddControl(t, ApplyOrientation, ControlKind::Button, "Apply", {420, 318, 510, 342});
    AddControl(t, -1, ControlKind::Static, "Buffer", {10, 348, 60, 366});
    AddControl(t, BufferWidthEdit, ControlKind::Edit, "", {65, 346, 150, 368});
    AddControl(t, ApplyBufferWidth, ControlKind::Button, "Apply", {155, 344, 215, 368});
    // ApplyBufferKind maps these ids to buffer modes, so a button added here needs an entry there
    // as well.
    AddControl(t, 1550, ControlKind::RadioButton, "None", {10, 374, 60, 392}, platform::kStyleGroup);
    AddControl(t, 1551, ControlKind::RadioButton, "Left", {65, 374, 115, 392});
    AddControl(t, 1552, ControlKind::RadioButton, "Right", {120, 374, 170, 392});
    AddControl(t, 1553, ControlKind::RadioButton, "Top", {175, 374, 225, 392});
    AddControl(t, 1554, ControlKind::RadioButton, "Bottom", {230, 374, 290, 392});
    AddControl(t, ApplyBufferKind, ControlKind::Button, "Apply", {295, 370, 355, 394});
    AddControl(t, PairSingle, ControlKind::RadioButton, "Single", {10, 404, 90, 422}, platform::kStyleGroup);
    AddControl(t, Pairs, ControlKind::RadioButton, "Pairs", {95, 404, 175, 422});
    AddControl(t, PairsFlipped, ControlKind::RadioButton, "Pairs flipped", {180, 404, 300, 422});
    AddControl(t, ApplyPair, ControlKind::Button, "Apply", {420, 400, 510, 424});
    AddControl(t, -1, ControlKind::Static, "Layer", {10, 436, 110, 454});
    AddControl(t, LayerCombo, ControlKind::ComboBox, "", {115, 434, 400, 456});
    AddControl(t, ApplyLayer, ControlKind::Button, "Apply", {420, 432, 510, 456});
    AddControl(t, -1, ControlKind::Static, "Style name", {10, 470, 110, 488});
    AddControl(t, StyleNameCombo, ControlKind::ComboBox, "", {115, 468, 400, 490});
    AddControl(t, ApplyStyleName, ControlKind::Button, "Apply", {420, 466, 510, 490});
    AddControl(t, ApplyOutputOrder, ControlKind::Button, "Output order", {10, 502, 200, 526});
    AddControl(t, ApplyLabels, ControlKind::Button, "Place labels", {210, 502, 400, 526});
    AddControl(t, -1, ControlKind::Static, "Plot texts from", {10, 272, 110, 290});
    AddControl(t, PlotSizeMin, ControlKind::Edit, "", {115, 270, 200, 292});
    AddControl(t, -1, ControlKind::Static, "to", {205, 272, 230, 290});
    AddControl(t, PlotSizeMax, ControlKind::Edit, "", {235, 270, 320, 292});
    AddControl(t, PlotAlongCheck, ControlKind::CheckBox, "Along the base line", {10, 298, 320, 316});
    AddControl(t, ApplyPlotTexts, ControlKind::Button, "Apply", {420, 268, 510, 292});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Close", {420, 534, 510, 562});
    return t;
}

bool CGlobalPieceDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    // Each list type tells its combo which list it serves; the same combos are closed again after
    // their Apply.
    m_materialCombo->Initialize(MaterialCombo, this, MaterialListType);
    m_styleCombo->Initialize(StyleNameCombo, this, StyleNameListType);
    m_layerCombo->Initialize(LayerCombo, this, LayerListType);
    SetDlgItemText(MaterialCombo, "");
    SetDlgItemText(StyleNameCombo, DesignRecords().DesignName);
    // These are fixed starting choices, not the attributes the pieces have now. An Apply button
    // pressed without choosing first writes the starting choice to the pieces in scope.
    CheckDlgButton(22491, platform::BST_CHECKED);
    CheckDlgButton(FlipNone, platform::BST_CHECKED);
    CheckDlgButton(OrientationRadios, platform::BST_CHECKED);
    CheckDlgButton(PairSingle, platform::BST_CHECKED);
    CheckDlgButton(BufferNone, platform::BST_CHECKED);
    const std::string section = Section();
    // sscanf leaves the variable alone when the stored text is not a number, so the defaults set
    // here then stand.
    double low = 0.001, high = 100.0;
    std::sscanf(
        platform::GetProfileString(platform::kVelmoraIni, section, "PlotFontSizeMin", "0.001").c_str(), "%lf",
        &low);
    std::sscanf(
        platform::GetProfileString(platform::kVelmoraIni, section, "PlotFontSizeMax", "100.0").c_str(), "%lf",
        &high);
    SetDlgItemText(PlotSizeMin, FormatLength(low));
    SetDlgItemText(PlotSizeMax, FormatLength(high));
    const std::string across =
        platform::GetProfileString(platform::kVelmoraIni, section, "PlotTextDirection", "NO");
    // Only the first letter counts, in either case. The setting and the box are opposites: a
    // stored "YES" leaves "Along the base line" unchecked, and WritePlotTexts turns it round the
    // same way.
    const bool on = !across.empty() && (across[0] == 'Y' || across[0] == 'y');
    CheckDlgButton(PlotAlongCheck, on ? platform::BST_UNCHECKED : platform::BST_CHECKED);

    const CPieceArray& pieces = *Design().PieceArray;
    const int n = pieces.GetCount(1);
    // The plain counts take in each piece, the "real" ones only those with a quantity other than
    // 0, which leaves out group copies. The plain counts tell whether a scope differs from the
    // whole array, the real ones whether it offers more than the current piece.
    int onBoard = 0, real = 0, realOnBoard = 0, realSelected = 0, selected = 0;
    for (int i = 0; i < n; ++i) {
        const Celement* p = pieces.GetAt(i);
        onBoard += p->IsOnBoard() ? 1 : 0;
        selected += p->IsSelected() ? 1 : 0;
        if (p->GetQuantity() != 0) {
            ++real;
            realOnBoard += p->IsOnBoard() ? 1 : 0;
            realSelected += p->IsSelected() ? 1 : 0;
        }
    }
    const int current = GetCurrentPieceIndex();
    // The index is checked against the array before it is used in GetAt below.
    const bool usable = GetCurrentPiece() && current >= 0 && current < n;
    const bool currentSelected = usable && pieces.GetAt(current)->IsSelected();
    auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(ScopeCurrent, usable);
    // With a usable current piece and at most one real piece, "all" would mean no more than
    // "current", so only the latter is offered.
    enable(ScopeAll, !(usable && real <= 1));
    // Offered when it differs from all pieces and from the current one alone. With five pieces,
    // two real ones on the board turn it on; five on the board turn it off, as that is the same as
    // all.
    enable(ScopeOnBoard, onBoard < n && (realOnBoard > 1 || (realOnBoard == 1 && !usable)));
    // Needs some but not all pieces selected, and is withheld when the one real piece selected is
    // the current one.
    enable(ScopeListSelected,
           selected >= 1 && selected <= n - 1 && !(realSelected == 1 && usable && currentSelected));
    // Two real pieces check "all"; a single one checks "current" if there is a usable current
    // piece and "all" otherwise. With no real piece neither button is checked, which InScope
    // treats like "all".
    CheckDlgButton(ScopeAll,
                   real > 1 || (real == 1 && !usable) ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(ScopeCurrent, usable && real == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(ScopeOnBoard, platform::BST_UNCHECKED);
    CheckDlgButton(ScopeListSelected, platform::BST_UNCHECKED);
    return true;
}

bool CGlobalPieceDlg::InScope(int index) const
{
    const Celement* p = Design().PieceArray->GetAt(index);
    // Templates are left out whatever the scope.
    if (!p || p->IsTemplate())
        return false;
    // Each narrower scope is a test that can refuse the piece. "All pieces" has no test of its
    // own: it is what remains when none of the others is checked.
    if (Checked(*this, ScopeCurrent) && index != GetCurrentPieceIndex())
        return false;
    if (Checked(*this, ScopeOnBoard) && !p->IsOnBoard())
        return false;
    if (Checked(*this, ScopeListSelected) && !p->IsSelected())
        return false;
    return true;
}

// The change for each piece in scope (saved for undo before its first change); the change
// answers whether it changed the piece. One step, closed when something changed.
template <class Change>
bool CGlobalPieceDlg::ForScope(const Change& change, int undoName, bool refresh)
{
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(undoName, 1);
    bool changed = false;
    // The count is read again on each pass, so the loop stays within the array even when a change
    // alters it.
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        if (!InScope(i))
            continue;
        Celement* piece = Design().PieceArray->GetAt(i);
        // Saved before the change callback runs, since the step has to hold the old state. The
        // seam partner is saved as well because the callbacks write to it, provided it stands in
        // the array.
        undo.SavePiece(i, 0);
        if (Celement* partner = piece->GetSeamPartner())
            if (const int p = Design().PieceArray->IndexOf(partner); p >= 0)
                undo.SavePiece(p, 0);
        // The change is called on the left of the ||. The other way round, the first changed piece
        // would stop the rest from being worked on.
        changed = change(*piece, i) || changed;
    }
    if (changed) {
        Design().DocumentModified = 1;
        undo.EndStep();
        // An open piece dialog shows attributes that may just have changed; callers pass false for
        // refresh where this is not wanted.
        if (PieceDialogState().PieceDialog && refresh)
            PieceDialogState().PieceDialog->Refresh();
    } else {
        // Drops the step, so the undo list gains no entry that does nothing.
        undo.CancelStep();
    }
    return changed;
}

bool CGlobalPieceDlg::Apply(int button)
{
    switch (button) {
    case ApplyRotation: {
        // The loop looks at three buttons only; 15 is the code of the fourth and stands when none
        // of them is checked. "Half turn", at index 1, gives code 2.
        int code = 15;
        for (int i = 0; i < 3; ++i)
            if (Checked(*this, RotationIds[i]))
                code = RotationCodes[i];
        const bool changed = ForScope([code](Celement& p, int) {
            // Compared before the code is set, as afterwards there would be no difference left to
            // report.
            const bool differs = p.GetRotation() != code;
            p.SetRotation(code);
            if (Celement* partner = p.GetSeamPartner())
                partner->SetRotation(code);
            return differs;
        });
        InvalidateBoard();
        return changed;
    }
    case ApplyMaterial: {
        // Trimmed first and cut to 255 characters after, so leading blanks do not use up the room.
        const std::string material = Trim(GetDlgItemText(MaterialCombo)).substr(0, 255);
        const bool changed = ForScope([&material](Celement& p, int) {
            p.SetMaterial(material);
            if (Celement* partner = p.GetSeamPartner())
                partner->SetMaterial(material);
            // Counts as a change even when the material was the same, so a press with at least one
            // piece in scope makes an undo step.
            return true;
        });
        NoteDesignChanged(kDesignPiecesChanged);
        m_materialCombo->CloseAndAddString();
        return changed;
    }
    case ApplyQuantity: {
        const std::string text = Trim(GetDlgItemText(QuantityEdit));
        // Digits alone are taken, so a sign or a decimal point is refused. Nine digits give at
        // most 999999999, which fits an int, so stoi cannot overflow.
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
            return false;
        // Quantity 0 marks a group copy, so a typed 0 is stored as -1.
        const int n = std::stoi(text) == 0 ? -1 : std::stoi(text);
        const bool changed = ForScope([n](Celement& p, int index) {
            bool differs = false;
            const int q = p.GetQuantity();
            // Copies are passed over. A positive number is compared by size alone, so a piece with
            // -4 is left as it is when 4 is typed; for -1 the sign counts, so a piece with 1 is
            // changed.
            if (q != 0 && (n > 0 ? std::abs(q) != n : q != n)) {
                // The group is dissolved first, as it was made for the old quantity.
                DissolvePieceGroup(index);
                p.SetQuantity(n);
                differs = true;
            }
            for (Celement* other : {p.GetSeamPartner(), p.GetLinkedPiece()})
                if (other)
                    other->SetQuantity(n);
            return differs;
        });
        NoteDesignChanged(kDesignPiecesBarChanged);
        NoteDesignChanged(kDesignPiecesChanged);
        return changed;
    }
    case ApplyTilt: {
        double degrees = 0.0;
        if (ParseLength(GetDlgItemText(TiltEdit), &degrees, PlainNumberUnit) == 0)
            return false;
        // Tilt is kept in radians: 90 degrees become about 1.5708.
        const double tilt = degrees * std::numbers::pi / 180.0;
        return ForScope([tilt](Celement& p, int) {
            // The threshold is in radians too, about 0.057 degrees. Typing 0.05 for a piece
            // without tilt gives 0.00087 and changes nothing.
            if (std::fabs(p.GetTilt() - tilt) <= 0.001)
                return false;
            p.SetTiltAngle(tilt);
            if (Celement* partner = p.GetSeamPartner())
                partner->SetTiltAngle(tilt);
            return true;
        });
    }
    case ApplyFlip: {
        // Neither flip button checked means 0, no flip.
        const int flip = Checked(*this, FlipX) ? 1 : Checked(*this, FlipY) ? 2 : 0;
        return ForScope([flip](Celement& p, int) {
            if (p.GetFlipMode() == flip)
                return false;
            p.SetFlipMode(flip);
            if (Celement* partner = p.GetSeamPartner())
                partner->SetFlipMode(flip);
            return true;
        });
    }
    case ApplyFold: {
        // The two boxes are independent bits: "Fold across" is 2, "Fold along" is 1, both together
        // 3.
        const int fold = (Checked(*this, FoldCheck2) ? 2 : 0) | (Checked(*this, FoldCheck1) ? 1 : 0);
        return ForScope([fold](Celement& p, int) {
            if (p.GetFoldFlags() == fold)
                return false;
            p.SetFoldFlags(fold);
            if (Celement* partner = p.GetSeamPartner())
                partner->SetFoldFlags(fold);
            return true;
        });
    }
    case ApplyOrientation: {
        // The checked button's offset from the first is the value stored, so the three ids have to
        // be consecutive and in this order. With none checked nothing is done.
        int bits = -1;
        for (int i = 0; i < 3; ++i)
            if (Checked(*this, OrientationRadios + i))
                bits = i;
        if (bits < 0)
            return false;
        return ForScope([bits](Celement& p, int) {
            const int before = p.GetOrientationFlags();
            // Only the two lowest bits are replaced, so the pairing bits 4 and 8 survive: flags 6
            // with choice 1 become 5.
            p.SetOrientationFlags((before & ~3) | bits);
            if (Celement* partner = p.GetSeamPartner())
                partner->SetOrientationFlags(p.GetOrientationFlags());
            return p.GetOrientationFlags() != before;
        });
    }
    case ApplyPair: {
        // Pairing sits in bits 4 and 8 of the orientation flags, above the two direction bits;
        // neither set means single.
        const int bits = Checked(*this, Pairs) ? 4 : Checked(*this, PairsFlipped) ? 8 : 0;
        // Group copies (quantity 0) follow their head; a head leaves its group first.
        return ForScope([bits](Celement& p, int index) {
            if ((p.GetOrientationFlags() & 12) == bits || p.GetQuantity() == 0)
                return false;
            DissolvePieceGroup(index);
            // The direction bits are carried over and the pairing replaced: flags 6 with "Pairs
            // flipped" become 10.
            p.SetOrientationFlags((p.GetOrientationFlags() & 3) | bits);
            if (Celement* partner = p.GetSeamPartner())
                partner->SetOrientationFlags(p.GetOrientationFlags());
            return true;
        });
    }
    case ApplyLayer: {
        const int layer = check_text_layer(Trim(GetDlgItemText(LayerCombo)).c_str());
        const bool changed = ForScope(
            [layer](Celement& p, int) {
                const auto companions = Companions(p);
                // The piece, its partner and its linked piece: those that exist.
                bool same = p.GetLayer() == layer;
                for (Celement* other : {companions[0], companions[2]})
                    same = same && (!other || other->GetLayer() == layer);
                // A piece already on the layer still counts as changed when its partner or linked
                // piece is on another one, so the companions are brought into line.
                if (same)
                    return false;
                p.SetLayer(layer);
                for (Celement* other : {companions[0], companions[1], companions[2]})
                    if (other)
                        other->SetLayer(layer);
                return true;
            },
            UndoAttributes, false);
        m_layerCombo->CloseAndAddString();
        return changed;
    }
    case ApplyOutputOrder:
        // The result of SortSpecials decides whether the piece counts as changed, so pieces
        // reporting 0 throughout leave no undo step.
        return ForScope([](Celement& p, int) { return p.SortSpecials() != 0; }, UndoOutputOrder, false);
    case ApplyLabels: return PlaceLabels();
    case ApplyStyleName: ApplyStyleNameText(); return false;
    case ApplyBufferWidth: {
        double width = 0.0;
        if (ParseLength(GetDlgItemText(BufferWidthEdit), &width) == 0)
            return false;
        const double tol = Design().Tolerance;
        // Used on the piece and on its partner separately, because each has a width and a mode of
        // its own to compare.
        auto set = [width, tol](Celement& p) {
            if (std::fabs(p.GetBufferWidth() - width) <= 0.001)
                return false;
            p.SetBufferWidth(width);
            // Mode 100 goes with no width and 200 with a width, so crossing the tolerance switches
            // between them: a width raised from 0 to 5 turns 100 into 200. Other modes, such as
            // 201, are left as they are.
            if (p.GetBufferMode() == 100 && std::fabs(width) > tol)
                p.SetBufferMode(200);
            else if (p.GetBufferMode() == 200 && std::fabs(width) < tol)
                p.SetBufferMode(100);
            return true;
        };
        return ForScope([&set](Celement& p, int) {
            const bool changed = set(p);
            if (Celement* partner = p.GetSeamPartner())
                set(*partner);
            return changed;
        });
    }
    case ApplyBufferKind: {
        // 200 stands for a buffer without a chosen side and is used when none of the four side
        // buttons is checked.
        int kind = 200;
        for (auto [id, mode] : {std::pair{1551, 201}, {1552, 202}, {1554, 204}, {1553, 203}})
            if (Checked(*this, id)) {
                kind = mode;
                break;
            }
        const double tol = Design().Tolerance;
        return ForScope([kind, tol](Celement& p, int) {
            // A side makes sense only with a width. Choosing "Left" gives 201 to a piece whose
            // width reaches the tolerance and 100 to one below it.
            const int mode = std::fabs(p.GetBufferWidth()) >= tol ? kind : 100;
            if (p.GetBufferMode() == mode)
                return false;
            p.SetBufferMode(mode);
            if (Celement* partner = p.GetSeamPartner())
                partner->SetBufferMode(mode);
            return true;
        });
    }
    case ApplyPlotTexts: WritePlotTexts(); return false;
    default: return false;
    }
}

// The label block of each piece in scope placed anew for all sizes; with Shift held a
// piece whose block was placed keeps its centre and angle and takes only the height.
bool CGlobalPieceDlg::PlaceLabels()
{
    // Read once before the loop, so letting go of Shift midway does not treat the later pieces
    // differently.
    const bool shift = (platform::HeldKeyModifiers() & platform::MK_SHIFT) != 0;
    const std::string sizes = AllSizeNames();
    const bool changed = ForScope(
        [shift, &sizes](Celement& p, int) {
            double x = 0.0, y = 0.0, height = 0.0, angle = 0.0;
            ComputePieceLabelPlacement(p, x, y, height, angle, sizes, 0, nullptr, 1);
            // A placement that could not be worked out as finite numbers is not stored; the piece
            // keeps its old block.
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(height) || !std::isfinite(angle))
                return false;
            auto place = [&](Celement& target) {
                double label[4];
                std::copy(target.GetExtraValues(), target.GetExtraValues() + 4, label);
                // The first value is the height, and one below 0.001 means the block was not
                // placed yet, so such a piece gets the full placement even with Shift. With Shift,
                // {12, 40, 30, 0} and a new height of 9 become {9, 40, 30, 0}.
                const bool keep = shift && label[0] >= 0.001;
                label[0] = height;
                if (!keep) {
                    label[1] = x;
                    label[2] = y;
                    label[3] = angle;
                }
                target.SetExtraValues(label);
            };
            // The placement is computed once, for the piece, and its companions get the same
            // values. Whether to keep the old centre is decided for each of them from its own
            // block.
            place(p);
            for (Celement* other : Companions(p))
                if (other)
                    place(*other);
            return true;
        },
        UndoPlaceLabels, false);
    if (changed && PieceTextsShown())
        InvalidateBoard();
    return changed;
}

// The design's style name; not an undo step.
void CGlobalPieceDlg::ApplyStyleNameText()
{
    // Cut to the length the design's name field allows. An empty text is accepted and clears the
    // name.
    const std::string name = Trim(GetDlgItemText(StyleNameCombo)).substr(0, DesignNameChars);
    DesignRecords().DesignName = name;
    // Set by hand, since this change does not go through ForScope, which does it for the piece
    // attributes.
    Design().DocumentModified = 1;
    if (PieceTextsShown())
        InvalidateBoard();
    m_styleCombo->CloseAndAddString();
}

void CGlobalPieceDlg::WritePlotTexts()
{
    double low = 0.001, high = 100.0;
    ParseLength(GetDlgItemText(PlotSizeMin), &low);
    ParseLength(GetDlgItemText(PlotSizeMax), &high);
    // Both ends are held within 0.001 and 100: a low size of 0 is stored as 0.001, a high one of
    // 250 as 100.
    low = low <= 0.001 ? 0.001 : low;
    high = high > 100.0 ? 100.0 : high;
    const std::string section = Section();
    // Written as plain numbers and not through FormatLength, because OnInitDialog reads them back
    // with sscanf.
    platform::WriteProfileString(platform::kVelmoraIni, section, "PlotFontSizeMin", Real(low));
    platform::WriteProfileString(platform::kVelmoraIni, section, "PlotFontSizeMax", Real(high));
    platform::WriteProfileString(platform::kVelmoraIni, section, "PlotTextDirection",
                                 Checked(*this, PlotAlongCheck) ? "NO" : "YES");
    if (PieceTextsShown())
        InvalidateBoard();
}

bool CGlobalPieceDlg::OnCommand(int id, int code)
{
    static constexpr int ApplyButtons[] = {ApplyRotation, ApplyOrientation, ApplyPair,     ApplyMaterial,
                                           ApplyQuantity, ApplyBufferWidth, ApplyTilt,     ApplyBufferKind,
                                           ApplyFlip,     ApplyFold,        ApplyLayer,    ApplyOutputOrder,
                                           ApplyLabels,   ApplyStyleName,   ApplyPlotTexts};
    // Only the ids in this table reach Apply, so a new Apply button needs an entry here as well as
    // a case there. The command counts as handled even when Apply changed nothing.
    if (code == platform::BN_CLICKED &&
        std::find(std::begin(ApplyButtons), std::end(ApplyButtons), id) != std::end(ApplyButtons)) {
        Apply(id);
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

// The array is tested before its count, so the command is simply off while no design provides one.
bool GlobalPieceEnabled() { return Design().PieceArray && Design().PieceArray->GetCount(1) > 0; }

void OnGlobalPieceCommand()
{
    // DoModal's result is not needed: what was applied has already been written to the pieces by
    // the time the dialog closes.
    CGlobalPieceDlg dialog;
    dialog.DoModal();
}
