#pragma once
// Modeless dialogs of which one window exists at a time, behind one pointer of a state
// struct: the window owns the object, so closing the window deletes it and clears the
// pointer.

#include <memory>

#include "platform/types.h"

// The dialog behind `slot` (made when missing), shown; null when it could not be made.
template <class T>
T* ShowModelessDialog(T*& slot)
{
    if (!slot) {
        auto dialog = std::make_unique<T>();
        slot = dialog.get();
        if (!dialog->CreateModeless(nullptr)) {
            slot = nullptr;
            return nullptr;
        }
        dialog.release();
    }
    slot->ShowWindow(platform::SW_SHOW);
    return slot;
}

// Called by the dialog's DestroyWindow once its window is gone.
template <class T>
void DeleteWithWindow(T* self, T*& slot)
{
    if (slot == self) {
        slot = nullptr;
        delete self;
    }
}

template <class T>
void CloseModelessDialog(T*& slot)
{
    if (slot)
        slot->DestroyWindow();
    slot = nullptr;
}
