// The global change dialog and the notch grading dialog: their controls, the enabling
// rule that offers only the choices that make sense for the element kind, and reading the
// choices into one description of the change.

#include "patrona/dialogs/InternalsChangeDlg.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "misc/LumCombo.h"
#include "misc/MiscDLL.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/text.h"
#include "platform/types.h"

namespace {

using platform::ControlKind;

// Shows two dialogs with common criteria controls and gathers their choices into one
// CInternalsChange, which other functions then apply, delete by or regrade by. Each radio group is
// a table of control id, value and label, and the same table lays out the buttons, moves the check
// and reads the value back. In the change dialog, UpdateControls runs after clicks that alter what
// can be offered and clears many choices that no longer fit, because reading looks at checks and
// not at whether a control is enabled. Applying leaves either dialog open for a further change.
struct CRadio {
    int id;
    int value;
    const char* text;
};

const std::vector<CRadio> KindRadios = {{KindNotches, ChangeKindNotches, "Notches"},
                                        {KindButtons, ChangeKindButtons, "Buttons"},
                                        {KindTexts, ChangeKindTexts, "Texts"},
                                        {KindCircles, ChangeKindCircles, "Circles"},
                                        {KindContours, ChangeKindContours, "Internal contours"},
                                        {KindDarts, ChangeKindDarts, "Darts"}};
const std::vector<CRadio> ScopeRadios = {
    {ScopeAll, ChangeScopeAll, "All pieces"},
    {ScopeOnBoard, ChangeScopeOnBoard, "Pieces on the board"},
    {ScopeListSelected, ChangeScopeSelected, "Pieces selected in the list"},
    {ScopeCurrent, ChangeScopeCurrent, "Current piece"}};
const std::vector<CRadio> ContourRadios = {
    {ContourPiece, 1, "Piece contour"}, {ContourInternal, 2, "Internal contours"}, {ContourBoth, 3, "Both"}};
// The -1 of the first entry means no restriction. It is also what CheckedValue returns for a group
// without a check, so reading treats the two alike.
const std::vector<CRadio> FromModeRadios = {
    {FromModeAny, -1, "Any"},  {FromMode1, 1, "Draw"},       {FromMode0, 0, "Cut"},
    {FromMode2, 2, "Drill"},   {FromMode3, 3, "Aux. drill"}, {FromMode4, 4, "Punch"},
    {FromMode8, 8, "Quality"}, {FromMode6, 6, "Sew"},        {FromMode9, 9, "None"}};
const std::vector<CRadio> ToModeRadios = {
    {ToModeKeep, -1, "Keep"}, {ToMode1, 1, "Draw"},       {ToMode0, 0, "Cut"},
    {ToMode2, 2, "Drill"},    {ToMode3, 3, "Aux. drill"}, {ToMode4, 4, "Punch"},
    {ToMode8, 8, "Quality"},  {ToMode6, 6, "Sew"},        {ToMode9, 9, "None"}};
const std::vector<CRadio> FromShapeRadios = {
    {FromShapeAny, -1, "Any"}, {FromShape10, 10, "T"}, {FromShape11, 11, "V"}, {FromShape12, 12, "I"},
    {FromShape13, 13, "L"},    {FromShape15, 15, "U"}, {FromShape16, 16, "P"}};
// The two conversions share a group with the shapes, so a shape and a conversion can't be chosen
// together. Their values 100 and 101 are not shapes; ReadChoices turns them into the convert flag.
const std::vector<CRadio> ToGroupRadios = {{ToShapeKeep, -1, "Keep"},
                                           {ToShape10, 10, "T"},
                                           {ToShape11, 11, "V"},
                                           {ToShape12, 12, "I"},
                                           {ToShape13, 13, "L"},
                                           {ToShape15, 15, "U"},
                                           {ToShape16, 16, "P"},
                                           {ButtonsToCircles, 100, "Buttons become circles"},
                                           {CirclesToButtons, 101, "Circles become buttons"}};
const std::vector<CRadio> FromTimeRadios = {
    {FromTimeAny, -1, "Any"}, {FromTime1, 1, "Before"}, {FromTime2, 2, "With"}, {FromTime3, 3, "After"}};
const std::vector<CRadio> ToTimeRadios = {
    {ToTimeKeep, -1, "Keep"}, {ToTime1, 1, "Before"}, {ToTime2, 2, "With"}, {ToTime3, 3, "After"}};
const std::vector<CRadio> GradeModeRadios = {{GradeModeBase, -1, "As at the base size"},
                                             {GradeMode1, 1, "Proportional"},
                                             {GradeMode2, 2, "From the previous grade point"},
                                             {GradeMode3, 3, "To the next grade point"}};
// CheckGroupRadio searches this list to find a radio's group. A group left out of it would not
// have its check moved on a click.
const std::vector<const std::vector<CRadio>*> Groups = {
    &KindRadios,      &ScopeRadios,   &ContourRadios,  &FromModeRadios, &ToModeRadios,
    &FromShapeRadios, &ToGroupRadios, &FromTimeRadios, &ToTimeRadios,   &GradeModeRadios};

bool Checked(const platform::Dialog& d, int id) { return d.IsDlgButtonChecked(id) == platform::BST_CHECKED; }

void SetRadioCheck(platform::Dialog& d, int id, bool on)
{
    d.CheckDlgButton(id, on ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

// Returns the value of the first checked radio in table order. Since -1 can mean either the first
// choice or no check at all, code that must tell them apart also has to test the first radio.
int CheckedValue(const platform::Dialog& d, const std::vector<CRadio>& group)
{
    for (const CRadio& r : group)
        if (Checked(d, r.id))
            return r.value;
    return -1;
}

void Enable(platform::Dialog& d, int id, bool on)
{
    if (platform::Window* w = d.GetDlgItem(id))
        w->EnableWindow(on);
}

// A control that doesn't exist counts as disabled.
bool IsEnabled(platform::Dialog& d, int id)
{
    platform::Window* w = d.GetDlgItem(id);
    return w && w->IsWindowEnabled();
}

// Enabled, or disabled and cleared.
void Offer(platform::Dialog& d, int id, bool on)
{
    Enable(d, id, on);
    // Disabling alone isn't enough: a check left on a disabled control would still be read as a
    // choice.
    if (!on)
        SetRadioCheck(d, id, false);
}

// Lays a radio group out in rows from (x, y).
void AddGroup(platform::DialogTemplate& t, const std::vector<CRadio>& group, int x, int y, int width,
              int perRow)
{
    for (size_t i = 0; i < group.size(); ++i) {
        // Fills row by row. With x = 120, width 90 and seven per row, the ninth radio (index 8)
        // lands in column 1 of row 1, at x = 210 and 20 below the first row.
        const int col = int(i) % perRow, row = int(i) / perRow;
        t.controls.push_back({group[i].id,
                              ControlKind::RadioButton,
                              group[i].text,
                              {x + col * width, y + row * 20, x + col * width + width - 4, y + row * 20 + 18},
                              i == 0 ? platform::kStyleGroup : 0u});
    }
}

void AddLabel(platform::DialogTemplate& t, const char* text, int x, int y)
{
    t.controls.push_back({-1, ControlKind::Static, text, {x, y, x + 110, y + 18}, 0u});
}

// Adds the criteria controls both dialogs share; returns the next free row.
int AddCriteria(platform::DialogTemplate& t, int y)
{
    AddLabel(t, "Pieces", 10, y);
    AddGroup(t, ScopeRadios, 120, y, 170, 4);
    y += 24;
    t.controls.push_back({SelectedOnly, ControlKind::CheckBox, "Selected only", {120, y, 300, y + 18}, 0u});
    y += 24;
    t.controls.push_back({ContourFrame, ControlKind::GroupBox, "Contours", {5, y - 2, 800, y + 22}, 0u});
    AddGroup(t, ContourRadios, 120, y, 150, 3);
    t.controls.push_back(
        {ContourCutLine, ControlKind::CheckBox, "Also the cut-line piece", {580, y, 790, y + 18}, 0u});
    y += 28;
    AddLabel(t, "From mode", 10, y);
    AddGroup(t, FromModeRadios, 120, y, 90, 9);
    y += 24;
    AddLabel(t, "From shape", 10, y);
    AddGroup(t, FromShapeRadios, 120, y, 90, 9);
    y += 24;
    AddLabel(t, "From cut time", 10, y);
    AddGroup(t, FromTimeRadios, 120, y, 90, 9);
    y += 24;
    t.controls.push_back({AnyLayer, ControlKind::CheckBox, "Any layer", {10, y, 110, y + 18}, 0u});
    // The height of 120 makes room for the drop-down list, which is why it reaches past the next
    // row.
    t.controls.push_back({FromLayerCombo, ControlKind::ComboBox, "", {120, y, 300, y + 120}, 0u});
    // The rows above take 148, so a start at 40 returns 216 and a start at 10 returns 186. The
    // callers place their own rows from there.
    return y + 28;
}

// The apply button (OK), the dialog's own button 3 and Close, ending the template.
void AddButtons(platform::DialogTemplate& t, int y, const char* apply, const char* third)
{
    t.controls.push_back({platform::IDOK, ControlKind::DefButton, apply, {560, y, 670, y + 28}, 0u});
    // Both dialogs use this id for their third button, but each OnCommand gives it its own
    // meaning.
    t.controls.push_back({DeleteButton, ControlKind::Button, third, {680, y, 790, y + 28}, 0u});
    t.controls.push_back({platform::IDCANCEL, ControlKind::Button, "Close", {800, y, 910, y + 28}, 0u});
    // Replaces the height set when the template was begun, so the dialog ends just below its
    // buttons however many rows were added.
    t.rect.bottom = y + 40;
}

int CheckedScope(const platform::Dialog& d)
{
    // A scope group without a check gives 0 here, not the -1 that the other groups give.
    return CheckedValue(d, ScopeRadios) < 0 ? 0 : CheckedValue(d, ScopeRadios);
}

std::optional<double> ReadLength(const platform::Dialog& d, int id)
{
    double cm = 0.0;
    // Text that can't be read gives no value at all, which keeps it apart from an entered 0.
    if (!GetDlgItemLength(d, id, cm))
        return std::nullopt;
    return cm;
}

std::optional<double> ReadNumber(const platform::Dialog& d, int id)
{
    double v = 0.0;
    if (!platform::ReadDecimal(d.GetDlgItemText(id), v))
        return std::nullopt;
    return v;
}

int LayerOf(const platform::Dialog& d, int combo)
{
    // Trimming comes before the cut, so surrounding blanks don't use up the 99 characters.
    const std::string name = platform::Trim(d.GetDlgItemText(combo), " \t\r\n").substr(0, 99);
    return check_text_layer(name.c_str());
}

// The from side both dialogs read.
void ReadFrom(const platform::Dialog& d, CInternalsChange& c)
{
    c.scope = CheckedScope(d);
    c.selectedOnly = Checked(d, SelectedOnly);
    // "Both" is a radio of its own, so it has to count towards each of the two flags.
    c.pieceContour = Checked(d, ContourBoth) || Checked(d, ContourPiece);
    c.internalContours = Checked(d, ContourBoth) || Checked(d, ContourInternal);
    c.cutLinePiece = Checked(d, ContourCutLine);
    c.fromMode = CheckedValue(d, FromModeRadios);
    c.fromShape = CheckedValue(d, FromShapeRadios);
    c.fromTime = CheckedValue(d, FromTimeRadios);
    // The box says "Any layer" and the flag says the reverse. The layer is read either way, so
    // fromLayer must be judged together with matchLayer.
    c.matchLayer = !Checked(d, AnyLayer);
    c.fromLayer = LayerOf(d, FromLayerCombo);
}

// Scope radios offered and preset as every scope question does.
void PresetScope(platform::Dialog& d)
{
    const CPieceArray* pieces = Design().PieceArray.get();
    // The array can hold more entries than this count. Those beyond it add to selectedTotal but to
    // none of the other totals.
    const int count = pieces ? pieces->GetCount(1) : 0;
    int onBoardTotal = 0, boardCount = 0, selectedCount = 0, pieceCount = 0, selectedTotal = 0;
    for (int i = 0; pieces && i < pieces->GetSize(); ++i) {
        const Celement* p = pieces->GetAt(i);
        if (!p)
            continue;
        selectedTotal += p->IsSelected() ? 1 : 0;
        if (i >= count)
            continue;
        onBoardTotal += p->IsOnBoard() ? 1 : 0;
        // Pieces of quantity 0 are left out of the counts that decide whether a scope would differ
        // from the current piece, though they still count in onBoardTotal and selectedTotal.
        if (p->GetQuantity() == 0)
            continue;
        ++pieceCount;
        boardCount += p->IsOnBoard() ? 1 : 0;
        selectedCount += p->IsSelected() ? 1 : 0;
    }
    const int current = GetCurrentPieceIndex();
    const bool currentValid = current >= 0 && current < count;
    Enable(d, ScopeCurrent, currentValid);
    // With a valid current piece and no more than one piece in use, "All pieces" would offer no
    // wider choice than "Current piece".
    Enable(d, ScopeAll, !(currentValid && pieceCount <= 1));
    // The board scope is offered when it differs from both the current piece and all pieces. Of 5
    // pieces with 2 on the board it is enabled; with all 5 on the board it is not.
    Enable(d, ScopeOnBoard, (boardCount > 1 || (boardCount == 1 && !currentValid)) && onBoardTotal < count);
    // Not offered when the one selected piece is the current piece. Without an array, count is 0
    // and currentValid is false, so the pointer is not used.
    Enable(d, ScopeListSelected,
           selectedTotal >= 1 && selectedTotal < count &&
               !(selectedCount == 1 && currentValid && pieces->GetAt(current)->IsSelected()));
    CheckGroupRadio(d, currentValid ? ScopeCurrent : ScopeAll);
}

}  // namespace

// Finds the group that holds the id, checks that radio and clears the others. An id in no group
// changes nothing, so the command handlers can pass on any click, including those on check boxes
// and buttons.
void CheckGroupRadio(platform::Dialog& dialog, int id)
{
    for (const auto* group : Groups)
        for (const CRadio& r : *group)
            if (r.id == id) {
                for (const CRadio& other : *group)
                    SetRadioCheck(dialog, other.id, other.id == id);
                return;
            }
}

// ---- the global change -------------------------------------------------------------------

CInternalsChangeDlg::CInternalsChangeDlg(platform::Window* parent)
    : m_fromLayer(std::make_unique<CLumCombo>()), m_toLayer(std::make_unique<CLumCombo>())
{
    SetOwner(parent);
}

CInternalsChangeDlg::~CInternalsChangeDlg() = default;

platform::DialogTemplate CInternalsChangeDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Change Internal Elements";
    t.rect = {0, 0, 920, 470};
    AddLabel(t, "Elements", 10, 10);
    AddGroup(t, KindRadios, 120, 10, 130, 6);
    int y = AddCriteria(t, 40);
    AddLabel(t, "To mode", 10, y);
    AddGroup(t, ToModeRadios, 120, y, 90, 9);
    y += 24;
    AddLabel(t, "To shape", 10, y);
    AddGroup(t, ToGroupRadios, 120, y, 90, 7);
    // The nine choices above, at seven per row, take two rows, hence 44 where a single row needs
    // 24.
    y += 44;
    AddLabel(t, "To cut time", 10, y);
    AddGroup(t, ToTimeRadios, 120, y, 90, 9);
    y += 24;
    t.controls.push_back({KeepLayer, ControlKind::CheckBox, "Keep layer", {10, y, 110, y + 18}, 0u});
    t.controls.push_back({ToLayerCombo, ControlKind::ComboBox, "", {120, y, 300, y + 120}, 0u});
    y += 28;
    t.controls.push_back({ChangeValues, ControlKind::CheckBox, "Change values", {10, y, 140, y + 18}, 0u});
    t.controls.push_back({Value1Label, ControlKind::Static, "", {150, y, 250, y + 18}, 0u});
    t.controls.push_back({Value1, ControlKind::Edit, "", {255, y, 335, y + 20}, 0u});
    t.controls.push_back({Value2Label, ControlKind::Static, "", {345, y, 445, y + 18}, 0u});
    t.controls.push_back({Value2, ControlKind::Edit, "", {450, y, 530, y + 20}, 0u});
    t.controls.push_back({ChangeAngle, ControlKind::CheckBox, "", {545, y, 565, y + 18}, 0u});
    t.controls.push_back({AngleLabel, ControlKind::Static, "", {570, y, 670, y + 18}, 0u});
    t.controls.push_back({AngleValue, ControlKind::Edit, "", {675, y, 755, y + 20}, 0u});
    y += 28;
    t.controls.push_back({Reanchor,
                          ControlKind::CheckBox,
                          "Hang notches on the point before them first",
                          {10, y, 400, y + 18},
                          0u});
    y += 30;
    AddButtons(t, y, "Apply", "Delete");
    return t;
}

bool CInternalsChangeDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    m_fromLayer->Initialize(FromLayerCombo, this, LayerListType);
    m_toLayer->Initialize(ToLayerCombo, this, LayerListType);
    SetDlgItemText(FromLayerCombo, "");
    SetDlgItemText(ToLayerCombo, "");
    PresetScope(*this);
    // The dialog opens on notches of any mode, shape and cut time on both contours, with mode,
    // shape and cut time to be kept. The user then sets what should differ.
    for (int id : {KindNotches, FromModeAny, ToModeKeep, FromShapeAny, ToShapeKeep, FromTimeAny, ToTimeKeep,
                   ContourBoth})
        CheckGroupRadio(*this, id);
    for (int id : {AnyLayer, KeepLayer})
        SetRadioCheck(*this, id, true);
    for (int id : {ChangeValues, ContourCutLine, Reanchor})
        SetRadioCheck(*this, id, false);
    // Has to come last, because it works out what to offer from the checks set above.
    UpdateControls();
    return true;
}

