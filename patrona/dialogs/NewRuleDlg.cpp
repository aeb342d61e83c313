// The new grade rule dialog.

#include "patrona/dialogs/NewRuleDlg.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/geomops/SelectedRun.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/focus.h"
#include "platform/messagebox.h"

namespace {

using platform::ControlKind;

// One row of the rule to be: a graded position and the name its row takes.
struct CSourceRow {
    // Borrowed from the piece and not owned, so a row must not outlive the piece's points,
    // elements and darts. The name is the row's own copy.
    const CPointPosition* grading;
    std::string name;
};

// The grade points of a contour in contour order.
std::vector<CContourPoint*> GradePoints(const Ccont& contour)
{
    std::vector<CContourPoint*> out;
    // Index order matters: a point's place in this list plus one is the grade point number that
    // the start list shows and SourceRows compares with start.
    for (int i = 0; i < contour.GetPointCount(); ++i)
        if (CContourPoint* p = contour.GetPointAt(i); p->IsGradePoint())
            out.push_back(p);
    return out;
}

// The selected dart hung on a point of the piece that comes last in point order.
Cmatper* LastSelectedDart(const Celement& piece)
{
    // The search doesn't stop at a hit, so a later selected dart replaces an earlier one, both
    // along the points and along the objects attached to one point.
    Cmatper* last = nullptr;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (CAttachedObject* o = piece.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* dart = dynamic_cast<Cmatper*>(o); dart && dart->IsSelected())
                last = dart;
    return last;
}

// Points numbered 1, 2, ... (number[k] for points[k]) taken twice: first those numbered
// at least start, then the others, each keeping its order.
std::vector<CSourceRow> FromStart(const std::vector<CContourPoint*>& points, const std::vector<int>& number,
                                  int start)
{
    // Points numbered 2, 5 and 7 with start 5 give 5, 7, 2. With start 0 the first pass takes them
    // all, and with a start above every number the second pass does, so in both cases the order
    // stays as it was.
    std::vector<CSourceRow> rows;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < points.size(); ++k)
            if ((number[k] >= start) == (pass == 0))
                rows.push_back({points[k], points[k]->GetName()});
    return rows;
}

// The rows a rule made from the piece gets, in order. single is set when the rows come
// from one internal element, a dart or an internal contour's selection, not from the
// outline.
std::vector<CSourceRow> SourceRows(Celement& piece, bool allPoints, int start, bool* single = nullptr)
{
    // Set before the search because the early returns below all yield rows of one internal element
    // or dart. It is cleared again only when the search falls through to the outline.
    if (single)
        *single = true;
    if (!allPoints) {
        // The sign of the selection picks the case: a positive value is a point number counted
        // from 1, a negative one on an internal contour stands for a range, and 0 leads on to the
        // darts.
        Cspecial_list* element = Cspecial_list::FirstSelected(piece.GetFirstSpecial());
        auto* contour = dynamic_cast<CspContour*>(element);
        const int selection = element ? element->GetSelection() : 0;
        if (element && element->IsGradable() && selection > 0) {
            if (contour) {
                if (CContourPoint* p = contour->GetPointAt(selection - 1))
                    return {{p, p->GetName()}};
            } else {
                // An element that is no contour gives one row from the first position it collects,
                // and the row takes the element's name. If it collects none, the search goes on to
                // the darts and then the outline.
                std::vector<CPointPosition*> positions;
                element->CollectPositions(positions, 1);
                if (!positions.empty())
                    return {{positions.front(), element->GetName()}};
            }
        } else if (contour && selection < 0) {
            // A selected range decides the result by itself: if it holds no grade points, the
            // empty list is returned and neither darts nor outline are tried.
            std::vector<CContourPoint*> grade;
            std::vector<int> number;
            for (CContourPoint* p : SelectedInternalPoints(*contour))
                if (p->IsGradePoint()) {
                    grade.push_back(p);
                    number.push_back(int(grade.size()));
                }
            return FromStart(grade, number, start);
        }
        if (Cmatper* dart = LastSelectedDart(piece))
            return {{&dart->DartPoint(), dart->GetName()}};
    }
    if (single)
        *single = false;
    std::vector<CContourPoint*> taken;
    std::vector<int> number;
    // Numbers count all grade points of the outline, not just the selected ones, so that they
    // match the start list. With grade points 2 and 4 selected and start 4, the rows come out as
    // 4, 2.
    const std::vector<CContourPoint*> grade = GradePoints(piece);
    for (size_t k = 0; k < grade.size(); ++k)
        if (allPoints || grade[k]->IsSelected()) {
            taken.push_back(grade[k]);
            number.push_back(int(k) + 1);
        }
    return FromStart(taken, number, start);
}

