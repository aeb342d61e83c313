// Reads arbitrary bytes as a drape file: a refused stream names its cause and leaves
// the scene as it was; one that is read saves again and reads back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "drapix/scene/DrapeFile.h"
#include "drapix/scene/SceneGraph.h"
#include "fuzz/FuzzFiles.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The readers' message boxes answered at once.
    static const bool quiet = [] {
        platform::SetMessageSink([](const std::string&, const std::string&, unsigned) { return 1; });
        return true;
    }();
    (void)quiet;
    if (size > (1u << 20))
        return 0;
    CSceneGraph scene;
    const std::string why = ReadDrapeStreamQuietly(scene, data, size, 1);
    if (!why.empty()) {
        if (scene.GetSize() != 0 || scene.textures.GetSize() != 0)
            __builtin_trap();
        return 0;
    }
    if (scene.GetSize() == 0)
        return 0;
    const std::string a = fuzz::Home().File("a.pleq"), b = fuzz::Home().File("b.pleq");
    if (!scene.SaveDrapeFile(a.c_str(), 0))
        return 0;  // a mesh the file cannot hold, say
    CSceneGraph back;
    if (!back.LoadDrapeFile(a.c_str(), 0) || !back.SaveDrapeFile(b.c_str(), 0))
        __builtin_trap();
    if (platform::ReadWholeFile(a) != platform::ReadWholeFile(b))
        __builtin_trap();
    return 0;
}
