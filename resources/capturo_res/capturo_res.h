// capturo_res: the movie list dialog's template, and the program icon.
#pragma once
#include "platform/resources.h"

enum : int {
    IDD_MOVIE_LIST = 102,
    IDR_MAINFRAME = 129,
    IDC_MOVIE_CAPTION = 1000,
    IDC_MOVIE_LIST = 1001,
    IDC_ADD_MOVIES = 1002,
    IDC_RUN = 1003,
    IDC_REPEAT = 1004,
    IDC_OPEN_BATCH = 1005,
    IDC_SAVE_BATCH = 1006,
    IDC_MERGE_BATCH = 1007,
    IDC_NEW_LIST = 1008,
    IDC_MOVIE_HELP = 1009,
    // The list editor's buttons.
    IDC_EDITOR_DELETE = 1011,
    IDC_EDITOR_UP = 1012,
    IDC_EDITOR_DOWN = 1013,
};

// Registers capturo_res (idempotent) and returns it.
platform::ResModule LoadCapturoRes();
