/*
 * Shows the attributes of one piece in a dialog built in memory and writes them back to that same
 * piece. OnInitDialog turns the piece's values into texts and checked buttons, and OnApply makes
 * the reverse trip, so a coding changed in one must be changed in the other. Apply keeps the
 * dialog open, while OK applies and closes. No copy of the old values is kept, so cancelling after
 * Apply does not bring them back.
 */
#include "patrona/digitizer/DigitizedPieceDlg.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "misc/MiscDLL.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"

using platform::ControlKind;

namespace {

// The size counts characters without the terminator: 99 gives a buffer of 100. Returning through
// c_str() cuts the padding zeros off; otherwise comparisons such as the one for the name would
// fail on equal texts.
std::string Trimmed(const std::string& text, int size)
{
    std::string buffer(static_cast<size_t>(size) + 1, '\0');
    CopyTrimmedText(text, buffer.data(), size + 1);
    return buffer.c_str();
}

}  // namespace

// The piece must not be null and must outlive the dialog, as loading and applying use it without a
// test.
CDigitizedPieceDlg::CDigitizedPieceDlg(Celement* piece, platform::Window* parent) : m_piece(piece)
{
    SetOwner(parent);
}

platform::DialogTemplate CDigitizedPieceDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Digitized piece";
    t.rect = {0, 0, 520, 360};
    // This style goes on the first button of each radio group. A new radio button has to be added
    // within its group's run, or it joins the wrong choice.
    const auto group = static_cast<uint32_t>(platform::kStyleGroup);
    const std::pair<int, const char*> texts[] = {{NameEdit, "Name:"},         {CodeEdit, "Code:"},
                                                 {AnnotationEdit, "Note:"},   {QualityEdit, "Quality:"},
                                                 {MaterialEdit, "Material:"}, {QuantityEdit, "Quantity:"},
                                                 {TiltEdit, "Tilt:"}};
    // Each row moves y down by 30, so after the seven rows it is 220, which is where the layer row
    // goes further down.
    int y = 10;
    for (const auto& [id, label] : texts) {
        AddControl(t, -1, ControlKind::Static, label, {10, y + 2, 90, y + 20});
        AddControl(t, id, ControlKind::Edit, "", {95, y, 250, y + 22});
        y += 30;
    }
    AddControl(t, Rotation1, ControlKind::RadioButton, "No turning", {270, 10, 400, 28}, group);
    AddControl(t, Rotation2, ControlKind::RadioButton, "Half turn", {270, 32, 400, 50});
    AddControl(t, Rotation3, ControlKind::RadioButton, "Quarter turns", {270, 54, 400, 72});
    AddControl(t, Rotation15, ControlKind::RadioButton, "Any turn", {270, 76, 400, 94});
    AddControl(t, Orient0, ControlKind::RadioButton, "Either way", {270, 104, 400, 122}, group);
    AddControl(t, Orient1, ControlKind::RadioButton, "One way", {270, 126, 400, 144});
    AddControl(t, Orient2, ControlKind::RadioButton, "Other way", {270, 148, 400, 166});
    AddControl(t, OrientHighNone, ControlKind::RadioButton, "Up or down", {405, 104, 515, 122}, group);
    AddControl(t, OrientHigh4, ControlKind::RadioButton, "Up", {405, 126, 515, 144});
    AddControl(t, OrientHigh8, ControlKind::RadioButton, "Down", {405, 148, 515, 166});
    AddControl(t, FlipNone, ControlKind::RadioButton, "No flip", {270, 176, 400, 194}, group);
    AddControl(t, FlipOne, ControlKind::RadioButton, "Flip", {270, 198, 400, 216});
    AddControl(t, FlipTwo, ControlKind::RadioButton, "Flip pairs", {270, 220, 400, 238});
    AddControl(t, FoldTwo, ControlKind::CheckBox, "Folded across", {405, 176, 515, 194});
    AddControl(t, FoldOne, ControlKind::CheckBox, "Folded along", {405, 198, 515, 216});
    AddControl(t, -1, ControlKind::Static, "Layer:", {10, y + 2, 90, y + 20});
    AddControl(t, LayerEdit, ControlKind::Edit, "", {95, y, 250, y + 22});
    AddControl(t, -1, ControlKind::Static, "Buffer:", {270, 246, 330, 264});
    AddControl(t, BufferWidthEdit, ControlKind::Edit, "", {335, 244, 420, 266});
    AddControl(t, Buffer0, ControlKind::RadioButton, "Around", {270, 272, 350, 290}, group);
    AddControl(t, Buffer1, ControlKind::RadioButton, "Left", {355, 272, 425, 290});
    AddControl(t, Buffer2, ControlKind::RadioButton, "Right", {430, 272, 515, 290});
    AddControl(t, Buffer3, ControlKind::RadioButton, "Top", {270, 294, 350, 312});
    AddControl(t, Buffer4, ControlKind::RadioButton, "Bottom", {355, 294, 425, 312});
    AddControl(t, ApplyButton, ControlKind::Button, "&Apply", {250, 320, 335, 348});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {340, 320, 425, 348});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {430, 320, 515, 348});
    return t;
}

