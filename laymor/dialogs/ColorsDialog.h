// The COLORS dialog ("Color selection"): the ten general colours, the colours of the
// colour keys (sizes, styles, materials) and the bundle colours of a size, each page a
// list of names with their colours and the 126-colour palette to pick from.
#pragma once

#include <string>
#include <vector>

#include "laymor/output/ColorKeys.h"
#include "platform/ui.h"

namespace laymor {

enum ColorsItem : int {
    IdcColorsName = 1502,
    IdcColorsList = 1503,
    IdcColorsPalette = 1504,
    IdcColorsAdd = 1507,
    IdcColorsDelete = 1508,
    IdcColorsGeneral = 1511,
    IdcColorsSizes = 1512,
    IdcColorsBundles = 1513,
    IdcColorsBundleSize = 4508,
};

class CColorsDialog : public platform::Dialog {
public:
    enum Page : int { PageGeneral = 0, PageSizes = 1, PageBundles = 2 };
    explicit CColorsDialog(platform::Window* owner);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnDrawItem(platform::DrawItem& item) override;
    void OnOK() override;

    int CurrentPage() const { return m_page; }
    // The names and colours the current page lists.
    const std::vector<ColorKey>& Items() const { return m_items; }

private:
    bool PiecesLoaded() const;
    void ShowPage(int page);
    void StorePage();
    void FillList();
    void SelectItem(int index);
    void SelectPaletteColor(platform::Color color);
    void TakeBundleSize(const std::string& text);

    int m_page = PageGeneral;
    int m_index = 0;
    bool m_filling = false;
    std::vector<ColorKey> m_items;
    std::vector<ColorKey> m_sizes;
};

}  // namespace laymor
