/*
 * Turns VRML text into meshes, textures, lights and position points by moving one cursor, pos,
 * over a text held whole in memory. LoadText checks the header, scans the text once for lights,
 * then returns to the end of the header and scans again for nodes. ReadNode combines each node's
 * matrix with its parent's on the way down, and ReadShape builds a mesh where no further node lies
 * inside. The search helpers share pos, and only some restore it on failure, so callers set it
 * again between searches. A reason stored in failure ends the node loops, and nothing reaches the
 * caller's scene.
 */
#include "drapix/scene/VrmlReader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "drapix/cloth/Mesh3d.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool Contains(std::string_view line, std::string_view word)
{
    return line.find(word) != std::string_view::npos;
}

// Whether a line of a VRML 2.0 file opens a grouping node: "DEF", a name, then the node's
// type, Transform, Shape or Group. A name holding one of these words (a shape named
// "Shaped_back", say) does not make the line that names its faces a node.
bool OpensGroupingNode(std::string_view line)
{
    // Each "DEF" of the line is tried in turn, since the first may be part of a longer word.
    // "children [ DEF Arm Transform {" opens a node; "geometry DEF Arm IndexedFaceSet {" does not,
    // because the word after the name is none of the three types.
    for (size_t at = line.find("DEF"); at != std::string_view::npos; at = line.find("DEF", at + 1)) {
        size_t i = at + 3;
        // DEF counts only as a word of its own: at the start of the line or after a blank,
        // bracket, brace or comma, and with a blank behind it.
        if ((at > 0 && !IsBlank(line[at - 1]) && std::strchr("[{},", line[at - 1]) == nullptr) ||
            i >= line.size() || !IsBlank(line[i]))
            continue;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const std::string_view type = line.substr(i);
        // The type must end where the word ends, so "Shape{" and "Shape {" match while "Grouping"
        // does not match Group.
        for (std::string_view kind : {"Transform", "Shape", "Group"})
            if (type.substr(0, kind.size()) == kind &&
                (type.size() == kind.size() || IsBlank(type[kind.size()]) || type[kind.size()] == '{'))
                return true;
    }
    return false;
}

// Nodes nest at most this deep: a file of nothing but opening nodes cannot exhaust
// the stack.
constexpr int kMaxDepth = 200;

bool ParseFloat(std::string_view token, float& out)
{
    // strtod needs a terminated string, which a view into the text does not give, hence the copy.
    // Characters after the number are ignored, so "0.5," reads as 0.5; on failure out keeps its
    // value.
    std::string s(token);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || !std::isfinite(v))
        return false;
    out = float(v);
    return true;
}

}  // namespace

bool CVrmlReader::Damaged(const std::string& why)
{
    // The first reason is kept, because later ones may only follow from it. The constant false
    // lets a caller report and return in one statement.
    if (failure.empty())
        failure = why;
    return false;
}

// The view points into text, so it is valid only while text stays unchanged. A carriage return
// before the line feed remains in the line, and IsBlank counts it as a blank.
bool CVrmlReader::ReadLine(std::string_view& line)
{
    if (pos >= text.size())
        return false;
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos)
        eol = text.size();
    line = std::string_view(text).substr(pos, eol - pos);
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos)
        line = line.substr(0, hash);
    // After a last line without a line feed this is one past the size of the text, which is why
    // the loops test pos with "<" and not for equality.
    pos = eol + 1;
    return true;
}

// Passes over blanks and comments. On success pos is just behind the character returned, so
// callers find the character itself at pos - 1.
bool CVrmlReader::NextChar(char& c)
{
    while (pos < text.size()) {
        const char x = text[pos];
        if (IsBlank(x)) {
            ++pos;
        } else if (x == '#') {
            const size_t eol = text.find('\n', pos);
            pos = eol == std::string::npos ? text.size() : eol + 1;
        } else {
            c = x;
            ++pos;
            return true;
        }
    }
    return false;
}

