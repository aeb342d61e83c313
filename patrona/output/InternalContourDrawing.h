#pragma once
// The internal contour on the board, on printers and on plotters: its path of one size,
// point marks, notches, the base size's labels, name and segment lengths, and the plot
// output section by section with the tool of each layer section.

class Celement;
class CspContour;
class Cspecial_list;
class CViewTransform;
namespace platform {
class DC;
}

// The path of a size, its point marks, notches and, at the base size, labels, name and
// segment lengths (noLabels leaves the point labels out). Nothing with ShowModeInternal bit
// 0x40 clear or a hidden element type; in a nest of sizes nothing in a size that does not
// differ from the next one.
void DrawInternalContour(Cspecial_list& contour, Celement* piece, CViewTransform& view, int size,
                         int pathFlags, int noLabels);
void DrawInternalContourOutput(Cspecial_list& contour, Celement* piece, platform::DC& dc, int size,
                               int pathFlags, int noLabels);
// The mark of point i alone (a tool moves it): square for a grade point with marks of grade
// points shown, else a diamond; the selection cross at the base size.
void DrawContourPointMark(CspContour& contour, CViewTransform& view, int i, int size);
// The plot tool of a layer section: tool number 299 for a negative layer; the layer's tool
// of the plot job (else the given tool) for a positive one; for layer 0 the given tool, or
// tool number 290 (cut kinds) or 250 without one.
void SelectPlotToolForLayer(int tool, int layer, bool cutKind);
