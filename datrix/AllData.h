#pragma once
// The document root: it owns a pattern document's pieces, construction lines,
// dimensions, stitches, sizes, pictures and drape parameters, hands out the ids by
// which the model's objects refer to one another (the id map resolves them), and
// loads and stores the whole document through the object stream.
//
// Programs derive their documents from CAllData and override the array factories
// (CreateElementArray, CreateLineArray, CreateDimensionArray, CreateStitchArray) to
// create drawable subclasses.
//
// Document record: tagged values until 999, in any order and any number of times:
//   250 (the document's type, nothing follows), 160 piece array, 240 line array
//   (the document's construction lines beside the main axes, which every document makes
//   anew; they join the array's axes on reading), 180 dimension array,
//   300 last id, 301 path, 302 second text, 303-306 header values, 385 size list,
//   410 image array, 349 stitch array, 421 drape parameters.
// Store writes 250, 160, 240, 180, 300, 301, 302, 303, 304, 305, 306, 385,
// 410, 349, 421, 999.
// StoreCompact (the stream of a compact-format file) writes only 250, 160, 349, 410,
// 300, 421 and 999: it is lossy by design. Dimensions and variables, sizes, the path,
// the second text and the header values 303-306 are not in it; a compact stream
// reads back as a document without them.

#include <memory>
#include <string>

#include "datrix/GenString.h"
#include "datrix/GradeVal.h"
#include "datrix/ImageFile.h"
#include "datrix/QRObject.h"
#include "datrix/SimParams.h"
#include "datrix/WordToPtrHtbl.h"

class CContour;
class CDimension;
class CDimensionArray;
class CElement;
class CElementArray;
class CGenFile;
class CGeometry;
class CLineArray;
class CLoadAhead;
class CStitchArr;
class CUnitInputOutput;

class CAllData : public CQRObject {
public:
    static constexpr int kFirstLastId = 100;  // the first id handed out is 101
    static constexpr unsigned kMapBuckets = 8191;

    // An empty document without arrays; with a source, a deep copy of it.
    explicit CAllData(CAllData* source = nullptr);
    // A member-wise copy would share the arrays: copy through operator=(CAllData*).
    CAllData(const CAllData&) = delete;
    CAllData& operator=(const CAllData&) = delete;
    ~CAllData() override;

    ObjectType GetType() override { return OBJ_ALLDATA; }

    // ---- file level ----
    // Opens and checks the file, reports its version and loads it; the path is kept
    // on success. 0 when the file cannot be opened, its header is refused (the
    // document is then unchanged) or the load fails (the document is cleared).
    virtual int Load(const char* path, double& version);
    // Derived documents provide file saving.
    virtual void Store(const char*) {}
    // Deletes the arrays, sizes and pictures and empties the map. The last id, path,
    // second text, header values and drape parameters stay.
    virtual void Clear();

    // ---- factories (a deep copy of the source when one is given) ----
    virtual CElementArray* CreateElementArray(CElementArray* source);
    virtual CLineArray* CreateLineArray(CLineArray* source);
    virtual CDimensionArray* CreateDimensionArray(CDimensionArray* source);
    virtual CStitchArr* CreateStitchArray(CStitchArr* source);
    virtual void* CreateConstraintArray() { return nullptr; }
    // The dimension constraint adapter reports its status texts here.
    virtual void DimStatusUpdate(const CGenString&) {}

    // Deep copy; path, second text and header values are not copied. Copied pieces
    // show this document's copies of their pictures.
    CAllData& operator=(CAllData* source);
    // The four arrays, with no source; 0 when a factory fails.
    int CreateObjects();

    // ---- stream level ----
    // 1, or 0 after a record error: the document is then cleared and GetLoadError
    // tells the reader's text.
    int Load(CGenFile& f);
    // A stream that a document without arrays wrote (a new style before anything is pasted
    // or imported into it) read back as such: its last id, header values, sizes, pictures
    // and drape parameters, no arrays made and no ids handed out, so that it writes the
    // same stream again. 1, or 0 as Load.
    int LoadWithoutArrays(CGenFile& f);
    void LoadCycle(CGenFile& f);
    void Store(CGenFile& f);
    int StoreCompact(CGenFile& f);
    void CreateConnections();
    const std::string& GetLoadError() const { return m_loadError; }
    // A full-format stream of at least this many bytes (in memory or from a file) has
    // its pieces placed and refreshed on a second thread while the rest of it is read
    // (the loaded document is the same either way).
    static constexpr unsigned long kRefreshAheadBytes = 1ul << 20;
    void SetRefreshAheadBytes(unsigned long bytes) { m_refreshAheadBytes = bytes; }

