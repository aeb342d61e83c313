#include "patrona/rulebar/RuleComboBox.h"

#include <cctype>
#include <string>

#include "platform/clock.h"
#include "platform/controlkeys.h"
#include "platform/ui.h"

void CRuleComboBox::Attach(platform::Window* list)
{
    Detach();
    m_list = list;
    if (m_list)
        platform::SetKeyReleaseHandler(
            m_list, [this](int vk) { OnKeyUp(vk, static_cast<uint32_t>(platform::MillisecondsOfDay())); });
}

void CRuleComboBox::Detach()
{
    if (m_list)
        platform::SetKeyReleaseHandler(m_list, nullptr);
    m_list = nullptr;
}

int CRuleComboBox::FindPrefix(const platform::Window& list, int after, const char* text)
{
    const int n = list.GetCount();
    const std::string prefix = text;
    if (n <= 0 || prefix.empty())
        return -1;
    const int start = after < 0 || after >= n ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const std::string item = list.GetItemText(i);
        if (item.size() < prefix.size())
            continue;
        bool same = true;
        for (std::size_t c = 0; c < prefix.size() && same; ++c)
            same = std::tolower(static_cast<unsigned char>(item[c])) ==
                   std::tolower(static_cast<unsigned char>(prefix[c]));
        if (same)
            return i;
    }
    return -1;
}

void CRuleComboBox::Select(const char* text)
{
    if (!m_list)
        return;
    const int found = FindPrefix(*m_list, m_list->GetCurSel(), text);
    if (found < 0)
        return;
    m_list->SetCurSel(found);
    // The bar shows the rule it now lists as selected.
    m_list->NotifyParent(platform::CBN_SELCHANGE);
}

void CRuleComboBox::OnKeyUp(int vk, uint32_t now)
{
    // Keys without a character (shift, arrows, function keys) neither search nor break
    // the search text; the list handles them itself.
    if (vk < 0x20 || vk > 0x7E)
        return;
    const char c = static_cast<char>(vk);
    if (now - m_lastKeyTime < QuickKeyMilliseconds && m_typedCount > 0 && m_typedCount < MaxTyped) {
        m_searchText[m_typedCount++] = c;
        m_searchText[m_typedCount] = '\0';
        Select(m_searchText);
    } else {
        m_searchText[0] = c;
        m_searchText[1] = '\0';
        m_typedCount = 1;
        // A drop-down list's own answer to a key: the next entry with that initial.
        Select(m_searchText);
    }
    m_lastKeyTime = now;
}
