// Enhanced metafiles (EMF) drawn in memory: a vector picture that word processors and
// spreadsheets take from a file or the clipboard and scale without loss. Only the drawing
// the suite records is offered: pens and solid brushes, the background and text colours,
// the mapping mode, moves, lines and texts. The records are written in the format's own
// little-endian layout, so that the bytes are the same on every machine.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

// Values the records carry.
inline constexpr int kEmfMapText = 1;      // one logical unit is one device pixel, y down
inline constexpr int kEmfMapHiMetric = 3;  // one logical unit is 0.01 mm, y up
inline constexpr int kEmfTransparent = 1, kEmfOpaque = 2;
inline constexpr int kEmfPenSolid = 0;

// The reference device every picture is recorded against (the screen a picture made
// without a device of its own stands for): 1920 by 1080 pixels of 0.2645833 mm, 96 per inch.
inline constexpr Size kEmfReferencePixels = {1920, 1080};
inline constexpr Size kEmfReferenceMicrometres = {508000, 285750};

// Record types.
enum : uint32_t {
    kEmrHeader = 1,
    kEmrEof = 14,
    kEmrSetMapMode = 17,
    kEmrSetBkMode = 18,
    kEmrSetTextColor = 24,
    kEmrSetBkColor = 25,
    kEmrMoveToEx = 27,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrLineTo = 54,
    kEmrExtTextOutW = 84,
};

class EnhancedMetafile {
public:
    // A picture framed by the rectangle given in hundredths of a millimetre (left, top,
    // right, bottom, both corners inside), described by the text (UTF-16, NULs kept:
    // the usual form is program, NUL, title, NUL, NUL). Nothing when the frame is upside
    // down on either axis.
    static std::optional<EnhancedMetafile> Create(const Rect& frame, std::u16string description);

    // A new object in the picture's handle table; its index for SelectObject.
    uint32_t CreatePen(int style, int width, Color colour);
    uint32_t CreateSolidBrush(Color colour);
    void SelectObject(uint32_t handle);
    void SetBkMode(int mode);
    void SetBkColor(Color colour);
    void SetTextColor(Color colour);
    // kEmfMapText or kEmfMapHiMetric; others are not offered.
    void SetMapMode(int mode);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // UTF-8 text with its reference point (top left) at (x, y); bytes that are no UTF-8
    // are read as Windows-1252.
    void TextOut(int x, int y, const std::string& text);

    // The finished picture: header, records, end record. The metafile takes no further
    // drawing afterwards (a second call gives the same bytes).
    std::vector<uint8_t> Close();

    // The advance of one character of the default font in logical units of the mapping
    // mode in force (the text records carry one per character).
    int CharAdvance() const;

private:
    EnhancedMetafile(const Rect& frame, std::u16string description);
    void Record(uint32_t type, std::initializer_list<uint32_t> words);
    void Include(int x, int y);

    Rect frame;
    std::u16string description;
    std::vector<uint8_t> records;  // after the header, before the end record
    uint32_t recordCount = 0;
    uint32_t objects = 0;
    int mapMode = kEmfMapText;
    int curX = 0, curY = 0;
    // The drawn box in device pixels of the reference device.
    bool drawn = false;
    Rect bounds{0, 0, -1, -1};
    std::vector<uint8_t> closed;
};

// UTF-8 as the UTF-16 the records carry; a byte that starts no valid sequence is a
// Windows-1252 character.
std::u16string EmfText(const std::string& utf8);

// Writes a finished picture over the file (an atomic save: a failure leaves the old file
// as it was); false when it could not be saved.
bool SaveMetafile(const std::string& path, const std::vector<uint8_t>& bytes);

// The clipboard format of enhanced metafiles (the MIME type the picture travels under).
inline constexpr const char* kClipboardMetafileFormat = "image/emf";
// Empties the clipboard and puts the picture on it; false when the clipboard refused.
bool PutMetafileOnClipboard(const std::vector<uint8_t>& bytes);

}  // namespace platform
