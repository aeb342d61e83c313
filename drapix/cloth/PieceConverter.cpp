/*
 * Turns the flat pieces of a document into one triangulated cloth in a scene, sewn along the
 * document's stitches. The work is done on a copy whose points are renumbered to follow the
 * scene's ids, so that a contour point and the vertex made from it share one id. Outlines and
 * interior points go through CQuadEdgeMesh and come back as piece meshes, which are appended to
 * the cloth. The stitches then find their vertices by id and become links, and the links become
 * edges in the same order. Convert holds the sequence, in which later steps rely on ids,
 * registered vertices and flat coordinates left by earlier ones.
 */
#include "drapix/cloth/PieceConverter.h"

#include <algorithm>
#include <cmath>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/DblRect.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/ImageFile.h"
#include "datrix/Line.h"
#include "datrix/PointType.h"
#include "datrix/Segment.h"
#include "datrix/Stitch.h"
#include "drapix/cloth/ClothSolver.h"
#include "drapix/cloth/QuadEdgeMesh.h"
#include "drapix/scene/SceneGraph.h"
#include "platform/messagebox.h"

namespace {

void Say(const char* text)
{
    platform::ShowMessage(text, "Drapix", platform::MB_OK | platform::MB_ICONWARNING);
}

// A missing or empty name gives a number counted from 1: index 0 becomes "piece 1".
std::string PieceName(CElement* e, int index)
{
    const char* n = static_cast<const char*>(e->GetText(1));
    return (n && *n) ? std::string(n) : "piece " + std::to_string(index + 1);
}

PointXYZ Where(CPointType* p)
{
    PointXYZ q;
    p->GetQRPosition(q);
    return q;
}

}  // namespace

// Several codes may share an index (416, 422 and 433 give 3); a code not listed gives 0.
int PlacementIndexOfCode(int code)
{
    switch (code) {
    case 412: return 1;
    case 413:
    case 435: return 2;
    case 414: return 6;
    case 415: return 5;
    case 416:
    case 422:
    case 433: return 3;
    case 417:
    case 423:
    case 424: return 4;
    default: return 0;
    }
}

// Without a source the copy stays an empty document, which ConvertFile can load into.
CPieceConverter::CPieceConverter(CAllData* src) : copy(std::make_unique<CAllData>()), source(src)
{
    if (src && src->GetElementArray()) {
        *copy = src;
        copy->GetStitchArr()->ConnectPtrByIds();
        copy->GetElementArray()->Connect();
    }
    copy->DeleteGrading();
}

CPieceConverter::~CPieceConverter() = default;

int CPieceConverter::ConvertDocument(CCloth3d* c)
{
    scene = c ? c->scene : nullptr;
    const int made = scene ? Convert(c) : 0;
    // The state is taken from the source, not from the copy: the conversion has sewn and
    // renumbered the copy, so its stream would no longer match the document. After a failure
    // madeFrom keeps its old value.
    if (made && source)
        c->madeFrom = DocumentState(*source);
    return made;
}

std::string CPieceConverter::DocumentState(CAllData& document)
{
    CGenFileMem mem(1024);
    mem.Open(nullptr, 0);
    document.Store(mem);
    // The length is passed along because the stream is binary: a zero byte in it must not end the
    // string.
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
}

int CPieceConverter::ConvertFile(CCloth3d* c, const char* path)
{
    if (!path || !c)
        return 0;
    double version = 0.0;
    if (!copy->Load(path, version))
        return 0;
    c->sourcePath = path;
    scene = c->scene;
    const int ok = scene ? Convert(c) : 0;
    // The loaded document is needed just for the conversion. Once it is dropped, Convert returns
    // 0.
    copy.reset();
    return ok;
}

// Null when the id is unknown or belongs to another kind of object, such as a piece mesh, which is
// registered in the same table. The scene must be set before the call.
CVertex3d* CPieceConverter::VertexOf(int pointId) const
{
    void* p = scene->LookupId(pointId);
    auto* o = static_cast<CObject3d*>(p);
    return o && o->GetType() == KIND_VERTEX ? static_cast<CVertex3d*>(o) : nullptr;
}

