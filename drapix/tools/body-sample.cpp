// body-sample OUT.pleq: writes the bundled sample body, made in code to the measures of the
// sample style's base size (waist 68, hip 97, 168 cm tall), as a drape file.
#include <cstdio>

#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/TestBody.h"
#include "platform/messagebox.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: body-sample OUT.pleq\n");
        return 2;
    }
    platform::SetMessageSink([](const std::string& text, const std::string&, unsigned) {
        std::fprintf(stderr, "body-sample: %s\n", text.c_str());
        return 1;
    });
    CSceneGraph scene;
    drapix_testing::MakeMeasuredBody(scene);
    return scene.SaveDrapeFile(argv[1], 0) == 1 ? 0 : 1;
}
