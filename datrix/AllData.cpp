// The document root: construction, the array factories, deep copy and the id walks.

#include "datrix/AllData.h"

#include "datrix/Contour.h"
#include "datrix/DimensionArray.h"
#include "datrix/ElementArray.h"
#include "datrix/LineArray.h"
#include "datrix/Stitch.h"
#include "datrix/Units.h"

// Sets up a document, replaces its content with a deep copy of another and keeps the id map in
// step with the objects. A copy clones the arrays, points the clones at this document, maps their
// ids and only then resolves references through the map, so the order of those steps matters.
// Renumbering goes the other way: pointers stay valid and the stored ids are rewritten from them.
// The factories are virtual, but a copy made by this constructor runs the base versions; a derived
// document that needs its own array types must assign in its own constructor.
CAllData::CAllData(CAllData* source) : m_map(10)
{
    // The map never rehashes: size it for documents of a hundred thousand objects.
    m_map.InitHashTable(kMapBuckets, 0);
    m_sizes.SetDataPtr(this);
    m_images.SetDataPtr(this);
    if (source)
        *this = source;
}

// The derived part is already gone here, so an override of Clear does not run; a derived class
// releases its own members itself.
CAllData::~CAllData() { CAllData::Clear(); }

void CAllData::DropArrays()
{
    m_pStitches.reset();
    m_pDimensions.reset();
    m_pElements.reset();
    m_pLines.reset();
    // It points into the dimension array just deleted and would dangle.
    m_pUnits = nullptr;
}

void CAllData::Clear()
{
    DropArrays();
    m_sizes.DeleteAll();
    m_map.RemoveAll();
    m_images.DeleteAll();
    // Both lists are members and outlive the clear. A negative id counts as none, so the ids of
    // the old content do not linger on them.
    m_sizes.SetID(-1);
    m_images.SetID(-1);
}

// ---- factories ----

CElementArray* CAllData::CreateElementArray(CElementArray* source)
{
    // The document keeps ownership and any earlier array is destroyed. The data pointer is not set
    // here; CreateObjects and the copy do that.
    m_pElements = std::make_unique<CElementArray>(source);
    return m_pElements.get();
}

CLineArray* CAllData::CreateLineArray(CLineArray* source)
{
    m_pLines = std::make_unique<CLineArray>(source);
    m_pLines->SetDataPtr(this);
    m_pLines->CreateMainAxisLines();
    return m_pLines.get();
}

CDimensionArray* CAllData::CreateDimensionArray(CDimensionArray* source)
{
    m_pDimensions = std::make_unique<CDimensionArray>(source);
    // The converter belongs to the new array, so the pointer has to follow each replacement.
    m_pUnits = &m_pDimensions->GetVariableArray()->GetUnits();
    return m_pDimensions.get();
}

CStitchArr* CAllData::CreateStitchArray(CStitchArr* source)
{
    m_pStitches = std::make_unique<CStitchArr>(source);
    m_pStitches->SetDataPtr(this);
    m_pStitches->ConvIdToPtr();
    return m_pStitches.get();
}

int CAllData::CreateObjects()
{
    // The first factory that returns null stops the chain, leaving the later arrays unmade.
    if (!CreateElementArray(nullptr) || !CreateLineArray(nullptr) || !CreateDimensionArray(nullptr) ||
        !CreateStitchArray(nullptr))
        return 0;
    m_pElements->SetDataPtr(this);
    m_pLines->SetDataPtr(this);
    m_pDimensions->SetDataPtr(this);
    // Set again so that it also holds when an overriding factory leaves m_pUnits alone.
    m_pUnits = &m_pDimensions->GetVariableArray()->GetUnits();
    return 1;
}

// ---- copy ----

CAllData& CAllData::operator=(CAllData* source)
{
    // Clear would otherwise destroy the very content to be copied.
    if (source == this)
        return *this;
    Clear();
    if (!source)
        return *this;
    // This writes to the source: unmapped objects there may receive ids, which is why its last id
    // is read only afterwards. If it ends at 140, the next new object in this copy gets 141 and
    // cannot collide with a copied id.
    source->SyncIds();
    m_lastId = source->m_lastId;
    if (!CreateElementArray(source->m_pElements.get()) || !CreateLineArray(source->m_pLines.get()) ||
        !CreateDimensionArray(source->m_pDimensions.get()))
        return *this;
    m_pElements->SetDataPtr(this);
    m_sizes = source->m_sizes;
    m_images = source->m_images;
    m_pElements->SetDataPtr(this);
    m_pLines->SetDataPtr(this);
    m_pDimensions->SetDataPtr(this);
    m_images.SetDataPtr(this);
    m_sizes.SetDataPtr(this);
    m_pElements->SetAllIDs();
    m_pLines->SetAllIDs();
    m_pDimensions->SetAllIDs();
    // Stitches come after the pieces are mapped because the factory turns their ids into pointers
    // at once.
    if (!CreateStitchArray(source->m_pStitches.get()))
        return *this;
    m_pStitches->SetDataPtr(this);
    m_pStitches->SetAllIDs();
    m_sizes.SetAllIDs();
    m_images.SetAllIDs();
    m_sim = source->m_sim;
    // The copies still point at the source's pictures, darts' legs, dimensions'
    // geometries and size list: connect them to this document's objects.
    ReconnectImages();
    CreateConnections();
    return *this;
}

