// Small pieces the piece dialogs share: radio groups checked by hand, numbers shown with
// four decimals at most, length fields in the working unit, and the piece table locked
// for the length of a loop.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/ui.h"

namespace laymor {

// Checks `checked` and unchecks the other buttons of the group.
void CheckOneOf(platform::Window& dialog, std::initializer_list<int> group, int checked);
bool IsChecked(const platform::Window& dialog, int id);
// The first checked button of the group, 0 when none is.
int CheckedOneOf(const platform::Window& dialog, std::initializer_list<int> group);
void EnableItem(platform::Window& dialog, int id, bool enable);
// "%.4f" without trailing zeros and without a trailing point (2.5000 is 2.5, 3.0000 is 3).
std::string FourDecimals(double value);
// A length typed in the working linear unit, in centimetres; false when it does not read.
bool ReadLengthField(platform::Window& dialog, int item, double* cm);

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

}  // namespace laymor
