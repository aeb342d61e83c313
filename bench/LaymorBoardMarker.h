#pragma once
// The marker the Laymor board benchmarks draw: 6,000 placed 200-point pieces (notches,
// internals, labels, fills; every 17th selected) in rows of 100, shown whole on a 1920 by
// 1080 board, on the Qt backend's off-screen platform.

#include <cmath>
#include <cstdlib>

#include "LaymorDrawingPiece.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/output/MarkerPainting.h"
#include "platform/StateReset.h"
#include "platform/qt/QtBackend.h"

namespace benchmarker {

inline constexpr int kBoardItems = 6000;
inline constexpr int kBoardColumns = 100;

inline bool InstallQtBackend()
{
    static int argc = 1;
    static char name[] = "laymor_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!platform::qt::IsInstalled())
        platform::qt::Install(argc, argv);
    return true;
}

// Builds the marker on a fresh program state; the state is reset again when it goes.
struct BoardMarker {
    bool installed = InstallQtBackend();

    explicit BoardMarker(int items = kBoardItems)
    {
        using namespace laymor;
        platform::ResetRegisteredState();
        InstallBoardHooks();
        MarkerState& m = Marker();
        m.MarkerLength = kBoardColumns * 45.0;
        m.MarkerWidth = 60 * 30.0;
        m.MarkerDisplayFlags = static_cast<std::int32_t>(kDefaultDisplayFlags | kShowFillWithColor);
        for (int k = 0; k < 4; ++k) {
            PieceRecord* piece = benchpieces::DrawingPiece(200, 4);
            UpdatePieceGeometry(piece);
            piece->pieceNumber = k + 1;  // numbered as a piece of its style
            AppendPiece(piece);
        }
        for (int p = 0; p < items; ++p) {
            PlacedItem item;
            item.piece = PieceAt(p % 4);
            item.transform.dx = 25.0 + (p % kBoardColumns) * 45.0;
            item.transform.dy = 15.0 + (p / kBoardColumns) * 30.0;
            item.transform.angle = (p % 2) * M_PI;
            item.transform.mirrorY = item.transform.dy;
            item.flags = p % 17 == 0 ? ItemSelected : 0;
            AppendPlacedItem(item);
        }
        Board().viewX1 = m.MarkerLength;
        Board().viewY1 = m.MarkerWidth;
        SetViewportRect(0, 0, 1920, 1080);
        SetWorldWindow(0, 0, m.MarkerLength, m.MarkerWidth, 1);
        Board().holdTransform = true;  // no board window: this transform stays
        for (int i = 0; i < items; ++i)
            UpdateItemBounds(i, 0);
        for (int i = 0; i < items; ++i)
            UpdateItemScreenRect(i);
    }
    ~BoardMarker() { platform::ResetRegisteredState(); }
    BoardMarker(const BoardMarker&) = delete;
    BoardMarker& operator=(const BoardMarker&) = delete;
};

}  // namespace benchmarker
