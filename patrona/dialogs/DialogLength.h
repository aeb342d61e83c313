#pragma once
// Lengths typed into dialog items, read in the current unit (grading/LengthUnits.h).

namespace platform {
class Window;
}

// A dialog item's text (its first 29 characters) read as a length in the unit.
int GetDlgItemLength(const platform::Window& dialog, int item, double& cm, int unit = -1);

#include <map>
#include <string>
#include <utility>

// The exact values behind number fields a dialog writes rounded to the unit's places. While
// a field holds the text it was given, it stands for its value; a text typed over it stands
// for itself (Forget it when the user types).
class CShownNumbers {
public:
    void Wrote(int item, std::string text, double value) { m_shown[item] = {std::move(text), value}; }
    void Forget(int item) { m_shown.erase(item); }
    // The value written into the item, while `text` is what was written.
    bool Exact(int item, const std::string& text, double& value) const
    {
        const auto it = m_shown.find(item);
        if (it == m_shown.end() || it->second.first != text)
            return false;
        value = it->second.second;
        return true;
    }

private:
    std::map<int, std::pair<std::string, double>> m_shown;
};
