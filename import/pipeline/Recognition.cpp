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
