#include "tailora/main/TailoraProgram.h"

int main(int argc, char** argv) { return TailoraMain(argc, argv); }
