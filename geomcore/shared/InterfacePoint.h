#pragma once
// A point as the geometry library's interface passes it: two doubles, x then y.
// The utility library's plane geometry takes points in the same record.

struct InterfacePoint {
    double x = 0.0;
    double y = 0.0;
};
