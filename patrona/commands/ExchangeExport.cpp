// The exchange export of the style's pieces into an open CAD export job: the run over the
// pieces, each piece's blocks per size, and in each block the grain line, the labels, the
// contours with their points and rules, the notches, the attached objects and the
// internal elements.

#include "patrona/commands/ExchangeExport.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "plotter/exchange/KindMarks.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/geomops/HalfPiece.h"
#include "patrona/grading/AttachedChains.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ExportJob.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/piece/PlotDrawTarget.h"
#include "platform/profile.h"

namespace {

int Setting(const char* key, int def = 0)
{
    return platform::GetProfileInt(platform::kVelmoraIni, "Export", key, def);
}

bool IsExchange(int format) { return format == ExportFormatAama || format == ExportFormatAstm; }

// The kind of an internal element: the units digit of its code. A code with digits between
// the units and the output pass, as the drawings of other systems come in (an internal
// line 10010, a cut-out 10000), holds its kind in the tens digit.
int InternalKind(int code)
{
    code = std::abs(code) % 10000;
    return code >= 10 ? code / 10 % 10 : code;
}

// The piece's cut-line (seam allowance) partner: the seam piece linked after it.
Celement* CutLinePartner(const Celement& piece)
{
    Celement* linked = piece.GetSeamPiece();
    return linked && linked->IsSeamPiece() ? linked : nullptr;
}

struct Settings {
    double curveBulge = 0.033333;
    int notchPoint = 0;
    int curveGrading = 0;
    int horBaseLine = 0;
};

// One run of the export over the pieces.
class CExchangeRun {
public:
    CExchangeRun(CExportBlock& job, int scope, bool sampleOnly)
        : job(job), scope(scope), sampleOnly(sampleOnly)
    {
        format = job.Format;
        astm = format == ExportFormatAstm;
        aama = format == ExportFormatAama;
        settings.curveBulge = std::atof(
            platform::GetProfileString(platform::kVelmoraIni, "Export", "CurveBulge", "0.033333", 31)
                .c_str());
        if (settings.curveBulge < 0.0001)
            settings.curveBulge = 0.033333;
        settings.notchPoint = Setting("AAMANotchPoint", aama ? 1 : 0);
        settings.curveGrading = Setting("AAMACurveGrading");
        settings.horBaseLine = Setting("HorBaseLine");
        job.CurveGrading = settings.curveGrading;
        job.GradingTable = sampleOnly ? 1 : 0;
    }

    void Run();

private:
    void StripeAndPlaidLines();
    void ExportPiece(int index, Celement& piece);
    void WriteBlock(int index, Celement& original, Celement& piece, Celement* partner, int size);
    void WriteContours(Celement& piece, Celement* partner, int size);
    using Written = std::vector<CExportDrawTarget::Vertex>;
    // The points it wrote go to written when given.
    void WriteContour(Celement& piece, int size, const char* layer, bool validation,
                      Written* written = nullptr);
    void WritePoints(Celement& piece, CContourPath& path, const Written& written, int size, bool sewLine,
                     const char* layer);
    void WriteValidationCurve(CContourPath& path);

    std::unique_ptr<CContourPath> PathOf(const Ccont& piece, int size) const
    {
        CPathOptions options;
        options.curveStep = job.CurveStep;
        const CContourPoint* first = piece.GetFirstPoint();
        const CContourPoint* end = half ? piece.GetLastPoint() : first;
        return std::make_unique<CContourPath>(&piece, first, end, size, options);
    }
    // Everything of a size on the size's layer (plain DXF and IGES): the kinds go as marks.
    // An IGES drawing with the layer table keeps its sizes apart by the entities' labels
    // only, and the import reads them as a plain drawing's: it is marked as well.
    bool MarksKinds() const
    {
        return format == ExportFormatIges || (!job.UseLayersTab && format == ExportFormatDxf);
    }
    bool Degenerate(const CContourPath& path) const
    {
        return path.IsShorterThan(Design().Tolerance) || path.GetCount() == 2;
    }
    // The layer of an entity: its slot in layer-table mode (for DXF and IGES an own
    // layer number first), else the size index.
    std::string LayerOf(int slot, int ownLayer, int size) const
    {
        if (!job.UseLayersTab)
            return std::to_string(size);
        if ((format == ExportFormatDxf || format == ExportFormatIges) && ownLayer >= 0)
            return OwnLayerName(format, ownLayer);
        return job.Slot(slot);
    }

