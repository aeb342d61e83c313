#pragma once
// Byte streams for the marker file tests: a description built tag by tag (Ints of 4 bytes,
// Reals of 8, as our writers write them), a read-only file over bytes, and what a writer
// put into a file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace laymortest {

using Bytes = std::vector<unsigned char>;

struct Expect {
    Bytes bytes;
    Expect& B(int v)
    {
        bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Expect& I(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Expect& D(double v)
    {
        unsigned char b[8];
        std::memcpy(b, &v, 8);
        bytes.insert(bytes.end(), b, b + 8);
        return *this;
    }
    Expect& S(const char* s)
    {
        bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
        return *this;
    }
};

class ByteFile {
public:
    explicit ByteFile(const Bytes& bytes) : bytes_(bytes)
    {
        bool empty = bytes_.empty();
        if (empty)
            bytes_.push_back(0);
        file_ = fmemopen(bytes_.data(), empty ? 0 : bytes_.size(), "rb");
    }
    ~ByteFile()
    {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;
    std::FILE* get() const { return file_; }

private:
    Bytes bytes_;
    std::FILE* file_ = nullptr;
};

template <class Write>
Bytes Written(Write write)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    write(f);
    std::fclose(f);
    Bytes out(data, data + size);
    std::free(data);
    return out;
}

}  // namespace laymortest