// Every row of one rule within the tolerance of the other's at every size of the first.
bool RulesAgree(const CGradeRule& a, const CGradeRule& b)
{
    if (a.GetRowCount() != b.GetRowCount())
        return false;
    // The tolerance applies to the straight distance between the two deltas, not to x and y apart:
    // differences of 3 and 4 count as 5. A distance equal to the tolerance still agrees.
    const double tolerance = Design().Tolerance;
    for (int row = 0; row < a.GetRowCount(); ++row)
        for (int size = 0; size < a.GetSizeCount(); ++size) {
            double ax = 0, ay = 0, bx = 0, by = 0;
            a.GetDelta(row, size, ax, ay);
            b.GetDelta(row, size, bx, by);
            if (std::hypot(ax - bx, ay - by) > tolerance)
                return false;
        }
    return true;
}

bool IsChecked(const platform::Window& dlg, int id)
{
    return dlg.IsDlgButtonChecked(id) == platform::BST_CHECKED;
}

}  // namespace

CNewRuleDlg::CNewRuleDlg(platform::Window* parent) { SetOwner(parent); }

// Defined here because the header only forward declares CGradeRule, and the unique_ptr member
// needs the complete type to delete it.
CNewRuleDlg::~CNewRuleDlg() = default;

// Hands over ownership, so a second call returns null. It is also null after Cancel, since OnOK
// stores the rule only as its last step.
std::unique_ptr<CGradeRule> CNewRuleDlg::TakeRule() { return std::move(m_rule); }

platform::DialogTemplate CNewRuleDlg::BuildTemplate() const
{
    // Rectangles are left, top, right, bottom: OK ends at 260 and Cancel begins at 270. The start
    // and offset labels have ids of their own so that UpdateVisibility can hide them with their
    // fields; the name label needs none.
    platform::DialogTemplate t;
    t.caption = "New rule";
    t.rect = {0, 0, 380, 270};
    AddControl(t, -1, ControlKind::Static, "Name", {10, 12, 90, 30});
    AddControl(t, NameEdit, ControlKind::Edit, "", {95, 10, 370, 32});
    AddControl(t, FromSelection, ControlKind::RadioButton, "From the selected points", {10, 45, 250, 63});
    AddControl(t, FromAllPoints, ControlKind::RadioButton, "From all grade points", {10, 70, 250, 88});
    AddControl(t, FromOffset, ControlKind::RadioButton, "Constant offset", {10, 95, 250, 113});
    AddControl(t, Refresh, ControlKind::Button, "Refresh", {260, 45, 370, 71});
    AddControl(t, StartLabel, ControlKind::Static, "Start point", {30, 125, 130, 143});
    AddControl(t, StartList, ControlKind::DropList, "", {135, 122, 250, 144});
    AddControl(t, OffsetXLabel, ControlKind::Static, "x", {30, 160, 60, 178});
    AddControl(t, OffsetX, ControlKind::Edit, "", {65, 157, 160, 179});
    AddControl(t, OffsetYLabel, ControlKind::Static, "y", {175, 160, 205, 178});
    AddControl(t, OffsetY, ControlKind::Edit, "", {210, 157, 305, 179});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {160, 230, 260, 258});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {270, 230, 370, 258});
    return t;
}

int CNewRuleDlg::CountSourcePoints(bool allPoints)
{
    Celement* piece = GetCurrentPiece();
    // Start 0 will do here, because start changes only the order of the rows and not their number.
    return piece ? int(SourceRows(*piece, allPoints, 0).size()) : 0;
}

