/*
 * Opens over one dimension's label, lets its text be retyped in a window painted here, and hands
 * the result to the document. MyCreate loads the text with the whole of it selected; the key and
 * paste handlers then replace it, or work at its end once the selection is gone, and OnUpdate
 * refits the window. m_modified decides whether closing hands anything on. StringModified needs
 * m_pDimension, so the text goes out before Terminate lets go of the dimension and shows its label
 * again.
 */
#include "renderix/ui/QREditCtrl.h"

#include "datrix/AllData.h"
#include "datrix/DimensionArray.h"
#include "datrix/Expression.h"
#include "platform/clipboard.h"
#include "platform/focus.h"
#include "renderix/drawables/DrawDim.h"

namespace {

constexpr int kVkBack = 0x08, kVkReturn = 0x0D, kVkEscape = 0x1B, kVkInsert = 0x2D, kVkDelete = 0x2E;
// Added to the measured text; OnPaint starts 2 from the left, so 8 are left over on the right.
constexpr int kWidthPad = 10;

std::string Trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// The drawing part that shows the dimension's label; coincidences and parallels show none.
CDrawDim* LabelPartOf(CDimension* d)
{
    if (!d || d->GetType() == OBJ_DIMCOINCIDENT || d->GetType() == OBJ_DIMPARALLEL)
        return nullptr;
    return DrawPartOf(d);
}

}  // namespace

CQREditCtrl::~CQREditCtrl()
{
    // Takes down the window alone: a changed text is handed on by Close or Terminate, which must
    // run before this.
    if (IsWindow())
        DestroyWindow();
}

int CQREditCtrl::MyCreate(CDimension* dimension, platform::Window* parent, CEditDocument* document)
{
    // An editor still open is ended first, while m_pDocument and m_pDimension still name its own
    // dimension; its changed text is committed there.
    if (IsActive())
        Terminate();
    if (!dimension)
        return 0;
    m_pDocument = document;
    m_pDimension = dimension;
    CDrawDim* part = LabelPartOf(dimension);
    // Without a label part there is no place to edit, so the dimension is dropped again and 0
    // tells the caller that nothing opened.
    if (!part || !parent) {
        m_pDimension = nullptr;
        return 0;
    }
    part->SetLabelSuppressed(1);
    m_labelRect = part->GetLabelRect();

    // The expression when it names a variable, else the length in the user's unit.
    CDimExpression& expression = dimension->GetExpression();
    CAllData* data = document ? document->GetData() : nullptr;
    CUnitInputOutput* units = data ? data->GetUnits() : nullptr;
    if (expression.GetNumVars() > 0) {
        const CGenString name = dimension->GetVarName();
        const char* text = name;
        m_text = text ? text : "";
    } else if (units) {
        const CGenString length = units->DoubleToString(dimension->GetDimLength());
        const char* text = length;
        m_text = Trimmed(text ? text : "");
    } else {
        m_text.clear();
    }
    m_font.reset();
    if (LOGFONT* font = document ? document->GetFont() : nullptr)
        m_font = FontOfLogFont(*font);
    m_modified = false;
    // With the whole text selected, the first character typed replaces the old value instead of
    // adding to it.
    m_allSelected = true;
    m_openText = m_text;
    m_undo.reset();
    m_undoneLast = false;

    platform::DialogTemplate t;
    t.child = true;
    t.rect = m_labelRect;
    m_id = kControlId;
    SetKindAndStyle(platform::ControlKind::Canvas, platform::kStyleNone);
    if (!CreateWindowFrom(t, parent)) {
        // No window came up, so Terminate will not be needed: the label is shown again here.
        part->SetLabelSuppressed(0);
        m_pDimension = nullptr;
        return 0;
    }
    OnUpdate();
    platform::FocusChildWindow(*this);
    UpdateWindow();
    return 1;
}

void CQREditCtrl::OnUpdate()
{
    // An estimate of 8 a character for when there is no device context: "12.5" gives (4 + 1) * 8 =
    // 40, and the window becomes 50 wide with the pad.
    int width = static_cast<int>(m_text.size() + 1) * 8;
    if (auto dc = GetDC()) {
        if (m_font)
            dc->SelectFont(*m_font);
        width = dc->GetTextExtent(m_text + " ").cx;
    }
    const int height = m_labelRect.Height();
    // The text without its pad is centred on the label: for a label from 100 to 160 and a width of
    // 40, left is 130 - 20 = 110.
    const int left = (m_labelRect.left + m_labelRect.right) / 2 - width / 2;
    MoveWindow(left, m_labelRect.top, width + kWidthPad, height);
    Invalidate(true);
}

