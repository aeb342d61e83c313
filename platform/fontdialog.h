// The platform's font dialog (ChooseFont): a face chosen from the fonts the system offers
// (filtered to TrueType, fixed-pitch, screen or printer fonts), a size in points (limited to
// a range when asked), bold and italic; the result is a logical font record. The dialog is
// an ordinary modal dialog of the window model, so every backend shows it and tests answer
// it like any other; the fonts listed come from the backend's font source.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace platform {

// The fields of a logical font record (LOGFONT) that a font dialog returns.
struct LogFont {
    std::string face;
    int height = 0;  // negative: a character height in pixels
    int weight = 400;
    int italic = 0;
    int charSet = 1;
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// Choose-font flags of the original (CF_ codes).
enum : unsigned {
    CF_SCREENFONTS = 0x1,
    CF_PRINTERFONTS = 0x2,
    CF_INITTOLOGFONTSTRUCT = 0x40,
    CF_LIMITSIZE = 0x2000,
    CF_FIXEDPITCHONLY = 0x4000,
    CF_TTONLY = 0x40000,
};

// A font the system offers.
struct FontFace {
    std::string name;
    bool trueType = true;
    bool fixedPitch = false;
    bool printer = false;  // offered by the printer, not the screen
};

// The backend's fonts; an empty function leaves the fonts every backend can draw.
void SetFontFaceSource(std::function<std::vector<FontFace>()> source);
std::vector<FontFace> FontFaces();

// Points and logical heights at the screen's 96 pixels per inch.
int PointsToLogicalHeight(int points);
int LogicalHeightToPoints(int height);

class FontDialog : public Dialog {
public:
    enum : int { FaceList = 1136, SizeEdit = 1138, BoldBox = 1139, ItalicBox = 1140 };
    // The dialog starts on the record; sizes outside minSize..maxSize (points, with
    // CF_LIMITSIZE) are refused.
    FontDialog(const LogFont& initial, unsigned flags, Window* parent, int minSize = 0, int maxSize = 0);

    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;

    // The faces listed, after the filters; the starting record's face first when the system
    // has no such face (it stays chosen until another is).
    const std::vector<std::string>& Faces() const { return m_faces; }
    // The chosen record after OK.
    LogFont m_lf;

private:
    unsigned m_flags;
    int m_minSize, m_maxSize;
    std::vector<std::string> m_faces;
};

}  // namespace platform
