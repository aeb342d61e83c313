#pragma once
// The words of AAMA and ASTM exchange drawings: each labels a text ("Piece Name: FRONT")
// and is a key of the [Dictionary] section of velmora.ini, whose value is the label the
// exports write and the readers look for.

// One slot per word, in the order of the import's dictionary.
enum DictionaryWord : int {
    DictQuantity,
    DictPieceName,
    DictSizeName,
    DictMaterial,
    DictBaseSizeName,
    DictStyleName,
    DictCreationDate,
    DictCreationTime,
    DictAuthor,
    DictUnits,
    DictTolerance,
    DictGradeRuleTable,
    DictPieceCode,
    DictAnnotation,
    DictBestQuality,
    DictOrientation,
    DictRotation,
    DictFlip,
    DictTilt,
    DictFold,
    DictCurveTolerance,
    DictionaryWordCount
};

struct DictionaryWordKey {
    const char* key;
    const char* def;  // the label when the section holds none
};

// Indexed by DictionaryWord.
inline constexpr DictionaryWordKey DictionaryWordKeys[DictionaryWordCount] = {
    {"Quantity", "Quantity"},
    {"PieceName", "Piece Name"},
    {"SizeName", "Size"},
    {"Material", "Material"},
    {"BaseSizeName", "Sample Size"},
    {"StyleName", "Style Name"},
    {"CreationDate", "Creation Date"},
    {"CreationTime", "Creation Time"},
    {"Author", "Author"},
    {"Units", "Units"},
    {"Tolerance", "Tolerance"},
    {"GradeRuleTable", "Grade Rule Table"},
    {"PieceCode", "Category"},
    {"Annotation", "Annotation"},
    {"BestQuality", "Quality"},
    {"Orientation", "Orientation"},
    {"Rotation", "Rotation"},
    {"Flip", "Flip"},
    {"Tilt", "Tilt"},
    {"Fold", "Fold"},
    {"CurveTolerance", "Curve Tolerance"},
};

// The words in the order the dictionary dialog shows them.
inline constexpr DictionaryWord DictionaryDialogOrder[DictionaryWordCount] = {
    DictStyleName,      DictCreationDate,   DictCreationTime, DictAuthor,      DictUnits,       DictTolerance,
    DictGradeRuleTable, DictCurveTolerance, DictPieceName,    DictPieceCode,   DictAnnotation,  DictSizeName,
    DictBaseSizeName,   DictMaterial,       DictQuantity,     DictBestQuality, DictOrientation, DictRotation,
    DictFlip,           DictTilt,           DictFold,
};
