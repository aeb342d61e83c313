#pragma once
// The recorded drawing of a device-99 job: what the job drew, node by node, for a caller
// that reads it before closing the job.

#include <list>
#include <string>

class CMetaNode {
public:
    enum { Line = 1, Move = 2, Text = 3 };

    CMetaNode() = default;
    CMetaNode(double x, double y, int operation, std::string text = {})
        : x(x), y(y), operation(operation), text(std::move(text))
    {}

    double GetX() const { return x; }
    double GetY() const { return y; }
    int GetOperation() const { return operation; }
    std::string GetText() const { return text; }

    double x = 0.0;  // device units
    double y = 0.0;
    int operation = 0;
    std::string text;
};

// Appended at its tail, in drawing order.
using CMetaNodeList = std::list<CMetaNode>;
