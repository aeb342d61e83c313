#pragma once
// The import library's start-up for a program that uses its dialogs: the library's
// resources (import_res) become known and current. The program makes its own resource
// module current again after it, as its dialogs take their templates from there.

extern "C" void InitImportDLL();
