// The callbacks through which the solver kit reads the data model and hands back solved
// positions and statuses. The application pointers are the document's own geometries and
// dimensions.
#include "parametrix/solver/Frustum.h"

#include <cstdio>
#include <cstring>

#include "datrix/Dimension.h"
#include "datrix/Line.h"
#include "datrix/PointType.h"

namespace {
// The cast back from the solver's untyped pointer is unchecked, so it holds only because DCM_add_g
// is given a CGeometry pointer.
CGeometry* Geom(void* ag) { return static_cast<CGeometry*>(ag); }
CDimension* Dim(void* ad) { return static_cast<CDimension*>(ad); }
}  // namespace

// Asked once, when the geometry is added: DCM_LINE makes the node a line, and every other answer
// makes it a point.
int DCM_g_identify(void* ag) { return Geom(ag)->identify(); }

// Besides starting a solve, this place is compared exactly with the one remembered from the last
// solve, so even a tiny difference makes the set solve again.
void DCM_point_point(double p[2], void* ag)
{
    const PointXYZ q = Geom(ag)->GetPosition();
    p[0] = q.x;
    p[1] = q.y;
}

// The cast to CLine is unchecked; the solver calls this only for nodes it typed as DCM_LINE.
void DCM_line_point(double p[2], void* ag)
{
    const CPointType& b = static_cast<CLine*>(Geom(ag))->GetBasePoint();
    p[0] = b.x;
    p[1] = b.y;
}

// The length counts as well as the direction: base (1, 2) with direction (3, 4) puts the second
// end at (4, 6), and a free line is held at length 5.
void DCM_line_direction(double d[2], void* ag)
{
    const CPointType& v = static_cast<CLine*>(Geom(ag))->GetDirection();
    d[0] = v.x;
    d[1] = v.y;
}

// The matrix leads from the place before the solve to the solved one, with the shift in its third
// column: a point going from (2, 3) to (5, 3) gets m[0][2] = 3. A failed solve hands over the
// identity.
void DCM_transform(double m[3][3], void* ag) { Geom(ag)->DCMTransform(m); }

int DCM_dimension_type(void* ad) { return Dim(ad)->GetDimType(); }

double DCM_dimension_value(void* ad) { return Dim(ad)->GetValueDCM(); }

// The direction arrives preset to (1, 0). It matters only between two points, and only when the
// answer is DCM_FIXED_DIRECTION along one axis.
int DCM_directed_distance(double d[2], void* ad) { return Dim(ad)->GetDirected(d); }

void DCM_g_status(int, int newStatus, void* ag) { Geom(ag)->SetSolverStatus(newStatus); }

void DCM_circle_center(double[2], void*) {}
double DCM_circle_radius(void*) { return 0.0; }
void DCM_set_radius(double, void*) {}
int DCM_dimension_point(double[2], void*, void*) { return 0; }
void DCM_dimension_point_update(double[2], void*, void*) {}
void DCM_new_underdefined_status(int, int, void*) {}
void DCM_d_status(int, int, void*) {}
int DCM_abort() { return 0; }
int DCM_resolve_zero_diamond(void*, void*, void*, void*, int choice) { return choice; }

// The discontinuity-data callback has always printed a name that is not its own.
const DCM_unsupported kDCMUnsupported[22] = {
    {"DCM_ellipse_center", "DCM_ellipse_center", 0.0},
    {"DCM_ellipse_direction", "DCM_ellipse_direction", 0.0},
    {"DCM_ellipse_major_radius", "DCM_ellipse_major_radius", 0.0},
    {"DCM_ellipse_minor_radius", "DCM_ellipse_minor_radius", 0.0},
    {"DCM_set_major_radius", "DCM_set_major_radius", 0.0},
    {"DCM_set_minor_radius", "DCM_set_minor_radius", 0.0},
    {"DCM_pattern_multiplier", "DCM_pattern_multiplier", 1.0},
    {"DCM_parametric_limits", "DCM_parametric_limits", 0.0},
    {"DCM_parametric_period", "DCM_parametric_period", 0.0},
    {"DCM_parametric_evaluator", "DCM_parametric_evaluator", 0.0},
    {"DCM_parametric_direction", "DCM_parametric_direction", 0.0},
    {"DCM_parametric_regenerate", "DCM_parametric_regenerate", 0.0},
    {"DCM_parametric_n_discons", "DCM_parametric_n_discons", 0.0},
    {"DCM_parametric_discon_data", "DCM_parametric_n_discon_data", 0.0},
    {"DCM_dimension_parameter", "DCM_dimension_parameter", 0.0},
    {"DCM_dimension_parameter_update", "DCM_dimension_parameter_update", 0.0},
    {"DCM_equation_coefficient_value", "DCM_equation_coefficient_value", 0.0},
    {"DCM_equation_derivative_value", "DCM_equation_derivative_value", 1.0},
    {"DCM_inequality_minimum", "DCM_inequality_minimum", 0.0},
    {"DCM_inequality_maximum", "DCM_inequality_maximum", 0.0},
    {"DCM_autodim_weight", "DCM_autodim_weight", -1.0},
    {"DCM_automatic_dimension", "DCM_automatic_dimension", 0.0},
};

// The row is found by its function name but reported by its printed one; "DCM_autodim_weight"
// prints a message and yields -1.0.
double DCM_unsupported_call(const char* function)
{
    for (const DCM_unsupported& u : kDCMUnsupported)
        if (std::strcmp(u.function, function) == 0) {
            std::printf("Undefined frustum function %s\n", u.printed);
            return u.value;
        }
    // A name without a row gives zero and prints nothing.
    return 0.0;
}
