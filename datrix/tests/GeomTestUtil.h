#pragma once
// Byte helpers for the geometry record tests: doubles in either format, headers,
// and streams that write records bare or read them behind a header.

#include <functional>
#include <string>

#include "StreamTestUtil.h"
#include "datrix/GenFile.h"

// A double as the stream writes it in either format.
inline Bytes Dbl(bool compact, double d) { return compact ? F32(d) : F64(d); }

inline Bytes Head(bool compact, double version)
{
    return Cat({I32(int32_t(compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull)), F64(version)});
}

// What write() puts into a bare stream (no header, version 1.3) of the format.
inline Bytes Written(bool compact, const std::function<void(CGenFile&)>& write)
{
    CGenFileMem m;
    if (compact)
        m.SetFrmt(CGenFile::kMagicCompact);
    write(m);
    return Contents(m);
}

// A stream holding a header of the format and version, then body, ready to read.
class ReadStream {
public:
    ReadStream(bool compact, const Bytes& body, double version = 1.3)
    {
        Fill(m_, Cat({Head(compact, version), body}));
        m_.Open(nullptr, 1);
    }
    CGenFileMem& operator*() { return m_; }
    CGenFile& f() { return m_; }
    unsigned long Left() { return m_.GetBytesLeft(); }

private:
    CGenFileMem m_;
};

// The text of the stream error that read() raises, or "" when it raises none.
inline std::string ErrorText(const std::function<void()>& read)
{
    try {
        read();
    } catch (const CDatrixError& e) {
        return e.what();
    }
    return "";
}

inline Bytes Prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); }
