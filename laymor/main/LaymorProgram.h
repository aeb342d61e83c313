#pragma once
// The marker program's run, as its executable starts it (see LaymorProgram.cpp).
int LaymorMain(int argc, char** argv);