    CExportBlock& job;
    int scope;
    bool sampleOnly;
    int format = ExportFormatDxf;
    bool astm = false, aama = false;
    Settings settings;
    bool firstPiece = true;
    double cursor = 0.0;
    // The piece being written.
    double dx = 0.0, dy = 0.0;
    bool half = false;
    bool ownBaseLine = false;
    CspLine* baseLine = nullptr;
};

void CExchangeRun::Run()
{
    StripeAndPlaidLines();
    CPieceArray* pieces = Design().PieceArray.get();
    if (!pieces)
        return;
    const int count = pieces->GetCount(1);
    const int currentHead = FindPieceGroupHead(GetCurrentPieceIndex());
    for (int i = 0; i < count; ++i) {
        Celement* piece = pieces->GetAt(i);
        if (!piece || piece->IsTemplate() || piece->GetQuantity() == 0)
            continue;
        if ((scope == ExchangeScopeCurrent && i != currentHead) ||
            (scope == ExchangeScopeOnBoard && !piece->IsOnBoard()) ||
            (scope == ExchangeScopeListed && !piece->IsSelected()))
            continue;
        ExportPiece(i, *piece);
    }
}

void CExchangeRun::StripeAndPlaidLines()
{
    const CGridSettings* grid = GetGridSettings();
    if (!grid)
        return;
    const double sA = grid->xSpacing, a = grid->xAngle, sB = grid->ySpacing, b = grid->yAngle;
    const bool onA = (grid->flags & GridXOn) != 0, onB = (grid->flags & GridYOn) != 0;
    if (!((astm && onA && sA > 0.001) || (onB && sB > 0.001)))
        return;
    const char* stripe = job.Slot(LayerSlotStripe);
    const char* plaid = job.Slot(LayerSlotPlaid);
    if (!onB || sB == 0.0) {
        const double k = sA * std::cos(a);
        job.exp_line(0, 0, k * std::sin(a), k * std::cos(a), stripe, 1, "");
    } else if (!onA || sA == 0.0) {
        const double k = sB * std::cos(b);
        job.exp_line(0, 0, k * std::cos(b), k * std::sin(b), stripe, 1, "");
    } else {
        const double c = std::cos(a - b);
        if (c <= 0.001)
            return;
        const double k1 = sA * std::cos(a) / c, k2 = sB * std::cos(b) / c;
        job.exp_line(0, 0, k1 * std::cos(b), k1 * std::sin(b), stripe, 1, "");
        job.exp_line(0, 0, -k2 * std::sin(a), k2 * std::cos(a), plaid, 1, "");
    }
}

// The default label placement put on a piece that has none for as long as it is exported.
class DefaultLabelForExport {
public:
    explicit DefaultLabelForExport(Celement& piece) : m_piece(piece)
    {
        double placement[4];
        if (HasStoredLabelPlacement(piece) || !PieceLabelPlacement(piece, placement))
            return;
        piece.SetExtraValues(placement);
        m_lent = true;
    }
    ~DefaultLabelForExport()
    {
        if (m_lent)
            ClearLabelPlacement(m_piece);
    }
    DefaultLabelForExport(const DefaultLabelForExport&) = delete;
    DefaultLabelForExport& operator=(const DefaultLabelForExport&) = delete;

private:
    Celement& m_piece;
    bool m_lent = false;
};

void CExchangeRun::ExportPiece(int index, Celement& original)
{
    // A piece without a stored label placement is written with the default one, as the
    // board draws it and a save stores it; the piece is left without one afterwards.
    const DefaultLabelForExport label(original);
    // The grain line: the piece's base line, or one laid for the export and taken away after.
    Cspecial_list* base = original.FindBaseLine();
    ownBaseLine = base != nullptr;
    if (!base) {
        RebuildBaseLine(original);
        base = original.FindBaseLine();
    }
    dx = dy = 0.0;
    if (scope == ExchangeScopeAll || scope == ExchangeScopeListed) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        original.GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
        dx = cursor - x0;
        dy = -y0;
        cursor += (x1 - x0) + 1.0;
    }
    Celement* piece = &original;
    const int sample = Design().BaseSizeIndex;
    // Turned so that the grain line runs horizontal, in every size.
    std::unique_ptr<Celement> turned, turnedPartner;
    if (settings.horBaseLine)
        if (const auto* line = dynamic_cast<const CspLine*>(base)) {
            const Cpoint_type p1 = line->EndAt(1, sample), p2 = line->EndAt(2, sample);
            const double angle = myArctan2(p2.y - p1.y, p2.x - p1.x);
            if (std::fabs(angle) > 0.001) {
                turned = std::make_unique<Celement>(original, 0, nullptr, 0);
                double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                turned->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
                turned->Rotate(-angle, (x0 + x1) / 2.0, (y0 + y1) / 2.0, nullptr, nullptr, -1, 1, 0);
                piece = turned.get();
                if (Celement* cut = CutLinePartner(original)) {
                    turnedPartner = std::make_unique<Celement>(*cut, 0, nullptr, 0);
                    turnedPartner->Rotate(-angle, (x0 + x1) / 2.0, (y0 + y1) / 2.0, nullptr, nullptr, -1, 1,
                                          0);
                }
            }
        }
    std::unique_ptr<Celement> halfPiece;
    const int mirror = Setting("AAMAMirror");
    if (mirror > 0 && IsExchange(format)) {
        CContourPoint* r = nullptr;
        CContourPoint* s = nullptr;
        if (piece == &original)
            halfPiece.reset(HalveSymmetricPiece(original, mirror));
        else if (!CutLinePartner(original) && FindMirrorLink(original, r, s))
            halfPiece.reset(HalvePieceBetween(*piece, r->GetIndex(), s->GetIndex(), mirror));
        if (halfPiece)
            piece = halfPiece.get();
    }
    half = halfPiece != nullptr;
    Celement* partner = half ? nullptr : turned ? turnedPartner.get() : CutLinePartner(original);
    std::unique_ptr<Celement> notchCopy, partnerNotchCopy;
    if (settings.notchPoint) {
        notchCopy = std::make_unique<Celement>(*piece, 0, nullptr, 0);
        InsertNotchContourPoints(*notchCopy);
        piece = notchCopy.get();
        if (partner) {
            partnerNotchCopy = std::make_unique<Celement>(*partner, 0, nullptr, 0);
            InsertNotchContourPoints(*partnerNotchCopy);
            partner = partnerNotchCopy.get();
        }
    }
    Cspecial_list* pieceBase = piece->FindBaseLine();
    baseLine = dynamic_cast<CspLine*>(pieceBase ? pieceBase : base);
    if (job.DefaultTextHeight < 0.001)
        job.DefaultTextHeight = 1.0;
    for (int s = 0; s < Design().SizeCount && s < SizeTableSlots; ++s) {
        if ((sampleOnly && s != sample) || !Design().SizeTable[s].IsEnabled())
            continue;
        WriteBlock(index, original, *piece, partner, s);
    }
    if (!ownBaseLine && base)
        original.DeleteSpecial(base, 0);
    baseLine = nullptr;
    firstPiece = false;
}

