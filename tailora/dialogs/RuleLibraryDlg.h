// The rule library dialog (136): a set of dimensions and the construction lines that carry
// them, at first the document's own, taken from another style (.cus) or a rule library file
// (.rul), saved as a rule library file, and added to the document (1005 the chosen
// dimensions, 1039 the lines). A file that does not read whole changes nothing of the
// library; a save that fails is told.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datrix/DimensionArray.h"
#include "datrix/LineArray.h"
#include "platform/ui.h"
#include "renderix/document/AppData.h"

namespace tailora {

class CRuleLibraryDlg : public platform::Dialog {
public:
    // Null dimensions: the document's own.
    CRuleLibraryDlg(platform::Window* parent, CAppData* doc, CDimensionArray* dimensions);
    ~CRuleLibraryDlg() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

    void SetFileName(const std::string& name) { m_fileName = name; }
    const std::string& FileName() const { return m_fileName; }

    // Button 1006: a file chosen and read; false when cancelled or refused (told).
    bool OnOpen();
    // Button 1007: the library saved to a chosen .rul file; false when cancelled or refused.
    bool OnSave();
    // Buttons 1005 and 1039, each addition one undo step.
    void OnAddDimensions();
    void OnAddLines();

    // Whether an addition changed the document.
    bool DocumentChanged() const { return m_changed; }
    CDimensionArray& Dimensions() { return *m_dimensions; }
    CLineArray& Lines() { return *m_lines; }
    bool OwnDimensions() const { return m_dimensions == m_docDimensions; }
    // The dimensions of the list's rows, in row order.
    const std::vector<CDimension*>& Rows() const { return m_rows; }

private:
    void ShowLibrary();
    void EnableButtons();
    void BeginAddition();
    void EndAddition(int added);

    CAppData* m_doc;
    CDimensionArray* m_docDimensions;
    CDimensionArray* m_dimensions;
    std::unique_ptr<CDimensionArray> m_ownedDimensions;
    std::unique_ptr<CLineArray> m_lines;
    std::vector<CDimension*> m_rows;
    std::string m_fileName;
    bool m_changed = false;
};

}  // namespace tailora
