#pragma once
// The one error type of the numeric and geometry code: a code thrown by value.
// Geomcore, AlgoLum and the data model's spline code all throw it.

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

enum AlgoException {
    AlgoEmptyTree = 0,   // a search tree was to be built from an empty list
    AlgoNoMemory = 2,    // allocation failed, no segment made, wrong segment class, capacity exceeded
    AlgoDomain = 3,      // an argument outside the mathematics' domain (a spacing or scale below 1e-12)
    AlgoDegenerate = 4,  // ratio outside [0, 1], degenerate geometry, unsupported kind, impossible shape
    AlgoInvalidDimensions = 4,  // (a band matrix of impossible shape)
    AlgoInvalidInput = 6,  // invalid input: wrong kind, order, open contour, empty or non-empty container
    AlgoGiveUp = 7         // never raised by the library; callbacks use it to stop an operation at once
};

// A zero-filled work array; running out of memory is reported as AlgoNoMemory.
inline std::vector<double> AlgoWorkArray(std::size_t n)
{
    try {
        return std::vector<double>(n, 0.0);
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    } catch (const std::length_error&) {
        throw AlgoNoMemory;
    }
}
