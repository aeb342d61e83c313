/*
 * Collects the settings for a row of buttons along the line through two given points and previews
 * the row with point markers. The constructor stores both ends for each size, and OnInitDialog
 * fills the fields from the saved size and the current button mode. From then on a change to a
 * count or an end check goes through OnCommand to ReadCounts, which refreshes the members and the
 * OK button, and then to UpdateMarkers, which draws from those members, so that order matters.
 * OnOK reads the fields again, packs kind and pass into one code and saves the size. The markers
 * live outside the dialog, so both ways of closing it clear them.
 */
#include "patrona/dialogs/AddButtonsDlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "misc/MiscDLL.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/DesignContext.h"
#include "platform/profile.h"

using platform::ControlKind;

namespace {

constexpr int CentimetreUnit = 2;

// Gives an end its place in each size. The base size takes the point itself, so its entry in xs
// and ys is skipped. The loop is bounded by xs alone, so ys must be at least as long; sizes past
// the end of xs get no place of their own here.
void FillPosition(CPointPosition& position, double baseX, double baseY, const std::vector<double>& xs,
                  const std::vector<double>& ys)
{
    const CDesignContext& design = Design();
    position.SetSizeCount(design.SizeCount);
    position.SetX(baseX);
    position.SetY(baseY);
    for (int s = 0; s < design.SizeCount && s < static_cast<int>(xs.size()); ++s)
        if (s != design.BaseSizeIndex)
            position.SetXYAtSize(s, xs[static_cast<size_t>(s)], ys[static_cast<size_t>(s)]);
}

}  // namespace

// Blanks around the number are accepted, any other trailing character is not: "12 " gives 12,
// while "12a" and an empty text give -1. A typed "-1" gives the same result as unreadable text,
// which does no harm because ButtonCountsValid refuses both.
int ReadButtonCount(const std::string& text)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin)
        return -1;
    while (*end == ' ' || *end == '\t')
        ++end;
    // A number too long for strtol comes back as the largest or smallest long, so this range test
    // refuses it too. The limit also keeps the sum of three counts well inside an int.
    if (*end || value < -1000000 || value > 1000000)
        return -1;
    return static_cast<int>(value);
}

double InitialButtonSize()
{
    // The stored value is the full size in centimetres, not the half that the dialog shows.
    const std::string text = platform::GetProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "1.");
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // Written as a negated range test so that a NaN, which fails both comparisons, also falls back
    // to 1.
    if (end == begin || *end || !(value >= 0.01 && value <= 100.0))
        return 1.0;
    return value;
}

bool ButtonCountsValid(int between, int beyondFirst, int beyondSecond)
{
    // The sum is taken after the three sign tests, so a -1 cannot cancel out a real count. The
    // checks on the ends do not count: 0, 0, 0 is refused even with both ends checked, while 0, 2,
    // 0 passes.
    return between >= 0 && beyondFirst >= 0 && beyondSecond >= 0 && between + beyondFirst + beyondSecond >= 1;
}

CAddButtonsDlg::CAddButtonsDlg(const Cpoint_type& first, const Cpoint_type& second,
                               const std::vector<double>& firstXs, const std::vector<double>& firstYs,
                               const std::vector<double>& secondXs, const std::vector<double>& secondYs,
                               platform::Window* parent)
    : x1(first.x), y1(first.y), x2(second.x), y2(second.y)
{
    SetOwner(parent);
    // The distance at the base size; the distances in the other sizes are worked out for the list
    // in OnInitDialog.
    distance = std::hypot(x2 - x1, y2 - y1);
    FillPosition(firstPosition, x1, y1, firstXs, firstYs);
    FillPosition(secondPosition, x2, y2, secondXs, secondYs);
}

