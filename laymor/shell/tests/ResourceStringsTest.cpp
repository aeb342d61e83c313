// Every text the marker program loads by id is in laymor_res: a missing id shows as an
// empty message, a blank pane or a nameless title.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/SourceTree.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

namespace fs = std::filesystem;

// Scans the text of the program's sources for ids given to the string loaders and looks each one
// up in the loaded resource module. Constants from the shared header are gathered first, then each
// source adds its own, and call arguments are resolved against the combined map. This is plain
// text matching, not parsing, so an argument that can't be read as a number or a known name drops
// out silently.
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A file that can't be opened gives an empty string, not an error, so a wrong header path leaves
// its names unresolved and shows up as fewer uses.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Named whole numbers of a source: `Name = 1234` in a constant or an enum.
void AddConstants(const std::string& s, std::map<std::string, int>& out)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (!(std::isalpha(static_cast<unsigned char>(s[i])) || s[i] == '_') ||
            (i > 0 && IdentChar(s[i - 1])))
            continue;
        size_t j = i;
        while (j < s.size() && IdentChar(s[j]))
            ++j;
        const std::string name = s.substr(i, j - i);
        size_t k = j;
        while (k < s.size() && s[k] == ' ')
            ++k;
        if (k + 1 >= s.size() || s[k] != '=' || s[k + 1] == '=') {
            i = j;
            continue;
        }
        ++k;
        while (k < s.size() && s[k] == ' ')
            ++k;
        size_t e = k;
        while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e])))
            ++e;
        // Six digits at most keep stoi within int. The character after the digits must end the
        // number: `0x1F` stops at x and `1.5` at the point, so neither is stored as 0 or 1.
        if (e > k && e - k <= 6 && (e == s.size() || (!IdentChar(s[e]) && s[e] != '.')))
            out[name] = std::stoi(s.substr(k, e - k));
        // Going on from the end of the name, not of the value, lets `A = B = 3` still record B.
        i = j;
    }
}

struct Use {
    int id;
    std::string where;
};

// The ids the program's own sources (tests left out) hand to the string loaders; a name
// resolves in the file or in laymor_res.h, a name it cannot resolve (a variable) is left out.
std::vector<Use> LoadedStringIds(const fs::path& root)
{
    std::map<std::string, int> shared;
    AddConstants(ReadAll(root / "resources" / "laymor_res" / "laymor_res.h"), shared);
    std::vector<Use> uses;
    for (const auto& entry : fs::recursive_directory_iterator(root / "laymor")) {
        const fs::path& p = entry.path();
        const std::string rel = fs::relative(p, root).generic_string();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h") ||
            rel.find("/tests/") != std::string::npos || rel.find("/testing/") != std::string::npos)
            continue;
        const std::string s = ReadAll(p);
        // A fresh copy per file lets its own value override the shared one without leaking into
        // the next file.
        std::map<std::string, int> own = shared;
        AddConstants(s, own);
        for (const std::string call : {"ResText(", "LoadResString(s.ResourceModule, "}) {
            for (size_t at = 0; (at = s.find(call, at)) != std::string::npos;) {
                const bool whole = at == 0 || !IdentChar(s[at - 1]);
                size_t i = at + call.size(), j = i;
                // Moved on before the checks below, since a `continue` with `at` unchanged would
                // find the same call forever.
                at = i;
                while (j < s.size() && IdentChar(s[j]))
                    ++j;
                // Accepts a lone name or number: `ResText(id + 1)` and a declaration's
                // `ResText(int id)` stop at a space and are skipped.
                if (!whole || j == i || s[j] != ')')
                    continue;
                const std::string name = s.substr(i, j - i);
                int id = 0;
                if (std::isdigit(static_cast<unsigned char>(name[0])))
                    id = std::stoi(name);
                else if (auto it = own.find(name); it != own.end())
                    id = it->second;
                if (id != 0)
                    uses.push_back({id, rel + ": " + call + name + ")"});
            }
        }
    }
    return uses;
}

TEST(ResourceStringsTest, EveryStringIdTheMarkerProgramLoadsIsInLaymorRes)
{
    const platform::ResModule res = LoadLaymorRes();
    ASSERT_NE(res, nullptr);
    const std::vector<Use> uses = LoadedStringIds(platform::testing::SourceRoot());
    // Without this floor, a scan that found nothing would pass the loop below unnoticed.
    ASSERT_GT(uses.size(), 10u);
    for (const Use& u : uses) {
        const std::string* text = res->FindString(u.id);
        EXPECT_TRUE(text != nullptr && !text->empty()) << u.where << ": string " << u.id << " is missing";
    }
    // The tool bars' titles too.
    for (const LaymorToolBarDef& bar : LaymorToolBars())
        EXPECT_NE(res->FindString(bar.titleString), nullptr) << bar.defaultTitle;
}

// The lookups above are satisfied by one text per id, so a clash needs its own check.
TEST(ResourceStringsTest, NoStringIdIsGivenTwoTexts)
{
    const platform::ResModule res = LoadLaymorRes();
    ASSERT_NE(res, nullptr);
    EXPECT_TRUE(res->ConflictingStrings().empty());
}

}  // namespace
