#pragma once
// The tags of the design stream: the one vocabulary of Patrona's design file reader and
// writer and of the import's design-stream writer. The stream is a run of records, each a
// tag byte and its values; a record holding sub-records ends with a 0 tag. A tag's meaning
// depends on the record it stands in, so each record has its own group of names. The
// values are the file format's and never change.
//
// Header only (the INTERFACE target design_tags), below Patrona and the import so that
// both may include it.

// Every record and list of records ends with this tag.
inline constexpr int RecordTagEnd = 0;

// --- top-level records of a design ------------------------------------------------

inline constexpr int DesignTagEnd = 0;
inline constexpr int DesignTagDesignName = 1;
inline constexpr int DesignTagDesignValue = 2;
inline constexpr int DesignTagSizeName = 3;
inline constexpr int DesignTagPiece = 4;
inline constexpr int DesignTagBaseSize = 5;
inline constexpr int DesignTagRuleLibrary = 6;
inline constexpr int DesignTagIgnoredInt = 7;
inline constexpr int DesignTagDrawGrid = 8;
inline constexpr int DesignTagMaterialPicture = 9;
inline constexpr int DesignTagKey = 10;
inline constexpr int DesignTagSummary = 11;  // the text summary opens and closes with two of them
inline constexpr int DesignTagSecondSetMode = 12;
inline constexpr int DesignTagFirstSetName = 13;
inline constexpr int DesignTagSecondSetName = 14;
inline constexpr int DesignTagSecondBase = 15;
inline constexpr int DesignTagSecondRuleLibrary = 16;
inline constexpr int DesignTagSecondEnabled = 18;
inline constexpr int DesignTagSecondCount = 19;
inline constexpr int DesignTagFirstSection = 36;
inline constexpr int DesignTagGuides = 41;
inline constexpr int DesignTagMaterialsFile = 43;
inline constexpr int DesignTagVersionList = 47;
inline constexpr int DesignTagVersionData = 48;
inline constexpr int DesignTagPieceSeparator = 52;  // between the pieces of a piece stream
inline constexpr int DesignTagDimensions = 53;
inline constexpr int DesignTagSecondSection = 56;
inline constexpr int DesignTagEqualSegments = 57;
inline constexpr int DesignTagObjectIds = 60;  // the next free object id
inline constexpr int DesignTagSecondSizeName = 70;
inline constexpr int DesignTagIgnoredString = 71;
inline constexpr int DesignTagLinkedPiece = 72;  // a piece record of a linked pair
inline constexpr int DesignTagLinkEnd = 73;
inline constexpr int DesignTagSnapSpacing = 74;
inline constexpr int DesignTagSnapAngles = 75;
inline constexpr int DesignTagMaterialPlacementA = 76;
inline constexpr int DesignTagMaterialPlacementB = 77;
inline constexpr int DesignTagView = 99;  // the board window and the document extents
inline constexpr int DesignTagCurrentPiece = 100;
inline constexpr int DesignTagEqualPoints = 106;
inline constexpr int DesignTagDoubles = 112;  // mode markers: the width of later reals and ints
inline constexpr int DesignTagLongInts = 113;
inline constexpr int DesignTagFloats = 114;
inline constexpr int DesignTagShortInts = 115;
inline constexpr int DesignTagObjectStreamVersion = 116;
inline constexpr int DesignTagStitches = 120;
inline constexpr int DesignTagInlineDimensions = 121;
inline constexpr int DesignTagPreview = 124;
inline constexpr int DesignTagPreviewEnd = 125;
inline constexpr int DesignTagImages = 126;

// --- a piece record (after DesignTagPiece or DesignTagLinkedPiece) ----------------------

