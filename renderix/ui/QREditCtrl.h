#pragma once
// The one-line editor that opens over a dimension's label in the drawing: the
// dimension's expression, or its length in the user's unit, typed over in place. The
// label is not drawn while the editor is open; a changed text goes to the document when
// the editor closes (Enter, a paste, a close request, or Terminate), Escape drops it.
#include <functional>
#include <optional>
#include <string>

#include "platform/ui.h"
#include "renderix/document/DocumentViews.h"
#include "renderix/devices/LogFont.h"

class CQREditCtrl : public platform::Window, public CDimTextEditor {
public:
    static constexpr int kControlId = 1298;
    static constexpr platform::Color kTextColour = platform::RGB(0, 255, 230);
    static constexpr platform::Color kBackground = platform::RGB(0, 0, 0);

    CQREditCtrl() = default;
    ~CQREditCtrl() override;

    int MyCreate(CDimension* dimension, platform::Window* parent, CEditDocument* document) override;
    int IsActive() override { return IsWindow() ? 1 : 0; }
    void Terminate() override;
    // The text, trimmed, to the document for the dimension.
    void StringModified();

    // The user's paste: the clipboard's text in place of the selection, then the editor
    // closes and commits.
    void Paste();
    // A close request (the window's close box, Enter).
    void Close();
    // The selected text deleted, as the Delete key does.
    void ClearSelectedText() override;
    // The typing since the editor opened (or since the last undo) taken back, as an edit box
    // undoes: a second undo gives it again. The text is changed only while it differs from
    // the one the editor opened with.
    void Undo();

    // Told once the editor has closed, whatever closed it (a changed text handed on first).
    std::function<void()> closed;

    const std::string& Text() const { return m_text; }
    bool IsModified() const { return m_modified; }
    CDimension* GetDimension() const { return m_pDimension; }
    const platform::Rect& LabelRect() const { return m_labelRect; }

    void OnPaint(platform::DC& dc) override;
    void OnKey(const platform::KeyEvent& e) override;
    void OnMouse(const platform::MouseEvent& e) override;

private:
    // Width from the text, height and middle from the label.
    void OnUpdate();
    void Type(const std::string& text);
    // Before a change of the text: what an undo goes back to, kept from the first change.
    void KeepForUndo();

    std::optional<platform::Font> m_font;
    CEditDocument* m_pDocument = nullptr;
    CDimension* m_pDimension = nullptr;
    platform::Rect m_labelRect{};
    std::string m_text;
    bool m_allSelected = false;
    bool m_modified = false;
    std::string m_openText;  // the text the editor opened with
    struct Typed {
        std::string text;
        bool allSelected = false;
    };
    std::optional<Typed> m_undo;
    bool m_undoneLast = false;  // the next change starts what an undo takes back
};