void CExchangeRun::WriteBlock(int index, Celement& original, Celement& piece, Celement* partner, int size)
{
    job.export_block();
    job.BlockSize = size;
    const int sample = Design().BaseSizeIndex;
    if (firstPiece && size == sample)
        WriteFileWideTexts(job, sampleOnly);
    const int own = original.GetLayer();

    // The grain line, and from it the label's default place.
    Cpoint_type g1{0, 0}, g2{0, 0};
    if (baseLine) {
        g1 = baseLine->EndAt(1, size);
        g2 = baseLine->EndAt(2, size);
    }
    if (baseLine && ownBaseLine && (Design().ShowModeInternal & 0x1)) {
        const std::string layer = LayerOf(LayerSlotGrainLine, own, size);
        job.KindMark = MarksKinds() ? KindMarkGrain : 0;
        job.exp_line(g1.x + dx, g1.y + dy, g2.x + dx, g2.y + dy, layer.c_str(), 0, "");
        job.KindMark = 0;
    }
    CExchangeLabelPlace place;
    const double* stored = piece.GetExtraValues();
    if (stored && stored[0] >= 0.001) {
        place.height = stored[0];
        place.x = stored[1];
        place.y = stored[2];
        place.angle = stored[3];
    } else {
        place.x = (g1.x + g2.x) / 2.0;
        place.y = (g1.y + g2.y) / 2.0;
        place.height = job.DefaultTextHeight;
        place.angle = myArctan2(g2.y - g1.y, g2.x - g1.x);
    }
    place.x += dx;
    place.y += dy;
    const std::string labelLayer = LayerOf(LayerSlotBoundary, own, size);
    WriteLabelBlock(job, original, index, size, sampleOnly, place, labelLayer.c_str());

    if (astm) {
        const int flags = original.GetPlacement().flags;
        if (flags & 1)
            job.exp_point(0, 0, job.Slot(LayerSlotStripe), 0.0);
        if (flags & 2)
            job.exp_point(0, 0, job.Slot(LayerSlotPlaid), 0.0);
    }

    WriteContours(piece, partner, size);

    // A half piece is closed by its mirror line in the block of every size.
    if (half && piece.GetPointCount() >= 2) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        piece.GetFirstPoint()->GetXYAtSize(size, &x1, &y1);
        piece.GetLastPoint()->GetXYAtSize(size, &x2, &y2);
        job.exp_line(x1 + dx, y1 + dy, x2 + dx, y2 + dy, job.Slot(LayerSlotMirrorLine), 0, "");
    }

    // The main piece and the other one of a seam pair.
    Celement* main = &piece;
    Celement* other = nullptr;
    if (partner) {
        Celement* sew = piece.GetSeamSide() < 0 ? partner : &piece;
        Celement* cut = sew == &piece ? partner : &piece;
        main = job.ContourChoice == 1 ? sew : cut;
        other = main == sew ? cut : sew;
    }
    if (!astm) {
        const std::string layer = LayerOf(LayerSlotNotches, own, size);
        job.KindMark = MarksKinds() ? KindMarkNotch : 0;
        for (Celement* p : {main, other})
            if (p)
                for (int k = 0; k < p->GetPointCount(); ++k) {
                    CContourPoint* point = p->GetPointAt(k);
                    for (const Cnotch* notch : point->GetNotches())
                        ExportNotch(job, *p, *point, *notch, size, dx, dy, layer.c_str());
                }
        job.KindMark = 0;
    }
    {
        const std::string layer = LayerOf(LayerSlotInternalLines, own, size);
        for (Celement* p : {main, other})
            if (p)
                for (int k = 0; k < p->GetPointCount(); ++k) {
                    CContourPoint* point = p->GetPointAt(k);
                    if (point->GetFirstAttached())
                        ExportChain(point->GetFirstAttached(), job, dx, dy, layer.c_str(), size, *point, *p);
                }
    }
    for (Cspecial_list* e = piece.GetFirstSpecial(); e; e = e->GetNextSpecial()) {
        const int kind = InternalKind(e->GetCode());
        if (kind == 9)
            continue;
        std::string layer = std::to_string(size);
        // A button is marked where the drills are: the exchange layout has no layer of its
        // own for it, and the drill-hole layer comes back as buttons.
        const bool button = e->GetSpecialKind() == SpecialKindButton && !e->IsType2() && !e->IsType3();
        if (job.UseLayersTab) {
            int slot = LayerSlotInternalLines;
            if (astm && e->GetSpecialKind() == SpecialKindText)
                slot = LayerSlotAnnotation;
            else if (button)
                slot = LayerSlotDrillHoles;
            else
                switch (kind) {
                case 0: slot = LayerSlotInternalCuts; break;
                case 6: slot = LayerSlotSewLine; break;
                case 2:
                case 3: slot = LayerSlotDrillHoles; break;
                case 8: slot = LayerSlotQualityLine; break;
                default: break;
                }
            layer = LayerOf(slot, e->GetLayer(), size);
        }
        job.KindMark = !MarksKinds() || e->GetSpecialKind() == SpecialKindText ? 0
                       : button                                                ? KindMarkButton
                                                                               : KindMarkOf(kind);
        ExportSpecial(*e, job, dx, dy, layer.c_str(), size, false, 0);
        job.KindMark = 0;
    }
}