    // ---- ids ----
    // Never hands out 999: a stored id of 999 could not be told from an end tag.
    int GetNextId();
    int GetLastId() const { return m_lastId; }
    void SetLastId(int id) { m_lastId = id; }
    // Maps id to object; an id already mapped keeps its object: the result is the
    // object when it is that same object, else null.
    void* AddIdToMap(int id, void* object);
    // Gives the object the next id when it has none, then maps it.
    void* AddQRObjectToMap(CQRObject* object);
    // AddQRObjectToMap for each of n objects in order (null ones are skipped).
    void AddQRObjectsToMap(CQRObject* const* objects, int n);
    // 1 when the object's id was mapped to this object and is now removed.
    int RemoveQRObjectFromMap(CQRObject* object);
    CQRObject* GetQRObjectById(int id);
    // Null also when the object under the id is not a geometry.
    template <class G = CGeometry>
    G* GetGeometryById(int id)
    {
        return dynamic_cast<G*>(GetQRObjectById(id));
    }
    CWordToPtrHtbl& GetMap() { return m_map; }
    void AddElementToMap(CElement* piece);
    void RemoveElementFromMap(CElement* piece);
    // Maps pieces with their geometry, dimensions, stitches, sizes and pictures.
    void SetAllIDs();
    // Numbers everything afresh from start + 1 (construction lines keep their ids).
    void ResetIDs(int start);

    // ---- parts ----
    CElementArray* GetElementArray() const { return m_pElements.get(); }
    CLineArray* GetLineArray() const { return m_pLines.get(); }
    CDimensionArray* GetDimensionArray() const { return m_pDimensions.get(); }
    CStitchArr* GetStitchArr() const { return m_pStitches.get(); }
    // The document's size table.
    CSizeList* GetSizeList() { return &m_sizes; }
    CImageArray* GetImageArray() { return &m_images; }
    CSimParams& GetSimParams() { return m_sim; }
    // The converter of the dimensions' variables (null without dimensions).
    CUnitInputOutput* GetUnits() const { return m_pUnits; }
    const CGenString& GetPath() const { return m_path; }
    void SetPath(const CGenString& path) { m_path = path; }
    const CGenString& GetText2() const { return m_text2; }
    void SetText2(const CGenString& text) { m_text2 = text; }
    // Tags 303 to 306; other tags read -1 and write nothing.
    int GetHeaderValue(int tag) const;
    void SetHeaderValue(int tag, int value);

    // ---- document-wide operations ----
    CContour* IsDimOnOneContour(CDimension* d);
    int AnyDimOnElement(CElement* piece);
    int RemoveDimsFromSelectedElements(int keepParallel);
    void AddDimByName(CDimension* d);
    void ChangeBaseSize(CSizeT* size);
    void DeleteGrading();
    void DeleteSeams();
    int RemoveImageFile(CElement* piece, CImageFile* image);
    void ClearLocateMode();

protected:
    std::unique_ptr<CElementArray> m_pElements;
    std::unique_ptr<CLineArray> m_pLines;
    std::unique_ptr<CDimensionArray> m_pDimensions;
    CSizeList m_sizes;
    CImageArray m_images;
    int m_lastId = kFirstLastId;
    CUnitInputOutput* m_pUnits = nullptr;  // the dimension array's, not owned
    CWordToPtrHtbl m_map;                  // owns none of its objects
    CGenString m_path;
    CGenString m_text2;
    int m_header303 = -1;
    int m_header304 = -1;
    int m_header306 = -1;
    int m_header305 = -1;
    std::unique_ptr<CStitchArr> m_pStitches;
    CSimParams m_sim;
    std::string m_loadError;
    unsigned long m_refreshAheadBytes = kRefreshAheadBytes;

private:
    // Load of a stream, which a file at path holds when path is not null.
    int LoadStream(CGenFile& f, const char* path);
    // LoadCycle and CreateConnections with the pieces' refresh begun while reading.
    void LoadCycle(CGenFile& f, CLoadAhead* ahead);
    void CreateConnections(CLoadAhead* ahead);
    // The arrays deleted (stitches first: they list the contours' segments).
    void DropArrays();
    // SetAllIDs after the pieces' part: the other objects' data pointers and ids.
    void SetIDsAfterPieces();
    // Ids that objects hold of each other follow their pointers (before a store or
    // a copy); unmapped objects are mapped first.
    void SyncIds();
    // Copied pieces point at the source's pictures: repoint them at this document's.
    void ReconnectImages();
};