// The token is text[first, last), and last == first means nothing has been taken yet. In "12, 7]"
// the first call gives 12 and consumes the comma, the second gives 7 and steps back onto the
// bracket, and the third meets the bracket and returns 0.
int CVrmlReader::ReadNumber(double& value, bool integer)
{
    char c;
    size_t first = 0, last = 0;
    // A lone comma separates nothing: the number is the next token. Passed over in a loop,
    // so a run of commas of any length costs no stack.
    do {
        if (!NextChar(c))
            return 0;
        first = pos - 1;
        last = first;
        for (;;) {
            if (c == ']' || c == '[' || c == '{' || c == '}') {
                if (last == first)
                    return 0;
                --pos;  // the bracket stays for the caller's list end
                break;
            }
            if (c == ',') {
                break;
            }
            last = pos;
            if (pos >= text.size() || IsBlank(text[pos]) || text[pos] == '#')
                break;
            c = text[pos++];
        }
    } while (last == first);
    // Checked before the token is copied; unlike the other ways to return 0, this one also stores
    // a failure and so ends the whole load.
    if (last - first > kTokenLimit)
        return Damaged("a token longer than " + std::to_string(kTokenLimit) + " characters"), 0;
    const std::string token = text.substr(first, last - first);
    char* end = nullptr;
    if (integer) {
        const long v = std::strtol(token.c_str(), &end, 10);
        // The whole token must be a number: "1.5" gives 0 when an integer is wanted. The range is
        // the same on both sides of zero, so callers can convert an accepted value to int without
        // overflow.
        if (end == token.c_str() || *end || v < -2147483647L || v > 2147483647L)
            return 0;
        value = double(v);
    } else {
        value = std::strtod(token.c_str(), &end);
        if (end == token.c_str() || *end || !std::isfinite(value))
            return 0;
    }
    return 1;
}

// Matches the keyword anywhere in a line, even inside a longer word, and is case-sensitive, so
// "Color" and "color" are different searches. On success pos is behind the keyword, or behind the
// delimiter when one is given; on failure it is back where it was.
bool CVrmlReader::FindKeyword(std::string_view keyword, char delimiter, size_t limit)
{
    const size_t saved = pos;
    std::string_view line;
    while (pos < limit) {
        const size_t lineStart = pos;
        if (!ReadLine(line))
            break;
        const size_t at = line.find(keyword);
        if (at == std::string_view::npos)
            continue;
        const size_t after = lineStart + at + keyword.size();
        if (!delimiter) {
            pos = after;
        } else {
            // The delimiter may stand on a later line than the keyword, but it must come before
            // limit, or a list of the next node would be taken for this one's.
            const size_t d = text.find(delimiter, after);
            if (d == std::string::npos || d >= limit)
                break;
            pos = d + 1;
        }
        // A match that leaves nothing to read, or ends beyond limit, counts as not found.
        if (pos <= limit && pos < text.size())
            return true;
        break;
    }
    pos = saved;
    return false;
}

bool CVrmlReader::FindKeywordBefore(std::string_view keyword, std::string_view stop, size_t limit)
{
    std::string_view line;
    while (pos < limit) {
        const size_t lineStart = pos;
        if (!ReadLine(line))
            return false;
        // The stop word is tested first, so a line holding both words ends the search. Unlike
        // FindKeyword, a failed search leaves pos moved, and a successful one leaves it on the
        // keyword, not behind it.
        if (Contains(line, stop))
            return false;
        const size_t at = line.find(keyword);
        if (at != std::string_view::npos) {
            pos = lineStart + at;
            return true;
        }
    }
    return false;
}

// Looks at one line only. If the keyword is not in it, pos returns to its start so that the next
// field can be tried on the same line; this is how optional fields are passed over.
bool CVrmlReader::ReadFieldLine(std::string_view keyword, float* values, int n)
{
    const size_t saved = pos;
    std::string_view line;
    if (!ReadLine(line) || !Contains(line, keyword)) {
        pos = saved;
        return false;
    }
    // The keyword, then n numbers.
    std::vector<std::string_view> tokens;
    size_t i = 0;
    // Collects at most n + 1 tokens: the first is skipped as the keyword and the rest are the
    // values. For "scale 2 2 2" with n = 3 that makes four tokens.
    while (i < line.size() && int(tokens.size()) <= n) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        size_t j = i;
        while (j < line.size() && !IsBlank(line[j]))
            ++j;
        if (j > i)
            tokens.push_back(line.substr(i, j - i));
        i = j;
    }
    // A missing or unreadable number leaves its slot as the caller set it, and the result is still
    // true because the line was the right one.
    for (int k = 0; k < n && size_t(k + 1) < tokens.size(); ++k)
        ParseFloat(tokens[size_t(k + 1)], values[k]);
    return true;
}