void CExchangeRun::WriteContour(Celement& piece, int size, const char* layer, bool validation,
                                Written* written)
{
    std::unique_ptr<CContourPath> path = PathOf(piece, size);
    const int n = path->GetCount();
    if (n < 2)
        return;
    path->SetOutputMode(1);
    path->SetCurveStep(job.CurveStep);
    if (Degenerate(*path)) {
        const double x1 = path->GetX(0) + dx, y1 = path->GetY(0) + dy;
        const double x2 = path->GetX(n - 1) + dx, y2 = path->GetY(n - 1) + dy;
        job.exp_line(x1, y1, x2, y2, layer, 0, "");
        if (path->IsClosed())
            job.exp_line(x2, y2, x1, y1, layer, 0, "");
        return;
    }
    if (!job.NoPolyline)
        job.exp_polyline(layer, path->IsClosed() ? 1 : 0);
    if (astm) {
        for (int k = 0; k < n; ++k) {
            if (path->IsCurveAt(k))
                job.exp_polyline_spline(path->GetX(k) + dx, path->GetY(k) + dy, layer, "");
            else
                job.exp_polyline_line(path->GetX(k) + dx, path->GetY(k) + dy, layer, "");
        }
    } else {
        CExportDrawTarget target(job, BoardMapping(), layer);
        target.SetOffset(dx, dy);
        target.SetName(layer);
        std::unique_ptr<CContourPath> reference;
        if (size != Design().BaseSizeIndex)
            reference = PathOf(piece, Design().BaseSizeIndex);
        // Curve runs as points along them, as many in every size as in the sample size: no
        // export format takes the program's curves themselves.
        path->SetSampledCurves(1);
        path->SetDrawEnabled(1);
        // The design's points among the samples, marked (a plain DXF's vertices, an IGES
        // outline's members that start there).
        if (MarksKinds()) {
            std::vector<CExportDrawTarget::Vertex> design;
            for (int k = 0; k < n; ++k)
                design.push_back({path->GetX(k), path->GetY(k), path->IsCurveAt(k) ? 1 : 0});
            target.MarkDesignPoints(std::move(design));
        }
        path->DrawWhole(&target, 0, reference.get());
        if (written)
            *written = target.Written();
    }
    if (!job.NoPolyline)
        job.exp_polyline_end();
    if (astm && validation)
        WriteValidationCurve(*path);
}

