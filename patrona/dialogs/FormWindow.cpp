/*
 * Turns a table of controls and a set of model callbacks into a working dialog window. Each notice
 * from a control is handed to the matching callback, after which Show writes the model's state
 * back into the controls, so the model has the last word on what the user sees. RunFormWindow uses
 * the window modally for one run, while CFormPanel keeps one modeless window that OK and Cancel
 * hide. The window holds the model by reference, so whoever makes the window must keep the model
 * alive longer.
 */
#include "patrona/dialogs/FormWindow.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "patrona/dialogs/InMemoryDialog.h"
#include "platform/gdi.h"
#include "platform/ui.h"

namespace {

using platform::ControlKind;

constexpr int Margin = 10;
constexpr int ButtonWidth = 85;
constexpr int ButtonHeight = 28;

bool IsButton(ControlKind k) { return k == ControlKind::Button || k == ControlKind::DefButton; }
bool IsBox(ControlKind k) { return k == ControlKind::CheckBox || k == ControlKind::RadioButton; }
// Controls whose choice the class holds by index: list boxes and drop-down lists (a drop-down
// list tells a new choice as a list box does: CBN_SELCHANGE is LBN_SELCHANGE).
bool IsList(ControlKind k) { return k == ControlKind::ListBox || k == ControlKind::DropList; }
// Controls whose text the class holds: edits and combo boxes with an edit field.
bool IsText(ControlKind k) { return k == ControlKind::Edit || k == ControlKind::ComboBox; }

// Serves both the modal form and the panel; m_panel decides whether OK and Cancel hide the window
// or end the dialog.
class CFormWindow : public CInMemoryDialog {
public:
    CFormWindow(const std::string& caption, const std::vector<CFormControl>& controls,
                const CFormModel& model, bool panel = false)
        : m_caption(caption), m_controls(controls), m_model(model), m_panel(panel)
    {
        // One of the two ids in the table is enough to suppress the added row, so a form with just
        // a Close button gets no OK.
        const bool hasOk = std::any_of(m_controls.begin(), m_controls.end(), [](const CFormControl& c) {
            return c.id == platform::IDOK || c.id == platform::IDCANCEL;
        });
        int right = 0, bottom = 0;
        for (const CFormControl& c : m_controls) {
            right = std::max(right, c.rect.right);
            bottom = std::max(bottom, c.rect.bottom);
        }
        if (!hasOk) {
            // The row is aligned to the right edge and needs a width of at least 180. With
            // controls reaching right 250 and bottom 188, top is 198, OK spans 70 to 155 and
            // Cancel 165 to 250, and the form becomes 260 by 236.
            const int top = bottom + Margin, r = std::max(right, 2 * ButtonWidth + Margin);
            m_controls.push_back(
                {platform::IDOK,
                 ControlKind::DefButton,
                 "OK",
                 {r - 2 * ButtonWidth - Margin, top, r - ButtonWidth - Margin, top + ButtonHeight}});
            m_controls.push_back({platform::IDCANCEL,
                                  ControlKind::Button,
                                  "Cancel",
                                  {r - ButtonWidth, top, r, top + ButtonHeight}});
            right = r;
            bottom = top + ButtonHeight;
        }
        m_size = {0, 0, right + Margin, bottom + Margin};
    }
    // Read by RunFormWindow once the modal loop has ended; it stays false on Cancel.
    bool accepted = false;

protected:
    platform::DialogTemplate BuildTemplate() const override
    {
        platform::DialogTemplate t;
        t.caption = m_caption;
        t.rect = m_size;
        // Frames are made owner-drawn so that their painting comes to OnDrawItem.
        for (const CFormControl& c : m_controls)
            AddControl(t, c.id, c.kind, c.text, c.rect,
                       (c.kind == ControlKind::Frame ? platform::kStyleOwnerDraw : platform::kStyleNone) |
                           c.style);
        return t;
    }
    bool OnInitDialog() override
    {
        CInMemoryDialog::OnInitDialog();
        // Combo boxes get their items only here. List boxes and drop-down lists are compared and
        // refilled at each Show, by ShowItems.
        for (const CFormControl& c : m_controls)
            if (c.kind == ControlKind::ComboBox && m_model.items)
                if (platform::Window* w = GetDlgItem(c.id))
                    w->SetItems(m_model.items(c.id));
        // 0 stands for no control being typed in, so each text is filled.
        Show(0);
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        const CFormControl* c = Find(id);
        // Ids outside the table, OK and Cancel are left to the base class.
        if (!c || id == platform::IDOK || id == platform::IDCANCEL)
            return CInMemoryDialog::OnCommand(id, code);
        if (c->kind == ControlKind::ComboBox && code == platform::CBN_SELCHANGE) {
            // The text comes from the chosen list item, not from the edit field; Show then writes
            // the model's answer into the field.
            const platform::Window* w = GetDlgItem(id);
            if (m_model.setText && w && w->GetCurSel() >= 0)
                m_model.setText(id, w->GetItemText(w->GetCurSel()));
            Show(0);
            return true;
        }
        if ((c->kind == ControlKind::Edit && code == platform::EN_CHANGE) ||
            (c->kind == ControlKind::ComboBox && code == platform::CBN_EDITCHANGE)) {
            if (m_model.setText)
                m_model.setText(id, GetDlgItemText(id));
            Show(id);  // the edit being typed in keeps its own text and caret
            return true;
        }
        if (IsList(c->kind) && code == platform::LBN_SELCHANGE) {
            if (m_model.select)
                m_model.select(id, GetDlgItem(id)->GetCurSel());
            Show(0);
            return true;
        }
        if (c->kind == ControlKind::Grid && code == platform::GN_CELLEDIT) {
            const platform::Window::CellEdit& e = GetDlgItem(id)->LastCellEdit();
            // Row 0 holds the titles, so an edit there is dropped, and the following Show puts the
            // title back.
            if (m_model.setCell && e.row > 0)
                m_model.setCell(id, e.row, e.col, e.text);
            Show(0);
            return true;
        }
        if (c->kind == ControlKind::Grid && code == platform::GN_CONTEXTMENU) {
            Menu(id, GetDlgItem(id)->LastCellClick().pt);
            Show(0);
            return true;
        }
        // A button with a menu opens it in place of being clicked. Menu answers true even when the
        // user dismisses it, so click is not called with the button's own id; a button without a
        // menu falls through to the next test.
        if (IsButton(c->kind) && code == platform::BN_CLICKED && Menu(id, {0, 0})) {
            Show(0);
            return true;
        }
        if ((IsBox(c->kind) || IsButton(c->kind)) && code == platform::BN_CLICKED) {
            if (m_model.click)
                m_model.click(id);
            // Asked after click, so the answer can depend on what the click did. This way out does
            // not pass through OnOK: the ok callback is not asked and the texts are not collected
            // once more.
            if (IsButton(c->kind) && m_model.closes && m_model.closes(id)) {
                accepted = true;
                EndDialog(platform::IDOK);
                return true;
            }
            Show(0);
            return true;
        }
        return CInMemoryDialog::OnCommand(id, code);
    }
    void OnDrawItem(platform::DrawItem& item) override
    {
        const CFormControl* c = Find(item.ctlId);
        // Only a frame with a picture callback is painted; a null picture leaves it undrawn.
        if (!c || c->kind != ControlKind::Frame || !item.dc || !m_model.picture)
            return;
        if (const platform::Bitmap* picture = m_model.picture(c->id))
            item.dc->DrawBitmap(*picture, item.rcItem);
    }
    void OnOK() override
    {
        // A text put in without a change notice still reaches the class.
        for (const CFormControl& c : m_controls)
            if (IsText(c.kind) && m_model.setText) {
                const std::string shown = GetDlgItemText(c.id);
                // Texts the model already holds are not sent again, which spares it the side
                // effects of a change that did not happen.
                if (!m_model.text || shown != m_model.text(c.id))
                    m_model.setText(c.id, shown);
            }
        // A refused OK keeps the window open and shows the model again, with whatever the check
        // altered.
        if (m_model.ok && !m_model.ok()) {
            Show(0);
            return;
        }
        accepted = true;
        if (m_panel)
            ShowWindow(platform::SW_HIDE);
        else
            EndDialog(platform::IDOK);
    }
    void OnCancel() override
    {
        if (m_model.cancel && !m_model.cancel()) {
            Show(0);
            return;
        }
        if (m_panel)
            ShowWindow(platform::SW_HIDE);
        else
            CInMemoryDialog::OnCancel();
    }

public:
    void Refresh() { Show(0); }

private:
    // Shows the control's context menu, if it has one, and hands the choice on.
    bool Menu(int id, platform::Point at)
    {
        // Without a menu callback the list is empty and the answer false, which lets the caller
        // treat the click as a plain one.
        const std::vector<platform::MenuItem> items =
            m_model.menu ? m_model.menu(id) : std::vector<platform::MenuItem>();
        platform::Window* w = GetDlgItem(id);
        if (items.empty() || !w)
            return false;
        const int chosen = platform::TrackPopupMenu(items, *w, at);
        // 0 means the menu was dismissed. A chosen command goes to click like a button's id, so
        // menu commands and control ids must not clash within one form.
        if (chosen != 0 && m_model.click)
            m_model.click(chosen);
        return true;
    }
    void ShowItems(const CFormControl& c, platform::Window& w)
    {
        if (IsList(c.kind) && m_model.items) {
            std::vector<std::string> items = m_model.items(c.id);
            // The list is refilled only when the count or an item's text differs, so an unchanged
            // list is left undisturbed by the Show that follows each notice.
            bool same = static_cast<int>(items.size()) == w.GetCount();
            for (int i = 0; same && i < w.GetCount(); ++i)
                same = w.GetItemText(i) == items[static_cast<size_t>(i)];
            if (!same)
                w.SetItems(std::move(items));
            // The selection is set after the items so that the index refers to the new list; -1
            // selects nothing.
            const int sel = m_model.selection ? m_model.selection(c.id) : -1;
            if (w.GetCurSel() != sel)
                w.SetCurSel(sel);
        } else if (c.kind == ControlKind::Grid && m_model.cells) {
            const std::vector<std::vector<std::string>> rows = m_model.cells(c.id);
            std::vector<std::vector<platform::Color>> colours;
            std::vector<std::string> lines;
            for (size_t r = 0; r < rows.size(); ++r) {
                std::string line;
                std::vector<platform::Color> rowColours;
                for (size_t col = 0; col < rows[r].size(); ++col) {
                    // A grid row is one line with its cells parted by tabs, "Size" and "Width"
                    // giving "Size\tWidth", so a cell's text must not contain a tab.
                    line += (col ? "\t" : "") + rows[r][col];
                    rowColours.push_back(m_model.cellColour ? m_model.cellColour(c.id, static_cast<int>(r),
                                                                                 static_cast<int>(col))
                                                            : platform::RGB(255, 255, 255));
                }
                lines.push_back(std::move(line));
                colours.push_back(std::move(rowColours));
            }
            // The present column widths are handed back along with the new colours, so refilling
            // does not change them.
            w.SetGridLook(w.GridColumnWidths(), std::move(colours));
            w.SetItems(std::move(lines));
        }
    }
    const CFormControl* Find(int id) const
    {
        // Fixed labels share the id -1 and are therefore not found; for a repeated id the first
        // entry wins.
        for (const CFormControl& c : m_controls)
            if (c.id == id && id != -1)
                return &c;
        return nullptr;
    }
    // Shows what the class holds in every control but the one being typed in.
    void Show(int typing)
    {
        for (const CFormControl& c : m_controls) {
            // OK is handled up here because the loop skips it, with Cancel, before the general
            // part below.
            if (c.id == platform::IDOK && m_model.enabled)
                if (platform::Window* w = GetDlgItem(c.id))
                    w->EnableWindow(m_model.enabled(c.id));  // a dialog whose OK waits for a choice
            if (IsButton(c.kind) && c.id != -1 && m_model.label) {
                const std::string text = m_model.label(c.id);
                if (!text.empty() && GetDlgItemText(c.id) != text)
                    SetDlgItemText(c.id, text);
            }
            if (c.id == -1 || c.id == platform::IDOK || c.id == platform::IDCANCEL)
                continue;
            if (IsText(c.kind) && c.id != typing && m_model.text) {
                const std::string text = m_model.text(c.id);
                // Text is written only when it differs, so a field that already agrees keeps its
                // caret and selection.
                if (GetDlgItemText(c.id) != text)
                    SetDlgItemText(c.id, text);
            } else if (IsBox(c.kind) && m_model.checked) {
                CheckDlgButton(c.id, m_model.checked(c.id) ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            } else if (c.kind == ControlKind::Static && m_model.label) {
                // An empty answer brings back the text from the table.
                const std::string text = m_model.label(c.id);
                SetDlgItemText(c.id, text.empty() ? c.text : text);
            }
            platform::Window* w = GetDlgItem(c.id);
            if (w)
                ShowItems(c, *w);
            if (w && m_model.enabled)
                w->EnableWindow(m_model.enabled(c.id));
            if (w && m_model.shown)
                w->ShowWindow(m_model.shown(c.id) ? platform::SW_SHOW : platform::SW_HIDE);
            // Repainting makes OnDrawItem ask the model for the picture again, as it may have
            // changed.
            if (w && c.kind == ControlKind::Frame)
                w->Invalidate(false);
        }
    }

    std::string m_caption;
    // A copy, since the constructor may add the OK and Cancel buttons to it.
    std::vector<CFormControl> m_controls;
    // Not owned: the caller's argument in RunFormWindow, the panel's own member in CFormPanel.
    const CFormModel& m_model;
    bool m_panel = false;
    platform::Rect m_size;
};

}  // namespace

bool RunFormWindow(const std::string& caption, const std::vector<CFormControl>& controls,
                   const CFormModel& model, platform::Window* owner)
{
    CFormWindow window(caption, controls, model);
    window.SetOwner(owner);
    window.DoModal();
    return window.accepted;
}

CFormPanel::CFormPanel(std::string caption, std::vector<CFormControl> controls, CFormModel model)
    : m_caption(std::move(caption)), m_controls(std::move(controls)), m_model(std::move(model))
{}

CFormPanel::~CFormPanel()
{
    // The window is destroyed while the model it refers to still exists.
    if (m_window && m_window->IsWindow())
        m_window->DestroyWindow();
}

bool CFormPanel::Show(platform::Window* owner)
{
    // The window is stored only after it was created, so a failed attempt leaves nothing behind
    // and the next Show tries again.
    if (!m_window) {
        auto window = std::make_unique<CFormWindow>(m_caption, m_controls, m_model, true);
        if (!window->CreateModeless(owner))
            return false;
        m_window = std::move(window);
    }
    // Filled before it is made visible, so a window that was hidden for a while does not come up
    // with old contents.
    Refresh();
    m_window->ShowWindow(platform::SW_SHOW);
    return true;
}

void CFormPanel::Hide()
{
    if (m_window)
        m_window->ShowWindow(platform::SW_HIDE);
}

void CFormPanel::Refresh()
{
    // The cast holds because Show is the one place that sets m_window, and it stores a
    // CFormWindow. Before the first showing there is nothing to refresh.
    if (m_window)
        static_cast<CFormWindow&>(*m_window).Refresh();
}

platform::Dialog* CFormPanel::Window() const { return m_window.get(); }
