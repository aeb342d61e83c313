// Which meshes of an avatar are the body: told by their names alone.
#include <cctype>
#include <string>

#include "drapix/scene/SceneGraph.h"

namespace {

// Upper and lower case here make no difference, since both the word and the mesh name are lowered
// before they are compared.
const char* const kBodyPartWords[] = {"Collar",  "chest", "abdomen",  "hip",   "Thigh",
                                      "ForeArm", "Shldr", "Shoulder", "neck",  "Shin",
                                      "Genital", "Leg",   "Body",     "Torso", "arm"};

std::string Lower(const char* s)
{
    std::string out(s ? s : "");
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char for bytes above 127.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// A word may stand anywhere in the name: "lForeArm" matches through "forearm". A null or empty
// name gives 0.
int IsBodyPartName(const char* name)
{
    const std::string n = Lower(name);
    for (const char* w : kBodyPartWords)
        if (n.find(Lower(w)) != std::string::npos)
            return 1;
    return 0;
}

void CSceneGraph::ClassifyBodyParts()
{
    for (CObject3d* o : objects)
        if (o->GetType() == KIND_MESH) {
            auto* m = static_cast<CMesh3d*>(o);
            // Overwrites the flag both ways, so a renamed mesh loses it again; cloths are not
            // touched.
            m->collidable = IsBodyPartName(m->name.c_str());
        }
}
