/*
 * Passes the command line to PatronaMain and returns its exit status.
 */
#include "patrona/main/PatronaProgram.h"

int main(int argc, char** argv) { return PatronaMain(argc, argv); }
