/*
 * Runs a batch file of statements introduced by '@' and turns their text into requests.
 * RunBatchStream opens the file and calls ReadBatchStatement in a loop; that gathers and echoes
 * one statement and gives it to ExecuteBatchStatement, which handles PAUSE itself and passes other
 * commands with their parameter text to the caller's executor. The Read...Request functions parse
 * such text through ReadBatchParameters and report what they refuse. All share the state from
 * Batch(): message file, statement counter, resume index and error flag. A run stopped midway goes
 * on when RunBatchStream is called again; EndBatchAfterItsNesting closes one whose last statement
 * was still nesting.
 */
#include "laymor/orders/BatchFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/StateReset.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

namespace fs = std::filesystem;

namespace {

constexpr int kApplicationTitle = 10051;

// The pointer is cleared after closing because a null messages is what the rest of the code tests:
// Put then drops its text, and a second call does nothing.
void CloseMessages()
{
    BatchState& b = Batch();
    if (b.messages != nullptr)
        std::fclose(b.messages);
    b.messages = nullptr;
}

// The file has to be closed before the state is overwritten, as the assignment would lose the only
// handle to it.
void ResetBatch()
{
    CloseMessages();
    Batch() = BatchState{};
}

// The casts to unsigned char are needed: toupper is undefined for the negative values a plain char
// can hold. Comparing the sizes first keeps std::equal from reading past the shorter text.
bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

std::string Trim(std::string s)
{
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.back())))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(i);
}

// Without a message file the text is dropped, so callers need not test for one.
void Put(const std::string& text)
{
    if (std::FILE* f = Batch().messages)
        std::fwrite(text.data(), 1, text.size(), f);
}

// True while output belongs to this run. When a run resumes at index 3, statements 0 to 2 were
// echoed before the interruption, so they and their comments are not written again.
bool Due() { return Batch().messages != nullptr && Batch().BatchStatementIndex >= Batch().BatchResumeIndex; }

// The echo of a statement: "@" and lines of at most 70 characters.
void Echo(const std::string& statement)
{
    // An empty statement still gives a line with the bare "@", so the echo shows every statement
    // that was read.
    std::string text = "@" + statement;
    for (std::size_t at = 0; at < text.size() || at == 0; at += kBatchEchoWidth) {
        Put(text.substr(at, kBatchEchoWidth) + "\n");
        if (text.empty())
            break;
    }
}

// Opening a file is not enough of a test, since on some systems a folder can be opened for reading
// too; the file type is checked first.
bool Readable(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

// Mode "ab" proves that the file can be written without cutting its contents, which "wb" would do.
// It would also create a missing file, so existence is tested before.
bool Writable(const std::string& path)
{
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status))
        return false;
    if (!fs::is_regular_file(status))
        return false;
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

// Tells whether a new file may be placed here: the name is still free and its folder exists. A
// bare name has an empty folder part and counts as being in the current one. Nothing is created by
// the test.
bool Creatable(const std::string& path)
{
    std::error_code ec;
    if (fs::exists(path, ec))
        return false;
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() || fs::is_directory(folder, ec);
}

// The single file of the folder whose name equals the path's ignoring case.
std::string CaseInsensitiveMatch(const std::string& path, bool* ambiguous)
{
    const fs::path p(path);
    fs::path folder = p.parent_path();
    const std::string name = p.filename().string();
    if (name.empty())
        return {};
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec)
        return {};
    std::string found;
    int count = 0;
    // A folder of very many files is looked through only so far.
    int looked = 0;
    // The form of increment that takes an error code is used so that a folder that fails during
    // the listing ends the search instead of throwing.
    for (; it != fs::directory_iterator() && looked < 100000; it.increment(ec), ++looked) {
        if (ec)
            break;
        if (SameText(it->path().filename().string(), name)) {
            ++count;
            found = it->path().string();
        }
    }
    // With both A.mrk and a.mrk in the folder, a request for A.MRK has no single answer. The
    // caller is told through ambiguous and gets an empty name, not whichever file the listing gave
    // last.
    if (count > 1) {
        if (ambiguous != nullptr)
            *ambiguous = true;
        return {};
    }
    return count == 1 ? found : std::string();
}

// "job." needs the test of its last character: std::filesystem gives it the extension ".", which
// is not empty. A name like ".ini" counts as having no extension.
bool HasNoExtension(const std::string& path)
{
    const fs::path p(path);
    const std::string name = p.filename().string();
    return !name.empty() && (name.back() == '.' || p.extension().empty());
}

// A closing dot is removed first, so "job." and "job" both become "job.dsp" and not "job..dsp".
std::string WithExtension(const std::string& path, const char* extension)
{
    std::string s = path;
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s + "." + extension;
}

// A statement's parameters as a mutable copy, and the reading of one name = value.
bool MatchParameter(const char* token, const char* tokenEnd, const BatchParameterName& name,
                    std::string* value, const char** rest)
{
    // Either spelling may be null or empty, meaning there is none. Such a name must be passed over
    // here, because MatchWord would accept an empty word for a blank token.
    const bool named =
        (name.shortName != nullptr && *name.shortName != '\0' &&
         MatchWord(token, tokenEnd, name.shortName)) ||
        (name.longName != nullptr && *name.longName != '\0' && MatchWord(token, tokenEnd, name.longName));
    if (!named)
        return false;
    const char* p = tokenEnd;
    while (*p == ' ')
        ++p;
    // A name without '=' is no match even if the word is known. ReadBatchParameters then stops at
    // it, which ReadOpenRequest relies on to find its bare mode word.
    if (*p != '=')
        return false;
    ++p;
    while (*p == ' ')
        ++p;
    if (*p == '\0')
        return false;
    // A value runs to the next token end, so it may hold blanks and slashes: in "FILE=/jobs/a
    // b.mrk /LOG=NO" it is "/jobs/a b.mrk". An empty value is refused below, so readers may look
    // at the first character of any value they receive.
    const char* end = FindTokenEnd(p);
    if (end == p)
        return false;
    std::string v(p, end);
    *value = v;
    if (*end == '\0')
        *rest = end;
    else if (*end == ' ')
        *rest = end + 1;  // at the '/', which the next separator skips
    else
        *rest = end + 1;
    return true;
}

}  // namespace

// One state for the whole program, built at the first call. The functions here reach it through
// this reference and do not take it as a parameter, so two runs cannot go on side by side.
BatchState& Batch()
{
    static BatchState state;
    return state;
}
VELMORA_STATE_RESET(Document, ResetBatch);

std::string BatchText(int id) { return platform::ResText(id); }

// The text is cut to 79 characters before the word is added, so the word itself is not shortened.
// The error flag is set even without a message file or text, because it is what stops the
// statements that follow from being executed.
void WriteBatchMessage(const std::string& word, int messageId, bool error)
{
    BatchState& b = Batch();
    const std::string text = BatchText(messageId).substr(0, 79);
    if (b.messages != nullptr && !text.empty())
        Put(text + word + "\n");
    if (error)
        b.BatchErrorSeen = 1;
}

// While nesting goes on between or after the statements, the message file is closed. A warning
// raised then is kept in pendingWarnings, which the resumed run or EndBatchAfterItsNesting writes.
// Otherwise it goes straight to Put.
void WriteBatchWarning(const std::string& text)
{
    if (text.empty())
        return;
    BatchState& b = Batch();
    if (b.messages == nullptr && (b.BatchWaitingForNesting || b.nestingEndsRun) &&
        !b.BatchMessagePath.empty())
        b.pendingWarnings += "### " + text + "\n";
    else
        Put("### " + text + "\n");
}

// ---------------------------------------------------------------- grammar

bool SkipParameterSeparator(const char** cursor)
{
    // Steps over blanks, at most one '/', and blanks again, so " /FILE" and "FILE" both end at the
    // F. False means the text is used up; the cursor is moved in either case.
    const char* p = *cursor;
    while (*p == ' ')
        ++p;
    if (*p == '/')
        ++p;
    while (*p == ' ')
        ++p;
    *cursor = p;
    return *p != '\0';
}

// A '/' ends a token only after a blank, which lets paths stand inside a value: "a/b.mrk /LOG"
// ends before the blank, not at the first slash. '=', ',' and ';' end it anywhere. The result
// points at the ending character, or at the closing null.
const char* FindTokenEnd(const char* text)
{
    const char* p = text;
    for (; *p != '\0'; ++p) {
        if (*p == ' ' && p[1] == '/')
            return p;
        if (*p == '=' || *p == ',' || *p == ';')
            return p;
    }
    return p;
}

