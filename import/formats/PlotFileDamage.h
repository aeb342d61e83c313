#pragma once
// Plot and cutter files (HP-GL, Gerber, DMPL, IGES, MicroJet) that their readers would
// read in part without a word: a NUL byte in a text format, a MicroJet record cut short,
// an HP-GL file that ends inside an instruction, a Gerber or DMPL file without its end.

#include <cstdio>
#include <string>

// What is wrong with the file, read again from its start; empty when nothing is.
std::string PlotFileDamage(int format, FILE* in);
