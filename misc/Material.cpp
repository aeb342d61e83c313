#include "misc/Material.h"

#include <map>
#include <memory>
#include <utility>

#include "platform/image.h"
#include "platform/paths.h"

// --- Pictures ----------------------------------------------------------------

namespace {

struct PictureTable {
    std::map<int, std::shared_ptr<const platform::Bitmap>> open;
    int next = 1;

    int Insert(std::shared_ptr<const platform::Bitmap> bmp)
    {
        while (next <= 0 || open.count(next))
            next = next <= 0 ? 1 : next + 1;
        const int handle = next++;
        open.emplace(handle, std::move(bmp));
        return handle;
    }
};

PictureTable& Pictures()
{
    static PictureTable table;
    return table;
}

}  // namespace

int OpenMaterialPicture(const std::string& path, int* errors)
{
    if (errors)
        *errors = 1;
    if (path.empty())
        return kNoMaterialPicture;
    auto bmp = platform::LoadImageFile(platform::MapPath(path));
    if (!bmp || bmp->IsNull())
        return kNoMaterialPicture;
    if (errors)
        *errors = 0;
    return Pictures().Insert(std::make_shared<const platform::Bitmap>(std::move(*bmp)));
}

int DuplicateMaterialPicture(int handle)
{
    auto& table = Pictures();
    auto it = table.open.find(handle);
    if (it == table.open.end())
        return kNoMaterialPicture;
    return table.Insert(it->second);
}

void ReleaseMaterialPicture(int handle) { Pictures().open.erase(handle); }

const platform::Bitmap* GetMaterialPicture(int handle)
{
    auto& table = Pictures();
    auto it = table.open.find(handle);
    return it == table.open.end() ? nullptr : it->second.get();
}

int OpenMaterialPictureCount() { return static_cast<int>(Pictures().open.size()); }

// --- CMaterialBlock ------------------------------------------------------------

CMaterialBlock::CMaterialBlock(const CMaterialBlock& other)
    : m_name(other.m_name), m_hPicture(DuplicateMaterialPicture(other.m_hPicture)), m_sizeX(other.m_sizeX),
      m_sizeY(other.m_sizeY), m_offsetX(other.m_offsetX), m_offsetY(other.m_offsetY),
      m_pictureFile(other.m_pictureFile), m_weightText(other.m_weightText), m_costText(other.m_costText),
      m_cost(other.m_cost), m_weight(other.m_weight)
{}

CMaterialBlock& CMaterialBlock::operator=(const CMaterialBlock& other)
{
    if (this == &other)
        return *this;
    CMaterialBlock copy(other);
    return *this = std::move(copy);
}

CMaterialBlock::CMaterialBlock(CMaterialBlock&& other) noexcept
    : m_name(std::move(other.m_name)), m_hPicture(std::exchange(other.m_hPicture, kNoMaterialPicture)),
      m_sizeX(other.m_sizeX), m_sizeY(other.m_sizeY), m_offsetX(other.m_offsetX), m_offsetY(other.m_offsetY),
      m_pictureFile(std::move(other.m_pictureFile)), m_weightText(std::move(other.m_weightText)),
      m_costText(std::move(other.m_costText)), m_cost(other.m_cost), m_weight(other.m_weight)
{}

CMaterialBlock& CMaterialBlock::operator=(CMaterialBlock&& other) noexcept
{
    if (this == &other)
        return *this;
    ReleasePicture();
    m_name = std::move(other.m_name);
    m_hPicture = std::exchange(other.m_hPicture, kNoMaterialPicture);
    m_sizeX = other.m_sizeX;
    m_sizeY = other.m_sizeY;
    m_offsetX = other.m_offsetX;
    m_offsetY = other.m_offsetY;
    m_pictureFile = std::move(other.m_pictureFile);
    m_weightText = std::move(other.m_weightText);
    m_costText = std::move(other.m_costText);
    m_cost = other.m_cost;
    m_weight = other.m_weight;
    return *this;
}

CMaterialBlock::~CMaterialBlock() { ReleasePicture(); }

void CMaterialBlock::ReleasePicture()
{
    if (m_hPicture != kNoMaterialPicture)
        ReleaseMaterialPicture(m_hPicture);
    m_hPicture = kNoMaterialPicture;
}

void CMaterialBlock::SetPicture(int handle)
{
    if (handle == m_hPicture)
        return;
    ReleasePicture();
    m_hPicture = handle;
}

void CMaterialBlock::Clear()
{
    ReleasePicture();
    m_pictureFile.clear();
    m_name.clear();
    m_sizeX = m_sizeY = 0;
    m_offsetX = m_offsetY = 0;
}

// --- CMaterialArray ----------------------------------------------------------

CMaterialArray::CMaterialArray() : m_blocks(1) {}

void CMaterialArray::SetSize(int size) { m_blocks.resize(size > 0 ? static_cast<size_t>(size) : 0); }

int CMaterialArray::Add(const CMaterialBlock& block)
{
    m_blocks.push_back(block);
    return GetSize() - 1;
}

void CMaterialArray::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    m_blocks.erase(m_blocks.begin() + index);
}

void CMaterialArray::Clear()
{
    if (m_blocks.empty())
        return;
    m_blocks.resize(1);
    m_blocks[0].Clear();
}

void CMaterialArray::Copy(const CMaterialArray& other)
{
    if (this == &other)
        return;
    Clear();
    SetSize(other.GetSize());
    for (int i = 0; i < other.GetSize(); ++i) {
        const CMaterialBlock& from = other[i];
        CMaterialBlock& to = (*this)[i];
        to.m_pictureFile = from.m_pictureFile;
        to.m_name = from.m_name;
        to.m_sizeX = from.m_sizeX;
        to.m_sizeY = from.m_sizeY;
        to.m_offsetX = from.m_offsetX;
        to.m_offsetY = from.m_offsetY;
        to.m_weightText = from.m_weightText;
        to.m_weight = from.m_weight;
        to.m_costText = from.m_costText;
        to.m_cost = from.m_cost;
        to.ReleasePicture();
        if (!to.m_pictureFile.empty()) {
            // Never share the other array's handle: open the picture anew.
            to.SetPicture(OpenMaterialPicture(to.m_pictureFile));
            if (to.m_hPicture == kNoMaterialPicture)
                to.m_pictureFile.clear();
        }
    }
}

int CMaterialArray::find_material(const char* name) const
{
    if (!name)
        return -1;
    const std::string key = FoldMaterialName(name);
    for (int i = 0; i < GetSize(); ++i)
        if (FoldMaterialName(m_blocks[static_cast<size_t>(i)].m_name) == key)
            return i;
    return -1;
}
