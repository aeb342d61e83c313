/*
 * Holds pictures through owning pointers and keeps one picture per name among those that come in
 * through AddImage. AddImage looks the name up, refreshes the picture found or makes a new one,
 * enters a new one in the document's id map and writes the resulting id back to the source; Merge
 * sends another array's pictures down the same path. On reading, LoadItem checks the type tag and
 * leaves the rest of the record to the picture. Slots may be empty, so walks that use a picture
 * test its pointer first.
 */
#include <memory>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/GenFile.h"
#include "datrix/ImageFile.h"

CImageArray::CImageArray() = default;

CImageArray::~CImageArray() { DeleteAll(); }

CImageArray& CImageArray::operator=(const CImageArray& source)
{
    // Without this test DeleteAll would destroy the very pictures about to be copied.
    if (this == &source)
        return *this;
    DeleteAll();
    for (int i = 0; i < source.GetSize(); ++i) {
        CImageFile* src = source.GetAt(i);
        Add(src ? new CImageFile(src) : nullptr);
    }
    return *this;
}

void CImageArray::DeleteAll()
{
    // The pointers are set aside and the array emptied before the first delete, so no slot refers
    // to a freed picture.
    std::vector<CQRObject*> items(GetData(), GetData() + GetSize());
    SetSize(0);
    for (CQRObject* p : items)
        delete p;
}

void CImageArray::ResetItemIndex(int i)
{
    if (CImageFile* p = GetAt(i))
        p->SetIndex(i);
}

// Data part: only the end tag (the array's id is not stored).

void CImageArray::StoreData(CGenFile& f) { f << OBJ_END; }

void CImageArray::LoadData(CGenFile& f)
{
    int tag = 0;
    f >> tag;
    if (tag != OBJ_END)
        ThrowStreamError(kImageArrayReadError);
}

void CImageArray::StoreItem(int i, CGenFile& f)
{
    CImageFile* p = GetAt(i);
    if (!p)
        ThrowStreamError("Empty picture slot");
    p->Store(f);
}

void CImageArray::LoadItem(int i, CGenFile& f)
{
    int type = 0;
    f >> type;
    if (type != OBJ_IMAGEFILE)
        ThrowStreamError(kImageFileReadError);
    auto p = std::make_unique<CImageFile>();
    p->SetDataPtr(GetDataPtr());
    // The slot takes the picture before Load runs: if Load throws, the array owns it and DeleteAll
    // frees it.
    SetAt(i, p.get());
    p.release()->Load(f);
}

CImageFile* CImageArray::FindByName(const CGenString& name) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (CImageFile* p = GetAt(i); p && p->GetName() == name)
            return p;
    return nullptr;
}

// Returns the id of the picture kept, or -1 when none could be loaded. The name argument counts
// only when source is null.
int CImageArray::AddImage(CGenString& name, CImageFile* source)
{
    CGenString key = source ? source->GetName() : name;
    if (CImageFile* found = FindByName(key)) {
        found->LoadDiskData(key);
        // The source's holders now refer to the picture kept here.
        if (source)
            source->SetID(found->GetID());
        return found->GetID();
    }
    auto p = std::make_unique<CImageFile>(source);
    // The copy carries the source's compressed bytes, so a missing file is no failure here; on
    // failure the unique_ptr frees the new picture.
    if (!p->LoadDiskData(key))
        return -1;
    p->SetDataPtr(GetDataPtr());
    CImageFile* added = p.release();
    Add(added);
    if (CAllData* doc = GetDataPtr()) {
        // An id copied from another document may be taken here: take a fresh one.
        if (!doc->AddQRObjectToMap(added)) {
            added->SetID(-1);
            doc->AddQRObjectToMap(added);
        }
    }
    // As for a picture found: the source's holders refer to the one added here by its id.
    if (source)
        source->SetID(added->GetID());
    return added->GetID();
}

void CImageArray::Merge(CImageArray& other)
{
    CGenString none;
    for (int i = 0; i < other.GetSize(); ++i)
        if (CImageFile* p = other.GetAt(i))
            AddImage(none, p);
}

int CImageArray::GetImageIndex(CImageFile* p) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) == p)
            return i;
    return -1;
}

int CImageArray::Remove(CImageFile* p)
{
    const int i = GetImageIndex(p);
    // A null p would match an empty slot, so the index alone does not rule it out.
    if (i < 0 || !p)
        return 0;
    RemoveAt(i);
    if (CAllData* doc = GetDataPtr())
        doc->RemoveQRObjectFromMap(p);
    delete p;
    ResetIndexes();
    return 1;
}

void CImageArray::SetAllIDs()
{
    CAllData* doc = GetDataPtr();
    if (!doc)
        return;
    for (int i = 0; i < GetSize(); ++i)
        if (CImageFile* p = GetAt(i))
            doc->AddQRObjectToMap(p);
    doc->AddQRObjectToMap(this);
}

void CImageArray::ResetIDs()
{
    SetID(-1);
    for (int i = 0; i < GetSize(); ++i)
        if (CImageFile* p = GetAt(i))
            p->SetID(-1);
}

int CImageArray::ScaleImagesP2()
{
    int scaled = 0;
    for (int i = 0; i < GetSize(); ++i) {
        CImageFile* p = GetAt(i);
        // GetData decodes the picture if need be, which sets the width and height that SetPowerOf2
        // reads next.
        if (!p || !p->GetData())
            continue;
        int w = 0, h = 0;
        if (p->SetPowerOf2(w, h) && p->Scale(w, h))
            scaled = 1;
    }
    return scaled;
}
