/*
 * Lets the control drive a view through virtual calls without knowing its class. Loading a body
 * and loading a cloth are pure, so a concrete view must supply them; the other operations have
 * inert defaults and can be taken up one at a time. A 0 therefore does not tell an operation the
 * view lacks from one that failed.
 */
#pragma once
// What the drape control asks of its view: every operation answers 1 or 0 and, here,
// does nothing and answers 0; the view overrides what it carries out.

#include <cstddef>

#include "drapix/DrapixExport.h"

// Declarations are enough, as only pointers and references to these types appear here.
class CAllData;
class CGenFile;

class DRAPIX_API CDrapeViewInterface {
public:
    // Virtual so that deleting a view through this interface runs the view's own destructor.
    virtual ~CDrapeViewInterface() = default;
    virtual int LoadVrml(const char* path, int merge, double scale) = 0;
    virtual int LoadCloth(const char* path) = 0;
    // An override must match its signature exactly; a near match is a new method, and calls
    // through the interface would still get the 0 from here.
    virtual int Refresh() { return 0; }
    virtual int Reset() { return 0; }
    virtual int Simulate() { return 0; }
    virtual int DrawSprings() { return 0; }
    virtual int ZoomAll() { return 0; }
    virtual int WireFrame() { return 0; }
    virtual int Smooth() { return 0; }
    virtual int SingleStep() { return 0; }
    virtual int Open3DObject() { return 0; }
    virtual int PasteCloth() { return 0; }
    // A document stream past its header.
    virtual int LoadClothStream(CGenFile& stream)
    {
        (void)stream;
        return 0;
    }
    // A drape file's bytes.
    virtual int LoadSceneStream(const unsigned char* bytes, size_t size, int add)
    {
        (void)bytes;
        (void)size;
        (void)add;
        // The pointer carries no length, so an override must keep its reading within size.
        return 0;
    }
    virtual int LocateCloth(CAllData* document)
    {
        (void)document;
        return 0;
    }
    virtual int Update() { return 0; }
    virtual int Clean() { return 0; }
    // Rotating and zooming return nothing, so a caller cannot learn whether the view carried them
    // out.
    virtual void RotateY(double angle) { (void)angle; }
    virtual void ZoomIn(double amount) { (void)amount; }
    virtual void ZoomOut(double amount) { (void)amount; }
    virtual int Reserved(int value)
    {
        (void)value;
        return 0;
    }
    virtual int AutoRotate() { return 0; }
    virtual int AddCloth(const char* path)
    {
        (void)path;
        return 0;
    }
    virtual int SaveCloth(const char* path)
    {
        (void)path;
        return 0;
    }
    virtual int ExportVRML(const char* path)
    {
        (void)path;
        return 0;
    }
    virtual int ApplyClothPlacement(int apply)
    {
        (void)apply;
        return 0;
    }
    virtual int Disconnect(CAllData* document)
    {
        (void)document;
        return 0;
    }
    virtual int Reconnect(CAllData* document)
    {
        (void)document;
        return 0;
    }
    virtual int DeletePickedCloth() { return 0; }
    virtual int HomeCloths() { return 0; }
};
