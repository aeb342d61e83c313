#pragma once
// The 2D constraint solver kit the adapter talks to: geometry and dimension nodes, solves,
// drags and the count of missing dimensions. The kit reads geometry and dimension values
// through the callbacks of Frustum.h and reports moved positions and statuses the same way;
// the application pointers it passes back are the ones given to DCM_add_g/d/d4.

#include <memory>

#include "datrix/Dimension.h"
#include "datrix/PointType.h"

// Geometry types, directed types, solving modes and geometry statuses of the kit.
enum DCM_g_type : int { DCM_POINT = 0, DCM_LINE = 1 };
enum DCM_directed_type : int {
    DCM_NOT_DIRECTED = 0,
    DCM_FIXED_DIRECTION = 1,
    DCM_PERPENDICULAR_TO_LINE = 2,
    DCM_PARALLEL_TO_LINE = 3,
};
enum DCM_solving_mode : int { DCM_MINIMUM_MOVE_SOLVE = 0, DCM_STANDARD_SOLVE = 1, DCM_RELAXATION_SOLVE = 2 };
enum g_status : int {
    G_UNKNOWN = 0,
    G_FIXED = 1,
    G_FROZEN = 2,
    G_OVER_DEFINED = 3,
    G_NON_ALGEBRAIC = 4,
    G_NOT_CONSISTENT = 5,
    G_NOT_CHANGED = 6,
    G_WELL_DEFINED = 7,
    G_UNDER_DEFINED = 8,
};

// What a solve answers.
enum DCM_result : int {
    DCM_SOLVED = 0,
    DCM_INCONSISTENT = 1,
    DCM_NOT_CONVERGED = 2,
    DCM_TOO_MANY_UNKNOWNS = 3
};

using DCM_matrix = double[3][3];

class dimension_system {
public:
    dimension_system();
    ~dimension_system();
    dimension_system(const dimension_system&) = delete;
    dimension_system& operator=(const dimension_system&) = delete;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

g_node* DCM_add_g(dimension_system* s, void* ag);
d_node* DCM_add_d(dimension_system* s, void* ad, g_node* g1, g_node* g2);
d_node* DCM_add_d4(dimension_system* s, void* ad, g_node* g1, g_node* g2, g_node* g3, g_node* g4);
void DCM_fix(dimension_system* s, g_node* g);
// Erasing a geometry erases the dimensions on it; a node already erased is ignored.
void DCM_erase_g(dimension_system* s, g_node* g);
void DCM_erase_d(dimension_system* s, d_node* d);
// A full solve of every connected set of free geometry; the worst result of the sets.
int DCM_evaluate(dimension_system* s, int n, g_node** list, int mode);
int DCM_re_evaluate(dimension_system* s, int n, g_node** list, int flags, int mode);
// Solves only the sets that changed since their last solve: a dimension's value, a
// geometry's place (fixed geometry they reach included), or a last solve that failed.
int DCM_evaluate_changed(dimension_system* s);
// The data model has taken the solved places: they are where the last solves left the geometry.
void DCM_settled(dimension_system* s);
// Moves the n geometries by their matrices and re-solves only the sets that hold them.
int DCM_move_and_evaluate(dimension_system* s, int n, g_node** gs, DCM_matrix** transforms, int mode);
// Free degrees of the free geometry, and the equations its dimensions write; the third count
// is always 0 (no freedoms are taken away otherwise).
void DCM_constraint_balance(dimension_system* s, int* freedoms, int* equations, int* conflicts);
void DCM_delete_dimension_system(dimension_system* s);

// Solves run so far, those of them that were drags solved with the dragged geometry held (the
// steps whose cost follows the set's size), and the number of geometries and dimensions the last
// one took in.
struct DCM_solve_counts {
    long solves = 0;
    long heldDrags = 0;
    int lastGeometries = 0;
    int lastDimensions = 0;
};
DCM_solve_counts DCM_counts(const dimension_system* s);
