/*
 * Edits the texts and the label of one piece in a modal dialog with a preview pane. On opening,
 * the stored texts are copied into a working list of rotated boxes. Field input and pane mouse
 * events change only that list, and OK writes it back to the piece or, scaled, to its other sizes.
 * The pane and the dialog call each other: the pane owns the world-to-pixel mapping that the
 * dialog borrows, and passes clicks and drags on to the dialog. Two flags keep field writes made
 * by the dialog from returning as user input. The free functions at the end open the dialog from a
 * piece index or a board click.
 */
#include "laymor/dialogs/TextDialog.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <utility>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/dialogs/DialogChoices.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/internals/InternalsEditing.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/output/PiecePreview.h"
#include "misc/Point.h"
#include "misc/WorldDC.h"
#include "platform/CallHook.h"
#include "platform/cursor.h"
#include "platform/keys.h"
#include "platform/messagebox.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;
constexpr double kNewTextWidth = 50.0, kNewTextHeight = 25.0;
constexpr int kNoMemory = 10069;
constexpr int kAppName = 10051;

// A height below 0.001, negative ones included, counts as not set and gives the marker's default
// text size.
double TextHeight(double h) { return h < kTol ? Marker().DefTextSize : h; }

// Takes degrees and a world height. The angle is kept in tenths of a degree, so 45 degrees becomes
// 450. The pixel height is the distance between two converted y values, which cancels the
// mapping's offset and direction.
MarkerLogFont DefaultTextFont(double degrees, double height, const cWorldDC* world)
{
    MarkerLogFont f;
    f.escapement = f.orientation = static_cast<std::int32_t>(std::lround(degrees * 10.0));
    f.weight = 0;
    f.charSet = 1;
    f.outPrecision = 2;
    f.clipPrecision = 0;
    f.quality = 0;
    f.pitchAndFamily = 0;
    const int pixels = world != nullptr ? std::abs(world->conv_y(height) - world->conv_y(0.0)) : 0;
    // The added 1 keeps the height from ever being 0, even with no mapping or a tiny text; the
    // negative sign asks for a character height rather than a cell height.
    f.height = -(pixels + 1);
    return f;
}

// Brings a stored angle in radians into 0 to 2 pi, so -pi/2 becomes 3 pi/2. A value above 40 pi is
// dropped to 0 instead of being unwound. Exactly 2 pi stays as it is, and a negative angle is
// raised by at most 64 turns.
double NormalisedLoadedAngle(double a)
{
    if (a > 125.66370614359172)
        a = 0;
    for (int guard = 0; guard < 64 && a < 0; ++guard)
        a += 2 * kPi;
    for (int guard = 0; guard < 64 && a > 6.282185307179586; ++guard)
        a -= 2 * kPi;
    return a;
}

std::string AppName() { return platform::ResText(kAppName); }

platform::ResModule Res() { return platform::CallHook(CommandHooks().ResourceModule, platform::ResModule{}); }

}  // namespace

// ------------------------------------------------------------------ preview pane

CElementWnd::CElementWnd() = default;
CElementWnd::~CElementWnd() = default;

CElementWnd* CElementWnd::SetTextDialog(CTextDlg* dialog)
{
    m_dialog = dialog;
    return this;
}

// Needs SetTextDialog first, since the piece comes from the dialog. With no pane or no piece the
// earlier mapping stays in place. A new mapping frees the old one, so pointers to the old one must
// not be used afterwards.
void CElementWnd::CreatePieceWorldDC(platform::Window* pane)
{
    const PieceRecord* piece = m_dialog != nullptr ? m_dialog->Piece() : nullptr;
    if (pane == nullptr || piece == nullptr)
        return;
    const myContour contour(piece->Points(), piece->pointCount, 1, nullptr, 0);
    m_world = std::make_unique<cWorldDC>(pane, contour, 0.05, 3, 3, -3, -3);
    m_client = pane->GetClientRect();
}

// Recomputes the visible world area from the stored zoom factor and centre. Font heights are in
// pixels, so a caller that changes the zoom must also refresh them.
void CElementWnd::UpdateZoomWindow()
{
    if (m_world == nullptr || m_dialog == nullptr || m_dialog->Piece() == nullptr)
        return;
    double x0, y0, x1, y1;
    PiecePreviewWindow(m_dialog->Piece(), m_zoomX, m_zoomY, m_zoom, &x0, &y0, &x1, &y1);
    m_world->set_world(x0, y0, x1, y1);
}

void CElementWnd::DrawOutline(const PieceRecord* piece, platform::DC* dc) const
{
    if (piece == nullptr || dc == nullptr || m_world == nullptr || piece->pointCount < 1)
        return;
    const InterfacePoint* p = piece->Points();
    dc->MoveTo({m_world->conv_x(p[0].x), m_world->conv_y(p[0].y)});
    // The points do not repeat the first one at the end, so the outline is closed by a separate
    // line after the loop.
    for (int i = 1; i < piece->pointCount; ++i)
        dc->LineTo({m_world->conv_x(p[i].x), m_world->conv_y(p[i].y)});
    dc->LineTo({m_world->conv_x(p[0].x), m_world->conv_y(p[0].y)});
}

