#pragma once
// An undo record of a document list that the design stream can write as one block (the
// equal-segment and equal-point sets): the block's bytes taken on a memory stream when
// the record is made, read back in place of the list on undo.

#include <cstdio>
#include <memory>

#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/UndoManager.h"

// Design-stream reads and writes go to a memory stream while one of these lives.
class CDesignMemoryTarget {
public:
    explicit CDesignMemoryTarget(CDesignMemoryStream& stream)
        : saved(DesignStreamState().CurrentDesignMemoryStream)
    {
        DesignStreamState().CurrentDesignMemoryStream = &stream;
    }
    ~CDesignMemoryTarget() { DesignStreamState().CurrentDesignMemoryStream = saved; }
    CDesignMemoryTarget(const CDesignMemoryTarget&) = delete;
    CDesignMemoryTarget& operator=(const CDesignMemoryTarget&) = delete;

private:
    CDesignMemoryStream* saved;
};

struct CDesignBlockFunctions {
    int tag;                  // the block's first byte
    void (*write)(FILE*);     // the whole block, its tag included
    void (*read)(FILE*);      // replaces the list; called after the tag
    void (*afterRead)();      // validation after a restore
    CUndoOp* (*takeAgain)();  // a record of the list as it is now (the inverse)
};

class CDesignBlockUndoOp final : public CUndoOp {
public:
    explicit CDesignBlockUndoOp(const CDesignBlockFunctions& functions) : f(functions)
    {
        CDesignMemoryTarget target(bytes);
        f.write(nullptr);
    }
    void Undo() override
    {
        CUndoManager& manager = *GetUndoManager();
        manager.AddOp(std::unique_ptr<CUndoOp>(f.takeAgain()));
        const int recording = manager.IsRecording();
        manager.SetRecording(0);
        CDesignMemoryStream replay(bytes);
        replay.Seek(0, 0);
        {
            CDesignMemoryTarget target(replay);
            if (ReadDesignByte(nullptr) == f.tag) {
                f.read(nullptr);
                f.afterRead();
            }
        }
        manager.SetRecording(recording);
    }

private:
    CDesignBlockFunctions f;
    CDesignMemoryStream bytes;
};
