#include "patrona/piece/DesignContext.h"

#include <cstring>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"

void CSizeRecord::CopyFrom(const CSizeRecord& source)
{
    enabled = source.enabled;
    std::memcpy(name, source.name, sizeof name);
    name[sizeof name - 1] = 0;
    colour = source.colour;
    lineStyle = source.lineStyle;
    value = source.value;
}

void CSizeRecord::SetName(const char* text)
{
    std::memset(name, 0, sizeof name);
    if (text)
        std::strncpy(name, text, sizeof name - 1);
}

CDesignContext::CDesignContext() : PieceArray(std::make_unique<CPieceArray>()) {}
CDesignContext::~CDesignContext() = default;

namespace {
std::unique_ptr<CDesignContext>& TheContext()
{
    static std::unique_ptr<CDesignContext> context = [] {
        auto first = std::make_unique<CDesignContext>();
        designcontext::Current.store(first.get(), std::memory_order_release);
        return first;
    }();
    return context;
}
}  // namespace

std::atomic<CDesignContext*> designcontext::Current{nullptr};

CDesignContext& designcontext::MakeFirst() { return *TheContext(); }

void ResetDesign()
{
    // The old design goes first: its pieces may still read the context while they die.
    if (TheContext())
        TheContext()->PieceArray.reset();
    // The new context is the one read from the moment it is made, as the old one dies.
    auto fresh = std::make_unique<CDesignContext>();
    designcontext::Current.store(fresh.get(), std::memory_order_release);
    TheContext() = std::move(fresh);
    // The rest of the program-wide state a design works with: undo history and the
    // notch values read from the settings.
    CreateUndoManager();
    ResetNotchDefaults();
}
VELMORA_STATE_RESET(Document, ResetDesign);

#if defined(__SANITIZE_ADDRESS__)
#define PATRONA_FREE_DESIGN_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PATRONA_FREE_DESIGN_AT_EXIT 1
#endif
#endif

void LeaveDesignToExit()
{
#if defined(PATRONA_FREE_DESIGN_AT_EXIT)
    ResetDesign();
#else
    // Held where no destructor frees them: the process ends after this.
    static auto* left = new std::vector<CDesignContext*>;
    left->push_back(TheContext().release());
    ResetDesign();
#endif
}

CUniqueId::CUniqueId() : id(Design().NextObjectId++) {}
CUniqueId::CUniqueId(const CUniqueId&) : id(Design().NextObjectId++) {}

int NextObjectId() { return Design().NextObjectId++; }
int GetObjectIdCounter() { return Design().NextObjectId; }
void SetObjectIdCounter(int value) { Design().NextObjectId = value; }
int GetStartObjectId() { return Design().StartObjectId; }
void SetStartObjectId(int value) { Design().StartObjectId = value; }

void CSizeRecord::SetEnabled(int flag)
{
    if (enabled == flag)
        return;
    enabled = flag;
    // The shown sizes decide every piece's bounds and drawing.
    if (Design().PieceArray)
        Design().PieceArray->RecalcAll(1);
}