// Gives 1 for TRUE, 0 for another value and -1 when the field is absent. pos is restored in each
// case, so the call can stand between other searches.
int CVrmlReader::ReadBoolField(std::string_view keyword, size_t end)
{
    const size_t saved = pos;
    int result = -1;
    if (FindKeyword(keyword, 0, end) && pos < end) {
        char c;
        if (NextChar(c)) {
            const size_t first = pos - 1;
            size_t last = pos;
            while (last < text.size() && !IsBlank(text[last]))
                ++last;
            result = text.compare(first, last - first, "TRUE") == 0 ? 1 : 0;
        }
    }
    pos = saved;
    return result;
}

// Returns the offset of the brace that closes the first one opened at or after pos, or -1 when
// there is none; pos does not move. In "{ a { } }" depth goes 1, 2, 1, 0 and the last brace is the
// answer.
long CVrmlReader::FindMatchingBrace()
{
    size_t open = text.find('{', pos);
    if (open == std::string::npos)
        return -1;
    int depth = 1;
    for (size_t i = open + 1; i < text.size(); ++i) {
        // A brace inside a comment must not change the depth; the loop's own step then moves past
        // the line feed.
        if (text[i] == '#') {
            i = text.find('\n', i);
            if (i == std::string::npos)
                return -1;
        } else if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            return long(i);
        }
    }
    return -1;
}

// Returns the start of the line that opens the next node and leaves pos there, so the caller can
// read that line again. Only the start of the line is compared with limit.
long CVrmlReader::FindNextNode(size_t limit)
{
    std::string_view line;
    while (pos < limit) {
        const size_t start = pos;
        if (!ReadLine(line))
            break;
        const bool node = version == 2 ? OpensGroupingNode(line) : Contains(line, "Separator");
        if (node) {
            pos = start;
            return long(start);
        }
    }
    return -1;
}

bool CVrmlReader::ReadHeader()
{
    std::string_view first = std::string_view(text).substr(0, text.find('\n'));
    if (Contains(first, "#VRML V2.0"))
        version = 2;
    else if (Contains(first, "#VRML V1.0"))
        version = 1;
    else
        return false;
    // pos starts behind the version line, so the scans never see it.
    pos = first.size() + 1;
    return true;
}

void CVrmlReader::ReadPointLights()
{
    while (FindKeyword("PointLight", '{', text.size())) {
        auto* light = new CPointLight3d;
        // The light belongs to the scene being filled from here on, before its fields are read.
        into->lights.Add(light);
        std::string_view rest;
        ReadLine(rest);
        float v[4] = {0, 0, 0, 1};
        ReadFieldLine("intensity", v, 1);
        light->intensity = v[0];
        ReadFieldLine("color", v, 3);
        for (CColor3d& c : light->colours)
            c.Set(v[0], v[1], v[2], 1.0f);
        ReadFieldLine("location", v, 3);
        light->location.SetPosition(v[0], v[1], v[2]);
        // The value of this field is not stored; reading its line moves pos on to the radius.
        ReadFieldLine("on", v, 1);
        ReadFieldLine("radius", v, 1);
        light->radius = v[0];
    }
}

// The lines are expected in this order, directly after the node's opening line. A field that is
// absent keeps the default of CTransformFields, and a line that matches none of them stops the
// reading there.
void CVrmlReader::ReadTransformFields(CTransformFields& t)
{
    float v[4];
    if (ReadFieldLine("translation", v, 3))
        t.translation.Set(v[0], v[1], v[2]);
    if (ReadFieldLine("rotation", v, 4)) {
        t.rotation.Set(v[0], v[1], v[2]);
        t.rotationAngle = v[3];
    }
    if (ReadFieldLine("scale", v, 3))
        t.scale.Set(v[0], v[1], v[2]);
    if (ReadFieldLine("scaleOrientation", v, 4)) {
        t.scaleOrientation.Set(v[0], v[1], v[2]);
        t.scaleOrientationAngle = v[3];
    }
}