void CQREditCtrl::KeepForUndo()
{
    // One snapshot serves a whole run of changes. Opened with "12" and typed over with 5 and 0,
    // the text is "50" and an undo gives "12", selected again. After an undo the next change takes
    // a new snapshot.
    if (!m_undo || m_undoneLast)
        m_undo = Typed{m_text, m_allSelected};
    m_undoneLast = false;
}

void CQREditCtrl::Undo()
{
    if (!IsActive() || !m_undo)
        return;
    Typed back = *m_undo;
    // The present text changes places with the kept one, which is what lets a second undo bring it
    // back.
    m_undo = Typed{m_text, m_allSelected};
    m_undoneLast = true;
    m_text = back.text;
    m_allSelected = back.allSelected;
    // Back at the opening text, the editor counts as unchanged and closing hands nothing to the
    // document.
    m_modified = m_text != m_openText;
    OnUpdate();
}

void CQREditCtrl::Type(const std::string& text)
{
    // Must come before the text changes, or the snapshot would hold the new text.
    KeepForUndo();
    if (m_allSelected)
        m_text.clear();
    m_allSelected = false;
    m_text += text;
    m_modified = true;
    OnUpdate();
}

void CQREditCtrl::OnKey(const platform::KeyEvent& e)
{
    if (!e.down)
        return;
    const bool control = (e.flags & platform::MK_CONTROL) != 0, shift = (e.flags & platform::MK_SHIFT) != 0;
    if (e.vk == kVkReturn) {
        Close();
    } else if (e.vk == kVkEscape) {
        // With the flag down, neither Close nor Terminate hands the text on.
        m_modified = false;
        Close();
    } else if ((control && e.vk == 'V') || (shift && e.vk == kVkInsert)) {
        Paste();
    } else if (e.vk == kVkDelete) {
        ClearSelectedText();
    } else if (e.vk == kVkBack) {
        KeepForUndo();
        if (m_allSelected)
            m_text.clear();
        else if (!m_text.empty())
            m_text.pop_back();
        m_allSelected = false;
        m_modified = true;
        OnUpdate();
    } else if (!control && !e.text.empty() && static_cast<unsigned char>(e.text[0]) >= 0x20) {
        // Control combinations and characters below 0x20 do not get here; the cast to unsigned
        // keeps bytes from 0x80 up from counting as negative and being refused.
        Type(e.text);
    }
}

void CQREditCtrl::OnMouse(const platform::MouseEvent& e)
{
    // A click in the text puts the caret at its end.
    if (e.kind == platform::MouseEvent::LDown)
        m_allSelected = false;
}

void CQREditCtrl::Paste()
{
    if (!IsActive())
        return;
    // Set before the clipboard is looked at, so Close commits the text as it stands even when
    // there is nothing to paste.
    m_modified = true;
    if (platform::ClipboardHasText()) {
        KeepForUndo();
        if (m_allSelected)
            m_text.clear();
        m_allSelected = false;
        m_text += platform::GetClipboardText();
    }
    Close();
}

void CQREditCtrl::ClearSelectedText()
{
    // The selection is the whole text or nothing, so without it there is nothing to delete.
    if (!IsActive() || !m_allSelected)
        return;
    KeepForUndo();
    m_text.clear();
    m_allSelected = false;
    m_modified = true;
    OnUpdate();
}

void CQREditCtrl::Close()
{
    if (m_modified && IsWindow()) {
        StringModified();
        // Lowered so that Terminate does not hand the same text on a second time.
        m_modified = false;
    }
    Terminate();
}

void CQREditCtrl::StringModified()
{
    if (!m_pDocument || !m_pDimension)
        return;
    CGenString text(Trimmed(m_text).c_str());
    m_pDocument->EndEditDimText(text, m_pDimension);
}

void CQREditCtrl::Terminate()
{
    const bool wasOpen = IsWindow();
    if (wasOpen) {
        if (m_modified) {
            // Lowered before the text goes out, so a Terminate called again from within the
            // document's handling does not repeat it.
            m_modified = false;
            StringModified();
        }
        DestroyWindow();
    }
    m_font.reset();
    if (m_pDocument && m_pDimension) {
        if (CDrawDim* part = LabelPartOf(m_pDimension))
            part->SetLabelSuppressed(0);
        m_pDimension = nullptr;
    }
    // Comes last, when the window is gone and the dimension released, so the listener finds the
    // editor inactive. A Terminate without a window does not call it.
    if (wasOpen && closed)
        closed();
}

void CQREditCtrl::OnPaint(platform::DC& dc)
{
    const platform::Rect r = GetClientRect();
    dc.FillRect(r, kBackground);
    if (m_font)
        dc.SelectFont(*m_font);
    dc.SetTextColor(kTextColour);
    dc.SetBkColor(kBackground);
    dc.TextOut({2, 0}, m_text);
}
