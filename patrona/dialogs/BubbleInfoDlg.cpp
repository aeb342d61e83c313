/*
 * Lets the user choose which lines the board's bubbles show, as bits of one 32-bit word. Four
 * fixed tables tie each check box to its bit, and the same tables drive the layout, the ticking of
 * the boxes and the gathering of the result. RunBubbleInfoDialog hands the current word to the
 * dialog, OnOK rebuilds it from the boxes and writes it out, and only then does the program's own
 * copy change. No bit and no check box id occurs twice in the tables, which the shared word and
 * the single dialog depend on.
 */
#include "patrona/dialogs/BubbleInfoDlg.h"

#include <array>

#include "misc/Buble.h"
#include "patrona/canvas/BubbleInfo.h"
#include "patrona/canvas/Hover.h"
#include "patrona/piece/ModelHooks.h"

using platform::ControlKind;

// Name (0x2) and Angle (0x10) checked in the points group give 0x12. Bits of other groups never
// appear, so the results of all groups can be joined by OR.
uint32_t CBubblePage::GetBits(const platform::Dialog& dialog) const
{
    uint32_t bits = 0;
    for (const CBubbleCheck& c : m_checks)
        if (dialog.IsDlgButtonChecked(c.checkId))
            bits |= c.bit;
    return bits;
}

// The reverse of GetBits. Bits that belong to other groups are ignored, so each page can be given
// the whole word.
void CBubblePage::CheckFrom(platform::Dialog& dialog, uint32_t word) const
{
    for (const CBubbleCheck& c : m_checks)
        dialog.CheckDlgButton(c.checkId, (word & c.bit) != 0 ? 1 : 0);
}

// For the points group this gives 0x1000001F.
uint32_t CBubblePage::Mask() const
{
    uint32_t mask = 0;
    for (const CBubbleCheck& c : m_checks)
        mask |= c.bit;
    return mask;
}

// The boxes in the order their lines appear in the bubble.
const CBubblePage& CBubblePointPage()
{
    // The table is built on the first call and lives until the program ends, so pointers to it
    // stay valid. Rows may be moved to change the order on screen, but the bits must stay as they
    // are, because the word is stored between runs.
    static const CBubblePage page(496, 60523, "Points",
                                  {{0x2, 1606, "Name"},
                                   {0x1, 1603, "Grade point number"},
                                   {0x4, 1591, "Curve or corner point"},
                                   {0x10, 464, "Angle"},
                                   {0x8, 138, "Seam width"},
                                   {0x10000000, 1649, "Grade rule"}});
    return page;
}

const CBubblePage& CBubbleNotchPage()
{
    static const CBubblePage page(497, 60524, "Notches",
                                  {{0x400, 1626, "Name"},
                                   {0x100, 1612, "Kind"},
                                   {0x80, 1611, "Layer"},
                                   {0x200, 1629, "Output pass"},
                                   {0x20, 1619, "Style"},
                                   {0x40, 24183, "Position class"},
                                   {0x4000, 482, "Angle"},
                                   {0x2000, 481, "Width"},
                                   {0x1000, 1625, "Length"},
                                   {0x800, 1623, "Cut time"}});
    return page;
}

const CBubblePage& CBubbleButtonPage()
{
    // The grade rule lines lie apart from the other bits of their groups: bit 28 for points, 29
    // for darts and 30 here. With them the four tables use all 31 bits below the top one, so there
    // is no bit left for another line.
    static const CBubblePage page(498, 60525, "Buttons",
                                  {{0x8000, 1621, "Name"},
                                   {0x80000, 1618, "Kind"},
                                   {0x40000, 1613, "Layer"},
                                   {0x200000, 1617, "Style"},
                                   {0x10000, 1058, "Position class"},
                                   {0x100000, 1614, "Size"},
                                   {0x20000, 1620, "Output pass"},
                                   {0x40000000, 1647, "Grade rule"}});
    return page;
}