// Clears the other buttons of the group explicitly; an id that is not in the group leaves all of
// them unchecked.
void CDigitizedPieceDlg::CheckOne(std::initializer_list<int> group, int id)
{
    for (int g : group)
        CheckDlgButton(g, g == id ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

bool CDigitizedPieceDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    const Celement& p = *m_piece;
    SetDlgItemText(AnnotationEdit, p.GetAnnotation());
    SetDlgItemText(NameEdit, p.GetName());
    SetDlgItemText(CodeEdit, p.GetCode());
    SetDlgItemText(QualityEdit, p.GetQuality());
    SetDlgItemText(MaterialEdit, p.GetMaterial());
    // A stored quantity of -1 appears as 0, and OnApply turns 0 back into -1.
    SetDlgItemText(QuantityEdit, std::to_string(p.GetQuantity() == -1 ? 0 : p.GetQuantity()));
    // Any rotation other than 1, 2 or 3 shows as "Any turn" and is therefore stored as 15 by the
    // next Apply.
    const int rotation = p.GetRotation();
    CheckOne({Rotation1, Rotation2, Rotation3, Rotation15}, rotation == 1   ? Rotation1
                                                            : rotation == 2 ? Rotation2
                                                            : rotation == 3 ? Rotation3
                                                                            : Rotation15);
    // Two choices share this value: the low two bits hold the way and the bits 4 and 8 hold up or
    // down. For example, 6 is 2 + 4 and checks "Other way" and "Up". Low bits of 3 show as "Either
    // way", and 4 wins if 8 is set as well.
    const int orient = p.GetOrientationFlags();
    CheckOne({Orient0, Orient1, Orient2}, (orient & 3) == 1   ? Orient1
                                          : (orient & 3) == 2 ? Orient2
                                                              : Orient0);
    CheckOne({OrientHighNone, OrientHigh4, OrientHigh8}, (orient & 4)   ? OrientHigh4
                                                         : (orient & 8) ? OrientHigh8
                                                                        : OrientHighNone);
    const int flip = p.GetFlipMode();
    CheckOne({FlipNone, FlipOne, FlipTwo}, flip < 1 ? FlipNone : flip == 1 ? FlipOne : FlipTwo);
    CheckDlgButton(FoldTwo, (p.GetFoldFlags() & 2) ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(FoldOne, (p.GetFoldFlags() & 1) ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // The piece holds the tilt in radians and the field shows degrees, so 1.5708 appears as 90.
    SetDlgItemText(TiltEdit, FormatLength(p.GetTilt() * 180 / std::numbers::pi, 2));
    // Layer -1 leaves the field empty.
    std::string layer;
    if (p.GetLayer() != -1)
        get_text_layer(layer, p.GetLayer(), 0);
    SetDlgItemText(LayerEdit, layer);
    // A piece without a buffer width has no buffer mode either.
    if (std::fabs(p.GetBufferWidth()) < CurrentTolerance() && p.GetBufferMode() != PieceBufferNone)
        m_piece->SetBufferMode(PieceBufferNone);
    SetDlgItemText(BufferWidthEdit, FormatLength(p.GetBufferWidth()));
    const int mode = p.GetBufferMode();
    CheckOne({Buffer0, Buffer1, Buffer2, Buffer3, Buffer4}, mode == 201   ? Buffer1
                                                            : mode == 202 ? Buffer2
                                                            : mode == 203 ? Buffer3
                                                            : mode == 204 ? Buffer4
                                                                          : Buffer0);
    return true;
}

void CDigitizedPieceDlg::OnApply()
{
    Celement& p = *m_piece;
    p.SetAnnotation(Trimmed(GetDlgItemText(AnnotationEdit), 255));
    // The name is set only when it differs from the trimmed old one, so a plain Apply does not
    // count as renaming.
    const std::string name = Trimmed(GetDlgItemText(NameEdit), 99);
    if (name != Trimmed(p.GetName(), 99))
        p.SetName(name);
    p.SetCode(Trimmed(GetDlgItemText(CodeEdit), 99));
    p.SetQuality(Trimmed(GetDlgItemText(QualityEdit), 99));
    const std::string quantity = Trimmed(GetDlgItemText(QuantityEdit), 99);
    // The whole text must be a number from 0 to 99999. An empty field, "12a", "-3" or a number too
    // large for long, which strtol returns as its limit, leaves the old quantity in place.
    char* end = nullptr;
    const long count = std::strtol(quantity.c_str(), &end, 10);
    if (!quantity.empty() && end && *end == '\0' && count >= 0 && count < 100000)
        p.SetQuantity(count == 0 ? -1 : static_cast<int>(count));
    p.SetRotation(IsDlgButtonChecked(Rotation1)   ? 1
                  : IsDlgButtonChecked(Rotation2) ? 2
                  : IsDlgButtonChecked(Rotation3) ? 3
                                                  : 15);
    p.SetMaterial(Trimmed(GetDlgItemText(MaterialEdit), 511));
    // The two groups are added back into one value: "One way" with "Down" gives 1 + 8 = 9.
    p.SetOrientationFlags((IsDlgButtonChecked(Orient1)   ? 1
                           : IsDlgButtonChecked(Orient2) ? 2
                                                         : 0) +
                          (IsDlgButtonChecked(OrientHigh4)   ? 4
                           : IsDlgButtonChecked(OrientHigh8) ? 8
                                                             : 0));
    p.SetFlipMode(IsDlgButtonChecked(FlipOne) ? 1 : IsDlgButtonChecked(FlipTwo) ? 2 : 0);
    // Unlike the quantity, a tilt that does not read becomes 0 instead of keeping the old value.
    double tilt = 0;
    if (!ParseLength(GetDlgItemText(TiltEdit), &tilt, 2))
        tilt = 0;
    p.SetTiltAngle(tilt * std::numbers::pi / 180);
    // The two folds are separate bits, so checking both stores 3.
    p.SetFoldFlags((IsDlgButtonChecked(FoldTwo) ? 2 : 0) + (IsDlgButtonChecked(FoldOne) ? 1 : 0));
    p.SetLayer(check_text_layer(Trimmed(GetDlgItemText(LayerEdit), 99).c_str()));
    double buffer = 0;
    if (!ParseLength(GetDlgItemText(BufferWidthEdit), &buffer))
        buffer = 0;
    p.SetBufferWidth(buffer);
    // The width decides first: below the tolerance, or unreadable and so 0, the mode becomes none
    // whichever button is checked. Otherwise the buttons give 201 to 204, and 200 stands for
    // "Around".
    p.SetBufferMode(std::fabs(buffer) < CurrentTolerance() ? PieceBufferNone
                    : IsDlgButtonChecked(Buffer1)          ? 201
                    : IsDlgButtonChecked(Buffer2)          ? 202
                    : IsDlgButtonChecked(Buffer4)          ? 204
                    : IsDlgButtonChecked(Buffer3)          ? 203
                                                           : 200);
    // The values are now in the piece, so the button can only close the dialog.
    SetDlgItemText(platform::IDCANCEL, LoadResText(60336, "Close"));
}

bool CDigitizedPieceDlg::OnCommand(int id, int code)
{
    // Apply is handled here and leaves the dialog open; other commands go on to the base class.
    if (id == ApplyButton) {
        OnApply();
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CDigitizedPieceDlg::OnOK()
{
    // Applying reports no failure, so a refused quantity does not hold the dialog open.
    OnApply();
    EndDialog(platform::IDOK);
}
