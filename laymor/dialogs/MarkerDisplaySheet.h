// The marker display sheet (View > Pieces on Marker, F10; caption string 61403): how the
// pieces and their texts are drawn (page "Pieces", 139) and which internal objects are
// drawn (page "Internals", 140), the bits of the marker's display word.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "lumdialogs/LumPropSheet.h"

namespace laymor {

// The bits of the Internals page.
inline constexpr std::uint32_t kInternalsShowMask = 0x80FDF700u;

// A page's boxes: control id and display bit.
using ShowModeBoxes = std::vector<std::pair<int, std::uint32_t>>;
const ShowModeBoxes& PiecesPageBoxes();
const ShowModeBoxes& InternalsPageBoxes();

class CShowModePage : public platform::PropertyPage {
public:
    CShowModePage(int templateId, const char* caption, const ShowModeBoxes& boxes, std::uint32_t word);
    bool OnInitDialog() override;
    // The page's word rebuilt from its boxes alone.
    void OnOK() override;

    std::uint32_t Word() const { return m_word; }
    bool Confirmed() const { return m_confirmed; }

private:
    const ShowModeBoxes& m_boxes;
    std::uint32_t m_word;
    bool m_confirmed = false;
};

class CMarkerDisplaySheet : public CLumPropSheet {
public:
    explicit CMarkerDisplaySheet(platform::Window* parent);
    bool OnInitDialog() override;
    // The display word from the pages; the board repainted when it changed; "ShowMode"
    // written. 1.
    int OnOk() override;

    CShowModePage& PiecesPage() { return m_pieces; }
    CShowModePage& InternalsPage() { return m_internals; }

private:
    CShowModePage m_pieces;
    CShowModePage m_internals;
};

}  // namespace laymor
