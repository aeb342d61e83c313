// The piece scope question: which choices make sense, which one comes preselected, and when
// the answer is obvious enough not to ask at all.

#include "patrona/dialogs/PieceScopeDlg.h"

#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/types.h"

namespace {

using platform::ControlKind;

// The values serve both as control ids and as dialog answers, so a checked button's id can be
// returned as it is.
constexpr int Choices[] = {PieceScopeAllPieces, PieceScopeCurrentPiece, PieceScopeOnBoard,
                           PieceScopeExtraChoice, PieceScopeListSelected};

// The pointer is borrowed from the design and may be null, so callers must cope with that before
// using it.
CPieceArray* Pieces() { return Design().PieceArray.get(); }

}  // namespace

int CountShownSizes()
{
    const CDesignContext& d = Design();
    int shown = 0;
    for (int s = 0; s < d.SizeCount; ++s)
        shown += d.SizeTable[s].IsEnabled() ? 1 : 0;
    return shown;
}

// Counts over the whole array and skips empty slots. Group copies with quantity 0 count here too,
// unlike in PieceInScope.
int CountListSelectedPieces()
{
    const CPieceArray* pieces = Pieces();
    int n = 0;
    for (int i = 0; pieces && i < pieces->GetSize(); ++i)
        if (const Celement* p = pieces->GetAt(i); p && p->IsSelected())
            ++n;
    return n;
}

// The quantity test comes before the switch, so a group copy is refused even when it is current,
// selected or on the board. PieceScopeExtraChoice and IDCANCEL end in the default and give false:
// a caller offering its own choice must resolve that answer itself.
bool PieceInScope(int answer, int index)
{
    const CPieceArray* pieces = Pieces();
    const Celement* piece = pieces ? pieces->GetAt(index) : nullptr;
    if (!piece || piece->GetQuantity() == 0)
        return false;
    switch (answer) {
    case PieceScopeAllPieces: return true;
    case PieceScopeCurrentPiece: return index == GetCurrentPieceIndex();
    case PieceScopeOnBoard: return piece->IsOnBoard() != 0;
    case PieceScopeListSelected: return piece->IsSelected() != 0;
    default: return false;
    }
}

CPieceScopeDlg::CPieceScopeDlg(const std::string& title, platform::Window* parent, int excludeTemplate,
                               int hideExtraChoice, int offerPerSize)
    : m_title(title), m_excludeTemplate(excludeTemplate), m_hideExtra(hideExtraChoice)
{
    SetOwner(parent);
    // The per-size box needs a hidden extra choice, the caller's wish and at least two shown
    // sizes. The sizes are counted once, here, so later changes to the shown flags have no effect
    // on this dialog.
    m_perSizeOffered = hideExtraChoice && offerPerSize && CountShownSizes() > 1 ? 1 : 0;
}

platform::DialogTemplate CPieceScopeDlg::BuildTemplate() const
{
    // Rectangles hold left, top, right and bottom, not width and height: OK spans 110 to 195 and
    // Cancel 205 to 290, both 85 wide.
    platform::DialogTemplate t;
    t.caption = m_title;
    t.rect = {0, 0, 300, 230};
    AddControl(t, PieceScopeAllPieces, ControlKind::RadioButton, "All pieces", {15, 10, 290, 28});
    AddControl(t, PieceScopeCurrentPiece, ControlKind::RadioButton, "Current piece", {15, 32, 290, 50});
    AddControl(t, PieceScopeOnBoard, ControlKind::RadioButton, "Pieces on the board", {15, 54, 290, 72});
    AddControl(t, PieceScopeListSelected, ControlKind::RadioButton, "Pieces selected in the list",
               {15, 76, 290, 94});
    AddControl(t, PieceScopeExtraChoice, ControlKind::RadioButton, "", {15, 98, 290, 116});
    AddControl(t, PerSizeCheck, ControlKind::CheckBox, "Every shown size separately", {15, 130, 290, 148});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {110, 190, 195, 218});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {205, 190, 290, 218});
    return t;
}