void CExchangeRun::WriteContours(Celement& piece, Celement* partner, int size)
{
    const int own = piece.GetLayer();
    Written written;
    if (!partner) {
        const std::string layer = LayerOf(LayerSlotBoundary, own, size);
        WriteContour(piece, size, layer.c_str(), true, &written);
        auto path = PathOf(piece, size);
        WritePoints(piece, *path, written, size, false, layer.c_str());
        return;
    }
    Celement* sew = piece.GetSeamSide() < 0 ? partner : &piece;
    Celement* cut = sew == &piece ? partner : &piece;
    const int choice = job.ContourChoice;
    // The main piece's line is always written: the cut line, or the sew line alone.
    if (choice != 1) {
        const std::string layer = LayerOf(LayerSlotBoundary, cut->GetLayer(), size);
        WriteContour(*cut, size, layer.c_str(), true, &written);
    }
    const std::string sewLayer = LayerOf(LayerSlotSewLine, sew->GetLayer(), size);
    if (choice != 2)
        WriteContour(*sew, size, sewLayer.c_str(), choice == 1, choice == 1 ? &written : nullptr);
    if (choice == 0) {
        auto path = PathOf(*sew, size);
        WritePoints(*sew, *path, {}, size, true, sewLayer.c_str());
    }
    Celement* main = choice == 1 ? sew : cut;
    auto path = PathOf(*main, size);
    WritePoints(*main, *path, written, size, false,
                LayerOf(LayerSlotBoundary, main->GetLayer(), size).c_str());
}

