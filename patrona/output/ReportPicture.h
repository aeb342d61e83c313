#pragma once
// The design report's picture: the pieces on the board drawn by the plot in its recording
// mode (device 99), every move, line and text of it turned into an enhanced metafile
// (ReportPictureScale hundredths of a millimetre to the centimetre), saved to the picture
// file or, without one, put on the clipboard.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "patrona/output/PlotPieces.h"

// The recorded drawing and the box it covers (min x, min y, max x, max y), which is
// upside down until widened.
class CPictureNodeList : public CMetaNodeList {
public:
    double extent[4] = {32000.0, 32000.0, -32000.0, -32000.0};
    // Widens the box over every node; the four values.
    std::array<double, 4> ComputeExtent();
};

// Hundredths of a millimetre per centimetre of the drawing.
constexpr double ReportPictureScale = 3000.0 / 2.54;
// The picture's messages and its description's caption.
constexpr int PictureEmptyBoardMessage = 61391, PictureNotCreatedMessage = 61392,
              PictureCaptionString = 61393, PictureNotSavedMessage = 60537;

// The sizes of the design's first set with their shown flags, names cut to 8 characters
// and colours, drawn together.
PlotSizeSet ReportPictureSizes();
// The width and height of the pieces on the board: a box of no size at the first contour
// point (base size) of the design's first piece, widened by the stored bounds of every
// piece shown on the board (computed for a piece whose bounds never were); (0, 0) without
// pieces.
void BoardPiecesExtent(double& width, double& height);
// The plot's recording of the pieces at scale 1, one frame of the extent given.
void CapturePictureNodes(double width, double height, CPictureNodeList& nodes);
// The metafile of the nodes (their extent computed) described by the picture path;
// nothing when the frame cannot be made (no drawing, or one too large for the format).
std::optional<std::vector<uint8_t>> DrawReportPicture(CPictureNodeList& nodes, const std::string& path);
// The whole picture (see the file comment); messages say why none was made or saved.
// 1 when it is in the file or on the clipboard.
int MakeReportPicture(const std::string& picturePath);
