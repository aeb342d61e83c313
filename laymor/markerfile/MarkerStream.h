// The byte layer under every file the marker program reads or writes itself: typed reads
// (bytes, shorts, longs, ints and reals by the stream's modes, strings, skips) from an
// open file or from a clipboard block, and typed writes to an open file. One state per
// process serves whatever read or write runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "laymor/markerfile/MarkerTags.h"

namespace laymor {

struct ClipboardSource {
    std::vector<unsigned char> block;
    long position = 0;
    bool active = false;
    bool hasData = false;
};

struct MarkerStreamState {
    bool doubleReals = false;
    bool wideInts = false;
    std::uint32_t realKey = 0;  // key byte i is (realKey >> 8i) & 0xFF
    int tryReadAll = 0;
    ClipboardSource clipboard;
    bool writeOk = true;
    // The first damage the current read met and the input offset where it stood (-1:
    // none). The readers go on to the end of their record; the top-level read fails.
    std::string damage;
    long damageOffset = -1;
    bool damageHasOffset = true;
    // The file is sound but holds more than the marker can: the reason stands alone.
    bool overLimit = false;
};

// Inline: every value read or written asks for it.
inline MarkerStreamState markerStreamState;
inline MarkerStreamState& MarkerStream() { return markerStreamState; }

// Notes damage at the input's present offset less `back` bytes; the first noted is kept.
void NoteMarkerDamage(std::FILE* file, const std::string& reason, long back = 0);
// Damage found in what was read, not at an offset of the input.
void NoteMarkerProblem(const std::string& reason);
// A sound file that holds more than the marker can (the reason names the limit): the read
// fails as for damage, and its text says only the reason.
void NoteMarkerLimit(const std::string& reason);
bool MarkerReadDamaged();
// "damaged at offset N: <reason>" (or "damaged: <reason>").
std::string MarkerDamageText();

// Before a top-level read: float and short modes, no key, no damage, TryReadAll from the
// settings.
void BeginMarkerRead();

int ReadMarkerByte(std::FILE* file);
std::int16_t ReadMarkerShort(std::FILE* file);
std::int32_t ReadMarkerLong(std::FILE* file);
std::int32_t ReadMarkerInt(std::FILE* file);
// A real of the stream; with decimals 0 or more, rounded to them (RoundedMarkerReal).
double ReadMarkerReal(std::FILE* file, int decimals);
// The value rounded to the decimals as the reader keeps a real it reads so: halves away from
// zero, within the range of a 32-bit whole number once scaled.
double RoundedMarkerReal(double value, int decimals);
// The decimals the reader keeps of the marker's length and width.
constexpr int kMarkerSizeDecimals = 4;
char* ReadMarkerString(std::FILE* file, char* buffer, int n);
void SkipMarkerString(std::FILE* file);
std::int32_t SkipMarkerBytes(std::FILE* file);
bool SkipMarkerIntBlock(std::FILE* file);
bool SyncMarkerStream(std::FILE* file, int tag);
bool SkipMarkerBlob(std::FILE* file, int endTag);
bool ReadMarkerKeyRecord(std::FILE* file);
bool AtMarkerEnd(std::FILE* file);
long TellMarker(std::FILE* file);
int SeekMarker(std::FILE* file, long offset, int origin);
std::size_t ReadMarkerBytes(void* buffer, std::size_t size, std::size_t count, std::FILE* file);
// Makes the clipboard data of a registered format the input (every read comes from it).
void OpenClipboardSource(const std::string& formatName);
void CloseClipboardSource();
// A marker or design file opened for reading, or null with the reason ("the file does not
// exist", "it is a folder, not a marker file", "it is not a regular file", "the file is
// empty"...). Nothing waits: a pipe or a device is refused without being read.
std::FILE* OpenMarkerInputFile(const char* path, std::string& problem);
// Bytes left before the end of the input (for lengths a file gives, which must fit in it).
long MarkerBytesLeft(std::FILE* file);
// Whether n more bytes are in the input (n <= MarkerBytesLeft), mostly without asking the system.
bool MarkerHasBytes(std::FILE* file, long long n);
// Moves n bytes on (n checked against what is left); false when that cannot be done.
bool SkipMarkerInput(std::FILE* file, long n);

void WriteMarkerByte(int value, std::FILE* file);
void WriteMarkerShort(std::int16_t value, std::FILE* file);
void WriteMarkerLong(std::int32_t value, std::FILE* file);
void WriteMarkerInt(std::int32_t value, std::FILE* file);
void WriteMarkerDouble(double value, std::FILE* file);
void WriteMarkerString(const char* text, std::FILE* file);
void WriteMarkerBlob(std::FILE* file, const void* data, std::int32_t length);

// How a block reader treats a tag it does not know (the TryReadAll setting).
enum class UnknownTag { Fail, EndBlock, Skip };
UnknownTag OnUnknownMarkerTag();
// The same for a block reader: false fails, true goes on; `end` tells it to end the block.
bool UnknownMarkerTagGoesOn(bool& end);

// Passes over one record of the shared data model's object stream embedded in the input:
// an int32 type, an int32 length and that many bytes; false when they cannot be there.
bool SkipObjectStreamRecord(std::FILE* file);

}  // namespace laymor
