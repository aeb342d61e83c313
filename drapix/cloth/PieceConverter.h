#pragma once
// The conversion of a document's pieces into one cloth: each piece triangulated at its
// resolution into a piece mesh, placed in 3D by its placement, and the stitches turned
// into stitch edges between the pieces' vertices.

#include <memory>
#include <string>
#include <vector>

#include "drapix/cloth/Mesh3d.h"

class CAllData;
class CElement;
class CContour;
class CSceneGraph;

struct CStitchLink {
    CVertex3d* a = nullptr;
    CVertex3d* b = nullptr;
    int flags = 0;  // 2: the first link of its pair, or a stitch with a mode word
};

class CPieceConverter {
public:
    explicit CPieceConverter(CAllData* source);
    CPieceConverter(const CPieceConverter&) = delete;
    CPieceConverter& operator=(const CPieceConverter&) = delete;
    virtual ~CPieceConverter();

    // The cloth made from the document's pieces; it keeps the document as it was then.
    int ConvertDocument(CCloth3d* cloth);
    // The document as its stream: a cloth made from it is made anew when this differs.
    static std::string DocumentState(CAllData& document);
    // A .cus file; without a path nothing is asked here (no windows): 0.
    int ConvertFile(CCloth3d* cloth, const char* path);
    int Convert(CCloth3d* cloth);

    // What went wrong with the pieces and stitches that the conversion went past.
    const std::vector<std::string>& GetReport() const { return report; }
    const std::vector<std::unique_ptr<CStitchLink>>& GetLinks() const { return links; }

private:
    void PreparePieces();
    void MakePieceMeshes();
    CMesh3d* ConvertPiece(CElement* piece, int index);
    void AddInteriorPoints(CElement* piece, CContour* outline, std::vector<double>& xs,
                           std::vector<double>& ys, std::vector<int>& ids, std::vector<int>& kinds);
    void MakeStitchLinks();
    void MakeStitchEdges();
    void SetCrossSeamRestLengths();
    CVertex3d* VertexOf(int pointId) const;

    std::unique_ptr<CAllData> copy;
    CAllData* source = nullptr;
    double resolution = 2.5;
    std::vector<std::unique_ptr<CStitchLink>> links;
    CSceneGraph* scene = nullptr;
    CCloth3d* cloth = nullptr;
    double totalArea = 0.0;
    int placementCode = 412;
    int firstTexture = 0;
    std::vector<std::string> report;
};

// The placement index of a vertex of a piece of that placement code.
int PlacementIndexOfCode(int code);