bool CNewRuleDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    Celement* piece = GetCurrentPiece();
    auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    // Without a piece only the constant offset is left. With a piece but nothing usable selected,
    // all grade points become the default; if the outline has none either, OnOK refuses.
    int checked = FromSelection;
    if (!piece) {
        enable(FromAllPoints, false);
        enable(FromSelection, false);
        checked = FromOffset;
    } else if (CountSourcePoints(false) < 1) {
        enable(FromAllPoints, true);
        enable(FromSelection, false);
        checked = FromAllPoints;
    }
    for (int id : {FromSelection, FromAllPoints, FromOffset})
        CheckDlgButton(id, id == checked ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    SetDlgItemText(OffsetY, FormatLength(0.0));
    SetDlgItemText(OffsetX, FormatLength(0.0));

    // Counts selected grade points of the outline only, even when the list control is missing.
    // UpdateVisibility uses the count to decide whether a start point can be chosen.
    m_selectedGradePoints = 0;
    if (piece) {
        platform::Window* list = GetDlgItem(StartList);
        const CContourPoint* runStart = GetSelectedRunGradeStart(*piece, 1);
        const std::vector<CContourPoint*> grade = GradePoints(*piece);
        for (size_t k = 0; k < grade.size(); ++k) {
            if (!grade[k]->IsSelected())
                continue;
            ++m_selectedGradePoints;
            if (!list)
                continue;
            const int entry = list->AddString(std::to_string(k + 1));
            // The item data carries the grade point number, which differs from the entry's index:
            // with points 2 and 5 selected, entries 0 and 1 hold 2 and 5. OnOK reads this number
            // back as start.
            list->SetItemData(entry, intptr_t(k + 1));
            // The first entry is selected as a default, and the start of the selected run takes
            // over when the loop reaches it.
            if (grade[k] == runStart || list->GetCurSel() < 0)
                list->SetCurSel(entry);
        }
    }
    // Has to follow the radio buttons and the count above, since it reads both.
    UpdateVisibility();
    return true;
}

void CNewRuleDlg::UpdateVisibility()
{
    // One selected point allows only one order, so the list needs at least two. OnOK takes a start
    // only from a visible list, so hiding it here also switches the choice off.
    const bool start = m_selectedGradePoints > 1 && IsChecked(*this, FromSelection);
    const bool offset = IsChecked(*this, FromOffset);
    auto show = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->ShowWindow(on ? platform::SW_SHOW : platform::SW_HIDE);
    };
    show(StartLabel, start);
    show(StartList, start);
    for (int id : {OffsetX, OffsetY, OffsetXLabel, OffsetYLabel})
        show(id, offset);
}

