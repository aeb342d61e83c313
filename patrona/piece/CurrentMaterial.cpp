/*
 * Keeps one working copy of a material record for the whole program, with the handle of its
 * picture, and moves both to and from the first entry of the design's material array. Loading
 * duplicates the record's picture, so the working handle is released here without touching the
 * record's own. Storing hands the handle over and sets the working one to none, while the file
 * name and placement stay in the working copy.
 */
#include "patrona/piece/CurrentMaterial.h"

#include <cstring>
#include <string>

#include "misc/Material.h"
#include "patrona/piece/DesignContext.h"
#include "platform/StateReset.h"

namespace {

CCurrentMaterial& Working()
{
    static CCurrentMaterial material;
    return material;
}

// An empty array grows to one record, so loading from a design without materials also adds a
// record to it.
CMaterialBlock* FirstRecord()
{
    CMaterialArray& materials = Design().Materials;
    if (materials.GetSize() == 0)
        materials.SetSize(1);
    return &materials[0];
}

}  // namespace

CCurrentMaterial* GetCurrentMaterial() { return &Working(); }

int& CurrentMaterialImage()
{
    static int handle = kNoMaterialPicture;
    return handle;
}

int GetMaterialImageHandle()
{
    const CMaterialArray& materials = Design().Materials;
    return materials.GetSize() > 0 ? materials[0].m_hPicture : kNoMaterialPicture;
}

void LoadCurrentMaterial()
{
    const CMaterialBlock& record = *FirstRecord();
    FreeCurrentMaterialImage();
    CurrentMaterialImage() = DuplicateMaterialPicture(record.m_hPicture);
    CCurrentMaterial& m = Working();
    std::memset(m.pictureFile, 0, sizeof m.pictureFile);
    // The zeroed buffer keeps its last byte, so a name of 264 characters or more is cut to 263 and
    // still ends in a zero.
    std::strncpy(m.pictureFile, record.m_pictureFile.c_str(), MaterialFileChars - 1);
    m.placement[0] = record.m_sizeX;
    m.placement[1] = record.m_sizeY;
    m.placement[2] = record.m_offsetX;
    m.placement[3] = record.m_offsetY;
}

void StoreCurrentMaterial()
{
    CMaterialBlock& record = *FirstRecord();
    const CCurrentMaterial& m = Working();
    record.SetPicture(CurrentMaterialImage());
    record.m_pictureFile = m.pictureFile;
    record.m_sizeX = m.placement[0];
    record.m_sizeY = m.placement[1];
    record.m_offsetX = m.placement[2];
    record.m_offsetY = m.placement[3];
    // The record holds the handle now; kept here too, the next free would release the record's
    // picture.
    CurrentMaterialImage() = kNoMaterialPicture;
}

int LoadCurrentMaterialImage()
{
    FreeCurrentMaterialImage();
    int errors = 0;
    const int handle = OpenMaterialPicture(Working().pictureFile, &errors);
    if (errors > 0) {
        // A failed load can still return a picture, which is released so that the working handle
        // stays at none.
        if (handle != kNoMaterialPicture)
            ReleaseMaterialPicture(handle);
        return errors;
    }
    CurrentMaterialImage() = handle;
    return errors;
}

void ClearCurrentMaterial()
{
    FreeCurrentMaterialImage();
    Working() = CCurrentMaterial();
}

void FreeCurrentMaterialImage()
{
    int& handle = CurrentMaterialImage();
    if (handle == kNoMaterialPicture)
        return;
    ReleaseMaterialPicture(handle);
    handle = kNoMaterialPicture;
}

void ResetCurrentMaterial() { ClearCurrentMaterial(); }
VELMORA_STATE_RESET(Drawing, ResetCurrentMaterial);
