#pragma once
// Fabric materials for tests: a 20-pixel picture written to a file, and a material of the
// design that shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "misc/Material.h"
#include "patrona/piece/DesignContext.h"
#include "platform/image.h"

// colour(x, y) gives 0xRRGGBB for each pixel of the picture.
template <class F>
bool WriteFabricPicture(const std::string& path, F colour)
{
    platform::Bitmap b;
    b.width = b.height = 20;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            b.pixels.push_back(0xFF000000u | colour(x, y));
    return platform::SaveImageFile(b, path);
}

// Material `index` of the design (the array grows to it) with the picture file, a square
// repeat and the tiling offset.
inline CMaterialBlock& PutFabricMaterial(int index, const std::string& name, const std::string& file,
                                         double repeat, double offsetX = 0.0, double offsetY = 0.0)
{
    CMaterialArray& materials = Design().Materials;
    if (materials.GetSize() <= index)
        materials.SetSize(index + 1);
    CMaterialBlock& m = materials[index];
    m.m_name = name;
    m.m_pictureFile = file;
    m.SetPicture(OpenMaterialPicture(file));
    m.m_sizeX = m.m_sizeY = repeat;
    m.m_offsetX = offsetX;
    m.m_offsetY = offsetY;
    return m;
}
