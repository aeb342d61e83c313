#pragma once
// The drape file (.pleq): a scene or its cloth in a tagged little-endian stream.
// Saving goes through a temporary file renamed over the target; loading reads into a
// scene of its own, every count and index checked against the bytes that are left,
// and hands the objects over only when the whole stream was read.

#include <cstddef>
#include <string>

class CSceneGraph;

constexpr const char* kDrapeFileFilter =
    "Drape Files (*.pleq)|*.pleq|VRML Files (*.wrl)|*.wrl|All Files (*.*)|*.*||";

// 1 when saved; 0 after its message ("This scene does not contain meshes", "Unable to
// open file for writing", "Error during writing", or a mesh of too many vertices).
int SaveDrapeFile(CSceneGraph& scene, const char* path, int clothOnly);
// 1 when loaded; 0 after its message, the scene then as it was.
int LoadDrapeFile(CSceneGraph& scene, const char* path, int add);
// The stream held in memory (a downloaded file); as LoadDrapeFile.
int ReadDrapeStream(CSceneGraph& scene, const unsigned char* bytes, size_t size, int add);
// The stream without any message: empty when read, else why not (for tools and tests).
std::string ReadDrapeStreamQuietly(CSceneGraph& scene, const unsigned char* bytes, size_t size, int add);
