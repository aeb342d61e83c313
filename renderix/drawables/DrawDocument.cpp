/*
 * Draws the pieces, then the construction lines, then the dimensions on one context. The context's
 * draw bits switch pieces and dimensions on here, and a part whose array is null is passed over.
 */
#include "renderix/drawables/DrawDocument.h"

#include "renderix/devices/WorldDC.h"

void CDrawDocument::Draw(CQRWorldDC& dc)
{
    const unsigned long bits = dc.GetDrawBits();
    if (CElementArray* pieces = GetElementArray(); pieces && (bits & kDrawPieces))
        for (int i = 0; i < pieces->GetSize(); ++i)
            if (auto* piece = dynamic_cast<CDrawElem*>(pieces->GetElement(i)))
                piece->Draw(dc);
    // The line array tests its own draw bit in its Draw.
    if (CDrawLineArray* lines = Lines()) {
        lines->SetDC(&dc);
        lines->Draw();
    }
    if (CDimensionArray* dims = GetDimensionArray(); dims && (bits & kDrawDimensions))
        for (int i = 0; i < dims->GetSize(); ++i)
            if (CDimension* d = dims->GetDimension(i)) {
                d->SetDC(&dc);
                d->Draw();
            }
}
