#pragma once
// Buttons, drill holes and other point marks inside a piece. The tens digit of the
// attribute code is the mark style: 0 circle, 1 cross, 2 circle and cross (drill hole),
// 3 circle and long cross (drill hole, second drill tool), anything else circle and
// vertical stroke.

#include <functional>
#include <string>
#include <vector>

#include "patrona/internals/InternalModes.h"
#include "patrona/internals/SinglePointSpecial.h"

class CDrawTarget;

// The open plot job's drill call, while a plot job is open (PlottingInProgress).
struct CSpecialPlotHooks {
    // tool 0 the first drill tool, 1 the second.
    std::function<void(double x, double y, int tool, double radius, bool circle, bool cross)> Drill;
    // A text line starting at (x, y) on its base line, turned by angle (radians).
    std::function<void(double x, double y, double angle, double height, const std::string& text)> Text;
};
CSpecialPlotHooks& SpecialPlotHooks();
void ResetSpecialPlotHooks();

// [Import] ButtonSize, kept only above 0.01 and below 100, else 0.5.
double DefaultButtonSize();

// Reads InternalModes().InternalButtonMode from velmora.ini.
void LoadInternalButtonMode();
// The mode part of a code; when it differs from InternalButtonMode it becomes the mode,
// in memory and in the settings.
void RememberInternalButtonMode(int code);

class CspButton : public CspSizedPoint {
public:
    // One size at (x, y).
    CspButton(double x, double y, int code, CListNode* previous, const std::string& movieName, double size,
              int layer, const std::string& name);
    // A copy of the graded point.
    CspButton(const CPointPosition* point, int code, CListNode* previous, double size, int layer,
              const std::string& name);
    explicit CspButton(const CSpecialData& data);

    int GetSpecialKind() const override { return SpecialKindButton; }
    bool GetSortAnchor(int atStart, double& x, double& y) const override;
    // Negative sizes become 0. makeDefault also makes a real change of size the default
    // (and writes it to the settings).
    void SetSize(double size, bool makeDefault);
    double GetSize() const { return size; }
    // The size, or half the default size while the button has none.
    double GetDrawSize() const;
    // The radius that picks the button: its draw size.
    double GetRadius() const { return GetDrawSize(); }
    int MarkStyle() const;
    // Whether the display filter shows the button.
    bool IsShown() const;
    // The mark at a size in world coordinates: the circle's radius (0: none) and strokes.
    struct Mark {
        Cpoint_type centre;
        double radius = 0.0;
        std::vector<std::pair<Cpoint_type, Cpoint_type>> strokes;
    };
    Mark MarkAt(int size) const;
    // The units digit of the mode: the number its label shows.
    int LabelDigit() const { return ModeDigit(0); }

    void ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size,
                       int flag) override;
    void Save(FILE* file, int size, int secondSetSize, int perSize) override;
    int IsEqual(const Cspecial_list* other, double dx, double dy) const override;
    Cspecial_list* Clone(int flag) const override;
    void GetExtents(int size, double& x0, double& y0, double& x1, double& y1) override;
    // From the mark's edge, never below 0.
    double DistanceTo(double x, double y, int size) const override;

protected:
    int TypeDigit() const override { return ModeDigit(1); }
    double& Extent() override { return size; }

private:
    double size = 0.0;
};
