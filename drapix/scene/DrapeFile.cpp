/*
 * Saves a scene's meshes and cloth as a little-endian stream of tagged sections, and loads such a
 * stream back. Saving builds the complete stream in a Writer and only then opens the target file.
 * Loading runs a Reader over the bytes and collects objects and textures in a scratch scene; the
 * caller's scene receives them once the entire stream has passed its checks. A mesh refers to its
 * texture by index, and the textures come after the objects, so those references wait in a pending
 * list until the end. Cloth pieces are stored as full mesh records and are matched back to the
 * cloth's own vertices and faces on reading.
 */
#include "drapix/scene/DrapeFile.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "datrix/GenFile.h"
#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"

namespace {

// One byte announces each section, and the scene level and the mesh records share this numbering.
// Changing a number makes files already saved unreadable. Stitch edges are read here but not
// written by WriteMesh.
enum : unsigned char {
    kTagObjects = 1,
    kTagVertices = 2,
    kTagFaces = 3,
    kTagName = 4,
    kTagTransform = 5,
    kTagStitchEdges = 6,
    kTagVersion = 7,
    kTagMaterial = 8,
    kTagColours = 9,
    kTagFaceColours = 10,
    kTagLength = 11,
    kTagTexCoordIndices = 12,
    kTagTexCoords = 13,
    kTagTextures = 14,
    kTagId = 16,
    kTagEnd = 254,
};

constexpr const char* kReadError = "Error during reading";
constexpr const char* kWriteError = "Error during writing";
// Faces store their corners as 16-bit numbers, 0 to 65535, so a mesh record can name 65536
// vertices at most.
constexpr int kMaxWordIndex = 65535;

// Returns 0, the failure result of the callers, so that they can report and leave in one
// statement.
int Fail(const std::string& text)
{
    platform::ShowMessage(text, "Drapix", platform::MB_OK | platform::MB_ICONERROR);
    return 0;
}

class Writer {
public:
    void U8(unsigned char v) { out.push_back(char(v)); }
    void U16(uint16_t v)
    {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    // Goes through unsigned so that the shifts are defined for negative values too. The low byte
    // comes first: 300 is written as 2C 01 00 00.
    void I32(int32_t v)
    {
        const auto u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            U8((u >> (8 * i)) & 0xFF);
    }
    // Stores the bit pattern, so a value comes back exactly: 1.0f is 3F800000 and is written as 00
    // 00 80 3F.
    void F32(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        I32(int32_t(u));
    }
    void Vec(const CVector3d& v)
    {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Bytes(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
    size_t Pos() const { return out.size(); }
    // Overwrites four bytes that were already written; the position must come from Pos() taken
    // just before an I32.
    void PatchI32(size_t at, int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out[at + size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    }
    std::string out;
};

// Every read checked against the bytes left; the first failure names its cause and
// every later read fails too.
class Reader {
public:
    Reader(const unsigned char* p_, size_t n_) : p(p_), n(n_) {}
    bool Bytes(void* to, size_t count)
    {
        // Compared as a subtraction because pos stays at or below n, while pos + count could wrap
        // round for a huge count.
        if (!ok || count > n - pos)
            return Bad("the file ends inside a record");
        std::memcpy(to, p + pos, count);
        pos += count;
        return true;
    }
    bool U8(unsigned char& v) { return Bytes(&v, 1); }
    bool U16(uint16_t& v)
    {
        unsigned char b[2];
        if (!Bytes(b, 2))
            return false;
        v = uint16_t(b[0] | (b[1] << 8));
        return true;
    }
    bool I32(int32_t& v)
    {
        unsigned char b[4];
        if (!Bytes(b, 4))
            return false;
        v = int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
        return true;
    }
    bool F32(float& f)
    {
        int32_t v;
        if (!I32(v))
            return false;
        std::memcpy(&f, &v, 4);
        return true;
    }
    bool Vec(CVector3d& v) { return F32(v.x) && F32(v.y) && F32(v.z); }
    // A count read from the file: not negative, and its items (itemBytes each) fit
    // in what is left, so nothing is allocated from a count the file cannot hold.
    bool Count(int32_t& count, size_t itemBytes, const char* what)
    {
        if (!I32(count))
            return false;
        // With 100 bytes left and 12 bytes an item, 8 items pass and 9 fail. Dividing the rest
        // avoids the overflow that count * itemBytes could run into.
        if (count < 0 || (itemBytes && size_t(count) > (n - pos) / itemBytes))
            return Bad(std::string("a count of ") + what + " larger than the file");
        return true;
    }
    // Keeps the first cause only, since later failures merely follow from it. The false result
    // lets callers write return r.Bad(...).
    bool Bad(const std::string& why)
    {
        if (ok)
            cause = why;
        ok = false;
        return false;
    }
    const unsigned char* p;
    size_t n;
    size_t pos = 0;
    bool ok = true;
    std::string cause;
};

void WriteTransform(Writer& w, const CTransformFields& t)
{
    w.Vec(t.scale);
    w.Vec(t.rotation);
    w.Vec(t.translation);
    w.F32(t.rotationAngle);
}

bool ReadTransform(Reader& r, CTransformFields& t)
{
    // Read into a local first, so a record cut short leaves the target transform unchanged.
    CTransformFields read;
    if (!(r.Vec(read.scale) && r.Vec(read.rotation) && r.Vec(read.translation) && r.F32(read.rotationAngle)))
        return false;
    t.CopyFrom(read);
    return true;
}

// The mesh record; the caller has checked the vertex count.
void WriteMesh(Writer& w, const CMesh3d& m, int textureIndex)
{
    // A run welds stitched ends: a piece's face may then end on the other piece's vertex,
    // which is written after the piece's own, so that every corner is one of the record's.
    std::vector<const CVertex3d*> vertices(m.vertices.begin(), m.vertices.end());
    // Gives each vertex its number in the record. If a piece has 4 vertices of its own, they are 0
    // to 3, and the first foreign corner met in the faces becomes 4. The emplace succeeds only for
    // a vertex not seen yet, so a shared corner is appended once.
    std::unordered_map<const CVertex3d*, int> at;
    for (int i = 0; i < int(vertices.size()); ++i)
        at[vertices[size_t(i)]] = i;
    for (const CFace3d* f : m.faces)
        for (const CVertex3d* v : f->v)
            if (at.emplace(v, int(vertices.size())).second)
                vertices.push_back(v);
    w.U8(kTagLength);
    const size_t lengthAt = w.Pos();
    // A placeholder: the length is known only after the last section, and PatchI32 fills it in
    // then.
    w.I32(0);
    w.U8(kTagName);
    // The name's length is a 16-bit field, so a longer name is cut to 65535 bytes.
    const size_t nameBytes = std::min(m.name.size(), size_t(kMaxWordIndex));
    w.U16(uint16_t(nameBytes));
    w.Bytes(m.name.data(), nameBytes);
    w.U8(kTagId);
    w.I32(m.id);
    w.U8(kTagTransform);
    WriteTransform(w, m.transform);
    w.U8(kTagMaterial);
    const CMaterial3d& mat = m.material;
    for (float f : mat.ambient)
        w.F32(f);
    for (float f : mat.diffuse)
        w.F32(f);
    for (float f : mat.specular)
        w.F32(f);
    w.F32(mat.shininess);
    for (float f : mat.emission)
        w.F32(f);
    // Vertices go before faces because ReadMesh checks each corner against the vertices it already
    // has. Colours stand before face colours, and texture points before their indices, for the
    // same reason.
    w.U8(kTagVertices);
    w.I32(int32_t(vertices.size()));
    for (const CVertex3d* v : vertices) {
        w.F32(v->x);
        w.F32(v->y);
        w.F32(v->z);
    }
    w.U8(kTagFaces);
    w.I32(m.faces.GetSize());
    for (const CFace3d* f : m.faces)
        for (const CVertex3d* v : f->v) {
            w.U16(uint16_t(at.at(v)));
        }
    w.U8(kTagColours);
    w.I32(m.colours.GetSize());
    for (const CColor3d* c : m.colours) {
        w.F32(c->red);
        w.F32(c->green);
        w.F32(c->blue);
        w.F32(c->alpha);
    }
    if (m.colours.GetSize() > 0) {
        w.U8(kTagFaceColours);
        w.I32(m.faces.GetSize());
        for (const CFace3d* f : m.faces) {
            // Finds the first colour of the mesh that equals the face's bit for bit. A face whose
            // colour is not in the list gets 0xFFFF, which the reader takes as "leave this face's
            // colour alone".
            int k = -1;
            for (int c = 0; c < m.colours.GetSize() && k < 0; ++c)
                if (std::memcmp(m.colours[c], &f->colour, sizeof(CColor3d)) == 0)
                    k = c;
            w.U16(uint16_t(k < 0 ? 0xFFFF : k));
        }
    }
    // A mesh without a texture, or with one that is not in the scene's list, has index -1 and gets
    // neither texture section.
    if (textureIndex >= 0) {
        w.U8(kTagTexCoords);
        w.I32(textureIndex);
        const int t = int(m.texCoords.size() / 2);
        w.I32(t);
        for (int i = 0; i < 2 * t; ++i)
            w.F32(m.texCoords[size_t(i)]);
        // A picture mapped without texture points of the mesh's own (a body from another
        // program, mapped by the reader's default) keeps no indices: they would name points
        // the file does not hold, and no reader takes such a file.
        bool held = t > 0;
        for (const CFace3d* f : m.faces)
            for (int k = 0; k < 3 && held; ++k)
                held = f->texIndex[k] >= 0 && f->texIndex[k] < t;
        if (held) {
            w.U8(kTagTexCoordIndices);
            w.I32(m.faces.GetSize());
            for (const CFace3d* f : m.faces)
                for (int k = 0; k < 3; ++k)
                    w.I32(f->texIndex[k]);
        }
    }
    // The length counts from its own first byte up to, but not including, the end tag. ReadMesh
    // relies on exactly this span.
    w.PatchI32(lengthAt, int32_t(w.Pos() - lengthAt));
    w.U8(kTagEnd);
}

struct PendingTexture {
    CMesh3d* mesh;
    int index;
};

// The mesh record into m (empty, its scene set); the texture it names is kept for
// the end of the stream, where the texture section has been read.
bool ReadMesh(Reader& r, CMesh3d& m, std::vector<PendingTexture>& pending)
{
    unsigned char tag = 0;
    size_t recordEnd = 0;
    bool sized = false, haveFaces = false;
    int texCount = -1;
    if (!r.U8(tag))
        return false;
    // The length must come first: it sets recordEnd, against which the later sections are checked.
    if (tag != kTagLength)
        return r.Bad("a mesh record without its length");
    while (tag != kTagEnd) {
        switch (tag) {
        case kTagLength: {
            int32_t length;
            const size_t start = r.pos;
            if (sized || !r.I32(length))
                return sized ? r.Bad("a mesh record with two lengths") : false;
            // The length includes its own four bytes, so less than 4 is impossible. It is measured
            // from start, the position before those bytes.
            if (length < 4 || size_t(length) > r.n - start)
                return r.Bad("a mesh record longer than the file");
            recordEnd = start + size_t(length);
            sized = true;
            break;
        }
        case kTagName: {
            uint16_t length;
            if (!r.U16(length))
                return false;
            std::string name(length, '\0');
            if (!r.Bytes(name.data(), length))
                return false;
            m.name = name;
            break;
        }
        case kTagId: {
            int32_t id;
            if (!r.I32(id))
                return false;
            m.id = id;
            break;
        }
        case kTagTransform:
            if (!ReadTransform(r, m.transform))
                return false;
            break;
        case kTagMaterial: {
            // Ambient, diffuse and specular take four floats each, shininess one and emission
            // four: 4 + 4 + 4 + 1 + 4 = 17. The offsets 0, 4, 8, 12 and 13 below follow from that
            // order.
            float f[17];
            for (float& x : f)
                if (!r.F32(x))
                    return false;
            CMaterial3d& mat = m.material;
            std::memcpy(mat.ambient, f, sizeof mat.ambient);
            std::memcpy(mat.diffuse, f + 4, sizeof mat.diffuse);
            std::memcpy(mat.specular, f + 8, sizeof mat.specular);
            mat.shininess = f[12];
            std::memcpy(mat.emission, f + 13, sizeof mat.emission);
            break;
        }
        case kTagVertices: {
            int32_t v;
            if (!m.vertices.IsEmpty())
                return r.Bad("a mesh record with two vertex lists");
            // Twelve bytes are the three floats of one vertex.
            if (!r.Count(v, 12, "vertices"))
                return false;
            if (v > kMaxWordIndex + 1)
                return r.Bad("more vertices than a face can name");
            for (int i = 0; i < v; ++i) {
                auto* vertex = new CVertex3d;
                // Added before its coordinates are read, so that the mesh already holds the vertex
                // when the file ends in the middle of it.
                m.vertices.Add(vertex);
                if (!(r.F32(vertex->x) && r.F32(vertex->y) && r.F32(vertex->z)))
                    return false;
                vertex->owner = &m;
                vertex->index = i;
            }
            break;
        }
        case kTagFaces: {
            int32_t f;
            if (haveFaces)
                return r.Bad("a mesh record with two face lists");
            if (!r.Count(f, 6, "faces"))
                return false;
            haveFaces = true;
            for (int i = 0; i < f; ++i) {
                uint16_t k[3];
                if (!(r.U16(k[0]) && r.U16(k[1]) && r.U16(k[2])))
                    return false;
                // Also enforces the order of sections: with no vertices read yet, the first corner
                // of any face fails here.
                for (uint16_t x : k)
                    if (x >= m.vertices.GetSize())
                        return r.Bad("a face names a vertex the mesh does not have");
                auto* face = new CFace3d(m.vertices[k[0]], m.vertices[k[1]], m.vertices[k[2]]);
                face->index = i;
                m.faces.Add(face);
            }
            break;
        }
        case kTagStitchEdges: {
            int32_t e;
            if (!r.Count(e, 8, "edges"))
                return false;
            for (int i = 0; i < e; ++i) {
                int32_t a, b;
                if (!(r.I32(a) && r.I32(b)))
                    return false;
                if (a < 0 || b < 0 || a >= m.vertices.GetSize() || b >= m.vertices.GetSize())
                    return r.Bad("an edge names a vertex the mesh does not have");
                auto* edge = new CEdge3d(m.vertices[a], m.vertices[b]);
                // Edges in this section are the stitched ones, and the flag is what marks them as
                // such.
                edge->stitch = 1;
                m.edges.Add(edge);
            }
            break;
        }
        case kTagColours: {
            int32_t c;
            if (!m.colours.IsEmpty())
                return r.Bad("a mesh record with two colour lists");
            if (!r.Count(c, 16, "colours"))
                return false;
            for (int i = 0; i < c; ++i) {
                auto* colour = new CColor3d;
                m.colours.Add(colour);
                if (!(r.F32(colour->red) && r.F32(colour->green) && r.F32(colour->blue) &&
                      r.F32(colour->alpha)))
                    return false;
            }
            break;
        }
        case kTagFaceColours: {
            int32_t f;
            if (!r.Count(f, 2, "face colours"))
                return false;
            // The entries carry no face number; entry i belongs to face i, so the two counts have
            // to agree.
            if (f != m.faces.GetSize())
                return r.Bad("face colours for another number of faces");
            for (int i = 0; i < f; ++i) {
                uint16_t k;
                if (!r.U16(k))
                    return false;
                // Values from 32768 up, such as the writer's 0xFFFF, mean no listed colour, and
                // the face keeps the colour it has.
                if (k < 32768) {
                    if (k >= m.colours.GetSize())
                        return r.Bad("a face names a colour the mesh does not have");
                    m.faces[i]->colour.Copy(*m.colours[k]);
                }
            }
            if (f > 0)
                m.SetColourMode(1);
            break;
        }
        case kTagTexCoords: {
            int32_t texture, t;
            if (!r.I32(texture) || !r.Count(t, 8, "texture coordinates"))
                return false;
            if (texture < 0)
                return r.Bad("a negative texture index");
            m.texCoords.resize(size_t(t) * 2);
            for (float& x : m.texCoords)
                if (!r.F32(x))
                    return false;
            m.texCoordCount = t;
            texCount = t;
            // The texture section lies further on in the stream, so only the index is noted. It is
            // checked and turned into a pointer after everything has been read.
            pending.push_back({&m, texture});
            break;
        }
        case kTagTexCoordIndices: {
            int32_t f;
            // texCount stays at -1 until the coordinates have been read, which tells a missing
            // section from an empty one.
            if (texCount < 0)
                return r.Bad("texture coordinate indices before their coordinates");
            if (!r.Count(f, 12, "texture coordinate indices"))
                return false;
            if (f != m.faces.GetSize())
                return r.Bad("texture coordinate indices for another number of faces");
            // Three 32-bit indices a face, in the order of its corners, twelve bytes in all.
            for (int i = 0; i < f; ++i)
                for (int k = 0; k < 3; ++k) {
                    int32_t x;
                    if (!r.I32(x))
                        return false;
                    if (x < 0 || x >= texCount)
                        return r.Bad("a face names a texture coordinate the mesh does not have");
                    m.faces[i]->texIndex[k] = x;
                }
            break;
        }
        default: return r.Bad("an unknown section " + std::to_string(int(tag)) + " in a mesh record");
        }
        // Tested after each section, so a section that crosses the stated end is caught before the
        // next tag is read.
        if (sized && r.pos > recordEnd)
            return r.Bad("a mesh record runs past its length");
        if (!r.U8(tag))
            return false;
    }
    // The end tag has just been read, so pos is one past it. With the length field at 10 and a
    // length of 50, recordEnd is 60; the end tag sits at 60 and pos is 61.
    if (!sized || r.pos - 1 != recordEnd)
        return r.Bad("a mesh record whose length does not match it");
    return true;
}

// The piece records of a cloth name copies of the cloth's own vertices and faces: each
// piece takes the cloth's, found by position and by corners. After a run the stitched
// ends of two pieces sit on one point, so a position alone may name several vertices:
// a face takes the first cloth face at its corners' positions that agrees with the
// corners the piece's faces took so far, and a vertex of no face the first free one.
bool AdoptClothElements(Reader& r, CCloth3d& cloth, CMesh3d& piece)
{
    // Positions are compared by their bits, not within a tolerance. This works because a piece's
    // copy and the cloth's vertex were written from the same floats.
    struct Key {
        float x, y, z;
        bool operator==(const Key& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
    };
    const auto keyOf = [](const CVertex3d* v) { return Key{v->x, v->y, v->z}; };
    const auto mix = [](const Key& k) {
        uint32_t u[3];
        std::memcpy(u, &k, sizeof u);
        return (size_t(u[0]) * 73856093u) ^ (size_t(u[1]) * 19349663u) ^ (size_t(u[2]) * 83492791u);
    };
    struct Hash {
        // Both hash types hold a plain function pointer; the lambda captures nothing, so it
        // converts to one.
        size_t (*mix)(const Key&);
        size_t operator()(const Key& k) const { return mix(k); }
    };
    struct Corners {
        Key k[3];
        bool operator==(const Corners& o) const { return k[0] == o.k[0] && k[1] == o.k[1] && k[2] == o.k[2]; }
    };
    struct CornerHash {
        size_t (*mix)(const Key&);
        size_t operator()(const Corners& c) const
        {
            return mix(c.k[0]) ^ (mix(c.k[1]) << 1) ^ (mix(c.k[2]) << 2);
        }
    };
    size_t (*mixer)(const Key&) = mix;
    std::unordered_map<Key, std::vector<CVertex3d*>, Hash> byPosition(size_t(cloth.vertices.GetSize()),
                                                                      Hash{mixer});
    // A list for each position, since welded vertices share one point. The order in a list is the
    // cloth's own, which makes "the first that fits" the same on every load.
    for (CVertex3d* v : cloth.vertices)
        byPosition[keyOf(v)].push_back(v);
    std::unordered_map<Corners, std::vector<CFace3d*>, CornerHash> byCorners(size_t(cloth.faces.GetSize()),
                                                                             CornerHash{mixer});
    for (CFace3d* f : cloth.faces)
        byCorners[Corners{{keyOf(f->v[0]), keyOf(f->v[1]), keyOf(f->v[2])}}].push_back(f);

    // Maps the piece's copy of a vertex to the cloth vertex chosen for it. This map and the two
    // sets of taken elements are local to the call, so another piece may take the same cloth
    // vertex.
    std::unordered_map<const CVertex3d*, CVertex3d*> vertexOf;
    std::unordered_map<const CVertex3d*, int> taken;  // cloth vertices the piece holds
    std::unordered_map<const CFace3d*, int> takenFaces;
    std::vector<CFace3d*> faces;
    for (CFace3d* f : piece.faces) {
        auto it = byCorners.find(Corners{{keyOf(f->v[0]), keyOf(f->v[1]), keyOf(f->v[2])}});
        CFace3d* chosen = nullptr;
        for (size_t c = 0; it != byCorners.end() && !chosen && c < it->second.size(); ++c) {
            CFace3d* g = it->second[c];
            // A cloth face serves one piece face only. A corner already mapped must meet the same
            // cloth vertex again, and a new corner must meet one that is still free. If a corner
            // was mapped to cloth vertex 7, a face with vertex 12 there is passed over, even
            // though both sit on the same point.
            bool fits = !takenFaces.count(g);
            for (int k = 0; fits && k < 3; ++k) {
                const auto m = vertexOf.find(f->v[k]);
                fits = m == vertexOf.end() ? !taken.count(g->v[k]) : m->second == g->v[k];
            }
            if (fits)
                chosen = g;
        }
        if (!chosen)
            return r.Bad("a piece face that is not one of its cloth's");
        takenFaces[chosen] = 1;
        // Records the corners of the chosen face, which narrows the choice for later faces that
        // share them.
        for (int k = 0; k < 3; ++k)
            if (vertexOf.emplace(f->v[k], chosen->v[k]).second)
                taken[chosen->v[k]] = 1;
        faces.push_back(chosen);
    }
    for (CVertex3d* v : piece.vertices) {
        if (vertexOf.count(v))
            continue;
        // Vertices with a face were settled above, where the corners give more to go by. Only
        // loose ones are matched by position alone.
        auto it = byPosition.find(keyOf(v));
        CVertex3d* chosen = nullptr;
        for (size_t c = 0; it != byPosition.end() && !chosen && c < it->second.size(); ++c)
            if (!taken.count(it->second[c]))
                chosen = it->second[c];
        if (!chosen)
            return r.Bad("a piece vertex that is not one of its cloth's");
        vertexOf[v] = chosen;
        taken[chosen] = 1;
    }
    // Collected in the piece's old order before Clear, since both the list and the map keys are
    // the piece's own copies.
    std::vector<CVertex3d*> vertices;
    for (CVertex3d* v : piece.vertices)
        vertices.push_back(vertexOf[v]);
    // Clear has to run while ownsElements still has its old value. The flag goes to 0 before the
    // cloth's elements are added, because those belong to the cloth.
    piece.Clear();
    piece.ownsElements = 0;
    for (CVertex3d* v : vertices) {
        piece.vertices.Add(v);
        // The vertex now names the piece as its owner instead of the cloth; when two pieces share
        // one, the piece read last is named.
        v->owner = &piece;
    }
    for (CFace3d* f : faces)
        piece.faces.Add(f);
    return true;
}

bool ReadCloth(Reader& r, CCloth3d& cloth, CSceneGraph& scene, std::vector<PendingTexture>& pending)
{
    // The cloth's own record comes first because the pieces are matched against its vertices and
    // faces.
    if (!ReadMesh(r, cloth, pending))
        return false;
    unsigned char more;
    if (!r.U8(more))
        return false;
    // Pieces follow only after a 1, the byte WriteObject puts there. With another value the cloth
    // ends here without pieces.
    if (more != 1)
        return true;
    int32_t count;
    // Six bytes is the shortest mesh record: the length tag, four bytes of length and the end tag.
    if (!r.Count(count, 6, "pieces"))
        return false;
    for (int i = 0; i < count; ++i) {
        auto* piece = new CMesh3d;
        piece->scene = &scene;
        piece->cloth = &cloth;
        cloth.pieces.Add(piece);
        if (!ReadMesh(r, *piece, pending) || !AdoptClothElements(r, cloth, *piece))
            return false;
    }
    return true;
}

bool TooLarge(const CMesh3d& m) { return m.vertices.GetSize() > kMaxWordIndex + 1; }

// The index is the place in scene.textures, the order in which SaveDrapeFile writes the textures.
// The result is -1 when there is nothing to name.
int TextureIndex(const CSceneGraph& scene, const CMesh3d& m)
{
    if (!m.texture)
        return -1;
    for (int i = 0; i < scene.textures.GetSize(); ++i)
        if (scene.textures[i] == m.texture)
            return i;
    return -1;
}

void WriteObject(Writer& w, const CSceneGraph& scene, CObject3d* o)
{
    w.I32(o->GetType());
    auto* m = static_cast<CMesh3d*>(o);
    WriteMesh(w, *m, TextureIndex(scene, *m));
    if (o->GetType() != KIND_CLOTH)
        return;
    auto* cloth = static_cast<CCloth3d*>(o);
    // Tells ReadCloth that a piece list follows; it is written even when the cloth has no pieces,
    // with a count of 0.
    w.U8(1);
    w.I32(cloth->pieces.GetSize());
    // A weld hands a face's corner to the vertex of another piece: the piece's list is
    // made again from its faces, so every corner is one of the record's vertices.
    for (CMesh3d* piece : cloth->pieces) {
        piece->CollectVertices();
        WriteMesh(w, *piece, TextureIndex(scene, *piece));
    }
}

}  // namespace

// Returns 1 on success and 0 on failure. With clothOnly set, only the cloth that FindCloth gives
// is written; otherwise all meshes and cloths are, and objects of other kinds are left out.
int SaveDrapeFile(CSceneGraph& scene, const char* path, int clothOnly)
{
    std::vector<CObject3d*> objects;
    if (clothOnly) {
        if (CCloth3d* c = scene.FindCloth())
            objects.push_back(c);
    } else {
        for (CObject3d* o : scene.objects)
            if (o->GetType() == KIND_MESH || o->GetType() == KIND_CLOTH)
                objects.push_back(o);
    }
    if (objects.empty())
        return Fail("This scene does not contain meshes");
    // Checked before anything is written, because a corner number above 65535 would be cut down in
    // its 16-bit field and name another vertex.
    for (CObject3d* o : objects) {
        auto* m = static_cast<CMesh3d*>(o);
        if (TooLarge(*m))
            return Fail("The mesh \"" + m->name +
                        "\" has more than 65535 vertices; a drape file cannot hold it");
    }
    Writer w;
    w.U8(kTagVersion);
    w.I32(1);
    w.U8(kTagTransform);
    WriteTransform(w, scene.transform);
    w.U8(kTagObjects);
    w.I32(int32_t(objects.size()));
    for (CObject3d* o : objects)
        WriteObject(w, scene, o);
    if (!scene.textures.IsEmpty()) {
        w.U8(kTagTextures);
        w.I32(scene.textures.GetSize());
        for (CTexture* t : scene.textures) {
            CGenFileMem record;
            // Leaves before the target file is opened, so a texture that cannot be written does
            // not touch a file already at that path.
            if (!t->SaveFileRAW(record))
                return 0;
            w.Bytes(record.GetBuffer(), record.GetLength());
        }
    }
    w.U8(kTagEnd);
    // A std::string cannot be made from a null pointer, so null becomes an empty text here and is
    // refused on the next line.
    platform::AtomicFile file(path ? path : "");
    if (!path || !file.IsOpen())
        return Fail("Unable to open file for writing");
    if (!file.Write(w.out) || !file.Commit())
        return Fail(kWriteError);
    return 1;
}

// Returns an empty text on success and the first cause of failure otherwise, without showing a
// message. Nothing is added to the scene's lists before the stream has passed completely. With add
// set, the stream's transform is read but not applied.
std::string ReadDrapeStreamQuietly(CSceneGraph& scene, const unsigned char* bytes, size_t size, int add)
{
    Reader r(bytes, size);
    CSceneGraph read;
    std::vector<PendingTexture> pending;
    CTransformFields transform = scene.transform;
    bool transformRead = false;
    unsigned char tag = 0;
    // Ends at the end tag or at the first failure; an empty stream fails at the first read. Since
    // a failed U8 clears r.ok, the old tag is not handled a second time.
    for (r.U8(tag); r.ok && tag != kTagEnd; r.U8(tag)) {
        if (tag == kTagObjects) {
            int32_t n;
            if (!r.Count(n, 5, "objects"))
                break;
            for (int i = 0; i < n && r.ok; ++i) {
                int32_t kind;
                if (!r.I32(kind))
                    break;
                if (kind == KIND_MESH) {
                    auto* m = new CMesh3d;
                    // The mesh names the final scene from the start, although it is listed in the
                    // scratch scene until all checks are done.
                    m->scene = &scene;
                    read.AddObject(m);
                    // Topology is built only for a complete mesh. A cloth gets its Rebuild later,
                    // after the scene has taken it.
                    if (ReadMesh(r, *m, pending))
                        m->BuildTopology(1);
                } else if (kind == KIND_CLOTH) {
                    auto* c = new CCloth3d;
                    read.AddObject(c);
                    c->scene = &scene;
                    ReadCloth(r, *c, scene, pending);
                } else {
                    r.Bad("an object of unknown kind " + std::to_string(kind));
                }
            }
        } else if (tag == kTagTransform) {
            CTransformFields t;
            // ReadTransform stands first in the condition because its bytes must be consumed even
            // when add is set and the values are dropped.
            if (ReadTransform(r, t) && !add) {
                transform = CTransformFields();
                transform.CopyFrom(t);
                transformRead = true;
            }
        } else if (tag == kTagVersion) {
            // Read only to step over it; the number does not change how the rest is read.
            int32_t version;
            r.I32(version);
        } else if (tag == kTagTextures) {
            int32_t n;
            if (!r.Count(n, 13, "textures"))
                break;
            for (int i = 0; i < n && r.ok; ++i) {
                // The first byte of a texture record is consumed here, and ReadRecord starts with
                // the byte after it.
                unsigned char recordTag;
                if (!r.U8(recordTag))
                    break;
                CGenFileMem like, in;
                in.ReadOver(r.p + r.pos, r.n - r.pos, like);
                auto* t = new CTexture;
                read.textures.Add(t);
                if (!t->ReadRecord(in)) {
                    r.Bad("a texture that cannot be read");
                    break;
                }
                // The texture reads through a view of its own on the remaining bytes, so the
                // Reader must be moved on by what was used; otherwise the next record would start
                // in the wrong place.
                r.pos += in.GetPos();
            }
        } else {
            r.Bad("an unknown section " + std::to_string(int(tag)));
        }
    }
    if (r.ok && r.pos != r.n)
        r.Bad("bytes after the end of the stream");
    // Only now is the number of textures known, since their section comes after the meshes that
    // name them.
    for (const PendingTexture& p : pending)
        if (r.ok && p.index >= read.textures.GetSize())
            r.Bad("a mesh names a texture the file does not have");
    if (!r.ok) {
        // The meshes name this scene as theirs; they were never in it.
        return r.cause;
    }
    // Every object read: the scene takes them.
    const int firstTexture = scene.textures.GetSize();
    for (CTexture* t : read.textures)
        scene.textures.Add(t);
    // The scene holds these textures now, so the scratch scene must let go of them before it is
    // destroyed. The objects are handed over in the same way below.
    read.textures.RemoveAll();
    // Indices count from the first texture of this stream. If the scene already had 3 textures,
    // index 1 of the file is textures[4].
    for (const PendingTexture& p : pending)
        p.mesh->texture = scene.textures[firstTexture + p.index];
    for (CObject3d* o : read.objects) {
        scene.AddObject(o);
        if (o->GetType() == KIND_CLOTH) {
            auto* c = static_cast<CCloth3d*>(o);
            c->SetScene(&scene);
            c->Rebuild(1);
            c->ComputeFaceNormals();
            c->ComputeVertexNormals();
        }
    }
    read.objects.RemoveAll();
    if (transformRead)
        scene.transform = transform;
    // Keeps a separate copy of the scene's cloth as it stands after loading and replaces the copy
    // of an earlier load.
    if (CCloth3d* c = scene.FindCloth()) {
        delete scene.savedCloth;
        scene.savedCloth = new CCloth3d;
        scene.savedCloth->CopyFrom(*c);
    }
    // Runs over all objects of the scene, not just the new ones, and needs them to be in the list
    // already.
    scene.ClassifyBodyParts();
    scene.SetMeshListsDirty(1);
    return std::string();
}

int ReadDrapeStream(CSceneGraph& scene, const unsigned char* bytes, size_t size, int add)
{
    if (!add && scene.GetSize() > 0)
        platform::ShowMessage("Loosing Current Scene graph", "Drapix", platform::MB_OK);
    // The exact cause is dropped here and the user sees one general text. A caller that wants the
    // cause uses the quiet function directly.
    const std::string why = ReadDrapeStreamQuietly(scene, bytes, size, add);
    if (!why.empty())
        return Fail(kReadError);
    return 1;
}

int LoadDrapeFile(CSceneGraph& scene, const char* path, int add)
{
    // Stays empty for a null path as well, so both cases end in the same message.
    std::optional<std::string> bytes;
    if (path)
        bytes = platform::ReadWholeFile(path);
    if (!bytes)
        return Fail("Unable to open file for reading");
    return ReadDrapeStream(scene, reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size(), add);
}

int CSceneGraph::SaveDrapeFile(const char* path, int clothOnly)
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes other arguments.
    return ::SaveDrapeFile(*this, path, clothOnly);
}
int CSceneGraph::LoadDrapeFile(const char* path, int add) { return ::LoadDrapeFile(*this, path, add); }
int CSceneGraph::ReadDrapeStream(const unsigned char* bytes, size_t size, int add)
{
    return ::ReadDrapeStream(*this, bytes, size, add);
}
