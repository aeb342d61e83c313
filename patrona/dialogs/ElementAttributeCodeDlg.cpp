// The attribute code dialog of buttons and notches.

#include "patrona/dialogs/ElementAttributeCodeDlg.h"

#include <cctype>

#include "misc/LumCombo.h"
#include "misc/MiscDLL.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/ModelHooks.h"

#include "platform/text.h"

using platform::ControlKind;

namespace {

using D = ElementAttributeCodeDialog;

// The radios of each list exclude one another: OnInitDialog marks at most one per list, and
// OnCommand clears the rest on a click. Pass2 is listed although the button form lacks it, since
// CheckOneOf passes over missing controls.
constexpr std::initializer_list<int> StyleRadios = {D::Style0, D::Style5, D::Style6, D::Style7};
constexpr std::initializer_list<int> PassRadios = {D::Pass1, D::Pass3, D::Pass2, D::PassKeep};
constexpr std::initializer_list<int> KindRadios = {D::Kind0, D::Kind1, D::Kind2, D::Kind3,
                                                   D::Kind4, D::Kind7, D::Kind9};
constexpr std::initializer_list<int> HundredsRadios = {D::Hundreds5, D::Hundreds0, D::Hundreds9,
                                                       D::Hundreds8};

// Reads one decimal digit of a code: units hold the number, tens the kind, hundreds the stop,
// thousands the style and ten-thousands the pass. For 15923 and place 100 the division gives 159
// and the remainder 9.
int Digit(int code, int place) { return code / place % 10; }

bool Contains(std::initializer_list<int> group, int id)
{
    for (int g : group)
        if (g == id)
            return true;
    return false;
}

}  // namespace

// Form 1 is the button, any other value the notch. The code, size and layer pointers refer to the
// caller's values, which have to live as long as the dialog; each may be null, and they are
// written only in OnOK. The used argument is a set of NumberPairBit bits for the numbers already
// taken.
ElementAttributeCodeDialog::ElementAttributeCodeDialog(int form, int* code, int used,
                                                       platform::Window* parent,
                                                       std::function<void(ElementAttributeCodeDialog&)> apply,
                                                       double* size, int several, int* layer,
                                                       int templatePiece, const std::string& name,
                                                       int nameList)
    : m_form(form), m_code(code), m_used(used), m_apply(std::move(apply)), m_size(size), m_several(several),
      m_layer(layer), m_template(templatePiece), m_name(name.substr(0, 128)), m_nameList(nameList),
      m_nameCombo(std::make_unique<CLumCombo>()), m_layerCombo(std::make_unique<CLumCombo>())
{
    SetOwner(parent);
}

ElementAttributeCodeDialog::~ElementAttributeCodeDialog() = default;

// Digits that add up to ten share a bit, so a set containing the value 4 refuses both 3 and 7; 5
// is its own partner with 16. 0 has no bit and therefore never collides.
int ElementAttributeCodeDialog::NumberPairBit(int digit)
{
    switch (digit) {
    case 1:
    case 9: return 1;
    case 2:
    case 8: return 2;
    case 3:
    case 7: return 4;
    case 4:
    case 6: return 8;
    case 5: return 16;
    default: return 0;
    }
}

