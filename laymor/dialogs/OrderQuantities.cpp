/*
 * Works on the shared marker state: two free functions turn style and size indexes into a label
 * and refill the pieces' quantities, and a dialog asks which parts of the marker to plot. DoModal
 * counts the blocks before a window exists, OnInitDialog uses those counts to enable the
 * single-block choice, and OnOK folds the checked button and the block found into one number.
 */
#include "laymor/dialogs/OrderQuantities.h"

#include <filesystem>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Styles.h"

namespace laymor {

namespace {

// The radio buttons and their pictures, in the same order.
constexpr int kPlotButtons[] = {IdcPlotAllNested, IdcPlotWithoutBlocks, IdcPlotWithBlockSpaces,
                                IdcPlotAllBlocks, IdcPlotSelectedBlock};
constexpr int kPlotPictures[] = {1205, 1201, 1202, 1203, 1204};

}  // namespace

std::string StyleSizeLabel(int styleIndex, int sizeIndex)
{
    const StyleTable& styles = Marker().Styles;
    if (styleIndex < 0 || styleIndex >= styles.count)
        return {};
    const StyleEntry& style = styles.styles[static_cast<size_t>(styleIndex)];
    const std::string path = style.path;
    // "***Shirt" gives "Shirt" and "orders/Shirt.x" also gives "Shirt"; with a size named "M" the
    // label becomes "Shirt:M".
    std::string label =
        path.rfind("***", 0) == 0 ? path.substr(3) : std::filesystem::path(path).stem().string();
    // A size index outside either limit is no error: the label then has no size part.
    if (sizeIndex >= 0 && sizeIndex < style.sizeCount && sizeIndex < kMaxSizesPerStyle)
        label += std::string(":") + style.sizes[sizeIndex].name;
    return label;
}

void RecomputePieceQuantities(int styleIndex)
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* piece = m.Pieces.handles[static_cast<size_t>(i)];
        // A piece with a negative style index is skipped even when all styles are asked for.
        if (piece == nullptr || piece->styleIndex < 0 || (styleIndex >= 0 && piece->styleIndex != styleIndex))
            continue;
        if (IsComposite(piece)) {
            piece->quantity = 0;
            piece->placedCount = 0;
            piece->name[0] = '\0';
            continue;
        }
        const int q = piece->quantityPerGarment;
        const StyleEntry* style = piece->styleIndex < m.Styles.count
                                      ? &m.Styles.styles[static_cast<size_t>(piece->styleIndex)]
                                      : nullptr;
        // A negative quantity does not depend on the size's bundles, so it is converted before
        // style and size are looked at, with 0 for the bundles.
        if (q < 0)
            piece->quantity = QuantityForBundles(q, 0);
        else if (style == nullptr || piece->sizeIndex < 0 || piece->sizeIndex >= style->sizeCount)
            piece->quantity = q;
        else
            piece->quantity = QuantityForBundles(q, style->sizes[piece->sizeIndex].bundles);
    }
}

CBlockFusePlotDlg::CBlockFusePlotDlg(platform::Window* parent)
    : platform::Dialog(std::string("BLOCK_FUSE_PLOT"), parent)
{}

int CBlockFusePlotDlg::DoModal()
{
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<size_t>(i)];
        if (!(item.flags & ItemIsBlock))
            continue;
        ++m_blocks;
        // The first selected block stores its index and a further one turns it into -2: with items
        // 3 and 7 selected the value goes -1, 3, -2. m_firstBlock notes only an unselected block.
        if (item.flags & ItemSelected)
            m_selectedBlock = m_selectedBlock == -1 ? i : -2;
        else if (m_firstBlock < 0)
            m_firstBlock = i;
    }
    // Without blocks there is nothing to ask: the marker is plotted without them.
    if (m_blocks == 0)
        return 1;
    return platform::Dialog::DoModal();
}

bool CBlockFusePlotDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    for (int id : kPlotButtons)
        CheckDlgButton(id, id == IdcPlotAllNested ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // With a single block this choice would equal "all blocks", so it needs two or more and
    // exactly one selected.
    if (platform::Window* one = GetDlgItem(IdcPlotSelectedBlock))
        one->EnableWindow(m_blocks >= 2 && m_selectedBlock >= 0);
    ShowPicture(IdcPlotAllNested);
    return true;
}

void CBlockFusePlotDlg::ShowPicture(int button)
{
    for (int i = 0; i < 5; ++i)
        if (platform::Window* picture = GetDlgItem(kPlotPictures[i]))
            picture->ShowWindow(kPlotButtons[i] == button ? platform::SW_SHOW : platform::SW_HIDE);
}

bool CBlockFusePlotDlg::OnCommand(int id, int code)
{
    for (int button : kPlotButtons)
        if (id == button) {
            ShowPicture(id);
            return true;
        }
    return platform::Dialog::OnCommand(id, code);
}

void CBlockFusePlotDlg::OnOK()
{
    int result = -1;
    // The offset of 2 keeps item indexes clear of the results 0 and 1: item 0 gives 2, item 4
    // gives 6.
    if (IsDlgButtonChecked(IdcPlotSelectedBlock) == platform::BST_CHECKED && m_selectedBlock >= 0)
        result = m_selectedBlock + 2;
    else if (IsDlgButtonChecked(IdcPlotAllBlocks) == platform::BST_CHECKED)
        result = m_blocks == 1 ? (m_selectedBlock >= 0 ? m_selectedBlock : m_firstBlock) + 2 : -3;
    else if (IsDlgButtonChecked(IdcPlotWithBlockSpaces) == platform::BST_CHECKED)
        result = -2;
    else if (IsDlgButtonChecked(IdcPlotWithoutBlocks) == platform::BST_CHECKED)
        result = 1;
    EndDialog(result);
}

}  // namespace laymor
