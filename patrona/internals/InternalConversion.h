#pragma once
// The kind changes of a piece's internal elements: lines, arcs and circles into internal
// contours (the selected ones or all), and selected internal contours into the straight
// line or circle fitted to them. The piece's chain is rebuilt in reverse order as the
// elements are visited; converted elements are new objects in the old ones' places.

class Celement;

enum class InternalConversion {
    SelectedToContours,
    AllToContours,
    SelectedToLineOrCircle,
};

// Whether the conversion has anything to work on in the piece.
bool CanConvertInternals(const Celement* piece, InternalConversion how);
// True when an element was converted.
bool ConvertPieceInternals(Celement& piece, InternalConversion how);
