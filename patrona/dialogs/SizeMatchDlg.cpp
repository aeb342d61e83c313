// The size-matching dialog.

#include "patrona/dialogs/SizeMatchDlg.h"

#include <string>

#include "platform/ui.h"

using platform::ControlKind;

namespace {
// Asks how two sets of sizes are to be paired and hands the answer back through a hook. The
// installed hook builds the dialog on the caller's lists, sets the starting mode, runs it modally
// and copies the result back only if it was accepted. Initialisation fills the four lists and
// presets a radio button from the mode and the list counts. OnOK turns the buttons into the stored
// mode and second-set choice, which the hook reads after the dialog has closed.
int Clamp(int base, const CSizeNameList& list)
{
    return base >= 0 && base < static_cast<int>(list.size()) ? base : 0;
}
}  // namespace

// Keeps a reference to the lists, not a copy. The order of m_bases (current first, incoming first,
// current second, incoming second) must match the ids in SelectBases and the indexes used in
// OnInitDialog.
CSizeMatchDlg::CSizeMatchDlg(const CSizeMatchLists& lists, platform::Window* parent)
    : CInMemoryDialog(), m_lists(lists)
{
    SetOwner(parent);
    m_bases[0] = Clamp(lists.currentBase1, lists.current1);
    m_bases[1] = Clamp(lists.incomingBase1, lists.incoming1);
    m_bases[2] = Clamp(lists.currentBase2, lists.current2);
    m_bases[3] = Clamp(lists.incomingBase2, lists.incoming2);
}

platform::DialogTemplate CSizeMatchDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Match sizes";
    t.rect = {0, 0, 440, 420};
    AddControl(t, -1, ControlKind::Static, "Sizes of this design", {10, 10, 210, 28});
    AddControl(t, -1, ControlKind::Static, "Sizes being added", {230, 10, 430, 28});
    AddControl(t, CurrentFirstList, ControlKind::ListBox, "", {10, 30, 180, 170});
    AddControl(t, CurrentFirstCount, ControlKind::Static, "", {185, 30, 220, 48});
    AddControl(t, IncomingFirstList, ControlKind::ListBox, "", {230, 30, 400, 170});
    AddControl(t, IncomingFirstCount, ControlKind::Static, "", {405, 30, 435, 48});
    AddControl(t, CurrentSecondList, ControlKind::ListBox, "", {10, 180, 180, 270});
    AddControl(t, CurrentSecondCount, ControlKind::Static, "", {185, 180, 220, 198});
    AddControl(t, IncomingSecondList, ControlKind::ListBox, "", {230, 180, 400, 270});
    AddControl(t, IncomingSecondCount, ControlKind::Static, "", {405, 180, 435, 198});
    AddControl(t, KeepCurrentRadio, ControlKind::RadioButton, "Keep the sizes of this design",
               {10, 280, 430, 298}, platform::kStyleGroup);
    AddControl(t, TakeIncomingRadio, ControlKind::RadioButton, "Take the sizes being added",
               {10, 300, 430, 318});
    AddControl(t, MergeNamesRadio, ControlKind::RadioButton, "Add the missing sizes and pair them by name",
               {10, 320, 430, 338});
    AddControl(t, DropSecondSetCheck, ControlKind::CheckBox, "Switch the second size set off",
               {10, 345, 430, 363});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {250, 380, 335, 408});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {345, 380, 430, 408});
    return t;
}

// Fills one list, marks and selects its base size and shows the number of names beside it. A
// missing list control leaves the count untouched too.
void CSizeMatchDlg::FillList(int listId, int countId, const CSizeNameList& names, int base)
{
    platform::Window* list = GetDlgItem(listId);
    if (!list)
        return;
    std::vector<std::string> items;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        items.push_back((i == base ? "* " : "   ") + names[static_cast<size_t>(i)]);
    list->SetItems(std::move(items));
    // For an empty list the base is 0, which would name a row that does not exist, so the
    // selection is cleared with -1.
    list->SetCurSel(names.empty() ? -1 : base);
    SetDlgItemText(countId, std::to_string(names.size()));
}

// Puts the highlight back on the base sizes, undoing whatever rows the user has clicked. Lists
// with fewer than two rows are left as they are.
void CSizeMatchDlg::SelectBases()
{
    const int ids[] = {CurrentFirstList, IncomingFirstList, CurrentSecondList, IncomingSecondList};
    for (int i = 0; i < 4; ++i)
        if (platform::Window* list = GetDlgItem(ids[i]); list && list->GetCount() >= 2)
            list->SetCurSel(m_bases[i]);
}

