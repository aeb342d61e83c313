#pragma once
// The callbacks the solver kit calls by name: the application answers them from its own data
// (Frustum.cpp). The void pointers are the application pointers handed to DCM_add_g/d/d4.

int DCM_g_identify(void* ag);
void DCM_point_point(double p[2], void* ag);
void DCM_line_point(double p[2], void* ag);
void DCM_line_direction(double d[2], void* ag);
void DCM_transform(double m[3][3], void* ag);
int DCM_dimension_type(void* ad);
double DCM_dimension_value(void* ad);
// The directed type, and for a fixed direction the direction in d.
int DCM_directed_distance(double d[2], void* ad);
void DCM_g_status(int oldStatus, int newStatus, void* ag);

void DCM_circle_center(double c[2], void* ag);
double DCM_circle_radius(void* ag);
void DCM_set_radius(double r, void* ag);
int DCM_dimension_point(double p[2], void* ad, void* ag);
void DCM_dimension_point_update(double p[2], void* ad, void* ag);
void DCM_new_underdefined_status(int oldStatus, int newStatus, void* ag);
void DCM_d_status(int oldStatus, int newStatus, void* ad);
int DCM_abort();
int DCM_resolve_zero_diamond(void* ad1, void* ad2, void* ag1, void* ag2, int choice);

// The callbacks the application does not support: each prints its line and answers the fixed
// value of its entry.
struct DCM_unsupported {
    const char* function;
    const char* printed;
    double value;
};
extern const DCM_unsupported kDCMUnsupported[22];
double DCM_unsupported_call(const char* function);
