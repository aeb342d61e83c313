#pragma once
// Plain records with Next and Prev members in a list addressed by its head pointer (the
// equal-segment and equal-point sets and their members). The list does not own them.

template <class T>
void AppendRecord(T*& head, T* record)
{
    record->Next = nullptr;
    record->Prev = nullptr;
    if (!head) {
        head = record;
        return;
    }
    T* last = head;
    while (last->Next)
        last = last->Next;
    last->Next = record;
    record->Prev = last;
}

// Links the record after `after`, or at the head when after is null.
template <class T>
void InsertRecordAfter(T*& head, T* record, T* after)
{
    if (!after) {
        record->Prev = nullptr;
        record->Next = head;
        if (head)
            head->Prev = record;
        head = record;
        return;
    }
    record->Prev = after;
    record->Next = after->Next;
    if (after->Next)
        after->Next->Prev = record;
    after->Next = record;
}

template <class T>
void UnlinkRecord(T*& head, T* record)
{
    if (record->Prev)
        record->Prev->Next = record->Next;
    else if (head == record)
        head = record->Next;
    if (record->Next)
        record->Next->Prev = record->Prev;
    record->Next = record->Prev = nullptr;
}

template <class T>
int CountRecords(const T* head)
{
    int n = 0;
    for (; head; head = head->Next)
        ++n;
    return n;
}
