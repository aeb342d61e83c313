// The piece properties window: showing a piece's attributes and writing them back to the
// piece, its linked piece and its seam partner.

#include "patrona/dialogs/PieceDlg.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "misc/LumCombo.h"
#include "misc/MiscDLL.h"
#include "patrona/canvas/Board.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/dialogs/MaterialSummaryDlg.h"
#include "patrona/dialogs/ModelessDialog.h"
#include "patrona/dialogs/SizeComboNames.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/changes.h"
#include "platform/focus.h"
#include "platform/messagebox.h"
#include "platform/types.h"
#include "platform/ui.h"

// Holds the pointer to the open dialog and the size whose figures are shown. It is built on the
// first call and outlasts the window, so the chosen size is still there when the dialog opens
// again.
CPieceDialogState& PieceDialogState()
{
    static CPieceDialogState state;
    return state;
}

namespace {

using platform::ControlKind;

constexpr int UndoPieceProperties = 60431;
constexpr int PlainNumberUnit = 2;  // cm: written and read without conversion
constexpr double TwoPi = 2.0 * std::numbers::pi;
// Goes by position with ComboIds: BindCombos gives combo i the list type i, so an entry added to
// one table needs its partner in the other.
constexpr int ListTypes[5] = {100, 180, 190, 120, 110};
constexpr int ComboIds[5] = {CPieceDlg::NameCombo, CPieceDlg::CodeCombo, CPieceDlg::QualityCombo,
                             CPieceDlg::LayerCombo, CPieceDlg::MaterialCombo};
// Entry i belongs to the radio button RotationRadios + i. The last code, 15, is that of any
// rotation.
constexpr int RotationCodes[4] = {1, 2, 3, 15};
constexpr int FlipIds[3] = {1555, 1556, 1557};
// The index is the buffer mode less 200, so mode 203 checks 1553.
constexpr int BufferIds[5] = {1550, 1551, 1552, 1553, 1554};
constexpr int OrientationIds[3] = {1015, 1016, 1018};
constexpr int PairIds[3] = {1558, 1559, 1560};

std::string Trim(const std::string& text)
{
    const size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    const size_t b = text.find_last_not_of(" \t\r\n");
    return text.substr(a, b - a + 1);
}

// Characters of a piece's code or quality that a design file keeps.
constexpr size_t PieceTextChars = 99;

std::string Limit(const std::string& text, size_t n) { return text.size() > n ? text.substr(0, n) : text; }

bool ReadNumber(const platform::Window& dlg, int id, double& value, int unit = -1)
{
    return ParseLength(dlg.GetDlgItemText(id), &value, unit) != 0;
}

// A length field that holds text but no length.
bool Unreadable(const platform::Window& dlg, int id)
{
    double value = 0.0;
    return !Trim(dlg.GetDlgItemText(id)).empty() && !ReadNumber(dlg, id, value);
}

// Unsigned whole number filling the text (blanks round it allowed).
bool ReadCount(const std::string& text, int& value)
{
    // At most nine digits are let through, so stoi cannot overflow: the largest value is
    // 999999999. A sign or a decimal point is refused, and value is then left as it was.
    const std::string t = Trim(text);
    if (t.empty() || t.size() > 9)
        return false;
    for (char c : t)
        if (c < '0' || c > '9')
            return false;
    value = std::stoi(t);
    return true;
}

// An id that is not in the list, such as 0, clears the whole group.
void Radios(platform::Window& dlg, std::initializer_list<int> ids, int checked)
{
    for (int id : ids)
        dlg.CheckDlgButton(id, id == checked ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

bool Checked(const platform::Window& dlg, int id)
{
    return dlg.IsDlgButtonChecked(id) == platform::BST_CHECKED;
}

// A null piece is passed over. Apply makes use of that by giving null for the piece itself once it
// has been set separately.
void ForEach(Celement* piece, Celement* linked, Celement* partner, const auto& set)
{
    for (Celement* p : {piece, linked, partner})
        if (p)
            set(*p);
}

// The unit the lengths are shown in, as the figures name it.
std::string LengthUnitName()
{
    switch (LengthUnits().linear) {
    case 1: return "mm";
    case 3: return "in";
    default: return "cm";
    }
}

double NormalisedTurn(double a)
{
    // Brings an angle in radians into one turn from 0 up to but not including 2 pi: -90 degrees
    // becomes 270, and 360 becomes 0.
    while (a < 0.0)
        a += TwoPi;
    while (a >= TwoPi)
        a -= TwoPi;
    return a;
}

}  // namespace

CPieceDlg::CPieceDlg()
{
    for (auto& combo : m_combos)
        combo = std::make_unique<CLumCombo>();
    // The callback holds this, so the destructor must unsubscribe it. The object exists without a
    // window before the dialog is created, hence the window test before Refresh touches any
    // control.
    m_subscription = platform::Changes().Subscribe([this](const std::vector<platform::Change>& changes) {
        if ((platform::Told(changes, kDesignCurrentPieceChanged) ||
             platform::Told(changes, kDesignPiecesChanged)) &&
            IsWindow())
            Refresh();
    });
}

CPieceDlg::~CPieceDlg()
{
    platform::Changes().Unsubscribe(m_subscription);
    // Cleared only if it points to this dialog, so that the end of one instance does not lose
    // track of another.
    if (PieceDialogState().PieceDialog == this)
        PieceDialogState().PieceDialog = nullptr;
}

platform::DialogTemplate CPieceDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Piece";
    t.rect = {0, 0, 560, 520};
    auto text = [&](int id, const char* label, int x, int y) {
        AddControl(t, -1, ControlKind::Static, label, {x, y + 2, x + 90, y + 20});
        AddControl(t, id, ControlKind::Edit, "", {x + 95, y, x + 260, y + 22});
    };
    auto combo = [&](int id, const char* label, int x, int y) {
        AddControl(t, -1, ControlKind::Static, label, {x, y + 2, x + 90, y + 20});
        AddControl(t, id, ControlKind::ComboBox, "", {x + 95, y, x + 260, y + 22});
    };
    auto radio = [&](int id, const char* label, int x, int y) {
        AddControl(t, id, ControlKind::RadioButton, label, {x, y, x + 120, y + 18});
    };
    text(AnnotationEdit, "Annotation", 10, 10);
    combo(NameCombo, "Name", 10, 38);
    combo(CodeCombo, "Code", 10, 66);
    combo(QualityCombo, "Quality", 10, 94);
    combo(LayerCombo, "Layer", 10, 122);
    combo(MaterialCombo, "Material", 10, 150);
    text(QuantityEdit, "Quantity", 10, 178);
    text(TiltEdit, "Tilt", 10, 206);
    text(BufferWidthEdit, "Buffer", 10, 234);
    text(LabelHeightEdit, "Label height", 10, 262);
    text(LabelAngleEdit, "Label angle", 10, 290);
    AddControl(t, KeepSeamCheck, ControlKind::CheckBox, "Keep seam", {10, 320, 140, 338});
    AddControl(t, KeepCutPieceCheck, ControlKind::CheckBox, "Keep cut piece", {145, 320, 275, 338});
    AddControl(t, FoldCheck2, ControlKind::CheckBox, "Fold", {10, 344, 140, 362});
    AddControl(t, FoldCheck1, ControlKind::CheckBox, "Fold 2", {145, 344, 275, 362});
    radio(1555, "No flip", 290, 10);
    radio(1556, "Flip", 290, 30);
    radio(1557, "Flip both", 420, 30);
    // The ids of the four rotation buttons must follow one another in the order of RotationCodes,
    // since Refresh and Apply reach them as RotationRadios + i.
    radio(21585, "Rotation 1", 290, 60);
    radio(21586, "Rotation 2", 420, 60);
    radio(21587, "Rotation 3", 290, 80);
    radio(21588, "Any rotation", 420, 80);
    radio(1550, "No buffer", 290, 110);
    radio(1551, "Buffer 1", 420, 110);
    radio(1552, "Buffer 2", 290, 130);
    radio(1553, "Buffer 3", 420, 130);
    radio(1554, "Buffer 4", 290, 150);
    radio(1015, "Orientation 0", 290, 180);
    radio(1016, "Orientation 1", 420, 180);
    radio(1018, "Orientation 2", 290, 200);
    radio(1558, "Single", 290, 230);
    radio(1559, "Pairs", 420, 230);
    radio(1560, "Pairs flipped", 290, 250);
    // The figures of one size, each beside what it is.
    AddControl(t, -1, ControlKind::Static, "Size", {290, 292, 380, 310});
    AddControl(t, SizeCombo, ControlKind::DropList, "", {385, 290, 550, 312});
    AddControl(t, -1, ControlKind::Static, "Area", {290, 322, 380, 340});
    AddControl(t, AreaText, ControlKind::Static, "", {385, 322, 550, 340});
    AddControl(t, -1, ControlKind::Static, "Perimeter", {290, 346, 380, 364});
    AddControl(t, PerimeterText, ControlKind::Static, "", {385, 346, 550, 364});
    // Starts hidden; Refresh shows it, and greys OK, when the piece is a template.
    AddControl(t, TemplateNotice, ControlKind::Static, "The template piece cannot be changed here.",
               {10, 380, 550, 398}, platform::kStyleHidden);
    AddControl(t, ReportToFileCheck, ControlKind::CheckBox, "Report to a text file", {10, 410, 275, 428});
    AddControl(t, PrintButton, ControlKind::Button, "Report", {290, 480, 375, 508});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {380, 480, 465, 508});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Close", {470, 480, 555, 508});
    return t;
}

