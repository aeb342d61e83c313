#pragma once
// The tags of the marker file: the one vocabulary of its reader and writers. A marker file
// is a design stream (import/designtags/DesignTags.h names the records it shares with the
// pattern program's design files: the mode markers, the key, the summary and the preview,
// the style data and its piece records); the names here are the records only a marker
// holds. A tag's meaning depends on the block it stands in, so each block has its own group.
// Every block ends with a 0 tag (RecordTagEnd). The values are the file format's.

#include "import/designtags/DesignTags.h"

namespace laymor {

// --- framing shared with the design stream ------------------------------------------

inline constexpr int TagSync = DesignTagSummary;  // two in a row close a summary block
inline constexpr int TagBlob = DesignTagPreview;
inline constexpr int TagBlobEnd = DesignTagPreviewEnd;
inline constexpr int TagDoubleReals = DesignTagDoubles;
inline constexpr int TagWideInts = DesignTagLongInts;
inline constexpr int TagFloatReals = DesignTagFloats;
inline constexpr int TagShortInts = DesignTagShortInts;
inline constexpr int TagStyleKey = DesignTagKey;
inline constexpr int TagMarkerKey = 12;

// --- top-level records of a marker ----------------------------------------------------

inline constexpr int MarkerTagName = 1;
inline constexpr int MarkerTagGeometry = 2;  // a geometry block follows
inline constexpr int MarkerTagStyle = 3;     // a style block follows
inline constexpr int MarkerTagItem = 5;      // a placed item's block follows
inline constexpr int MarkerTagDisplay = 6;   // a display block follows
inline constexpr int MarkerTagFabric = 7;    // a fabric block follows
inline constexpr int MarkerTagDescription = 10;
inline constexpr int MarkerTagMaterialsFile = DesignTagMaterialsFile;
inline constexpr int MarkerTagVersionList = DesignTagVersionList;
inline constexpr int MarkerTagVersionData = DesignTagVersionData;
inline constexpr int MarkerTagFileVersion = 111;

// --- the geometry block ---------------------------------------------------------------

inline constexpr int GeometryTagIgnoredInt = 1;
inline constexpr int GeometryTagIgnoredByte4 = 4;
inline constexpr int GeometryTagIgnoredByte5 = 5;
inline constexpr int GeometryTagLength = 6;
inline constexpr int GeometryTagWidth = 7;
inline constexpr int GeometryTagStripeXStep = 10;
inline constexpr int GeometryTagStripeYStep = 11;
inline constexpr int GeometryTagFabricLayers = 23;
inline constexpr int GeometryTagMargins = 24;  // left, right, bottom, top
inline constexpr int GeometryTagNumberOfMarkers = 25;
inline constexpr int GeometryTagOldBumpLines = 26;  // a vertical and a horizontal position
inline constexpr int GeometryTagBumpLine = 27;      // position, direction, flags
inline constexpr int GeometryTagStripeXStart = 30;
inline constexpr int GeometryTagStripeYStart = 31;
inline constexpr int GeometryTagStripeAdjustByBundles = 32;
inline constexpr int GeometryTagStripeAngleFromVertical = 33;
inline constexpr int GeometryTagStripeAngleFromHorizontal = 34;
// Reals of older markers that no marker uses now.
inline constexpr int GeometryTagIgnoredReal2 = 2;
inline constexpr int GeometryTagIgnoredReal3 = 3;
inline constexpr int GeometryTagIgnoredReal8 = 8;
inline constexpr int GeometryTagIgnoredReal9 = 9;
inline constexpr int GeometryTagIgnoredReal12 = 12;
inline constexpr int GeometryTagIgnoredReal13 = 13;
inline constexpr int GeometryTagIgnoredReal14 = 14;
inline constexpr int GeometryTagIgnoredReal15 = 15;
inline constexpr int GeometryTagIgnoredReal16 = 16;
inline constexpr int GeometryTagIgnoredReal17 = 17;
inline constexpr int GeometryTagIgnoredReal18 = 18;
inline constexpr int GeometryTagIgnoredReal19 = 19;
inline constexpr int GeometryTagIgnoredReal20 = 20;
inline constexpr int GeometryTagIgnoredReal21 = 21;
inline constexpr int GeometryTagIgnoredReal22 = 22;

// --- the display block ----------------------------------------------------------------

inline constexpr int DisplayTagThreeInts = 1;
inline constexpr int DisplayTagTwoInts = 2;
inline constexpr int DisplayTagLimitRotation = 3;
inline constexpr int DisplayTagStripeAdjust = 4;
inline constexpr int DisplayTagRoundAfterRotation = 5;
inline constexpr int DisplayTagOldShowFlags = 6;  // one int: a set of display flags on or off
inline constexpr int DisplayTagFullLength = 7;
inline constexpr int DisplayTagIgnoredInt8 = 8;
inline constexpr int DisplayTagIgnoredInt9 = 9;
inline constexpr int DisplayTagFlag1 = 10;  // no value: sets display flag 0x1
inline constexpr int DisplayTagFlag2 = 11;  // 0x2
inline constexpr int DisplayTagFlag4 = 12;  // 0x4
inline constexpr int DisplayTagNothing13 = 13;
inline constexpr int DisplayTagNothing14 = 14;
inline constexpr int DisplayTagNothing15 = 15;
inline constexpr int DisplayTagNothing16 = 16;
inline constexpr int DisplayTagFlags = 17;  // a Long of display flags
inline constexpr int DisplayTagIgnoredInt18 = 18;
inline constexpr int DisplayTagIgnoredInt19 = 19;
inline constexpr int DisplayTagNestByBundles = 20;
inline constexpr int DisplayTagNestingMethod = 21;
inline constexpr int DisplayTagNestingOptions = 22;  // bundles in the low byte, then two flags

// --- the fabric block -----------------------------------------------------------------

inline constexpr int FabricTagMaterialName = 1;
inline constexpr int FabricTagIgnoredByte = 2;
inline constexpr int FabricTagFold = 3;  // a byte
inline constexpr int FabricTagOldMaterialName = 4;
inline constexpr int FabricTagIgnoredReal = 5;

// --- a style block (after MarkerTagStyle) ---------------------------------------------

inline constexpr int StyleBlockTagPath = 1;
inline constexpr int StyleBlockTagSize = 2;  // a size entry follows
inline constexpr int StyleBlockTagData = 3;  // the style's own stream follows
inline constexpr int StyleBlockTagFileTime = 4;

// A size entry (after StyleBlockTagSize).
inline constexpr int SizeEntryTagName = 1;
inline constexpr int SizeEntryTagBundles = 2;
inline constexpr int SizeEntryTagRotatedBundles = 3;

// Records of a style's stream that only a marker writes, beside the design's top-level ones.
inline constexpr int StyleTagMaterialName = 71;  // a design file's DesignTagIgnoredString
inline constexpr int StyleTagOrderNumber = 78;
inline constexpr int StyleTagIgnoredInt = 79;
inline constexpr int StyleTagIgnoredReal = 85;
inline constexpr int StyleTagRemovedPiece = 109;        // a piece record of the removed list
inline constexpr int StyleTagRemovedLinkedPiece = 110;  // and of a linked pair

// --- a placed item's block (after MarkerTagItem) --------------------------------------

inline constexpr int ItemTagPiece = 1;
inline constexpr int ItemTagPlacement = 2;  // a placement block follows
inline constexpr int ItemTagFlag2 = 3;      // no value: sets item flag 0x2
inline constexpr int ItemTagFoldCode = 4;
inline constexpr int ItemTagFlag4 = 5;  // no value: sets item flag 0x4
inline constexpr int ItemTagFlags = 6;
inline constexpr int ItemTagCutRange = 7;    // start and count of the cut path
inline constexpr int ItemTagCutSegment = 8;  // start, span, tool

// --- a placement block ----------------------------------------------------------------

inline constexpr int PlacementTagReference = 1;  // the point the move refers to
inline constexpr int PlacementTagFlipped = 2;
inline constexpr int PlacementTagAngle = 3;
inline constexpr int PlacementTagMove = 4;

// --- an arc section -------------------------------------------------------------------

inline constexpr int ArcTagFrom = 1;
inline constexpr int ArcTagTo = 2;
inline constexpr int ArcTagRadius = 3;
inline constexpr int ArcTagStraight = 4;  // an int: not 0 drops the radius

// --- a composite piece's components ---------------------------------------------------

inline constexpr int ComponentsTagCount = 1;
inline constexpr int ComponentsTagEntry = 2;  // an entry block follows
inline constexpr int ComponentTagPiece = 1;
inline constexpr int ComponentTagPlacement = 2;  // a placement block follows

// --- a piece record's fields that only a marker holds ---------------------------------
// Beside the design's piece tags (PieceTag...); some numbers a design file gives another
// meaning are read by the marker as its own.

inline constexpr int MarkerPieceTagStripeRefX = 6;  // reals a design file's piece ignores
inline constexpr int MarkerPieceTagStripeRefY = 7;
inline constexpr int MarkerPieceTagOutlineRecord = 11;  // a point record, as PieceTagPoint
inline constexpr int MarkerPieceTagPointCount = 9;      // the outline's size again
inline constexpr int MarkerPieceTagComponents = 14;     // a components block follows
inline constexpr int MarkerPieceTagArc = 16;            // an arc section follows
inline constexpr int MarkerPieceTagLocked = 18;
inline constexpr int MarkerPieceTagStyleIndex = 19;
inline constexpr int MarkerPieceTagIgnoredInt22 = 22;
inline constexpr int MarkerPieceTagQuantity = 23;  // the import writes its piece kind here
inline constexpr int MarkerPieceTagExtraAllowed = 24;
inline constexpr int MarkerPieceTagIsBlock = 28;
inline constexpr int MarkerPieceTagOwnStyle = 29;  // the path of a style of the piece's own
inline constexpr int MarkerPieceTagIgnoredInt34 = 34;
inline constexpr int MarkerPieceTagNothing44 = 44;
inline constexpr int MarkerPieceTagNothing46 = 46;
inline constexpr int MarkerPieceTagHoles = 60;  // a hole count, or below 0 the hole's slot
inline constexpr int MarkerPieceTagDirectionAngle = 63;
inline constexpr int MarkerPieceTagMirrored = 64;
inline constexpr int MarkerPieceTagHoleSlot = 69;
inline constexpr int MarkerPieceTagHoleGroup = 70;
inline constexpr int MarkerPieceTagNestClass = 80;
inline constexpr int MarkerPieceTagStripeMatch = 90;  // mode, x and y offset, node
inline constexpr int MarkerPieceTagOldIsBlock = 156;
// The net outline of a buffered piece, within the piece's record.
inline constexpr int NetTagPoint = 21;  // x, y of the next point
inline constexpr int NetTagBufferCode = 30;
inline constexpr int NetTagMarkPoints = 32;
inline constexpr int NetTagPointCount = 40;
inline constexpr int NetTagArcCount = 45;
inline constexpr int NetTagArc = 50;  // an arc section follows

// --- a point record's fields that only a marker holds ---------------------------------

inline constexpr int MarkerPointTagIgnoredInt22 = 22;
inline constexpr int MarkerPointTagIgnoredInt23 = 23;
inline constexpr int MarkerPointTagIgnoredString21 = 21;

// --- an internal's fields that only a marker holds ------------------------------------

inline constexpr int MarkerElementTagValue = 13;       // where a design file's element ignores it
inline constexpr int MarkerElementTagSecondDart = 42;  // x, y and a second size
inline constexpr int MarkerElementTagNothing106 = 106;
inline constexpr int MarkerElementTagIgnoredString126 = 126;

}  // namespace laymor