// Derives the enabled controls and the value labels from the checked kind. The order matters:
// later tests read checks that earlier Offer calls may have cleared, and the fallback at the end
// repairs groups that lost their check on the way. Moving a test ahead of the Offer it depends on
// would make it act on a stale choice.
void CInternalsChangeDlg::UpdateControls()
{
    platform::Dialog& d = *this;
    const int kind = CheckedValue(d, KindRadios);
    const bool notches = kind == ChangeKindNotches, darts = kind == ChangeKindDarts;
    const bool buttons = kind == ChangeKindButtons, circles = kind == ChangeKindCircles;
    const bool texts = kind == ChangeKindTexts, contours = kind == ChangeKindContours;
    // A string id of 0 blanks the label, for a kind that has no such value.
    auto label = [&](int id, int stringId, const char* fallback) {
        SetDlgItemText(id, stringId ? LoadResText(stringId, fallback) : std::string());
    };
    for (int id : {Reanchor, FromTime2, ToTime2, AngleLabel, ChangeAngle, ContourFrame, ContourPiece,
                   ContourBoth, ContourInternal})
        Enable(d, id, notches);
    Enable(d, ContourCutLine, notches && !AutoReseamFlags());
    Enable(d, AngleValue, notches && Checked(d, ChangeAngle));
    if (notches) {
        label(Value1Label, 58458, "Notch length");
        label(Value2Label, 58459, "Notch width");
        label(AngleLabel, 60488, "Angle");
    } else {
        // "With" is a choice for notches alone. The check moves to the group's first radio here
        // because the cut time groups aren't among those the final loop repairs.
        if (Checked(d, FromTime2))
            CheckGroupRadio(d, FromTimeAny);
        if (Checked(d, ToTime2))
            CheckGroupRadio(d, ToTimeKeep);
        label(AngleLabel, 0, "");
    }
    for (int id : {FromTime1, ToTime1, FromTime3, ToTime3})
        Enable(d, id, !darts);
    if (darts) {
        label(Value1Label, 58456, "Radius");
        label(Value2Label, 60486, "Drill distance");
    }
    // Only notches and darts have a second value; buttons, circles and texts use just the first.
    const bool second = (notches || darts) && Checked(d, ChangeValues);
    Enable(d, Value2Label, second);
    Enable(d, Value2, second);
    for (int id : {FromShape10, FromShape11, FromShape12, FromShape13, FromShape15, FromShape16, ToShape10,
                   ToShape11, ToShape12, ToShape13, ToShape15, ToShape16, FromMode4, ToMode4})
        Offer(d, id, notches);
    Enable(d, FromMode9, true);
    Enable(d, ToMode9, true);
    Offer(d, ButtonsToCircles, buttons);
    Offer(d, CirclesToButtons, circles);
    if (buttons || circles) {
        label(Value1Label, 58456, "Radius");
        label(Value2Label, 0, "");
    }
    Offer(d, ChangeValues, !contours);
    // Tested after the Offer above, which clears the box for contours, so the first value's field
    // follows the new state.
    Enable(d, Value1Label, IsEnabled(d, ChangeValues) && Checked(d, ChangeValues));
    Enable(d, Value1, IsEnabled(d, ChangeValues) && Checked(d, ChangeValues));
    for (int id : {FromMode6, ToMode6})
        Offer(d, id, contours);
    if (contours) {
        label(Value1Label, 0, "");
        label(Value2Label, 0, "");
    }
    for (int id : {FromMode8, ToMode8})
        Offer(d, id, contours || texts || circles);
    for (int id : {FromMode0, ToMode0})
        Offer(d, id, !texts);
    if (texts) {
        label(Value1Label, 60487, "Text height");
        label(Value2Label, 0, "");
    }
    for (int id : {FromMode2, FromMode3})
        Offer(d, id, buttons || darts);
    // Drill modes suit elements that end up as buttons or darts: buttons that aren't being
    // converted, circles that are becoming buttons, and darts. It relies on the conversion radios
    // having been cleared above for the other kinds.
    const bool toDrill =
        (buttons && !Checked(d, ButtonsToCircles)) || (circles && Checked(d, CirclesToButtons)) || darts;
    for (int id : {ToMode2, ToMode3})
        Offer(d, id, toDrill);
    // A group left without a check falls back to its first choice.
    for (const auto* group : {&FromModeRadios, &ToModeRadios, &FromShapeRadios, &ToGroupRadios})
        if (CheckedValue(d, *group) == -1 && !Checked(d, group->front().id))
            CheckGroupRadio(d, group->front().id);
}

