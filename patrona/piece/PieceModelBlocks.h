#pragma once
// The shared-data-model blocks of a piece record (line array 54, placement transform 118,
// drape parameters 119, texture values 117, segment array 127, and the older inline forms
// 122-125 of the first four), and the outline data that other writers link to a piece.

#include <cstdio>
#include <vector>

class Celement;

// Whether the piece-level tag is one of the blocks or their inline forms.
bool IsPieceModelBlockTag(int tag);
// Reads the block of the tag into the piece's blocks (an inline form as the newer block);
// the line and segment arrays mark the design as one with shared-model data. False when
// the block is damaged or runs past the data.
bool ReadPieceModelBlock(FILE* file, Celement& piece, int tag);
// The blocks in record order: those read as they were, the others made from the piece's
// own records (the line and segment arrays only when they hold something).
void WritePieceModelBlocks(const Celement& piece, FILE* file);
// The outline of a linked-data record as internal elements of the target: a line per
// segment (closing the loop), an arc where the segment's start point carries a radius
// (radii, by point) that spans it; a negative radius exchanges the arc's angles. They
// take the outline's layer.
void AddOutlineElements(Celement& target, const Celement& outline, const std::vector<double>& radii);