// Fills in the controls, then may end the dialog at once. With 8 pieces, none on the board and
// none selected in the list, the answer is all pieces, even when a current piece exists. An
// offered per-size box blocks both shortcuts, because its answer has to come from the user.
bool CPieceScopeDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    if (platform::Window* check = GetDlgItem(PerSizeCheck)) {
        check->SetCheck(m_perSize);
        check->ShowWindow(m_perSizeOffered ? platform::SW_SHOW : platform::SW_HIDE);
    } else {
        // Without the control there is nothing to ask, so the offer is withdrawn; otherwise it
        // would hold back the shortcuts below.
        m_perSizeOffered = 0;
    }
    SetWindowText(m_title);
    if (!m_extraText.empty())
        if (platform::Window* extra = GetDlgItem(PieceScopeExtraChoice))
            extra->SetWindowText(m_extraText);
    if (m_hideExtra)
        if (platform::Window* extra = GetDlgItem(PieceScopeExtraChoice)) {
            extra->EnableWindow(false);
            extra->ShowWindow(platform::SW_HIDE);
        }

    const CPieceArray* pieces = Pieces();
    const int current = GetCurrentPieceIndex();
    const Celement* currentPiece = pieces && current >= 0 ? pieces->GetAt(current) : nullptr;
    // A current template counts as no current piece when templates are excluded, which moves the
    // preselection to all pieces.
    const bool currentUsable = currentPiece && !(m_excludeTemplate && currentPiece->IsTemplate());
    const int count = pieces ? pieces->GetCount(m_excludeTemplate) : 0;
    const int listSelected = CountListSelectedPieces();
    int onBoardAll = 0, real = 0, realSelected = 0, realOnBoard = 0;
    for (int i = 0; i < count; ++i) {
        const Celement* p = pieces->GetAt(i);
        if (!p)
            continue;
        // Counted before the quantity test, so even a group copy on the board keeps the first
        // shortcut from firing.
        onBoardAll += p->IsOnBoard() ? 1 : 0;
        if (p->GetQuantity() == 0)
            continue;
        ++real;
        realSelected += p->IsSelected() ? 1 : 0;
        realOnBoard += p->IsOnBoard() ? 1 : 0;
    }
    auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    // With a single real piece and a usable current piece, this choice is disabled and the current
    // piece choice remains.
    enable(PieceScopeAllPieces, real > 1 || (real == 1 && !currentUsable));
    // The pieces on the board are a choice whenever they are more than the current piece,
    // also when every piece lies there (the answer then names the same pieces as all).
    enable(PieceScopeOnBoard, realOnBoard > 1 || (realOnBoard == 1 && !currentUsable));
    enable(PieceScopeCurrentPiece, currentUsable);
    // Offered for a true subset only. If 2 of 5 pieces are selected, the current one and a
    // quantity 0 copy, realSelected is 1 and the choice is disabled, since it would name just the
    // current piece.
    enable(PieceScopeListSelected, listSelected > 0 && listSelected < count &&
                                       !(realSelected == 1 && currentUsable && currentPiece->IsSelected()));
    for (int id : Choices)
        CheckDlgButton(id, id == (currentUsable ? PieceScopeCurrentPiece : PieceScopeAllPieces)
                               ? platform::BST_CHECKED
                               : platform::BST_UNCHECKED);

    // Only one sensible answer: give it without asking.
    if (count > 0 && onBoardAll == 0 && !m_perSizeOffered && (listSelected == 0 || listSelected == count))
        EndDialog(PieceScopeAllPieces);
    else if (count == 1 && m_hideExtra && !m_perSizeOffered)
        EndDialog(PieceScopeCurrentPiece);
    return true;
}

void CPieceScopeDlg::OnOK()
{
    // Read only when offered; otherwise, and after a shortcut that bypasses OnOK, m_perSize keeps
    // its initial 0.
    if (m_perSizeOffered)
        m_perSize = IsDlgButtonChecked(PerSizeCheck) == platform::BST_CHECKED ? 1 : 0;
    // The current piece is the fallback, returned also when no button is checked.
    int result = PieceScopeCurrentPiece;
    for (int id : {PieceScopeOnBoard, PieceScopeListSelected, PieceScopeAllPieces})
        if (IsDlgButtonChecked(id) == platform::BST_CHECKED) {
            result = id;
            break;
        }
    // The extra choice counts only if none of the three buttons above was checked and the caller
    // did not hide it.
    if (result == PieceScopeCurrentPiece && !m_hideExtra &&
        IsDlgButtonChecked(PieceScopeExtraChoice) == platform::BST_CHECKED)
        result = PieceScopeExtraChoice;
    EndDialog(result);
}
