#pragma once
// What libDrapix exports: the control, its view and what a host hands them. Everything
// else stays hidden (the library builds with hidden visibility).

#define DRAPIX_API __attribute__((visibility("default")))
