// Reads arbitrary bytes as the grade rule table of an ASTM drawing: the read ends with a
// result, and a table it takes is whole (every rule a delta per size, the sample size
// one of them). A table that reads grades a drawing that names it, through the import's
// entry.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ImportFuzz.h"
#include "import/formats/AstmReader.h"

namespace {

// A sample piece with two ruled corners that names the table "front".
const char* const Drawing =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n"
    "0\nBLOCK\n2\nFRONT_M\n8\n1\n10\n0\n20\n0\n"
    "0\nPOLYLINE\n8\n1\n66\n1\n70\n1\n"
    "0\nVERTEX\n8\n1\n10\n0\n20\n0\n0\nVERTEX\n8\n1\n10\n100\n20\n0\n"
    "0\nVERTEX\n8\n1\n10\n100\n20\n100\n0\nVERTEX\n8\n1\n10\n100\n20\n200\n"
    "0\nVERTEX\n8\n1\n10\n0\n20\n200\n0\nSEQEND\n"
    "0\nTEXT\n8\n1\n10\n0\n20\n-10\n40\n2\n1\nPiece Name: FRONT\n"
    "0\nTEXT\n8\n1\n10\n0\n20\n-20\n40\n2\n1\nSize: M\n"
    "0\nTEXT\n8\n1\n10\n100\n20\n0\n40\n2\n1\n# 1\n"
    "0\nTEXT\n8\n1\n10\n100\n20\n200\n40\n2\n1\n#2\n"
    "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
    "0\nTEXT\n8\n1\n10\n0\n20\n0\n40\n2\n1\nGrade Rule Table: front\n"
    "0\nTEXT\n8\n1\n10\n0\n20\n0\n40\n2\n1\nSample Size: M\n"
    "0\nENDSEC\n0\nEOF\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > fuzz::ImportMaxInput)
        return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size ? size : 1, "r");
    if (!f)
        return 0;
    if (size == 0)
        std::fgetc(f);  // an empty file
    int result;
    {
        ImportContext ctx;
        ImportStore store;
        ctx.store = &store;
        AstmReaderState st;
        AstmRuleTable table;
        result = read_rule_table(ctx, f, table, st);
        std::fclose(f);
        if (result != 0 && result != 1)
            __builtin_trap();
        if (result == 1) {
            if (table.sizeCount < 2 || table.sizeCount > AstmMaxSizes || table.sampleIndex < 0 ||
                table.sampleIndex >= table.sizeCount || int(table.sizeNames.size()) != table.sizeCount ||
                table.ruleCount != int(table.rules.size()) || table.rules.empty())
                __builtin_trap();
            for (const AstmRule& r : table.rules)
                if (int(r.dx.size()) != table.sizeCount || int(r.dy.size()) != table.sizeCount)
                    __builtin_trap();
        }
    }
    if (result == 1) {
        fuzz::WriteInput("front.txt", data, size);
        static const bool drawing = (fuzz::WriteBeside("in.dxf", Drawing), true);
        (void)drawing;
        fuzz::RunImportFile(ImportFormatAstm, fuzz::Home().File("in.dxf"));
    }
    return 0;
}
