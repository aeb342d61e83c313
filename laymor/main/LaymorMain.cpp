/*
 * Hands the process arguments to LaymorMain and returns its status.
 */
#include "laymor/main/LaymorProgram.h"

int main(int argc, char** argv) { return LaymorMain(argc, argv); }