inline constexpr int PieceTagIndex = 1;
inline constexpr int PieceTagName = 2;
inline constexpr int PieceTagSizeIndex = 3;
inline constexpr int PieceTagQuantity = 4;
inline constexpr int PieceTagRotation = 5;
inline constexpr int PieceTagIgnoredReal = 6;
inline constexpr int PieceTagIgnoredReal2 = 7;
inline constexpr int PieceTagPointCount = 8;
inline constexpr int PieceTagPoint = 10;  // a point record follows
inline constexpr int PieceTagElementCount = 12;
inline constexpr int PieceTagElement = 13;  // an element record follows
inline constexpr int PieceTagBufferWidth = 15;
inline constexpr int PieceTagIgnoredInt = 17;
inline constexpr int PieceTagGrading = 18;  // the positions block
inline constexpr int PieceTagGrainLine = 20;
inline constexpr int PieceTagIgnoredInt2 = 23;  // the import writes its piece kind here
inline constexpr int PieceTagAnnotation = 25;
inline constexpr int PieceTagCode = 26;
inline constexpr int PieceTagBufferMode = 30;
inline constexpr int PieceTagOldFold = 31;
inline constexpr int PieceTagFoldFlags = 33;
inline constexpr int PieceTagTemplate = 35;
inline constexpr int PieceTagIgnoredInt3 = 49;
inline constexpr int PieceTagTilt = 51;
inline constexpr int PieceTagLinkMode = 60;
inline constexpr int PieceTagOldMaterial = 61;
inline constexpr int PieceTagOrientation = 62;
inline constexpr int PieceTagMeasured = 65;  // four reals
inline constexpr int PieceTagMaterial = 66;
inline constexpr int PieceTagQuality = 68;
inline constexpr int PieceTagRecordKind = 70;
inline constexpr int PieceTagMovie = 71;
inline constexpr int PieceTagFlipMode = 81;
inline constexpr int PieceTagLayer = 82;
inline constexpr int PieceTagMeasureBase = 83;
inline constexpr int PieceTagObjectId = 84;
inline constexpr int PieceTagFlipPermission = 90;
inline constexpr int PieceTagPlacementGroup = 91;
inline constexpr int PieceTagLinkReal = 92;
inline constexpr int PieceTagLinkIntC = 93;
inline constexpr int PieceTagLinkIntA = 94;
inline constexpr int PieceTagLinkIntB = 95;
inline constexpr int PieceTagStreamOnlyFlag = 96;
inline constexpr int PieceTagSeamSideNegative = 97;
inline constexpr int PieceTagOnBoard = 98;
inline constexpr int PieceTagLayerSection = 99;  // start, span, layer
inline constexpr int PieceTagDialogFlag = 105;
inline constexpr int PieceTagVersion = 111;
inline constexpr int PieceTagOldFlipPermission = 128;
// The shared model's blocks of a piece (a count and the bytes of an object stream).
inline constexpr int PieceTagLineArray = 54;
inline constexpr int PieceTagModelValues = 117;
inline constexpr int PieceTagTransform = 118;
inline constexpr int PieceTagSimParams = 119;
inline constexpr int PieceTagSegments = 127;
// Their older inline forms: the object streams straight in the record.
inline constexpr int PieceTagInlineLines = 122;
inline constexpr int PieceTagInlineTransform = 123;
inline constexpr int PieceTagInlineSimParams = 124;
inline constexpr int PieceTagInlineModelValues = 125;

// --- a point record of a piece's outline (after PieceTagPoint) --------------------------

inline constexpr int PointTagPosition = 1;
inline constexpr int PointTagArcRadius = 2;
inline constexpr int PointTagCurve = 3;
inline constexpr int PointTagIgnoredReal = 4;
inline constexpr int PointTagGradePoint = 5;
inline constexpr int PointTagIgnoredInt = 6;
inline constexpr int PointTagHasSeam = 7;
inline constexpr int PointTagOldDart = 8;
inline constexpr int PointTagAxis = 9;
inline constexpr int PointTagDartNoId = 13;
inline constexpr int PointTagOldDartRuleless = 14;
inline constexpr int PointTagRuleNo1 = 15;
inline constexpr int PointTagRuleNo2 = 16;
inline constexpr int PointTagGradeAngle = 17;
inline constexpr int PointTagMovieName = 39;
inline constexpr int PointTagObjectId = 56;
inline constexpr int PointTagDart = 72;
inline constexpr int PointTagAttachedId = 84;    // of the dart or axis before it
inline constexpr int PointTagAttachedCode = 86;  // of the dart or axis before it
inline constexpr int PointTagSeamWidth = 87;
inline constexpr int PointTagCornerType = 88;
inline constexpr int PointTagCornerParam = 89;
inline constexpr int PointTagSeamOption = 103;
inline constexpr int PointTagSecondWidth = 104;
inline constexpr int PointTagMarked = 106;
inline constexpr int PointTagRuleLink = 120;
inline constexpr int PointTagAttachedName = 126;
inline constexpr int PointTagName = 127;

// --- an element record: an internal element or a notch (after PieceTagElement) ----------
// Tags 5, 7, 9 to 12 and 116 are the notch record's (NotchTag...), read into the notch the
// element may be.

inline constexpr int ElementTagKind = 1;  // notch kinds, contour kinds (ContourPathTag...), specials
inline constexpr int ElementTagFirstPoint = 2;
inline constexpr int ElementTagSecondPoint = 3;
inline constexpr int ElementTagText = 4;
inline constexpr int ElementTagOldCode = 6;
inline constexpr int ElementTagValue = 8;  // a text's height, a circle's radius, a button's code
inline constexpr int ElementTagIgnoredInt = 13;
inline constexpr int ElementTagNothing = 14;
inline constexpr int ElementTagLayer = 15;
inline constexpr int ElementTagAngle = 16;
inline constexpr int ElementTagFirstObjectName = 17;
inline constexpr int ElementTagSecondObjectName = 18;
inline constexpr int ElementTagInt1 = 19;
inline constexpr int ElementTagSecondValue = 20;  // a button's size, a dimension's value
inline constexpr int ElementTagObjectName = 21;
inline constexpr int ElementTagInt2 = 22;
inline constexpr int ElementTagInt3 = 23;
inline constexpr int ElementTagSecondId = 24;
inline constexpr int ElementTagBlock = 27;
inline constexpr int ElementTagOldId = 32;
inline constexpr int ElementTagNotchList = 37;  // notch records, each after PieceTagElement
inline constexpr int ElementTagAttributeCode = 38;
inline constexpr int ElementTagMovieName = 39;
inline constexpr int ElementTagIgnoredInt2 = 55;
inline constexpr int ElementTagId = 56;
inline constexpr int ElementTagFirstRuleLink = 75;
inline constexpr int ElementTagSecondRuleLink = 76;
inline constexpr int ElementTagObjectId = 84;
inline constexpr int ElementTagLayerSection = 99;  // start, span, layer
inline constexpr int ElementTagName = 127;
// In an element list of the oldest format, beside PieceTagElement records: an int and a real.
inline constexpr int OldElementListTagPair = 17;

