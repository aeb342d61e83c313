/*
 * Keeps an owned list of sizes, one of which may be the base, and copies, merges and streams it.
 * The base is held both as a borrowed pointer to an item and as an index: the pointer wins while
 * it is set, and the index carries the base through copying and loading. After LoadData the items
 * must be in place before SetBaseFromIndex can find the pointer again.
 */
#include <algorithm>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/GenFile.h"
#include "datrix/GradeVal.h"

namespace {
const char* const kSizeListReadError = "Size List read error";
}

// ---- CSizeT ----

CSizeT::CSizeT(const CSizeT* source)
{
    // A null source leaves the defaults. The id is not among the copied fields.
    if (!source)
        return;
    m_name = source->m_name;
    m_colour = source->m_colour;
    m_userValue = source->m_userValue;
    m_index = source->m_index;
    m_lineStyle = source->m_lineStyle;
    m_visible = source->m_visible;
}

// ---- CSizeList ----

CSizeList::CSizeList() = default;

CSizeList::CSizeList(const CSizeList& other) : CPointrArray() { *this = other; }

CSizeList::~CSizeList() { DeleteAll(); }

void CSizeList::DeleteAll()
{
    m_pBaseSize = nullptr;
    m_baseIndex = -1;
    // The pointers are set aside and the list emptied before the first delete, so the list never
    // holds a pointer to a deleted size.
    std::vector<CQRObject*> items(GetData(), GetData() + GetSize());
    SetSize(0);
    for (CQRObject* p : items)
        delete p;
}

CSizeList& CSizeList::operator=(const CSizeList& other)
{
    if (this == &other)
        return *this;
    DeleteAll();
    for (int i = 0; i < other.GetSize(); ++i)
        Add(new CSizeT(other.GetAt(i)));
    // The base pointer of other refers to other's own item, so it is carried over as an index and
    // looked up among the copies. An index outside the list leaves the pointer null, as DeleteAll
    // set it.
    m_baseIndex = other.m_pBaseSize ? other.m_pBaseSize->GetIndex() : other.m_baseIndex;
    if (m_baseIndex >= 0 && m_baseIndex < GetSize())
        m_pBaseSize = GetAt(m_baseIndex);
    return *this;
}

void CSizeList::ResetItemIndex(int i)
{
    if (CSizeT* s = GetAt(i))
        s->SetIndex(i);
}

int CSizeList::AddSize(const CGenString& name, unsigned long colour, int lineStyle, int visible)
{
    auto* s = new CSizeT();
    s->SetName(name);
    s->SetColor(colour);
    s->SetLineStyle(lineStyle);
    s->SetVisible(visible);
    return Add(s);
}

void CSizeList::SetBaseSize(CSizeT* size)
{
    m_pBaseSize = size;
    m_baseIndex = size ? size->GetIndex() : -1;
}

int CSizeList::GetBaseIndex()
{
    if (m_pBaseSize)
        m_baseIndex = m_pBaseSize->GetIndex();
    return m_baseIndex;
}

void CSizeList::SetBaseFromIndex()
{
    if (m_baseIndex >= 0 && m_baseIndex < GetSize())
        m_pBaseSize = GetAt(m_baseIndex);
}

void CSizeList::ResetIDs()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CSizeT* s = GetAt(i))
            s->SetID(-1);
    SetID(-1);
}

void CSizeList::SetAllIDs()
{
    CAllData* doc = GetDataPtr();
    if (!doc)
        return;
    for (int i = 0; i < GetSize(); ++i)
        doc->AddQRObjectToMap(GetAt(i));
    doc->AddQRObjectToMap(this);
}

void CSizeList::SetVisible(int v)
{
    m_visible = v;
    for (int i = 0; i < GetSize(); ++i)
        if (CSizeT* s = GetAt(i))
            s->SetVisible(v);
    // The base size stays visible even when the rest are hidden.
    if (m_pBaseSize)
        m_pBaseSize->SetVisible(1);
}

int CSizeList::GetVisCount() const
{
    int n = 0;
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) && GetAt(i)->GetVisible())
            ++n;
    return n;
}

// Extends this list with copies of other's sizes, first at the front, then at the end. Returns 0
// and changes nothing when this list is the longer one, otherwise 1.
int CSizeList::Merge(CSizeList& other)
{
    if (GetSize() > other.GetSize())
        return 0;
    if (GetSize() == 0) {
        *this = other;
        return 1;
    }
    const int ob = other.m_pBaseSize ? other.m_pBaseSize->GetIndex() : 0;
    const int tb = GetBaseIndex();
    // Without a base size here (tb -1) the front can take no more than other's
    // sizes below its base.
    const int d = std::min(ob - tb, ob);
    // Each copy goes in at position 0, so walking down from other's base keeps their order: with
    // ob 2 and tb 0, d is 2, and size 1 goes in, then size 0 before it. A negative d inserts
    // nothing.
    for (int k = 1; k <= d; ++k)
        InsertAt(0, new CSizeT(other.GetAt(ob - k)));
    while (GetSize() < other.GetSize())
        Add(new CSizeT(other.GetAt(GetSize())));
    // Called only to refresh the stored index from the base size.
    GetBaseIndex();
    return 1;
}

// Data part: id, base index, 999.

void CSizeList::StoreData(CGenFile& f) { f << m_id << GetBaseIndex() << OBJ_END; }

void CSizeList::LoadData(CGenFile& f)
{
    // The items are about to be replaced: the old base size goes with them.
    m_pBaseSize = nullptr;
    ObjectType end;
    f >> m_id >> m_baseIndex >> end;
    if (f.Failed() || end != OBJ_END)
        ThrowStreamError(kSizeListReadError);
}

// Item: 390, id, name, user value, colour, line style, visible, 999.

void CSizeList::StoreItem(int i, CGenFile& f)
{
    const CSizeT blank;
    const CSizeT* s = GetAt(i) ? GetAt(i) : &blank;  // an empty slot only after a failed load
    f << OBJ_SIZET << s->GetID() << s->GetName() << s->GetUserValue() << s->GetColor() << s->GetLineStyle()
      << s->GetVisible() << OBJ_END;
}

void CSizeList::LoadItem(int i, CGenFile& f)
{
    // The slot takes the new size before the read, so the list already owns it if the read throws.
    auto* s = new CSizeT();
    SetAt(i, s);
    int type, id, userValue, lineStyle, visible, end;
    unsigned long colour;
    CGenString name;
    f >> type >> id >> name >> userValue >> colour >> lineStyle >> visible >> end;  // type and end unchecked
    if (f.Failed())
        ThrowStreamError(kSizeListReadError);
    s->SetID(id);
    s->SetName(name);
    s->SetUserValue(userValue);
    s->SetColor(colour);
    s->SetLineStyle(lineStyle);
    s->SetVisible(visible);
}