namespace {

void ThenRotation(CTransformT& m, const CVector3d& axis, double angle)
{
    // A zero angle turns nothing and a zero axis has no direction to turn about, so neither
    // touches the matrix.
    if (angle == 0.0 || (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f))
        return;
    m.RotateAxis(CVectorT(axis.x, axis.y, axis.z, angle));
}

// Each applied after the previous: the scale between the scale orientation and its
// inverse, then the rotation, then the translation.
CTransformT NodeMatrix(const CTransformFields& t)
{
    // With a scale of 2, no rotation and a translation of (10, 0, 0), the point (1, 0, 0) becomes
    // (2, 0, 0) and then (12, 0, 0).
    CTransformT m;
    ThenRotation(m, t.scaleOrientation, t.scaleOrientationAngle);
    m.Scale(CVectorT(t.scale.x, t.scale.y, t.scale.z, 1.0));
    ThenRotation(m, t.scaleOrientation, -t.scaleOrientationAngle);
    ThenRotation(m, t.rotation, t.rotationAngle);
    m.Translate(CVectorT(t.translation.x, t.translation.y, t.translation.z, 0.0));
    return m;
}

// The node's mapping, then the parent's.
CTransformT Then(const CTransformT& node, const CTransformT& parent)
{
    CTransformT r;
    r = node * parent;
    return r;
}

}  // namespace

// Reads the next node at or after pos with everything inside it. Returns the offset of its closing
// brace, or -1 either when no node is left, with failure still empty, or when the text is damaged,
// with failure set; callers tell the two apart by failure.
long CVrmlReader::ReadNode(const CTransformT& parent, int depth)
{
    if (depth > kMaxDepth)
        return Damaged("nodes nested more than " + std::to_string(kMaxDepth) + " deep"), -1;
    const long start = FindNextNode(text.size());
    if (start < 0)
        return start;
    // pos is still on the node's opening line here, so the brace found is the node's own. It has
    // to be fetched before the fields are read, which moves pos.
    const long end = FindMatchingBrace();
    if (end < 0)
        return Damaged("a node without its closing brace"), -1;
    std::string_view line;
    ReadLine(line);
    CTransformFields fields;
    ReadTransformFields(fields);
    const CTransformT m = Then(NodeMatrix(fields), parent);
    // The scan for inner nodes starts again right behind the opening line. Without reading that
    // line once more, FindNextNode would return this same node and the recursion would go on to
    // its depth limit.
    pos = size_t(start);
    ReadLine(line);
    long next = FindNextNode(size_t(end));
    if (next >= 0 && next < end) {
        // A node that holds other nodes makes no mesh itself; it only passes its matrix down. The
        // bound by end keeps its later siblings from being read as its children.
        while (next >= 0 && next < end && failure.empty()) {
            const long closed = ReadNode(m, depth + 1);
            if (closed < 0)
                break;
            pos = size_t(closed) + 1;
            next = FindNextNode(size_t(end));
        }
    } else {
        ReadShape(m, size_t(start), size_t(end));
    }
    // Set afresh because ReadShape and the scan for inner nodes leave pos wherever their last
    // search ended.
    pos = size_t(end) + 1;
    return end;
}

void CVrmlReader::ReadAllNodes()
{
    // Top-level nodes have no parent, so they start from a matrix that changes nothing.
    CTransformT identity;
    while (failure.empty()) {
        const long end = ReadNode(identity, 0);
        if (end < 0)
            break;
        pos = size_t(end) + 1;
    }
}