platform::DialogTemplate CAddButtonsDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Add buttons";
    t.rect = {0, 0, 420, 330};
    AddControl(t, -1, ControlKind::Static, "Buttons between the ends", {10, 12, 200, 30});
    AddControl(t, BetweenEdit, ControlKind::Edit, "1", {210, 10, 270, 30}, platform::kStyleNumber);
    AddControl(t, -1, ControlKind::Static, "Beyond the first end", {10, 38, 200, 56});
    AddControl(t, BeyondFirstEdit, ControlKind::Edit, "0", {210, 36, 270, 56}, platform::kStyleNumber);
    AddControl(t, -1, ControlKind::Static, "Beyond the second end", {10, 64, 200, 82});
    AddControl(t, BeyondSecondEdit, ControlKind::Edit, "0", {210, 62, 270, 82}, platform::kStyleNumber);
    AddControl(t, OnFirstCheck, ControlKind::CheckBox, "A button on the first end", {10, 90, 260, 108});
    AddControl(t, OnSecondCheck, ControlKind::CheckBox, "A button on the second end", {10, 112, 260, 130});
    AddControl(t, -1, ControlKind::Static, "Distance per size", {10, 140, 140, 158});
    AddControl(t, DistanceList, ControlKind::DropList, "", {150, 138, 280, 260});
    AddControl(t, -1, ControlKind::Static, "Radius", {10, 168, 140, 186});
    AddControl(t, SizeEdit, ControlKind::Edit, "", {150, 166, 230, 186});
    // The order must match KindRadios and KindDigits, which are walked with the same index: "Draw"
    // has digit 1, "Cut" 0, "Drill" 2, "Second drill" 3 and "None" 9. The group style on the first
    // radio makes the five one group, and the one on Class1Radio starts the next.
    const char* kinds[5] = {"Draw", "Cut", "Drill", "Second drill", "None"};
    for (int i = 0; i < 5; ++i)
        AddControl(t, KindRadios[i], ControlKind::RadioButton, kinds[i], {290, 10 + 22 * i, 410, 30 + 22 * i},
                   i == 0 ? static_cast<uint32_t>(platform::kStyleGroup) : 0u);
    AddControl(t, Class1Radio, ControlKind::RadioButton, "Pass 1", {290, 120, 410, 138},
               platform::kStyleGroup);
    AddControl(t, Class3Radio, ControlKind::RadioButton, "Pass 3", {290, 140, 410, 158});
    AddControl(t, -1, ControlKind::Static, "Name", {10, 198, 140, 216});
    AddControl(t, NameCombo, ControlKind::ComboBox, "", {150, 196, 410, 290});
    AddControl(t, -1, ControlKind::Static, "Layer", {10, 228, 140, 246});
    AddControl(t, LayerCombo, ControlKind::ComboBox, "", {150, 226, 410, 310});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {230, 290, 315, 318});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {325, 290, 410, 318});
    return t;
}

