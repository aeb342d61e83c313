/*
 * Sends each attached object to the drawing functions registered for its kind, either for a view
 * or for a device context. The chain functions walk the linked list, choose the plot tool for each
 * object and then dispatch it through the single-object functions, which share one table.
 */
#include "patrona/output/AttachedDrawing.h"

#include "patrona/grading/AttachedChains.h"
#include "patrona/notches/Dart.h"
#include "patrona/output/DartDrawing.h"
#include "patrona/output/KindTable.h"
#include "patrona/piece/ContourPoint.h"

namespace {

// The table is built on first use, so a registration made during static initialisation of another
// file finds it ready.
CKindTable<CAttachedDrawing>& AttachedDrawings()
{
    static CKindTable<CAttachedDrawing> table{
        {std::type_index(typeid(Cmatper)), CAttachedDrawing{DrawDart, DrawDartOutput}},
    };
    return table;
}

}  // namespace

void SetAttachedDrawing(const std::type_info& kind, const CAttachedDrawing& drawing)
{
    AttachedDrawings().Set(kind, drawing);
}

void DrawAttached(CAttachedObject& object, CViewTransform& view, CContourPoint& anchor, Celement* piece,
                  int size, int highlight)
{
    // A kind may register only one of the two functions; the empty one is skipped just like a
    // missing entry.
    if (const CAttachedDrawing* drawing = AttachedDrawings().Find(object); drawing && drawing->draw)
        drawing->draw(object, view, anchor, piece, size, highlight);
}

void DrawAttachedOutput(CAttachedObject& object, platform::DC& dc, CContourPoint& anchor, Celement* piece,
                        int size, int highlight)
{
    if (const CAttachedDrawing* drawing = AttachedDrawings().Find(object); drawing && drawing->output)
        drawing->output(object, dc, anchor, piece, size, highlight);
}

void DrawChain(CAttachedObject* head, CViewTransform& view, CContourPoint& anchor, Celement* piece, int size,
               int highlight, int toolIndex)
{
    // The next is taken first: a drawing may take its object off the chain.
    for (CAttachedObject* o = head; o;) {
        CAttachedObject* next = o->GetNextAttached();
        // Chosen anew for each object, so a tool picked for one object doesn't carry over to the
        // next.
        SelectAttachedPlotTool(*o, toolIndex);
        DrawAttached(*o, view, anchor, piece, size, highlight);
        o = next;
    }
}

void DrawOutputChain(CAttachedObject* head, platform::DC& dc, CContourPoint& anchor, Celement* piece,
                     int size, int highlight, int toolIndex)
{
    // The next is taken first: a drawing may take its object off the chain.
    for (CAttachedObject* o = head; o;) {
        CAttachedObject* next = o->GetNextAttached();
        SelectAttachedPlotTool(*o, toolIndex);
        DrawAttachedOutput(*o, dc, anchor, piece, size, highlight);
        o = next;
    }
}
