#pragma once
// The text dialog: the text of a piece's text element with its height, angle, kind, group
// and text layer (full mode, the layer named in a combo offering the names used before), or a bare text (simple mode, e.g. a library's name). The class
// holds the fields and the rules; its window is a form (FormWindow), and a script may stand
// in for the window.

#include <functional>
#include <string>
#include <vector>

namespace platform {
class Window;
}

struct CTextDlgParams {
    std::string templateName = "SP_TEXT";
    std::string title;
    std::string text;
    double angle = 0.0;    // radians
    double height = -1.0;  // cm; negative: the default text height
    int fullMode = 1;
    int code = 10001;  // last digit the kind, ten-thousands digit the group
    int layer = -1;
    int readOnly = 0;
};

class CTextDlg {
public:
    enum : int {
        TextEdit = 23180,
        HeightEdit = 1229,
        HeightLabel = 1230,
        AngleEdit = 1228,
        AngleLabel = 1231,
        KindLabel = 6425,
        Kind1Radio = 1265,
        Kind8Radio = 1266,
        Kind9Radio = 1269,
        GroupLabel = 1486,
        Group1Radio = 1267,
        Group3Radio = 1268,
        LayerCombo = 1492,
        LayerLabel = 1493,
        MessageLine = 1494,
    };
    // Longer texts are refused on OK, never cut.
    static constexpr int MaxTextChars = 99;

    explicit CTextDlg(const CTextDlgParams& params);

    // The fields as the window shows them first.
    void OnInitDialog();
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    bool Checked(int id) const;
    void Click(int id);
    bool Enabled(int id) const;
    // The user's list of text layer names the layer combo offers.
    const std::vector<std::string>& LayerNames() const { return m_layerNames; }
    // Takes the fields; false (with Message()) when one cannot be taken.
    bool OnOK();
    const std::string& Message() const { return m_message; }

    // The script when one is installed, else the window: IDOK 1 or IDCANCEL 2.
    int DoModal(platform::Window* owner = nullptr);

    const CTextDlgParams& Params() const { return m_params; }

    // After OK.
    std::string text;
    int hasText = 0;  // the length of the text typed
    double angle = 0.0;
    double height = 1.0;
    int code = 10001;
    int layer = -1;

private:
    void RememberLayerName(const std::string& name);

    CTextDlgParams m_params;
    std::string m_text, m_height, m_angle, m_layer;
    std::string m_shownHeight, m_shownAngle;
    int m_kindRadio = Kind1Radio;
    int m_groupRadio = Group1Radio;  // 0: neither
    std::string m_message;
    std::vector<std::string> m_layerNames;
};

// Answers the dialog in place of its window (tests).
std::function<int(CTextDlg&)>& TextDlgScript();
void ResetTextDlg();

// The form the dialog shows: IDOK 1 or IDCANCEL 2.
int RunTextWindow(CTextDlg& dlg, platform::Window* owner = nullptr);

// The text tool's and the text editing's dialog become this one.
void InstallTextDialog();
