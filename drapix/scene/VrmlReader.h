#pragma once
// The VRML 1.0 and 2.0 reader of the drape scene: no tokenising parser, but a scan of
// the file for keywords in a fixed order, the way avatar files are laid out. Every leaf
// grouping node becomes one mesh (its vertices transformed by the nodes above it and
// a uniform scale), point lights become lights, and the node "POSITION_POINTS" gives
// the avatar's five position points. Each node's fields are looked for only inside the
// node's own braces, and the whole file is read into a scene of its own that is handed
// over only when every node read.

#include <string>
#include <string_view>
#include <vector>

#include "datrix/VectorT.h"
#include "drapix/scene/Object3d.h"

class CSceneGraph;
class CMesh3d;

class CVrmlReader {
public:
    // 1 when loaded. 0 without a message when the file cannot be read or names no
    // VRML version, 0 after "Error during reading" when it is damaged; the scene is
    // then as it was. Texture file names are taken from the file's folder.
    int Load(const char* path, CSceneGraph* scene, int add, double scale);
    // The same over text in memory; names of texture files resolve against folder.
    int LoadText(std::string text, const std::string& folder, CSceneGraph* scene, int add, double scale);
    // Why the last load failed (empty after a success).
    const std::string& GetFailure() const { return failure; }

    static constexpr size_t kTokenLimit = 999;

private:
    bool ReadHeader();
    // The line at pos (without its line feed or comment); pos moves past it.
    bool ReadLine(std::string_view& line);
    bool NextChar(char& c);
    // Reads a number of a list: 1 read, 0 the list ended (a bracket or brace was met)
    // or no number; a bad token marks the file damaged.
    int ReadNumber(double& value, bool integer);
    bool FindKeyword(std::string_view keyword, char delimiter, size_t limit);
    bool FindKeywordBefore(std::string_view keyword, std::string_view stop, size_t limit);
    bool ReadFieldLine(std::string_view keyword, float* values, int n);
    int ReadBoolField(std::string_view keyword, size_t end);
    long FindMatchingBrace();
    long FindNextNode(size_t limit);
    void ReadPointLights();
    void ReadAllNodes();
    long ReadNode(const CTransformT& parent, int depth);
    void ReadTransformFields(CTransformFields& t);
    void ReadShape(const CTransformT& m, size_t start, size_t end);
    void ReadPositionPoints(const CTransformT& m, size_t end);
    bool Damaged(const std::string& why);

    std::string text;
    std::string folder;
    size_t pos = 0;
    CSceneGraph* into = nullptr;  // the scene being filled (not the caller's)
    CSceneGraph* target = nullptr;
    double scale = 1.0;
    int version = 0;
    std::string failure;
};