// The whole token must equal the word, ignoring case and trailing blanks: "file " matches FILE,
// while "FI" and "FILES" do not. Abbreviations therefore have to be listed as words of their own.
bool MatchWord(const char* begin, const char* end, const char* word)
{
    const char* p = begin;
    const char* w = word;
    while (p < end && *p != '\0') {
        if (*w == '\0') {
            while (p < end && *p != '\0') {
                if (*p != ' ')
                    return false;
                ++p;
            }
            return true;
        }
        if (std::toupper(static_cast<unsigned char>(*p)) != std::toupper(static_cast<unsigned char>(*w)))
            return false;
        ++p;
        ++w;
    }
    return *w == '\0';
}

// Reads name = value pairs in the order of the text; name in the result is the index into names,
// so callers switch on positions in their lists. Reading ends at the first token that does not
// fit: its text goes to unknown, its place to restOut, and the pairs before it are still returned.
// An empty unknown means that everything was read.
std::vector<BatchParameter> ReadBatchParameters(const char* text,
                                                const std::vector<BatchParameterName>& names,
                                                std::string* unknown, const char** restOut)
{
    std::vector<BatchParameter> out;
    const char* cursor = text;
    if (unknown != nullptr)
        unknown->clear();
    // Every pass takes one parameter or stops: the cursor always moves on.
    while (SkipParameterSeparator(&cursor)) {
        const char* end = FindTokenEnd(cursor);
        bool matched = false;
        // The first entry of the list that fits wins, and a failed try leaves the cursor alone, so
        // the next name is tested against the same token.
        for (std::size_t i = 0; i < names.size() && !matched; ++i) {
            std::string value;
            const char* rest = cursor;
            if (MatchParameter(cursor, end, names[i], &value, &rest)) {
                out.push_back({static_cast<int>(i), value});
                cursor = rest;
                matched = true;
            }
        }
        if (!matched) {
            if (unknown != nullptr) {
                *unknown = Trim(std::string(cursor, end));
                // For a text such as "=5" the token itself is empty. Its first character is
                // reported instead, since callers take an empty unknown for success.
                if (unknown->empty())
                    *unknown = std::string(cursor, std::min<std::size_t>(std::strlen(cursor), 1));
            }
            if (restOut != nullptr)
                *restOut = cursor;
            return out;
        }
    }
    if (restOut != nullptr)
        *restOut = cursor;
    return out;
}

// The value must begin with the word, and the places from there up to width must be blank; beyond
// width it may hold anything. With DXF and width 3, "DXF2000" fits. With ME and width 4, "METER"
// fails at its third letter and needs a row of its own.
bool MatchListWord(const std::string& value, const char* word, int width)
{
    const std::size_t n = std::strlen(word);
    if (value.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(value[i])) !=
            std::toupper(static_cast<unsigned char>(word[i])))
            return false;
    for (std::size_t i = n; i < static_cast<std::size_t>(std::max(width, 0)) && i < value.size(); ++i)
        if (value[i] != ' ')
            return false;
    return true;
}

bool BatchYes(const std::string& value) { return !value.empty() && (value[0] == 'Y' || value[0] == 'y'); }

// Text without a number reads as 0, and "12abc" as 12, so callers that must tell a typed 0 from a
// word check the text as well. The lower bound is one above the smallest 32-bit int, which leaves
// the result negatable.
int BatchInt(const std::string& value)
{
    const long v = std::strtol(value.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, -2147483647L, 2147483647L));
}

