#pragma once
// The document-level collections of the shared data model (dimensions, images, stitches)
// that a design keeps as the object-stream blocks of its file, decoded so that a whole
// read can give their objects fresh ids with the pieces and rewrite their references,
// then written back. A block that does not decode, or whose decoded form would not write
// back to the very same bytes, is left as it stands.

#include <memory>
#include <vector>

class CDimensionArray;
class CIdRenumberMap;
class CImageArray;
class CStitchArr;

class CDocumentObjects {
public:
    CDocumentObjects();
    ~CDocumentObjects();
    CDocumentObjects(const CDocumentObjects&) = delete;
    CDocumentObjects& operator=(const CDocumentObjects&) = delete;

    // Reads the three blocks of the design records.
    void Decode();
    bool HasDimensions() const { return dimensions != nullptr; }
    bool HasImages() const { return images != nullptr; }
    bool HasStitches() const { return stitches != nullptr; }
    CDimensionArray* Dimensions() const { return dimensions.get(); }
    CImageArray* Images() const { return images.get(); }
    CStitchArr* Stitches() const { return stitches.get(); }

    // Each decoded array, then its objects, into the map (kinds 90 to 93), ids cleared to
    // -1 before the fresh one is set.
    void Renumber(CIdRenumberMap& map);
    // The dimensions' references (any kind; related dimensions by kind 91) and the stitches'
    // segment lists (kind 97) follow the map; what it lacks becomes -1, or keeps its id with
    // keepUnmatched (pieces whose lines or segments are still undecoded blocks keep their
    // old ids, and a reference to them must not be lost).
    void RemapReferences(const CIdRenumberMap& map, bool keepUnmatched);
    // The decoded blocks written back into the design records.
    void Encode() const;

private:
    std::unique_ptr<CDimensionArray> dimensions;
    std::unique_ptr<CImageArray> images;
    std::unique_ptr<CStitchArr> stitches;
};

// A collection's block as the design file keeps it: its object type, then the array.
std::vector<unsigned char> EncodeDocumentBlock(CDimensionArray& dimensions);
std::vector<unsigned char> EncodeDocumentBlock(CImageArray& images);
std::vector<unsigned char> EncodeDocumentBlock(CStitchArr& stitches);
