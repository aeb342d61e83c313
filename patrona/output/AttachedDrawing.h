#pragma once
// How the objects attached to contour points show themselves: a table of drawing functions
// by kind (the type of the object). The model keeps their geometry; a kind without an entry
// draws nothing. The dart's entry is there from the start; a kind of another layer (or a
// test) adds its own.

#include <typeinfo>

class CAttachedObject;
class CContourPoint;
class CViewTransform;
class Celement;
namespace platform {
class DC;
}

struct CAttachedDrawing {
    // On a view: the board, a picture or a page.
    void (*draw)(CAttachedObject& object, CViewTransform& view, CContourPoint& anchor, Celement* piece,
                 int size, int highlight) = nullptr;
    // On a device context seen through the board's mapping: the printer, or the plot job
    // while a plot is open.
    void (*output)(CAttachedObject& object, platform::DC& dc, CContourPoint& anchor, Celement* piece,
                   int size, int highlight) = nullptr;
};

void SetAttachedDrawing(const std::type_info& kind, const CAttachedDrawing& drawing);

void DrawAttached(CAttachedObject& object, CViewTransform& view, CContourPoint& anchor, Celement* piece,
                  int size, int highlight);
void DrawAttachedOutput(CAttachedObject& object, platform::DC& dc, CContourPoint& anchor, Celement* piece,
                        int size, int highlight);

// Each object of a chain drawn after its plot tool was chosen (toolIndex: the caller's tool).
void DrawChain(CAttachedObject* head, CViewTransform& view, CContourPoint& anchor, Celement* piece, int size,
               int highlight, int toolIndex = 0);
void DrawOutputChain(CAttachedObject* head, platform::DC& dc, CContourPoint& anchor, Celement* piece,
                     int size, int highlight, int toolIndex = 0);