// strtod also accepts "inf" and "nan" and returns infinity for too large a number. These become 0,
// so later comparisons and products work on finite input.
double BatchReal(const std::string& value)
{
    const double v = std::strtod(value.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

// ---------------------------------------------------------------- files

int CheckFileAccess(std::string& path, const char* defaultExtension, int forWrite, bool* ambiguous)
{
    // The tries run from the most literal to the most lenient: the path as written, then with the
    // default extension, then each of these ignoring case. For "job" and "dsp" that is job,
    // job.dsp, and at last a JOB or Job.DSP found in the folder. path is changed to the name that
    // worked.
    if (path.empty())
        return 0;
    const auto test = [forWrite](const std::string& p) { return forWrite ? Writable(p) : Readable(p); };
    if (test(path))
        return 1;
    const bool defaulted = defaultExtension != nullptr && *defaultExtension != '\0' && HasNoExtension(path);
    if (defaulted) {
        const std::string with = WithExtension(path, defaultExtension);
        if (test(with)) {
            path = with;
            return 1;
        }
    }
    // A file missing as written: its one match ignoring case.
    bool several = false;
    for (const std::string& candidate :
         defaulted ? std::vector<std::string>{path, WithExtension(path, defaultExtension)}
                   : std::vector<std::string>{path}) {
        std::error_code ec;
        // A candidate that exists under this very spelling has already failed the test, for
        // example because it is a folder. Another file whose name differs in case must not take
        // its place.
        if (fs::exists(candidate, ec))
            continue;
        const std::string match = CaseInsensitiveMatch(candidate, &several);
        if (!match.empty() && test(match)) {
            path = match;
            return 1;
        }
    }
    // With several matches none is chosen, and for writing no further spelling is created beside
    // them.
    if (several) {
        if (ambiguous != nullptr)
            *ambiguous = true;
        return 0;
    }
    // From here path carries the default extension even if the result is 0, so a caller that
    // reports the name shows the completed one. For writing, this is also the file that would be
    // created.
    if (defaulted)
        path = WithExtension(path, defaultExtension);
    if (!forWrite)
        return 0;
    return Creatable(path) ? 1 : 0;
}

std::string NormalizeBatchPath(const std::string& value)
{
    // "C:\jobs\a.mrk" becomes "/jobs/a.mrk". The backslashes have to be turned first, so that the
    // path functions see separators on every platform.
    std::string s = Trim(value);
    std::replace(s.begin(), s.end(), '\\', '/');
    // A drive letter of the old system's paths has no meaning here.
    if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':')
        s = s.substr(2);
    if (s.empty())
        return s;
    fs::path p(s);
    // A relative name is taken from the folder of the batch file, not from the current directory,
    // so a batch file finds its neighbours wherever the program was started. BatchFilePath must be
    // set before a request is read.
    if (p.is_relative()) {
        const fs::path folder = fs::path(Batch().BatchFilePath).parent_path();
        if (!folder.empty())
            p = folder / p;
    }
    std::string out = p.lexically_normal().string();
    // A name that ends in '.' keeps it: it asks for the default extension.
    if (s.back() == '.' && (out.empty() || out.back() != '.'))
        out += '.';
    return out;
}

// ---------------------------------------------------------------- the interpreter

bool FindBatchCommand(const std::string& word, BatchCommand* command)
{
    // Each row lists the full spellings accepted for one command, with nullptr filling unused
    // places. MatchWord wants the whole word, so "EXP" and "EXPORT" are found and "EXPO" is not.
    static const struct {
        const char* words[3];
        BatchCommand command;
    } kTable[] = {
        {{"-", "PAU", "PAUSE"}, BatchCommand::Pause},
        {{"SET", nullptr, nullptr}, BatchCommand::Set},
        {{"UNI", "UNIT", nullptr}, BatchCommand::Unit},
        {{"NEW", nullptr, nullptr}, BatchCommand::New},
        {{"OPE", "OPEN", nullptr}, BatchCommand::Open},
        {{"SAV", "SAVE", nullptr}, BatchCommand::Save},
        {{"DSN", "DES", "DESIGN"}, BatchCommand::Design},
        {{"IMP", "IMPORT", nullptr}, BatchCommand::Import},
        {{"EXP", "EXPORT", nullptr}, BatchCommand::Export},
        {{"PLO", "PLOTTER", nullptr}, BatchCommand::Plotter},
        {{"MRK", "MAR", "MARKER"}, BatchCommand::Marker},
        {{"CLE", "CLEAR", nullptr}, BatchCommand::Clear},
        {{"GLO", "GLOBAL", nullptr}, BatchCommand::Global},
        {{"NES", "NEST", nullptr}, BatchCommand::Nest},
        {{"DIS", "DISPLAY", nullptr}, BatchCommand::Display},
    };
    const char* begin = word.c_str();
    const char* end = begin + word.size();
    for (const auto& row : kTable)
        for (const char* w : row.words)
            if (w != nullptr && MatchWord(begin, end, w)) {
                *command = row.command;
                return true;
            }
    return false;
}

// The text is one parameter value and so ends at a comma: "/MSG=Load fabric, then go" gives "Load
// fabric". What cannot be read is passed over without a message, and no MSG gives an empty text.
std::string ReadPauseText(const std::string& text)
{
    std::string unknown;
    const std::vector<BatchParameter> p = ReadBatchParameters(text.c_str(), {{"", "MSG"}}, &unknown);
    return p.empty() ? std::string() : p.front().value;
}

void ExecuteBatchStatement(const std::string& statement, const BatchExecutor& execute)
{
    BatchState& b = Batch();
    // After the first error the remaining statements are still read and echoed, but each gets a
    // message in place of its execution, as it may depend on the one that failed.
    if (b.BatchErrorSeen) {
        WriteBatchMessage("", kBatchStatementAfterError, false);
        return;
    }
    if (statement.empty())
        return;
    const char* begin = statement.c_str();
    // The command word ends at a blank too: the word of UNIT may follow it without '/'.
    const char* end = FindTokenEnd(begin);
    // For "UNIT CM" the token would run to the end of the text; cutting at the blank leaves the
    // word UNIT and the parameters " CM". "OPEN /FILE=a.mrk" is divided at the same place.
    if (const char* blank = std::strchr(begin, ' '); blank != nullptr && blank < end)
        end = blank;
    const std::string word(begin, end);
    BatchCommand command{};
    if (!FindBatchCommand(word, &command)) {
        WriteBatchMessage(Trim(word), kBatchWrongCommand, true);
        return;
    }
    const std::string parameters(end);
    // PAUSE does not reach the executor. Clearing BatchRunning makes RunBatchStream stop after
    // this statement, and the text is kept for the box it then shows.
    if (command == BatchCommand::Pause) {
        b.BatchRunning = 0;
        b.BatchPauseText = ReadPauseText(parameters);
        return;
    }
    if (execute)
        execute(command, parameters);
}

// Gathers the characters up to the next '@' or the end of the file, then echoes and runs them.
// With skipHeader, what stands before the first '@' is dropped, apart from comments, which are
// copied to the messages. The result is false once no statement is to follow.
bool ReadBatchStatement(std::FILE* stream, bool skipHeader, const BatchExecutor& execute)
{
    BatchState& b = Batch();
    std::string statement;
    // Starting as if after a blank drops leading blanks, so the command word begins at the first
    // character. It also folds runs of blanks and line breaks into a single blank.
    bool lastBlank = true;
    bool atEnd = false;
    for (;;) {
        // The result stays an int: as a char, byte 0xFF could not be told from EOF.
        const int c = std::fgetc(stream);
        if (c == EOF) {
            atEnd = true;
            break;
        }
        // The first '@' after a header opens a statement; a later one closes the current statement
        // and is used up, so the next call begins right behind it.
        if (c == '@') {
            if (!skipHeader)
                break;
            skipHeader = false;
            lastBlank = true;
            continue;
        }
        // A comment reaches to the end of its line and is copied behind ";;; ". It is consumed in
        // a loop of its own, so an '@' or a second ';' inside it has no effect on the statement.
        if (c == ';') {
            const bool due = Due();
            if (due)
                Put(";;; ");
            int d = 0;
            for (;;) {
                d = std::fgetc(stream);
                if (d == EOF)
                    break;
                if (due)
                    Put(std::string(1, static_cast<char>(d)));
                if (d == '\n')
                    break;
            }
            // The file ended inside the comment. The missing line break is added to keep the next
            // message on its own line, and what was gathered before the comment still runs.
            if (d == EOF) {
                if (due)
                    Put("\n");
                atEnd = true;
                break;
            }
            // The line break that ended the comment counts as one.
            if (!skipHeader && !lastBlank) {
                statement += ' ';
                lastBlank = true;
            }
            if (!skipHeader && statement.size() >= kBatchStatementLimit)
                break;
            continue;
        }
        if (skipHeader)
            continue;
        const char ch = (c == '\n' || c == '\r') ? ' ' : static_cast<char>(c);
        if (ch == ' ' && lastBlank)
            continue;
        statement += ch;
        lastBlank = ch == ' ';
        // The limit ends a statement as '@' does, so a file without any '@' after its header
        // cannot fill the memory. What follows is read as the next statement.
        if (statement.size() >= kBatchStatementLimit)
            break;
    }
    // A header without any '@': nothing to run.
    if (skipHeader)
        return false;
    // Echoed before it runs, so that the messages it causes stand below it in the file.
    if (Due())
        Echo(statement);
    // A statement starting with '!' ends the batch before the end of the file. The resume index
    // goes back to 0, so the next run starts from the top.
    if (!statement.empty() && statement[0] == '!') {
        b.BatchResumeIndex = 0;
        return false;
    }
    // In a resumed run the statements below the index have been carried out already. They are read
    // and counted, to keep the numbering, but not executed.
    if (b.BatchStatementIndex >= b.BatchResumeIndex) {
        // A statement's trailing blank is not part of it.
        std::string run = statement;
        while (!run.empty() && run.back() == ' ')
            run.pop_back();
        ExecuteBatchStatement(run, execute);
    }
    // The last statement has no '@' behind it and has just been run above. Index 0 marks the file
    // as read to its end.
    if (atEnd) {
        b.BatchResumeIndex = 0;
        return false;
    }
    return true;
}

// The caller sets BatchFilePath and BatchRunning first; with BatchRunning at 0 the loop would stop
// after one statement. pump is called after each statement that has another behind it, and notice
// shows the box of a pause. Either may be empty.
void RunBatchStream(const BatchExecutor& execute, const BatchPump& pump, const BatchNotice& notice)
{
    BatchState& b = Batch();
    // A run resumes only the file it was interrupted in.
    if (b.BatchResumeIndex > 0 && b.ResumeFile != b.BatchFilePath)
        b.BatchResumeIndex = 0;
    std::FILE* stream = std::fopen(b.BatchFilePath.c_str(), "rb");
    if (stream == nullptr) {
        b.BatchRunning = 0;
        return;
    }
    CloseMessages();
    // A resumed run adds to the message file of its first part, while a new run starts it afresh.
    // "wb" in both cases would lose what was written before the interruption.
    if (!b.BatchMessagePath.empty())
        b.messages = std::fopen(b.BatchMessagePath.c_str(), b.BatchResumeIndex > 0 ? "ab" : "wb");
    // The warnings held back during the nesting come first, as they arose before anything this
    // part will write. They are cleared in any case, so a new run does not inherit those of
    // another.
    if (b.BatchResumeIndex > 0)
        Put(b.pendingWarnings);
    b.pendingWarnings.clear();
    b.BatchErrorSeen = 0;
    b.BatchStatementIndex = 0;
    // A run that continues is no longer waiting: its end is written.
    b.BatchWaitingForNesting = 0;
    b.nestingEndsRun = false;
    bool first = true;
    for (;;) {
        const bool more = ReadBatchStatement(stream, first, execute);
        first = false;
        if (!more)
            break;
        // Counted after the statement has run, so during execution the index is the statement's
        // own number from 0, and here it is the number of statements done.
        ++b.BatchStatementIndex;
        if (pump)
            pump();
        // Tested after pump, so a stop made there also takes effect before the next statement is
        // read.
        if (b.BatchRunning)
            continue;
        // A stop for nesting is part of the run and stays quiet. Any other stop is a pause or a
        // cancellation: it is written to the messages and shown, with the pause text on the first
        // line if there is one.
        if (!b.BatchWaitingForNesting) {
            WriteBatchMessage("", kBatchCancelled, false);
            std::string box = b.BatchPauseText;
            const std::string interrupted = BatchText(kBatchInterrupted);
            if (!interrupted.empty())
                box += (box.empty() ? "" : "\n") + interrupted;
            box = box.substr(0, 254);
            if (!box.empty() && notice)
                notice(box);
        }
        // With three statements done the index is 3, and the next run of the same file passes over
        // 0 to 2. The file name is kept beside it, since the number means nothing for another
        // file.
        b.BatchResumeIndex = b.BatchStatementIndex;
        b.ResumeFile = b.BatchFilePath;
        break;
    }
    // The last statement's nesting goes on after the end of the file: the end is written
    // after it, with what it has to say.
    const bool endsOnNesting = b.BatchWaitingForNesting && b.BatchResumeIndex == 0;
    if (b.messages != nullptr) {
        if (!b.BatchWaitingForNesting)
            WriteBatchMessage("", kBatchEndOfStream, false);
        CloseMessages();
    }
    std::fclose(stream);
    b.BatchRunning = 0;
    // The waiting flag outlives this function only if the run was interrupted and can be resumed.
    // endsOnNesting had to be worked out before, because it reads the flag cleared here.
    if (b.BatchResumeIndex != b.BatchStatementIndex || b.BatchResumeIndex == 0)
        b.BatchWaitingForNesting = 0;
    b.nestingEndsRun = endsOnNesting;
}

// To be called when a nesting has finished. It does something only if that nesting was the last
// statement of a run; the flag is cleared first, so a second call has no effect.
void EndBatchAfterItsNesting()
{
    BatchState& b = Batch();
    if (!b.nestingEndsRun)
        return;
    b.nestingEndsRun = false;
    const std::string said = b.pendingWarnings;
    b.pendingWarnings.clear();
    // An open message file belongs to a run in progress, so nothing is written into it. Otherwise
    // the file closed by RunBatchStream is opened again to append the held warnings and then the
    // end line, in that order.
    if (b.BatchMessagePath.empty() || b.messages != nullptr)
        return;
    b.messages = std::fopen(b.BatchMessagePath.c_str(), "ab");
    if (b.messages == nullptr)
        return;
    Put(said);
    WriteBatchMessage("", kBatchEndOfStream, false);
    CloseMessages();
}

// ---------------------------------------------------------------- the commands' parameters

bool BatchSettableSection(const std::string& section)
{
    // SET may change settings in these sections and no others. The comparison ignores case but
    // takes the whole name, so "dxf" passes and "DXF2" does not.
    static const char* const kAllowed[] = {"Import", "Dictionary", "DXF", "IGES", "AAMA"};
    for (const char* s : kAllowed)
        if (SameText(section, s))
            return true;
    return false;
}

// The checks go from the form of the statement to its content: unknown names, missing key or
// value, section, key name. The first that fails writes its message, which also sets the error
// flag, and the rest are not tried.
bool ReadSetRequest(const std::string& text, SetRequest* out)
{
    std::string unknown;
    const auto p = ReadBatchParameters(text.c_str(),
                                       {{"SEC", "SECTION"}, {"KEY", "KEYWORD"}, {"VAL", "VALUE"}}, &unknown);
    if (!unknown.empty()) {
        WriteBatchMessage(unknown, kBatchWrongSet, true);
        return false;
    }
    // The numbers are positions in the name list above: 0 section, 1 key, 2 value. Changing the
    // order of that list means changing this line.
    for (const BatchParameter& v : p)
        (v.name == 0 ? out->section : v.name == 1 ? out->key : out->value) = Trim(v.value);
    if (out->key.empty() || out->value.empty()) {
        WriteBatchMessage("", kBatchKeywordsMissing, true);
        return false;
    }
    if (!BatchSettableSection(out->section)) {
        WriteBatchMessage(out->section, kBatchWrongSet, true);
        return false;
    }
    if (const std::string problem = platform::SettingsKeyNameProblem(out->key); !problem.empty()) {
        WriteBatchMessage(out->key + " (" + problem + ")", kBatchWrongSet, true);
        return false;
    }
    return true;
}

bool ReadUnitRequest(const std::string& text, int* unit)
{
    // The unit is a bare word, not a name = value pair, so it is read with the token functions
    // directly: "UNIT CM" and "UNIT /CM" give the same. unit is left alone if the word is not
    // found.
    const char* cursor = text.c_str();
    if (!SkipParameterSeparator(&cursor)) {
        WriteBatchMessage("", kBatchKeywordsMissing, true);
        return false;
    }
    const char* end = FindTokenEnd(cursor);
    static const struct {
        const char* word;
        int unit;
    } kUnits[] = {{"CM", 2},   {"MM", 1}, {"ME", 6},   {"METR", 6}, {"IN", 3},
                  {"INCH", 3}, {"FE", 4}, {"FEET", 4}, {"YA", 5},   {"YARD", 5}};
    for (const auto& u : kUnits)
        if (MatchWord(cursor, end, u.word)) {
            *unit = u.unit;
            return true;
        }
    WriteBatchMessage(Trim(std::string(cursor, end)), kBatchWrongUnit, true);
    return false;
}

// The numbers are those ReadUnitRequest gives out. The default covers 2 as well as any number
// outside the list.
const char* BatchUnitSettingName(int unit)
{
    switch (unit) {
    case 1: return "mm";
    case 3: return "inches";
    case 4: return "feet";
    case 5: return "yards";
    case 6: return "meters";
    default: return "cm";
    }
}

bool ReadOpenRequest(const std::string& text, OpenRequest* out)
{
    const char* cursor = text.c_str();
    if (!SkipParameterSeparator(&cursor)) {
        WriteBatchMessage("", kBatchKeywordsMissing, true);
        return false;
    }
    // unknown is no error by itself here: in "OPEN /FILE=a.mrk /MERGE" the reading stops at MERGE,
    // which has no '=', and rest points to it. Only a text that does not start with a readable
    // FILE is refused.
    std::string unknown;
    const char* rest = nullptr;
    const auto p = ReadBatchParameters(cursor, {{"FI", "FILE"}}, &unknown, &rest);
    if (p.empty()) {
        WriteBatchMessage(unknown, kBatchWrongOpen, true);
        return false;
    }
    out->path = NormalizeBatchPath(p.front().value);
    // The word after the file selects the mode.
    const char* w = rest;
    // MV and MVERT give -1, ME and MERGE 1. Any other word is passed over, and mode keeps the
    // value the caller put there.
    if (SkipParameterSeparator(&w)) {
        const char* end = FindTokenEnd(w);
        if (MatchWord(w, end, "MV") || MatchWord(w, end, "MVERT"))
            out->mode = -1;
        else if (MatchWord(w, end, "ME") || MatchWord(w, end, "MERGE"))
            out->mode = 1;
    }
    return true;
}

bool ReadSaveRequest(const std::string& text, SaveRequest* out)
{
    std::string unknown;
    const auto p = ReadBatchParameters(text.c_str(), {{"FI", "FILE"}, {"LO", "LOG"}}, &unknown);
    for (const BatchParameter& v : p) {
        // LOG is switched off by NO alone, in any case; every other value switches it on. A
        // missing FILE is not refused here: path then stays as the caller set it.
        if (v.name == 0)
            out->path = NormalizeBatchPath(v.value);
        else
            out->log = SameText(Trim(v.value), "NO") ? 0 : 1;
    }
    if (!unknown.empty()) {
        WriteBatchMessage(unknown, kBatchWrongSave, true);
        return false;
    }
    return true;
}

std::string NumberedBatchName(const std::string& markerPath, int* counter,
                              const std::function<bool(const std::string&)>& exists)
{
    // The number replaces the end of the name, which is first filled with '-' to eight characters.
    // With "run.dsp" and a counter of 100 the first try is "run---99.dsp"; if that exists the
    // counter drops to 99 and "run---98.dsp" follows. A longer name such as "summer2024" loses its
    // last characters instead.
    const fs::path base = markerPath.empty() ? fs::path("backup.dsp") : fs::path(markerPath);
    std::string stem = base.stem().string();
    if (stem.size() < 8)
        stem.append(8 - stem.size(), '-');
    // Each pass lowers the counter: the names run out only past the int's range.
    for (int guard = 0; guard < 1000000; ++guard) {
        const std::string number = std::to_string(*counter - 1);
        std::string name = stem;
        if (number.size() >= name.size())
            name = number;
        else
            name.replace(name.size() - number.size(), number.size(), number);
        const std::string candidate = (base.parent_path() / (name + base.extension().string())).string();
        // The counter is not lowered for the name returned. The next call tries that name again
        // and moves on if the file has been written by then.
        if (!exists(candidate))
            return candidate;
        --*counter;
    }
    return {};
}

bool ReadDesignRequest(const std::string& text, DesignRequest* out)
{
    std::string unknown;
    const auto p = ReadBatchParameters(text.c_str(),
                                       {{"FI", "FILE"},
                                        {"SE", "SEAM"},
                                        {"OR", "ORDER"},
                                        {"MA", "MATERIAL"},
                                        {"SI", "SIZE"},
                                        {"QU", "QUANTITY"}},
                                       &unknown);
    if (!unknown.empty()) {
        WriteBatchMessage(unknown, kBatchWrongDesign, true);
        return false;
    }
    // A size or material longer than a style keeps would be cut into another one: its
    // pieces, or none, would be read in place of the ones asked for.
    for (const BatchParameter& v : p) {
        const std::string t = Trim(v.value);
        // Indexes 3 and 4 are MATERIAL and SIZE in the list above. The other parameters have no
        // limit, for which npos stands. This pass comes before anything is stored, so a refused
        // statement leaves *out as it was.
        const std::size_t most = v.name == 3 ? 31 : v.name == 4 ? 15 : std::string::npos;
        if (t.size() > most) {
            WriteBatchMessage(std::string(v.name == 3 ? "MATERIAL=" : "SIZE=") + t + " (" +
                                  std::to_string(t.size()) + " characters; a style keeps at most " +
                                  std::to_string(most) + ")",
                              kBatchWrongDesign, true);
            return false;
        }
    }
    for (const BatchParameter& v : p) {
        switch (v.name) {
        case 0: out->path = NormalizeBatchPath(v.value); break;
        case 1: {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(v.value[0])));
            out->seam = c == 'C' ? 0 : c == 'S' ? 1 : c == 'I' ? 3 : c == 'E' ? 4 : 2;
            break;
        }
        case 2: out->order = BatchInt(v.value); break;
        case 3: out->material = Trim(v.value).substr(0, 31); break;
        case 4:
            // A size starts with quantity 1, and a QUANTITY behind it changes the latest size:
            // "SIZE=38 /QU=2 /SIZE=40" gives 38 twice and 40 once. A QUANTITY before any size is
            // ignored.
            if (out->sizes.size() < 600)
                out->sizes.push_back({Trim(v.value).substr(0, 15), 1});
            break;
        default:
            if (!out->sizes.empty())
                out->sizes.back().second = BatchInt(v.value);
            break;
        }
    }
    if (out->path.empty()) {
        WriteBatchMessage("", kBatchKeywordsMissing, true);
        return false;
    }
    return true;
}

