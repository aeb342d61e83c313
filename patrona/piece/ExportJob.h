#pragma once
// The CAD export job: the one interface through which pieces and their internal elements
// write CAD files (DXF, AAMA, ASTM and the others). The export library implements it;
// every coordinate is a world coordinate in centimetres, every angle radians
// counter-clockwise. Tests install a recording job.

#include <string>

class CPointPosition;
class CContourPoint;
class Ccont;
class Cnotch;

enum CadExportFormat {
    ExportFormatDxf = 1,
    ExportFormatCadl = 2,
    ExportFormatNst = 3,
    ExportFormatIges = 4,
    ExportFormatAama = 5,
    ExportFormatNesterDxf = 6,
    ExportFormatAstm = 8,
};

// The layer-name slots of a job, in the exchange layout's order of layer keys.
enum ExportLayerSlot {
    LayerSlotBoundary,
    LayerSlotTurnPoints,
    LayerSlotCurvePoints,
    LayerSlotNotches,
    LayerSlotGradeReference,
    LayerSlotMirrorLine,
    LayerSlotGrainLine,
    LayerSlotInternalLines,
    LayerSlotStripe,
    LayerSlotPlaid,
    LayerSlotInternalCuts,
    LayerSlotNcCode,
    LayerSlotDrillHoles,
    LayerSlotSewLine,
    LayerSlotQualityLine,
    LayerSlotTNotches,
    LayerSlotBoxNotches,
    LayerSlotLNotches,
    LayerSlotUNotches,
    LayerSlotValidationCurves,
    LayerSlotAnnotation,
    ExportLayerSlotCount
};

class CExportBlock {
public:
    virtual ~CExportBlock() = default;

    // A point; value is a half size (buttons) or an angle, by caller.
    virtual void exp_point(double x, double y, const char* layer, double value) = 0;
    // Types 2 and 3 may become points when the job's drill setting selects them; -1 never.
    virtual void exp_circle(double cx, double cy, double r, const char* layer, int type) = 0;
    // A text at the start of its base line.
    virtual void exp_text(double x, double y, double height, double angle, double width, int flags,
                          const char* text, const char* layer, int justify) = 0;
    virtual void exp_line(double x1, double y1, double x2, double y2, const char* layer, int flags,
                          const std::string& name) = 0;
    virtual void exp_polyline(const char* layer, int closed) = 0;
    virtual void exp_polyline_line(double x, double y, const char* layer, const std::string& name) = 0;
    virtual void exp_polyline_spline(double x, double y, const char* layer, const std::string& name) = 0;
    virtual void exp_polyline_end() = 0;
    virtual void exp_notch_astm(double px, double py, double bx, double by, double ex, double ey,
                                double length, const char* notchLayer, const char* layer, int flip) = 0;
    virtual void exp_arc(double cx, double cy, double r, double start, double end, const char* layer) = 0;
    // After a button or circle: its grading for AAMA and ASTM jobs (the job numbers the
    // points and writes their rule steps); other jobs write nothing.
    virtual void ExportPointGrading(const CPointPosition& /*point*/, const char* /*layer*/, double /*dx*/,
                                    double /*dy*/)
    {}
    // The same for a notch at its base position (AAMA and ASTM).
    virtual void ExportNotchGrading(const Cnotch& /*notch*/, const char* /*layer*/, double /*dx*/,
                                    double /*dy*/)
    {}
    // One notch of a contour point at a size, for the formats other than ASTM.
    virtual void ExportNotch(const Ccont& /*contour*/, const CContourPoint& /*point*/,
                             const Cnotch& /*notch*/, int /*size*/, double /*dx*/, double /*dy*/,
                             const char* /*notchLayer*/)
    {}

    // A block of the next piece and size begins (DXF with blocks, AAMA, ASTM); the
    // entities that follow go into it.
    virtual void export_block() {}
    // AAMA and ASTM: a notch point with its depth towards (ex, ey) and its width.
    virtual void exp_notch_aama(int /*kind*/, double /*bx*/, double /*by*/, double /*ex*/, double /*ey*/,
                                double /*width*/, const char* /*layer*/, int /*negative*/)
    {}
    // Text appended to the grade rule table side file; nothing when the job has none.
    virtual void write_exp_text_str(const char* /*text*/) {}

    // The slot's layer name, and the named copies below filled from the slots.
    const char* Slot(int slot) const
    {
        return slot >= 0 && slot < ExportLayerSlotCount ? Layers[slot].c_str() : "";
    }
    void SyncNamedLayers()
    {
        LayerTurnPoints = Layers[LayerSlotTurnPoints];
        LayerCurvePoints = Layers[LayerSlotCurvePoints];
        LayerNotches = Layers[LayerSlotNotches];
        LayerTNotches = Layers[LayerSlotTNotches];
        LayerBoxNotches = Layers[LayerSlotBoxNotches];
        LayerLNotches = Layers[LayerSlotLNotches];
        LayerUNotches = Layers[LayerSlotUNotches];
        LayerInternalCuts = Layers[LayerSlotInternalCuts];
        LayerDrillHoles = Layers[LayerSlotDrillHoles];
        LayerInternalLines = Layers[LayerSlotInternalLines];
    }

    // The drawing file's full path.
    std::string OutputPath;
    double DefaultTextHeight = 0.0;
    // Blocks are written (DXF with blocks, AAMA, ASTM).
    int UseBlocks = 0;
    // 0 cut and sew lines, 1 sew lines only, 2 cut lines only.
    int ContourChoice = 0;
    // A grade rule table side file is open, and its path (empty: beside the drawing,
    // under the drawing's name).
    int HasSideFile = 0;
    std::string RuleTablePath;
    // The size of the block being written (-1: none): grade rules are written in the
    // sample size's block only, one for each graded item.
    int BlockSize = -1;
    // The number of the next grade rule, and the factor from centimetres to the table's unit.
    int RuleCounter = 1;
    double RuleUnitScale = 1.0;
    // The export's scales of x and y: the drawing's coordinates carry them, and so must the
    // grade rules' deltas, or the sizes graded from the sample come back at the wrong places.
    double ScaleX = 1.0, ScaleY = 1.0;
    std::string Layers[ExportLayerSlotCount];

    // The job's settings read by the writers.
    int Format = ExportFormatDxf;
    double CurveStep = 0.1;
    int NoPolyline = 0;
    // Only the sample size is written; the grading travels as grade rules.
    int GradingTable = 0;
    int UseLayersTab = 0;
    // The kind mark of the entities written from now on (plain DXF and IGES; 0 for none).
    int KindMark = 0;
    // The mark of the polyline vertex written next: a design point's (IGES), 0 for none.
    int VertexMark = 0;
    // Arcs and circles go out as line segments.
    int ArcsAsSegments = 0;
    double DefaultDrillSize = 0.0;
    // AAMACurveGrading: grading written at the exported curve points instead of turn points.
    int CurveGrading = 0;
    std::string LayerTurnPoints, LayerCurvePoints, LayerNotches, LayerTNotches, LayerBoxNotches,
        LayerLNotches, LayerUNotches;
    // Layers of drill holes by kind when UseLayersTab is set.
    std::string LayerInternalCuts, LayerDrillHoles, LayerInternalLines;
};
