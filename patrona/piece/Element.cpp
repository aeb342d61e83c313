/*
 * Builds, copies, measures and destroys pattern pieces, and creates the ready-made shapes:
 * polygon, rectangle and sector. A copy runs in a fixed order: the plain attributes first, which
 * also reset marks and layer sections, then the seam partner, the points with their marks, the
 * special elements and the layer sections. World bounds are the source of the device and frame
 * rectangles, so a change of bounds goes through SetWorldBounds. Colours come from the settings
 * file by size name, through a cache that is checked against the file at each read. A piece owns
 * its seam partner, its preview path and the piece linked after it, and its destructor takes them
 * along.
 */
#include "patrona/piece/Element.h"

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>

#include "datrix/LineArray.h"
#include "datrix/PointType.h"
#include "datrix/Segment.h"
#include "datrix/SimParams.h"
#include "datrix/VectorT.h"
#include "misc/Point.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/SizeColours.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/EqualPoints.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/StateReset.h"
#include "platform/text.h"

namespace {
constexpr const char* kColorsSizes = "ColorsSizes";
// Key of the default size colour when the resource library is not loaded.
constexpr const char* kDefaultColourKey = "Default";

// The colour is packed with red in the low byte, green in the next and blue in the third.
struct SizeColour {
    uint32_t colour = 0;
    int penStyle = 0;
};

// What stands for one version of the settings file: a write through the profile
// functions replaces the file (a new inode), an edit in place changes its times or size.
struct SettingsFileStamp {
    std::string path;
    // Stays false for a file that cannot be read by stat; two such stamps for the same path are
    // equal, so the cached answers also hold while the file is missing.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static SettingsFileStamp Of(const std::string& path)
    {
        SettingsFileStamp stamp;
        stamp.path = path;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return stamp;
        stamp.exists = true;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        stamp.modified = st.st_mtim;
        stamp.changed = st.st_ctim;
        return stamp;
    }
    bool operator==(const SettingsFileStamp& o) const
    {
        return path == o.path && exists == o.exists && device == o.device && inode == o.inode &&
               size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

// Every new piece asks for the default colour; parsing the settings file for each one
// was a good part of building a piece. The values read are kept while the file stays the
// same version, and dropped when this program writes one.
struct SizeColourCache {
    // The version of the file that the values below were read from; the two are only valid
    // together.
    SettingsFileStamp stamp;
    // An empty optional records that the key was looked up and gave no usable entry, so a missing
    // key is not parsed again on each request.
    std::unordered_map<std::string, std::optional<SizeColour>> values;
};

SizeColourCache& ColourCache()
{
    static SizeColourCache cache;
    return cache;
}

// An entry counts only when all four numbers can be read. "255 128 0 2" gives 255 | 128 << 8 | 0
// << 16 = 0x0080FF with pen style 2, while "255 128 0" without a style gives nothing. Parts above
// 255 keep just their low eight bits.
std::optional<SizeColour> ParseColourKey(const std::string& key)
{
    const std::string value = platform::GetProfileString(platform::kVelmoraIni, kColorsSizes, key, "", 127);
    unsigned r = 0, g = 0, b = 0;
    int style = 0;
    if (value.empty() || std::sscanf(value.c_str(), "%u %u %u %d", &r, &g, &b, &style) != 4)
        return std::nullopt;
    return SizeColour{(r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16), style};
}

// On false the two outputs are left as they were, which lets ReadSizeColor try one key after
// another.
bool ReadColourKey(const std::string& key, uint32_t& colour, int& penStyle)
{
    SizeColourCache& cache = ColourCache();
    // The stamp is taken before the key is parsed. If the file is replaced between the two steps,
    // the older stamp is kept and the next call sees a difference and reads again.
    SettingsFileStamp stamp = SettingsFileStamp::Of(platform::SettingsFilePath(platform::kVelmoraIni));
    if (!(stamp == cache.stamp)) {
        cache.values.clear();
        cache.stamp = std::move(stamp);
    }
    auto it = cache.values.find(key);
    if (it == cache.values.end())
        it = cache.values.emplace(key, ParseColourKey(key)).first;
    if (!it->second)
        return false;
    colour = it->second->colour;
    penStyle = it->second->penStyle;
    return true;
}
}  // namespace

// Values and stamp go together. WriteSizeColor calls this after its write, so the next read goes
// back to the file without depending on the stamp to show the change.
void ForgetSizeColours() { ColourCache() = SizeColourCache(); }
VELMORA_STATE_RESET(Hooks, ForgetSizeColours);

// Tries the named key, then the default key, then the base size record of the design, so both
// outputs are set in the end. An empty name goes straight to the default key. The last step needs
// BaseSizeIndex to be a valid index into the size table.
void ReadSizeColor(uint32_t& colour, int& penStyle, const std::string& name)
{
    const std::string defaultKey = LoadResText(DefaultColourKeyStringId, kDefaultColourKey);
    const std::string key = name.empty() ? defaultKey : name;
    if (ReadColourKey(key, colour, penStyle) || ReadColourKey(defaultKey, colour, penStyle))
        return;
    const CDesignContext& design = Design();
    const CSizeRecord& base = design.SizeTable[design.BaseSizeIndex];
    colour = base.colour;
    penStyle = base.lineStyle;
}

void WriteSizeColor(uint32_t colour, int penStyle, const std::string& name)
{
    // A size without a name yet keeps no colour of its own: it reads the default one.
    if (platform::TrimView(name).empty())
        return;
    char value[64];
    // The reverse of ParseColourKey, with red taken from the low byte: 0x0080FF with style 2 is
    // written as "255 128 0 2".
    std::snprintf(value, sizeof value, "%u %u %u %d", colour & 0xFFu, (colour >> 8) & 0xFFu,
                  (colour >> 16) & 0xFFu, penStyle);
    platform::WriteProfileString(platform::kVelmoraIni, kColorsSizes, name, value);
    ForgetSizeColours();
}

// Only the first letter of the setting decides, in either case, so "Yes" and "y" both count. The
// value is read anew at each call and does not pass through the colour cache.
bool LabelsAcrossBaseLine()
{
    const std::string value =
        platform::GetProfileString(platform::kVelmoraIni, "Patrona", "PlotTextDirection", "NO", 8);
    return !value.empty() && (value[0] == 'Y' || value[0] == 'y');
}

// ---- construction, copy, destruction -------------------------------------------------

void Celement::MakeSharedDataRecords()
{
    // These records have to exist before CopyAttributes runs, because CopySharedDataRecords
    // assigns through the pointers. Both constructors therefore call this first.
    lines = std::make_unique<CLineArray>();
    simParams = std::make_unique<CSimParams>();
    transform = std::make_unique<CTransformT>();
    pointType = std::make_unique<CPointType>();
    segments = std::make_unique<CSegArr>();
}

Celement::Celement(Celement* linkWith)
{
    MakeSharedDataRecords();
    layer = -1;
    // The new piece goes in front of linkWith, so linkWith becomes its linked piece and is deleted
    // together with it.
    if (linkWith)
        static_cast<CPieceLink*>(this)->InsertBefore(static_cast<CPieceLink*>(linkWith));
    ReadSizeColor(colour, penStyle, std::string());
    equalSegments = 0;
}

Celement::Celement(const Celement& source, int elementCopy, Celement* linkWith, int pointCopy,
                   bool withPathCaches)
{
    MakeSharedDataRecords();
    layer = -1;
    if (linkWith)
        static_cast<CPieceLink*>(this)->InsertBefore(static_cast<CPieceLink*>(linkWith));
    // Has to come before the other copy steps: it clears the marks and layer sections that the
    // steps below fill in again.
    CopyAttributes(source, withPathCaches);
    CopySeamPartner(source.seamPartner, 0);
    if (source.previewPath)
        SetPreviewPath(ClonePreviewPath(*source.previewPath));
    measureValue = source.measureValue;
    CopyPointsFrom(source, pointCopy);
    CopySpecialsFrom(source, elementCopy);
    CopyLayerSections(source);
    // Set whatever the source holds; a piece built as a copy is a closed contour.
    closed = 1;
    seamSide = source.seamSide;
}

void Celement::CopyPointsFrom(const Celement& source, int pointCopy)
{
    // The copies are the same points, so the path caches copied with the attributes
    // stay valid.
    for (int i = 0; i < source.GetPointCount(); ++i)
        Add(new CContourPoint(*source.GetPointAt(i), pointCopy, 0));
    // A mark is carried over by index, so that it names this piece's own point and not the
    // source's. The indexes agree only when this piece had no points before the copying began.
    if (source.markedA)
        markedA = GetPointAt(source.markedA->GetIndex());
    if (source.markedB)
        markedB = GetPointAt(source.markedB->GetIndex());
}

// Refills an existing piece. Copying a piece onto itself changes nothing, and a source without a
// preview path removes the one held here. The steps keep the same order as in the copying
// constructor.
void Celement::CopyFrom(const Celement& source)
{
    if (&source == this)
        return;
    CopyAttributes(source);
    CopySeamPartner(source.seamPartner, 0);
    if (source.previewPath)
        SetPreviewPath(ClonePreviewPath(*source.previewPath));
    else
        SetPreviewPath(nullptr);
    CopyPointsFrom(source, 0);
    CopySpecialsFrom(source, 0);
    CopyLayerSections(source);
    seamSide = source.seamSide;
}

void Celement::CopyAttributes(const Celement& s, bool withPathCaches)
{
    if (&s == this)
        return;
    measureValue = s.measureValue;
    for (int i = 0; i < 4; ++i) {
        deviceRect[i] = s.deviceRect[i];
        bounds[i] = s.bounds[i];
        extraValues[i] = s.extraValues[i];
    }
    boundsDirty = s.boundsDirty;
    annotation = s.annotation;
    keepSeam = s.keepSeam;
    keepSeamNotches = s.keepSeamNotches;
    // Assigned directly and not through SetName, which would read the colour from the settings and
    // lose a colour given to the source piece alone.
    name = s.name;
    colour = s.colour;
    penStyle = s.penStyle;
    code = s.code;
    quality = s.quality;
    needsRedraw = s.needsRedraw;
    onBoard = s.onBoard;
    quantity = s.quantity;
    rotation = s.rotation;
    material = s.material;
    orientationFlags = s.orientationFlags;
    bufferMode = s.bufferMode;
    grainLine = s.grainLine;
    bufferWidth = s.bufferWidth;
    tilt = s.tilt;
    layer = s.layer;
    foldFlags = s.foldFlags;
    flipMode = s.flipMode;
    isTemplate = s.isTemplate;
    seamSide = s.seamSide;
    for (int i = 0; i < 3; ++i) {
        linkInts[i] = s.linkInts[i];
        drapeValues[i] = s.drapeValues[i];
    }
    linkValue = s.linkValue;
    isSeamPiece = s.isSeamPiece;
    stateFlag = s.stateFlag;
    placement = s.placement;
    nestData = s.nestData;
    drapeCode = s.drapeCode;
    drapeKind = s.drapeKind;
    streamOnlyFlag = s.streamOnlyFlag;
    equalSegments = s.equalSegments;
    CopySharedDataRecords(s);

    // From here on the state belongs to this piece and is reset, not copied. The source's marks
    // point at the source's own points and would dangle here once those are deleted.
    listSelected = 0;
    keepLinks = 0;
    markedA = nullptr;
    markedB = nullptr;
    DeleteLayerSections();
    // Invalidation comes before the cache copy; the other way round, the paths just taken over
    // would be dropped again.
    InvalidatePaths();
    if (withPathCaches)
        CopyPathCaches(s);
}

// Copies the contents of the records, not the pointers, so each piece keeps records of its own and
// a later edit of one does not reach the other.
void Celement::CopySharedDataRecords(const Celement& s)
{
    *lines = *s.lines;
    *simParams = *s.simParams;
    *transform = *s.transform;
    *pointType = *s.pointType;
    *segments = *s.segments;
    modelBlocks = s.modelBlocks;
    for (int i = 0; i < 3; ++i)
        linkInts[i] = s.linkInts[i];
    linkValue = s.linkValue;
}

void Celement::CopyPieceAttributes(const Celement& s)
{
    isTemplate = s.isTemplate;
    quantity = s.quantity;
    // Goes through SetName, so unlike in CopyAttributes the colour and pen style are looked up for
    // the new name and not taken from the source.
    SetName(s.name);
    code = s.code;
    annotation = s.annotation;
    material = s.material;
    rotation = s.rotation;
    orientationFlags = s.orientationFlags;
    bufferMode = s.bufferMode;
    bufferWidth = s.bufferWidth;
    tilt = s.tilt;
    flipMode = s.flipMode;
    foldFlags = s.foldFlags;
    grainLine = s.grainLine;
    for (int i = 0; i < 4; ++i)
        extraValues[i] = s.extraValues[i];
    seamSide = s.seamSide;
}

Celement::~Celement()
{
    // The piece leaves its equal-point sets while its points still exist, and the sets are saved
    // for undo before they change. With keepLinks set the sets are left alone.
    if (!keepLinks && ModelPieceHasEqualPoints(*this)) {
        ModelSaveEqualPointsForUndo();
        ModelLeaveEqualPoints(*this);
    }
    if (specials)
        static_cast<CListNode*>(specials)->DeleteChain();
    specials = nullptr;
    delete seamPartner;
    seamPartner = nullptr;
    SetPreviewPath(nullptr);

    // The repaint is asked for while the points are still there; after DeleteAll the piece would
    // have no outline to work from.
    stateFlag = 1;
    if (onBoard)
        Recalc(-1, 0);  // erased: its area repainted
    // The piece is going: its points leave without the edits' fix-ups.
    for (int i = GetPointCount() - 1; i >= 0; --i) {
        CContourPoint* point = GetPointAt(i);
        point->DeleteNotches();
        point->DeleteAttached();
    }
    markedA = markedB = nullptr;
    DeleteAll();
    // The linked piece's destructor does the same for its own successor, so deleting the first
    // piece of a chain deletes the whole chain behind it.
    delete GetLinkedPiece();
}

void Celement::InitDefaults()
{
    quantity = 1;
    rotation = 1;
    orientationFlags = 0;
    bufferMode = PieceBufferNone;
    // A horizontal line ten units long, so that the grain angle has a direction to be taken from;
    // a line of no length would have none.
    grainLine = CDoubleLine{0.0, 0.0, 10.0, 0.0};
    for (double& v : extraValues)
        v = 0.0;
    bufferWidth = 0.0;
    tilt = 0.0;
    layer = -1;
    listSelected = 0;
    foldFlags = 0;
    flipMode = 0;
    isTemplate = 0;
    seamSide = 0;
    for (int& v : linkInts)
        v = -1;
}

CListNode* Celement::GetSpecialChain() const { return specials; }
void Celement::SetSpecialChain(CListNode* first) { specials = static_cast<Cspecial_list*>(first); }

void Celement::CopySpecialsFrom(const Celement& source, int flag)
{
    // New clones go behind the elements already present, in source order. The tail is found once
    // and then moved along, so the chain is not walked again for each clone.
    Cspecial_list* tail = specials;
    while (tail && tail->GetNextSpecial())
        tail = tail->GetNextSpecial();
    for (const Cspecial_list* s = source.specials; s; s = s->GetNextSpecial()) {
        Cspecial_list* clone = s->Clone(flag);
        // An element that yields no clone is skipped and the tail stays, so the next clone joins
        // the last one that was made.
        if (!clone)
            continue;
        if (tail)
            clone->InsertAfter(tail);
        else
            specials = clone;
        tail = clone;
    }
}

// ---- companions ----------------------------------------------------------------------

Celement* Celement::GetLinkedPiece() const
{
    // The cast goes by way of CPieceLink because the list node belongs to that base; the chain may
    // therefore hold nothing but pieces. At the end of the chain the result is null.
    CListNode* next = static_cast<const CPieceLink*>(this)->GetNext();
    return next ? static_cast<Celement*>(static_cast<CPieceLink*>(next)) : nullptr;
}

Celement* Celement::GetLinkOwner() const
{
    CListNode* prev = static_cast<const CPieceLink*>(this)->GetPrev();
    return prev ? static_cast<Celement*>(static_cast<CPieceLink*>(prev)) : nullptr;
}

void Celement::LinkPiece(Celement* piece)
{
    // Linking hands over ownership: the piece put in behind this one is deleted with it. Null and
    // the piece itself are ignored, since a self-link would make the chain a loop.
    if (piece && piece != this)
        static_cast<CPieceLink*>(piece)->InsertAfter(static_cast<CPieceLink*>(this));
}

// ---- bounds --------------------------------------------------------------------------

void Celement::GetWorldBounds(double& x0, double& y0, double& x1, double& y1) const
{
    GetBounds(x0, y0, x1, y1);
}

void Celement::SetWorldBounds(double x0, double y0, double x1, double y1)
{
    SetBounds(x0, y0, x1, y1);
    UpdateDeviceRect();
}

void Celement::RecalcBounds(int labels)
{
    // The box is ordered x0, y0, x1, y1. The hook gets it after the contour's extents are in and
    // may enlarge it in place; only then are the bounds stored, so the device rectangle includes
    // the internals.
    double box[4];
    GetExtents(1, box[0], box[1], box[2], box[3], 1, 0, 0, 1);
    CallHook(ModelHooks().WidenBoundsByInternals, *this, labels, box);
    SetWorldBounds(box[0], box[1], box[2], box[3]);
}

void Celement::SetDeviceRectWorld(int left, int top, int right, int bottom)
{
    // Device y grows downwards and world y upwards, so the bottom edge supplies the lower world y.
    // The stored device rectangle is then computed again from the world bounds, with its margin,
    // and not taken from the arguments.
    const CDeviceMapping& board = BoardMapping();
    SetWorldBounds(board.DeviceToWorldX(left), board.DeviceToWorldY(bottom), board.DeviceToWorldX(right),
                   board.DeviceToWorldY(top));
}

void Celement::UpdateDeviceRectFor(const std::function<bool(double, double, int&, int&)>& worldToDevice,
                                   int& left, int& top, int& right, int& bottom) const
{
    // The corners go into locals first, so the outputs stay untouched when there is no mapping or
    // it fails for either corner. One pixel is added all round: corners at (10, 20) and (110, 80)
    // give 9, 19, 111, 81.
    int l = 0, t = 0, r = 0, b = 0;
    if (!worldToDevice || !worldToDevice(bounds[0], bounds[3], l, t) ||
        !worldToDevice(bounds[2], bounds[1], r, b))
        return;
    left = l - 1;
    top = t - 1;
    right = r + 1;
    bottom = b + 1;
}

void Celement::UpdateDeviceRect()
{
    const CDeviceMapping& board = BoardMapping();
    UpdateDeviceRectFor(
        [&board](double x, double y, int& dx, int& dy) {
            dx = board.WorldToDeviceX(x);
            dy = board.WorldToDeviceY(y);
            return true;
        },
        deviceRect[0], deviceRect[1], deviceRect[2], deviceRect[3]);
    // The frame lies five pixels outside the device rectangle, so a rectangle of 9, 19, 111, 81
    // has the frame 4, 14, 116, 86.
    frameRect[0] = deviceRect[0] - 5;
    frameRect[1] = deviceRect[1] - 5;
    frameRect[2] = deviceRect[2] + 5;
    frameRect[3] = deviceRect[3] + 5;
}

bool Celement::HitDeviceRect(int x, int y) const
{
    // The comparisons are strict, so the widened edge itself is no hit: with a left edge of 9 and
    // a margin of 3, the first x that counts is 7.
    const int m = CallHook(ModelHooks().PickMarginPixels, 0);
    return x > deviceRect[0] - m && x < deviceRect[2] + m && y > deviceRect[1] - m && y < deviceRect[3] + m;
}

void Celement::GetFrameRect(int& left, int& top, int& right, int& bottom) const
{
    left = frameRect[0];
    top = frameRect[1];
    right = frameRect[2];
    bottom = frameRect[3];
}

// ---- seam ----------------------------------------------------------------------------

void Celement::NormalizeSeamSide()
{
    // The first point with a width beyond 0.001 in size decides the side for the whole piece; its
    // second width is asked only when the first is about zero. Widths 0, -1 and 0.5 give side -1.
    seamSide = 0;
    for (const CContourPoint* p : points) {
        double w = p->GetSeamWidth();
        if (std::fabs(w) < 0.001 && p->HasSecondSeamWidth())
            w = p->GetSecondSeamWidth();
        if (w > 0.001) {
            seamSide = 1;
            break;
        }
        if (w < -0.001) {
            seamSide = -1;
            break;
        }
    }
    // Widths of the opposite sign are turned over, so 0.5 on side -1 becomes -0.5. When no width
    // was found the side is 0, the products are 0 and nothing changes.
    for (CContourPoint* p : points) {
        if (p->GetSeamWidth() * seamSide < 0.0)
            p->SetSeamWidth(-p->GetSeamWidth());
        if (p->HasSecondSeamWidth() && p->GetSecondSeamWidth() * seamSide < 0.0)
            p->SetSecondSeamWidth(-p->GetSecondSeamWidth());
    }
    // The linked piece finds its side from its own widths, and the call passes on down the chain.
    if (Celement* linked = GetLinkedPiece())
        linked->NormalizeSeamSide();
}

void Celement::CopySeamPartner(const Celement* source, int noEqualPoints)
{
    // The copy comes first: the source may be this piece or the partner about to go. The
    // source's own partner is held aside meanwhile so that the copy is made without it.
    Celement* copy = nullptr;
    if (source) {
        auto& from = const_cast<Celement&>(*source);
        // Taking the partner away for the moment also ends the recursion, since the constructor
        // copies a partner by calling this method again.
        Celement* held = std::exchange(from.seamPartner, nullptr);
        // Kept aside: its outlines are built if it is ever drawn or measured.
        copy = new Celement(from, 0, nullptr, 0, false);
        from.seamPartner = held;
    }
    // A partner copied from itself leaves its sets with its deletion: nothing to join.
    const bool fromOldPartner = source && source == seamPartner;
    if (seamPartner) {
        // Done here as well as in the destructor, because the destructor leaves the sets alone
        // when the partner has keepLinks set.
        if (ModelPieceHasEqualPoints(*seamPartner)) {
            ModelSaveEqualPointsForUndo();
            ModelLeaveEqualPoints(*seamPartner);
        }
        delete seamPartner;
    }
    seamPartner = copy;
    // When the source was the old partner it has been deleted by now, so fromOldPartner must be
    // tested before the source is looked at.
    if (copy && !noEqualPoints && !fromOldPartner && ModelPieceHasEqualPoints(*source)) {
        ModelSaveEqualPointsForUndo();
        ModelJoinEqualPoints(*copy, *source, -1);
    }
}

// ---- attached objects and notch codes ------------------------------------------------

void Celement::WidenAttachedSpans(const CContourPoint* point, int count, int innerOnly,
                                  const CContourPoint* alternativeAnchor)
{
    // Without an alternative anchor the point itself serves as the second one. The objects of all
    // points are asked, since a span that covers the point may start elsewhere.
    const CContourPoint* second = alternativeAnchor ? alternativeAnchor : point;
    for (CContourPoint* anchor : points)
        for (CAttachedObject* o = anchor->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o->ContainsPoint(point, *anchor, *this, innerOnly, second))
                o->IncreaseSpan(count);
}

void Celement::ClearSlotDigits()
{
    // Integer division drops the last digit and keeps the rest: 123 becomes 120. Among the special
    // elements only buttons are changed.
    for (CContourPoint* p : points)
        for (Cnotch* notch : p->GetNotches())
            notch->ModeCode = notch->ModeCode / 10 * 10;
    for (Cspecial_list* s = specials; s; s = s->GetNextSpecial())
        if (s->GetSpecialKind() == SpecialKindButton)
            s->SetAttributeCode(s->GetCode() / 10 * 10);
}

// ---- attributes ----------------------------------------------------------------------

void Celement::SetName(const std::string& text)
{
    name = text;
    // The name is the key of the colour, so renaming replaces a colour set earlier; an empty name
    // brings the default one.
    ReadSizeColor(colour, penStyle, name);
}

int Celement::GetPairMirrorAxis() const
{
    // The pair mode sits in bits 2 and 3 of the flags. Flags of 4 give mode 1 and axis 1; 8 and 12
    // give modes 2 and 3, which both mean axis 2.
    const int pairs = (orientationFlags >> 2) & 3;
    return pairs == 0 ? 0 : (pairs == 1 ? 1 : 2);
}

double Celement::GetGrainAngle() const
{
    return myArctan2(grainLine.y2 - grainLine.y1, grainLine.x2 - grainLine.x1);
}

void Celement::SetOnBoard(int on, int keepState)
{
    // The state flag is cleared only on the step from off to on; setting a piece that is already
    // on the board leaves it.
    if (on && !onBoard && !keepState)
        stateFlag = 0;
    onBoard = on;
}

void Celement::SetExtraValues(const double values[4])
{
    for (int i = 0; i < 4; ++i)
        extraValues[i] = values[i];
}

void Celement::SetPreviewPath(CContourPath* path)
{
    // The piece owns the path, so the old one is destroyed unless the same pointer is set again.
    // Null just removes it.
    if (previewPath && previewPath != path)
        DestroyPreviewPath(previewPath);
    previewPath = path;
}

// ---- factories -----------------------------------------------------------------------

Celement* CreateNewPiece(int addToDesign)
{
    // Null means that memory ran out and the user was told, so callers have to test the result.
    // With addToDesign 0 the piece is entered nowhere and the caller has to keep it.
    Celement* piece = nullptr;
    try {
        piece = new Celement(nullptr);
    } catch (const std::bad_alloc&) {
        const CModelHooks& hooks = ModelHooks();
        CallHook(hooks.AppMessageBox, 0, LoadResText(PieceFailedStringId, "The piece could not be created."),
                 8240);
        return nullptr;
    }
    piece->SetQuantity(1);
    piece->SetRotation(1);
    piece->SetOrientationFlags(0);
    piece->SetBufferMode(PieceBufferNone);
    piece->SetGrainLine(CDoubleLine{0.0, 0.0, 10.0, 0.0});
    const double zeros[4] = {0.0, 0.0, 0.0, 0.0};
    piece->SetExtraValues(zeros);
    piece->SetBufferWidth(0.0);
    piece->SetTiltAngle(0.0);
    piece->SetLayer(-1);
    piece->SetSelected(0);
    piece->SetFoldFlags(0);
    piece->SetFlipMode(0);
    piece->SetTemplate(0);
    piece->SetSeamSide(0);
    if (addToDesign) {
        CallHook(ModelHooks().WidenLargestPiece, *piece);
        Design().PieceArray->AddPiece(piece);
        Design().DocumentModified = 1;
    }
    return piece;
}

namespace {
// The centre mark of a drawn shape: a button element whose code asks for a cross.
constexpr int CentreMarkCode = 10090;

// To be called once all points are in, because the base line is rebuilt from them; the preview
// path comes last so that it follows the finished piece.
void FinishShapePiece(Celement& piece, int centreMark, double cx, double cy)
{
    RebuildBaseLine(piece);
    if (centreMark)
        AppendSpecialToPiece(piece,
                             new CspButton(cx, cy, CentreMarkCode, nullptr, "", DefaultButtonSize(), 0, ""));
    piece.UpdatePreviewPath();
    Design().DocumentModified = 1;
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
}
}  // namespace

Celement* CreatePolygonPiece(int n, double radius, double startAngleDegrees, int curve, int centreMark)
{
    Celement* piece = CreateNewPiece(1);
    if (!piece)
        return nullptr;
    CContourPoint work;
    work.SetGradePoint(1);
    if (curve == 1)
        work.SetCurve(1);
    const double pi = std::acos(-1.0);
    const double start = startAngleDegrees * pi / 180.0;
    double qx = radius * std::cos(start);
    double qy = radius * std::sin(start);
    // The negative step runs clockwise with y upwards. For n = 4, radius 10 and start 0 the points
    // are (10, 0), (0, -10), (-10, 0) and (0, 10). With n of 0 or less the step avoids the
    // division and no point is added.
    const double step = n > 0 ? -2.0 * pi / n : 0.0;
    for (int i = 0; i < n && i < 100000; ++i) {
        work.SetX(qx);
        work.SetY(qy);
        piece->AppendPointCopy(work, 0);
        // Each point is the previous one turned by the step, so x and y must both be computed
        // before qx and qy are overwritten.
        const double x = qx * std::cos(step) - qy * std::sin(step);
        const double y = qx * std::sin(step) + qy * std::cos(step);
        qx = x;
        qy = y;
    }
    FinishShapePiece(*piece, centreMark, 0.0, 0.0);
    return piece;
}

Celement* CreateRectanglePiece(double width, double height, int centreMark)
{
    Celement* piece = CreateNewPiece(1);
    if (!piece)
        return nullptr;
    CContourPoint work;
    work.SetGradePoint(1);
    // The corners start at the origin and go up first, which for positive sizes is the same
    // clockwise sense as in CreatePolygonPiece.
    const double corners[4][2] = {{0.0, 0.0}, {0.0, height}, {width, height}, {width, 0.0}};
    for (const auto& c : corners) {
        work.SetX(c[0]);
        work.SetY(c[1]);
        piece->AppendPointCopy(work, 0);
    }
    FinishShapePiece(*piece, centreMark, width / 2.0, height / 2.0);
    return piece;
}

Celement* CreateSectorPiece(int outerCount, int innerCount, double outerRadius, double innerRadius,
                            double angleDegrees, int centreMark)
{
    // Checked before the piece is made, because CreateNewPiece(1) already enters it in the design.
    if (outerCount < 1 || innerCount < 1 || outerCount > 100000 || innerCount > 100000)
        return nullptr;
    Celement* piece = CreateNewPiece(1);
    if (!piece)
        return nullptr;
    const double pi = std::acos(-1.0);
    const double t = angleDegrees * pi / 180.0;
    // One arc: its end points are grade corners, the points between them curve points.
    auto arc = [&](int count, double radius, double start, double step) {
        for (int i = 0; i < count; ++i) {
            const double a = start + i * step;
            CContourPoint* p = piece->AppendNewPoint(radius * std::cos(a), radius * std::sin(a));
            // An arc of one point has its first and last point in one, so that point is a grade
            // corner.
            const int end = i == 0 || i == count - 1;
            p->SetGradePoint(end);
            p->SetCurve(end ? 0 : 1);
        }
    };
    // The outer arc runs clockwise about the upward axis and the inner one runs back, so the two
    // join into one contour. For 90 degrees with three outer and two inner points the angles are
    // 135, 90, 45 and then 45, 135. A single point takes step 0, which avoids dividing by zero.
    arc(outerCount, outerRadius, pi / 2.0 + t / 2.0, outerCount > 1 ? -t / (outerCount - 1) : 0.0);
    arc(innerCount, innerRadius, pi / 2.0 - t / 2.0, innerCount > 1 ? t / (innerCount - 1) : 0.0);
    // Both arcs are centred on the origin, where the mark goes; it is left out when the inner arc
    // is a single point.
    FinishShapePiece(*piece, centreMark && innerCount > 1, 0.0, 0.0);
    return piece;
}

// ---- over the piece array ------------------------------------------------------------

void ClearPlotMarks()
{
    CPieceArray& pieces = *Design().PieceArray;
    // Slots of the array may be null, here and in the two functions below, so each entry is tested
    // before use.
    for (int i = 0; i < pieces.GetSize(); ++i)
        if (Celement* p = pieces.GetAt(i))
            p->SetPlotMark(0);
}

void ClearListSelection()
{
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = 0; i < pieces.GetSize(); ++i)
        if (Celement* p = pieces.GetAt(i))
            p->SetSelected(0);
}

int CountSelectedPieces()
{
    CPieceArray& pieces = *Design().PieceArray;
    int n = 0;
    for (int i = 0; i < pieces.GetSize(); ++i)
        if (Celement* p = pieces.GetAt(i); p && p->IsSelected())
            ++n;
    return n;
}
