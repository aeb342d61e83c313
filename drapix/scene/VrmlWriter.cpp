#include "drapix/scene/VrmlWriter.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "drapix/cloth/Mesh3d.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/text.h"

namespace {

// The formatted text whole, however long (a name of any length).
void Put(std::string& out, const char* format, ...)
{
    char buffer[512];
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0 && size_t(n) < sizeof buffer) {
        out.append(buffer, size_t(n));
    } else if (n > 0) {
        std::string longer(size_t(n) + 1, '\0');
        std::vsnprintf(longer.data(), longer.size(), format, again);
        out.append(longer.data(), size_t(n));
    }
    va_end(again);
}

int Fail(const char* text)
{
    platform::ShowMessage(text, "Drapix", platform::MB_OK | platform::MB_ICONERROR);
    return 0;
}

// The length of the UTF-8 sequence that begins at text[i], 0 when none does.
size_t Utf8Length(const std::string& text, size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80             ? 1
                     : (c & 0xE0) == 0xC0 ? 2
                     : (c & 0xF0) == 0xE0 ? 3
                     : (c & 0xF8) == 0xF0 ? 4
                                          : 0;
    if (n == 0 || (n == 2 && c < 0xC2) || i + n > text.size())
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

// A mesh's name as a VRML name: a blank, a character no name may hold (one that starts a
// comment, a string, a field value or a list, or ends a name) and a byte of no UTF-8
// character become "_"; a name that would begin with a digit, a sign or nothing, or be a
// word of the language, gets one before or after it.
std::string NodeName(const std::string& name)
{
    std::string s;
    for (size_t i = 0; i < name.size();) {
        const size_t n = Utf8Length(name, i);
        const auto c = static_cast<unsigned char>(name[i]);
        if (n == 0 || (n == 1 && (c <= 0x20 || c == 0x7F || std::strchr("\"#',.[\\]{}", c) != nullptr)))
            s += '_';
        else
            s.append(name, i, n);
        i += n == 0 ? 1 : n;
    }
    if (s.empty() || (s[0] >= '0' && s[0] <= '9') || s[0] == '+' || s[0] == '-')
        s = "_" + s;
    for (const char* word :
         {"DEF", "EXTERNPROTO", "FALSE", "IS", "NULL", "PROTO", "ROUTE", "TO", "TRUE", "USE"})
        if (s == word)
            s += '_';
    return s;
}

// A text inside a VRML string: a double quote and a backslash each after a backslash.
std::string QuotedText(const std::string& text)
{
    std::string s;
    for (char c : text) {
        if (c == '"' || c == '\\')
            s += '\\';
        s += c;
    }
    return s;
}

// Whether every face's texture indices name texture points the mesh holds. A picture on a
// mesh without them (a body from another program, its picture mapped by the reader's
// default) is written without texture coordinates, and mapped by the default again.
bool TexturePointsHeld(const CMesh3d& m)
{
    const int n = int(m.texCoords.size() / 2);
    if (n == 0)
        return false;
    for (const CFace3d* f : m.faces)
        for (int k : f->texIndex)
            if (k < 0 || k >= n)
                return false;
    return true;
}

// The name the url of a picture gives: one written beside the export, the name it was written
// under; one read from a file, from the folder the text is
// written to (its file found from there whatever folder the picture's name was relative
// to when read); any other by its own name.
std::string TextureUrl(const CTexture& t, const std::string& folder, const PictureNames* written)
{
    if (written != nullptr)
        if (const auto it = written->find(&t); it != written->end())
            return it->second;
    if (t.filePath.empty())
        return t.fileName;
    const std::filesystem::path picture(t.filePath);
    if (!folder.empty()) {
        std::error_code error;
        const std::filesystem::path there = std::filesystem::absolute(folder, error).lexically_normal();
        if (!error) {
            const std::filesystem::path relative = picture.lexically_relative(there);
            if (!relative.empty())
                return relative.generic_string();
        }
    }
    return picture.generic_string();
}

// Whether a picture has no file a url could name: read from a drape file, which keeps its
// bytes but neither its file nor (often) its name.
bool PictureWithoutFile(const CTexture& t)
{
    if (!t.filePath.empty() || t.sourceBytes == nullptr || t.sourceByteCount == 0)
        return false;
    std::error_code error;
    return t.fileName.empty() || !std::filesystem::is_regular_file(t.fileName, error);
}

// The extension a picture's bytes call for.
const char* PictureExtension(const CTexture& t)
{
    const unsigned char* b = t.sourceBytes;
    const uint32_t n = t.sourceByteCount;
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return ".jpg";
    if (n >= 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return ".png";
    if (n >= 2 && b[0] == 'B' && b[1] == 'M')
        return ".bmp";
    return ".img";
}

// The pictures of the exported meshes that no file holds, each written into folder under a
// name of its own: the export's own name, a dash and the picture's name (or "picture" and a
// number), with the extension its bytes call for; a file of that name holding other bytes is
// never written over, the next numbered name is taken. The cause when one cannot be written.
std::string WritePicturesWithoutFile(const std::vector<const CTexture*>& pictures, const std::string& folder,
                                     const std::string& stem, PictureNames& written)
{
    int number = 0;
    for (const CTexture* t : pictures) {
        if (written.count(t) != 0)
            continue;
        ++number;
        std::string name = std::filesystem::path(t->fileName).stem().string();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
                c = '_';
        if (name.empty())
            name = "picture" + std::to_string(number);
        const std::string base = stem + "-" + name, extension = PictureExtension(*t);
        const std::string bytes(reinterpret_cast<const char*>(t->sourceBytes), t->sourceByteCount);
        for (int k = 1;; ++k) {
            const std::string file = base + (k > 1 ? "-" + std::to_string(k) : std::string()) + extension;
            const std::filesystem::path there = std::filesystem::path(folder) / file;
            std::error_code error;
            if (std::filesystem::exists(there, error)) {
                const std::optional<std::string> held = platform::ReadWholeFile(there.string());
                if (!held || *held != bytes)
                    continue;
            } else {
                errno = 0;
                platform::AtomicFile out(there.string());
                if (!out.IsOpen() || !out.Write(bytes) || !out.Commit())
                    return "its picture " + there.string() + " could not be written (" +
                           platform::WriteErrorText(errno != 0 ? errno : EIO) + ")";
            }
            written[t] = file;
            break;
        }
    }
    return std::string();
}

}  // namespace

void WriteMeshVrml(const CMesh3d& m, std::string& out, const std::string& folder, const PictureNames* written)
{
    const std::string name = NodeName(m.name);
    const CTransformFields& t = m.transform;
    const CMaterial3d& mat = m.material;
    Put(out, "# Mesh : %d vertices, %d faces\n", m.vertices.GetSize(), m.faces.GetSize());
    Put(out, "DEF %s Transform {\n", name.c_str());
    Put(out, "  translation %g %g %g\n", t.translation.x, t.translation.y, t.translation.z);
    Put(out, "  rotation %g %g %g %g\n", t.rotation.x, t.rotation.y, t.rotation.z,
        t.rotationAngle * 0.017453292);
    Put(out, "  scale %g %g %g\n", t.scale.x, t.scale.y, t.scale.z);
    out += "  children [\n    Shape {\n      appearance Appearance {\n        material Material {\n";
    out += "          ambientIntensity 0\n";
    Put(out, "          diffuseColor %g %g %g\n", mat.diffuse[0], mat.diffuse[1], mat.diffuse[2]);
    Put(out, "          emissiveColor %g %g %g\n", mat.emission[0], mat.emission[1], mat.emission[2]);
    Put(out, "          shininess %g\n", mat.shininess);
    Put(out, "          specularColor %g %g %g\n", mat.specular[0], mat.specular[1], mat.specular[2]);
    Put(out, "          transparency %g\n", mat.transparency);
    out += "        }\n";
    if (m.texture) {
        out += "        texture ImageTexture {\n";
        out += "\t\t\turl \"" + QuotedText(TextureUrl(*m.texture, folder, written)) + "\"\n";
        out += "        }\n";
    }
    out += "      }\n";
    Put(out, "      geometry DEF %s IndexedFaceSet {\n", name.c_str());
    out += "        ccw TRUE\n        solid TRUE\n";
    const int colours = m.colours.GetSize();
    if (colours) {
        out += "        colorPerVertex FALSE\n        color Color { color [\n";
        for (int i = 0; i < colours; ++i) {
            Put(out, "          %g %g %g", m.colours[i]->red, m.colours[i]->green, m.colours[i]->blue);
            out += i + 1 < colours ? ",\n" : "]\n";
        }
        out += "        }\n";
    }
    out += "        coord DEF Mesh-COORD Coordinate { point [\n";
    std::unordered_map<const CVertex3d*, int> at;
    for (int i = 0; i < m.vertices.GetSize(); ++i) {
        const CVertex3d* v = m.vertices[i];
        at.emplace(v, i);
        Put(out, "          %g %g %g", v->x, v->y, v->z);
        out += i + 1 < m.vertices.GetSize() ? ",\n" : "]\n";
    }
    if (m.vertices.IsEmpty())
        out += "]\n";
    out += "        }\n";
    out += "        coordIndex [\n";
    auto index = [&](const CVertex3d* v) {
        auto it = at.find(v);
        return it == at.end() ? -1 : it->second;
    };
    for (int i = 0; i < m.faces.GetSize(); ++i) {
        const CFace3d* f = m.faces[i];
        Put(out, "          %d, %d, %d, -1", index(f->v[0]), index(f->v[1]), index(f->v[2]));
        out += i + 1 < m.faces.GetSize() ? ",\n" : "]\n";
    }
    if (m.faces.IsEmpty())
        out += "]\n";
    if (colours) {
        out += "\t\tcolorIndex [\n\t\t\t";
        for (int i = 0; i < m.faces.GetSize(); ++i) {
            int k = 0;
            for (int c = 0; c < colours; ++c)
                if (m.colours[c]->red == m.faces[i]->colour.red &&
                    m.colours[c]->green == m.faces[i]->colour.green &&
                    m.colours[c]->blue == m.faces[i]->colour.blue) {
                    k = c;
                    break;
                }
            Put(out, " %d", k);
            if (i + 1 < m.faces.GetSize()) {
                out += ",";
                if ((i + 1) % 10 == 0)
                    out += "\n\t\t\t";
            }
        }
        out += "] #End color Index\n";
    }
    if (m.texture && TexturePointsHeld(m)) {
        out += "\t\ttexCoord  TextureCoordinate {\tpoint [\n\t\t\t";
        const int n = int(m.texCoords.size() / 2);
        for (int i = 0; i < n; ++i) {
            Put(out, " %f %f", m.texCoords[size_t(2 * i)], m.texCoords[size_t(2 * i + 1)]);
            if (i + 1 < n)
                out += ",";
            if (i % 5 == 0)
                out += "\n\t\t\t";
        }
        out += "]\n\t\t\t\t} #End TextCoordinates\n";
        out += "\t\ttexCoordIndex [\n";
        for (const CFace3d* f : m.faces)
            Put(out, "\t\t\t%d, %d, %d, -1\n", f->texIndex[0], f->texIndex[1], f->texIndex[2]);
        out += "\t\t] #End TextCoord Index\n";
    }
    out += "\t\t\t} #End indexedFaceSet\n\t\t} #End shape\n\t] # End children\n} #End Transform\n\n";
}

namespace {

bool Finite(const CMesh3d& m)
{
    for (const CVertex3d* v : m.vertices)
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z))
            return false;
    return true;
}

