// The prompt dialog.

#include "patrona/dialogs/PromptDlg.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/resources.h"

using platform::ControlKind;

namespace {
enum class IntRead { Nothing, Empty, Number };

// "%d" of the text: blanks, a sign and digits; out-of-range numbers are clamped rather
// than left to the reader's undefined overflow.
IntRead ReadLeadingInt(const std::string& text, int& out)
{
    const char* s = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    if (!*s)
        return IntRead::Empty;
    char* end = nullptr;
    const long long n = std::strtoll(s, &end, 10);
    if (end == s)
        return IntRead::Nothing;
    out = n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
    return IntRead::Number;
}
}  // namespace

std::string PromptString(int id)
{
    std::string text = CallHook(ModelHooks().LoadResString, std::string(), id);
    return text.empty() ? platform::ResText(id) : text;
}

CPromptDlg::CPromptDlg(platform::Window* parent) : CInMemoryDialog() { SetOwner(parent); }

platform::DialogTemplate CPromptDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Patrona";
    t.rect = {0, 0, 320, 110};
    AddControl(t, PromptText, ControlKind::Static, "", {10, 10, 310, 44});
    AddControl(t, ValueEdit, ControlKind::Edit, "", {10, 46, 310, 68});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {140, 76, 220, 102});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {230, 76, 310, 102});
    return t;
}

void CPromptDlg::DoDataExchange(platform::DataExchange& dx)
{
    platform::DDX_Text(dx, ValueEdit, m_value);
    platform::DDX_Text(dx, PromptText, m_prompt);
}

void CPromptDlg::OnOK()
{
    m_confirmed = 1;
    CInMemoryDialog::OnOK();
}

void CPromptDlg::OnCancel()
{
    m_confirmed = 0;
    CInMemoryDialog::OnCancel();
}

void CPromptDlg::Run(int promptId)
{
    m_prompt = PromptString(promptId);
    // A dialog that cannot open counts as cancelled.
    m_confirmed = 0;
    DoModal();
}

int CPromptDlg::AskText(int promptId, std::string& text)
{
    m_value = text;
    Run(promptId);
    text = m_value;
    return m_confirmed;
}

int CPromptDlg::AskInt(int promptId, int* value)
{
    Run(promptId);
    int number = 0;
    switch (ReadLeadingInt(m_value, number)) {
    case IntRead::Nothing: return 0;
    case IntRead::Empty: return m_confirmed;
    case IntRead::Number:
        if (m_confirmed && value)
            *value = number;
        return m_confirmed;
    }
    return 0;
}

int CPromptDlg::AskLength(int promptId, double* cm)
{
    m_value = FormatLength(cm ? *cm : 0.0);
    Run(promptId);
    if (!m_confirmed || !cm)
        return 0;
    return ParseLength(m_value.substr(0, 31), cm);
}
