#pragma once
// The 3D objects of the drape scene: the common base, the vector and colour records,
// the transform record of a node and the point light. The kind of an object is asked
// through GetType, never through run-time type information.

#include <cmath>
#include <cstddef>
#include <vector>

class CGenFile;

enum Kind3d {
    KIND_PLAIN = 0,
    KIND_VERTEX = 1,
    KIND_VECTOR = 2,
    KIND_FACE = 3,
    KIND_MESH = 5,
    KIND_EDGE = 6,
    KIND_CLOTH = 8
};

// Object flags.
constexpr int kObjCollected = 2;
constexpr int kObjSelected = 8;

class CObject3d {
public:
    CObject3d() = default;
    CObject3d(const CObject3d&) = default;
    CObject3d& operator=(const CObject3d&) = default;
    virtual ~CObject3d() = default;
    virtual int GetType() const { return KIND_PLAIN; }
    virtual int BuildList();
    virtual int Draw(int flags);
    virtual int Read(CGenFile&) { return 0; }
    virtual void SetSelected(int on);
    int IsSelected() const { return (flags & kObjSelected) != 0; }

    int id = -1;
    int index = -1;
    CObject3d* owner = nullptr;
    int ownerId = -1;
    int secondOwnerId = -1;
    int flags = 0;
};

// Growable pointer arrays of the scene and its meshes: they grow by a fixed step (20
// unless told), so that a mesh built point by point does not reallocate at every add.
template <class T>
class CArray3d {
public:
    explicit CArray3d(int step = 20) : m_step(step) {}
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    T* GetAt(int i) const { return m_items[static_cast<size_t>(i)]; }
    T* operator[](int i) const { return m_items[static_cast<size_t>(i)]; }
    void SetAt(int i, T* p) { m_items[static_cast<size_t>(i)] = p; }
    int Add(T* p)
    {
        if (m_items.size() == m_items.capacity())
            m_items.reserve(m_items.size() + static_cast<size_t>(Step()));
        m_items.push_back(p);
        return GetSize() - 1;
    }
    // Adds p unless it is there already; 1 when added.
    int AddUnique(T* p)
    {
        for (T* q : m_items)
            if (q == p)
                return 0;
        Add(p);
        return 1;
    }
    void RemoveAt(int i) { m_items.erase(m_items.begin() + i); }
    int Find(const T* p) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == p)
                return static_cast<int>(i);
        return -1;
    }
    void SetSize(int n) { m_items.resize(static_cast<size_t>(n), nullptr); }
    void RemoveAll() { m_items.clear(); }
    void DeleteAll()
    {
        for (T* p : m_items)
            delete p;
        m_items.clear();
    }
    T** begin() { return m_items.data(); }
    T** end() { return m_items.data() + m_items.size(); }
    T* const* begin() const { return m_items.data(); }
    T* const* end() const { return m_items.data() + m_items.size(); }

private:
    int Step() const
    {
        if (m_step > 0)
            return m_step;
        int s = GetSize() / 8;
        return s < 4 ? 4 : (s > 1024 ? 1024 : s);
    }
    std::vector<T*> m_items;
    int m_step;
};

// A plain value of three floats, not a scene object: vertices, faces and simulation
// nodes hold many of them, and the simulation's passes walk them by the ten thousand.
class CVector3d {
public:
    CVector3d() = default;
    CVector3d(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    int GetType() const { return KIND_VECTOR; }

    void Set(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }
    // Component by axis number; any other number gives 0.
    float Get(int axis) const { return axis == 0 ? x : axis == 1 ? y : axis == 2 ? z : 0.0f; }
    float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    void Add(const CVector3d& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
    }
    void Sub(const CVector3d& a, const CVector3d& b) { Set(a.x - b.x, a.y - b.y, a.z - b.z); }
    void Scale(float f)
    {
        x *= f;
        y *= f;
        z *= f;
    }
    float Dot(const CVector3d& o) const { return x * o.x + y * o.y + z * o.z; }
    void Cross(const CVector3d& o) { *this = Cross(*this, o); }
    static CVector3d Cross(const CVector3d& a, const CVector3d& b)
    {
        return CVector3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }
    // Divides by the length only above 1e-5: a shorter vector stays as it is.
    void Normalize()
    {
        float l = Length();
        if (l > 1e-5f)
            Scale(1.0f / l);
    }
    // (b - a) x (c - a)
    static CVector3d Cross3(const CVector3d& a, const CVector3d& b, const CVector3d& c)
    {
        return Cross(CVector3d(b.x - a.x, b.y - a.y, b.z - a.z), CVector3d(c.x - a.x, c.y - a.y, c.z - a.z));
    }
    static float TriangleArea(const CVector3d& a, const CVector3d& b, const CVector3d& c)
    {
        return 0.5f * Cross3(a, b, c).Length();
    }
    int Write(CGenFile& f) const;
    int ReadXYZ(CGenFile& f);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class CColor3d {
public:
    int GetType() const { return KIND_PLAIN; }
    // Alpha becomes 255, not 1: the colours of the files are byte intensities.
    void Set(float r, float g, float b)
    {
        red = r;
        green = g;
        blue = b;
        alpha = 255.0f;
    }
    void Set(float r, float g, float b, float a)
    {
        red = r;
        green = g;
        blue = b;
        alpha = a;
    }
    void Copy(const CColor3d& o) { Set(o.red, o.green, o.blue, o.alpha); }
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

// The transform of a node as VRML names it.
class CTransformFields {
public:
    CTransformFields() { scale.Set(1.0f, 1.0f, 1.0f); }
    // Scale, rotation axis, translation and rotation angle; the scale orientation stays.
    void CopyFrom(const CTransformFields& o)
    {
        scale = o.scale;
        rotation = o.rotation;
        translation = o.translation;
        rotationAngle = o.rotationAngle;
    }
    CVector3d scale;
    CVector3d scaleOrientation;
    CVector3d rotation;
    CVector3d translation;
    float rotationAngle = 0.0f;
    float scaleOrientationAngle = 0.0f;
};
