#pragma once
// What the drawable arrays ask of the made-to-measure document that owns them: its
// constraint evaluator. A document without one (a plain CAllData) gives the arrays
// nothing to keep in step, and they edit the data model alone.

class CAllData;
class CDCMEvaluate;

class CDrawHost {
public:
    virtual ~CDrawHost() = default;
    virtual CDCMEvaluate* GetDCMEvaluate() = 0;

    // The evaluator of doc when doc is such a document, else null.
    static CDCMEvaluate* EvaluatorOf(CAllData* doc);
};
