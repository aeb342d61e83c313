#include "patrona/designfile/records/DesignMemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "import/designtags/DesignTags.h"

CDesignMemoryStream::CDesignMemoryStream(CListNode* before) : CListNode(before) {}

CDesignMemoryStream::CDesignMemoryStream(const CDesignMemoryStream& source)
    : CListNode(source), position(source.position), realMode(source.realMode), intMode(source.intMode)
{
    limit = source.limit;
    blocks.reserve(source.blocks.size());
    for (const auto& block : source.blocks) {
        blocks.push_back(std::make_unique<Block>(*block));
        capacity += BlockSize;
    }
}

CDesignMemoryStream::~CDesignMemoryStream() = default;

int CDesignMemoryStream::Grow()
{
    if (capacity >= limit)
        return 0;
    try {
        auto block = std::make_unique<Block>();
        block->fill(0);
        blocks.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    capacity += BlockSize;
    return 1;
}

int CDesignMemoryStream::Reserve(unsigned n)
{
    if (n > limit || position > limit - n)
        return 0;
    while (position + n > capacity)
        if (!Grow())
            return 0;
    return 1;
}

void CDesignMemoryStream::SetCapacityLimit(unsigned bytes)
{
    const unsigned long long rounded =
        (static_cast<unsigned long long>(bytes) + BlockSize - 1) / BlockSize * BlockSize;
    limit = rounded > MaxCapacity ? MaxCapacity : static_cast<unsigned>(rounded);
}

int CDesignMemoryStream::ReadByte()
{
    if (position >= capacity)
        return 0;
    const int value = (*blocks[position / BlockSize])[position % BlockSize];
    ++position;
    return value;
}

int CDesignMemoryStream::ReadBytes(unsigned char* buffer, unsigned length)
{
    // Block by block; what lies past the allocated size reads as 0 and the position
    // stays at the end, as byte by byte.
    while (length > 0 && position < capacity) {
        const unsigned offset = position % BlockSize;
        const unsigned n = std::min({length, BlockSize - offset, capacity - position});
        std::memcpy(buffer, blocks[position / BlockSize]->data() + offset, n);
        buffer += n;
        length -= n;
        position += n;
    }
    if (length > 0)
        std::memset(buffer, 0, length);
    return 1;
}

int CDesignMemoryStream::ReadShort()
{
    unsigned char b[2];
    ReadBytes(b, 2);
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

int CDesignMemoryStream::ReadLong()
{
    // Values within a block are read where they lie (most of them).
    unsigned char b[4];
    if (const uint8_t* at = TakeInBlock(4))
        std::memcpy(b, at, 4);
    else
        ReadBytes(b, 4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(b[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

int CDesignMemoryStream::ReadInt() { return intMode ? ReadLong() : ReadShort(); }

double CDesignMemoryStream::ReadReal()
{
    if (realMode) {
        unsigned char b[8];
        if (const uint8_t* at = TakeInBlock(8))
            std::memcpy(b, at, 8);
        else
            ReadBytes(b, 8);
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<uint64_t>(b[i]) << (8 * i);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    const uint32_t bits = static_cast<uint32_t>(ReadLong());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void CDesignMemoryStream::ReadString(char* buffer, int size)
{
    int kept = 0;
    for (;;) {
        if (IsEnd()) {
            break;
        }
        const int c = ReadByte();
        if (c == 0)
            break;
        if (buffer && kept < size - 1)
            buffer[kept++] = static_cast<char>(c);
    }
    if (buffer && size > 0)
        buffer[kept] = 0;
}

void CDesignMemoryStream::SkipString()
{
    while (!IsEnd() && ReadByte() != 0) {}
}

int CDesignMemoryStream::WriteByte(int value)
{
    // Positions sought past the end are filled block by block.
    if (!Reserve(1))
        return 0;
    (*blocks[position / BlockSize])[position % BlockSize] = static_cast<uint8_t>(value);
    ++position;
    return 1;
}

int CDesignMemoryStream::WriteBytes(const unsigned char* bytes, unsigned length)
{
    if (!Reserve(length))
        return 0;
    while (length > 0) {
        const unsigned offset = position % BlockSize;
        const unsigned n = std::min(length, BlockSize - offset);
        std::memcpy(blocks[position / BlockSize]->data() + offset, bytes, n);
        bytes += n;
        length -= n;
        position += n;
    }
    return 1;
}

int CDesignMemoryStream::WriteShort(int value)
{
    const uint16_t v = static_cast<uint16_t>(value);
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
    return WriteBytes(b, 2);
}

int CDesignMemoryStream::WriteInt32(int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    unsigned char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    return WriteBytes(b, 4);
}

int CDesignMemoryStream::WriteInt(int value)
{
    if (intMode)
        return WriteInt32(value);
    return FitsDesignShortInt(value) ? WriteShort(value) : 0;
}

int CDesignMemoryStream::WriteReal(double value)
{
    if (realMode) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        unsigned char b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
        return WriteBytes(b, 8);
    }
    const float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return WriteInt32(static_cast<int>(bits));
}

int CDesignMemoryStream::WriteString(const char* text)
{
    const std::string_view chars = text ? std::string_view(text) : std::string_view();
    if (chars.size() >= limit || !Reserve(static_cast<unsigned>(chars.size()) + 1))
        return 0;
    WriteBytes(reinterpret_cast<const unsigned char*>(chars.data()), static_cast<unsigned>(chars.size()));
    return WriteByte(0);
}

int CDesignMemoryStream::WriteModeMarkers()
{
    const unsigned char tags[2] = {
        static_cast<unsigned char>(realMode ? DesignTagDoubles : DesignTagFloats),
        static_cast<unsigned char>(intMode ? DesignTagLongInts : DesignTagShortInts)};
    return WriteBytes(tags, 2);
}

int CDesignMemoryStream::Seek(long offset, int origin)
{
    long long target;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<long long>(position) + offset; break;
    case 2: target = static_cast<long long>(capacity) - offset; break;
    default: return 1;
    }
    if (target < 0 || target > static_cast<long long>(limit))
        return 1;
    position = static_cast<unsigned>(target);
    return 0;
}
