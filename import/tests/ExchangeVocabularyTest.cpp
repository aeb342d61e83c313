// The import's [Dictionary] settings are the exchange vocabulary's words: each once, under
// its key, with its default label.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "import/settings/ImportSettings.h"
#include "plotter/exchange/ExchangeDictionary.h"

namespace {

TEST(ExchangeVocabulary, TheDictionarySettingsHoldEveryWordOnceWithItsDefault)
{
    // Equal counts, no key twice and a successful lookup of every word together rule out a missing
    // or an extra setting.
    ASSERT_EQ(DictionaryKeys().size(), size_t(DictionaryWordCount));
    std::set<std::string> keys;
    for (const SettingKey& k : DictionaryKeys())
        EXPECT_TRUE(keys.insert(k.key).second) << k.key << " twice";
    for (const DictionaryWordKey& w : DictionaryWordKeys) {
        SCOPED_TRACE(w.key);
        const SettingKey& k = ImportSetting(DictionarySection, w.key);
        EXPECT_STREQ(k.def, w.def);
        EXPECT_STREQ(k.section, DictionarySection);
    }
    // The array is indexed by the word's constant. The loop goes through the keys and would pass
    // with two rows swapped; these lines, taken by index, would not if one of their rows moved.
    EXPECT_STREQ(DictionaryWordKeys[DictGradeRuleTable].def, "Grade Rule Table");
    EXPECT_STREQ(DictionaryWordKeys[DictPieceCode].key, "PieceCode");
    EXPECT_STREQ(DictionaryWordKeys[DictPieceCode].def, "Category");
}

}  // namespace
