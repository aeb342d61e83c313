#pragma once
// The made-to-measure program's run, as its executable starts it (see TailoraProgram.cpp).
int TailoraMain(int argc, char** argv);