// The client rectangle is kept here because the mouse handlers test their points against it. The
// background is filled before the mapping is checked, so the pane is blank rather than stale when
// there is no piece. The outline goes over the texts.
void CElementWnd::Paint(platform::DC& dc, const platform::Rect& client)
{
    if (m_dialog == nullptr)
        return;
    m_client = client;
    dc.FillRect(client, platform::GetSysColor(platform::COLOR_WINDOW));
    if (m_world == nullptr)
        return;
    platform::PenScope penScope(
        &dc, platform::Pen{platform::PS_SOLID, 1, platform::GetSysColor(platform::COLOR_WINDOWTEXT)});
    m_dialog->Texts().DrawAll(&dc, *m_world, m_dialog->CurrentText());
    DrawOutline(m_dialog->Piece(), &dc);
}

void CElementWnd::OnLButtonDown(unsigned keys, platform::Point p)
{
    if (m_dialog == nullptr || m_world == nullptr)
        return;
    // ClickAt sets a lock when the dialog opens, and MoveCurrentTextTo does nothing while it is
    // set. The first real press in the pane lifts it, so a move left over from the opening click
    // cannot drag a text.
    m_dialog->ReleaseDragLock();
    m_down = p;
    m_buttonDown = 1;
    m_buttonUp = 0;
    if (keys & (platform::MK_CONTROL | platform::MK_SHIFT)) {
        // Ctrl returns to the full view and wins when both keys are down. Shift makes zoom + 1
        // grow by a fifth each time: 0, 0.2, 0.44, 0.728.
        m_zoom = (keys & platform::MK_CONTROL) ? 0.0 : m_zoom + (m_zoom + 1.0) * 0.2;
        // The new centre must be read through the old window; UpdateZoomWindow then changes the
        // mapping, and the hit test below uses the new one.
        m_zoomX = m_world->wconv_x(p.x);
        m_zoomY = m_world->wconv_y(p.y);
        UpdateZoomWindow();
        m_dialog->RefreshFontHeights();
        if (platform::Window* pane = m_dialog->Pane())
            pane->Invalidate(true);
    }
    // Deselecting first matters because SelectText ignores the index that is already current; a
    // second click on the same text would otherwise not reload its fields.
    m_dialog->SelectText(-1);
    if (m_client.Contains(p) && m_dialog->Texts().GetSize() > 0) {
        const int hit = m_dialog->HitTestTexts(p, 0);
        // OnLButtonUp looks at this index, so a press on empty ground also makes the following
        // release do nothing.
        m_dialog->SetHitIndex(hit);
        if (hit == -1) {
            m_dialog->ClearTextFields();
            return;
        }
        m_dialog->SelectText(hit);
        // The pointer goes to the text's centre, where a drag holds it.
        const CDoublePt c = m_dialog->CurrentCentre();
        if (platform::Window* pane = m_dialog->Pane())
            platform::SetCursorPosition(*pane, {m_world->conv_x(c.x), m_world->conv_y(c.y)});
    }
}

void CElementWnd::OnMouseMove(platform::Point p)
{
    if (m_dialog == nullptr || !m_buttonDown || m_dialog->CurrentText() < 0)
        return;
    m_lastDrag = p;
    m_dialog->MoveCurrentTextTo(p);
    // Remembered so that the release repositions the text only after a real drag; a plain click
    // leaves it where it was.
    m_moved = 1;
}

void CElementWnd::OnLButtonUp(platform::Point p)
{
    m_buttonUp = 1;
    m_buttonDown = 0;
    if (m_dialog == nullptr || !m_client.Contains(p) || m_dialog->HitIndex() == -1)
        return;
    if (m_moved)
        m_dialog->MoveCurrentTextTo(p);
    m_moved = 0;
}

// ------------------------------------------------------------------ dialog

CTextDlg::CTextDlg(int pieceIndex, platform::Window* parent, CElementWnd* preview, double x, double y,
                   platform::ResModule resources)
    : CLumDialog(IddInternalText, parent, 0, std::move(resources)), m_pieceIndex(pieceIndex),
      m_preview(preview), m_x0(x), m_y0(y)
{
    // An index outside the piece table assigns no piece here, and the loading and saving code
    // checks for that before using one.
    const MarkerState& m = Marker();
    if (pieceIndex >= 0 && pieceIndex < m.Pieces.count)
        m_piece = m.Pieces.handles[static_cast<std::size_t>(pieceIndex)];
}

CTextDlg::~CTextDlg() = default;