// Reads the criteria first and, unless fromOnly is set, the new values after them. OnDelete asks
// for the criteria alone, leaving the rest of the description at its defaults.
CInternalsChange CInternalsChangeDlg::ReadChoices(bool fromOnly) const
{
    const platform::Dialog& d = *this;
    CInternalsChange c;
    c.kind = CheckedValue(d, KindRadios);
    if (c.kind < 0)
        c.kind = ChangeKindNotches;
    ReadFrom(d, c);
    // Cut time 2 exists for notches only, so for another kind it is read as any time; the new time
    // is treated the same way below.
    if (c.kind != ChangeKindNotches && c.fromTime == 2)
        c.fromTime = -1;
    if (fromOnly)
        return c;
    c.changeValues = Checked(d, ChangeValues);
    c.value1 = ReadLength(d, Value1);
    c.value2 = ReadLength(d, Value2);
    // The angle stays unset unless its box is checked, so a number left in the field has no effect
    // on its own.
    if (c.kind == ChangeKindNotches && Checked(d, ChangeAngle))
        c.angle = ReadNumber(d, AngleValue);
    c.reanchor = Checked(d, Reanchor);
    c.toMode = CheckedValue(d, ToModeRadios);
    const int to = CheckedValue(d, ToGroupRadios);
    // Separates the shared group: 12 gives shape 12 without conversion, while 100 or 101 gives
    // convert with shape -1. The direction of the conversion follows from the kind, since each
    // conversion is offered for one kind.
    c.convert = to == 100 || to == 101;
    c.toShape = c.convert ? -1 : to;
    c.toTime = CheckedValue(d, ToTimeRadios);
    if (c.kind != ChangeKindNotches && c.toTime == 2)
        c.toTime = -1;
    c.setLayer = !Checked(d, KeepLayer);
    c.toLayer = LayerOf(d, ToLayerCombo);
    return c;
}