const CBubblePage& CBubbleDartPage()
{
    static const CBubblePage page(499, 60526, "Darts",
                                  {{0x400000, 1622, "Name"},
                                   {0x2000000, 1610, "Depth"},
                                   {0x4000000, 1630, "Kind"},
                                   {0x1000000, 1609, "Layer"},
                                   {0x800000, 1007, "Second value"},
                                   {0x8000000, 1391, "First value"},
                                   {0x20000000, 1648, "Grade rule"}});
    return page;
}

namespace {

// The order decides the place in the dialog: points and notches above, buttons and darts below.
std::array<const CBubblePage*, 4> Pages()
{
    return {&CBubblePointPage(), &CBubbleNotchPage(), &CBubbleButtonPage(), &CBubbleDartPage()};
}

}  // namespace

CBubbleInfoDlg::CBubbleInfoDlg(platform::Window* parent, int word) : m_word(word) { m_owner = parent; }

platform::DialogTemplate CBubbleInfoDlg::BuildTemplate() const
{
    platform::DialogTemplate t{"Bubble information", {0, 0, 600, 560}, {}, false};
    // Two groups a row, each a column of boxes.
    const auto pages = Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        const CBubblePage& page = *pages[i];
        // The remainder gives the column and the quotient the row. Darts, at index 3, start at x
        // 305 and y 260 and end at y 500, above the buttons at 520.
        const int x = 10 + static_cast<int>(i % 2) * 295;
        const int y = 10 + static_cast<int>(i / 2) * 250;
        AddControl(t, 0, ControlKind::GroupBox, LoadResText(page.CaptionId(), page.Caption()),
                   {x, y, x + 285, y + 240});
        // Boxes stand 21 apart in a frame 240 high. The ten notch boxes end at 233, so an eleventh
        // would run out of the frame.
        int row = y + 24;
        for (const CBubbleCheck& c : page.Checks()) {
            AddControl(t, c.checkId, ControlKind::CheckBox, c.text, {x + 12, row, x + 275, row + 20});
            row += 21;
        }
    }
    AddControl(t, NoBubblesCheck, ControlKind::CheckBox, "Show &no bubbles", {10, 520, 300, 545});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {410, 520, 490, 545});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {510, 520, 590, 545});
    return t;
}

bool CBubbleInfoDlg::OnInitDialog()
{
    // A bubble on the screen was made from the old word: the next one uses the new.
    HoverTarget().bubble.reset();
    CInMemoryDialog::OnInitDialog();
    const auto word = static_cast<uint32_t>(m_word);
    for (const CBubblePage* page : Pages())
        page->CheckFrom(*this, word);
    // The boxes of the lines are ticked even when bubbles are off, so the choice of lines survives
    // switching them off and on.
    CheckDlgButton(NoBubblesCheck, (word & BubblesOffBit) != 0 ? 1 : 0);
    return true;
}

void CBubbleInfoDlg::OnOK()
{
    uint32_t word = 0;
    for (const CBubblePage* page : Pages())
        word |= page->GetBits(*this);
    if (IsDlgButtonChecked(NoBubblesCheck))
        word |= BubblesOffBit;
    // With the top bit set the stored int is negative, which RunBubbleInfoDialog uses as its test.
    m_word = static_cast<int>(word);
    WriteBubbleInfoFlags(m_word);
    EndDialog(platform::IDOK);
}

int RunBubbleInfoDialog(platform::Window* parent)
{
    CBubbleInfoDlg dialog(parent, BubbleSettings().BubbleInfoFlags);
    // Cancel leaves both the stored word and the program's settings as they were.
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    BubbleSettings().BubbleInfoFlags = dialog.GetWord();
    // The sign stands for the top bit: 0x12 is positive and enables the bubbles, 0x80000012 is
    // negative and disables them. A word of 0, with no line chosen, still counts as enabled.
    BubbleSettings().BubblesEnabled = BubbleSettings().BubbleInfoFlags >= 0 ? 1 : 0;
    return 1;
}