namespace {

// One accepted format word with the width MatchListWord checks, the format number and the file
// extension. Import and export have tables of their own and their numbers differ: IGES is 10 in
// the import table and 4 in the export one, so a number must not be carried from one to the other.
struct ImportFormatRow {
    const char* word;
    int width;
    int format;
    const char* extension;
};
constexpr ImportFormatRow kImportFormats[] = {
    {"HPGL", 4, 6, "hpg"},  {"CADL", 4, 2, "cdl"},  {"DXF", 3, 1, "dxf"},  {"DFT", 3, 3, "dft"},
    {"GERB", 4, 4, "nc"},   {"IGES", 4, 10, "igs"}, {"AAMA", 4, 5, "aam"}, {"AAM", 3, 5, "aam"},
    {"ASTM", 4, 13, "d13"}, {"DES", 3, 0, "DSN"},
};

}  // namespace

bool ReadImportRequest(const std::string& text, const BatchState& state, BatchImportRequest* out)
{
    // The request starts from the defaults kept in the state, and parameters given in the
    // statement override them. The format has its fallback at the end, because whether one was
    // given is known only then.
    out->material = state.BatchImportMaterial;
    out->writeDesign = state.BatchImportWriteDesign;
    out->sizes = state.BatchImportSizes;
    std::string unknown;
    const auto p = ReadBatchParameters(text.c_str(),
                                       {{"Q", "QUA"},
                                        {"QU", "QUANTITY"},
                                        {"SC", "SCALE"},
                                        {"MT", "M"},
                                        {"MA", "MATERIAL"},
                                        {"GB", "GBUF"},
                                        {"GD", "GDIR"},
                                        {"GM", "GMIR"},
                                        {"DSN", "DS"},
                                        {"CL", "CLEAR"},
                                        {"CLE", "CLEA"},
                                        {"SZ", "SIZ"},
                                        {"SI", "SIZES"},
                                        {"UN", "UNIT"},
                                        {"FM", "F"},
                                        {"FO", "FORMAT"},
                                        {"FI", "FILE"}},
                                       &unknown);
    // A wrong unit or format is noted and the loop goes on, so one run reports all the wrong
    // values of the statement. The refusal comes after the loop.
    bool error = false;
    for (const BatchParameter& v : p) {
        switch (v.name) {
        case 0:
        case 1: out->quantity = BatchInt(v.value); break;
        case 2: out->scale = BatchReal(v.value); break;
        case 3:
        case 4:
            out->material = Trim(v.value).substr(0, 31);
            out->materialGiven = true;
            break;
        case 5: {
            const double g = BatchReal(v.value);
            // A gap this small is reported but does not stop the batch; the request goes on as if
            // GBUF had not been given.
            if (g <= 0.001) {
                WriteBatchMessage(Trim(v.value), kBatchIgnoreGbuf, false);
            } else {
                out->gbuf = g;
                out->gbufApplied = true;
            }
            break;
        }
        case 6: {
            const std::string t = Trim(v.value);
            const int g = BatchInt(t);
            // Translates 0, 1, 2 and 4 into the codes 15, 1, 2 and 3; code 0 marks all else. The
            // zero is compared as text since BatchInt also returns 0 for a word. A value outside
            // the list is reported and ignored, unlike in ReadGlobalRequest, which refuses the
            // statement.
            const int code = t == "0" ? 15 : g == 1 ? 1 : g == 2 ? 2 : g == 4 ? 3 : 0;
            if (code == 0 || (g == 0 && t != "0"))
                WriteBatchMessage(t, kBatchIgnoreGdir, false);
            else
                out->gdir = code;
            break;
        }
        case 7: {
            const std::string t = Trim(v.value);
            const int g = BatchInt(t);
            // "abc" reads as 0 too, so 0 counts only when the text is exactly "0". Otherwise a
            // word would silently set the mirror mode.
            if (g < 0 || g > 2 || (g == 0 && t != "0"))
                WriteBatchMessage(t, kBatchIgnoreGmir, false);
            else
                out->gmir = g;
            break;
        }
        case 8: out->writeDesign = BatchYes(v.value) ? 1 : 0; break;
        case 9:
        case 10: out->clear = BatchYes(v.value) ? 1 : 0; break;
        case 11:
        case 12: out->sizes = BatchYes(v.value) ? 1 : 0; break;
        case 13: {
            // The widths decide between similar words: METER fails on the ME row, whose third and
            // fourth places must be blank, and fits the row after it. The test of found makes the
            // first fitting row the one that counts.
            static const struct {
                const char* word;
                int width, unit;
            } kUnits[] = {{"CM", 2, 2},   {"MM", 2, 1}, {"ME", 4, 6},   {"METER", 5, 6}, {"IN", 4, 3},
                          {"INCH", 4, 3}, {"FE", 4, 4}, {"FEET", 4, 4}, {"YA", 4, 5},    {"YARD", 4, 5}};
            bool found = false;
            for (const auto& u : kUnits)
                if (!found && MatchListWord(v.value, u.word, u.width)) {
                    out->unit = u.unit;
                    found = true;
                }
            if (!found) {
                WriteBatchMessage(Trim(v.value), kBatchWrongImportUnit, true);
                error = true;
            }
            break;
        }
        case 14:
        case 15: {
            bool found = false;
            for (const ImportFormatRow& f : kImportFormats)
                if (!found && MatchListWord(v.value, f.word, f.width)) {
                    out->format = f.format;
                    out->extension = f.extension;
                    found = true;
                }
            if (!found) {
                WriteBatchMessage(Trim(v.value), kBatchWrongImportFormat, true);
                error = true;
            }
            break;
        }
        default: out->path = NormalizeBatchPath(v.value); break;
        }
    }
    if (!unknown.empty()) {
        WriteBatchMessage(unknown, kBatchWrongImport, true);
        return false;
    }
    if (error)
        return false;
    if (out->path.empty()) {
        WriteBatchMessage("", kBatchKeywordsMissing, true);
        return false;
    }
    // A negative format means the statement named none. Number and extension are taken from the
    // state together, so that they belong to the same format.
    if (out->format < 0) {
        out->format = state.BatchImportFormat;
        out->extension = state.BatchImportExtension;
    }
    return true;
}