// The keep-current mode and the merge mode each preset their own button. For another mode the
// counts decide: 5 and 5 first sizes give keep; 5 and 7 give merge if the second sets are equally
// long, but keep if those have 3 and 2. The button for taking the incoming sizes is never preset.
int CSizeMatchDlg::DefaultRadio(int mode, int currentFirst, int incomingFirst, int currentSecond,
                                int incomingSecond)
{
    if (mode == SizeMatchKeepCurrent ||
        (mode != SizeMatchMergeNames && (currentFirst == incomingFirst || currentSecond != incomingSecond)))
        return KeepCurrentRadio;
    return MergeNamesRadio;
}

// Reads m_mode, so SetMode has to be called before the dialog is run.
bool CSizeMatchDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    FillList(CurrentFirstList, CurrentFirstCount, m_lists.current1, m_bases[0]);
    FillList(IncomingFirstList, IncomingFirstCount, m_lists.incoming1, m_bases[1]);
    FillList(CurrentSecondList, CurrentSecondCount, m_lists.current2, m_bases[2]);
    FillList(IncomingSecondList, IncomingSecondCount, m_lists.incoming2, m_bases[3]);
    auto off = [this](int id) {
        if (platform::Window* w = GetDlgItem(id)) {
            w->EnableWindow(false);
            w->ShowWindow(platform::SW_HIDE);
        }
    };
    // Without a second set in this design there is nothing to switch off, so the check box is
    // disabled along with hiding the empty list and its count.
    if (m_lists.current2.empty()) {
        off(CurrentSecondList);
        off(CurrentSecondCount);
        if (platform::Window* check = GetDlgItem(DropSecondSetCheck))
            check->EnableWindow(false);
    }
    if (m_lists.incoming2.empty()) {
        off(IncomingSecondList);
        off(IncomingSecondCount);
    }
    const int radio = DefaultRadio(
        m_mode, static_cast<int>(m_lists.current1.size()), static_cast<int>(m_lists.incoming1.size()),
        static_cast<int>(m_lists.current2.size()), static_cast<int>(m_lists.incoming2.size()));
    CheckDlgButton(radio, platform::BST_CHECKED);
    // Merging is not offered in keep-current mode. DefaultRadio presets the keep button in that
    // case, so the disabled button is never the preset one.
    if (platform::Window* merge = GetDlgItem(MergeNamesRadio))
        merge->EnableWindow(m_mode != SizeMatchKeepCurrent);
    return true;
}

bool CSizeMatchDlg::OnCommand(int id, int code)
{
    if (code == platform::BN_CLICKED &&
        (id == KeepCurrentRadio || id == TakeIncomingRadio || id == MergeNamesRadio)) {
        // Sets all three buttons explicitly, leaving just the clicked one checked.
        for (int radio : {KeepCurrentRadio, TakeIncomingRadio, MergeNamesRadio})
            CheckDlgButton(radio, radio == id ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        SelectBases();
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CSizeMatchDlg::OnOK()
{
    m_accepted = 1;
    // The first checked button in this order decides; with none checked the mode becomes 0.
    m_mode = IsDlgButtonChecked(KeepCurrentRadio)    ? SizeMatchKeepCurrent
             : IsDlgButtonChecked(TakeIncomingRadio) ? SizeMatchTakeIncoming
             : IsDlgButtonChecked(MergeNamesRadio)   ? SizeMatchMergeNames
                                                     : 0;
    m_dropSecondSet = IsDlgButtonChecked(DropSecondSetCheck) ? 1 : 0;
    EndDialog(platform::IDOK);
}

// Without lists the hook returns with the choice unchanged. After a cancel only the accepted field
// is written, so the caller's mode and second-set choice keep their values.
void InstallSizeMatchDialog()
{
    SizeMatchHooks().AskSizeMatch = [](CSizeMatchChoice& choice) {
        if (!choice.lists)
            return;
        CSizeMatchDlg dialog(*choice.lists);
        dialog.SetMode(choice.mode);
        dialog.DoModal();
        choice.accepted = dialog.IsAccepted();
        if (choice.accepted) {
            choice.mode = dialog.GetMode();
            choice.dropSecondSet = dialog.GetDropSecondSet();
        }
    };
}
