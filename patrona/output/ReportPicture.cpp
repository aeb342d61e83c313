/*
 * Makes a metafile picture of the pieces on the board and saves it or puts it on the clipboard.
 * The pieces' extent sizes a plot request for a recording device, which yields a list of move,
 * line and text nodes instead of a plot. These nodes are then scaled, turned into metafile records
 * and closed into bytes. Each stage needs the result of the one before, and an empty board or an
 * unusable list ends the run with a message.
 */
#include "patrona/output/ReportPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/messagebox.h"
#include "platform/metafile.h"
#include "platform/text.h"
#include "plotter/output/DoPrintParms.h"

namespace {

constexpr int kRecordingDevice = 99;

void Tell(int id, const char* fallback, const std::string& path = {})
{
    CallHook(ModelHooks().AppMessageBox, 0, platform::FillPlaceholder(LoadResText(id, fallback), path),
             int(platform::MB_OK | platform::MB_ICONEXCLAMATION));
}

// A drawing coordinate in the format's 32-bit range, or nothing.
std::optional<int> Fits(double v)
{
    if (!std::isfinite(v) || v < double(std::numeric_limits<int32_t>::min()) ||
        v > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return int(v);
}

}  // namespace

// The extent grows from the values already in the member, so a second call widens it and does not
// start afresh. A NaN coordinate changes nothing, as std::min and std::max keep their first
// argument when the comparison is false.
std::array<double, 4> CPictureNodeList::ComputeExtent()
{
    for (const CMetaNode& node : *this) {
        extent[0] = std::min(extent[0], node.GetX());
        extent[1] = std::min(extent[1], node.GetY());
        extent[2] = std::max(extent[2], node.GetX());
        extent[3] = std::max(extent[3], node.GetY());
    }
    return {extent[0], extent[1], extent[2], extent[3]};
}

// The names are shortened in this copy to at most 8 characters; "Size 38 long" becomes "Size 38 "
// with its trailing blank.
PlotSizeSet ReportPictureSizes()
{
    PlotSizeSet sizes = ShownPlotSizes();
    for (std::string& name : sizes.names)
        if (name.size() > 8)
            name.resize(8);
    return sizes;
}

// Both results are set to 0 first, so a design without an array, or with nothing but templates,
// answers 0 by 0, which the caller takes as an empty board.
void BoardPiecesExtent(double& width, double& height)
{
    width = height = 0.0;
    CPieceArray* array = Design().PieceArray.get();
    if (!array)
        return;
    Celement* first = nullptr;
    for (int i = 0; i < array->GetSize() && !first; ++i)
        if (Celement* piece = array->GetAt(i); piece && !piece->IsTemplate())
            first = piece;
    if (!first)
        return;
    double box[4] = {0, 0, 0, 0};
    if (CContourPoint* point = first->GetFirstPoint()) {
        point->GetPositionAtSize(Design().BaseSizeIndex, &box[0], &box[1]);
        box[2] = box[0], box[3] = box[1];
    } else {
        first->GetWorldBounds(box[0], box[1], box[2], box[3]);
        box[2] = box[0], box[3] = box[1];
    }
    for (int i = 0; i < array->GetSize(); ++i) {
        Celement* piece = array->GetAt(i);
        if (!piece || piece->IsTemplate() || !piece->IsOnBoard())
            continue;
        double x0, y0, x1, y1;
        piece->GetWorldBounds(x0, y0, x1, y1);
        // Bounds never computed yet (a piece just read and not shown): computed now.
        if (x0 == 0.0 && y0 == 0.0 && x1 == 0.0 && y1 == 0.0) {
            piece->RecalcBounds(0);
            piece->GetWorldBounds(x0, y0, x1, y1);
        }
        box[0] = std::min(box[0], x0);
        box[1] = std::min(box[1], y0);
        box[2] = std::max(box[2], x1);
        box[3] = std::max(box[3], y1);
    }
    width = box[2] - box[0];
    height = box[3] - box[1];
}

// The page is exactly as large as the pieces' extent and the plot scale is 1, which leaves the
// scaling to the drawing of the picture.
void CapturePictureNodes(double width, double height, CPictureNodeList& nodes)
{
    DoPrintParms request;
    request.deviceType = kRecordingDevice;
    request.scaleX = request.scaleY = 1.0;
    request.pageLength = request.extentX = width;
    request.pageWidth = request.extentY = height;
    request.options = kPlotOnePage;
    PlotResults results;
    if (PlotPieces(request, ReportPictureSizes(), results))
        nodes.splice(nodes.end(), results.recorded);
}

std::optional<std::vector<uint8_t>> DrawReportPicture(CPictureNodeList& nodes, const std::string& path)
{
    const std::array<double, 4> box = nodes.ComputeExtent();
    const double k = ReportPictureScale, maxY = box[3];
    const std::optional<int> right = Fits(box[2] * k + 1.0), bottom = Fits(box[3] * k + 1.0);
    // Every point must be in the format's range too: the lowest left one is the farthest.
    if (nodes.empty() || !right || !bottom || !Fits(box[0] * k) || !Fits((box[1] - maxY) * k))
        return std::nullopt;
    std::u16string description =
        platform::EmfText(LoadResText(PictureCaptionString, "Velmora design report"));
    // The description is two strings, caption and path, each ended by a null character, with one
    // more null closing the whole.
    description += u'\0';
    description += platform::EmfText(path);
    description += std::u16string(2, u'\0');
    std::optional<platform::EnhancedMetafile> picture =
        platform::EnhancedMetafile::Create({0, 0, *right, *bottom}, std::move(description));
    if (!picture)
        return std::nullopt;
    const uint32_t pen = picture->CreatePen(platform::kEmfPenSolid, 1, platform::RGB(0, 0, 0));
    const uint32_t brush = picture->CreateSolidBrush(platform::RGB(255, 255, 255));
    // Pen, brush, colours and map mode are recorded ahead of the nodes because a metafile plays
    // its records in order and each setting affects only what follows it.
    picture->SelectObject(pen);
    picture->SelectObject(brush);
    picture->SetBkMode(platform::kEmfTransparent);
    picture->SetBkColor(platform::RGB(255, 255, 255));
    picture->SetTextColor(platform::RGB(0, 0, 0));
    // In this mode y grows upwards, which is why the nodes are shifted down by the highest y: with
    // a highest y of 50, a node at 50 lands on 0 and one at 20 on -30 times the scale.
    picture->SetMapMode(platform::kEmfMapHiMetric);
    for (const CMetaNode& node : nodes) {
        // Only NaN can still turn up here: an infinite coordinate would have reached the extent
        // and failed the range test above.
        if (!std::isfinite(node.GetX()) || !std::isfinite(node.GetY()))
            continue;
        const int x = int(node.GetX() * k), y = int((node.GetY() - maxY) * k);
        switch (node.GetOperation()) {
        case CMetaNode::Move: picture->MoveTo(x, y); break;
        // A line starts where the previous move or line ended, so the nodes must keep their
        // recorded order.
        case CMetaNode::Line: picture->LineTo(x, y); break;
        case CMetaNode::Text: picture->TextOut(x, y, node.GetText()); break;
        default: break;
        }
    }
    return picture->Close();
}

// Answers 1 when the picture was saved or put on the clipboard, otherwise 0. An empty path chooses
// the clipboard, and a failure there gives 0 without a message.
int MakeReportPicture(const std::string& picturePath)
{
    double width = 0.0, height = 0.0;
    BoardPiecesExtent(width, height);
    // Both must be 0 to count as empty, so pieces lying on one straight line still go on to the
    // plot.
    if (width == 0.0 && height == 0.0) {
        Tell(PictureEmptyBoardMessage, "There are no pieces on the board: no picture is made.");
        return 0;
    }
    CPictureNodeList nodes;
    CapturePictureNodes(width, height, nodes);
    const std::optional<std::vector<uint8_t>> bytes = DrawReportPicture(nodes, picturePath);
    if (!bytes) {
        Tell(PictureNotCreatedMessage, "The picture of the pieces cannot be made.");
        return 0;
    }
    if (picturePath.empty())
        return platform::PutMetafileOnClipboard(*bytes) ? 1 : 0;
    if (!platform::SaveMetafile(picturePath, *bytes)) {
        Tell(PictureNotSavedMessage, "The picture %s cannot be saved.", picturePath);
        return 0;
    }
    return 1;
}
