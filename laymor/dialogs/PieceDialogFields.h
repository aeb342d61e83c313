// Small pieces the piece dialogs share: radio groups checked by hand, numbers shown with
// four decimals at most, length fields in the working unit, the piece table locked for the
// length of a loop, and the base of the two modeless information windows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "laymor/marker/MarkerRecords.h"
#include "lumdialogs/ShownNumbers.h"
#include "misc/LumCombo.h"
#include "platform/ui.h"

namespace laymor {

// Checks `checked` and unchecks the other buttons of the group.
void CheckOneOf(platform::Window& dialog, std::initializer_list<int> group, int checked);
bool IsChecked(const platform::Window& dialog, int id);
// The first checked button of the group, 0 when none is.
int CheckedOneOf(const platform::Window& dialog, std::initializer_list<int> group);
void EnableItem(platform::Window& dialog, int id, bool enable);
// The value with the decimals, less its trailing zeros and a trailing point (2.5000 is
// 2.5, 3.0000 is 3).
std::string DecimalText(double value, int decimals);
inline std::string FourDecimals(double value) { return DecimalText(value, 4); }
// A length typed in the working linear unit, in centimetres; false when it does not read.
bool ReadLengthField(platform::Window& dialog, int item, double* cm);

// A new description text for the piece (none when empty); its net outline, which shares the
// piece's description, refers to the new one.
void SetPieceDescription(PieceRecord* piece, const std::string& text);

// The piece bar, spread window and board refreshed (RefreshMarkerWindows); the board
// drawn again when the display word shows any of the bits.
void RefreshPieceWindows(int bar, int spread, int board);
void RedrawBoardWhenShown(std::uint32_t bits);

// The label text sizes of the dialog's two fields taken (each only above 0.1 cm, the least
// never above the largest), shown again, and stored with "Description parallel to
// baseline" in the program's settings ("MinText", "MaxText", "HorizontalDesc"). A field
// still showing the text it was filled with (shown) keeps the size it was filled from.
void StoreLabelTextSizes(platform::Window& dialog, int minItem, int maxItem, int parallelItem,
                         CShownNumbers& shown);
// The label text sizes shown in the two fields, each kept with the size it stands for.
void ShowLabelTextSizes(platform::Window& dialog, int minItem, int maxItem, CShownNumbers& shown);

// The dialog's name combos, each bound once to the user's list of its kind (piece names
// 100, materials 110, tools and layers 120, codes 180, best qualities 190), and each
// combo's text added to its list after an Apply.
class NameCombos {
public:
    void Bind(platform::Window& dialog, std::initializer_list<std::pair<int, int>> controlsAndLists);
    // The text of the combo with the control id joins its list (0: every combo's).
    void Keep(int controlId = 0);

private:
    std::vector<std::pair<int, std::unique_ptr<CLumCombo>>> m_combos;
};

// The piece table locked while it lives, unlocked again only by the one that locked it.
class PieceTableLock {
public:
    PieceTableLock();
    ~PieceTableLock();
    PieceTableLock(const PieceTableLock&) = delete;
    PieceTableLock& operator=(const PieceTableLock&) = delete;

private:
    int m_wasLocked;
};

// A window made hidden at the program's start-up and shown by its command, which first
// has it initialised again: it takes the piece selected in the piece bar, and when there
// is nothing to show it closes once the command is done (a posted close).
class CPieceWindow : public platform::Dialog {
public:
    explicit CPieceWindow(int templateId);
    // Commands the window sends go to the owner (the view).
    bool CreateHidden(platform::Window* owner);
    void OnCancel() override { ShowWindow(platform::SW_HIDE); }
    void OnClose() override { ShowWindow(platform::SW_HIDE); }
    void OnTimer(int id) override;

protected:
    // False while the window is being made (nothing is shown then).
    bool Initialising() const { return IsWindow() && !m_creating; }
    // The selected piece's index (the first piece selected when none was), -1 when none
    // or several are selected.
    static int TakeSelectedPiece();
    void PostClose();
    platform::Window* CommandTarget() const { return m_commandTarget; }

private:
    int m_templateId;
    bool m_creating = false;
    platform::Window* m_commandTarget = nullptr;
};

}  // namespace laymor