// The two forms share most ids but not all: the button alone has the radius, name and Copies
// controls, the notch alone has Pass2. Code that serves both has to test the form or the control's
// presence.
platform::DialogTemplate ElementAttributeCodeDialog::BuildTemplate() const
{
    const bool button = m_form == 1;
    platform::DialogTemplate t;
    t.caption = button ? "Button" : "Notch attributes";
    t.rect = {0, 0, 470, 400};
    const auto group = static_cast<uint32_t>(platform::kStyleGroup);
    // The argument first puts the group style on a radio, so that a new group starts with it.
    auto radio = [&](int id, const char* text, int x, int y, bool first = false) {
        AddControl(t, id, ControlKind::RadioButton, text, {x, y, x + 140, y + 20}, first ? group : 0u);
    };
    AddControl(t, -1, ControlKind::Static, button ? "Number" : "Stripe number", {10, 12, 110, 30});
    AddControl(t, NumberEdit, ControlKind::Edit, "", {115, 10, 150, 32});
    AddControl(t, StyleGroup, ControlKind::Static, button ? "Style" : "Stripe method", {10, 42, 150, 60});
    radio(Style0, "Standard", 10, 62, true);
    radio(Style5, "Style 5", 10, 84);
    radio(Style6, "Style 6", 10, 106);
    radio(Style7, "Style 7", 10, 128);
    AddControl(t, -1, ControlKind::Static, button ? "Output pass" : "Cut time", {160, 12, 300, 30});
    radio(Pass1, button ? "Pass 1" : "First", 160, 32, true);
    radio(Pass3, button ? "Pass 3" : "Last", 160, 54);
    if (!button)
        radio(Pass2, "Middle", 160, 76);
    radio(PassKeep, "Unchanged", 160, 98);
    AddControl(t, -1, ControlKind::Static, button ? "Kind" : "Operation", {310, 12, 460, 30});
    radio(Kind0, button ? "Button" : "Cut", 310, 32, true);
    radio(Kind1, button ? "Cross" : "Draw", 310, 54);
    radio(Kind2, "Drill", 310, 76);
    radio(Kind3, "Second drill", 310, 98);
    radio(Kind4, "Punch", 310, 120);
    radio(Kind9, "None", 310, 142);
    radio(Kind7, button ? "Kind 7" : "Unchanged", 310, 164);
    AddControl(t, -1, ControlKind::Static, "Stop", {10, 160, 150, 178});
    radio(Hundreds0, "No stop", 10, 180, true);
    radio(Hundreds9, "Stop before", 10, 202);
    radio(Hundreds8, "Stop after", 10, 224);
    radio(Hundreds5, "Unchanged", 10, 246);
    if (button) {
        AddControl(t, -1, ControlKind::Static, "Radius", {160, 190, 240, 208});
        AddControl(t, HalfSizeEdit, ControlKind::Edit, "", {245, 188, 330, 210});
        AddControl(t, -1, ControlKind::Static, "Name", {160, 222, 240, 240});
        AddControl(t, NameCombo, ControlKind::ComboBox, "", {245, 220, 460, 320});
        AddControl(t, NameListNote, ControlKind::Static, "Marked point", {160, 250, 460, 268});
    }
    AddControl(t, LayerLabel, ControlKind::Static, "Layer", {160, 282, 240, 300});
    AddControl(t, LayerCombo, ControlKind::ComboBox, "", {245, 280, 460, 380});
    if (button)
        AddControl(t, ApplyButton, ControlKind::Button, "Copies...", {10, 360, 110, 388});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {270, 360, 360, 388});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {370, 360, 460, 388});
    return t;
}

// A control missing from this form counts as unchecked, so OnOK can ask about any radio in either
// form.
bool ElementAttributeCodeDialog::Checked(int id) const
{
    return GetDlgItem(id) && IsDlgButtonChecked(id) == platform::BST_CHECKED;
}

void ElementAttributeCodeDialog::Check(int id)
{
    if (GetDlgItem(id))
        CheckDlgButton(id, platform::BST_CHECKED);
}

