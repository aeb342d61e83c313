#pragma once
// Pieces carried in a design memory stream (the clipboard's piece streams and the undo
// snapshots): the stream's mode markers (doubles and 4-byte ints), tag 60 with the object-id counter and, when asked,
// the equal-segment and equal-point lists; then the first piece's record in the one-record
// form (index -2, without its linked piece), each further piece after a tag 52. The zero
// bytes after the written data end the stream. Reals in memory are never scrambled.

#include "patrona/designfile/records/DesignStream.h"

class CDesignMemoryStream;
class Celement;

// Sets the key to 0 for a stream that is never scrambled (memory, clipboard); the
// previous key comes back when the scope ends.
class CDesignKeyScope {
public:
    CDesignKeyScope() : saved(DesignStreamState().DesignKey) { DesignStreamState().DesignKey = 0; }
    ~CDesignKeyScope() { DesignStreamState().DesignKey = saved; }
    CDesignKeyScope(const CDesignKeyScope&) = delete;
    CDesignKeyScope& operator=(const CDesignKeyScope&) = delete;

private:
    uint32_t saved;
};

// Writes a piece into the stream (appending: after a tag 52; otherwise from the start of
// a reset stream, with the header). 1 when everything was written; 0 when the stream
// could not take it or there is no piece (nothing is written then).
int WritePiecesToMemory(CDesignMemoryStream& stream, Celement* piece, int appending, int withEqualLists);
// Reads every piece of the stream into the piece array, before its template piece.
// pasting merges the stream's equal lists into the document's; otherwise they are passed
// over (the pasted pieces keep the ids of the stream: their new ids are the paste's
// business). Reading stops at the first record that fails; the pieces read before it stay.
// The object-id counter is the one from before the call afterwards. Returns the number of
// pieces added to the array.
int ReadPiecesFromMemory(CDesignMemoryStream& stream, int pasting);
