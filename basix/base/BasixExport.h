#pragma once
// What the library exports: the classes and functions its callers use. Everything else
// stays hidden (the library builds with hidden visibility).

#define BASIX_API __attribute__((visibility("default")))
