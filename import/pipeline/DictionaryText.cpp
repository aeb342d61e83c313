// Dictionary texts: which word of the dictionary a text begins with, and what is its value.
#include "import/pipeline/DictionaryText.h"

#include <cstdlib>
#include <cstring>

#include "import/pipeline/ImportContour.h"
#include "platform/text.h"

namespace {

// Recognises drawing texts that begin with a dictionary word and reduces them to their value.
// ClassifyImportText trims a copy of the text and tries the words in a fixed order; a match leaves
// what follows the word in one shared rest string, which the next steps cut, parse or store. The
// order matters because a word is a plain prefix that needs no separator after it, so a word tried
// earlier wins over a longer one beginning with it. A word with nothing after it sets no flag,
// except the base size title.
bool StartsWith(const std::string& text, const std::string& word)
{
    // An empty dictionary word must match nothing; as a prefix it would otherwise claim every
    // text.
    if (word.empty() || text.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (!SameLetterIgnoringCase(text[i], word[i]))
            return false;
    return true;
}

bool EndsWith(const std::string& text, const std::string& word)
{
    if (word.empty() || text.size() < word.size())
        return false;
    // The size test above keeps this unsigned subtraction from wrapping; a text of 7 characters
    // and a word of 1 give 6, the last character.
    const size_t at = text.size() - word.size();
    for (size_t i = 0; i < word.size(); ++i)
        if (!SameLetterIgnoringCase(text[at + i], word[i]))
            return false;
    return true;
}

// What follows the word, leading separators skipped.
std::string Rest(const std::string& text, const std::string& word)
{
    // Callers have matched the word first, so its length is within the text and substr cannot
    // throw; a text that ends there gives an empty string.
    size_t i = word.size();
    while (i < text.size() && IsNameSeparator(text[i]))
        ++i;
    return text.substr(i);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameLetterIgnoringCase(a[i], b[i]))
            return false;
    return true;
}

}  // namespace

int IsNameSeparator(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ':' || c == '=';
}

// Folds only A to Z by arithmetic, so the locale plays no part and bytes outside ASCII match only
// themselves.
int SameLetterIgnoringCase(char a, char b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
}

void TrimSeparators(std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && IsNameSeparator(text[b]))
        ++b;
    // The bound is b, not 0: in a text of separators only, the first loop has moved b to e and the
    // result is empty.
    while (e > b && IsNameSeparator(text[e - 1]))
        --e;
    text = text.substr(b, e - b);
}

// Accepts an abbreviation down to one letter, so "r" gives 2 and "Le:" gives 1. On a return of 0,
// *side keeps its old value.
int ParseSideWord(const char* from, const char* end, int* side)
{
    size_t n = 0;
    while (from + n < end && !IsNameSeparator(from[n]))
        ++n;
    auto prefixOf = [&](const char* word, size_t most) {
        // The upper bound keeps word[i] inside the literal: LEFTY has 5 letters against 4 and
        // fails here before any comparison.
        if (n < 1 || n > most)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (!SameLetterIgnoringCase(from[i], word[i]))
                return false;
        return true;
    };
    if (prefixOf("RIGHT", 5)) {
        *side = 2;
        return 1;
    }
    if (prefixOf("LEFT", 4)) {
        *side = 1;
        return 1;
    }
    return 0;
}

