#pragma once
// Shared builders of the engine tests: rectangle outlines and a small marker world.

#include "laymoralgo/core/NWorld.h"

namespace laymortest {

// A clockwise rectangle outline.
inline NShape Rect(double x0, double y0, double x1, double y1)
{
    return NShape(NPolygon(NBox(x0, y0, x1, y1)));
}

// A world over (0, 0)-(length, width) owning the rectangle components it is given.
struct TestWorld {
    NWorld w;
    TestWorld(double length, double width, int layers = 1)
    {
        w.SetBounds(NBox(0, 0, length, width));
        w.SetLayers(layers);
    }
    ~TestWorld() { w.FreeAll(true); }
    NComp* Comp(double wd, double ht, int quantity = 10, int id = 0)
    {
        auto* c = new NComp(Rect(0, 0, wd, ht));
        c->owned = 1;
        c->quantity = quantity;
        c->itsID = id;
        w.AddComp(c);
        return c;
    }
    NInst* Place(NComp* c, double x, double y, int orient = 0, int fold = 0, bool stay = false)
    {
        auto* i = new NInst(c);
        i->PlaceAt(NPos(x, y), orient, fold);
        i->owned = 1;
        w.AddInst(i, stay);
        return i;
    }
};

}  // namespace laymortest
