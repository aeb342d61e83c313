#pragma once
// The two kinds of shape list the polygon code hands to the geometry library: the
// ones it builds itself (freed with their contours and segments) and the results the
// library made (freed through the library).

#include <deque>

#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/kernel/InterfaceRecords.h"

struct ShapeList {
    std::deque<InterfaceShape*> shapes;
    ShapeList() = default;
    ShapeList(const ShapeList&) = delete;
    ShapeList& operator=(const ShapeList&) = delete;
    ~ShapeList()
    {
        for (InterfaceShape* s : shapes)
            delete s;
    }
};

struct ResultList {
    std::deque<InterfaceShape*> shapes;
    ResultList() = default;
    ResultList(const ResultList&) = delete;
    ResultList& operator=(const ResultList&) = delete;
    ~ResultList() { AlgoShapesDelete(shapes, 1); }
};
