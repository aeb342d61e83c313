/*
 * Edits the values of a fixed dimension rule and offers a catalogue of measures to take its
 * formula from. EditFixedRuleDialog copies the values into the dialog's public members, runs it
 * modally and copies them back after OK. Inside the dialog the formula field is the centre:
 * choosing a kind or a measure writes into it, and RefreshDifference reads from it. On screen a
 * plain length is in the working unit and in the rule in centimetres, so text passes through
 * FormulaShownText on the way in and FormulaStoredText on the way out.
 */
#include "patrona/dialogs/PdRuleDlg.h"

#include <algorithm>
#include <cmath>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/QuorraSettings.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rules/Formula.h"
#include "patrona/rules/MeasureCatalogue.h"
#include "patrona/rules/MeasureTable.h"
#include "platform/image.h"
#include "platform/paths.h"
#include "platform/ui.h"

using platform::ControlKind;

namespace {

constexpr int UnitCentimetres = 2;
constexpr int KindCount = 6;

// Linear unit 1 is millimetres and 3 inches; any other code counts as centimetres.
bool WorkingInCentimetres() { return LengthUnits().linear != 1 && LengthUnits().linear != 3; }
bool InchFractions() { return LengthUnits().linear == 3 && !LengthUnits().decimalInch; }

std::string Trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    // Text of blanks only must leave here: substr would throw on a start position of npos. Only
    // spaces are stripped, so a tab stays.
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The picture scaled into the frame, keeping its proportions, centred.
platform::Rect FitInto(const platform::Bitmap& picture, const platform::Rect& frame)
{
    // A picture without a size would lead to a division by zero below.
    if (picture.width <= 0 || picture.height <= 0)
        return frame;
    // The smaller ratio wins so that both sides fit. A picture of 200 x 100 in a frame of 100 x
    // 100 gets the scale 0.5, becomes 100 x 50 and starts 25 below the top.
    const double scale =
        std::min(double(frame.Width()) / picture.width, double(frame.Height()) / picture.height);
    const int w = int(picture.width * scale), h = int(picture.height * scale);
    const int x = frame.left + (frame.Width() - w) / 2, y = frame.top + (frame.Height() - h) / 2;
    return {x, y, x + w, y + h};
}

}  // namespace

std::string FormulaShownText(const std::string& stored)
{
    double cm = 0.0;
    // The unit is named here because stored text is in centimetres whatever the working unit;
    // FormulaStoredText leaves it out, since its text was typed in the working unit. In inches a
    // stored 2.54 is thus shown as one inch, and one inch typed is stored as 2.54 cm.
    if (WorkingInCentimetres() || !ParseLength(stored, &cm, UnitCentimetres))
        return stored;
    return FormatLengthAs(cm, 1, LengthUnits().decimals);
}

std::string FormulaStoredText(const std::string& shown)
{
    double cm = 0.0;
    if (WorkingInCentimetres() || !ParseLength(shown, &cm))
        return shown;
    return MeasureValueText(cm);
}

CPdRuleDlg::CPdRuleDlg(platform::Window* parent) { SetOwner(parent); }

platform::DialogTemplate CPdRuleDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Fixed dimension";
    t.rect = {0, 0, 560, 420};
    AddControl(t, -1, ControlKind::Static, "Value or formula", {10, 12, 130, 30});
    AddControl(t, FormulaEdit, ControlKind::Edit, "", {135, 10, 330, 32});
    AddControl(t, -1, ControlKind::Static, "Name", {10, 44, 130, 62});
    AddControl(t, NameEdit, ControlKind::Edit, "", {135, 42, 330, 64});
    AddControl(t, -1, ControlKind::Static, "Kind", {10, 76, 130, 94});
    AddControl(t, KindList, ControlKind::DropList, "", {135, 74, 330, 220});
    AddControl(t, MeasuredCheck, ControlKind::CheckBox, "Measured", {10, 106, 160, 124});
    AddControl(t, RelativeCheck, ControlKind::CheckBox, "Relative to the standard measure",
               {10, 128, 330, 146});
    AddControl(t, -1, ControlKind::Static, "Difference", {10, 158, 130, 176});
    // Read-only because RefreshDifference works the value out; OnOK does not read it.
    AddControl(t, DifferenceEdit, ControlKind::Edit, "", {135, 156, 330, 178}, platform::kStyleReadOnly);
    AddControl(t, -1, ControlKind::Static, "Measure group", {10, 196, 130, 214});
    AddControl(t, GroupList, ControlKind::DropList, "", {135, 194, 330, 340});
    AddControl(t, MeasureList, ControlKind::ListBox, "", {10, 222, 330, 370});
    AddControl(t, UseMeasureCheck, ControlKind::CheckBox, "Use the selected measure", {10, 376, 330, 394});
    AddControl(t, PictureFrame, ControlKind::Frame, "", {345, 10, 550, 330}, platform::kStyleOwnerDraw);
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {370, 380, 455, 408});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {465, 380, 550, 408});
    return t;
}

