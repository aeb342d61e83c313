// The item table of piece recognition.
#include "import/pipeline/Recognition.h"

#include "import/pipeline/ImportContour.h"

void InitRecognitionItem(RecognitionItem& item) { item = RecognitionItem{}; }

void RemoveRecognitionItem(ImportContext& ctx, int i)
{
    ImportStore& s = *ctx.store;
    if (i < 0 || i >= static_cast<int>(s.items.size()))
        return;
    s.items.erase(s.items.begin() + i);
    s.itemCount = static_cast<int>(s.items.size());
    --ctx.featureCount;
}

RecognitionItem* AppendRecognitionItem(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    if (static_cast<int>(s.items.size()) >= MaxRecognitionItems)
        return nullptr;
    s.items.emplace_back();
    s.itemCount = static_cast<int>(s.items.size());
    ++ctx.featureCount;
    return &s.items.back();
}

void DeleteRecognitionItems(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    s.items.clear();
    s.items.shrink_to_fit();
    s.itemCount = 0;
}

const std::vector<ImportPrimitive*>& FreePrimitivesInOrder(ImportContext& ctx)
{
    ImportStore& s = *ctx.store;
    std::vector<ImportPrimitive*>& list = s.freeForRecognition;
    // A primitive put into the store by other ways than AddPrimitive makes the list anew.
    if (!s.freeForRecognitionMade || s.freeForRecognitionSeen != s.primitives.size()) {
        list.clear();
        for (const auto& p : s.primitives)
            list.push_back(p.get());
        s.freeForRecognitionSeen = s.primitives.size();
        s.freeForRecognitionMade = true;
    }
    std::erase_if(list, [](const ImportPrimitive* p) { return p->used != 0; });
    return list;
}
