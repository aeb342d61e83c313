#include "patrona/dialogs/FormWindow.h"

#include <algorithm>

#include "patrona/dialogs/SizeMatchDlg.h"
#include "platform/gdi.h"
#include "platform/ui.h"

namespace {

using platform::ControlKind;

constexpr int Margin = 10;
constexpr int ButtonWidth = 85;
constexpr int ButtonHeight = 28;

bool IsButton(ControlKind k) { return k == ControlKind::Button || k == ControlKind::DefButton; }
bool IsBox(ControlKind k) { return k == ControlKind::CheckBox || k == ControlKind::RadioButton; }
// Controls whose text the class holds: edits and combo boxes with an edit field.
bool IsText(ControlKind k) { return k == ControlKind::Edit || k == ControlKind::ComboBox; }

class CFormWindow : public CInMemoryDialog {
public:
    CFormWindow(const std::string& caption, const std::vector<CFormControl>& controls, const CFormModel& model)
        : m_caption(caption), m_controls(controls), m_model(model)
    {
        const bool hasOk = std::any_of(m_controls.begin(), m_controls.end(),
                                       [](const CFormControl& c) { return c.id == platform::IDOK; });
        int right = 0, bottom = 0;
        for (const CFormControl& c : m_controls) {
            right = std::max(right, c.rect.right);
            bottom = std::max(bottom, c.rect.bottom);
        }
        if (!hasOk) {
            const int top = bottom + Margin, r = std::max(right, 2 * ButtonWidth + Margin);
            m_controls.push_back({platform::IDOK, ControlKind::DefButton, "OK",
                                  {r - 2 * ButtonWidth - Margin, top, r - ButtonWidth - Margin, top + ButtonHeight}});
            m_controls.push_back({platform::IDCANCEL, ControlKind::Button, "Cancel",
                                  {r - ButtonWidth, top, r, top + ButtonHeight}});
            right = r;
            bottom = top + ButtonHeight;
        }
        m_size = {0, 0, right + Margin, bottom + Margin};
    }
    bool accepted = false;

protected:
    platform::DialogTemplate BuildTemplate() const override
    {
        platform::DialogTemplate t;
        t.caption = m_caption;
        t.rect = m_size;
        for (const CFormControl& c : m_controls)
            AddControl(t, c.id, c.kind, c.text, c.rect,
                       (c.kind == ControlKind::Frame ? platform::kStyleOwnerDraw : platform::kStyleNone) | c.style);
        return t;
    }
    bool OnInitDialog() override
    {
        CInMemoryDialog::OnInitDialog();
        for (const CFormControl& c : m_controls)
            if (c.kind == ControlKind::ComboBox && m_model.items)
                if (platform::Window* w = GetDlgItem(c.id))
                    w->SetItems(m_model.items(c.id));
        Show(0);
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        const CFormControl* c = Find(id);
        if (!c || id == platform::IDOK || id == platform::IDCANCEL)
            return CInMemoryDialog::OnCommand(id, code);
        if (c->kind == ControlKind::ComboBox && code == platform::CBN_SELCHANGE) {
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
        if ((IsBox(c->kind) || IsButton(c->kind)) && code == platform::BN_CLICKED) {
            if (m_model.click)
                m_model.click(id);
            Show(0);
            return true;
        }
        return CInMemoryDialog::OnCommand(id, code);
    }
    void OnDrawItem(platform::DrawItem& item) override
    {
        const CFormControl* c = Find(item.ctlId);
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
                if (!m_model.text || shown != m_model.text(c.id))
                    m_model.setText(c.id, shown);
            }
        if (m_model.ok && !m_model.ok()) {
            Show(0);
            return;
        }
        accepted = true;
        EndDialog(platform::IDOK);
    }

private:
    const CFormControl* Find(int id) const
    {
        for (const CFormControl& c : m_controls)
            if (c.id == id && id != -1)
                return &c;
        return nullptr;
    }
    // Shows what the class holds in every control but the one being typed in.
    void Show(int typing)
    {
        for (const CFormControl& c : m_controls) {
            if (c.id == -1 || c.id == platform::IDOK || c.id == platform::IDCANCEL)
                continue;
            if (IsText(c.kind) && c.id != typing && m_model.text) {
                const std::string text = m_model.text(c.id);
                if (GetDlgItemText(c.id) != text)
                    SetDlgItemText(c.id, text);
            } else if (IsBox(c.kind) && m_model.checked) {
                CheckDlgButton(c.id, m_model.checked(c.id) ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            } else if (c.kind == ControlKind::Static && m_model.label) {
                const std::string text = m_model.label(c.id);
                SetDlgItemText(c.id, text.empty() ? c.text : text);
            }
            platform::Window* w = GetDlgItem(c.id);
            if (w && m_model.enabled)
                w->EnableWindow(m_model.enabled(c.id));
            if (w && c.kind == ControlKind::Frame)
                w->Invalidate(false);
        }
    }

    std::string m_caption;
    std::vector<CFormControl> m_controls;
    const CFormModel& m_model;
    platform::Rect m_size;
};

}  // namespace

bool RunFormWindow(const std::string& caption, const std::vector<CFormControl>& controls, const CFormModel& model,
                   platform::Window* owner)
{
    CFormWindow window(caption, controls, model);
    window.SetOwner(owner);
    window.DoModal();
    return window.accepted;
}