// unitFactor turns lengths of the statement into the program's unit and is applied to the spline
// step and the arc bulge. Scales and counts have no unit and are stored as read.
bool ReadExportRequest(const std::string& text, double unitFactor, ExportRequest* out)
{
    std::string unknown;
    const auto p = ReadBatchParameters(text.c_str(),
                                       {{"FM", "F"},
                                        {"FO", "FORMAT"},
                                        {"FI", "FILE"},
                                        {"X", "XSC"},
                                        {"Y", "YSC"},
                                        {"NS", "NSPLINE"},
                                        {"NA", "NARC"},
                                        {"SP", "SPST"},
                                        {"ARCN", "ARCNUM"},
                                        {"ARCB", "ARCBULGE"}},
                                       &unknown);
    static const ImportFormatRow kFormats[] = {
        {"DXF", 3, 1, "dxf"},  {"IGES", 4, 4, "igs"}, {"AAMA", 4, 5, "aam"},
        {"CADL", 4, 2, "cdl"}, {"NST", 4, 3, "nst"},
    };
    bool error = false;
    for (const BatchParameter& v : p) {
        switch (v.name) {
        case 0:
        case 1: {
            bool found = false;
            for (const ImportFormatRow& f : kFormats)
                if (!found && MatchListWord(v.value, f.word, f.width)) {
                    out->format = f.format;
                    out->extension = f.extension;
                    found = true;
                }
            if (!found) {
                WriteBatchMessage(Trim(v.value), kBatchWrongExportFormat, true);
                error = true;
            }
            break;
        }
        case 2: out->path = NormalizeBatchPath(v.value); break;
        case 3: out->xScale = BatchReal(v.value); break;
        case 4: out->yScale = BatchReal(v.value); break;
        case 5: out->noSpline = BatchYes(v.value); break;
        case 6: out->noArc = BatchYes(v.value); break;
        case 7: out->splineStep = BatchReal(v.value) * unitFactor; break;
        case 8: out->arcNumber = BatchInt(v.value); break;
        default: out->arcBulge = BatchReal(v.value) * unitFactor; break;
        }
    }
    if (!unknown.empty()) {
        WriteBatchMessage(unknown, kBatchWrongExport, true);
        return false;
    }
    if (error)
        return false;
    // No row of the table uses 0, so format 0 means that none was given. Unlike an import, an
    // export has no default format to fall back on.
    if (out->path.empty() || out->format == 0) {
        WriteBatchMessage("", kBatchKeywordsMissing, true);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- plotting parameters

namespace {

// Settings must hold the whole word "Yes", whereas BatchYes, used for statements, looks only at
// the first letter.
bool YesText(const std::string& v) { return SameText(Trim(v), "Yes"); }

std::string Plotter(const char* key, const char* def)
{
    return platform::GetProfileString(platform::kVelmoraIni, "Plotter", key, def, 260);
}

}  // namespace

std::vector<std::string> ReadTramorPlotterNames(const std::string& file)
{
    // The list has eight entries whatever happens, empty ones for a missing file or name, so
    // callers may index it from 0 to 7. Entry 0 comes from section "pltr1", as the sections count
    // from 1.
    std::vector<std::string> names(8);
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec))
        return names;
    const std::string full = fs::absolute(file, ec).string();
    for (int i = 0; i < 8; ++i)
        names[static_cast<std::size_t>(i)] =
            platform::GetProfileString(full, "pltr" + std::to_string(i + 1), "pltrname", "", 260)
                .substr(0, 14);
    return names;
}