void CPieceDlg::BindCombos()
{
    // Runs when the dialog opens and again at the end of each completed Refresh, once the texts
    // have been written.
    for (int i = 0; i < 5; ++i)
        m_combos[i]->Initialize(ComboIds[i], this, ListTypes[i]);
}

bool CPieceDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    BindCombos();
    return true;
}

void CPieceDlg::ShowAreaAndPerimeter(Celement& piece)
{
    // The index is used unchecked; Refresh brings it into range before it calls this.
    const int size = PieceDialogState().PieceInfoSizeIndex;
    const std::string unit = LengthUnitName();
    SetDlgItemText(AreaText, FormatLength(piece.GetArea(size), -1, 1) + " sq " + unit);
    SetDlgItemText(PerimeterText, FormatLength(PiecePerimeter(piece, size)) + " " + unit);
}

void CPieceDlg::Refresh()
{
    CDesignContext& d = Design();
    // The index is kept between designs and windows, so it may lie beyond the sizes of the current
    // design. It then goes back to the base size.
    if (PieceDialogState().PieceInfoSizeIndex < 0 || PieceDialogState().PieceInfoSizeIndex >= d.SizeCount)
        PieceDialogState().PieceInfoSizeIndex = d.BaseSizeIndex;
    Celement* piece = GetCurrentGroupHead();
    if (!piece)
        return;
    SetDlgItemText(AnnotationEdit, piece->GetAnnotation());
    SetDlgItemText(NameCombo, piece->GetName());
    SetDlgItemText(CodeCombo, piece->GetCode());
    SetDlgItemText(QualityCombo, piece->GetQuality());
    // Layer -1 means no layer and is shown as empty text.
    std::string layer;
    if (piece->GetLayer() != -1)
        get_text_layer(layer, piece->GetLayer(), 0);
    SetDlgItemText(LayerCombo, layer);
    SetDlgItemText(MaterialCombo, piece->GetMaterial());
    const int quantity = piece->GetQuantity();
    // A stored quantity of -1 stands for none, and other negative counts are shown without their
    // sign: -1 gives 0, -3 gives 3. Apply does the reverse for 0.
    SetDlgItemText(QuantityEdit, std::to_string(quantity == -1 ? 0 : std::abs(quantity)));
    CheckDlgButton(KeepSeamCheck, piece->GetKeepSeam() ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(KeepCutPieceCheck,
                   piece->GetKeepSeamNotches() ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    const int flip = piece->GetFlipMode();
    Radios(*this, {1555, 1556, 1557}, FlipIds[flip < 1 ? 0 : flip == 1 ? 1 : 2]);
    CheckDlgButton(FoldCheck2, piece->GetFoldFlags() & 2 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(FoldCheck1, piece->GetFoldFlags() & 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // A rotation code that is not in the table leaves all four buttons clear.
    int rotationRadio = 0;
    for (int i = 0; i < 4; ++i)
        if (piece->GetRotation() == RotationCodes[i])
            rotationRadio = RotationRadios + i;
    Radios(*this, {21585, 21586, 21587, 21588}, rotationRadio);
    // The piece holds radians and the field shows degrees, so pi / 2 appears as 90. The plain unit
    // keeps the angle from being converted like a length.
    ShowNumber(TiltEdit, piece->GetTilt() * 180.0 / std::numbers::pi, PlainNumberUnit);
    // A width under the tolerance counts as no buffer, so the mode is reset on the piece before
    // the buttons are set from it. Apply keeps to the same rule.
    if (std::fabs(piece->GetBufferWidth()) < d.Tolerance && piece->GetBufferMode() != PieceBufferNone)
        piece->SetBufferMode(PieceBufferNone);
    const int buffer = piece->GetBufferMode();
    Radios(*this, {1550, 1551, 1552, 1553, 1554},
           buffer >= 201 && buffer <= 204 ? BufferIds[buffer - 200] : BufferIds[0]);
    ShowNumber(BufferWidthEdit, piece->GetBufferWidth(), -1);
    const int orientation = piece->GetOrientationFlags();
    // The two low bits choose the orientation, with 3 capped to the last button. Bits 4 and 8
    // choose the pairing, and 4 wins if both are set.
    Radios(*this, {1015, 1016, 1018}, OrientationIds[std::min(orientation & 3, 2)]);
    Radios(*this, {1558, 1559, 1560}, PairIds[orientation & 4 ? 1 : orientation & 8 ? 2 : 0]);

    // The four values are the label's height, its centre x and y, and its angle in radians. A
    // height of 0.001 or less means there is no label.
    double label[4];
    std::copy(piece->GetExtraValues(), piece->GetExtraValues() + 4, label);
    if (label[0] > 0.001) {
        // Shown within one turn; the piece keeps its angle as it is (showing it is no edit:
        // OK stores what the box shows).
        label[3] = NormalisedTurn(label[3]);
        ShowNumber(LabelHeightEdit, label[0], -1);
        ShowNumber(LabelAngleEdit, label[3] * 180.0 / std::numbers::pi, PlainNumberUnit);
    } else {
        ClearNumber(LabelHeightEdit);
        ClearNumber(LabelAngleEdit);
    }

    if (platform::Window* sizes = GetDlgItem(SizeCombo)) {
        sizes->SetItems(SizeComboNames());
        sizes->SetCurSel(PieceDialogState().PieceInfoSizeIndex);
    }
    ShowAreaAndPerimeter(*piece);
    const bool isTemplate = piece->IsTemplate() != 0;
    if (platform::Window* ok = GetDlgItem(platform::IDOK))
        ok->EnableWindow(!isTemplate);
    if (platform::Window* notice = GetDlgItem(TemplateNotice))
        notice->ShowWindow(isTemplate ? platform::SW_SHOW : platform::SW_HIDE);
    BindCombos();
}

// Writes the fields to the head of the current piece's group and passes most of them on to the
// linked piece and the seam partner. All refusals come before BeginStep, so a false result leaves
// the pieces and the undo list untouched; after a refused text m_focusField names the field at
// fault.
bool CPieceDlg::Apply()
{
    CDesignContext& d = Design();
    const int h = FindPieceGroupHead(d.CurrentPieceIndex);
    Celement* piece = d.PieceArray ? d.PieceArray->GetAt(h) : nullptr;
    if (!piece || piece->IsTemplate())
        return false;
    // Text that is no length would clear the value: refuse and point at the field.
    m_focusField = 0;
    for (int id : {BufferWidthEdit, LabelHeightEdit})
        if (Unreadable(*this, id)) {
            m_focusField = id;
            platform::FocusControl(*this, id);
            return false;
        }
    // A design file keeps 99 characters of a piece's code and quality: a longer text would
    // come back from the file as another one.
    const struct {
        int id;
        const char* name;
    } texts[] = {{CodeCombo, "piece code"}, {QualityCombo, "quality"}};
    // The trimmed text is measured, as that is what gets stored: 99 characters pass, 100 are
    // refused.
    for (const auto& t : texts)
        if (const size_t n = Trim(GetDlgItemText(t.id)).size(); n > PieceTextChars) {
            m_focusField = t.id;
            CallHook(ModelHooks().AppMessageBox, 0,
                     "The " + std::string(t.name) + " has " + std::to_string(n) +
                         " characters; a piece keeps at most " + std::to_string(PieceTextChars) + ".",
                     platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
            platform::FocusControl(*this, t.id);
            return false;
        }
    Celement* linked = piece->GetLinkedPiece();
    Celement* partner = piece->GetSeamPartner();
    // Gathers the changes that the lists of pieces show, so that they are told once, at the end.
    bool listsChanged = false;

    CUndoManager& undo = *GetUndoManager();
    // The piece must be saved before the first setter runs, or undo would bring back values
    // already changed.
    undo.BeginStep(UndoPieceProperties, 1);
    undo.SavePiece(h, 0);

    const std::string annotation = Limit(Trim(Limit(GetDlgItemText(AnnotationEdit), 255)), 511);
    if (annotation != piece->GetAnnotation())
        m_annotationModified = 1;
    piece->SetAnnotation(annotation);
    if (linked)
        linked->SetAnnotation(annotation);
    const std::string name = Trim(Limit(GetDlgItemText(NameCombo), 99));
    if (name != piece->GetName()) {
        piece->SetName(name);
        if (linked)
            linked->SetName(name);
        listsChanged = true;
        NoteDesignChanged(kDesignPiecesBarChanged);
    }
    const std::string code = Trim(GetDlgItemText(CodeCombo));
    if (code != piece->GetCode()) {
        piece->SetCode(code);
        listsChanged = true;
    }
    // Written even if the code stayed the same, which brings a linked piece with another code into
    // step.
    if (linked)
        linked->SetCode(code);
    // The layer goes to this piece alone; the linked piece and the partner keep theirs. The same
    // holds for the two keep boxes below.
    piece->SetLayer(check_text_layer(Trim(GetDlgItemText(LayerCombo)).c_str()));
    const std::string quality = Trim(GetDlgItemText(QualityCombo));
    piece->SetQuality(quality);
    if (linked)
        linked->SetQuality(quality);
    if (partner) {
        partner->SetAnnotation(piece->GetAnnotation());
        partner->SetName(piece->GetName());
        partner->SetCode(piece->GetCode());
        partner->SetQuality(piece->GetQuality());
    }
    piece->SetKeepSeam(Checked(*this, KeepSeamCheck));
    piece->SetKeepSeamNotches(Checked(*this, KeepCutPieceCheck));

    int n = 0;
    if (ReadCount(GetDlgItemText(QuantityEdit), n)) {
        const int q = piece->GetQuantity();
        // The field shows the count without its sign, so a stored -3 with 3 in the field is no
        // change and keeps its sign. For 1 the sign matters, because -1 stands for none: typing 1
        // over a stored -1 is a change. Text that is no whole number leaves the quantity alone.
        if ((n > 1 && std::abs(q) != n) || (n == 1 && q != 1) || (n == 0 && q != -1)) {
            // The group is taken apart before the count changes and put together again by
            // RebuildPieceGroup at the end.
            DissolvePieceGroup(h);
            ForEach(piece, linked, partner, [&](Celement& p) { p.SetQuantity(n < 1 ? -1 : n); });
            NoteDesignChanged(kDesignPiecesBarChanged);
            listsChanged = true;
        }
    }
    // Any rotation is what remains when none of the first three buttons is checked, so the fourth
    // is not asked.
    int rotation = 15;
    for (int i = 0; i < 3; ++i)
        if (Checked(*this, RotationRadios + i))
            rotation = RotationCodes[i];
    // Compared before the new value is written below; afterwards the two would always be equal.
    if (rotation != piece->GetRotation())
        InvalidateBoard();
    ForEach(piece, linked, partner, [&](Celement& p) { p.SetRotation(rotation); });
    const std::string material = Trim(Limit(GetDlgItemText(MaterialCombo), 511)).substr(0, 199);
    if (material != piece->GetMaterial()) {
        piece->SetMaterial(material);
        listsChanged = true;
    }
    ForEach(nullptr, linked, partner, [&](Celement& p) { p.SetMaterial(material); });

    // Packs two choices into one number: the orientation in the low two bits, the pairing in bits
    // 4 and 8. Orientation 2 with pairs gives 2 | 4 = 6.
    const int orientation = (Checked(*this, 1016)   ? 1
                             : Checked(*this, 1018) ? 2
                                                    : 0) |
                            (Checked(*this, 1559)   ? 4
                             : Checked(*this, 1560) ? 8
                                                    : 0);
    // Only a change of the pairing takes the group apart; a change of the orientation bits does
    // not.
    if ((orientation & 12) != (piece->GetOrientationFlags() & 12))
        DissolvePieceGroup(h);
    ForEach(piece, linked, partner, [&](Celement& p) { p.SetOrientationFlags(orientation); });
    if (m_annotationModified) {
        InvalidateBoard();
        m_annotationModified = 0;
    }
    const int flip = Checked(*this, 1556) ? 1 : Checked(*this, 1557) ? 2 : 0;
    ForEach(piece, linked, partner, [&](Celement& p) { p.SetFlipMode(flip); });
    // Starts at 0, which is what an empty field stands for: no buffer.
    double buffer = 0.0;
    ReadShownNumber(BufferWidthEdit, buffer, -1);
    ForEach(piece, linked, partner, [&](Celement& p) { p.SetBufferWidth(buffer); });

    double label[4];
    std::copy(piece->GetExtraValues(), piece->GetExtraValues() + 4, label);
    double height = 0.0;
    if (ReadShownNumber(LabelHeightEdit, height, -1) && height > 0.001) {
        // Only a label that did not exist before gets a new centre; an existing one stays where it
        // is. The centre is the middle of the base line or, without one, of the outline's bounds
        // at the base size: ends at (2, 10) and (8, 10) give (5, 10).
        if (label[0] < 0.001) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (auto* base = dynamic_cast<CspBaseLine*>(piece->FindBaseLine())) {
                const Cpoint_type a = base->EndAt(1, d.BaseSizeIndex), b = base->EndAt(2, d.BaseSizeIndex);
                x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
            } else if (CContourPath* path = piece->GetSizePath(d.BaseSizeIndex)) {
                path->GetBounds(x0, y0, x1, y1);
            }
            label[1] = (x0 + x1) / 2.0;
            label[2] = (y0 + y1) / 2.0;
        }
        label[0] = height;
        double degrees = 0.0;
        ReadShownNumber(LabelAngleEdit, degrees, PlainNumberUnit);
        label[3] = NormalisedTurn(degrees * std::numbers::pi / 180.0);
    } else {
        // A height of 0 is how a piece without a label is stored. The centre and the angle stay in
        // the other values, and both fields are emptied to match.
        label[0] = 0.0;
        ClearNumber(LabelHeightEdit);
        ClearNumber(LabelAngleEdit);
    }
    piece->SetExtraValues(label);
    // Height and angle go along; each piece keeps its own centre.
    for (Celement* other : {partner, partner ? partner->GetLinkedPiece() : nullptr, linked,
                            linked ? linked->GetSeamPartner() : nullptr})
        if (other) {
            // SetExtraValues takes all four values, so the piece's own are copied first and only
            // height and angle replaced. The loop reaches further than ForEach: it also takes in
            // the partner's linked piece and the linked piece's partner.
            double values[4];
            std::copy(other->GetExtraValues(), other->GetExtraValues() + 4, values);
            values[0] = label[0];
            values[3] = label[3];
            other->SetExtraValues(values);
        }

    // Decided after the width has been stored, because a width under the tolerance means no buffer
    // whatever button is checked. A real width with none of the four buffer buttons checked gives
    // 200, which Refresh shows as no buffer.
    int bufferMode = PieceBufferNone;
    if (std::fabs(piece->GetBufferWidth()) >= d.Tolerance) {
        bufferMode = 200;
        for (auto [id, mode] : {std::pair{1551, 201}, {1552, 202}, {1554, 204}, {1553, 203}})
            if (Checked(*this, id)) {
                bufferMode = mode;
                break;
            }
    }
    ForEach(piece, linked, partner, [&](Celement& p) { p.SetBufferMode(bufferMode); });
    double tilt = 0.0;
    ReadShownNumber(TiltEdit, tilt, PlainNumberUnit);
    piece->SetTiltAngle(tilt * std::numbers::pi / 180.0);
    // The others take the tilt as the piece now holds it, not the figure from the field.
    ForEach(nullptr, linked, partner, [&](Celement& p) { p.SetTiltAngle(piece->GetTilt()); });
    const int fold = (Checked(*this, FoldCheck2) ? 2 : 0) + (Checked(*this, FoldCheck1) ? 1 : 0);
    ForEach(piece, linked, partner, [&](Celement& p) { p.SetFoldFlags(fold); });

    if (d.SizeCount == 1 || (d.ShowModePiece & 0x20) || !(d.ShowModeInternal & 0x10000000))
        piece->Recalc(-1, 0);
    d.DocumentModified = 1;
    for (auto& combo : m_combos)
        combo->CloseAndAddString();
    // This dialog listens for the same change and its Refresh rewrites the fields, so it must not
    // be told before the last field has been read.
    if (listsChanged)
        NoteDesignChanged(kDesignPiecesChanged);
    // Still inside the undo step, so that the regrouping belongs to the same step as the edits.
    RebuildPieceGroup(h, 0);
    undo.EndStep();
    return true;
}

void CPieceDlg::ShowNumber(int id, double value, int unit)
{
    const std::string text = FormatLength(value, unit);
    // The text must be written before it is recorded: the write may raise a change notice, and
    // OnCommand answers that by forgetting the field's record.
    SetDlgItemText(id, text);
    m_shown.Wrote(id, text, value);
}

void CPieceDlg::ClearNumber(int id)
{
    SetDlgItemText(id, "");
    m_shown.Forget(id);
}

bool CPieceDlg::ReadShownNumber(int id, double& value, int unit) const
{
    // While the field still holds the text that ShowNumber wrote, the exact value comes back and
    // not the rounded one. A width of 1.23456 shown as 1.23 thus survives an OK that did not touch
    // it; any other text is parsed.
    return m_shown.Exact(id, GetDlgItemText(id), value) || ReadNumber(*this, id, value, unit);
}

void CPieceDlg::PrintReport()
{
    const int head = FindPieceGroupHead(Design().CurrentPieceIndex);
    if (head < 0)
        return;
    std::string file;
    // Without the tick the hook gets an empty file name. With it, a choice that is missing or
    // cancelled ends the report.
    if (Checked(*this, ReportToFileCheck)) {
        const auto& choose = PieceCommandHooks().ChooseReportFile;
        if (!choose || !choose(file))
            return;
    }
    CallHook(PieceCommandHooks().PrintPieceReport, head, file);
}

bool CPieceDlg::OnCommand(int id, int code)
{
    // A number typed is taken as typed.
    if (code == platform::EN_CHANGE)
        m_shown.Forget(id);
    if (id == PrintButton && code == platform::BN_CLICKED) {
        PrintReport();
        return true;
    }
    if (id == SizeCombo && code == platform::CBN_SELCHANGE) {
        // The choice goes into the shared state, and only the two figures are shown again. A full
        // Refresh here would throw away what was typed in the other fields but not yet applied.
        if (platform::Window* sizes = GetDlgItem(SizeCombo); sizes && sizes->GetCurSel() >= 0)
            PieceDialogState().PieceInfoSizeIndex = sizes->GetCurSel();
        if (Celement* piece = GetCurrentGroupHead())
            ShowAreaAndPerimeter(*piece);
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

// OK applies the fields and leaves the window open; only Cancel closes it.
void CPieceDlg::OnOK() { Apply(); }

void CPieceDlg::OnCancel() { DestroyWindow(); }

bool CPieceDlg::DestroyWindow()
{
    // The result is kept in a local because DeleteWithWindow may end this object; no member may be
    // used after that call.
    const bool destroyed = CInMemoryDialog::DestroyWindow();
    DeleteWithWindow(this, PieceDialogState().PieceDialog);
    return destroyed;
}

void OnPieceProperties()
{
    // The dialog can come back null, and one that was already open may show another piece, so it
    // is refreshed each time.
    if (CPieceDlg* dialog = ShowModelessDialog(PieceDialogState().PieceDialog))
        dialog->Refresh();
}

void DestroyPieceDialog()
{
    // Closed first, because the reset wipes the pointer by which the dialog is found. The reset
    // also forgets the chosen size.
    CloseModelessDialog(PieceDialogState().PieceDialog);
    PieceDialogState() = {};
}