void CVrmlReader::ReadPositionPoints(const CTransformT& m, size_t end)
{
    if (!FindKeyword("Coordinate", '{', end) || !FindKeyword("point", '[', end))
        return;
    double p[5][3];
    int counted = 0;
    for (;;) {
        double x, y, z;
        if (!(ReadNumber(x, false) == 1 && ReadNumber(y, false) == 1 && ReadNumber(z, false) == 1))
            break;
        // The slot wraps around so that a longer list stays inside the array, while counted goes
        // on: a sixth point lands in slot 0, the count becomes 6 and the whole list is refused
        // below.
        p[counted % 5][0] = x;
        p[counted % 5][1] = y;
        p[counted % 5][2] = z;
        ++counted;
    }
    if (counted != 5)
        return;
    for (int k = 0; k < 5; ++k) {
        CVectorT v(p[k][0], p[k][1], p[k][2], 0.0);
        m.TransformVec(v);
        into->positionPoints[k] = v;
    }
    into->positionPointsSet = 1;
}

void CVrmlReader::ReadShape(const CTransformT& m, size_t start, size_t end)
{
    pos = start;
    std::string_view line;
    ReadLine(line);
    std::string name = "Mesh";
    const size_t def = line.find("DEF");
    if (def != std::string_view::npos) {
        size_t i = def + 3;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        size_t j = i;
        while (j < line.size() && !IsBlank(line[j]))
            ++j;
        name = std::string(line.substr(i, j - i));
    } else if (version == 2) {
        // In version 2 the name comes from DEF, and a node without one is left out; in version 1
        // it keeps the name "Mesh".
        return;
    }
    if (version == 2 && name == "POSITION_POINTS") {
        ReadPositionPoints(m, end);
        return;
    }
    // The mesh is owned here until the last line hands it over, so an early return drops it with
    // its partly read contents.
    auto mesh = std::make_unique<CMesh3d>();
    mesh->name = name;
    // Material.
    pos = start;
    // A node without a material makes no mesh, and that is not damage: the load goes on with the
    // next node.
    if (!FindKeyword("Material", '{', end))
        return;
    {
        std::string_view rest;
        ReadLine(rest);
        float v[4] = {0, 0, 0, 0};
        CMaterial3d& mat = mesh->material;
        if (ReadFieldLine("diffuseColor", v, 3)) {
            mat.diffuse[0] = v[0], mat.diffuse[1] = v[1], mat.diffuse[2] = v[2], mat.diffuse[3] = 1.0f;
        }
        if (ReadFieldLine("ambientIntensity", v, 1)) {
            // The file gives one factor, not a colour, so the ambient colour is the diffuse one
            // scaled: diffuse 0.8 with intensity 0.5 gives 0.4. The diffuse colour therefore has
            // to be set first.
            for (int k = 0; k < 3; ++k)
                mat.ambient[k] = mat.diffuse[k] * v[0];
            mat.ambient[3] = 1.0f;
        }
        if (ReadFieldLine("emissiveColor", v, 3)) {
            mat.emission[0] = v[0], mat.emission[1] = v[1], mat.emission[2] = v[2], mat.emission[3] = 1.0f;
        }
        if (ReadFieldLine("specularColor", v, 3)) {
            mat.specular[0] = v[0], mat.specular[1] = v[1], mat.specular[2] = v[2], mat.specular[3] = 1.0f;
        }
        if (ReadFieldLine("shininess", v, 1))
            mat.shininess = v[0];
    }
    // Texture.
    pos = start;
    bool textured = false;
    // The search stops at the geometry, so only a texture named in the appearance before it
    // counts. textured is set even if the picture fails to load, and the texture points are then
    // still read.
    if (FindKeywordBefore("texture ImageTexture", "geometry", end)) {
        textured = true;
        std::string_view rest, url;
        ReadLine(rest);
        const size_t saved = pos;
        if (ReadLine(url) && Contains(url, "url")) {
            // The first string of the field: a backslash takes the character after it as
            // it is (a double quote or a backslash of the name).
            std::string file;
            bool closed = false;
            const size_t quote = url.find('"');
            for (size_t k = quote == std::string_view::npos ? url.size() : quote + 1; k < url.size(); ++k) {
                if (url[k] == '"') {
                    closed = true;
                    break;
                }
                if (url[k] == '\\' && k + 1 < url.size())
                    ++k;
                file += url[k];
            }
            if (closed) {
                // Names are the file's own; their files lie beside it. A picture the
                // scene holds is the same one when it was read from the same file.
                const std::filesystem::path p = std::filesystem::path(file).is_absolute()
                                                    ? std::filesystem::path(file)
                                                    : std::filesystem::path(folder) / file;
                std::error_code error;
                const std::filesystem::path whole = std::filesystem::absolute(p, error);
                const std::string resolved = (error ? p : whole).lexically_normal().string();
                // A picture with a stored path is compared by that absolute path, so two spellings
                // of one file match; one without a path can only be compared by name.
                auto held = [&](const CSceneGraph& scene) -> CTexture* {
                    for (CTexture* t : scene.textures)
                        if (t->filePath.empty() ? t->fileName == file : t->filePath == resolved)
                            return t;
                    return nullptr;
                };
                // The caller's scene is asked first, then the one being filled, so meshes sharing
                // a picture share one texture within a load and across loads.
                if (CTexture* t = held(*target)) {
                    mesh->texture = t;
                } else if (CTexture* u = held(*into)) {
                    mesh->texture = u;
                } else {
                    auto t = std::make_unique<CTexture>();
                    if (t->ReadFile(p.string().c_str(), -1, -1, -1)) {
                        t->fileName = file;
                        t->filePath = resolved;
                        mesh->texture = t.get();
                        // The scene's list takes over the pointer that the mesh was given just
                        // before; release keeps the local owner from deleting it.
                        into->textures.Add(t.release());
                    }
                    // One that does not load leaves the mesh untextured; its message was shown.
                }
            }
        } else {
            pos = saved;
        }
    }
    // Geometry.
    pos = start;
    if (version == 2) {
        if (!FindKeyword("IndexedFaceSet", '{', end))
            return;
        // Back onto the opening brace, so that FindMatchingBrace starts with the face set's own
        // brace and not with one inside it.
        --pos;
    }
    const long faceSetEnd = FindMatchingBrace();
    // Never beyond the node itself. Every list below is searched between setStart and setEnd, each
    // time from setStart, so the lists may stand in any order within the set.
    const size_t setEnd = faceSetEnd < 0 || size_t(faceSetEnd) > end ? end : size_t(faceSetEnd);
    const size_t setStart = pos;
    const int colourPerVertex = ReadBoolField("colorPerVertex", setEnd);
    // Colours.
    pos = setStart;
    if (FindKeyword("Color", '{', setEnd) && FindKeyword("color", '[', setEnd)) {
        for (;;) {
            double c[3];
            if (!(ReadNumber(c[0], false) == 1 && ReadNumber(c[1], false) == 1 &&
                  ReadNumber(c[2], false) == 1))
                break;
            auto* colour = new CColor3d;
            colour->Set(float(c[0]), float(c[1]), float(c[2]), 255.0f);
            mesh->colours.Add(colour);
        }
    }
    // Points.
    pos = setStart;
    const bool pointsFound = version == 2
                                 ? FindKeyword("Coordinate", '{', setEnd) && FindKeyword("point", '[', setEnd)
                                 : FindKeyword("point", '[', setEnd);
    if (!pointsFound)
        return;
    for (;;) {
        double p[3];
        if (!(ReadNumber(p[0], false) == 1 && ReadNumber(p[1], false) == 1 && ReadNumber(p[2], false) == 1))
            break;
        auto* v = new CVertex3d(float(p[0]), float(p[1]), float(p[2]));
        v->owner = mesh.get();
        // Taken before the vertex is added, so it equals the vertex's place in the list, which is
        // the number the faces use.
        v->index = mesh->vertices.GetSize();
        mesh->vertices.Add(v);
    }
    // A mesh without points is dropped quietly; a stored failure means the list broke off and the
    // rest is not worth reading.
    if (!failure.empty() || mesh->vertices.IsEmpty())
        return;
    // Texture points.
    if (textured) {
        pos = setStart;
        if (FindKeyword("TextureCoordinate", '{', setEnd) && FindKeyword("point", '[', setEnd))
            for (;;) {
                double uv[2];
                if (!(ReadNumber(uv[0], false) == 1 && ReadNumber(uv[1], false) == 1))
                    break;
                // Coordinates are stored flat, u then v, so the count below is half the size; a
                // lone last number without its partner is not stored.
                mesh->texCoords.push_back(float(uv[0]));
                mesh->texCoords.push_back(float(uv[1]));
            }
        mesh->texCoordCount = int(mesh->texCoords.size() / 2);
    }
    // Faces: a run of indices ended by a negative one; four make two triangles, the
    // second after all the first ones.
    pos = setStart;
    if (!FindKeyword("coordIndex", '[', setEnd))
        return;
    std::vector<std::unique_ptr<CFace3d>> twins;  // the mesh's only once every index read
    const int vertexCount = mesh->vertices.GetSize();
    for (bool listOpen = true; listOpen && failure.empty();) {
        int run[6], n = 0;
        for (;;) {
            double x;
            if (ReadNumber(x, true) != 1) {
                // The end of the list also ends the current run, so a last face without its
                // negative ender is still made when it has three indices.
                listOpen = false;
                break;
            }
            if (x < 0)
                break;
            if (x >= vertexCount)
                return void(Damaged("a face names a vertex the node does not have"));
            // Indices past the sixth are counted but not stored, which keeps a long run inside the
            // array.
            if (n < 6)
                run[n] = int(x);
            ++n;
        }
        // Too short for a triangle: neither faces nor twins grows, so the two stay in step.
        if (n < 3)
            continue;
        CArray3d<CVertex3d>& vs = mesh->vertices;
        CFace3d* face;
        // Indices 4, 5, 6, 7 give the triangles (5, 7, 4) and (5, 6, 7), which share the edge 5-7
        // and run around in the same direction.
        if (n == 4) {
            face = new CFace3d(vs[run[1]], vs[run[3]], vs[run[0]]);
            twins.push_back(std::make_unique<CFace3d>(vs[run[1]], vs[run[2]], vs[run[3]]));
        } else {
            face = new CFace3d(vs[run[0]], vs[run[1]], vs[run[2]]);
            // An empty entry keeps twins[i] the partner of faces[i], which the colour step relies
            // on.
            twins.push_back(nullptr);
        }
        face->index = mesh->faces.GetSize();
        mesh->faces.Add(face);
    }
    if (!failure.empty())
        return;
    // Colour indices.
    if (!mesh->colours.IsEmpty()) {
        pos = setStart;
        if (FindKeyword("colorIndex", '[', setEnd)) {
            int taken = 0;
            for (;;) {
                double x;
                if (ReadNumber(x, true) != 1)
                    break;
                // Negative enders are passed over without raising taken, so taken numbers only the
                // real indices.
                if (x < 0)
                    continue;
                if (x >= mesh->colours.GetSize())
                    return void(Damaged("a colour index past the colours"));
                const int k = int(x);
                // An absent field (-1) is treated like FALSE: one index per face. The twin gets
                // the same colour, so both halves of a four-sided face match. This must run before
                // the twins join the faces, while faces[i] is still the file's face i.
                if (colourPerVertex < 1) {
                    if (taken >= mesh->faces.GetSize())
                        break;
                    CFace3d* f = mesh->faces[taken];
                    f->colour.Copy(*mesh->colours[k]);
                    if (CFace3d* t = twins[size_t(taken)].get())
                        t->colour.Copy(*mesh->colours[k]);
                } else {
                    if (taken >= mesh->vertices.GetSize())
                        break;
                    // With colours per vertex, the position in the list names the vertex: the
                    // first index belongs to vertex 0, the second to vertex 1.
                    mesh->vertices[taken]->colourIndex = k;
                    mesh->vertices[taken]->colour.Copy(*mesh->colours[k]);
                }
                ++taken;
            }
            if (taken)
                mesh->SetColourMode(colourPerVertex < 1 ? 1 : 0);
        }
    }
    // Two four-sided faces thus end as faces 0 and 1 with their twins as 2 and 3. The index is set
    // here, since only now is the place known.
    for (std::unique_ptr<CFace3d>& t : twins)
        if (t) {
            t->index = mesh->faces.GetSize();
            mesh->faces.Add(t.release());
        }
    // Texture indices, one triple per face in order.
    if (textured) {
        pos = setStart;
        if (FindKeyword("texCoordIndex", '[', setEnd)) {
            int next = 0;
            for (;;) {
                double t[3];
                if (!(ReadNumber(t[0], true) == 1 && ReadNumber(t[1], true) == 1 &&
                      ReadNumber(t[2], true) == 1))
                    break;
                // The fourth number of a group is its ender; it is read to get past it and its
                // value is not used.
                double ender;
                ReadNumber(ender, true);
                // Such a group is skipped without raising next, so the following one goes to the
                // same face. Groups beyond the last face are read but change nothing.
                if (t[0] < 0 || t[1] < 0 || t[2] < 0 || next >= mesh->faces.GetSize())
                    continue;
                for (int k = 0; k < 3; ++k) {
                    if (t[k] >= mesh->texCoordCount)
                        return void(Damaged("a texture index past the texture points"));
                    mesh->faces[next]->texIndex[k] = int(t[k]);
                }
                ++next;
            }
        }
    }
    if (!failure.empty())
        return;
    CTransformT all = m;
    // A scale of 0 would collapse the mesh into one point and is taken as 1. The scale comes after
    // the node's matrix and so enlarges its translation too: x = 10 moved by 5 and scaled by 2
    // gives 30.
    const double s = scale == 0.0 ? 1.0 : scale;
    all.Scale(CVectorT(s, s, s, 1.0));
    mesh->TransformVertices(all);
    // The mesh is added to the temporary scene but already points to the caller's, where it will
    // end up.
    mesh->scene = target;
    into->AddObject(mesh.release());
}

