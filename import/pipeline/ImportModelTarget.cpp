// The import's pieces as objects of a shared-data-model document.
#include "import/pipeline/ImportModelTarget.h"

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"

namespace {

// Writes import pieces into the caller's document and takes them out again when a run is undone.
// StartPiece has to succeed before AddOutlinePoint has an outline to append to. A count taken with
// ModelTargetPieceCount before a run is what DropModelTargetPieces cuts the array back to.
CElementArray* PiecesOf(const ImportModelTarget* target)
{
    return target && target->data ? target->data->GetElementArray() : nullptr;
}

}  // namespace

int ImportModelTarget::StartPiece()
{
    // Nothing of this piece may land in the one before.
    piece = nullptr;
    outline = nullptr;
    CElementArray* pieces = PiecesOf(this);
    if (!pieces)
        return 0;
    CElement* p = pieces->AddNewElem();
    if (!p)
        return 0;
    // Kept before the contour exists: if that step fails, the element stays in the document, with
    // outline null, until DropModelTargetPieces takes it out.
    piece = p;
    p->SetValue(1, 1);
    auto* c = static_cast<CContour*>(p->CreateGeomArray(OBJ_CONTOUR_OUTER));
    if (!c)
        return 0;
    c->SetName(CGenString("External Contour"));
    c->SetClosed(1);
    outline = c;
    return 1;
}

CPointType* ImportModelTarget::AddOutlinePoint(CGeometry* point)
{
    return outline ? outline->AddPoint(point) : nullptr;
}

int ModelTargetPieceCount(const ImportModelTarget* target)
{
    const CElementArray* pieces = PiecesOf(target);
    return pieces ? pieces->GetSize() : -1;
}

void DropModelTargetPieces(ImportModelTarget* target, int count)
{
    CElementArray* pieces = PiecesOf(target);
    // The -1 that ModelTargetPieceCount gives without a document removes nothing here.
    if (!pieces || count < 0)
        return;
    while (pieces->GetSize() > count) {
        const int last = pieces->GetSize() - 1;
        auto* p = static_cast<CElement*>(pieces->GetAt(last));
        // Detached before the delete, so the array holds no dead pointer.
        pieces->RemoveAt(last);
        if (p == target->piece) {
            target->piece = nullptr;
            target->outline = nullptr;
        }
        delete p;
    }
}
