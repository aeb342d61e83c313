// Reads arbitrary bytes as an ASTM exchange drawing through the import's entry. A grade
// rule table "front" stands beside the drawing, so a drawing that names it is graded.

#include <cstddef>
#include <cstdint>

#include "ImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool table =
        (fuzz::WriteBeside("front.txt", "UNITS: METRIC\nNUMBER OF SIZES: 5\nSIZE LIST: XS S M L XL\n"
                                        "SAMPLE SIZE: M\nRULE: DELTA 1\n-2,0 -1,0 0,0 1,0 2,0\n"
                                        "RULE: DELTA 2\n-2,-4 -1,-2 0,0 1,2 2,4\nEND\n"),
         true);
    (void)table;
    fuzz::RunImport(ImportFormatAstm, "in.dxf", data, size);
    return 0;
}