double CPdRuleDlg::CurrentValue(int forKind) const
{
    // Kind 0, which SelectedKind gives when nothing is selected, falls to the contour length as
    // well. Points at (0, 0) and (3, 4) give 3, 4 and 5 for the kinds 1 to 3.
    switch (forKind) {
    case 1: return std::fabs(first.x - second.x);
    case 2: return std::fabs(first.y - second.y);
    case 3: return first.Distance(second);
    default: return contourLength;
    }
}

bool FormulaReads(const std::string& stored)
{
    // As the rules read it; names the table lacks are added, not refused.
    CMeasureTable scratch;
    // The check may add names to the table it is given, so it gets a throwaway one. The last
    // argument is 1 in every working unit, unlike in StandardValue, which lets it follow the inch
    // fractions.
    return CheckFormula(stored, &scratch, 1) == 0;
}

double CPdRuleDlg::StandardValue(const std::string& text)
{
    const int noFractions = InchFractions() ? 0 : 1;
    CMeasureTable table;
    // The order matters: checking the formula puts its names into the table, filling gives them
    // their standard values, and only then can the formula be evaluated.
    CheckFormula(text, &table, noFractions);
    FillStandardMeasures(table, 0, "", "", 1);
    return EvaluateFormula(text, &table, 0, noFractions);
}

int CPdRuleDlg::SelectedKind() const
{
    const platform::Window* list = GetDlgItem(KindList);
    // 0 stands for no selection. EditFixedRuleDialog relies on it to leave the rule's kind as it
    // was.
    if (!list || list->GetCurSel() < 0)
        return 0;
    return int(list->GetItemData(list->GetCurSel()));
}

