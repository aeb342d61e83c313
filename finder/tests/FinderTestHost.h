/*
 * Plays the host's part with small text files and answers that a test can set. ReadFileInfo fills
 * the result list's text vectors and LoadStyleFile the dialog's piece vectors, both from the same
 * line format. The piece commands and the export change no file: they note the call as one line of
 * text, then answer from failing, copyResult or exportResult. AddToLog does write, so that
 * OnReport can keep the text of a report whose file is about to go.
 */
#pragma once
// A host of the finder for its tests: files qualify by their contents, one line per
// piece ("name|code|description"), and every callback is recorded.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "finder/FinderDlg.h"
#include "finder/FinderSheet.h"
#include "platform/testing/TestEnv.h"

class CTestFinderHost : public CFinderDlg {
public:
    // A slice of 0 makes the pump run events at every call, so that tests do not hang on elapsed
    // time.
    CTestFinderHost() : CFinderDlg(nullptr) { m_pSheet->m_btnStop.m_nSliceMs = 0; }

    void UpdateResultMenu(std::vector<platform::MenuItem>& popup) override { menus.push_back(popup); }
    int GetResultMenuIndex() override { return 1; }
    void GetReportFlags(int*, int*, int*) override {}
    // Returns 1 for an accepted file and 0 for a refused one. Refusal comes before the path is
    // noted, so readFiles holds accepted files alone. An empty file is accepted with no piece.
    int ReadFileInfo(const char* path) override
    {
        CFinderResultList& r = *m_pSheet->m_pResults;
        // The vectors belong to the list and are used again for the next file, so the former
        // file's pieces must go first.
        for (auto* list :
             {&r.m_pRowText1, &r.m_pRowText2, &r.m_pRowText3, &r.m_pRowText4, &r.m_pRowText5, &r.m_pRowText6})
            (*list)->clear();
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            if (line == "reject")
                return 0;
            std::stringstream s(line);
            std::string name, code, description;
            // "Sleeve|S1|long" gives all three texts; "Back|B1|" leaves the description empty.
            std::getline(s, name, '|');
            std::getline(s, code, '|');
            std::getline(s, description, '|');
            r.m_pRowText2->push_back(name);
            r.m_pRowText3->push_back(code);
            r.m_pRowText4->push_back(description);
            r.m_pRowText5->push_back("style");
            r.m_pRowText6->push_back("cotton");
        }
        readFiles.push_back(path);
        // The search tests run without a window, so there is no cursor to note there.
        if (m_pSheet->IsWindow())
            cursors.push_back(platform::GetWindowCursor(*m_pSheet));
        return 1;
    }
    // In file rows the slots 2 to 4, the piece texts, get empty captions, which leaves File, Time,
    // Style and Material. Slot 1 is empty in both modes.
    void SetColumns() override
    {
        const std::string captions[8] = {"File",        "",     "Name",  "Code",
                                         "Description", "Time", "Style", "Material"};
        const std::string samples[8] = {"a", "", "b", "c", "d", "e", "f", "g"};
        std::string chosen[8];
        for (int i = 0; i < 8; ++i)
            chosen[i] = (i >= 2 && i <= 4 && !m_bPieceRows) ? std::string() : captions[i];
        int columns[8];
        SetResultsColumns(chosen, samples, columns);
        ++columnCalls;
    }
    int FileOpen1(const char* path) override
    {
        opened.push_back(path);
        return 0;
    }
    // The call is noted before the answer is chosen, so failed calls count as well.
    int PieceDelete(const char* path, const char*, const char* name, const char*, const char*) override
    {
        deleted.push_back(std::string(path) + ":" + name);
        return Fails(path) ? 0 : 1;
    }
    int PieceAdd(const char* path, const char*, const char*, const char*, const char*, const char*,
                 const char* newName, const char*, const char*) override
    {
        added.push_back(std::string(path) + "+" + newName);
        return Fails(path) ? 0 : 1;
    }
    // The answer does not depend on the failing list, as the piece is taken from the style file
    // and not from a result row.
    int PieceCopy(const char* styleFile, const char* name, const char*, const char*) override
    {
        copied.push_back(std::string(styleFile) + ":" + name);
        return copyResult;
    }
    int PieceReplace(const char* path, const char*, const char* name, const char*, const char*, const char*,
                     const char* newName, const char*, const char*) override
    {
        replaced.push_back(std::string(path) + ":" + name + ">" + newName);
        return Fails(path) ? 0 : 1;
    }
    // The file is opened before the vectors are cleared, so a failed load keeps the former pieces.
    // A line "|||" still adds a piece, one with three empty texts.
    int LoadStyleFile(const char* path) override
    {
        std::ifstream in(path);
        if (!in)
            return 0;
        m_pPieceNames->clear();
        m_pPieceCodes->clear();
        m_pPieceDescriptions->clear();
        std::string line;
        while (std::getline(in, line)) {
            std::stringstream s(line);
            std::string name, code, description;
            std::getline(s, name, '|');
            std::getline(s, code, '|');
            std::getline(s, description, '|');
            m_pPieceNames->push_back(name);
            m_pPieceCodes->push_back(code);
            m_pPieceDescriptions->push_back(description);
        }
        return 1;
    }
    // Hands out an array made with new[], which must come back through FreePieceContour. The third
    // corner rises with the index: piece 0 is a 10 by 5 rectangle, piece 2 has its corner at (10,
    // 7). A negative index leaves the outputs untouched.
    int GetPieceContour(int piece, InterfacePoint** points, int& count, int& closed) override
    {
        if (piece < 0)
            return 0;
        count = 4;
        closed = 1;
        *points = new InterfacePoint[4]{{0, 0}, {10, 0}, {10, 5 + double(piece)}, {0, 5}};
        return 1;
    }
    void FreePieceContour(InterfacePoint* points) override { delete[] points; }
    // Writes nothing to the target; " >> " notes an append and " > " a replacement.
    int FileOpen3(const char* path, const char* target, int append) override
    {
        exported.push_back(std::string(path) + (append ? " >> " : " > ") + target);
        return Fails(path) ? 0 : exportResult;
    }
    void AddToLog(const char* path, const char* reportFile) override
    {
        // The stream lives for this one statement, so the line is in the file before the next call
        // reads or extends it.
        std::ofstream(reportFile, std::ios::app) << path << "\n";
    }
    void OnReport(platform::Window*, const char* reportFile) override
    {
        // Read during the call, because the page removes the file as soon as it returns. The path
        // is kept too, so that a test can check this.
        reports.push_back(platform::testing::TestEnv::ReadFile(reportFile));
        reportFiles.push_back(reportFile);
    }

    // The files whose piece commands and exports fail.
    bool Fails(const std::string& path) const
    {
        // Compares whole texts, so a path must be put in failing spelt as the result row has it.
        return std::find(failing.begin(), failing.end(), path) != failing.end();
    }

    std::vector<std::string> readFiles, opened, deleted, added, copied, replaced, exported, reports,
        reportFiles, failing;
    std::vector<platform::Cursor> cursors;  // over the window while files were read
    int copyResult = 1;
    int exportResult = 1;
    std::vector<std::vector<platform::MenuItem>> menus;
    int columnCalls = 0;
};