void CAllData::ReconnectImages()
{
    if (!m_pElements)
        return;
    for (int i = 0; i < m_pElements->GetSize(); ++i) {
        CElement* piece = m_pElements->GetAt(i);
        if (!piece)
            continue;
        // The piece still points at the source's picture, so the source must be alive here. That
        // picture's id is the key for finding the copy.
        if (CImageFile* image = piece->GetImage())
            piece->SetImageId(image->GetID());
        CImageFile* own = nullptr;
        for (int k = 0; piece->GetImageId() > 0 && k < m_images.GetSize(); ++k)
            if (m_images.GetAt(k) && m_images.GetAt(k)->GetID() == piece->GetImageId())
                own = m_images.GetAt(k);
        // Without a match the piece ends up with no picture rather than one owned by the source.
        piece->SetImage(own);
    }
}

// ---- ids ----

void CAllData::AddElementToMap(CElement* piece)
{
    if (!piece)
        return;
    AddQRObjectToMap(piece);
    // The flag selects the direction: 0 adds the piece's objects to the map, 1 takes them out.
    if (CElementObjectArray* list = piece->GetObjectArray())
        list->AddRemoveFromMap(this, 0);
}

void CAllData::RemoveElementFromMap(CElement* piece)
{
    if (!piece)
        return;
    RemoveQRObjectFromMap(piece);
    if (CElementObjectArray* list = piece->GetObjectArray())
        list->AddRemoveFromMap(this, 1);
}

void CAllData::SetAllIDs()
{
    if (!m_pElements)
        return;
    // Setting data pointers hands out no ids: the pieces' ids may come first.
    m_pElements->SetDataPtrAndIDs(this);
    SetIDsAfterPieces();
}

// Shared by SetAllIDs and CreateConnections, which map the pieces in different ways first.
// Construction lines get only their data pointer here, no ids.
void CAllData::SetIDsAfterPieces()
{
    if (m_pLines)
        m_pLines->SetDataPtr(this);
    if (m_pDimensions)
        m_pDimensions->SetDataPtr(this);
    m_sizes.SetDataPtr(this);
    m_images.SetDataPtr(this);
    if (m_pDimensions)
        m_pDimensions->SetAllIDs();
    if (m_pStitches) {
        m_pStitches->SetDataPtr(this);
        m_pStitches->SetAllIDs();
    }
    m_sizes.SetAllIDs();
    m_images.SetAllIDs();
}

void CAllData::ResetIDs(int start)
{
    if (!m_pElements)
        return;
    // Old entries must go first, since the map keeps the object already stored under an id and
    // would refuse a new one.
    m_map.RemoveAll();
    m_pElements->ResetIDs();
    if (m_pDimensions)
        m_pDimensions->ResetIDs();
    if (m_pStitches)
        m_pStitches->ResetIDs();
    m_sizes.ResetIDs();
    m_images.ResetIDs();
    // With start 100 the first id handed out is 101. The ids were cleared above, so SetAllIDs
    // numbers the objects anew.
    m_lastId = start;
    SetAllIDs();
    // Construction lines keep their ids; they stay findable.
    for (int i = 0; m_pLines && i < m_pLines->GetSize(); ++i)
        AddQRObjectToMap(m_pLines->GetLine(i));
    // Ids held as references still carry the old numbers; from here on they are rewritten from the
    // pointers, which renumbering left untouched.
    if (m_pDimensions)
        m_pDimensions->SetGeomIDs();
    m_pElements->SetGeomIDs();
    // Segments name their contour and points by id.
    for (int i = 0; i < m_pElements->GetSize(); ++i) {
        CElement* piece = m_pElements->GetAt(i);
        for (int j = 0; piece && j < piece->GetSize(); ++j) {
            auto* c = dynamic_cast<CContour*>(piece->GetObj(j));
            for (int k = 0; c && k < c->GetSegArr().GetSize(); ++k)
                if (CSegment* s = c->GetSegArr().GetAt(k))
                    s->SetIdsByPtrs();
        }
    }
    if (m_pStitches)
        m_pStitches->SetIdsByPtrs();
}

int CAllData::GetHeaderValue(int tag) const
{
    switch (tag) {
    case OBJ_HDR_303: return m_header303;
    case OBJ_HDR_304: return m_header304;
    case OBJ_HDR_305: return m_header305;
    case OBJ_HDR_306: return m_header306;
    // Also the initial value of the four fields, so an unknown tag and a value never set read
    // alike.
    default: return -1;
    }
}

void CAllData::SetHeaderValue(int tag, int value)
{
    switch (tag) {
    case OBJ_HDR_303: m_header303 = value; break;
    case OBJ_HDR_304: m_header304 = value; break;
    case OBJ_HDR_305: m_header305 = value; break;
    case OBJ_HDR_306: m_header306 = value; break;
    default: break;
    }
}
