// Reads arbitrary text as a VRML file: a refused file leaves the scene as it was; one
// that is read has faces only on its own vertices, and writes out again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "drapix/cloth/Mesh3d.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/VrmlReader.h"
#include "drapix/scene/VrmlWriter.h"
#include "fuzz/FuzzFiles.h"
#include "platform/messagebox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The readers' message boxes answered at once.
    static const bool quiet = [] {
        platform::SetMessageSink([](const std::string&, const std::string&, unsigned) { return 1; });
        return true;
    }();
    (void)quiet;
    if (size > (1u << 18))
        return 0;
    CSceneGraph scene;
    CVrmlReader reader;
    const int loaded = reader.LoadText(std::string(reinterpret_cast<const char*>(data), size),
                                       fuzz::Home().Path().string(), &scene, 1, 1.0);
    if (!loaded) {
        if (scene.GetSize() != 0 || scene.lights.GetSize() != 0)
            __builtin_trap();
        return 0;
    }
    for (CObject3d* o : scene.objects) {
        auto* m = static_cast<CMesh3d*>(o);
        for (CFace3d* f : m->faces)
            for (CVertex3d* v : f->v)
                if (!v || v->owner != m)
                    __builtin_trap();
    }
    if (scene.GetSize() > 0) {
        std::string out;
        for (CObject3d* o : scene.objects)
            WriteMeshVrml(*static_cast<CMesh3d*>(o), out);
    }
    return 0;
}
