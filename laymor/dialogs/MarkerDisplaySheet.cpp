/*
 * Edits the marker's 32-bit display word through two pages of check boxes, each tied to its bits
 * by a table. Both pages start with a copy of the whole word; a page's OnOK rebuilds its copy from
 * its boxes and marks it confirmed. The sheet's OnOk joins the two words, so the pages must have
 * handled OK before it.
 */
#include "laymor/dialogs/MarkerDisplaySheet.h"

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "platform/profile.h"

namespace laymor {

namespace {

constexpr int kSheetCaption = 61403;
constexpr int kHelpButton = 9;

std::uint32_t ShowMode() { return static_cast<std::uint32_t>(Marker().MarkerDisplayFlags); }

}  // namespace

const ShowModeBoxes& PiecesPageBoxes()
{
    // Box ids are unique only within a page: 1017 is bit 0x1000000 here and 0x40000 on the
    // Internals page. The pages keep a reference to their table, which is why it is static.
    static const ShowModeBoxes boxes = {
        {1000, 0x1},       {1001, 0x2},       {1002, 0x4},       {1003, 0x10},
        {1004, 0x20},      {1005, 0x40},      {1006, 0x80},      {1017, 0x1000000},
        {1018, 0x2000000}, {1021, 0x4000000}, {4478, 0x8000000}, {4477, 0x40000000},
    };
    return boxes;
}

const ShowModeBoxes& InternalsPageBoxes()
{
    // Together these bits make up kInternalsShowMask, 0x80FDF700. A box added here needs its bit
    // in the mask too, or an unopened page would lose it.
    static const ShowModeBoxes boxes = {
        {1007, 0x100},    {1011, 0x200},    {1012, 0x400},    {1009, 0x1000},   {1008, 0x2000},
        {1010, 0x4000},   {1013, 0x8000},   {1014, 0x10000},  {1017, 0x40000},  {1023, 0x80000},
        {1015, 0x100000}, {1016, 0x200000}, {1019, 0x400000}, {1020, 0x800000}, {1022, 0x80000000u},
    };
    return boxes;
}

CShowModePage::CShowModePage(int templateId, const char* caption, const ShowModeBoxes& boxes,
                             std::uint32_t word)
    : platform::PropertyPage(templateId, caption), m_boxes(boxes), m_word(word)
{}

bool CShowModePage::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    for (const auto& [id, bit] : m_boxes)
        CheckDlgButton(id, (m_word & bit) ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    return true;
}

void CShowModePage::OnOK()
{
    m_word = 0;
    for (const auto& [id, bit] : m_boxes)
        if (IsDlgButtonChecked(id) == platform::BST_CHECKED)
            m_word |= bit;
    m_confirmed = true;
}

CMarkerDisplaySheet::CMarkerDisplaySheet(platform::Window* parent)
    : CLumPropSheet(kSheetCaption, parent, 0), m_pieces(139, "Pieces", PiecesPageBoxes(), ShowMode()),
      m_internals(140, "Internals", InternalsPageBoxes(), ShowMode())
{
    AddPage(&m_pieces);
    AddPage(&m_internals);
}

bool CMarkerDisplaySheet::OnInitDialog()
{
    CLumPropSheet::OnInitDialog();
    if (platform::Window* help = GetDlgItem(kHelpButton))
        help->ShowWindow(platform::SW_HIDE);
    return true;
}

int CMarkerDisplaySheet::OnOk()
{
    const std::uint32_t old = ShowMode();
    std::uint32_t word = m_pieces.Confirmed() ? m_pieces.Word() : 0;
    // An Internals page never shown keeps the internals bits it started with.
    const std::uint32_t internals =
        m_internals.Confirmed() ? m_internals.Word() : m_internals.Word() & kInternalsShowMask;
    word |= internals;
    Marker().MarkerDisplayFlags = static_cast<std::int32_t>(word);
    if (word != old) {
        NoteBoardChanged();
    }
    platform::WriteProfileStruct(platform::kVelmoraIni, kMarkerSettingsSection, "ShowMode", &word,
                                 sizeof word);
    return 1;
}

}  // namespace laymor
