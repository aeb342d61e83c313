#pragma once
// A growable in-memory byte stream with the design format's primitives. Storage grows
// in fixed zero-filled blocks that never move, so earlier bytes are never copied; the
// allocated size is the stream's end (bytes after the last written one read as 0).
// Reals are never scrambled here.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "patrona/piece/ListNode.h"

class CDesignMemoryStream : public CListNode {
public:
    static constexpr unsigned BlockSize = 3072;
    static constexpr unsigned BlockCount = 768;
    static constexpr unsigned MaxCapacity = BlockSize * BlockCount;  // 2,359,296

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

    // Writing: 1 on success, 0 when the stream cannot grow (the byte is lost).
    int WriteByte(int value);
    int WriteBytes(const unsigned char* bytes, unsigned length);
    int WriteShort(int value);
    int WriteInt(int value);  // 4 bytes in int mode 1, else the low 2 bytes
    int WriteInt32(int value);
    int WriteLong(int value) { return WriteInt32(value); }
    int WriteReal(double value);
    int WriteString(const char* text);
    // The mode tags that put a reader into this stream's modes: 'p' or 'r', then 'q' or 's'.
    int WriteModeMarkers();
    int WriteModeTags() { return WriteModeMarkers(); }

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

private:
    int Grow();

    std::array<std::unique_ptr<std::array<uint8_t, BlockSize>>, BlockCount> blocks;
    unsigned position = 0;
    unsigned capacity = 0;
    int realMode = 0;
    int intMode = 1;
};
