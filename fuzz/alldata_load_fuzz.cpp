// Loads a whole document from arbitrary bytes (after the stream header): the load
// either succeeds or fails with a record reader's text and a cleared document. A
// document that loads is copied, and stored in both formats and loaded again.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "datrix/AllData.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/ImageFile.h"

namespace {

int LoadFrom(CAllData& doc, const uint8_t* data, size_t size, bool refreshAhead = false)
{
    // Refreshed ahead, the pieces are placed on a second thread while the rest is
    // read (as a large load does); else after the whole stream.
    doc.SetRefreshAheadBytes(refreshAhead ? 0 : ULONG_MAX);
    CGenFileMem m;
    if (size)
        m.WriteD(data, static_cast<unsigned>(size));
    m.SeekBeg(0);
    if (!m.Open(nullptr, 1))
        return -1;
    const int ok = doc.Load(m);
    // A failed load leaves nothing behind.
    if (!ok && (doc.GetElementArray() || doc.GetMap().GetCount() || doc.GetLoadError().empty()))
        __builtin_trap();
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Pictures of a few megapixels are enough to find faults, and keep runs quick.
    static const bool limited = [] {
        SetJpegPixelLimit(1 << 20);
        return true;
    }();
    (void)limited;
    if (size > (1u << 20))
        return 0;
    CAllData doc;
    const int loaded = LoadFrom(doc, data, size);
    {
        // A refresh ahead of the read loads the same document, or fails alike.
        CAllData ahead;
        if (LoadFrom(ahead, data, size, true) != loaded || ahead.GetLoadError() != doc.GetLoadError())
            __builtin_trap();
        if (loaded == 1) {
            CGenFileMem a, b;
            a.Open(nullptr, 2);
            b.Open(nullptr, 2);
            try {
                ahead.Store(a);
                doc.Store(b);
            } catch (const CDatrixError&) {}
            if (a.GetLength() != b.GetLength() ||
                std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetLength()) != 0)
                __builtin_trap();
        }
    }
    if (loaded != 1)
        return 0;
    {
        // A deep copy stands on its own once its source is gone.
        auto source = std::make_unique<CAllData>();
        if (LoadFrom(*source, data, size) != 1)
            __builtin_trap();
        CAllData copy(source.get());
        source.reset();
        CGenFileMem out;
        out.Open(nullptr, 2);
        try {
            copy.Store(out);
        } catch (const CDatrixError&) {}
    }
    for (unsigned long magic : {CGenFile::kMagicFull, CGenFile::kMagicCompact}) {
        CGenFileMem out;
        out.SetFrmt(magic);
        out.Open(nullptr, 2);
        try {
            doc.Store(out);
        } catch (const CDatrixError&) {
            continue;  // more items than the record's count can hold
        }
        CAllData again;
        if (LoadFrom(again, out.GetBuffer(), out.GetLength()) != 1)
            __builtin_trap();  // what was written must read back
    }
    return 0;
}