int CPieceConverter::Convert(CCloth3d* c)
{
    if (!copy || !c || !copy->GetElementArray() || !copy->GetStitchArr())
        return 0;
    scene = c->scene;
    if (!scene)
        return 0;
    cloth = c;
    try {
        CElementArray* pieces = copy->GetElementArray();
        pieces->SetContoursP();
        if (source)
            pieces->SetElP(source);
        // Preparing and sewing come before the numbering below, so that points added to the
        // contours on the way are numbered too.
        PreparePieces();
        copy->GetStitchArr()->SewStitches();
        pieces->SetAllIDs();
        // The copy is numbered from just after the scene's last id, then the scene's last id is
        // raised to cover the copy. With a last id of 500 the copy starts at 501; if it ends at
        // 900, the scene goes on from 900. Otherwise a point could be looked up and found as some
        // older object.
        copy->ResetIDs(scene->lastId + 1);
        scene->lastId = std::max(scene->lastId, copy->GetLastId());
        cloth->SetDocument(source);
        scene->SetMeshListsDirty(1);
        scene->simParams = copy->GetSimParams();
        cloth->solver->params = copy->GetSimParams();
        // The meshes come first because the links look up the vertices that ConvertPiece
        // registers, and the stitch edges must exist before the topology is built.
        MakePieceMeshes();
        MakeStitchLinks();
        MakeStitchEdges();
        cloth->BuildTopology(0);
        cloth->ComputeFaceNormals();
        cloth->ComputeVertexNormals();
        // Measured while the vertices still have their flat coordinates; after ApplyTransform the
        // distances across a seam would be those between pieces placed apart.
        SetCrossSeamRestLengths();
        scene->OffsetObject(cloth);
        cloth->solver->BuildNetwork();
        for (CMesh3d* p : cloth->pieces)
            p->PlaceByCode(scene);
        // The placements go into the vertices, so that the cloth starts where its pieces
        // are placed (the springs keep the rest lengths of the flat pieces).
        cloth->ApplyTransform(1);
        // The nodes follow the vertices to their placed positions. Both positions are set alike,
        // so the jump from flat to placed does not look like movement.
        for (CSimNode* n : cloth->solver->nodes) {
            n->xs = n->vertex->Position();
            n->previousPosition = n->xs;
        }
        // The normals computed above belong to the flat pieces, so they are computed again for the
        // placed ones.
        cloth->ComputeFaceNormals();
        cloth->ComputeVertexNormals();
        cloth->totalArea = totalArea;
    } catch (const std::exception&) {
        Say("Error converting 2d to 3d");
        return 0;
    }
    return 1;
}

// Chooses a reference point for each piece with an outline, then sews its darts and refines its
// contours. The reference is the first fixed object, or else the centre of the outline's box,
// taken before the darts change the outline. ConvertPiece later moves the piece so that this point
// lies at the origin.
void CPieceConverter::PreparePieces()
{
    CElementArray* pieces = copy->GetElementArray();
    for (int i = 0; i < pieces->GetSize(); ++i) {
        CElement* e = pieces->GetAt(i);
        CContour* outline = e ? e->GetExtContour() : nullptr;
        if (!outline || outline->GetSize() == 0)
            continue;
        resolution = e->GetSimParams().GetReal(11);
        PointXYZ ref;
        if (CGeometry* fixed = e->FirstFixedObj()) {
            fixed->GetQRPosition(ref);
        } else {
            CDblRect box = outline->GetMinMax();
            CPointType centre = box.Center();
            centre.GetQRPosition(ref);
        }
        e->GetSparePoint().SetQRPosition(ref);
        e->SewDarts();
        // Without a positive resolution no points are added here, and AddInteriorPoints adds none
        // either: the piece is triangulated from its outline points alone.
        if (resolution > 0.0)
            e->AddPointsToContours(resolution);
    }
}

