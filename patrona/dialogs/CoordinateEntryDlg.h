#pragma once
// The coordinate entry dialog: a point's x and y and, kept in step with them, its
// distance from the origin and its direction, all editable. The caller's point changes
// as the user types; only the caller's reading of the result (1 for OK) decides whether
// the typed point is used. The point-entry dialog adds a repetition count to it.
//
// A field whose text cannot be read changes nothing: OK is then refused with a message
// naming the field, so a typing slip is never taken for 0. An offset that would carry what
// it moves (or its last copy) beyond any length a design keeps is refused the same way.

#include <map>
#include <string>

#include "misc/Point.h"
#include "patrona/dialogs/InMemoryDialog.h"

// The fields of a dialog whose text could not be read, by control id.
class CUnreadableFields {
public:
    void Mark(int id, bool readable) { m_bad[id] = !readable; }
    // 0 when every field was read; else the first that was not.
    int First() const;
    // True when every field was read; else the user is told which one was not.
    bool Check(platform::Window& dialog) const;

private:
    std::map<int, bool> m_bad;
};

class CCoordinateEntryDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 304;
    static constexpr int XField = 461, YField = 462, DistanceField = 463, AngleField = 464;
    static constexpr int SkipBox = 469, ReferenceList = 1379;

    // The point stays the caller's; a null title keeps the template's caption.
    CCoordinateEntryDlg(int templateId, Cpoint_type* point, platform::Window* parent,
                        const char* title = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    // 0 when OK may close; else the first field whose text cannot be read.
    int BadField() const { return m_unreadable.First(); }

    // Set to 0 when the dialog opens and to 1 at the first change of a field (may be null).
    int* ModifiedFlag = nullptr;
    // Shown although the skip switch is set: the skip box is hidden and OK keeps the switch.
    int Forced = 0;
    // The point in polar form: distance (cm) and direction (radians).
    double Length = 0.0;
    double Angle = 0.0;
    double StartX = 0.0, StartY = 0.0;
    // The farthest what the point moves reaches from the origin along each axis (negative:
    // nothing checked): OK refuses an offset that would carry it beyond
    // platform::kReaderNumberLimit.
    double ReachX = -1.0, ReachY = -1.0;

protected:
    platform::DialogTemplate BuildTemplate() const override;
    // The template's own controls after the four fields (the skip box for template 304).
    virtual void AddOwnControls(platform::DialogTemplate& t) const;
    virtual const char* DefaultCaption() const;
    // How many times the offset is taken from what it moves (the farthest copy's).
    virtual int OffsetSteps() const { return 1; }
    // Writes a field without hearing its change.
    void WriteField(int id, const std::string& text);
    void MarkField(int id, bool readable) { m_unreadable.Mark(id, readable); }
    void Modified();
    int TemplateNumber() const { return m_templateId; }

    Cpoint_type* m_point;
    std::string m_title;
    int m_updating = 0;

private:
    void OnFieldChange(int id);
    void WriteXY();
    void WritePolar();

    int m_templateId;
    CUnreadableFields m_unreadable;
};

// The dialog of the drawing tools on template 304: with the skip switch set and force 0
// it answers 1 at once and leaves the point; otherwise the modal result (1 for OK).
// With reach given, an offset that would carry what reaches that far beyond the lengths a
// design keeps is refused (the dialog's ReachX and ReachY).
int DoCoordinateDialog(Cpoint_type& point, platform::Window* parent, const char* title, int force,
                       int* modified = nullptr, const Cpoint_type* reach = nullptr);
// The coordinate dialog's title for placing an object: the position format (string
// 58398, "%s position") with the object's name (string wordId).
std::string PositionPrompt(int wordId, const char* fallbackWord);

// The repeat-entry dialog (template 305): a step vector and, in field 460, a repetition
// count. Every readable change of the count is written to the caller's count at once,
// also when the dialog is cancelled afterwards, so callers keep their own copy.
class CPointEntryDlg : public CCoordinateEntryDlg {
public:
    static constexpr int EntryTemplateId = 305;
    static constexpr int CountField = 460;

    CPointEntryDlg(int* count, Cpoint_type* point, platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

protected:
    void AddOwnControls(platform::DialogTemplate& t) const override;
    const char* DefaultCaption() const override;
    int OffsetSteps() const override;

private:
    int* m_count;
};