// What keeps the scene from being written as numbers: a mesh or a cloth's piece with a
// point that is no number (a drape gone astray), named; empty when there is none.
std::string Unwritable(const CSceneGraph& scene)
{
    for (CObject3d* obj : scene.objects)
        if (obj->GetType() == KIND_MESH) {
            if (const auto* m = static_cast<const CMesh3d*>(obj); !Finite(*m))
                return "the mesh \"" + m->name + "\" holds a point that is not a number";
        } else if (obj->GetType() == KIND_CLOTH) {
            auto* cloth = static_cast<CCloth3d*>(obj);
            for (CMesh3d* piece : cloth->pieces) {
                piece->owner = cloth;
                piece->CollectVertices();
                if (!Finite(*piece))
                    return "the piece \"" + piece->name + "\" holds a point that is not a number";
            }
        }
    return std::string();
}

}  // namespace

int ExportVrml(CSceneGraph& scene, const char* path)
{
    if (scene.objects.IsEmpty())
        return Fail("This scene does not contain meshes");
    const std::string target = path ? path : "";
    // One message: the file and what kept it from being written.
    auto refuse = [&](const std::string& cause) {
        return Fail(("The VRML file " + target + " could not be written: " + cause + ".").c_str());
    };
    if (const std::string cause = Unwritable(scene); !cause.empty())
        return refuse(cause);
    // Numbers the C way, a point as the decimal separator, whatever the user's locale.
    const platform::CLocaleScope numbers;
    std::string out = "#VRML V2.0 utf8\n\n# Velmora drape export\n\n";
    CVector3d min, max;
    scene.GetBodyBounds(min, max);
    const CVectorT o(-(min.x + max.x) / 2.0, -(min.y + max.y) / 2.0, -(min.z + max.z) / 2.0, 0.0);
    // Only the text is made while the scene is moved; the file is written after it is
    // back, so no failure can leave it moved.
    CTransformT there, back;
    there.Translate(o);
    back.Translate(CVectorT(-o.x, -o.y, -o.z, 0.0));
    scene.TransformAll(there);
    std::string folder = std::filesystem::path(target).parent_path().string();
    if (folder.empty())
        folder = ".";
    // The pictures no file holds go beside the export, so that its urls name them.
    std::vector<const CTexture*> withoutFile;
    for (CObject3d* obj : scene.objects) {
        if (obj->GetType() == KIND_MESH) {
            const CTexture* t = static_cast<CMesh3d*>(obj)->texture;
            if (t != nullptr && PictureWithoutFile(*t))
                withoutFile.push_back(t);
        } else if (obj->GetType() == KIND_CLOTH) {
            for (CMesh3d* piece : static_cast<CCloth3d*>(obj)->pieces)
                if (piece->texture != nullptr && PictureWithoutFile(*piece->texture))
                    withoutFile.push_back(piece->texture);
        }
    }
    PictureNames written;
    if (!withoutFile.empty()) {
        if (const std::string problem = platform::WriteProblem(target); !problem.empty())
            return refuse(problem);
        const std::string stem = std::filesystem::path(target).stem().string();
        if (const std::string cause = WritePicturesWithoutFile(withoutFile, folder, stem, written);
            !cause.empty())
            return refuse(cause);
    }
    for (CObject3d* obj : scene.objects)
        if (obj->GetType() == KIND_MESH) {
            WriteMeshVrml(*static_cast<CMesh3d*>(obj), out, folder, &written);
        } else if (obj->GetType() == KIND_CLOTH) {
            auto* cloth = static_cast<CCloth3d*>(obj);
            for (CMesh3d* piece : cloth->pieces) {
                piece->owner = cloth;
                piece->CollectVertices();
                WriteMeshVrml(*piece, out, folder, &written);
            }
        }
    scene.TransformAll(back);
    if (const std::string problem = platform::WriteProblem(target); !problem.empty())
        return refuse(problem);
    errno = 0;
    platform::AtomicFile file(target);
    if (!file.IsOpen() || !file.Write(out) || !file.Commit())
        return refuse(platform::WriteErrorText(errno != 0 ? errno : EIO));
    return 1;
}

int CSceneGraph::ExportVrml(const char* path) { return ::ExportVrml(*this, path); }