void CPieceConverter::MakePieceMeshes()
{
    // The copy's images are added after the textures the scene already has, so image i is texture
    // firstTexture + i: with 4 textures present, image 2 is texture 6.
    firstTexture = scene->textures.GetSize();
    scene->AddTexturesFromImages(*copy->GetImageArray());
    CElementArray* pieces = copy->GetElementArray();
    for (int i = 0; i < pieces->GetSize(); ++i) {
        CElement* e = pieces->GetAt(i);
        if (!e)
            continue;
        CTexture* texture = nullptr;
        if (CImageFile* img = e->GetImage()) {
            const int at = firstTexture + copy->GetImageArray()->GetImageIndex(img);
            // The lower bound matters as well: a negative image index would otherwise pick a
            // texture that was in the scene before.
            if (at >= firstTexture && at < scene->textures.GetSize())
                texture = scene->textures[at];
        }
        // A piece that fails is skipped, so a position in cloth->pieces need not equal the piece's
        // index in the document.
        CMesh3d* mesh = ConvertPiece(e, i);
        if (!mesh)
            continue;
        CContour* outline = e->GetExtContour();
        mesh->image = e->GetImage();
        PointXYZ o;
        outline->GetTextureOffset().GetQRPosition(o);
        mesh->MapTexture(texture, CVector3d(float(o.x), float(o.y), 0.0f), outline->GetTextureScale());
        mesh->material = cloth->material;
        cloth->Append(*mesh);
        cloth->pieces.Add(mesh);
    }
    cloth->RenumberElements();
}