bool CAddButtonsDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    ClearPointMarkers();
    // The midpoint is where a single button between the ends falls, which matches the count of 1
    // set below.
    AddPointMarker((x1 + x2) / 2.0, (y1 + y2) / 2.0);
    const CDesignContext& design = Design();
    std::vector<std::string> distances;
    // One row per size in index order, so the base size index can be used directly as the row to
    // select.
    for (int s = 0; s < design.SizeCount; ++s) {
        double ax = 0, ay = 0, bx = 0, by = 0;
        firstPosition.GetXYAtSize(s, &ax, &ay);
        secondPosition.GetXYAtSize(s, &bx, &by);
        char text[64];
        std::snprintf(text, sizeof text, "%s: %.2f", design.SizeTable[s].GetName(),
                      std::hypot(bx - ax, by - ay));
        distances.push_back(text);
    }
    if (platform::Window* list = GetDlgItem(DistanceList)) {
        list->SetItems(std::move(distances));
        list->SetCurSel(design.BaseSizeIndex);
    }
    SetDlgItemText(BetweenEdit, "1");
    SetDlgItemText(BeyondFirstEdit, "0");
    SetDlgItemText(BeyondSecondEdit, "0");
    CheckDlgButton(OnFirstCheck, platform::BST_UNCHECKED);
    CheckDlgButton(OnSecondCheck, platform::BST_UNCHECKED);
    SetDlgItemText(NameCombo, "");
    SetDlgItemText(LayerCombo, "");
    // The size is kept as a full width but shown as a radius, hence the half here and the doubling
    // in OnOK.
    SetDlgItemText(SizeEdit, FormatLength(InitialButtonSize() / 2.0));
    // The mode holds the kind in its tens digit and the pass in its ten-thousands digit: 30020
    // gives kind 2, "Drill", and pass 3.
    const int kind = InternalModes().InternalButtonMode / 10 % 10,
              pass = InternalModes().InternalButtonMode / 10000 % 10;
    bool kindShown = false;
    for (int i = 0; i < 5; ++i) {
        const bool on = KindDigits[i] == kind;
        kindShown = kindShown || on;
        CheckDlgButton(KindRadios[i], on ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    }
    // A digit that belongs to no radio, such as 5, shows as "Cut", so the group does not open
    // without a choice.
    if (!kindShown)
        CheckDlgButton(KindRadios[1], platform::BST_CHECKED);
    CheckDlgButton(Class1Radio, pass == 3 ? platform::BST_UNCHECKED : platform::BST_CHECKED);
    CheckDlgButton(Class3Radio, pass == 3 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // Brings the members and the OK button in line with the fields just filled.
    ReadCounts();
    return true;
}

// The members are overwritten even when the result is false, so an unreadable count stands as -1
// until the next read.
bool CAddButtonsDlg::ReadCounts()
{
    countBetween = ReadButtonCount(GetDlgItemText(BetweenEdit));
    countBeyondFirst = ReadButtonCount(GetDlgItemText(BeyondFirstEdit));
    countBeyondSecond = ReadButtonCount(GetDlgItemText(BeyondSecondEdit));
    onFirst = IsDlgButtonChecked(OnFirstCheck) == platform::BST_CHECKED;
    onSecond = IsDlgButtonChecked(OnSecondCheck) == platform::BST_CHECKED;
    const bool valid = ButtonCountsValid(countBetween, countBeyondFirst, countBeyondSecond);
    if (platform::Window* ok = GetDlgItem(platform::IDOK))
        ok->EnableWindow(valid);
    return valid;
}

void CAddButtonsDlg::UpdateMarkers()
{
    ClearPointMarkers();
    if (onFirst)
        AddPointMarker(x1, y1);
    if (onSecond)
        AddPointMarker(x2, y2);
    // The divisor below is at least 1 because n cannot be negative. With n = 0 the step is the
    // whole distance between the ends.
    const int n = std::abs(countBetween);
    // n buttons cut the line into n + 1 equal steps, and the buttons beyond the ends use the same
    // step. For ends at x = 0 and x = 10 with 3 between, the step is 2.5: markers at 2.5, 5 and
    // 7.5, the first one beyond at -2.5 on one side and 12.5 on the other.
    const double sx = (x2 - x1) / (n + 1), sy = (y2 - y1) / (n + 1);
    for (int d = 1; d <= n; ++d)
        AddPointMarker(x1 + d * sx, y1 + d * sy);
    for (int d = 1; d <= countBeyondFirst; ++d)
        AddPointMarker(x1 - d * sx, y1 - d * sy);
    for (int d = 1; d <= countBeyondSecond; ++d)
        AddPointMarker(x2 + d * sx, y2 + d * sy);
}

bool CAddButtonsDlg::OnCommand(int id, int code)
{
    const bool count = id == BetweenEdit || id == BeyondFirstEdit || id == BeyondSecondEdit;
    if ((count && code == platform::EN_CHANGE) ||
        ((id == OnFirstCheck || id == OnSecondCheck) && code == platform::BN_CLICKED)) {
        ReadCounts();
        UpdateMarkers();
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CAddButtonsDlg::OnOK()
{
    ClearPointMarkers();
    if (!ReadCounts())
        return;
    int kind = 0;
    for (int i = 0; i < 5; ++i)
        if (IsDlgButtonChecked(KindRadios[i]) == platform::BST_CHECKED)
            kind = KindDigits[i];
    const int pass = IsDlgButtonChecked(Class3Radio) == platform::BST_CHECKED ? 3 : 1;
    // The reverse of the split in OnInitDialog: "Drill" with pass 3 gives 20 + 30000 = 30020.
    // Remembering it lets the next dialog open with the same choice.
    code = kind * 10 + pass * 10000;
    RememberInternalButtonMode(code);
    // Starts at 0 so that a length that was not read fails the range test below and the default
    // size is used.
    double half = 0.0;
    GetDlgItemLength(*this, SizeEdit, half);
    size = 2.0 * half;
    if (!(size > 0.01 && size < 100.0))
        size = DefaultButtonSize();
    // Written in centimetres whatever unit the field uses, since InitialButtonSize reads it back
    // as a plain number.
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize",
                                 FormatLength(size, CentimetreUnit));
    name = GetDlgItemText(NameCombo).substr(0, 127);
    char layerText[80];
    CopyTrimmedText(GetDlgItemText(LayerCombo), layerText, sizeof layerText);
    layer = check_text_layer(layerText);
    EndDialog(platform::IDOK);
}

void CAddButtonsDlg::OnCancel()
{
    ClearPointMarkers();
    CInMemoryDialog::OnCancel();
}
