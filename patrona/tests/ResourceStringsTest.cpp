// Every text the program loads by id is in its resources: the tools' prompts, the menus,
// the dialog templates, the commands' names, the questions it asks and the names of its
// undo steps. A missing id shows as an empty box, a blank prompt or a nameless Undo.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "patrona/canvas/ToolCommands.h"
#include "patrona/shell/ContextMenus.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/resources.h"

namespace resource_strings_test {

namespace fs = std::filesystem;

bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct CSourceFile {
    std::string path;  // relative to the source tree
    std::string text;
    std::vector<std::string> includes;
};

// Named whole numbers of a source: `Name = 1234` in a constant or an enum.
std::map<std::string, int> Constants(const std::string& s)
{
    std::map<std::string, int> out;
    for (size_t i = 0; i < s.size();) {
        if (!(std::isalpha(static_cast<unsigned char>(s[i])) || s[i] == '_') ||
            (i > 0 && IdentChar(s[i - 1]))) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && IdentChar(s[j]))
            ++j;
        const std::string name = s.substr(i, j - i);
        i = j;
        while (j < s.size() && s[j] == ' ')
            ++j;
        if (j + 1 >= s.size() || s[j] != '=' || s[j + 1] == '=')
            continue;
        ++j;
        while (j < s.size() && s[j] == ' ')
            ++j;
        size_t k = j;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])))
            ++k;
        if (k > j && k - j <= 6 && (k == s.size() || (!IdentChar(s[k]) && s[k] != '.')))
            out[name] = std::stoi(s.substr(j, k - j));
    }
    return out;
}

// The program's own sources (its tests left out) and its resource headers.
std::vector<CSourceFile> ProgramSources(const fs::path& root)
{
    std::vector<CSourceFile> files;
    std::vector<fs::directory_entry> entries(fs::recursive_directory_iterator(root / "patrona"), {});
    // The program's resource headers name the templates it opens.
    entries.insert(entries.end(), fs::directory_iterator(root / "resources" / "patrona_res"), {});
    for (const auto& entry : entries) {
        const fs::path& p = entry.path();
        const std::string rel = fs::relative(p, root).generic_string();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h") ||
            rel.find("/tests/") != std::string::npos || rel.find("/testing/") != std::string::npos)
            continue;
        std::ifstream in(p);
        std::stringstream text;
        text << in.rdbuf();
        CSourceFile f{rel, text.str(), {}};
        for (size_t at = 0; (at = f.text.find("#include \"", at)) != std::string::npos;) {
            at += 10;
            f.includes.push_back(f.text.substr(at, f.text.find('"', at) - at));
        }
        files.push_back(std::move(f));
    }
    return files;
}

struct CUse {
    int id;
    std::string where;  // file and call
};

// The ids handed to calls that show a text with no other text to fall back on: prompts,
// undo step names, questions and dialog templates. A name resolves in its own file, then
// in the files it includes; a name the scan cannot resolve (a variable) is left out.
void ScanCalls(const std::vector<CSourceFile>& files, const std::vector<std::string>& calls,
               bool singleArgument, std::vector<CUse>& uses)
{
    std::map<std::string, std::map<std::string, int>> constants;
    for (const CSourceFile& f : files)
        constants[f.path] = Constants(f.text);
    for (const CSourceFile& f : files) {
        auto resolve = [&](const std::string& name) -> int {
            if (std::isdigit(static_cast<unsigned char>(name[0])))
                return std::stoi(name);
            if (auto it = constants[f.path].find(name); it != constants[f.path].end())
                return it->second;
            for (const std::string& inc : f.includes)
                if (auto c = constants.find(inc); c != constants.end())
                    if (auto it = c->second.find(name); it != c->second.end())
                        return it->second;
            return 0;
        };
        const std::string& s = f.text;
        for (const std::string& call : calls) {
            for (size_t at = 0; (at = s.find(call + "(", at)) != std::string::npos;) {
                const bool whole = at == 0 || !IdentChar(s[at - 1]);
                size_t i = at + call.size() + 1;
                at = i;
                if (!whole)
                    continue;
                // A pane number before the id, and casts around it.
                for (const char* skip : {"1, ", "2, ", "static_cast<unsigned>(", "unsigned("})
                    if (s.compare(i, std::strlen(skip), skip) == 0)
                        i += std::strlen(skip);
                size_t j = i;
                while (j < s.size() && IdentChar(s[j]))
                    ++j;
                if (j == i || s.compare(i, 2, "0)") == 0)
                    continue;
                size_t end = j;
                while (end < s.size() && s[end] == ')')
                    ++end;
                if (singleArgument && end == j)
                    continue;
                if (const int id = resolve(s.substr(i, j - i)))
                    uses.push_back({id, f.path + ": " + call + "(" + s.substr(i, j - i) + ")"});
            }
        }
    }
}