// Fills four parallel arrays with the points inside the outline: first the internal contours'
// points with their ids, then a grid of rows with id -1. The kind is 1 on a closed internal
// contour, 2 on an open one and 0 in the grid; ConvertPiece reads it as flag bits.
void CPieceConverter::AddInteriorPoints(CElement* e, CContour* outline, std::vector<double>& xs,
                                        std::vector<double>& ys, std::vector<int>& ids,
                                        std::vector<int>& kinds)
{
    auto add = [&](double x, double y, int id, int kind) {
        xs.push_back(x);
        ys.push_back(y);
        ids.push_back(id);
        kinds.push_back(kind);
    };
    CDblRect box = outline->GetMinMax();
    const double w = std::fabs(box.Width()), h = std::fabs(box.Height());
    // Written as a negation so that a NaN is turned away as well as zero and negative values; the
    // resolution is a divisor below.
    if (!(resolution > 0.0))
        return;
    // The limit is on box area over resolution, not on the number of points: 500 by 200 at 2.5
    // gives 40000 and passes, 500 by 300 gives 60000 and does not. The return also leaves out the
    // internal contours' points, so stitches on them will find no vertex.
    if (h * w / resolution > 50000.0) {
        Say("Check file sizes or work with heigher resolution.");
        report.push_back("Piece \"" + PieceName(e, 0) +
                         "\" is too large for its resolution: outline points only");
        return;
    }
    std::vector<CContour*> internals;
    for (int g = 0; g < e->GetSize(); ++g) {
        CGeometryArray* a = e->GetObj(g);
        if (!a)
            continue;
        if (a->GetType() == OBJ_CONTOUR_INTERNAL) {
            auto* c = static_cast<CContour*>(a);
            internals.push_back(c);
            for (int k = 0; k < c->GetSize(); ++k) {
                const PointXYZ p = Where(c->GetP(k));
                add(p.x, p.y, c->GetP(k)->GetID(), c->IsClosed() ? 1 : 2);
            }
        }
    }
    const double bottom = std::min(box.ymin, box.ymax);
    // The height is cut into n equal strips no thinner than the resolution, with rows on the n - 1
    // lines between them. A height of 11 at 2.5 gives n = 4, dy = 2.75 and three rows. With n = 1
    // a single row goes through the middle; with n = 0 there is none.
    int n = int(h / resolution);
    double dy = n > 0 ? h / n : 0.0;
    double y = bottom + dy;
    if (n == 1) {
        y = bottom + h / 2;
        n = 2;
    }
    // One unit wider than the box on both sides, so that the row's ends lie outside the outline
    // and cross its outermost points too.
    const double left = std::min(box.xmin, box.xmax) - 1.0, right = std::max(box.xmin, box.xmax) + 1.0;
    for (int row = 0; row < n - 1; ++row, y += dy) {
        CContour crossings(OBJ_CONTOUR_LINE);
        CLine line(CPointType(left, y, 0.0), CPointType(right, y, 0.0), 1, 0);
        outline->IntersectLine(&line, &crossings);
        const int outer = crossings.GetSize();
        std::vector<bool> marked(size_t(outer), false);
        for (CContour* c : internals) {
            const int before = crossings.GetSize();
            c->IntersectLine(&line, &crossings);
            marked.resize(size_t(crossings.GetSize()), false);
            // The crossings are read in pairs as the ends of spans to fill. A closed contour gives
            // one crossing per side, so its inside is left empty: outline at 0 and 20, contour at
            // 8 and 12, spans 0 to 8 and 12 to 20. An open line must end one span and begin the
            // next, so its crossings are entered twice, the second time marked.
            if (!c->IsClosed()) {
                c->IntersectLine(&line, &crossings);
                marked.resize(size_t(crossings.GetSize()), true);
            }
            (void)before;
        }
        std::vector<std::pair<double, bool>> at;
        for (int k = 0; k < crossings.GetSize(); ++k)
            at.push_back({crossings.GetP(k)->x, marked[size_t(k)]});
        // The stable sort keeps the unmarked entry of an open line before its marked twin at the
        // same x. Two crossings are left unsorted, which is why the span below takes a minimum and
        // an absolute distance.
        if (at.size() > 2)
            std::stable_sort(at.begin(), at.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (size_t i = 0; i + 1 < at.size();) {
            const double d = std::fabs(at[i].first - at[i + 1].first);
            int m = 2;
            double s = d * 0.5;
            // At a resolution of 2.5 a span of 12 gives m = 4 and s = 3, so points at 3, 6 and 9.
            // A span shorter than two resolutions gets one point in its middle.
            if (std::fabs(d / resolution) >= 2.0) {
                m = int(d / resolution);
                s = d / m;
            }
            const double x0 = std::min(at[i].first, at[i + 1].first);
            for (int k = 1; k <= m - 1; ++k)
                add(x0 + k * s, y, -1, 0);
            i += (at[i].second && m != 2) ? 1 : 2;
        }
    }
}

// Builds the mesh of one piece, or puts the reason in the report and returns null. The mesh is
// held by a unique_ptr until the end, when the caller takes it over as a plain pointer.
CMesh3d* CPieceConverter::ConvertPiece(CElement* e, int index)
{
    CContour* outline = e->GetExtContour();
    if (!outline || outline->GetSize() == 0) {
        report.push_back("Piece \"" + PieceName(e, index) + "\" has no outline: skipped");
        return nullptr;
    }
    auto mesh = std::make_unique<CMesh3d>();
    mesh->id = scene->NewId();
    mesh->name = PieceName(e, index);
    mesh->ownsElements = 0;
    mesh->scene = scene;
    mesh->cloth = cloth;
    // The sign of the area depends on the way the outline runs, so it is dropped.
    const double area = std::fabs(outline->Area()) * 0.5;
    mesh->pieceArea = area;
    totalArea += area;
    CPointType minusRef(-e->GetSparePoint().x, -e->GetSparePoint().y, 0.0);
    // Moves the piece in the copy itself; the outline, the internal contours and their boxes are
    // read in the moved coordinates from here on.
    e->MoveElement(minusRef);
    placementCode = e->GetPlacement();
    mesh->placementCode = placementCode;
    mesh->simParams = e->GetSimParams();
    // The outline from its first point backwards round to it.
    std::vector<double> outlinePoints;
    const int n = outline->GetSize();
    for (int k = 0; k < n; ++k) {
        // For four points the order is 0, 3, 2, 1. Each is stored as x, y and id, the triple that
        // the CQuadEdgeMesh constructor reads.
        CPointInfo* p = outline->GetP(k == 0 ? 0 : n - k);
        const PointXYZ q = Where(p);
        outlinePoints.insert(outlinePoints.end(), {q.x, q.y, double(p->GetID())});
    }
    // The member still holds the value of a piece handled earlier, and AddInteriorPoints works
    // from the member.
    resolution = mesh->simParams.GetReal(11);
    std::vector<double> xs, ys;
    std::vector<int> ids, kinds;
    AddInteriorPoints(e, outline, xs, ys, ids, kinds);
    auto triangulate = [&](std::vector<double>& ring) {
        auto m = std::make_unique<CQuadEdgeMesh>(int(ring.size() / 3), ring.data());
        // The internal contours' points in their order (the first of two at one place
        // keeps its id), then the grid points together, in the mesh's own order.
        std::vector<QuadEdgePoint> grid;
        // Contour points go in before the grid, since a point within 1e-6 of one already there
        // makes no new vertex: a grid point arriving first would cost the contour point its id.
        for (size_t k = 0; k < xs.size(); ++k) {
            QuadEdgePoint p;
            p.x = xs[k];
            p.y = ys[k];
            p.id = ids[k];
            p.flags = kinds[k];
            if (p.id == -1 && p.flags == 0)
                grid.push_back(p);
            else
                m->InsertSite(p, 1e-6);
        }
        m->InsertSites(grid, 1e-6);
        m->ExtractTriangles();
        return m;
    };
    std::unique_ptr<CQuadEdgeMesh> tri = triangulate(outlinePoints);
    // Clockwise is the last fault tested, so the outline has passed the other checks and turning
    // it round is enough. A mesh with a fault takes no points, so the first attempt leaves nothing
    // behind.
    if (tri->GetFault() == OutlineFault::Clockwise) {
        // An outline stored the other way round: the same outline the right way.
        std::vector<double> reversed;
        // Steps back by whole triples, so that x, y and id stay together and in order.
        for (size_t k = outlinePoints.size(); k >= 3; k -= 3)
            reversed.insert(reversed.end(), outlinePoints.begin() + long(k) - 3,
                            outlinePoints.begin() + long(k));
        tri = triangulate(reversed);
    }
    if (tri->GetFault() != OutlineFault::None) {
        report.push_back("Piece \"" + mesh->name + "\": " + OutlineFaultText(tri->GetFault()));
        return nullptr;
    }
    const int placementIndex = PlacementIndexOfCode(placementCode);
    for (QuadEdgePoint* p : tri->GetVertexList()) {
        auto* v = new CVertex3d(float(p->x), float(p->y), 0.0f);
        int id = p->id;
        // Grid points keep -1 and are not registered; SetCrossSeamRestLengths gives an id to those
        // it needs.
        if (id < -1)
            id = scene->NewId();
        v->id = id;
        if (p->flags & 1)
            v->flags |= kVertexOnClosedInternal;
        if (p->flags & 2)
            v->flags |= kVertexOnOpenInternal;
        v->owner = mesh.get();
        v->ownerId = mesh->id;
        v->placementIndex = placementIndex;
        if (id != -1 && !scene->LookupId(id))
            scene->RegisterId(id, v);
        // Vertices are added in the order of the vertex list because the triangles below refer to
        // them by index.
        mesh->vertices.Add(v);
    }
    for (const QuadEdgeTriangle& t : tri->GetTriangleList()) {
        CVertex3d* a = mesh->vertices[t.i];
        CVertex3d* b = mesh->vertices[t.j];
        CVertex3d* c = mesh->vertices[t.k];
        // This leaves the opening inside a closed internal contour: no grid points were put there,
        // so its triangles have their three corners on the contour.
        if ((a->flags & b->flags & c->flags & kVertexOnClosedInternal) != 0)
            continue;
        // A negative cross product means the corners run clockwise; swapping two of them makes the
        // faces turn the same way, so their normals agree.
        const float z = (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
        mesh->faces.Add(z < 0 ? new CFace3d(b, a, c) : new CFace3d(a, b, c));
    }
    mesh->RenumberElements();
    const int count = mesh->vertices.GetSize();
    // The piece's mass is shared equally among its vertices. With parameter 13 at 2, an area of
    // 1000 and 100 vertices, m is 2 and the inverse 0.5. A piece without mass gets 1.0 instead of
    // a division by zero.
    const double m = mesh->simParams.GetReal(13) * 0.1 * area / (count ? count : 1);
    mesh->inverseMass = m > 0.0 ? 1.0 / m : 1.0;
    mesh->ApplyElementPlacement(e);
    // The copy's elements were renumbered, so the id that leads back to the document is read from
    // the source's piece at the same index.
    if (source && source->GetElementArray() && index < source->GetElementArray()->GetSize())
        mesh->SetElementId(source->GetElementArray()->GetAt(index)->GetID());
    scene->RegisterId(mesh->id, mesh.get());
    return mesh.release();
}

// Takes the segments of a stitch two by two (three segments give pairs 0-1 and 1-2) and walks both
// contours in step, making a link for each pair of points. Links are kept in walking order, on
// which SetCrossSeamRestLengths relies.
void CPieceConverter::MakeStitchLinks()
{
    CStitchArr* stitches = copy->GetStitchArr();
    for (int s = 0; s < stitches->GetSize(); ++s) {
        CStitch* st = stitches->GetStitch(s);
        const int mode = int(st->Atribs());
        for (int k = 0; k + 1 < st->GetSize(); ++k) {
            CSegment* sa = st->GetAt(k);
            CSegment* sb = st->GetAt(k + 1);
            cloth->seamLines.push_back(std::make_unique<CSeamLine>());
            CSeamLine& line = *cloth->seamLines.back();
            auto addLink = [&](CVertex3d* a, CVertex3d* b, int flags) {
                auto link = std::make_unique<CStitchLink>();
                link->a = a;
                link->b = b;
                link->flags = flags;
                links.push_back(std::move(link));
                if (a) {
                    line.nodes.push_back(std::make_unique<CSeamNode>());
                    line.nodes.back()->vertex = a;
                    // The vertex keeps a plain pointer to the node. The node is allocated on its
                    // own, so it stays put when the line's list grows.
                    a->seamNodes.Add(line.nodes.back().get());
                }
            };
            CContour* ca = sa ? sa->GetContour() : nullptr;
            CContour* cb = sb ? sb->GetContour() : nullptr;
            if (!ca || !cb || !sa->GetStart() || !sa->GetEnd() || !sb->GetStart() || !sb->GetEnd()) {
                report.push_back("A stitch segment has no contour or no ends: its pair is not sewn");
                continue;
            }
            // A point group is joined by a single link from start to start, and the break ends the
            // whole stitch.
            if (ca->GetType() == OBJ_CONTOUR_POINTGROUP || cb->GetType() == OBJ_CONTOUR_POINTGROUP) {
                addLink(VertexOf(sa->GetStart()->GetID()), VertexOf(sb->GetStart()->GetID()), mode | 2);
                break;
            }
            for (CContour* c : {ca, cb})
                if (c->GetType() != OBJ_CONTOUR_OUTER && !c->IsClosed()) {
                    c->SetClosed(1);
                    c->SetCW(0);
                    // The flag must be back at open before the ends of the walk are chosen below,
                    // because that choice reads IsClosed.
                    c->SetClosed(0);
                }
            const bool aOuter = ca->GetType() == OBJ_CONTOUR_OUTER;
            const bool bOuter = cb->GetType() == OBJ_CONTOUR_OUTER;
            const bool aForward = aOuter;
            CPointType* a = aOuter || !ca->IsClosed() ? sa->GetStart() : sa->GetEnd();
            CPointType* aLast = aOuter || !ca->IsClosed() ? sa->GetEnd() : sa->GetStart();
            bool bForward = true;
            CPointType* b = ca->IsClosed() && !aOuter ? sb->GetStart() : sb->GetEnd();
            // Two outlines running the same way round meet along a seam in opposite directions, so
            // b goes backwards from its end. With points 1, 2, 3 on a and 7, 8, 9 on b the links
            // are 1-9, 2-8 and 3-7. Bit 1 of the mode keeps b going forwards.
            if (bOuter && !(mode & 1)) {
                bForward = false;
                b = sb->GetEnd();
            }
            // Ends the walk after about one round of the contour if it never comes to aLast.
            const int limit = ca->GetSize() + 1;
            for (int step = 0; a && b && step < limit; ++step) {
                CVertex3d* va = VertexOf(a->GetID());
                CVertex3d* vb = VertexOf(b->GetID());
                if (!va || !vb) {
                    report.push_back("A stitch point has no vertex: the walk of its pair ends there");
                    break;
                }
                // Flag 2 keeps a link out of the cross-seam step, which also uses the link before
                // it: for the first link of a pair that would belong to another seam.
                addLink(va, vb, (step == 0 || mode != 0) ? 2 : 0);
                // Just a's last point is tested; b is stepped as often as a, so the two segments
                // are matched point for point.
                if (a == aLast)
                    break;
                a = aForward ? ca->GetNextPoint(a) : ca->GetPrevPoint(a);
                b = bForward ? cb->GetNextPoint(b) : cb->GetPrevPoint(b);
            }
        }
    }
}

// Makes one edge for each link that has both vertices, in the order of the links.
void CPieceConverter::MakeStitchEdges()
{
    for (const auto& link : links) {
        if (!link->a || !link->b)
            continue;
        auto* e = new CEdge3d(link->a, link->b);
        e->idA = link->a->id;
        e->idB = link->b->id;
        e->stitch = 1;
        if ((link->a->flags & kVertexOnOpenInternal) || (link->b->flags & kVertexOnOpenInternal) ||
            (link->flags & 2))
            e->edgeFlags |= kEdgeNoCrossSeam;
        cloth->edges.Add(e);
    }
}

// For two successive links of a seam, finds the triangle on either side and stores how far apart
// their outer corners lie when the two flat pieces are laid edge to edge.
void CPieceConverter::SetCrossSeamRestLengths()
{
    // Stitch edge i is link i (links without both vertices made no edge).
    std::vector<CEdge3d*> stitchEdges;
    for (CEdge3d* e : cloth->edges)
        if (e->stitch == 1)
            stitchEdges.push_back(e);
    size_t edge = 0;
    std::vector<CEdge3d*> ofLink(links.size(), nullptr);
    // The edge counter moves on just for links that made an edge: if the second of three links
    // lacks a vertex, edge 1 belongs to the third.
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i]->a && links[i]->b && edge < stitchEdges.size())
            ofLink[i] = stitchEdges[edge++];
    // The third corner of the first face at p that also has q; null when p and q share no face.
    auto thirdOf = [](CVertex3d* p, CVertex3d* q) -> std::pair<CFace3d*, CVertex3d*> {
        for (CFace3d* f : p->faces)
            if (f->ContainsVertex(q))
                for (CVertex3d* v : f->v)
                    if (v != p && v != q)
                        return {f, v};
        return {nullptr, nullptr};
    };
    for (size_t i = 1; i < links.size(); ++i) {
        CEdge3d* e = ofLink[i];
        if (!e || (links[i]->flags & 2) || (e->edgeFlags & kEdgeNoCrossSeam))
            continue;
        CVertex3d *A = links[i]->a, *B = links[i]->b, *C = links[i - 1]->a, *D = links[i - 1]->b;
        if (!A || !B || !C || !D)
            continue;
        if ((A->flags | B->flags | C->flags | D->flags) & kVertexOnOpenInternal)
            continue;
        // A-C is the seam side on one piece and B-D the side facing it on the other; E and F are
        // the corners opposite these sides.
        auto [f1, E] = thirdOf(A, C);
        auto [f2, F] = thirdOf(B, D);
        if (!f1 || !f2)
            continue;
        // The edge refers to its vertices by id too, so a grid vertex still at -1 is given one and
        // registered first.
        for (CVertex3d* v : {E, F})
            if (v->id == -1) {
                v->id = scene->NewId();
                scene->RegisterId(v->id, v);
            }
        e->vertexE = E;
        e->vertexF = F;
        e->idE = E->id;
        e->idF = F->id;
        CTransformT t1, t2;
        // A and B are both moved to the origin, and the second triangle is turned by the angle
        // between the seam sides. With A (0,0), C (0,1), E (-1,0) and B (5,0), D (5,1), F (6,0) no
        // turn is needed: E stays at -1, F comes to 1, and the rest length is 2.
        t1.Translate(CVectorT(-A->x, -A->y, -A->z, 0.0));
        const double ux = C->x - A->x, uy = C->y - A->y, vx = D->x - B->x, vy = D->y - B->y;
        const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        // A side of zero length has no direction; a cosine of 1 then means no turn.
        const double cosine = lu > 0 && lv > 0 ? (ux * vx + uy * vy) / (lu * lv) : 1.0;
        t2.Translate(CVectorT(-B->x, -B->y, -B->z, 0.0));
        // The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN.
        if (std::fabs(std::fabs(cosine) - 1.0) > 1e-5)
            t2.Rotate(CVectorT(0.0, 0.0, std::acos(std::clamp(cosine, -1.0, 1.0)), 0.0));
        CVectorT e1(E->x, E->y, E->z, 1.0), f1p(F->x, F->y, F->z, 1.0);
        t1.TransformVec(e1);
        t2.TransformVec(f1p);
        e->crossRest = std::sqrt((e1.x - f1p.x) * (e1.x - f1p.x) + (e1.y - f1p.y) * (e1.y - f1p.y) +
                                 (e1.z - f1p.z) * (e1.z - f1p.z));
    }
}
