#pragma once
// The VRML 2.0 export of the drape scene: every mesh, and every piece of every cloth,
// as one Transform node holding one Shape, the scene centred on its body meanwhile.

#include <string>
#include <unordered_map>

class CSceneGraph;
class CMesh3d;
class CTexture;

// The names under which the export wrote pictures that no file held, beside it.
using PictureNames = std::unordered_map<const CTexture*, std::string>;

// 1 when written; 0 after its message ("This scene does not contain meshes", "Unable
// to open file for writing", "Error during writing header"). The file is written
// whole or not at all, and the scene is where it was in every case. A picture no file
// holds (one a drape file brought) is written beside it first and named from there.
int ExportVrml(CSceneGraph& scene, const char* path);
// The node of one mesh, appended to out. A picture read from a file is named relative to
// folder (the folder the text is written to) or, without one, by its absolute path; one in
// written by the name given there.
void WriteMeshVrml(const CMesh3d& mesh, std::string& out, const std::string& folder = std::string(),
                   const PictureNames* written = nullptr);