void CTextDlg::PieceBox(double* xmin, double* xmax, double* ymin, double* ymax) const
{
    *xmin = m_xmin;
    *xmax = m_xmax;
    *ymin = m_ymin;
    *ymax = m_ymax;
}

// Returns the pixel extent of a text. The font must be selected before measuring, because the
// extent depends on it. With no device context the result is 0 by 0.
platform::Size CTextDlg::Measure(const std::string& text, const MarkerLogFont& font)
{
    auto dc = GetDC();
    if (dc == nullptr)
        return {0, 0};
    dc->SelectFont(CreateMarkerFont(font));
    return dc->GetTextExtent(text);
}

void CTextDlg::InvalidatePane()
{
    // No erase is asked for, since Paint fills the whole background itself.
    if (platform::Window* pane = Pane())
        pane->Invalidate(false);
}

bool CTextDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    setWorkingUnits(Units().LinearUnit, Units().AreaUnit, 1, -1, -1);
    // The same limit of 120 characters is applied again when the edit field is read in OnCommand.
    if (platform::Window* edit = GetDlgItem(IdcTextEdit))
        edit->LimitText(120);
    // The order of the next steps matters. The bounds give the origin for the X and Y fields, the
    // preview needs the dialog to find its piece, and ClickAt needs the loaded texts and the
    // mapping.
    if (m_piece != nullptr)
        GetPieceBounds(m_piece, &m_xmin, &m_ymin, &m_xmax, &m_ymax);
    if (m_preview != nullptr)
        m_preview->SetTextDialog(this);
    LoadTexts();
    ClickAt(m_x0, m_y0);
    return true;
}

void CTextDlg::LoadTexts()
{
    if (m_piece == nullptr || m_preview == nullptr)
        return;
    m_preview->CreatePieceWorldDC(Pane());
    // Borrowed from the preview, which owns it; each text box is given the same pointer, so the
    // preview must outlive their use.
    m_world = m_preview->GetPieceWorldDC();
    if (m_world == nullptr)
        return;
    const PieceRecord* r = m_piece;
    // Bounded by both the stored count and the real list length, so a count that is too large
    // cannot read past the end.
    if (HasEntries(r->internals))
        for (int k = 0; k < r->internalCount && k < static_cast<int>(r->internals->size()); ++k) {
            const InternalObject& o = (*r->internals)[static_cast<std::size_t>(k)];
            if (o.kind != InternalText || o.text == nullptr || o.text->empty())
                continue;
            // For a text, x2 holds the angle in radians, as WriteTexts stores it; the font helper
            // wants degrees.
            const double angle = NormalisedLoadedAngle(o.x2);
            const double h = TextHeight(o.size);
            const MarkerLogFont font = DefaultTextFont(angle * 180.0 / kPi, h, m_world);
            const platform::Size ext = Measure(*o.text, font);
            // Subtracting the world position of pixel 0 turns a position into a length, and the
            // absolute value removes the axis direction.
            const double w = std::fabs(m_world->wconv_x(ext.cx) - m_world->wconv_x(0));
            const double th = std::fabs(m_world->wconv_y(ext.cy) - m_world->wconv_y(0));
            CGlobalRect box;
            // The box starts upright, going right and down from the stored point: a text at (10,
            // 20) measuring 6 by 2 reaches (16, 18). UpdateCurrentTextBox then rebuilds it at the
            // text's own angle.
            box.AddCorner({o.x, o.y});
            box.AddCorner({o.x + w, o.y});
            box.AddCorner({o.x + w, o.y - th});
            box.AddCorner({o.x, o.y - th});
            const int state = GetOperationMode(o.modeCode) == OpQuality ? TextQuality : TextOrdinary;
            // Made current only because UpdateCurrentTextBox works on the current text; the
            // selection is cleared again after the loop.
            m_current = m_texts.Add(CTextRect(box, *o.text, h, font, m_world, k, state));
            UpdateCurrentTextBox();
        }
    // Added after the stored texts. The hit test returns the first match, so a stored text lying
    // over the label is picked before it.
    AddLabelText();
    m_current = -1;
}

// The piece stores the centre of its label, while a box is built from a corner, so the corner is
// worked out here. WriteTexts later saves the centre back.
void CTextDlg::BuildLabelBox(CGlobalRect& box, double height, double angle, MarkerLogFont& font)
{
    font = DefaultTextFont(angle * 180.0 / kPi, height, m_world);
    const platform::Size ext = Measure("@", font);
    const double w = std::fabs(m_world->wconv_x(ext.cx) - m_world->wconv_x(0));
    const double h = std::fabs(m_world->wconv_y(ext.cy) - m_world->wconv_y(0));
    const double lx = m_piece->labelX, ly = m_piece->labelY, s = std::sin(angle), c = std::cos(angle);
    // This is the offset (-w/2, h/2) turned by the angle and added to the label point. For a label
    // at (10, 10) with a 4 by 2 box, it gives (8, 11) at 0 degrees and (9, 8) at 90 degrees.
    const double x0 = lx - h / 2 * s - w / 2 * c, y0 = ly + h / 2 * c - w / 2 * s;
    box.AddCorner({x0, y0});
    box.AddCorner({x0 + w, y0});
    box.AddCorner({x0 + w, y0 - h});
    box.AddCorner({x0, y0 - h});
    box.Rebuild(w, h, angle);
}

