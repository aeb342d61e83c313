// laymor_res: the marker program's texts (application name, language code, messages).
#pragma once
#include "platform/resources.h"

// Registers laymor_res (idempotent) and returns it; the classic layer finds it by name.
platform::ResModule LoadLaymorRes();

// String ids of laymor_res.
enum LaymorString : int {
    IDS_LANGUAGE_CODE = 1999,
    IDS_SAVE_CHANGES = 10010,
    IDS_UNTITLED = 10050,
    IDS_APP_NAME = 10051,
    IDS_NO_GLOBAL_MEMORY = 10069,
};