int CVrmlReader::Load(const char* path, CSceneGraph* scene, int add, double scale_)
{
    // Cleared here as well as in LoadText, because a file that cannot be read returns before
    // LoadText runs and would otherwise leave the reason of an earlier load.
    failure.clear();
    std::optional<std::string> bytes;
    if (path)
        bytes = platform::ReadWholeFile(path);
    if (!bytes)
        return 0;
    return LoadText(std::move(*bytes), std::filesystem::path(path).parent_path().string(), scene, add,
                    scale_);
}

int CVrmlReader::LoadText(std::string text_, const std::string& folder_, CSceneGraph* scene, int add,
                          double scale_)
{
    failure.clear();
    // Numbers the C way, a point as the decimal separator, whatever the user's locale.
    const platform::CLocaleScope numbers;
    text = std::move(text_);
    folder = folder_;
    target = scene;
    scale = scale_;
    pos = 0;
    if (!ReadHeader())
        return 0;
    CSceneGraph read;
    // into points to a local scene, so it is set back to null as soon as the reading is over.
    into = &read;
    const size_t afterHeader = pos;
    ReadPointLights();
    // The scan for lights has moved pos through the text; the nodes are read from behind the
    // header again.
    pos = afterHeader;
    ReadAllNodes();
    into = nullptr;
    if (!failure.empty()) {
        platform::ShowMessage("Error during reading", "Drapix", platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    for (CObject3d* o : read.objects)
        scene->AddObject(o);
    // Each list is emptied once its pointers are handed over, so the temporary scene no longer
    // refers to what the caller's scene now holds.
    read.objects.RemoveAll();
    for (CTexture* t : read.textures)
        scene->textures.Add(t);
    // Only newly added pictures clear this flag; a load that found all its pictures in the scene
    // leaves it alone.
    if (!read.textures.IsEmpty())
        scene->texturesUploaded = 0;
    read.textures.RemoveAll();
    for (CPointLight3d* l : read.lights)
        scene->lights.Add(l);
    read.lights.RemoveAll();
    // Without five points in the text the scene keeps those it had.
    if (read.positionPointsSet) {
        for (int k = 0; k < 5; ++k)
            scene->positionPoints[k] = read.positionPoints[k];
        scene->positionPointsSet = 1;
    }
    scene->ClassifyBodyParts();
    // Placing is left out when the load adds to a scene already in use.
    if (!add)
        scene->PlaceLoadedScene();
    return 1;
}