void CInternalsChangeDlg::OnOK()
{
    const CInternalsChange c = ReadChoices(false);
    // Returns before the layer names are added to the lists, so a click that changes nothing
    // leaves those lists alone too.
    if (IsNothingToChange(c))
        return;
    ApplyInternalsChange(c);
    m_fromLayer->CloseAndAddString(platform::Trim(GetDlgItemText(FromLayerCombo)));
    m_toLayer->CloseAndAddString(platform::Trim(GetDlgItemText(ToLayerCombo)));
}

void CInternalsChangeDlg::OnDelete()
{
    const int kind = CheckedValue(*this, KindRadios);
    std::string name = kind == ChangeKindDarts ? LoadResText(58440, "Darts") : std::string();
    // The name comes from the radio's own text, so the question uses the word the user clicked.
    // Darts take theirs from the string resource above.
    for (const CRadio& r : KindRadios)
        if (r.value == kind && kind != ChangeKindDarts)
            if (platform::Window* w = GetDlgItem(r.id))
                name = w->GetWindowText();
    name = name.substr(0, 19);
    std::string format =
        LoadResText(60462, "Delete every matching element of the kind %s?").substr(0, 39 + 40);
    std::string text = format;
    // The name is put in by hand instead of through a formatting call, so a percent sign in either
    // text stays plain text. A format without %s is shown as it is.
    if (const size_t at = format.find("%s"); at != std::string::npos)
        text = format.substr(0, at) + name + format.substr(at + 2);
    const unsigned type = platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL;
    int answer = platform::IDCANCEL;
    // When a message box hook is set, it answers in place of the platform's own box.
    if (const auto& box = ModelHooks().AppMessageBox)
        answer = box(text, int(type));
    else
        answer = platform::MessageBox(this, text, LoadResText(28719, "Patrona"), type);
    if (answer != platform::IDOK)
        return;
    // Only the criteria are passed on; the choices on the "to" side play no part in deleting.
    DeleteMatchingInternals(ReadChoices(true));
}