void ReadPlotSettings(PlotRequest* r, const std::string& description, double length, double width)
{
    *r = PlotRequest{};
    // *r has just been reset as a whole, so description must not refer to a string inside it: it
    // would be empty by now.
    r->title = description;
    r->markerLength = length;
    r->markerWidth = width;
    r->copies = 1;
    r->flags = r->alerts = 0;
    r->reserved1 = 0;
    r->reserved2 = 30000;
    // Two separate bit words are filled, chosen by alert: 0x1 is AlertStart in alerts but OnePage
    // in flags. The one column marks the settings that are on with "1"; the others need "Yes".
    const struct {
        const char* key;
        unsigned bit;
        bool alert;
        bool one;  // "1" rather than "Yes"
    } kBits[] = {{"AlertStart", 0x1, true, false},
                 {"AlertEnd", 0x2, true, false},
                 {"RemoveEnd", 0x4, true, false},
                 {"NetWorkTramor", 0x8, true, false},
                 {"PlotCont", 0x10, false, false},
                 {"PlotFrames", 0x40, false, false},
                 {"PlotStatusLine", 0x20, false, false},
                 {"AutoMotionOpt", 0x100, false, false},
                 {"OnePage", 0x1, false, false},
                 {"LastFA", 0x2000, false, false},
                 {"WholePieces", 0x4000, false, false},
                 {"ColorsSizes", 0x8000, false, false},
                 {"OptCutOrder", 0x10000, false, false},
                 {"PlotHeaderStatus", 0x20000, false, false},
                 {"PlotBumpLines", 0x80000, false, true},
                 {"PlotSplices", 0x1000000, false, true},
                 {"PlotRulers", 0x2000000, false, true},
                 {"PlotStripes", 0x100000, false, true},
                 {"M70", 0x800, false, false}};
    for (const auto& k : kBits) {
        const std::string v = Plotter(k.key, "");
        const bool on = k.one ? Trim(v) == "1" : YesText(v);
        if (on)
            (k.alert ? r->alerts : r->flags) |= k.bit;
    }
    if (YesText(Plotter("UseQMX", "")))
        r->notQmx = 0;
    r->bulge = BatchReal(Plotter("Bulge", "0.02"));
    r->xScale = BatchReal(Plotter("ScaleFactorX", "1"));
    r->yScale = BatchReal(Plotter("ScaleFactorY", "1"));
    const std::string page = Trim(Plotter("PageFormat", ""));
    r->pageFormat = SameText(page, "SP") ? 2 : SameText(page, "MP") ? 1 : 0;
    const int number = BatchInt(Plotter("NumDefPlotter", "-1"));
    r->plotterNumber = number;
    r->outputManagerFile = Plotter("TramorIniFile", "");
    r->outputManager = 0;
    // CheckFileAccess may rewrite the name it is given, by adding the extension or correcting the
    // case. It works on a copy, so outputManagerFile keeps the name as set.
    std::string file = r->outputManagerFile;
    if (!CheckFileAccess(file, "ini", 0))
        return;
    r->outputManager = number >= 0 ? 1 : 0;
    // A negative number still names a plotter, but with the output manager off. The complement
    // maps -1 to 0 and -3 to 2, so the settings of the section below are read either way; -1 leads
    // to "pltr1".
    const int n = number >= 0 ? number : ~number;
    const std::vector<std::string> names = ReadTramorPlotterNames(file);
    if (n >= 0 && n < 8)
        r->plotterName = names[static_cast<std::size_t>(n)];
    const std::string section = "pltr" + std::to_string(n + 1);
    const auto get = [&](const char* key, const char* def) {
        return platform::GetProfileString(file, section, key, def, 260);
    };
    // A missing or zero Colors entry would mean no pen at all, so at least one is kept.
    r->pens = std::max(1, BatchInt(get("Colors", "0")));
    if (SameText(Trim(get("FormFeed", "")), "Man"))
        r->flags |= 0x8;
    if (SameText(Trim(get("Origin", "")), "Cen"))
        r->flags |= 0x2;
    const struct {
        const char* key;
        unsigned bit;
    } kYes[] = {{"built_in_font", 0x4},
                {"CRLF", 0x400},
                {"Bite", 0x1000},
                {"UseHeader", 0x200000},
                {"UseFooter", 0x400000}};
    for (const auto& k : kYes)
        if (YesText(get(k.key, "")))
            r->flags |= k.bit;
    r->header = get("Header-51", "").substr(0, 79);
    r->footer = get("Footer-51", "").substr(0, 79);
    r->biteOffset = BatchReal(get("BiteOffset", "0"));
    r->pageLength = BatchReal(get("PageX", "116"));
    r->pageWidth = BatchReal(get("PageY", "182"));
    r->fontSize = BatchReal(get("DefaultFontSize", "0.8"));
    r->minLine = BatchReal(get("MinPlotLine", "0"));
    r->gap = BatchReal(get("GapAfterPlot", "0"));
    r->yOffset = BatchReal(get("Yoffset", "0"));
    r->minSplineSegment = BatchReal(get("MinPlotSplineSegment", "0"));
    r->fontFile = Plotter("FontFile", "").substr(0, 259);
}

int PlotDeviceOfWord(const std::string& value, std::string* extension)
{
    static const struct {
        const char* word;
        int width;
        const char* longForm;
        int longWidth;
        int device;
        const char* extension;
    } kDevices[] = {
        {"DMPL", 4, "DM-PL", 5, 10, "dmp"},
        {"CYB", 3, "Cybrid Plotter", 14, 12, "cyb"},
        {"CYBCUT", 6, "CYBRID CUTTER-PLOTTER cybrid", 21, 13, "cyb"},
        {"IOLS", 4, nullptr, 0, 20, "iol"},
        {"HPGL", 4, "HP-GL", 5, 30, "hpg"},
        {"HP2", 3, "HP-GL 2", 7, 40, "hp2"},
        {"ARISTO", 6, "Aristomat Cutter", 16, 39, "hpa"},
        {"ZUND", 4, "Zund (PN, LC) Cutter", 20, 72, "hpz"},
        {"WILD", 4, "WILD Plotter", 12, 70, "wil"},
        {"WLDPL", 5, "WILD Cutter/Plotter", 19, 71, "wil"},
        {"HPTEC", 5, nullptr, 0, 31, "hpt"},
        {"HPGEN", 5, "HP-GL GENERIC", 13, 32, "hpg"},
        {"APGL", 4, "AP-GL GERBER PLOTTER", 20, 33, "ggt"},
        {"AP700", 5, "AP 700 PLOTTER", 14, 34, "ggt"},
        {"GERB", 4, "GEBER CYTTER", 13, 51, "gbr"},
        {"CEDGE", 5, "CUTTING EDGE CUTTER", 20, 53, "nc"},
        {"TAKA", 4, "Takaoka Cutter", 14, 54, "nc"},
        {"EAST", 4, "Eastman Cutter", 14, 91, "cmd"},
        {"EIA", 3, nullptr, 0, 60, "eia"},
        {"MICRO", 5, "MicroJet", 8, 80, "std"},
        {"LECTRA", 6, "Lectra Flat Bed Plotter", 23, 86, "lec"},
        {"Mutoh", 5, nullptr, 0, 42, "hp2"},
        {nullptr, 0, "Saffor Printer/Plotter", 22, 82, "mnd"},
    };
    // The short word is tried before the long form in each row, and the first row that fits gives
    // the device. "hpgl" gives 30 with the extension "hpg". For an unknown word the result is 0,
    // which callers take as no device, and extension is left unchanged.
    for (const auto& d : kDevices)
        if ((d.word != nullptr && MatchListWord(value, d.word, d.width)) ||
            (d.longForm != nullptr && MatchListWord(value, d.longForm, d.longWidth))) {
            if (extension != nullptr)
                *extension = d.extension;
            return d.device;
        }
    return 0;
}