bool CNewRuleDlg::OnCommand(int id, int code)
{
    if (code == platform::BN_CLICKED && (id == FromSelection || id == FromAllPoints || id == FromOffset)) {
        // The buttons are set by hand so that exactly one is checked before UpdateVisibility reads
        // their state.
        for (int radio : {FromSelection, FromAllPoints, FromOffset})
            CheckDlgButton(radio, radio == id ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        UpdateVisibility();
        return true;
    }
    if (code == platform::BN_CLICKED && id == Refresh) {
        UpdateVisibility();
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

bool CNewRuleDlg::Refuse(int stringId, const char* fallback, bool focusName)
{
    // The dialog stays open after the message, because the callers return without ending it. Focus
    // moves to the name field only when the name is what has to change.
    platform::MessageBox(this, LoadResText(stringId, fallback), GetWindowText(),
                         platform::MB_OK | platform::MB_ICONSTOP | platform::MB_TASKMODAL);
    if (focusName)
        platform::FocusControl(*this, NameEdit);
    return false;
}

void CNewRuleDlg::BuildFromPiece(CGradeRule& rule, int start, bool allPoints, bool turn) const
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    const std::vector<CSourceRow> rows = SourceRows(*piece, allPoints, start);
    // The rule's row count must be set beforehand, as rows are filled here and not added. The
    // double bound stops at the shorter side if the two counts differ.
    for (int r = 0; r < rule.GetRowCount() && r < int(rows.size()); ++r) {
        rule.StoreFromGrading(r, *rows[size_t(r)].grading, turn);
        rule.SetRowName(rows[size_t(r)].name, r);
    }
}

void CNewRuleDlg::OnOK()
{
    // The checks run before anything is built. Each early return leaves the dialog open and m_rule
    // untouched, so the user can correct the input and press OK again.
    const std::string name = GetDlgItemText(NameEdit);
    if (name.empty()) {
        Refuse(NoNameStringId, "Please enter a name for the rule.", true);
        return;
    }
    // A rule library file keeps 127 bytes of a rule's name: a longer name would come back
    // from the file as another, perhaps as the name of a rule beside it.
    if (name.size() > RuleNameMaxLength) {
        platform::MessageBox(
            this,
            "The rule name has " + std::to_string(name.size()) + " characters; a rule keeps at most " +
                std::to_string(RuleNameMaxLength) + ".",
            GetWindowText(), platform::MB_OK | platform::MB_ICONSTOP | platform::MB_TASKMODAL);
        platform::FocusControl(*this, NameEdit);
        return;
    }
    Celement* piece = GetCurrentPiece();
    const bool offset = IsChecked(*this, FromOffset);
    const bool allPoints = IsChecked(*this, FromAllPoints);
    // A constant offset needs no piece. For the other two sources this check is what allows the
    // piece to be dereferenced further down.
    if (!piece && !offset) {
        Refuse(NoPieceStringId, "There is no current piece to take the grading from.", false);
        return;
    }
    const int rows = offset ? 1 : CountSourcePoints(allPoints);
    if (rows < 1) {
        Refuse(NoPointsStringId,
               "Nothing is selected to make a rule from: select grade points, an internal element or a dart.",
               false);
        return;
    }

    // A rule of the same name goes only when the new one is stored (by the caller).
    CRuleLibrary* library = GetCurrentRuleLibrary();
    // Decided afresh at each OK. It stays false when there is no current library or the name is
    // unused in it.
    m_replaces = false;
    if (library && library->FindRule(name)) {
        const std::string question =
            LoadResText(ReplaceStringId, "A rule of this name exists already. Replace it?");
        if (platform::MessageBox(this, question, GetWindowText(),
                                 platform::MB_YESNO | platform::MB_ICONSTOP | platform::MB_TASKMODAL) !=
            platform::IDYES) {
            platform::FocusControl(*this, NameEdit);
            return;
        }
        m_replaces = true;
    }

    auto rule = std::make_unique<CGradeRule>();
    rule->SetName(name);
    // The new rule takes the library's number of sizes if the library names any, otherwise the
    // design's.
    const int sizes =
        library && !library->SizeNames().empty() ? int(library->SizeNames().size()) : Design().SizeCount;
    rule->SetSteps(sizes, rows);
    const bool turn = GradeDialogBar() && GradeDialogBar()->ShowGradeAngle;
    bool single = false;
    if (offset) {
        // Text that can't be read as a length counts as 0 for that axis, without a message.
        double x = 0.0, y = 0.0;
        if (!ParseLength(GetDlgItemText(OffsetX), &x))
            x = 0.0;
        if (!ParseLength(GetDlgItemText(OffsetY), &y))
            y = 0.0;
        // Steps lie between neighbouring sizes, so there is one fewer than sizes: 5 sizes get the
        // same x and y in steps 0 to 3, and a single size gets none.
        for (int k = 0; k + 1 < rule->GetSizeCount(); ++k)
            if (InterfacePoint* step = rule->GetStep(0, k))
                *step = {x, y};
    } else {
        platform::Window* list = GetDlgItem(StartList);
        const int entry = list ? list->GetCurSel() : -1;
        // Start 0 keeps contour order. It applies when the list is missing, hidden or has no entry
        // selected.
        const int start = list && list->IsWindowVisible() && entry >= 0 ? int(list->GetItemData(entry)) : 0;
        // Called only to learn whether the rows come from a single element; the rows are dropped,
        // and BuildFromPiece collects them again.
        SourceRows(*piece, allPoints, start, &single);
        BuildFromPiece(*rule, start, allPoints, turn);
    }

    // A rule of one element's grading is taken as it is; others are compared with the
    // library's rules under other names.
    if (!m_replaces && !single && library) {
        // A constant offset is compared too, as single stays false for it. The search ends at the
        // first equal rule, so the user is asked at most once; answering no returns to the open
        // dialog.
        for (int i = 0; i < library->GetRuleCount(); ++i) {
            const CGradeRule* other = library->GetRule(i);
            if (!RulesAgree(*other, *rule))
                continue;
            const std::string format = LoadResText(
                EqualRuleStringId, "The rule %s has the same values. Make the new rule all the same?");
            // Large enough for the whole message, since the name replaces the two characters of %s
            // and one byte is added for the terminating zero.
            std::vector<char> text(format.size() + other->GetName().size() + 1);
            std::snprintf(text.data(), text.size(), format.c_str(), other->GetName().c_str());
            if (platform::MessageBox(this, text.data(), GetWindowText(),
                                     platform::MB_YESNO | platform::MB_ICONQUESTION |
                                         platform::MB_TASKMODAL) != platform::IDYES)
                return;
            break;
        }
    }
    // The rule must be stored before the dialog ends, because CreateRuleFromPiece takes it as soon
    // as DoModal returns IDOK. The library itself is left unchanged.
    m_rule = std::move(rule);
    EndDialog(platform::IDOK);
}

std::unique_ptr<CGradeRule> CreateRuleFromPiece(platform::Window* parent)
{
    CNewRuleDlg dialog(parent);
    if (dialog.DoModal() != platform::IDOK)
        return nullptr;
    // Moves the rule out before the local dialog is destroyed, which would otherwise delete it.
    return dialog.TakeRule();
}