bool CInternalsChangeDlg::OnCommand(int id, int code)
{
    if (id == DeleteButton) {
        OnDelete();
        return true;
    }
    // The check is moved before UpdateControls runs below, because that method reads the new state
    // of the group.
    if (code == platform::BN_CLICKED)
        CheckGroupRadio(*this, id);
    const bool handled = CInMemoryDialog::OnCommand(id, code);
    // These are the controls whose state decides what others offer. "Keep" is among them because
    // choosing it drops a conversion, which changes whether drill modes are offered; the plain
    // shapes belong to notches, where no conversion is offered.
    switch (id) {
    case KindNotches:
    case KindButtons:
    case KindTexts:
    case KindCircles:
    case KindContours:
    case KindDarts:
    case ButtonsToCircles:
    case ToShapeKeep:
    case ChangeValues:
    case CirclesToButtons:
    case ChangeAngle: UpdateControls(); return true;
    default: return handled;
    }
}

// ---- the notch grading modes -------------------------------------------------------------

CNotchGradingDlg::CNotchGradingDlg(platform::Window* parent) : m_fromLayer(std::make_unique<CLumCombo>())
{
    SetOwner(parent);
}

CNotchGradingDlg::~CNotchGradingDlg() = default;

platform::DialogTemplate CNotchGradingDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Notch Grading";
    t.rect = {0, 0, 920, 330};
    int y = AddCriteria(t, 10);
    AddLabel(t, "Grading mode", 10, y);
    AddGroup(t, GradeModeRadios, 120, y, 200, 4);
    y += 34;
    AddButtons(t, y, "Set modes", "Place again");
    return t;
}

