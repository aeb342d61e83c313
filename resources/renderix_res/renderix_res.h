// renderix_res: the texts and marker pictures of the made-to-measure drawing library.
#pragma once
#include "platform/resources.h"

enum : int {
    IDB_PIN = 7000,
    IDB_PIN_MASK = 7001,
    IDB_OVERDEF = 7008,
    IDB_OVERDEF_MASK = 7009,
    IDS_NOT_GRADE_DIMENSION = 61450,
};

// Registers renderix_res (idempotent) and returns it.
platform::ResModule LoadRenderixRes();