void CTextDlg::AddLabelText()
{
    const double height = TextHeight(m_piece->labelHeight);
    CGlobalRect box;
    MarkerLogFont font;
    BuildLabelBox(box, height, m_piece->labelAngle, font);
    m_texts.Add(CTextRect(box, "@", height, font, m_world, m_texts.GetSize(), TextPieceLabel));
}

// Returns the lowest index whose box contains the pixel point, or -1. The tolerance is passed on
// to each box: 0 for presses in the pane and 2 for the opening point.
int CTextDlg::HitTestTexts(platform::Point p, int tolerance) const
{
    if (m_world == nullptr)
        return -1;
    for (int i = 0; i < m_texts.GetSize(); ++i)
        if (m_texts[i].Rect().HitTest(p, *m_world, tolerance))
            return i;
    return -1;
}

// Takes a point in piece coordinates and either selects the text there or starts a new empty one.
// An unused new text leaves no trace, because WriteTexts skips empty texts.
void CTextDlg::ClickAt(double x, double y)
{
    if (m_world == nullptr)
        return;
    m_dragLock = 1;
    m_hit = HitTestTexts({m_world->conv_x(x), m_world->conv_y(y)}, 2);
    if (m_hit < 0) {
        ClearTextFields();
        AddTextAt(x, y);
    } else {
        SelectText(m_hit);
    }
}

void CTextDlg::AddTextAt(double x, double y)
{
    if (m_world == nullptr)
        return;
    // The starting size is 50 by 25 pixels converted to world units, so a new box looks the same
    // size at any zoom.
    const double w = m_world->wconv_x(static_cast<int>(kNewTextWidth)) - m_world->wconv_x(0);
    const double hy = m_world->wconv_y(static_cast<int>(kNewTextHeight)) - m_world->wconv_y(0);
    CGlobalRect box;
    box.AddCorner({x, y});
    box.AddCorner({x + w, y});
    box.AddCorner({x + w, y - hy});
    box.AddCorner({x, y - hy});
    const double h = Marker().DefTextSize;
    const int index = m_texts.Add(
        CTextRect(box, "", h, DefaultTextFont(0, h, m_world), m_world, m_texts.GetSize(), TextOrdinary));
    InvalidatePane();
    ResetFieldsForNewText(m_texts[index].Rect().GetAnchor());
    SelectText(index);
}

void CTextDlg::ResetFieldsForNewText(const CDoublePt& anchor)
{
    // While this is set, the field handlers in OnCommand return at once. Without it, filling the
    // fields would be taken for typing and change the current text.
    m_fieldsUpdating = 1;
    // Positions are shown from the piece's minimum corner: an anchor at x = 12 with the piece
    // starting at 10 reads 2. OnCommand adds the corner back.
    lumSetItemReal(IdcTextX, anchor.x - m_xmin, 1);
    lumSetItemReal(IdcTextY, anchor.y - m_ymin, 1);
    SetDlgItemText(IdcTextEdit, "");
    lumSetItemReal(IdcTextSize, Marker().DefTextSize, 1);
    SetDlgItemText(IdcTextAngle, "0");
    m_fieldsUpdating = 0;
}

// An index of -1 means no selection, and ShowCurrentText then clears the fields. Choosing the
// current index again does nothing.
void CTextDlg::SelectText(int index)
{
    if (index > m_texts.GetSize() || index == m_current)
        return;
    m_current = index;
    ShowCurrentText();
    InvalidatePane();
}

void CTextDlg::ClearTextFields()
{
    m_fieldsUpdating = 1;
    for (int id : {IdcTextX, IdcTextY, IdcTextSize, IdcTextAngle})
        SetDlgItemText(id, "0");
    SetDlgItemText(IdcTextEdit, "");
    m_fieldsUpdating = 0;
}