void CExchangeRun::WritePoints(Celement& piece, CContourPath& path, const Written& written, int size,
                               bool sewLine, const char* layer)
{
    if (!IsExchange(format))
        return;
    const bool degenerate = Degenerate(path);
    const char* turn = job.Slot(LayerSlotTurnPoints);
    const char* curve = job.Slot(LayerSlotCurvePoints);
    const char* boundary = job.Slot(LayerSlotBoundary);
    const int n = piece.GetPointCount();
    auto chosen = [&](int k) { return !degenerate || k == 0 || k == n - 1; };
    for (int k = 0; k < n; ++k) {
        if (!chosen(k))
            continue;
        CContourPoint* point = piece.GetPointAt(k);
        double x = 0, y = 0;
        point->GetXYAtSize(size, &x, &y);
        if (aama) {
            // A point that is no grade point is still a turn point, without a rule: on a
            // straight side (the middle of a dart's mouth) the reader would otherwise take
            // a corner for a mere vertex, and a curve point for one of the curve's samples,
            // and lose it. A curve point stays one, being on the curve-point layer too.
            if (!point->IsGradePoint()) {
                if (!sewLine)
                    job.exp_point(x + dx, y + dy, turn, 0.0);
                continue;
            }
            if (!sewLine && settings.curveGrading && (sampleOnly || Design().SizeCount == 1) &&
                point->IsCurvePoint())
                continue;
            const char* at = sewLine ? layer : turn;
            job.exp_point(x + dx, y + dy, at, 0.0);
            WritePointRule(job, *point, at, dx, dy);
        } else {
            job.exp_point(x + dx, y + dy, point->IsCurvePoint() ? curve : turn, 0.0);
            const char* attribute = sewLine ? job.Slot(LayerSlotSewLine) : boundary;
            if (point->IsGradePoint())
                WritePointRule(job, *point, attribute, dx, dy);
            CspContour::ExportPointNotchesAstm(job, *point, size, dx, dy, attribute, path.IsClosed() != 0);
        }
    }
    // The curve points stand at the curve vertices of the boundary just written.
    if (aama && !sewLine && !degenerate)
        CspContour::ExportCurvePoints(written, path, dx, dy, job, curve, piece);
}

double DistanceToChord(double px, double py, double ax, double ay, double bx, double by)
{
    const double l = std::hypot(bx - ax, by - ay);
    if (l < 1e-12)
        return std::hypot(px - ax, py - ay);
    return std::fabs((bx - ax) * (ay - py) - (ax - px) * (by - ay)) / l;
}

