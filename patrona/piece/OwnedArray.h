#pragma once
// Arrays of object pointers whose users own the items: the array itself deletes nothing,
// the functions below delete its items for it.

#include <vector>

template <class T>
class COwnedObArray : public std::vector<T*> {};

// Deletes every item that is set, last to first, and empties the array. Each item leaves
// the array before it is deleted, so a dying item never finds itself or a later item.
template <class T>
void DeleteAllObjects(std::vector<T*>& array)
{
    while (!array.empty()) {
        T* item = array.back();
        array.pop_back();
        delete item;
    }
}

// The same on the array a pointer holds; with deleteArray the array goes too and the
// pointer is cleared.
template <class T>
void DeleteObjectArray(COwnedObArray<T>*& array, int deleteArray)
{
    if (!array)
        return;
    DeleteAllObjects(*array);
    if (deleteArray) {
        delete array;
        array = nullptr;
    }
}

// An empty array at the pointer: the one it holds emptied, or a new one.
template <class T>
void ResetObjectArray(COwnedObArray<T>*& array)
{
    if (array)
        DeleteObjectArray(array, 0);
    else
        array = new COwnedObArray<T>;
}
