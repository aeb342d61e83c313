#pragma once
// The plane's dot and cross products on coordinates: the one place of their
// arithmetic, which every point type's products (the kernel's InterfacePoint, Misc's
// Cpoint_type) take, so each gives the same bits in the same order.

// u.x*v.x + u.y*v.y.
inline double Dot(double ux, double uy, double vx, double vy) { return ux * vx + uy * vy; }

// u.x*v.y - u.y*v.x: positive when v turns counter-clockwise from u.
inline double Cross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }
