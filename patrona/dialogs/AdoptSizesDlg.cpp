// The size alignment dialog.

#include "patrona/dialogs/AdoptSizesDlg.h"

#include <utility>

#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSizeAlign.h"
#include "patrona/piece/ModelHooks.h"

using platform::ControlKind;

// The lists are taken by value and moved in, so the dialog owns its names and does not depend on
// the caller's vectors while it is open.
CAdoptSizesDlg::CAdoptSizesDlg(std::vector<std::string> designSizes, int designBase,
                               std::vector<std::string> librarySizes, int libraryBase,
                               platform::Window* parent)
    : m_design(std::move(designSizes)), m_library(std::move(librarySizes)), m_designBase(designBase),
      m_libraryBase(libraryBase)
{
    SetOwner(parent);
}

platform::DialogTemplate CAdoptSizesDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Adopt the sizes of the rule library";
    t.rect = {0, 0, 400, 330};
    AddControl(t, -1, ControlKind::Static, "Sizes of this design", {10, 10, 190, 28});
    AddControl(t, -1, ControlKind::Static, "Sizes of the rule library", {210, 10, 390, 28});
    AddControl(t, DesignList, ControlKind::ListBox, "", {10, 30, 190, 210});
    AddControl(t, LibraryList, ControlKind::ListBox, "", {210, 30, 390, 210});
    // The group style on this radio alone joins it with the next one as a single choice.
    AddControl(t, TakeListRadio, ControlKind::RadioButton, "Take the sizes of the rule library",
               {10, 220, 390, 238}, platform::kStyleGroup);
    AddControl(t, AlignAtBaseRadio, ControlKind::RadioButton,
               "Keep the base size and align it with the library size chosen", {10, 242, 390, 260});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {210, 285, 295, 313});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {305, 285, 390, 313});
    return t;
}

namespace {
// Row i is name i, so a selected row can be used as a size index. Sizes S, M, L with base 1 show
// as "   S", "* M", "   L" with the second row selected. A base outside the list marks nothing and
// selects nothing.
void Fill(platform::Window* list, const std::vector<std::string>& names, int base)
{
    if (!list)
        return;
    std::vector<std::string> items;
    for (size_t i = 0; i < names.size(); ++i)
        items.push_back((static_cast<int>(i) == base ? "* " : "   ") + names[i]);
    list->SetItems(std::move(items));
    list->SetCurSel(base >= 0 && base < static_cast<int>(names.size()) ? base : -1);
}
}  // namespace

bool CAdoptSizesDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    Fill(GetDlgItem(DesignList), m_design, m_designBase);
    Fill(GetDlgItem(LibraryList), m_library, m_libraryBase);
    // The library list therefore starts disabled, with its base already selected for a user who
    // switches to aligning.
    Choose(TakeListRadio);
    return true;
}

// Sets both radios itself and opens the library list just for aligning, because a row picked there
// means nothing when the whole list is taken.
void CAdoptSizesDlg::Choose(int radio)
{
    for (int id : {TakeListRadio, AlignAtBaseRadio})
        CheckDlgButton(id, id == radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    if (platform::Window* list = GetDlgItem(LibraryList))
        list->EnableWindow(radio == AlignAtBaseRadio);
}

bool CAdoptSizesDlg::OnCommand(int id, int code)
{
    if (code == platform::BN_CLICKED && (id == TakeListRadio || id == AlignAtBaseRadio)) {
        Choose(id);
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CAdoptSizesDlg::OnOK()
{
    m_takeList = IsDlgButtonChecked(TakeListRadio) ? 1 : 0;
    // The picked row replaces the library base only when aligning. With a base of 2 and row 4
    // picked, LibraryBase() gives 4, but still 2 if the library's list is taken. With no row
    // selected the base passed in stays.
    if (!m_takeList)
        if (platform::Window* list = GetDlgItem(LibraryList); list && list->GetCurSel() >= 0)
            m_libraryBase = list->GetCurSel();
    EndDialog(platform::IDOK);
}

// Returns true without asking when there is nothing to decide, leaving the default mode and the
// caller's libraryBase in place. On cancel libraryBase is also unchanged, but mode has already
// been overwritten with the default, so a caller must look at the result before using it.
bool ChooseRuleSizeAdoption(const std::vector<std::string>& librarySizes, int& mode, int& libraryBase)
{
    const CDesignContext& d = Design();
    mode = DefaultAdoptMode();
    const CPieceArray* pieces = d.PieceArray.get();
    // The null test has to come first, since the next one calls through the pointer.
    if (!pieces || pieces->GetSize() < 1 || d.SizeCount <= 1 ||
        CallHook(RuleSizeTableHooks().ImportInProgress, false))
        return true;
    std::vector<std::string> design;
    for (int i = 0; i < d.SizeCount; ++i)
        design.emplace_back(d.SizeTable[i].GetName());
    CAdoptSizesDlg dialog(std::move(design), d.BaseSizeIndex, librarySizes, libraryBase);
    if (dialog.DoModal() != platform::IDOK)
        return false;
    // Read after DoModal has returned IDOK, because OnOK is what fills both values.
    mode = dialog.GetTakeList() ? AdoptTakeLibraryList : AdoptAlignAtBase;
    libraryBase = dialog.LibraryBase();
    return true;
}