void CTextDlg::ShowCurrentText()
{
    m_fieldsUpdating = 1;
    if (m_current < 0 || m_current >= m_texts.GetSize()) {
        // ClearTextFields sets and clears the flag on its own, so it is released before the call.
        m_fieldsUpdating = 0;
        ClearTextFields();
        return;
    }
    const CTextRect& t = m_texts[m_current];
    const bool label = t.GetState() == TextPieceLabel;
    if (label) {
        // A display word only. The label's own text is \"@\", and the edit handler refuses labels
        // so that this word is not stored.
        SetDlgItemText(IdcTextEdit, "DESCRIPTION");
        CheckDlgButton(IdcTextQuality, platform::BST_UNCHECKED);
    } else {
        SetDlgItemText(IdcTextEdit, t.GetText());
    }
    // The label can be moved, resized and turned, but its wording, its quality state and its
    // existence are fixed, so those controls are disabled for it.
    for (int id : {IdcTextRemoveAll, IdcTextRemove, IdcTextQuality, IdcTextEdit})
        EnableItem(*this, id, !label);
    EnableItem(*this, IdcTextAllSizes, true);
    const CDoublePt anchor = t.Rect().GetAnchor();
    lumSetItemReal(IdcTextX, anchor.x - m_xmin, 1);
    lumSetItemReal(IdcTextY, anchor.y - m_ymin, 1);
    lumSetItemReal(IdcTextSize, std::fabs(t.GetHeight()), 1);
    // Integer division drops tenths, so 455 shows as 45; the update flag keeps the shown value
    // from being written back.
    SetDlgItemText(IdcTextAngle, std::to_string(t.GetFont().escapement / 10));
    if (!label)
        CheckDlgButton(IdcTextQuality,
                       t.GetState() == TextQuality ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    m_fieldsUpdating = 0;
}

// Measures the current text again with its present font and rebuilds the box at its angle, which
// the text holds in degrees and the box takes in radians. Call it after a change of size or angle.
void CTextDlg::UpdateCurrentTextBox()
{
    if (m_current < 0 || m_current >= m_texts.GetSize() || m_world == nullptr)
        return;
    CTextRect& t = m_texts[m_current];
    const platform::Size ext = Measure(t.GetText(), t.GetFont());
    const double w = std::fabs(m_world->wconv_x(ext.cx) - m_world->wconv_x(0));
    const double h = std::fabs(m_world->wconv_y(ext.cy) - m_world->wconv_y(0));
    t.Rect().Rebuild(w, h, t.GetAngle() * kPi / 180.0);
    InvalidatePane();
}

void CTextDlg::MoveCurrentTextTo(platform::Point p)
{
    if (m_dragLock || m_current < 0 || m_world == nullptr)
        return;
    CTextRect& t = m_texts[m_current];
    // The text's centre follows the pointer, which is why the press handler first moves the
    // pointer to that centre.
    t.Rect().MoveCentreTo({m_world->wconv_x(p.x), m_world->wconv_y(p.y)});
    InvalidatePane();
    // Keeps the X and Y handlers quiet; otherwise the value just shown in the field would move the
    // anchor again in the middle of a drag.
    m_positionsUpdating = 1;
    lumSetItemReal(IdcTextX, t.Rect().GetAnchor().x - m_xmin, 1);
    lumSetItemReal(IdcTextY, t.Rect().GetAnchor().y - m_ymin, 1);
    m_positionsUpdating = 0;
}

// Needed after each zoom change, because the same world height then covers a different number of
// pixels.
void CTextDlg::RefreshFontHeights()
{
    for (int i = 0; i < m_texts.GetSize(); ++i)
        m_texts[i].RefreshFontHeight();
}

CDoublePt CTextDlg::CurrentCentre() const
{
    return m_current >= 0 && m_current < m_texts.GetSize() ? m_texts[m_current].Rect().GetCentre()
                                                           : CDoublePt{};
}

bool CTextDlg::OnCommand(int id, int code)
{
    const bool haveCurrent = m_current >= 0 && m_current < m_texts.GetSize();
    switch (id) {
    case IdcTextEdit: {
        if (m_fieldsUpdating || !haveCurrent || m_texts[m_current].GetState() == TextPieceLabel ||
            m_world == nullptr)
            return true;
        CTextRect& t = m_texts[m_current];
        t.SetText(GetDlgItemText(IdcTextEdit).substr(0, 120));
        const platform::Size ext = Measure(t.GetText(), t.GetFont());
        const double w = std::fabs(m_world->wconv_x(ext.cx) - m_world->wconv_x(0));
        const double h = std::fabs(m_world->wconv_y(ext.cy) - m_world->wconv_y(0));
        // Typing keeps the centre in place, so the text grows to both sides; changes of size and
        // angle use Rebuild instead.
        t.Rect().RebuildCentred(w, h, t.GetAngle() * kPi / 180.0);
        InvalidatePane();
        return true;
    }
    case IdcTextSize: {
        if (m_fieldsUpdating || m_world == nullptr || !haveCurrent)
            return true;
        double size = 0;
        lumGetItemReal(IdcTextSize, &size, 1);
        // A size of 0 or below 0.001 falls back to the default, so a text never gets a vanishing
        // height from this field.
        if (size < kTol)
            size = Marker().DefTextSize;
        CTextRect& t = m_texts[m_current];
        t.SetHeight(size);
        const platform::Size ext = Measure(t.GetText(), t.GetFont());
        t.Rect().Rebuild(std::fabs(m_world->wconv_x(ext.cx) - m_world->wconv_x(0)), size,
                         t.GetAngle() * kPi / 180.0);
        UpdateCurrentTextBox();
        return true;
    }
    case IdcTextAngle: {
        if (m_fieldsUpdating || m_world == nullptr || !haveCurrent)
            return true;
        double angle = 0;
        ReadRealField(*this, IdcTextAngle, &angle);
        m_texts[m_current].SetAngle(angle);
        UpdateCurrentTextBox();
        return true;
    }
    case IdcTextX:
    case IdcTextY: {
        if (m_positionsUpdating || m_fieldsUpdating || m_world == nullptr || !haveCurrent)
            return true;
        double v = 0;
        lumGetItemReal(id, &v, 1);
        // The field value is relative to the piece, so 2 with a minimum of 10 moves the anchor to
        // 12.
        if (id == IdcTextX)
            m_texts[m_current].Rect().MoveAnchorXTo(v + m_xmin);
        else
            m_texts[m_current].Rect().MoveAnchorYTo(v + m_ymin);
        InvalidatePane();
        return true;
    }
    case IdcTextQuality:
        if (haveCurrent && m_texts[m_current].GetState() != TextPieceLabel)
            m_texts[m_current].SetState(IsChecked(*this, IdcTextQuality) ? TextQuality : TextOrdinary);
        return true;
    // Only remembered here; OnOK reads it to choose between this size and all sizes.
    case IdcTextAllSizes: m_allSizes = IsChecked(*this, IdcTextAllSizes) ? 1 : 0; return true;
    case IdcTextAdd: {
        if (m_world == nullptr)
            return true;
        m_current = -1;
        const platform::Window* pane = Pane();
        const platform::Rect c = pane != nullptr ? pane->GetClientRect() : platform::Rect{};
        const double w = m_world->wconv_x(static_cast<int>(kNewTextWidth)) - m_world->wconv_x(0);
        const double hy = m_world->wconv_y(static_cast<int>(kNewTextHeight)) - m_world->wconv_y(0);
        AddTextAt(m_world->wconv_x((c.left + c.right) / 2) - w / 2,
                  m_world->wconv_y((c.top + c.bottom) / 2) - hy / 2);
        return true;
    }
    case IdcTextRemove:
        if (haveCurrent && m_texts[m_current].GetState() != TextPieceLabel) {
            m_texts.RemoveAt(m_current);
            m_current = -1;
            InvalidatePane();
        }
        return true;
    case IdcTextRemoveAll:
        // Goes from the last to the first, so a removal does not shift the entries still to be
        // checked. The label stays.
        for (int i = m_texts.GetUpperBound(); i >= 0; --i)
            if (m_texts[i].GetState() != TextPieceLabel)
                m_texts.RemoveAt(i);
        m_current = -1;
        InvalidatePane();
        return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

void CTextDlg::OnKey(const platform::KeyEvent& e)
{
    // This key takes the same path as the Remove button, so the label is spared here too.
    if (e.down && e.vk == 46) {
        OnCommand(IdcTextRemove, platform::BN_CLICKED);
        return;
    }
    CLumDialog::OnKey(e);
}

// Replaces the texts and label of a record with the edited list and returns 1, or 0 if the record
// is null or memory runs out. The new list is built completely before the old one is touched.
// Other internals are kept but come first, with texts after them, so indexes into the old list may
// no longer fit.
int CTextDlg::WriteTexts(PieceRecord* record, const CTextRects& texts, const PieceRecord* from, bool allSizes)
{
    if (record == nullptr)
        return 0;
    // The proportional placement of one size's texts in another size's box; an axis of no
    // extent keeps the offset as it is.
    double fx0 = 0, fy0 = 0, fx1 = 0, fy1 = 0, tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
    GetPieceBounds(from, &fx0, &fy0, &fx1, &fy1);
    GetPieceBounds(record, &tx0, &ty0, &tx1, &ty1);
    const double W = fx1 - fx0, H = fy1 - fy0, W2 = tx1 - tx0, H2 = ty1 - ty0;
    const double cx = (fx0 + fx1) / 2, cy = (fy0 + fy1) / 2, cx2 = (tx0 + tx1) / 2, cy2 = (ty0 + ty1) / 2;
    // Scales the distance from the old box centre by the ratio of the extents. With centre 50 and
    // width 100 going to centre 60 and width 120, x = 80 becomes 60 + 30 * 1.2 = 96.
    auto carry = [&](CDoublePt p) {
        if (!allSizes)
            return p;
        return CDoublePt{cx2 - (cx - p.x) * (std::fabs(W) > kTol ? W2 / W : 1.0),
                         cy2 - (cy - p.y) * (std::fabs(H) > kTol ? H2 / H : 1.0)};
    };
    // The new list first: without room the piece keeps the texts it had.
    InternalBlock* fresh = new (std::nothrow) InternalBlock();
    if (fresh == nullptr)
        return 0;
    try {
        if (HasEntries(record->internals))
            for (int k = 0; k < record->internalCount && k < static_cast<int>(record->internals->size());
                 ++k) {
                const InternalObject& o = (*record->internals)[static_cast<std::size_t>(k)];
                if (o.kind != InternalText)
                    fresh->push_back(o);
            }
        for (int i = 0; i < texts.GetSize(); ++i) {
            const CTextRect& t = texts[i];
            // Clearing a text's wording therefore deletes it on saving. The label is no internal
            // object and is written to its own fields further down.
            if (t.GetText().empty() || t.GetState() == TextPieceLabel)
                continue;
            InternalObject o;
            o.kind = InternalText;
            const CDoublePt anchor = carry(t.Rect().GetAnchor());
            o.x = anchor.x;
            o.y = anchor.y;
            const double radians = t.GetAngle() * kPi / 180.0;
            // An angle stored here without normalising is brought into range by
            // NormalisedLoadedAngle at the next load.
            o.x2 = allSizes ? radians : tfNormAngle(radians);
            o.y2 = 0;
            o.size = t.GetHeight();
            // The record owns this string; the next WriteTexts call on the record deletes it.
            o.text = new std::string(t.GetText());
            o.modeCode = MakeInternalModeCode(0, 0, t.GetState() == TextQuality ? OpQuality : OpDraw, 0, 0);
            o.toolLayer = -1;
            fresh->push_back(o);
        }
    } catch (const std::bad_alloc&) {
        // Only the new texts are in the list as texts; the kept internals are the old ones'.
        for (InternalObject& o : *fresh)
            if (o.kind == InternalText)
                delete o.text;
        delete fresh;
        return 0;
    }
    // Nothing from here on allocates, so the exchange cannot stop halfway. Only text strings are
    // deleted, because the copied internals still share whatever else the old entries point to.
    if (HasEntries(record->internals))
        for (InternalObject& o : *record->internals)
            if (o.kind == InternalText)
                delete o.text;
    delete record->internals;
    // A record with no internals holds a null pointer rather than an empty list, and the unused
    // list is freed.
    record->internals = fresh->empty() ? nullptr : fresh;
    if (fresh->empty())
        delete fresh;
    record->internalCount = record->internals != nullptr ? static_cast<int>(record->internals->size()) : 0;
    for (int i = 0; i < texts.GetSize(); ++i) {
        const CTextRect& t = texts[i];
        if (t.GetState() != TextPieceLabel)
            continue;
        const CDoublePt centre = carry(t.Rect().GetCentre());
        // The centre is saved, not the anchor, matching how BuildLabelBox reads the label point.
        record->labelX = centre.x;
        record->labelY = centre.y;
        record->labelHeight = t.GetHeight();
        record->labelAngle = t.GetAngle() * kPi / 180.0;
    }
    // The net outline shares the record's list. It must receive the new pointer, or it would keep
    // one to the list just deleted.
    if (record->netOutline != nullptr) {
        record->netOutline->internals = record->internals;
        record->netOutline->internalCount = record->internalCount;
    }
    return 1;
}

// Writes to each record with the same style and piece number, which are the piece's other sizes.
// Needs a piece, which OnOK checks.
void CTextDlg::ApplyTextsToAllSizes()
{
    MarkerState& m = Marker();
    bool failed = false;
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* r = m.Pieces.handles[static_cast<std::size_t>(i)];
        if (r == nullptr || r->styleIndex != m_piece->styleIndex || r->pieceNumber != m_piece->pieceNumber ||
            r == m_piece)
            continue;
        // The call stands before the || so that it runs even after an earlier failure; the
        // remaining sizes are still written and one message covers them all.
        failed = !WriteTexts(r, m_texts, m_piece, true) || failed;
    }
    // The dialog's own size last: the others are carried from its box as it was.
    failed = !WriteTexts(m_piece, m_texts, m_piece, true) || failed;
    if (failed)
        platform::ShowMessage(platform::ResText(kNoMemory), AppName(),
                              platform::MB_OK | platform::MB_ICONSTOP);
}

void CTextDlg::OnOK()
{
    // The update flag is not set here, so a change raised by these writes reaches the current text
    // as if typed; a size of 0 then becomes the default.
    for (int id : {IdcTextX, IdcTextY, IdcTextAngle, IdcTextSize})
        if (GetDlgItemText(id).empty())
            SetDlgItemText(id, "0");
    if (m_piece != nullptr) {
        if (!m_allSizes) {
            if (!WriteTexts(m_piece, m_texts, m_piece, false))
                platform::ShowMessage(platform::ResText(kNoMemory), AppName(),
                                      platform::MB_OK | platform::MB_ICONSTOP);
            RepaintPieceCopies(m_piece, false);
        } else {
            ApplyTextsToAllSizes();
            RepaintPieceCopies(m_piece, true);
        }
        MarkInternalsChanged();
    }
    EndDialog(platform::IDOK);
}

// Nothing needs undoing, because edits stay in the dialog's own list until OK.
void CTextDlg::OnCancel() { EndDialog(platform::IDCANCEL); }

void CTextDlg::OnDrawItem(platform::DrawItem& item)
{
    if (item.ctlId != IdcTextPreview || item.dc == nullptr || m_preview == nullptr)
        return;
    m_preview->Paint(*item.dc, item.rcItem);
}

void CTextDlg::OnMouse(const platform::MouseEvent& e)
{
    const platform::Window* pane = Pane();
    if (pane == nullptr || m_preview == nullptr)
        return CLumDialog::OnMouse(e);
    const platform::Rect r = pane->GetWindowRect();
    // The event position is made relative to the pane's corner, as the preview expects.
    const platform::Point p{e.pt.x - r.left, e.pt.y - r.top};
    switch (e.kind) {
    case platform::MouseEvent::LDown:
        // Only a press has to lie inside the pane. Moves and releases are passed on from anywhere,
        // so a drag that leaves the pane is still followed and ended.
        if (r.Contains(e.pt))
            m_preview->OnLButtonDown(e.flags, p);
        return;
    case platform::MouseEvent::Move: m_preview->OnMouseMove(p); return;
    case platform::MouseEvent::LUp: m_preview->OnLButtonUp(p); return;
    default: CLumDialog::OnMouse(e);
    }
}

// ------------------------------------------------------------------ commands

void EditPieceTexts(int pieceIndex)
{
    // Declared before the dialog so that it is destroyed after it; the dialog keeps pointers to
    // the preview and its mapping.
    CElementWnd preview;
    const platform::ResModule res = Res();
    platform::ResourceScope scope(res);
    // The point (0, 0) is in piece coordinates: the dialog opens with the text found there
    // selected, or with a new empty one.
    CTextDlg dialog(pieceIndex, nullptr, &preview, 0.0, 0.0, res);
    dialog.DoModal();
}

// Returns 0 only when the item index is out of range. A result of 1 does not mean a hit: the found
// text is in CurrentInternalIndex, which is -1 if there was none.
int FindInternalTextAt(int x, int y, int item)
{
    InternalsEditState& e = InternalsEdit();
    e.EditedItemIndex = item;
    MarkerState& m = Marker();
    if (item < 0 || item >= m.Items.count)
        return 0;
    e.CurrentInternalIndex = -1;
    PlacedItem& it = m.Items.items[static_cast<std::size_t>(item)];
    const PieceRecord* r = it.piece;
    if (r == nullptr || !HasEntries(r->internals))
        return 1;
    for (int k = 0; k < r->internalCount && k < static_cast<int>(r->internals->size()); ++k) {
        const InternalObject& o = (*r->internals)[static_cast<std::size_t>(k)];
        if (o.kind != InternalText)
            continue;
        const double h = TextHeight(o.size);
        // The target is a square reaching one text height each way from the stored point, not the
        // real text box. Its two opposite corners are carried through the item's placement.
        double xs[2] = {o.x - h, o.x + h}, ys[2] = {o.y - h, o.y + h};
        ApplyPlacement(xs, ys, 2, &it.transform, 0);
        // A turned or mirrored placement can swap the corners, hence min and max. Screen values
        // 100 and 60 give a range of 52 to 108 with the 8 pixel margin.
        const int x0 = std::min(WorldToScreenX(xs[0]), WorldToScreenX(xs[1])) - 8;
        const int x1 = std::max(WorldToScreenX(xs[0]), WorldToScreenX(xs[1])) + 8;
        const int y0 = std::min(WorldToScreenY(ys[0]), WorldToScreenY(ys[1])) - 8;
        const int y1 = std::max(WorldToScreenY(ys[0]), WorldToScreenY(ys[1])) + 8;
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
            e.CurrentInternalIndex = k;
            break;
        }
    }
    return 1;
}

void EditInternalTextAt(int x, int y, int item)
{
    if (item < 0 || item >= Marker().Items.count)
        return;
    FindInternalTextAt(x, y, item);
    // Runs before the screen point is converted, so that ScreenToWorldX and ScreenToWorldY work
    // with the updated board transform.
    CallDisplay(DisplayHooks().UpdateBoardTransform);
    PlacedItem& it = Marker().Items.items[static_cast<std::size_t>(item)];
    double px = ScreenToWorldX(x), py = ScreenToWorldY(y);
    // Undoes the item's placement, because the dialog works in the piece's own coordinates. The
    // dialog finds the text again from this point through ClickAt.
    ApplyInversePlacement(&px, &py, 1, &it.transform);
    CElementWnd preview;
    const platform::ResModule res = Res();
    platform::ResourceScope scope(res);
    CTextDlg dialog(FindPieceIndex(it.piece), nullptr, &preview, px, py, res);
    dialog.DoModal();
}

}  // namespace laymor
