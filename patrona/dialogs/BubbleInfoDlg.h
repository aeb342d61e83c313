#pragma once
// The bubble information dialog: which lines the board's bubbles show, one check box a
// line, in four groups (points, notches, buttons, darts), and one box that shows no bubble
// at all. The groups stand side by side in one dialog rather than on tabs; every group is
// filled when the dialog opens, so OK keeps the bits of every kind of bubble.

#include <cstdint>
#include <vector>

#include "patrona/dialogs/InMemoryDialog.h"

// One check box of a group and the bit of the word it stands for.
struct CBubbleCheck {
    uint32_t bit;
    int checkId;
    const char* text;
};

// A group of the dialog: the boxes of one kind of bubble, read into and set from the word.
class CBubblePage {
public:
    CBubblePage(int templateId, int captionId, const char* caption, std::vector<CBubbleCheck> checks)
        : m_templateId(templateId), m_captionId(captionId), m_caption(caption), m_checks(std::move(checks))
    {}
    // The bits of the boxes checked.
    uint32_t GetBits(const platform::Dialog& dialog) const;
    // Checks the boxes whose bits the word holds, clears the others.
    void CheckFrom(platform::Dialog& dialog, uint32_t word) const;
    // Every bit the group's boxes stand for.
    uint32_t Mask() const;
    int TemplateId() const { return m_templateId; }
    int CaptionId() const { return m_captionId; }
    const char* Caption() const { return m_caption; }
    const std::vector<CBubbleCheck>& Checks() const { return m_checks; }

private:
    int m_templateId;
    int m_captionId;
    const char* m_caption;
    std::vector<CBubbleCheck> m_checks;
};

const CBubblePage& CBubblePointPage();
const CBubblePage& CBubbleNotchPage();
const CBubblePage& CBubbleButtonPage();
const CBubblePage& CBubbleDartPage();

class CBubbleInfoDlg final : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 495;
    static constexpr int NoBubblesCheck = 1628;

    CBubbleInfoDlg(platform::Window* parent, int word);

    bool OnInitDialog() override;
    // The word: the OR of the four groups' bits, with the top bit when no bubble is shown.
    void OnOK() override;

    int GetWord() const { return m_word; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    int m_word;
};

// Settings > Bubble information: the dialog over the current word; OK stores the new word
// (velmora.ini and the program's word) and sets whether bubbles are shown. 1 on OK.
int RunBubbleInfoDialog(platform::Window* parent);
