#pragma once
// Modeless dialogs of which one window exists at a time, behind a global pointer: the
// window owns the object, so closing the window deletes it and clears the pointer.

#include <memory>

#include "platform/types.h"

// The dialog behind `global` (made when missing), shown; null when it could not be made.
template <class T>
T* ShowModelessDialog(T*& global)
{
    if (!global) {
        auto dialog = std::make_unique<T>();
        global = dialog.get();
        if (!dialog->CreateModeless(nullptr)) {
            global = nullptr;
            return nullptr;
        }
        dialog.release();
    }
    global->ShowWindow(platform::SW_SHOW);
    return global;
}

// Called by the dialog's DestroyWindow once its window is gone.
template <class T>
void DeleteWithWindow(T* self, T*& global)
{
    if (global == self) {
        global = nullptr;
        delete self;
    }
}

template <class T>
void CloseModelessDialog(T*& global)
{
    if (global)
        global->DestroyWindow();
    global = nullptr;
}
