#pragma once
// The colours dialog: one list of what can be coloured (the sizes, or the piece names in
// a design with one size; the program's colour table; the colour mode; the equal-segment
// sets), the 126-colour palette and the five line styles. Apply (and OK) stores the
// list that is shown; switching lists stores the one that was shown first.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/shell/ColourTable.h"

constexpr int CloseButtonStringId = 60336;
constexpr int LineStyleFirstStringId = 60435;
constexpr int SizesListStringId = 4368;
constexpr int PieceNamesListStringId = 60516;

class CColoursDlg final : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 307;
    static constexpr int ItemList = 500, PaletteList = 501, StyleList = 1171, StyleLabel = 1521;
    static constexpr int SizesRadio = 1380, TableRadio = 1381, ModeRadio = 1382, SetsRadio = 1383;
    static constexpr int ApplyButton = 1711;
    enum class Mode { Sizes, Table, ColourMode, Sets };

    explicit CColoursDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    Mode GetMode() const { return m_mode; }
    // Stores the shown list (the Apply button).
    void Apply();

    struct Item {
        std::string name;
        uint32_t colour = 0;
        int style = 0;
        bool circle = false;  // drawn as a circle: the base size, the first colour-mode entry
    };
    const std::vector<Item>& Items() const { return m_items; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void Fill();
    void Store();
    void ShowItem(int index);
    void SelectItem(int index);
    std::string ItemText(const Item& item) const;
    bool OneSize() const;

    Mode m_mode = Mode::Sizes;
    std::vector<Item> m_items;
    std::vector<Item> m_pieceNames;  // a design with one size: its piece names
    std::string m_styleNames[5];
    uint32_t m_palette[ColourPaletteCount] = {};
};

// Runs the dialog modally.
void RunColoursDialog(platform::Window* parent);