void ClassifyImportText(ImportContext& ctx, std::string& text, uint32_t* flags, double* value)
{
    *flags = 0;
    // Matching runs on the trimmed copy; the caller's text stays as it is until becomes replaces
    // it, so a style, quantity or orientation text keeps its full wording.
    std::string working = text;
    TrimSeparators(working);
    if (working.empty())
        return;
    ImportStore& s = *ctx.store;
    const std::string* dict = ctx.dictionary;
    // The word matches with an empty rest: the text is no dictionary text.
    bool bare = false;
    // Writes rest and bare only on a match; a failed try leaves both as the last match set them.
    auto match = [&](DictionaryWord w, std::string* rest) {
        if (!StartsWith(working, dict[w]))
            return false;
        *rest = Rest(working, dict[w]);
        bare = rest->empty();
        return true;
    };
    std::string rest;
    if (!ctx.detectPass) {
        const std::string& word = dict[DictBaseSizeName];
        const bool starts = StartsWith(working, word);
        // The title alone is the label of a piece drawn in the sample size (our own export
        // writes it so): the piece belongs to the base size.
        if (starts && Rest(working, word).empty()) {
            *flags |= TextBaseSizeName;
            return;
        }
        if (starts || EndsWith(working, word)) {
            *flags |= TextBaseSizeName;
            if (s.baseSizeIndex == -1) {
                std::string size = working.substr(word.size());
                TrimSeparators(size);
                for (size_t i = 0; i < s.sizeNames.size(); ++i) {
                    if (EqualNoCase(s.sizeNames[i], size)) {
                        // Position i is stored as -(i + 2), which keeps clear of the -1 tested
                        // above: position 0 gives -2, position 1 gives -3. Once set, later texts
                        // no longer change it here.
                        s.baseSizeIndex = -(static_cast<int>(i) + 2);
                        break;
                    }
                }
            }
        }
    }
    auto becomes = [&](unsigned flag) {
        text = rest;
        *flags |= flag;
    };
    // Style texts are kept to 31 characters in the store; a longer rest is cut, not refused.
    auto style = [&](std::string& into) {
        into = rest.substr(0, 31);
        *flags |= TextStyle;
    };
    if (match(DictPieceName, &rest)) {
        if (bare)
            return;
        becomes(TextPieceName);
        ctx.namesFromLongTexts = 0;
        return;
    }
    for (auto [w, flag] :
         {std::pair{DictPieceCode, TextPieceCode}, std::pair{DictAnnotation, TextAnnotation}}) {
        if (match(w, &rest)) {
            if (bare)
                return;
            becomes(flag);
            ctx.namesFromLongTexts = 0;
            return;
        }
    }
    if (match(DictBestQuality, &rest)) {
        if (!bare)
            becomes(TextBestQuality);
        return;
    }
    if (match(DictOrientation, &rest)) {
        if (bare)
            return;
        int side = 0;
        if (ParseSideWord(rest.data(), rest.data() + rest.size(), &side)) {
            *value = side;
            *flags |= TextOrientation;
            return;
        }
        // The piece's way in the fabric, as our own export words it on a piece's label: a
        // one-way piece (orientation flag 1) or one laid either way.
        std::string way = rest;
        TrimSeparators(way);
        for (auto [words, flag] : {std::pair{"One way", 1}, std::pair{"Both ways", 0}})
            if (EqualNoCase(way, words)) {
                *value = flag;
                *flags |= TextOrientation;
                return;
            }
    }
    if (!ctx.detectPass && match(DictSizeName, &rest)) {
        if (!bare) {
            becomes(TextSizeName);
            ctx.selectNumberSizeName = 0;
        }
        return;
    }
    if (match(DictMaterial, &rest)) {
        if (!bare)
            becomes(TextMaterial);
        return;
    }
    const std::pair<DictionaryWord, std::string*> styleWords[] = {{DictStyleName, &s.styleName},
                                                                  {DictCreationDate, &s.creationDate},
                                                                  {DictCreationTime, &s.creationTime},
                                                                  {DictAuthor, &s.author}};
    for (const auto& [w, into] : styleWords) {
        if (match(w, &rest)) {
            if (!bare)
                style(*into);
            return;
        }
    }
    if (match(DictUnits, &rest)) {
        if (bare)
            return;
        style(s.unitsText);
        // Only the first letter decides, in either case; a wording that begins otherwise leaves
        // detectedUnits unchanged. rest[0] exists because a bare word has returned above.
        if (rest[0] == 'M' || rest[0] == 'm')
            ctx.detectedUnits = 1;
        else if (rest[0] == 'E' || rest[0] == 'e')
            ctx.detectedUnits = 2;
        return;
    }
    if (match(DictTolerance, &rest)) {
        if (bare)
            return;
        // A tolerance that is no value (nan, inf, beyond any drawing) counts as none.
        double tolerance = 0;
        platform::ScanDecimal(rest, tolerance, platform::kReaderNumberLimit);
        ctx.textTolerance = tolerance;
        style(s.toleranceText);
        return;
    }
    if (match(DictGradeRuleTable, &rest)) {
        if (!bare)
            style(s.gradeRuleName);
        return;
    }
    if (match(DictQuantity, &rest)) {
        if (bare)
            return;
        double q = 0;
        // The number must fill the whole rest: "3" gives 3, while a refused number or one with
        // words after it gives 1.
        const platform::DecimalScan scan = platform::ScanDecimal(rest, q, 32767);
        *value = scan.refused || scan.used != rest.size() ? 1 : q;
        *flags |= TextQuantity;
    }
}
