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
        while (next <= 0 || open.count(next)) next = next <= 0 ? 1 : next + 1;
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
    if (errors) *errors = 1;
    if (path.empty()) return kNoMaterialPicture;
    auto bmp = platform::LoadImageFile(platform::MapPath(path));
    if (!bmp || bmp->IsNull()) return kNoMaterialPicture;
    if (errors) *errors = 0;
    return Pictures().Insert(std::make_shared<const platform::Bitmap>(std::move(*bmp)));
}

int DuplicateMaterialPicture(int handle)
{
    auto& table = Pictures();
    auto it = table.open.find(handle);
    if (it == table.open.end()) return kNoMaterialPicture;
    return table.Insert(it->second);
}

void ReleaseMaterialPicture(int handle)
{
    Pictures().open.erase(handle);
}

const platform::Bitmap* GetMaterialPicture(int handle)
{
    auto& table = Pictures();
    auto it = table.open.find(handle);
    return it == table.open.end() ? nullptr : it->second.get();
}

int OpenMaterialPictureCount()
{
    return static_cast<int>(Pictures().open.size());
}

// --- CMaterialBlock ------------------------------------------------------------

CMaterialBlock::CMaterialBlock(const CMaterialBlock& other)
    : m_Name(other.m_Name),
      m_hPicture(DuplicateMaterialPicture(other.m_hPicture)),
      m_SizeX(other.m_SizeX), m_SizeY(other.m_SizeY),
      m_OffsetX(other.m_OffsetX), m_OffsetY(other.m_OffsetY),
      m_PictureFile(other.m_PictureFile),
      m_WeightText(other.m_WeightText), m_CostText(other.m_CostText),
      m_Cost(other.m_Cost), m_Weight(other.m_Weight)
{
}

CMaterialBlock& CMaterialBlock::operator=(const CMaterialBlock& other)
{
    if (this == &other) return *this;
    CMaterialBlock copy(other);
    return *this = std::move(copy);
}

CMaterialBlock::CMaterialBlock(CMaterialBlock&& other) noexcept
    : m_Name(std::move(other.m_Name)),
      m_hPicture(std::exchange(other.m_hPicture, kNoMaterialPicture)),
      m_SizeX(other.m_SizeX), m_SizeY(other.m_SizeY),
      m_OffsetX(other.m_OffsetX), m_OffsetY(other.m_OffsetY),
      m_PictureFile(std::move(other.m_PictureFile)),
      m_WeightText(std::move(other.m_WeightText)), m_CostText(std::move(other.m_CostText)),
      m_Cost(other.m_Cost), m_Weight(other.m_Weight)
{
}

CMaterialBlock& CMaterialBlock::operator=(CMaterialBlock&& other) noexcept
{
    if (this == &other) return *this;
    ReleasePicture();
    m_Name = std::move(other.m_Name);
    m_hPicture = std::exchange(other.m_hPicture, kNoMaterialPicture);
    m_SizeX = other.m_SizeX;
    m_SizeY = other.m_SizeY;
    m_OffsetX = other.m_OffsetX;
    m_OffsetY = other.m_OffsetY;
    m_PictureFile = std::move(other.m_PictureFile);
    m_WeightText = std::move(other.m_WeightText);
    m_CostText = std::move(other.m_CostText);
    m_Cost = other.m_Cost;
    m_Weight = other.m_Weight;
    return *this;
}

CMaterialBlock::~CMaterialBlock()
{
    ReleasePicture();
}

void CMaterialBlock::ReleasePicture()
{
    if (m_hPicture != kNoMaterialPicture) ReleaseMaterialPicture(m_hPicture);
    m_hPicture = kNoMaterialPicture;
}

void CMaterialBlock::SetPicture(int handle)
{
    if (handle == m_hPicture) return;
    ReleasePicture();
    m_hPicture = handle;
}

void CMaterialBlock::Clear()
{
    ReleasePicture();
    m_PictureFile.clear();
    m_Name.clear();
    m_SizeX = m_SizeY = 0;
    m_OffsetX = m_OffsetY = 0;
}

// --- CMaterialArray ----------------------------------------------------------

CMaterialArray::CMaterialArray() : m_Blocks(1) {}

void CMaterialArray::SetSize(int size)
{
    m_Blocks.resize(size > 0 ? static_cast<size_t>(size) : 0);
}

int CMaterialArray::Add(const CMaterialBlock& block)
{
    m_Blocks.push_back(block);
    return GetSize() - 1;
}

void CMaterialArray::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize()) return;
    m_Blocks.erase(m_Blocks.begin() + index);
}

void CMaterialArray::Clear()
{
    if (m_Blocks.empty()) return;
    m_Blocks.resize(1);
    m_Blocks[0].Clear();
}

void CMaterialArray::Copy(const CMaterialArray& other)
{
    if (this == &other) return;
    Clear();
    SetSize(other.GetSize());
    for (int i = 0; i < other.GetSize(); ++i) {
        const CMaterialBlock& from = other[i];
        CMaterialBlock& to = (*this)[i];
        to.m_PictureFile = from.m_PictureFile;
        to.m_Name = from.m_Name;
        to.m_SizeX = from.m_SizeX;
        to.m_SizeY = from.m_SizeY;
        to.m_OffsetX = from.m_OffsetX;
        to.m_OffsetY = from.m_OffsetY;
        to.m_WeightText = from.m_WeightText;
        to.m_Weight = from.m_Weight;
        to.m_CostText = from.m_CostText;
        to.m_Cost = from.m_Cost;
        to.ReleasePicture();
        if (!to.m_PictureFile.empty()) {
            // Never share the other array's handle: open the picture anew.
            to.SetPicture(OpenMaterialPicture(to.m_PictureFile));
            if (to.m_hPicture == kNoMaterialPicture) to.m_PictureFile.clear();
        }
    }
}

int CMaterialArray::find_material(const char* name) const
{
    if (!name) return -1;
    const std::string key = FoldMaterialName(name);
    for (int i = 0; i < GetSize(); ++i)
        if (FoldMaterialName(m_Blocks[static_cast<size_t>(i)].m_Name) == key) return i;
    return -1;
}
