#pragma once
// The grade table's two dialogs: a new grade table file made on the design's sizes, and
// the table's records listed four sizes at a time (deleting records, applying one to the
// grading bar, renaming the table).

#include <string>

#include "patrona/dialogs/InMemoryDialog.h"

constexpr int GradeFileExistsQuestion = 28678;
constexpr int NotAGradeTableStringId = 28690;
constexpr int GradeFileNotWrittenStringId = 57614;

// "NEW_RULIB": the file name and the table's name; OK writes an empty table of the
// design's sizes, asking first when the file exists.
class CNewGradeTableDlg : public CInMemoryDialog {
public:
    static constexpr int FileNameEdit = 23780, FolderText = 23781, TableNameEdit = 23782;
    static constexpr std::size_t FileNameMaxLength = 79;

    explicit CNewGradeTableDlg(platform::Window* parent = nullptr);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    // The file a typed name gives: ".rul" added when its file part has no full stop.
    static std::string FileNameFor(const std::string& typed);

protected:
    platform::DialogTemplate BuildTemplate() const override;
};

// "RULIB": the grade table's records.
class CGradeTableDlg : public CInMemoryDialog {
public:
    static constexpr int PathEdit = 23580, NameEdit = 23581, FirstSizeCaption = 23582;
    static constexpr int DeleteButton = 23587, ApplyRecord = 23588, RecordList = 24285;
    static constexpr int ShownSizes = 4;

    explicit CGradeTableDlg(platform::Window* parent = nullptr);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    // The horizontal scroll bar: the first of the four sizes shown.
    void OnScroll(bool vertical, int code, int pos) override;

    int Position() const { return m_position; }
    // The position a scroll code gives from p (limit RuleSizeCount - 3; never below 0).
    static int ScrolledPosition(int p, int code, int thumb);

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void FillList();
    int m_position = 0;
    bool m_changed = false;
};

// The main window's grade table commands: new (8238), open (8239), edit (8240), capture
// the selection into a record (8241) and release the table (8254).
void NewGradeTableCommand();
void OpenGradeTableCommand();
void EditGradeTableCommand();
void ReleaseGradeTableCommand();