// --- a notch record ----------------------------------------------------------------

inline constexpr int NotchTagKind = 1;
inline constexpr int NotchTagFirstPoint = 2;
inline constexpr int NotchTagSecondPoint = 3;
inline constexpr int NotchTagMode = 5;
inline constexpr int NotchTagOldCode = 6;
inline constexpr int NotchTagWidth = 7;
inline constexpr int NotchTagIgnoredReal = 8;
inline constexpr int NotchTagDistance = 9;
inline constexpr int NotchTagLength = 10;
inline constexpr int NotchTagPointIndex = 11;
inline constexpr int NotchTagOrdinal = 12;
inline constexpr int NotchTagIgnoredInt = 13;
inline constexpr int NotchTagNothing = 14;
inline constexpr int NotchTagLayer = 15;
inline constexpr int NotchTagAngle = 16;
inline constexpr int NotchTagIgnoredLong = 24;
inline constexpr int NotchTagOldId = 32;
inline constexpr int NotchTagCode = 38;
inline constexpr int NotchTagMovieName = 39;
inline constexpr int NotchTagIgnoredInt2 = 55;
inline constexpr int NotchTagId = 56;
inline constexpr int NotchTagLongIgnored = 84;
inline constexpr int NotchTagThreeInts = 99;
inline constexpr int NotchTagFlag = 116;
inline constexpr int NotchTagName = 127;

// --- an internal contour's path (its element kind says the layout) ------------------
// 9: points without links; 'J': each with a rule link; 'K': and a code; '{': and a name.

inline constexpr int ContourPathTagPlain = 9;
inline constexpr int ContourPathTagJ = 'J';
inline constexpr int ContourPathTagK = 'K';
inline constexpr int ContourPathTagFull = '{';
// Inside a point of the path.
inline constexpr int ContourPathTagRuleLink = 75;
inline constexpr int ContourPathTagName = 127;

// --- the positions block of a piece (after PieceTagGrading) ------------------------

inline constexpr int PositionsTagNotch = 9;
inline constexpr int PositionsTagPosition = 56;
inline constexpr int PositionsTagSizeCount = 85;

// --- a graded position (after PositionsTagPosition and its id) -----------------------

inline constexpr int PositionTagSecondSet = 62;  // the second size set's grades
inline constexpr int PositionTagFirstSet = 63;   // the first size set's grades
inline constexpr int PositionTagMarked = 106;

// --- the grades of one size set (after PositionTagFirstSet or PositionTagSecondSet) -----

inline constexpr int GradesTagAngle = 17;
inline constexpr int GradesTagSteps = 18;  // an x and y step per size
inline constexpr int GradesTagRuleLink = 75;

// --- a notch's shapes over the sizes (after PositionsTagNotch and the notch's id) ----

inline constexpr int NotchShapesTagSecondSet = 7;
inline constexpr int NotchShapesTagFirstSet = 8;
// Each size of a set, in this order; NotchShapeTagEndY closes the size.
inline constexpr int NotchShapeTagMode = 10;
inline constexpr int NotchShapeTagPointDistance = 11;
inline constexpr int NotchShapeTagBaseX = 12;
inline constexpr int NotchShapeTagEndX = 13;
inline constexpr int NotchShapeTagBaseY = 14;
inline constexpr int NotchShapeTagEndY = 15;

// --- the equal segments (after DesignTagEqualSegments) -----------------------------

inline constexpr int EqualSegmentsTagSet = ':';
inline constexpr int EqualSegmentsTagMember = ';';
inline constexpr int EqualSegmentsTagAnchor = 'C';
inline constexpr int EqualSegmentsTagFactor = 'U';

// --- the equal points (after DesignTagEqualPoints) --------------------------------

inline constexpr int EqualPointsTagSet = 'k';
inline constexpr int EqualPointsTagMember = 'l';

// --- a rule link (a point's grade-rule names) --------------------------------------
// After its length: the x link after tag 0, the y link after 1, the row after 2 (one byte
// each), then perhaps the wide row and the row name, and the rule name.

inline constexpr int RuleLinkTagXLink = 0;
inline constexpr int RuleLinkTagYLink = 1;
inline constexpr int RuleLinkTagRow = 2;
inline constexpr int RuleLinkTagRuleName = 3;
inline constexpr int RuleLinkTagRowName = 4;
inline constexpr int RuleLinkTagWideRow = 5;  // the full row number, for rows one byte cannot hold
