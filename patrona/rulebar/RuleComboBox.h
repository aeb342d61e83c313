#pragma once
// The rule list of the rule library bar: a drop-down list that jumps to a rule while the
// user types the beginning of its name quickly. Keys released less than half a second
// apart build a search text of up to eight characters; a slower key, or a ninth quick
// one, starts a new search with that key alone.

#include <cstdint>

namespace platform {
class Window;
}

class CRuleComboBox {
public:
    static constexpr unsigned QuickKeyMilliseconds = 500;
    static constexpr int MaxTyped = 8;

    CRuleComboBox() = default;
    ~CRuleComboBox() { Detach(); }
    CRuleComboBox(const CRuleComboBox&) = delete;
    CRuleComboBox& operator=(const CRuleComboBox&) = delete;

    // Takes the key releases of the list control (none: stops); each selection it makes
    // is reported to the list's parent as a selection change.
    void Attach(platform::Window* list);
    void Detach();
    // A key (its virtual-key code) released at a tick count in milliseconds.
    void OnKeyUp(int vk, uint32_t now);
    const char* SearchText() const { return m_searchText; }
    int TypedCount() const { return m_typedCount; }

    // The first entry after `after` (wrapping) that begins with text, without regard to
    // case; -1 when none.
    static int FindPrefix(const platform::Window& list, int after, const char* text);

private:
    void Select(const char* text);

    platform::Window* m_list = nullptr;
    uint32_t m_lastKeyTime = 0;
    int m_typedCount = 0;
    char m_searchText[MaxTyped + 1] = {};
};
