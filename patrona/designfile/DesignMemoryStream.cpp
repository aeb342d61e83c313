/*
 * Turns numbers and text into little-endian bytes in a block list and back again. The wider reads
 * and writes go through ReadByte and WriteByte, which share one position, so a Seek is needed
 * between writing data and reading it back. The real and int modes set field widths and are not
 * stored unless WriteModeMarkers is called, so a reader must be in the modes the writer used or
 * later fields shift.
 */
#include "patrona/designfile/DesignMemoryStream.h"

#include <cstring>
#include <new>

CDesignMemoryStream::CDesignMemoryStream(CListNode* before) : CListNode(before) {}

// Capacity rises with each copied block, so it matches the blocks held at every step. Unlike Grow,
// a failed allocation here throws.
CDesignMemoryStream::CDesignMemoryStream(const CDesignMemoryStream& source)
    : CListNode(source), position(source.position), realMode(source.realMode), intMode(source.intMode)
{
    for (unsigned i = 0; i < source.capacity / BlockSize; ++i) {
        blocks[i] = std::make_unique<std::array<uint8_t, BlockSize>>(*source.blocks[i]);
        capacity += BlockSize;
    }
}

CDesignMemoryStream::~CDesignMemoryStream() = default;

int CDesignMemoryStream::Grow()
{
    // Capacity is a multiple of BlockSize, so dividing it by BlockSize gives the next free slot;
    // this check keeps that index below BlockCount.
    if (capacity >= MaxCapacity)
        return 0;
    auto* block = new (std::nothrow) std::array<uint8_t, BlockSize>();
    if (!block)
        return 0;
    block->fill(0);
    blocks[capacity / BlockSize].reset(block);
    capacity += BlockSize;
    return 1;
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
    for (unsigned i = 0; i < length; ++i)
        buffer[i] = static_cast<unsigned char>(ReadByte());
    return 1;
}

int CDesignMemoryStream::ReadShort()
{
    // Separate statements fix the order of the two reads; within one expression the compiler could
    // take the high byte first.
    const unsigned lo = static_cast<unsigned>(ReadByte());
    const unsigned hi = static_cast<unsigned>(ReadByte());
    // The cast through int16_t carries the sign: bytes FF FF give -1, not 65535.
    return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

int CDesignMemoryStream::ReadLong()
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(ReadByte()) << (8 * i);
    return static_cast<int32_t>(v);
}

int CDesignMemoryStream::ReadInt() { return intMode ? ReadLong() : ReadShort(); }

double CDesignMemoryStream::ReadReal()
{
    if (realMode) {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<uint64_t>(ReadByte()) << (8 * i);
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
        // One place is held back for the terminator: with size 4, "ABCDE" is kept as "ABC" while
        // the position still moves past the whole string.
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
    // After a seek to 7000 in an empty stream, three blocks are added (capacity 9216) and the byte
    // lands in block 2 at offset 856.
    if (position >= capacity) {
        // Positions sought past the end are filled block by block.
        while (position >= capacity)
            if (!Grow())
                return 0;
    }
    (*blocks[position / BlockSize])[position % BlockSize] = static_cast<uint8_t>(value);
    ++position;
    return 1;
}

int CDesignMemoryStream::WriteBytes(const unsigned char* bytes, unsigned length)
{
    for (unsigned i = 0; i < length; ++i)
        if (!WriteByte(bytes[i]))
            return 0;
    return 1;
}

int CDesignMemoryStream::WriteShort(int value)
{
    // Higher bits are dropped without an error: 70000 is stored as 4464.
    const uint16_t v = static_cast<uint16_t>(value);
    return WriteByte(v & 0xFF) && WriteByte(v >> 8);
}

int CDesignMemoryStream::WriteInt32(int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    // A failure partway leaves the earlier bytes written and the position advanced; nothing is
    // rolled back.
    for (int i = 0; i < 4; ++i)
        if (!WriteByte(static_cast<int>((v >> (8 * i)) & 0xFF)))
            return 0;
    return 1;
}

int CDesignMemoryStream::WriteInt(int value) { return intMode ? WriteInt32(value) : WriteShort(value); }

int CDesignMemoryStream::WriteReal(double value)
{
    if (realMode) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            if (!WriteByte(static_cast<int>((bits >> (8 * i)) & 0xFF)))
                return 0;
        return 1;
    }
    const float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return WriteInt32(static_cast<int>(bits));
}

int CDesignMemoryStream::WriteString(const char* text)
{
    // A null text is written like an empty one, as a lone zero byte.
    if (text)
        for (; *text; ++text)
            if (!WriteByte(static_cast<unsigned char>(*text)))
                return 0;
    return WriteByte(0);
}

int CDesignMemoryStream::WriteModeMarkers()
{
    return WriteByte(realMode ? 'p' : 'r') && WriteByte(intMode ? 'q' : 's');
}

int CDesignMemoryStream::Seek(long offset, int origin)
{
    // The wider type keeps position plus offset from overflowing before the range check.
    long long target;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<long long>(position) + offset; break;
    case 2: target = static_cast<long long>(capacity) - offset; break;
    default: return 1;
    }
    if (target < 0 || target > static_cast<long long>(MaxCapacity))
        return 1;
    // Only the position moves; blocks are allocated by the next write.
    position = static_cast<unsigned>(target);
    return 0;
}
