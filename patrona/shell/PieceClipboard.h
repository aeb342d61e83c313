#pragma once
// Copy, cut, paste and delete of pieces through the clipboard. A copy offers the
// copied pieces twice: "CLP_DSN", a design stream with the size table (what the marker
// program reads, and where a paste finds the incoming size names), and
// "CLP_DSN_FOR_DSN", a piece stream in memory (what a paste reads); with the picture
// hooks installed, also a picture (PNG) and a drawing (SVG) of them. A paste matches the incoming sizes with the
// design's before it reads the pieces, as a merge does.
//
// The clipboard stream is the design stream's byte target while "CLP_DSN" is written
// or read: a buffer that grows in steps of 1024 bytes and is handed to the clipboard
// whole (zero bytes after the written data read as the end tag). A buffer that cannot
// grow, or that the clipboard does not take, is freed and the copy reports its failure.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "patrona/designfile/AllDataImporter.h"
#include "patrona/designfile/records/DesignStream.h"
#include "platform/clipboard.h"

// Which pieces a copy takes.
enum PieceScope {
    PieceScopeNone = 0,      // nothing copied (only the cut acts)
    PieceScopeCurrent = 1,   // the current piece's group head
    PieceScopeAll = 2,       // every piece, the template piece included
    PieceScopeBoard = 3,     // every piece on the board
    PieceScopeSelected = 4,  // every selected piece
};

// Format names.
inline constexpr const char* ClipFormatDesign = "CLP_DSN";
inline constexpr const char* ClipFormatPieces = "CLP_DSN_FOR_DSN";
inline constexpr const char* ClipFormatTailora = AllDataClipFormat;

constexpr int DeletePieceStepStringId = 60022;
// "The pieces could not be put on the clipboard: nothing was copied."
constexpr int CopyFailedStringId = 61561;
constexpr int ClipboardStreamFirstCapacity = 3024;
constexpr int ClipboardStreamGrowth = 1024;
// Beyond this the clipboard stream stops growing and drops what it wrote.
constexpr long ClipboardStreamMaxCapacity = 256L * 1024 * 1024;

// The clipboard stream (one per program).
class CClipboardStream final : public CDesignClipboardStream {
public:
    int BeginWrite(const std::string& formatName);
    // Appends the bytes; the number appended (0 once the buffer could not grow).
    int WriteBytes(const unsigned char* bytes, int n);
    // Hands the buffer to the clipboard: true when the clipboard took it. Either way the
    // stream holds no buffer afterwards.
    bool EndWrite();
    int OpenRead(const std::string& formatName);
    void ReadBytes(unsigned char* buffer, int n);
    // Origins 0 start, 1 position, 2 size minus offset. 0 done; 1 unknown origin
    // (nothing changes); 2 cut to the size; 3 cut to 0.
    int SeekTo(long offset, int origin);
    void CloseRead();
    int IsActive() const { return active; }
    int GetCapacity() const { return static_cast<int>(buffer.size()); }
    // The memory the stream holds now (0 once a write ended or its buffer was lost).
    size_t HeldBytes() const { return buffer.capacity(); }
    // The largest buffer the stream may grow to; a growth beyond it fails as a failed
    // allocation does.
    void SetCapacityLimit(long bytes) { capacityLimit = bytes; }
    long GetCapacityLimit() const { return capacityLimit; }
    void Reset();

    int ReadByte() override;
    int WriteByte(int value) override;
    long Tell() const override { return position; }
    int Seek(long offset, int origin) override { return SeekTo(offset, origin); }
    int IsEnd() const override { return position >= Size() ? 1 : 0; }
    long Remaining() const override { return position < Size() ? Size() - position : 0; }

private:
    long Size() const { return static_cast<long>(buffer.size()); }

    void FreeBuffer();

    int active = 0;
    int lost = 0;  // the write buffer could not grow: nothing more is written
    long capacityLimit = ClipboardStreamMaxCapacity;
    std::string format;
    std::vector<unsigned char> buffer;
    long position = 0;
};

CClipboardStream& ClipboardStream();
// The clipboard stream's operations; the format id is a number given to each name.
int BeginClipboardWrite(const std::string& formatName);
int WriteClipboardBytes(const unsigned char* bytes, int n);
// 1 when the clipboard took the written block, 0 when it was lost or refused (and freed).
int EndClipboardWrite();
int OpenClipboardRead(const std::string& formatName);
void ReadClipboardBytes(unsigned char* buffer, int n);
int SeekClipboard(long offset, int origin);
int TellClipboard();
int IsClipboardEnd();
int IsClipboardStreamActive();
void CloseClipboardRead();
int RegisterClipboardFormat(const std::string& name);

// What a copy of one piece keeps for the piece finder.
struct CLastCopiedPiece {
    std::string name, code, annotation, designPath;
    std::vector<double> outline;  // x, y of each contour point at the base size
};
const CLastCopiedPiece& LastCopiedPiece();

struct CPieceClipboardHooks {
    // A picture (PNG) of the scope's pieces as drawn on the board; empty when none.
    std::function<std::optional<platform::ClipboardBytes>(int scope)> ScopePicture;
    // The same pieces as a vector drawing (SVG); empty when none.
    std::function<std::optional<platform::ClipboardBytes>(int scope)> ScopeVectorPicture;
};
CPieceClipboardHooks& PieceClipboardHooks();

// Copies the scope's pieces; with cut, deletes the current piece afterwards (the caller
// holds the undo step open). A copy the clipboard could not take is reported to the
// user, and a cut then deletes nothing: false.
bool CopyPiecesToClipboard(int scope, int cut);
// Pastes the pieces on the clipboard after matching sizes, in one undo step. true when
// pieces were added.
bool PastePiecesFromClipboard();
// Deletes the current piece (with keepGroup 0 its whole quantity group) into the open
// undo step.
void DeleteCurrentPiece(int keepGroup);
// Whether the clipboard holds pieces a paste can read.
bool ClipboardHasPieces();
// Paste: a shared-model document ("Tailora Clip Format") when the clipboard offers no piece
// stream before it, else the pieces. A document that cannot be taken is reported.
bool PasteFromClipboard();
// Whether Paste has something to take: pieces or a shared-model document.
bool ClipboardHasPastableData();

// Installs the exchange behind the Edit menu's Cut, Copy, Paste and Delete piece.
void InstallPieceClipboard();
void ResetPieceClipboard();