bool CNotchGradingDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    m_fromLayer->Initialize(FromLayerCombo, this, CInternalsChangeDlg::LayerListType);
    SetDlgItemText(FromLayerCombo, "");
    PresetScope(*this);
    // With a single size there is nothing to take over from the base size or to place again, so
    // both controls are disabled and the proportional mode is preset.
    const bool graded = Design().SizeCount > 1;
    Enable(*this, DeleteButton, graded);
    Enable(*this, GradeModeBase, graded);
    CheckGroupRadio(*this, graded ? GradeModeBase : GradeMode1);
    for (int id : {FromModeAny, FromShapeAny, FromTimeAny, ContourBoth})
        CheckGroupRadio(*this, id);
    SetRadioCheck(*this, AnyLayer, true);
    SetRadioCheck(*this, ContourCutLine, false);
    Enable(*this, ContourCutLine, !AutoReseamFlags());
    // Only the modes a notch can have are offered.
    for (int id : {FromMode2, FromMode3, FromMode8, FromMode6})
        Offer(*this, id, false);
    return true;
}

void CNotchGradingDlg::OnOK()
{
    // Only the criteria are filled in; the kind and the new values keep their defaults, and the
    // grading mode is passed separately.
    CInternalsChange c;
    ReadFrom(*this, c);
    // Here -1 is a choice of its own, "As at the base size", and is passed on like the other
    // modes.
    ApplyNotchGradingModes(c, CheckedValue(*this, GradeModeRadios));
    m_fromLayer->CloseAndAddString(platform::Trim(GetDlgItemText(FromLayerCombo)));
}

bool CNotchGradingDlg::OnCommand(int id, int code)
{
    // In this dialog the shared id is the "Place again" button. It regrades the notches that meet
    // the criteria, without asking first and without using the chosen grading mode.
    if (id == DeleteButton) {
        CInternalsChange c;
        ReadFrom(*this, c);
        RegradeNotchesInScope(c);
        return true;
    }
    if (code == platform::BN_CLICKED)
        CheckGroupRadio(*this, id);
    return CInMemoryDialog::OnCommand(id, code);
}

void OnChangeInternals()
{
    CInternalsChangeDlg dialog(nullptr);
    // The result isn't needed, since changes are made from inside the dialog while it is open.
    dialog.DoModal();
}

void OnNotchGrading()
{
    CNotchGradingDlg dialog(nullptr);
    dialog.DoModal();
}