// An id outside the group, such as 0, clears all of its radios.
void ElementAttributeCodeDialog::CheckOneOf(std::initializer_list<int> group, int id)
{
    for (int g : group)
        if (GetDlgItem(g))
            CheckDlgButton(g, g == id ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

bool ElementAttributeCodeDialog::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    const bool button = m_form == 1;
    const bool one = !m_several;
    // Without a code the dialog starts from 0, which for a single element means number 0, standard
    // style and no stop.
    const int code = m_code ? *m_code : 0;
    GetDlgItem(NumberEdit)->LimitText(1);
    SetDlgItemText(NumberEdit, std::to_string(code % 10));

    const int t = Digit(code, 1000);
    // A style digit other than 5, 6 or 7 shows as standard.
    CheckOneOf(StyleRadios, t == 5 ? Style5 : t == 6 ? Style6 : t == 7 ? Style7 : Style0);

    // Older codes kept the pass in the hundreds digit.
    const int h = Digit(code, 100);
    // A hundreds digit of 1 to 4 overrides this digit and also tells the stop: 1 and 2 before, 3
    // and 4 after. A single element's 310 thus shows pass 1, kind 1 and stop after, and OnOK
    // writes it as 10810 if nothing is touched.
    int p = Digit(code, 10000);
    if (h == 1 || h == 3)
        p = 1;
    else if (h == 2 || h == 4)
        p = 3;
    // With several elements each group starts at "unchanged".
    int pass = 0;
    // For a single element, pass digit 0 becomes the form's default, Middle for a notch and Pass 1
    // for a button. A button with digit 2 matches no case and shows no mark.
    if (!one)
        pass = PassKeep;
    else if (!button && (p == 0 || p == 2))
        pass = Pass2;
    else if (p == 1 || (button && p == 0))
        pass = Pass1;
    else if (p == 3)
        pass = Pass3;
    CheckOneOf(PassRadios, pass);

    const int d = Digit(code, 10);
    int kind = 0;
    if (!button) {
        kind = !one ? Kind7 : d == 1 ? Kind1 : d == 4 ? Kind4 : d == 9 ? Kind9 : Kind0;
    } else {
        kind = d == 9 ? Kind9 : d == 0 ? Kind0 : d == 2 ? Kind2 : d == 3 ? Kind3 : Kind1;
        // With a template piece the button's values can be looked at, but the OK and Copies
        // buttons are locked.
        if (m_template) {
            GetDlgItem(ApplyButton)->EnableWindow(false);
            GetDlgItem(platform::IDOK)->EnableWindow(false);
        }
        m_nameCombo->Initialize(NameCombo, this, NameListType);
        SetDlgItemText(NameCombo, m_name);
        if (m_size) {
            // The edit shows a radius, half the stored size. Its text is remembered so that OnOK
            // can tell an edited radius from an untouched one.
            m_shownHalfSize = FormatLength(*m_size / 2.0);
            SetDlgItemText(HalfSizeEdit, m_shownHalfSize);
        }
        GetDlgItem(NameListNote)->ShowWindow(m_nameList && one ? platform::SW_SHOW : platform::SW_HIDE);
    }
    CheckOneOf(KindRadios, kind);

    int hundreds = Hundreds5;
    // Digits 1, 2 and 9 show as before, 3, 4 and 8 as after, and anything else as no stop.
    if (one)
        hundreds = (h == 1 || h == 2 || h == 9)   ? Hundreds9
                   : (h == 3 || h == 4 || h == 8) ? Hundreds8
                                                  : Hundreds0;
    CheckOneOf(HundredsRadios, hundreds);

    // The "unchanged" choices show only while several elements are edited.
    for (int id : {static_cast<int>(PassKeep), static_cast<int>(Kind7), static_cast<int>(Hundreds5)})
        if (platform::Window* w = GetDlgItem(id))
            w->ShowWindow(one ? platform::SW_HIDE : platform::SW_SHOW);
    // Number and style are locked while several elements are edited. OnOK still reads them, so the
    // code it writes carries the number and style shown here.
    if (!one)
        for (int id : {static_cast<int>(NumberEdit), static_cast<int>(StyleGroup), static_cast<int>(Style0),
                       static_cast<int>(Style5), static_cast<int>(Style6), static_cast<int>(Style7)})
            GetDlgItem(id)->EnableWindow(false);

    std::string layer;
    // A layer of -1 stands for none and leaves the text empty.
    if (one && m_layer && *m_layer != -1)
        get_text_layer(layer, *m_layer, 0);
    SetDlgItemText(LayerCombo, layer);
    // With several elements or no layer given the combo is locked, and OnOK leaves the layer alone
    // under the same condition.
    if (!one || !m_layer) {
        GetDlgItem(LayerCombo)->EnableWindow(false);
        GetDlgItem(LayerLabel)->EnableWindow(false);
    }
    m_layerCombo->Initialize(LayerCombo, this, LayerListType);
    return true;
}

bool ElementAttributeCodeDialog::OnCommand(int id, int code)
{
    // The callback gets the dialog while it is still open, and the command then goes on to the
    // base class as well.
    if (id == ApplyButton) {
        if (m_apply)
            m_apply(*this);
        return CInMemoryDialog::OnCommand(id, code);
    }
    // A radio clicked takes the mark from the others of its group.
    for (auto group : {StyleRadios, PassRadios, KindRadios, HundredsRadios})
        if (Contains(group, id) && code == platform::BN_CLICKED) {
            // Returning true keeps the click from the base class; other notices from the same
            // radios do reach it.
            CheckOneOf(group, id);
            return true;
        }
    return CInMemoryDialog::OnCommand(id, code);
}

void ElementAttributeCodeDialog::OnOK()
{
    const bool button = m_form == 1;
    const std::string typed = platform::Trim(GetDlgItemText(NumberEdit));
    // Only the first character counts, and an empty edit or anything but a digit there means 0.
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // have.
    const int units =
        !typed.empty() && std::isdigit(static_cast<unsigned char>(typed[0])) ? typed[0] - '0' : 0;
    // Tested before anything is written: a number already taken is reset to 0 and the dialog stays
    // open with the caller's values untouched. Number 0 gives no bit and passes.
    if (m_used & NumberPairBit(units)) {
        SetDlgItemText(NumberEdit, "0");
        CallHook(ModelHooks().AppMessageBox, 0,
                 LoadResText(UsedNumberStringId, "Another element already has this number or its pair."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION));
        return;
    }
    // Builds the code digit by digit, the reverse of OnInitDialog. Number 3, style 5, pass 1, kind
    // 2 and stop before add up to 3 + 5000 + 10000 + 20 + 900 = 15923.
    int code = units;
    // The style counts only together with a number: with number 0 the thousands digit stays 0 even
    // if Style 6 is marked.
    if (units != 0)
        code += Checked(Style5) ? 5000 : Checked(Style6) ? 6000 : Checked(Style7) ? 7000 : 0;
    if (!button && Checked(Pass2))
        code += 20000;
    else
        code += Checked(Pass1) ? 10000 : Checked(Pass3) ? 30000 : 0;
    code += Checked(Kind1)   ? 10
            : Checked(Kind2) ? 20
            : Checked(Kind3) ? 30
            : Checked(Kind4) ? 40
            : Checked(Kind7) ? 70
            : Checked(Kind9) ? 90
                             : 0;
    // Unchanged gives digit 5 here, as Kind7 gives 7 in the tens, while an unchanged pass adds
    // nothing and leaves its digit 0.
    code += Checked(Hundreds5) ? 500 : Checked(Hundreds9) ? 900 : Checked(Hundreds8) ? 800 : 0;

    // A typed radius is doubled back into a size, so 0.4 stores 0.8. The limit of 0.001 applies to
    // the size, not the radius, and catches negative input too.
    if (m_size && button) {
        double half = 0.0;
        // An untouched radius keeps the size as it was (not as rounded for showing), and
        // an unreadable one keeps it too.
        double size = *m_size;
        if (GetDlgItemText(HalfSizeEdit) != m_shownHalfSize && GetDlgItemLength(*this, HalfSizeEdit, half))
            size = half * 2.0;
        // No size at all (0 given or typed) is the default button's.
        *m_size = size < 0.001 ? DefaultButtonSize() : size;
    }
    // The name is cut to 128 characters as in the constructor; it stays in m_name, not in a
    // variable of the caller.
    if (button) {
        m_name = GetDlgItemText(NameCombo).substr(0, 128);
        m_nameCombo->CloseAndAddString(m_name);
    }
    const std::string layer = platform::Trim(GetDlgItemText(LayerCombo).substr(0, 80));
    // The layer is written for a single element only. An empty text is looked up as well, while
    // the combo's list gets only texts that aren't empty.
    if (!m_several && m_layer)
        *m_layer = check_text_layer(layer.c_str());
    if (!layer.empty())
        m_layerCombo->CloseAndAddString(layer);
    // Stored before the dialog closes, so the caller finds the size, layer and code all in place
    // after OK.
    if (m_code)
        *m_code = code;
    EndDialog(platform::IDOK);
}
