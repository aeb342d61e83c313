#pragma once
// Picking the darts and axes hung on a piece's contour points with the mouse.

class Celement;
class CAttachedObject;

// The dart or axis nearest the device point (x, y) within the pick margin, over the
// selected size first and then every shown size. Query mode only reports the winner's
// world distance, size and object; otherwise the winner is selected (flipped with
// toggle), everything else on the piece deselected and the cursor moved onto a dart's
// point or drill hole. 1 when something was found. Null piece: the current piece.
int PickAttachedObject(Celement* piece, int x, int y, int toggle, int* outSize, int queryOnly,
                       double* outDistance, CAttachedObject** outObject);
