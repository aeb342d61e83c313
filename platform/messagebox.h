// Message boxes as code below the windows asks them (the model: a warning, a question):
// the box types and a box without an owner window. The UI part answers it through its
// backend (ui.h installs the sink with the backend); a program without windows writes
// the text to stderr and takes the box's default button.
#pragma once
#include <functional>
#include <string>

#include "platform/types.h"

namespace platform {

// Message box types and icons (MB_ codes of the original).
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
    MB_APPLMODAL = 0x0,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
};

// Shows a message box without an owner; the answer is a button id (IDOK, IDYES, ...).
int ShowMessage(const std::string& text, const std::string& caption, unsigned type);
// The UI's way of showing it; an empty function puts the stderr answer back.
void SetMessageSink(
    std::function<int(const std::string& text, const std::string& caption, unsigned type)> sink);
// How many boxes ShowMessage has shown so far: a caller tells by it whether the code it
// called has already told the user of a failure.
unsigned long MessagesShown();
// The button a box of the type answers when nobody chooses (its MB_DEFBUTTON).
int DefaultAnswer(unsigned type);

}  // namespace platform
