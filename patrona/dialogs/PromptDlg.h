#pragma once
// The small modal dialog through which a command asks for one value: a text, a whole
// number or a length, under a prompt line taken from the string resources.

#include <string>

#include "patrona/dialogs/InMemoryDialog.h"

// A prompt text by its string id: the model's string hook when it answers, else the
// program's resource modules; empty when neither holds it.
std::string PromptString(int id);

class CPromptDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 357;
    static constexpr int ValueEdit = 1216, PromptText = 1350;

    explicit CPromptDlg(platform::Window* parent = nullptr);

    // The text starts as the given one and takes the typed one over on OK only.
    int AskText(int promptId, std::string& text);
    // The value text keeps what it holds (the int's value is not shown). 0 when the text
    // does not start with a number (the int unchanged); an empty text leaves the int and
    // answers the confirmed flag; otherwise the number, clamped to the int range, is
    // taken on OK and the confirmed flag answered. A cancel never changes the int.
    int AskInt(int promptId, int* value);
    // The length (cm) shown in the current unit; on OK the first 31 characters typed are
    // read back: 1 when they were a length, 0 when not (the length then 0, or unchanged
    // for an empty text). Cancel answers 0 and leaves the length.
    int AskLength(int promptId, double* cm);

    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(platform::DataExchange& dx) override;

    const std::string& ValueText() const { return m_value; }
    const std::string& Prompt() const { return m_prompt; }
    int Confirmed() const { return m_confirmed; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void Run(int promptId);

    std::string m_value;
    std::string m_prompt;
    int m_confirmed = 0;
};
