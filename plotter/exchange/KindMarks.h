#pragma once
// Plain DXF and IGES drawings keep everything of a size on the size's layer, so the layer
// cannot tell an internal element's kind. Our own export marks each element instead: a
// DXF entity's colour, an IGES entity's subscript. The import reads the mark back; a
// drawing without marks is judged by its shapes and layers.

// Only a drawing that says it carries them is read for marks (other systems use these
// colours and subscripts for their own ends): a DXF by this comment as its first group, an
// IGES file by this preprocessor version in its global section.
constexpr const char* KindMarksDxfComment = "Velmora: element kinds as colours 240 to 251";
constexpr const char* KindMarksIgesVersion = "Velmora IGES";

// The mark of an element of kind digit k (0 cut-out, 6 sew line, 8 quality line, ...).
constexpr int KindMarkFirst = 240;
// The grain line.
constexpr int KindMarkGrain = 250;
// A notch's strokes: no element kind, but kept apart from the outline they cross.
constexpr int KindMarkNotch = 251;
// A button (no drill hole): drawn as a circle, which is to come back as a button.
constexpr int KindMarkButton = 252;
// An outline's member that starts at a corner or a curve point of the design (an IGES
// outline samples the curves into lines): the design's points come back as they were, the
// samples between them go.
constexpr int KindMarkCorner = 253;
constexpr int KindMarkCurvePoint = 254;

constexpr int KindMarkOf(int kind) { return KindMarkFirst + kind % 10; }

// The kind digit of a mark; -1 for no kind mark (the grain line included).
constexpr int KindOfMark(int mark)
{
    return mark >= KindMarkFirst && mark < KindMarkFirst + 10 ? mark - KindMarkFirst : -1;
}

constexpr bool IsKindMark(int mark)
{
    return KindOfMark(mark) >= 0 || mark == KindMarkGrain || mark == KindMarkNotch ||
           mark == KindMarkButton || mark == KindMarkCorner || mark == KindMarkCurvePoint;
}

// An IGES entity of a piece's size block is labelled with the size ("SIZE" and the size's
// index): with the layer table its level tells its kind, and a drawing without blocks has
// nothing else to keep the sizes apart.
constexpr const char* SizeLabelIges = "SIZE";
