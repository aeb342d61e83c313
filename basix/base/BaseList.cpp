/*
 * Links, unlinks, counts, reverses and deletes elements of a doubly linked list through their own
 * prev and next pointers. The insert methods for a single element unlink it from its old list
 * first, while the list versions move whole chains and leave that to the caller. The destructor
 * unlinks too, and the deleting methods build on that.
 */
#include "basix/base/BaseList.h"

CBaseList::CBaseList(CBaseList* before) : prev(nullptr), next(nullptr)
{
    if (before)
        insert_befor(before);
}

// Links are not copied, so the copy starts as a list of its own.
CBaseList::CBaseList(const CBaseList&) : prev(nullptr), next(nullptr) {}

// The target stays where it is in its own list.
CBaseList& CBaseList::operator=(const CBaseList&) { return *this; }

CBaseList::~CBaseList() { disconnect(); }

void CBaseList::disconnect()
{
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

// Returns the predecessor, or null for the head. The element must come from new.
CBaseList* CBaseList::del()
{
    CBaseList* before = prev;
    delete this;
    return before;
}

CBaseList* CBaseList::get_first()
{
    CBaseList* e = this;
    while (e->prev)
        e = e->prev;
    return e;
}

CBaseList* CBaseList::get_last()
{
    CBaseList* e = this;
    while (e->next)
        e = e->next;
    return e;
}

// Counts from this element to the tail: the middle one of three gives 2.
int CBaseList::get_num_elements() const
{
    int n = 0;
    for (const CBaseList* e = this; e; e = e->next)
        ++n;
    return n;
}

CBaseList* CBaseList::insert_after(CBaseList* after)
{
    disconnect();
    if (!after)
        return this;
    next = after->next;
    if (next)
        next->prev = this;
    prev = after;
    after->next = this;
    return this;
}

CBaseList* CBaseList::insert_befor(CBaseList* before)
{
    disconnect();
    if (!before)
        return this;
    prev = before->prev;
    if (prev)
        prev->next = this;
    next = before;
    before->prev = this;
    return this;
}

// Appends behind the tail, even when called on a middle element. list must be a head, because its
// prev is overwritten.
CBaseList* CBaseList::insert_list_after(CBaseList* list)
{
    if (!list)
        return this;
    CBaseList* tail = get_last();
    tail->next = list;
    list->prev = tail;
    return this;
}

CBaseList* CBaseList::insert_list_befor(CBaseList* before)
{
    // Found before linking; afterwards the walk would run on into the other list.
    CBaseList* tail = get_last();
    if (!before) {
        prev = nullptr;
        tail->next = nullptr;
        return this;
    }
    prev = before->prev;
    if (prev)
        prev->next = this;
    tail->next = before;
    before->prev = tail;
    return this;
}

CBaseList* CBaseList::remove_list()
{
    // Each delete unlinks its element, which moves next on until it is null.
    while (next)
        delete next;
    while (prev)
        delete prev;
    delete this;
    return nullptr;
}

CBaseList* CBaseList::invers_list()
{
    CBaseList* head = get_first();
    CBaseList* newHead = head;
    for (CBaseList* e = head; e;) {
        // Saved first because the swap overwrites next. The old tail ends up as the returned head.
        CBaseList* after = e->next;
        e->next = e->prev;
        e->prev = after;
        newHead = e;
        e = after;
    }
    return newHead;
}
