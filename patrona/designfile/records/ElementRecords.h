#pragma once
// Element records of a piece record: every notch and internal element of a piece is one
// record opened by tag 13 and closed by tag 0. Readers start after the tag 13.

#include <cstdio>

class Celement;
class CspContour;

// Reads one element record and adds what it holds to the piece at a size of the size
// table: a notch hung on its contour point, an internal contour, or a special built by
// the factory (a second base line is dropped; the first also sets the grain line). The
// record's kind, or 0 when the data ends inside it, the factory refuses its kind or its
// notch names a point the piece does not have.
int ReadInternalElements(Celement& piece, FILE* file, int size);
// Reads one element record and drops it; 0 when it is broken.
int SkipElementRecord(FILE* file);
// An element list of the oldest format (records 13, and 17 with an Int and a Real) up to
// its tag 0; 0 when it is broken.
int SkipOldElementList(FILE* file);
// The notch records after tag 37 of an internal contour, up to tag 0, each hung on its
// point of the contour; 0 when one is broken or names a point the contour lacks.
int ReadInternalContourNotches(FILE* file, CspContour& contour, int size);
