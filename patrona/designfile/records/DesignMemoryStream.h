#pragma once
// A growable in-memory byte stream with the design format's primitives. Storage grows
// in fixed zero-filled blocks that never move, so earlier bytes are never copied; the
// allocated size is the stream's end (bytes after the last written one read as 0).
// Reals are never scrambled here. The block table grows with the stream: there is no
// fixed cap short of the 32-bit position, and a write that finds no room (the limit,
// or memory exhausted) writes nothing of its value and reports 0.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "patrona/piece/ListNode.h"

// Whether a value survives the format's 2-byte int mode.
constexpr bool FitsDesignShortInt(int value) { return value >= -32768 && value <= 32767; }

class CDesignMemoryStream : public CListNode {
public:
    static constexpr unsigned BlockSize = 3072;
    // The largest capacity the 32-bit position can address, in whole blocks.
    static constexpr unsigned MaxCapacity = (0xFFFFFFFFu / BlockSize) * BlockSize;

    explicit CDesignMemoryStream(CListNode* before = nullptr);
    // Copies every allocated block, the position and both modes; the copy is unlinked.
    CDesignMemoryStream(const CDesignMemoryStream& source);
    CDesignMemoryStream& operator=(const CDesignMemoryStream&) = delete;
    ~CDesignMemoryStream() override;

    // Reading. Past the allocated size a byte reads as 0 and the position stays.
    int ReadByte();
    int ReadBytes(unsigned char* buffer, unsigned length);  // always 1
    int ReadShort();
    int ReadInt();      // 4 bytes in int mode 1, else 2 bytes sign-extended
    int ReadLong();     // always 4 bytes
    double ReadReal();  // 8-byte double in real mode 1, else a 4-byte float
    // Keeps at most size - 1 characters and a terminator; the rest of a longer string is
    // read and dropped up to its zero byte.
    void ReadString(char* buffer, int size);
    void SkipString();

    // Writing: 1 on success, 0 when the stream cannot grow; a value that does not fit
    // whole is not written at all (the position stays).
    int WriteByte(int value);
    int WriteBytes(const unsigned char* bytes, unsigned length);
    int WriteShort(int value);
    // 4 bytes in int mode 1, else 2 bytes; a value outside the 2-byte range is refused
    // (0, nothing written) rather than wrapped.
    int WriteInt(int value);
    int WriteInt32(int value);
    int WriteLong(int value) { return WriteInt32(value); }
    int WriteReal(double value);
    int WriteString(const char* text);
    // The mode tags that put a reader into this stream's modes: 'p' or 'r', then 'q' or 's'.
    int WriteModeMarkers();
    int WriteModeTags() { return WriteModeMarkers(); }

    // Back to the start in the modes of a fresh stream (floats, 4-byte ints); the bytes stay.
    void Reset()
    {
        position = 0;
        realMode = 0;
        intMode = 1;
    }
    void SetRealMode(int flag) { realMode = flag ? 1 : 0; }
    void SetIntMode(int flag) { intMode = flag ? 1 : 0; }
    int GetRealMode() const { return realMode; }
    int GetIntMode() const { return intMode; }

    int IsEnd() const { return position >= capacity; }
    // Origins 0 start, 1 current, 2 allocated end minus offset; 0 on success, 1 for an
    // unknown origin or a position outside 0 .. the largest capacity.
    int Seek(long offset, int origin);
    unsigned Tell() const { return position; }
    unsigned GetCapacity() const { return capacity; }
    // Bytes from the position to the allocated end.
    unsigned Remaining() const { return position < capacity ? capacity - position : 0; }
    // Lowers the capacity the stream may grow to (rounded up to whole blocks, at most
    // MaxCapacity): a memory budget for callers that keep many streams.
    void SetCapacityLimit(unsigned bytes);
    unsigned GetCapacityLimit() const { return limit; }

private:
    int Grow();
    // Allocates blocks until the n bytes from the position fit; 0 when they cannot.
    int Reserve(unsigned n);
    // The n bytes from the position when they lie in one block, moving past them; null
    // (the position unmoved) when they do not.
    const uint8_t* TakeInBlock(unsigned n)
    {
        const unsigned offset = position % BlockSize;
        if (position >= capacity || capacity - position < n || BlockSize - offset < n)
            return nullptr;
        const uint8_t* at = blocks[position / BlockSize]->data() + offset;
        position += n;
        return at;
    }

    using Block = std::array<uint8_t, BlockSize>;
    std::vector<std::unique_ptr<Block>> blocks;
    unsigned limit = MaxCapacity;
    unsigned position = 0;
    unsigned capacity = 0;
    int realMode = 0;
    int intMode = 1;
};
