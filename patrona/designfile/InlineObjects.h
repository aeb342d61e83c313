#pragma once
// Older design files hold some shared-data-model collections inline: an object stream
// straight in the file, whose length only that stream's reader knows. The collection is
// read through the shared data model's reader to find its end, and its bytes are kept
// as a block of the newer form holds them.

#include <cstdio>
#include <vector>

enum class InlineObjects {
    Dimensions,  // an object type, then the dimension array
    Lines,       // an object type, then the line array
    Transform,   // the transform matrix record, the point type, one int
    SimParams,   // the drape parameters record
    Values,      // one int, three doubles
};

// Reads one inline collection from the file's position, with the object-stream version
// the design named (0: the current one). False, with the position and the bytes
// unspecified, when the collection is damaged, runs past the data or the target is not
// a file (memory and clipboard streams never hold the older form).
bool ReadInlineObjects(FILE* file, InlineObjects kind, double version, std::vector<unsigned char>& bytes);
