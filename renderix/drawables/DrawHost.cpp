/*
 * Finds a document's evaluator by a run-time cast; null gives null.
 */
#include "renderix/drawables/DrawHost.h"

#include "datrix/AllData.h"

CDCMEvaluate* CDrawHost::EvaluatorOf(CAllData* doc)
{
    CDrawHost* host = dynamic_cast<CDrawHost*>(doc);
    return host ? host->GetDCMEvaluate() : nullptr;
}