// The menu items of a menu resource, popups walked into.
void MenuIds(const std::vector<platform::MenuItem>& items, const std::string& where, std::vector<CUse>& blank)
{
    for (const platform::MenuItem& item : items) {
        if (!item.popup.empty())
            MenuIds(item.popup, where + " > " + item.text, blank);
        else if (item.id != 0 && item.text.empty())
            blank.push_back({item.id, where});
    }
}

enum class Need { Text, String, Template };

// The uses whose resource is not there: a text that is not empty, a string (a pane may be
// meant to start empty), a dialog template.
std::string Missing(const std::vector<CUse>& uses, Need need)
{
    std::ostringstream out;
    for (const CUse& u : uses) {
        const bool there = need == Need::Template ? platform::FindDialogTemplate(u.id) != nullptr
                           : need == Need::String ? platform::LoadResString(u.id).has_value()
                                                  : !platform::ResText(u.id).empty();
        if (!there)
            out << "\n  " << u.id << "  " << u.where;
    }
    return out.str();
}

class ResourceStrings : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start("");
    }
};

TEST_F(ResourceStrings, EveryToolShowsAPrompt)
{
    std::vector<CUse> uses;
    for (int command : ToolCommandIds())
        uses.push_back({ToolStatusText(command), "the prompt of tool command " + std::to_string(command)});
    EXPECT_EQ(Missing(uses, Need::Text), "");
}

// Two tables giving one id two texts: the program would show whichever came last.
TEST_F(ResourceStrings, NoIdHasTwoTexts)
{
    const platform::ResourceModule* module = platform::GetModuleHandle("patrona_res");
    ASSERT_NE(module, nullptr);
    std::ostringstream twice;
    for (int id : module->ConflictingStrings())
        twice << " " << id;
    EXPECT_EQ(twice.str(), "") << "string ids with two texts";
}

TEST_F(ResourceStrings, EveryMenuItemHasAText)
{
    std::vector<CUse> blank;
    const auto* menu = platform::FindMenuResource(MainMenuResource);
    const auto* context = platform::FindMenuResource(ContextMenuResource);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(context, nullptr);
    MenuIds(*menu, "main menu", blank);
    MenuIds(*context, "context menus", blank);
    std::ostringstream empty;
    for (const CUse& u : blank)
        empty << "\n  " << u.id << "  " << u.where;
    EXPECT_EQ(empty.str(), "") << "menu items without text";
}

TEST_F(ResourceStrings, EveryPromptQuestionStepNameAndTemplateExists)
{
    const std::vector<CSourceFile> files = ProgramSources(SourceRoot());
    ASSERT_GT(files.size(), 100u) << SourceRoot();
    std::vector<CUse> texts;
    ScanCalls(files,
              {"SetStatusPaneTextId", "BeginStep", "RecordStep", "AskQuestion", "StepNameFromResource",
               "ResText", "LoadResString", "AskText", "AskInt", "AskLength", "PromptString", "WithStatus",
               "ShowStep"},
              false, texts);
    // Local question helpers take the id alone where they have no text of their own.
    ScanCalls(files, {"Ask", "Warn"}, true, texts);
    // Ids kept in named constants and handed on through tables and helpers.
    for (const CSourceFile& f : files)
        for (const auto& [name, id] : Constants(f.text))
            for (const char* suffix :
                 {"Prompt", "Status", "StatusText", "Question", "StepName", "StepStringId", "UndoStringId"})
                if (name.ends_with(suffix) && !name.starts_with("MessageBox"))
                    texts.push_back({id, f.path + ": " + name});
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(Missing(texts, Need::String), "") << "texts loaded by id that the resources do not hold";

    std::vector<CUse> templates;
    ScanCalls(files, {"CLumDialog", "FindDialogTemplate"}, false, templates);
    ASSERT_FALSE(templates.empty());
    EXPECT_EQ(Missing(templates, Need::Template), "") << "dialog templates the resources do not hold";
}

// Every id the code keeps in a `...StringId` constant is a text of the program's string
// table: such ids are loaded with a fallback text in the code, so a missing one shows the
// English fallback in every language and goes unnoticed.
TEST_F(ResourceStrings, EveryNamedStringIdHasAText)
{
    const std::vector<CSourceFile> files = ProgramSources(SourceRoot());
    ASSERT_GT(files.size(), 100u) << SourceRoot();
    std::vector<CUse> ids;
    for (const CSourceFile& f : files)
        for (const auto& [name, id] : Constants(f.text))
            if (name.ends_with("StringId"))
                ids.push_back({id, f.path + ": " + name});
    ASSERT_GT(ids.size(), 100u);
    EXPECT_EQ(Missing(ids, Need::Text), "") << "string ids named in the code without a text";
}

}  // namespace resource_strings_test
