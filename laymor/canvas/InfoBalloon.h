// The piece information balloon: while the mouse moves over the board, a small balloon
// shows where the placed piece under it lies and how large it is, in the working units.
// Shown only with the setting "HilightPlacedPieces"; -1 closes it.
#pragma once

#include <string>
#include <vector>

namespace laymor {

struct InfoBalloonState {
    // The placed item the open balloon belongs to, -1 when none is open.
    int InfoBalloonItem = -1;
    // "HilightPlacedPieces" of the program's section, read at start-up.
    int HilightPlacedPieces = 0;
    // The lines and the board point of the open balloon.
    std::vector<std::string> lines;
    int x = 0, y = 0;
};
InfoBalloonState& InfoBalloon();

// The balloon for the placed item, or -1 to close it. Moving within the same item keeps the
// open balloon.
void ShowInfoBalloon(int itemIndex);

// The two lines for the item: its edges and its size and area in the working units
// ("  Block" after a block outline). Empty when the item's piece cannot be laid out.
std::vector<std::string> InfoBalloonLines(int itemIndex);

}  // namespace laymor