bool CPdRuleDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    if (platform::Window* groups = GetDlgItem(GroupList)) {
        groups->SetItems(GetMeasureGroups());
        // The group chosen at the last OK is taken up again. If the catalogue does not have it,
        // nothing is selected and m_group is emptied, which leaves the measure list empty too.
        m_group = GetSelectedMeasureGroup();
        groups->SetCurSel(groups->FindStringExact(-1, m_group));
        if (groups->GetCurSel() < 0)
            m_group.clear();
    }
    if (platform::Window* kinds = GetDlgItem(KindList)) {
        std::vector<std::string> texts;
        static const char* const Fallback[KindCount] = {"Horizontal",
                                                        "Vertical",
                                                        "Straight",
                                                        "Along the outline",
                                                        "Along the outline, the first end moving",
                                                        "Along the outline, the second end moving"};
        for (int i = 0; i < KindCount; ++i)
            texts.push_back(LoadResText(FirstKindStringId + i, Fallback[i]));
        kinds->SetItems(texts);
        for (int i = 0; i < KindCount; ++i)
            kinds->SetItemData(i, i + 1);
        // Kinds count from 1 and list positions from 0, so kind 3 selects entry 2. A kind outside
        // 1 to 6 selects nothing.
        kinds->SetCurSel(kind >= 1 && kind <= KindCount ? kind - 1 : -1);
    }
    CheckDlgButton(MeasuredCheck, measured ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(RelativeCheck, relative ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    SetDlgItemText(NameEdit, name);
    // A rule without a formula starts from the length its points have now. SelectedKind reads the
    // kind list, so that list must be filled by this point.
    if (formula.empty())
        SetDlgItemText(FormulaEdit, FormatLength(CurrentValue(SelectedKind())));
    else
        SetDlgItemText(FormulaEdit, InchFractions() ? InchTextToFractions(formula) : formula);
    // These calls depend on what comes before them. The difference needs the formula text and the
    // relative box; the measure list needs m_group; finding the formula's measure may switch the
    // group and refill the list; the tick and the picture come last because they follow the final
    // selection.
    RefreshDifference();
    FillMeasures();
    SelectMeasureOfFormula();
    RefreshMeasureSelection();
    return true;
}

void CPdRuleDlg::FillMeasures()
{
    // m_measures and the list box run in step: other methods use the list position as an index
    // into m_measures, so the two must be filled together and in the same order.
    m_measures = m_group.empty() ? std::vector<std::string>() : GetGroupMeasures(m_group);
    platform::Window* list = GetDlgItem(MeasureList);
    if (!list)
        return;
    std::vector<std::string> lines;
    for (const std::string& m : m_measures)
        lines.push_back(GetMeasureComment(m) + "  ( " + m + " )");
    list->SetItems(lines);
    for (int i = 0; i < int(m_measures.size()); ++i)
        list->SetItemData(i, i);
}

// The first word of the formula that names a catalogue measure picks its group and entry.
bool CPdRuleDlg::SelectMeasureOfFormula()
{
    const std::vector<std::string> groups = GetMeasureGroups();
    // The formula's words, split as the catalogue's lists are.
    std::vector<std::string> words;
    SplitQuorraList(GetDlgItemText(FormulaEdit), words);
    // The words form the outer loop, so an earlier word wins over a later one whatever their
    // groups. A name found in several groups takes the first of them.
    for (const std::string& word : words)
        for (int g = 0; g < int(groups.size()); ++g) {
            const std::vector<std::string> measures = GetGroupMeasures(groups[size_t(g)]);
            const auto at = std::find(measures.begin(), measures.end(), word);
            if (at == measures.end())
                continue;
            m_group = groups[size_t(g)];
            if (platform::Window* list = GetDlgItem(GroupList))
                list->SetCurSel(g);
            // Must come before the selection below, which is a position in the new group's list.
            FillMeasures();
            if (platform::Window* list = GetDlgItem(MeasureList))
                list->SetCurSel(int(at - measures.begin()));
            return true;
        }
    // Without a match the group and the list stay as they were.
    return false;
}

void CPdRuleDlg::RefreshDifference()
{
    const bool isRelative = IsDlgButtonChecked(RelativeCheck) == platform::BST_CHECKED;
    double difference = 0.0;
    if (isRelative) {
        // The field's text in the working unit is a length; a formula is read in cm.
        const std::string text = GetDlgItemText(FormulaEdit);
        // Positive when the drawn length exceeds the standard one: 52 cm between the points
        // against a standard value of 50 gives 2. A rule that is not relative shows 0.
        difference = CurrentValue(SelectedKind()) - StandardValue(FormulaStoredText(text));
    }
    SetDlgItemText(DifferenceEdit, FormatLength(difference));
    // Relative and measured shut each other out by greying: a relative rule greys the measured box
    // here, and the MeasuredCheck case in OnCommand does the reverse.
    if (platform::Window* box = GetDlgItem(MeasuredCheck))
        box->EnableWindow(!isRelative);
}

void CPdRuleDlg::RefreshMeasureSelection()
{
    const platform::Window* list = GetDlgItem(MeasureList);
    const int at = list ? list->GetCurSel() : -1;
    CheckDlgButton(UseMeasureCheck, at >= 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // Emptied first, so that no selection or a measure without a picture leaves the frame blank
    // and not with the last picture.
    m_picture.reset();
    if (at >= 0 && at < int(m_measures.size()) && !m_measures[size_t(at)].empty()) {
        const std::string path = GetMeasurePicturePath(m_measures[size_t(at)]);
        if (!path.empty())
            m_picture = platform::LoadImageFile(platform::MapPath(path));
    }
    // The frame is owner-drawn, so the new picture appears only when OnDrawItem runs again.
    if (platform::Window* frame = GetDlgItem(PictureFrame))
        frame->Invalidate();
}

void CPdRuleDlg::TakeSelectedMeasure()
{
    const platform::Window* list = GetDlgItem(MeasureList);
    const int at = list ? list->GetCurSel() : -1;
    // The measure's bare name becomes the whole formula and replaces what was typed. With nothing
    // selected the formula stays.
    if (at >= 0 && at < int(m_measures.size()))
        SetDlgItemText(FormulaEdit, m_measures[size_t(at)]);
    // The box shows whether a measure is selected, whatever the click made of it.
    CheckDlgButton(UseMeasureCheck, at >= 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // Called directly, so the difference is right whether or not writing the field raised a change
    // notice.
    RefreshDifference();
}

bool CPdRuleDlg::OnCommand(int id, int code)
{
    // A case returns true once it has dealt with the notice; a code it does not handle breaks out
    // to the base class.
    switch (id) {
    case KindList:
        if (code != platform::CBN_SELCHANGE)
            break;
        // A new kind replaces the formula, even a typed one, by the length the points give for
        // that kind. With points at (0, 0) and (3, 4), going from straight to horizontal turns 5
        // cm into 3 cm.
        SetDlgItemText(FormulaEdit, FormatLength(CurrentValue(SelectedKind())));
        RefreshDifference();
        return true;
    case FormulaEdit:
        if (code != platform::EN_CHANGE)
            break;
        RefreshDifference();
        return true;
    case RelativeCheck:
        if (code != platform::BN_CLICKED)
            break;
        RefreshDifference();
        return true;
    case MeasuredCheck:
        if (code != platform::BN_CLICKED)
            break;
        if (platform::Window* box = GetDlgItem(RelativeCheck))
            box->EnableWindow(IsDlgButtonChecked(MeasuredCheck) != platform::BST_CHECKED);
        return true;
    case GroupList:
        if (code != platform::CBN_SELCHANGE)
            break;
        if (const platform::Window* list = GetDlgItem(GroupList))
            m_group = list->GetCurSel() >= 0 ? list->GetItemText(list->GetCurSel()) : std::string();
        FillMeasures();
        // m_measures has just been replaced, so the tick and the picture must be taken anew from
        // the current selection.
        RefreshMeasureSelection();
        return true;
    case MeasureList:
        if (code == platform::LBN_SELCHANGE) {
            RefreshMeasureSelection();
            return true;
        }
        if (code == platform::LBN_DBLCLK) {
            TakeSelectedMeasure();
            return true;
        }
        break;
    case UseMeasureCheck:
        if (code != platform::BN_CLICKED)
            break;
        TakeSelectedMeasure();
        return true;
    default: break;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CPdRuleDlg::OnDrawItem(platform::DrawItem& item)
{
    if (item.ctlId != PictureFrame || !item.dc)
        return;
    if (m_picture)
        item.dc->DrawBitmap(*m_picture, FitInto(*m_picture, item.rcItem));
}

void CPdRuleDlg::OnOK()
{
    // The members are written before the check, so a refused formula already stands in them. That
    // does no harm to the rule: EditFixedRuleDialog takes nothing back unless the dialog ends with
    // OK.
    formula = Trimmed(GetDlgItemText(FormulaEdit));
    name = Trimmed(GetDlgItemText(NameEdit));
    kind = SelectedKind();
    measured = IsDlgButtonChecked(MeasuredCheck) == platform::BST_CHECKED ? 1 : 0;
    // A formula the rules cannot read would fail every solve of the piece: keep the dialog
    // open and name it. A measured rule imposes nothing, so its formula is only a name.
    if (!measured && !FormulaReads(FormulaStoredText(formula))) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(FormulaUnreadableStringId, "The formula cannot be read:") + " " + formula,
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
        return;
    }
    relative = IsDlgButtonChecked(RelativeCheck) == platform::BST_CHECKED ? 1 : 0;
    // Remembered on OK only, so browsing the groups and cancelling does not change the group the
    // next dialog opens with.
    SetSelectedMeasureGroup(m_group);
    EndDialog(platform::IDOK);
}

int EditFixedRuleDialog(platform::Window* parent, CFixedRuleValues& values)
{
    CPdRuleDlg dlg(parent);
    dlg.formula = FormulaShownText(values.formula);
    dlg.name = values.name;
    dlg.kind = values.kind;
    dlg.measured = values.noValue ? 1 : 0;
    dlg.relative = values.bracket ? 1 : 0;
    dlg.first = values.first;
    dlg.second = values.second;
    dlg.contourLength = values.contourLength;
    if (dlg.DoModal() != platform::IDOK)
        return 0;
    // Until here the formula is text in the working unit.
    values.formula = FormulaStoredText(dlg.formula);
    values.name = dlg.name;
    // A kind list left without a selection keeps the kind.
    if (dlg.kind >= 1)
        values.kind = dlg.kind;
    values.noValue = dlg.measured != 0;
    values.bracket = dlg.relative != 0;
    return 1;
}

void InstallFixedRuleDialog()
{
    // The lambda captures nothing, so it depends on no object's lifetime. It turns the dialog's 1
    // or 0 into the bool the hook returns.
    ParamRuleHooks().EditFixedRule = [](CFixedRuleValues& values) {
        // No parent: the main window owns it.
        return EditFixedRuleDialog(nullptr, values) == 1;
    };
}