// ASTM: a closed polyline through every path point, with points put into each curved
// segment until the curve lies within the curve tolerance of every chord; nothing when
// every curve already does.
void CExchangeRun::WriteValidationCurve(CContourPath& path)
{
    const int n = path.GetCount();
    if (n <= 2)
        return;
    const double t = settings.curveBulge;
    const bool closed = path.IsClosed() != 0;
    const int segments = closed ? n : n - 1;
    // The curve between two path points, evaluated along the finer path of the contour's
    // curve pieces; each segment's middle is found by halving the chord parameter.
    auto curved = [&](int i) { return path.IsCurveAt(i) || path.IsCurveAt((i + 1) % n); };
    auto point = [&](int i, double u, double& x, double& y) {
        // The curve piece through the segment's ends when there is one, else the chord.
        const int j = (i + 1) % n;
        const int from = path.PrevCornerIndex(i), to = path.NextCornerIndex(j);
        CCurvePiece* piece = curved(i) && from != to ? path.GetCurvePiece(from, to) : nullptr;
        if (piece) {
            const int first = (i - from + n) % n;
            if (first + 1 < piece->NodeCount()) {
                const double t0 = piece->GetNodeParam(first), t1 = piece->GetNodeParam(first + 1);
                piece->Evaluate(t0 + (t1 - t0) * u, &x, &y);
                return;
            }
        }
        x = path.GetX(i) + (path.GetX(j) - path.GetX(i)) * u;
        y = path.GetY(i) + (path.GetY(j) - path.GetY(i)) * u;
    };
    auto chord = [&](int i) {
        const int j = (i + 1) % n;
        return std::hypot(path.GetX(j) - path.GetX(i), path.GetY(j) - path.GetY(i));
    };
    bool needed = false;
    for (int i = 0; i < segments && !needed; ++i) {
        if (!curved(i) || chord(i) <= 3 * t)
            continue;
        double x = 0, y = 0;
        point(i, 0.5, x, y);
        const int j = (i + 1) % n;
        needed = DistanceToChord(x, y, path.GetX(i), path.GetY(i), path.GetX(j), path.GetY(j)) > t;
    }
    if (!needed)
        return;
    const char* layer = job.Slot(LayerSlotValidationCurves);
    job.exp_polyline(layer, 1);
    for (int i = 0; i < n; ++i) {
        job.exp_polyline_line(path.GetX(i) + dx, path.GetY(i) + dy, layer, "");
        if (!(closed || i < n - 1) || !curved(i) || chord(i) <= 3 * t)
            continue;
        // Refinement: parameters in order, each interval halved while its curve middle lies
        // a tolerance or more from its chord; at most 200 points.
        struct Node {
            double u, x, y;
            bool done;
        };
        std::vector<Node> nodes;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        point(i, 0.0, x0, y0);
        point(i, 1.0, x1, y1);
        nodes.push_back({0.0, x0, y0, false});
        nodes.push_back({1.0, x1, y1, false});
        int inserted = 0;
        for (bool any = true; any && inserted < 200;) {
            any = false;
            for (size_t k = 0; k + 1 < nodes.size() && inserted < 200; ++k) {
                Node& a = nodes[k];
                const Node& b = nodes[k + 1];
                if (a.done)
                    continue;
                if (std::hypot(b.x - a.x, b.y - a.y) < 3 * t) {
                    a.done = true;
                    continue;
                }
                const double um = (a.u + b.u) / 2.0;
                double mx = 0, my = 0;
                point(i, um, mx, my);
                if (DistanceToChord(mx, my, a.x, a.y, b.x, b.y) >= t) {
                    nodes.insert(nodes.begin() + long(k) + 1, Node{um, mx, my, false});
                    ++inserted;
                    any = true;
                    ++k;
                } else {
                    a.done = true;
                }
            }
        }
        for (size_t k = 1; k + 1 < nodes.size(); ++k)
            job.exp_polyline_line(nodes[k].x + dx, nodes[k].y + dy, layer, "");
    }
    job.exp_polyline_end();
}

}  // namespace

int ExportPatternPiecesInScope(CExportBlock& job, int format, int scope, int linesOnly, bool sampleSizeOnly)
{
    job.Format = format;
    if (format == ExportFormatCadl || format == ExportFormatNst)
        linesOnly = 1;
    job.NoPolyline = linesOnly ? 1 : 0;
    if (scope == ExchangeScopeAll) {
        bool allOnBoard = true;
        if (const CPieceArray* pieces = Design().PieceArray.get())
            for (int i = 0; i < pieces->GetCount(1); ++i)
                if (pieces->GetAt(i) && !pieces->GetAt(i)->IsOnBoard())
                    allOnBoard = false;
        if (allOnBoard)
            scope = ExchangeScopeOnBoard;
    }
    CExchangeRun run(job, scope, sampleSizeOnly);
    run.Run();
    job.BlockSize = -1;
    return 1;
}

int ExportPatternPieces(CExportBlock& job, int format, int linesOnly, int, const int* sampleSizeOnly)
{
    int answer = PieceScopeAllPieces;
    if (GetGroupCount() != 1) {
        CPieceScopeDlg dialog(LoadResText(ExchangeScopeTitleStringId, "Export pieces"), nullptr, 1, 1, 0);
        answer = dialog.DoModal();
    }
    int scope = 0;
    switch (answer) {
    case PieceScopeAllPieces: scope = ExchangeScopeAll; break;
    case PieceScopeCurrentPiece: scope = ExchangeScopeCurrent; break;
    case PieceScopeOnBoard: scope = ExchangeScopeOnBoard; break;
    case PieceScopeListSelected: scope = ExchangeScopeListed; break;
    default: return 0;
    }
    return ExportPatternPiecesInScope(job, format, scope, linesOnly, sampleSizeOnly != nullptr);
}
