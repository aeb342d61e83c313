#pragma once
// The export commands of the File menu: Export (605) and CAD export (8206) write the
// style's pieces, Export current piece (8208) the current piece, as a DXF, AAMA, ASTM,
// IGES or CADL file through the plot library's export dialog and export job; AAMA and
// ASTM files get their grade rule table beside them.

#include <memory>
#include <string>

#include "patrona/piece/ExportJob.h"

struct ExportBlock;

constexpr int ExportCommand = 605;
constexpr int ExportExchangeCommand = 8206;
constexpr int ExportCurrentPieceCommand = 8208;

// The pattern program's side of an export job of the plot library: every entity goes to
// the job's writers, the settings come from the job, grade rules and notches take the
// exchange export's writers. The job stays the caller's.
class CPlotterExportJob : public CExportBlock {
public:
    explicit CPlotterExportJob(ExportBlock* job);
    ExportBlock* Job() const { return m_job; }

    void exp_point(double x, double y, const char* layer, double value) override;
    void exp_circle(double cx, double cy, double r, const char* layer, int type) override;
    void exp_text(double x, double y, double height, double angle, double width, int flags, const char* text,
                  const char* layer, int justify) override;
    void exp_line(double x1, double y1, double x2, double y2, const char* layer, int flags,
                  const std::string& name) override;
    void exp_polyline(const char* layer, int closed) override;
    void exp_polyline_line(double x, double y, const char* layer, const std::string& name) override;
    void exp_polyline_spline(double x, double y, const char* layer, const std::string& name) override;
    void exp_polyline_end() override;
    void exp_notch_astm(double px, double py, double bx, double by, double ex, double ey, double length,
                        const char* notchLayer, const char* layer, int flip) override;
    void exp_arc(double cx, double cy, double r, double start, double end, const char* layer) override;
    void export_block() override;
    void exp_notch_aama(int kind, double bx, double by, double ex, double ey, double width, const char* layer,
                        int negative) override;
    void write_exp_text_str(const char* text) override;
    void ExportPointGrading(const CPointPosition& point, const char* layer, double dx, double dy) override;
    void ExportNotchGrading(const Cnotch& notch, const char* layer, double dx, double dy) override;
    void ExportNotch(const Ccont& contour, const CContourPoint& point, const Cnotch& notch, int size,
                     double dx, double dy, const char* notchLayer) override;

private:
    // The job, told the kind mark of what is written next.
    ExportBlock* Marked() const;
    ExportBlock* m_job;
};

struct ExchangeExportRequest {
    std::string path;
    int format = ExportFormatAama;
    double scaleX = 1.0, scaleY = 1.0;
    int noSplines = 0, arcsAsSegments = 0, arcSections = 36;
    double arcBulge = 0.015, splineStep = 0.5;
    int gradeTable = 0;
    // The pieces (ExchangeScope); 0 asks the user.
    int scope = 0;
};

// Opens the job, writes the rule table head, the pieces and the table end, and closes the
// job; false when the file could not be opened or written (the user was told), or when
// the scope question was cancelled (nothing written).
bool WriteExchangeExport(const ExchangeExportRequest& request);
// The export dialog, then WriteExchangeExport; the board is repainted after it.
bool RunExchangeExport(bool currentPieceOnly);
void RegisterExchangeExportCommands();