bool ReadPlotterRequest(const std::string& text, double f, PlotRequest* r)
{
    // The parameter names in the order of their handling below.
    static const std::vector<BatchParameterName> kNames = {
        {"FM", "F"},
        {"FO", "FORMAT"},
        {"FI", "FILE"},
        {"", "NOTE"},
        {"FONT", "FONTFILE"},
        {"FONTSIZE", "FSIZE"},
        {"X", "XSC"},
        {"Y", "YSC"},
        {"", "PGX"},
        {"", "PGY"},
        {"MINLINE", "LINE"},
        {"", "GAP"},
        {"SP", "SPST"},
        {"ARCB", "ARCBULGE"},
        {"SC", "SCALE"},
        // alert bits 15..18
        {"ALS", "ALSTART"},
        {"ALE", "ALEND"},
        {"RME", "RMEND"},
        {"NET", "NETWORK"},
        // flag bits 19..
        {"ONEP", "ONEPAGE"},
        {"", "CEN0"},
        {"", "BIF"},
        {"MAN", "MANFF"},
        {"OVER", "OVERLAP"},
        {"STAT", "STATUS"},
        {"BORD", "BORDER"},
        {"AUTOMOTION", "MOT"},
        {"CR", "CRLF"},
        {"", "M70"},
        {"", "BITE"},
        {"LAST", "LASTFA"},
        {"WHOLE", "WholePieces"},
        {"COLORS", "ColorsSizes"},
        {"OPTC", "OptCutOrder"},
        {"PLOTHS", "PlotHeaderStatus"},
        {"", "USEHEAD"},
        {"", "USEFOOT"},
        // "1" bits 38..41
        {"PLOTBL", "PlotBumpLines"},
        {"PLOTST", "PlotStripes"},
        {"PLOTS", "PlotSplices"},
        {"PLOTR", "PlotRulers"},
        // 42..
        {"QMX", "USEQMX"},
        {"OFF", "OFFSET"},
        {"YOFF", "YOFFSET"},
        {"HEAD", "HEADER"},
        {"FOOT", "FOOTER"},
        {"TRAM", "TRAMOR"},
        {"PEN", "PENNUM"},
        {"COP", "COPIES"},
        {"", "OPT"},
    };
    // Entry i belongs to name 19 + i of the list above, so the two must stay in step. STATUS is
    // name 24, hence entry 5, 0x20, the bit that ReadPlotSettings sets for PlotStatusLine. A name
    // added in the middle of the list would shift every number used below.
    static const unsigned kYesBits[] = {0x1,    0x2,    0x4,     0x8,     0x10,     0x20,
                                        0x40,   0x100,  0x400,   0x800,   0x1000,   0x2000,
                                        0x4000, 0x8000, 0x10000, 0x20000, 0x200000, 0x400000};
    // The same scheme from name 37 on: PLOTST is name 38 and takes entry 1, 0x100000.
    static const unsigned kOneBits[] = {0x80000, 0x100000, 0x1000000, 0x2000000};
    std::string unknown;
    const auto p = ReadBatchParameters(text.c_str(), kNames, &unknown);
    bool error = false;
    // The request is expected to hold the settings already, and the statement is laid over them.
    // Yes/no parameters therefore also clear their bit, so that "NO" can switch off what the
    // settings turned on.
    for (const BatchParameter& v : p) {
        const int n = v.name;
        const std::string t = Trim(v.value);
        if (n <= 1) {
            std::string extension;
            const int device = PlotDeviceOfWord(v.value, &extension);
            if (device == 0) {
                WriteBatchMessage(t, kBatchWrongPlotterFormat, true);
                error = true;
            } else {
                r->device = device;
                r->extension = extension;
            }
        } else if (n == 2) {
            r->path = NormalizeBatchPath(v.value);
        } else if (n == 3) {
            r->title = v.value;
        } else if (n == 4) {
            r->fontFile = NormalizeBatchPath(v.value).substr(0, 259);
        } else if (n == 5) {
            // Lengths multiplied by f are converted from the unit of the statement; the scales
            // beside them are plain factors.
            r->fontSize = BatchReal(t) * f;
        } else if (n == 6) {
            r->xScale = BatchReal(t);
        } else if (n == 7) {
            r->yScale = BatchReal(t);
        } else if (n == 8) {
            r->pageLength = BatchReal(t) * f;
        } else if (n == 9) {
            r->pageWidth = BatchReal(t) * f;
        } else if (n == 10) {
            r->minLine = BatchReal(t) * f;
        } else if (n == 11) {
            r->gap = BatchReal(t) * f;
        } else if (n == 12) {
            r->minSplineSegment = BatchReal(t) * f;
        } else if (n == 13) {
            r->bulge = BatchReal(t) * f;
        } else if (n == 14) {
            r->pageFormat = MatchListWord(t, "SPG", 3) ? 2 : MatchListWord(t, "MPG", 3) ? 1 : 0;
        } else if (n >= 15 && n <= 18) {
            // Names 15 to 18 follow the order of the four alert bits, so the bit comes from the
            // position: RMEND is 17 and gives 1 << 2, the 0x4 of RemoveEnd.
            const unsigned bit = 1u << (n - 15);
            r->alerts = BatchYes(t) ? (r->alerts | bit) : (r->alerts & ~bit);
        } else if (n >= 19 && n <= 36) {
            const unsigned bit = kYesBits[n - 19];
            r->flags = BatchYes(t) ? (r->flags | bit) : (r->flags & ~bit);
        } else if (n >= 37 && n <= 40) {
            const unsigned bit = kOneBits[n - 37];
            r->flags = t == "1" ? (r->flags | bit) : (r->flags & ~bit);
        } else if (n == 41) {
            r->notQmx = BatchYes(t) ? 0 : 1;
        } else if (n == 42) {
            r->biteOffset = BatchReal(t);
        } else if (n == 43) {
            r->yOffset = BatchReal(t);
        } else if (n == 44) {
            r->header = v.value.substr(0, 79);
        } else if (n == 45) {
            r->footer = v.value.substr(0, 79);
        } else if (n == 46) {
            r->outputManager = t == "1" ? 1 : 0;
        } else if (n == 47) {
            r->pens = BatchInt(t);
        } else if (n == 48) {
            r->copies = BatchInt(t);
        }
    }
    if (!unknown.empty()) {
        WriteBatchMessage(unknown, kBatchWrongPlotter, true);
        return false;
    }
    if (error)
        return false;
    // The settings supply neither value, so both have to come from the statement.
    if (r->path.empty() || r->device == 0) {
        WriteBatchMessage("", kBatchKeywordsMissing, true);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- marker commands

bool ReadMarkerRequest(const std::string& text, MarkerRequest* r)
{
    std::string unknown;
    const auto p = ReadBatchParameters(text.c_str(),
                                       {{"MA", "MATERIAL"},
                                        {"PL", "PLY"},
                                        {"FV", "FULLVIEW"},
                                        {"LN", "LEN"},
                                        {"LE", "LENGTH"},
                                        {"HI", "HEI"},
                                        {"HE", "HEIGHT"},
                                        {"XO", "XORIGIN"},
                                        {"YO", "YORIGIN"},
                                        {"XE", "XEND"},
                                        {"YE", "YEND"}},
                                       &unknown);
    if (!unknown.empty()) {
        WriteBatchMessage(unknown, kBatchWrongMarker, true);
        return false;
    }
    // A length or height given must be a size: a sheet of none (a typing slip, a word for a
    // number) would leave every placed piece off the marker.
    for (const BatchParameter& v : p)
        if (v.name >= 3 && v.name <= 6 && !(BatchReal(Trim(v.value)) > 0.0)) {
            WriteBatchMessage(std::string(v.name <= 4 ? "LENGTH=" : "HEIGHT=") + Trim(v.value),
                              kBatchWrongMarker, true);
            return false;
        }
    for (const BatchParameter& v : p) {
        const std::string t = Trim(v.value);
        switch (v.name) {
        case 0: r->material = t.substr(0, 79); break;
        case 1: r->plies = BatchInt(t); break;
        // Only N and Y are taken; any other letter leaves fullView as it was. A value that Trim
        // has emptied is looked at as a blank.
        case 2: {
            const char c =
                static_cast<char>(std::toupper(static_cast<unsigned char>(t.empty() ? ' ' : t[0])));
            if (c == 'N')
                r->fullView = 0;
            else if (c == 'Y')
                r->fullView = 1;
            break;
        }
        case 3:
        // Lengths and origins are stored as the statement gives them; no unit factor is applied in
        // this function.
        case 4: r->length = BatchReal(t); break;
        case 5:
        case 6: r->height = BatchReal(t); break;
        case 7: r->xOrigin = BatchReal(t); break;
        case 8: r->yOrigin = BatchReal(t); break;
        case 9: r->xEnd = BatchReal(t); break;
        default: r->yEnd = BatchReal(t); break;
        }
    }
    return true;
}

// Fields are filled as the parameters are read, so after a refused SIDE, GDIR or GMIR the earlier
// ones are already in *r. The request is to be used only if the result is true.
bool ReadGlobalRequest(const std::string& text, GlobalRequest* r)
{
    std::string unknown;
    const auto p = ReadBatchParameters(text.c_str(),
                                       {{"ST", "STYLE"},
                                        {"CO", "CODE"},
                                        {"MA", "MATERIAL"},
                                        {"QU", "QUANTITY"},
                                        {"TO", "TOOL"},
                                        {"HT", "HTOOL"},
                                        {"IT", "ITOOL"},
                                        {"NT", "NTYPE"},
                                        {"NM", "HMODE"},
                                        {"PM", "PMODE"},
                                        {"SI", "SIDE"},
                                        {"GB", "GBUF"},
                                        {"GD", "GDIR"},
                                        {"GM", "GMIR"}},
                                       &unknown);
    if (!unknown.empty()) {
        WriteBatchMessage(unknown, kBatchWrongGlobal, true);
        return false;
    }
    // Looks up the whole word, ignoring case, and returns other if it is not in the list. Short
    // forms are therefore entries of their own.
    const auto oneOf = [](const std::string& v, std::initializer_list<std::pair<const char*, int>> list,
                          int other) {
        for (const auto& [word, value] : list)
            if (SameText(v, word))
                return value;
        return other;
    };
    for (const BatchParameter& v : p) {
        const std::string t = Trim(v.value);
        switch (v.name) {
        case 0:
            r->style = t.substr(0, 32);
            r->styleGiven = true;
            break;
        case 1:
            r->code = t.substr(0, 31);
            r->codeGiven = true;
            break;
        case 2:
            r->material = t.substr(0, 32);
            // MATERIAL=0 stores the text but counts as no material given.
            r->materialGiven = t != "0";
            break;
        case 3: r->quantity = BatchInt(t); break;
        case 4: r->tool = t; break;
        case 5: r->holeTool = t; break;
        case 6: r->internalTool = t; break;
        case 7:
            r->notchKind = oneOf(t, {{"T", 10}, {"V", 11}, {"I", 12}, {"L", 13}, {"U", 15}, {"P", 16}}, -1);
            break;
        case 8:
            r->notchMode =
                oneOf(t, {{"D", 1}, {"DRAW", 1}, {"C", 0}, {"CUT", 0}, {"P", 4}, {"PUNCH", 4}}, -1);
            break;
        case 9:
            r->pointMode = oneOf(t,
                                 {{"D", 1},
                                  {"DRAW", 1},
                                  {"C", 0},
                                  {"CUT", 0},
                                  {"DR", 2},
                                  {"DRILL", 2},
                                  {"ADR", 3},
                                  {"ADRILL", 3}},
                                 -1);
            break;
        case 10: {
            // The values are bits: left 1, right 2, X flip 4, Y flip 8. The two-letter words add
            // them up, so LB is 1 + 4 = 5 and RY is 2 + 8 = 10.
            const int side = oneOf(t,
                                   {{"L", 1},
                                    {"LEFT", 1},
                                    {"R", 2},
                                    {"RIGHT", 2},
                                    {"B", 4},
                                    {"BOTH", 4},
                                    {"X", 4},
                                    {"XFLIP", 4},
                                    {"Y", 8},
                                    {"YFLIP", 8},
                                    {"LB", 5},
                                    {"LX", 5},
                                    {"RB", 6},
                                    {"RX", 6},
                                    {"LY", 9},
                                    {"RY", 10}},
                                   -1);
            // A side outside the list would take every piece's side flags away.
            if (side < 0) {
                WriteBatchMessage("SIDE=" + t, kBatchWrongGlobal, true);
                return false;
            }
            r->side = side;
            break;
        }
        case 11:
            r->gbufGiven = true;
            r->gbuf = BatchReal(t);
            break;
        case 12: {
            const int g = BatchInt(t);
            // Demanding digits alone separates a typed 0 from a word, which BatchInt reads as 0
            // too, and refuses "2x" and negative numbers. The accepted numbers get the same codes
            // as GDIR of an import: 0 gives 15 and 4 gives 3.
            const bool number = !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
            const int code = !number ? -1 : g == 0 ? 15 : g == 1 ? 1 : g == 2 ? 2 : g == 4 ? 3 : -1;
            // Outside the list every piece would turn one way only.
            if (code < 0) {
                WriteBatchMessage("GDIR=" + t, kBatchWrongGlobal, true);
                return false;
            }
            r->orientation = code;
            break;
        }
        default: {
            const int g = BatchInt(t);
            const bool number = !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
            // The digit test already excludes a minus sign, so an upper bound is enough to keep
            // the value within 0 to 2.
            if (!number || g > 2) {
                WriteBatchMessage("GMIR=" + t, kBatchWrongGlobal, true);
                return false;
            }
            r->mirror = g;
            break;
        }
        }
    }
    return true;
}

bool ReadNestRequest(const std::string& text, NestRequest* r)
{
    std::string unknown;
    const auto p = ReadBatchParameters(
        text.c_str(), {{"AL", "ALGORITHM"}, {"TIM", "TIME"}, {"UNL", "UNLIMIT"}, {"BUN", "BUNDLES"}},
        &unknown);
    // The reading ends at a name NEST does not know; the run goes on without what follows.
    if (!unknown.empty())
        WriteBatchWarning("NEST knows no parameter " + unknown + ": it and those after it are left out");
    for (const BatchParameter& v : p) {
        const std::string t = Trim(v.value);
        switch (v.name) {
        case 0: {
            static const struct {
                const char* word;
                NestAlgorithm algorithm;
            } kWords[] = {{"QUICK", NestAlgorithm::Quick},   {"QUALITY", NestAlgorithm::Quality},
                          {"NESTER", NestAlgorithm::Nester}, {"TEXTILE", NestAlgorithm::Textile},
                          {"MATCH", NestAlgorithm::Match},   {"COMPACT", NestAlgorithm::Compact}};
            r->algorithmWord = t;
            r->algorithm = NestAlgorithm::None;
            // The full word or exactly its first three letters is accepted: "QUALITY" and "QUA",
            // but not "QUAL". The six beginnings differ, so at most one row fits. The word as
            // typed is kept in algorithmWord besides.
            for (const auto& w : kWords)
                if (SameText(t, w.word) || SameText(t, std::string(w.word, 3)))
                    r->algorithm = w.algorithm;
            if (r->algorithm == NestAlgorithm::None) {
                WriteBatchMessage(t, kBatchUnknownAlgorithm, true);
                return false;
            }
            break;
        }
        case 1: r->time = BatchInt(t); break;
        case 2: r->unlimited = true; break;
        default: r->bundles = true; break;
        }
    }
    return true;
}

DisplayRequest ReadDisplayRequest(const std::string& text)
{
    DisplayRequest r;
    std::string unknown;
    const auto p =
        ReadBatchParameters(text.c_str(), {{"", "TEXT"}, {"", "BASELINE"}, {"", "TILT"}}, &unknown);
    if (!unknown.empty())
        WriteBatchWarning("DISPLAY knows no parameter " + unknown + ": it and those after it are left out");
    // The entries follow the order of the three names above and are indexed by it. TEXT stands for
    // a group of bits, the other two for one each.
    static const unsigned kBits[] = {0x039800FAu, 0x00001000u, 0x04000000u};
    // The answer is a pair of masks, not a new display state: a Yes adds bits to set, anything
    // else adds them to clear. A parameter that was not given is in neither, so its bits can be
    // left as they are.
    for (const BatchParameter& v : p)
        (BatchYes(Trim(v.value)) ? r.set : r.clear) |= kBits[v.name];
    return r;
}

}  // namespace laymor
