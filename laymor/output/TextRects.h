// The texts of a piece while the internal text dialog edits them: text, font, height,
// angle, turned rectangle and state; and their drawing in the piece preview.
#pragma once

#include <string>
#include <vector>

#include "laymor/internals/GlobalRect.h"
#include "laymor/output/MarkerFonts.h"
#include "platform/gdi.h"

class cWorldDC;

namespace laymor {

enum TextRectState : int { TextOrdinary = 0, TextPieceLabel = 1, TextQuality = 5 };

class CTextRect {
public:
    CTextRect();
    CTextRect(const CTextRect&) = default;
    CTextRect& operator=(const CTextRect&) = default;
    // The angle is the font's escapement in whole degrees.
    CTextRect(const CGlobalRect& rect, const std::string& text, double height, const MarkerLogFont& font,
              cWorldDC* world, int number, int state);
    virtual ~CTextRect() = default;

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    MarkerLogFont GetFont() const { return m_font; }
    double GetAngle() const { return m_angle; }
    double GetHeight() const { return m_height; }
    cWorldDC* GetWorld() const { return m_world; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    int GetNumber() const { return m_number; }
    CGlobalRect& Rect() { return m_rect; }
    const CGlobalRect& Rect() const { return m_rect; }

    // Turns the text to degrees (counter-clockwise) about its anchor.
    void SetAngle(double degrees);
    // With a world context and a new height: the font's height for the preview's scale.
    void SetHeight(double height);
    void RefreshFontHeight();
    void Draw(platform::DC* dc, const cWorldDC& world, bool current) const;

private:
    cWorldDC* m_world = nullptr;
    double m_height = 0.0;
    int m_number = 0;
    MarkerLogFont m_font;
    std::string m_text;
    double m_angle = 0.0;
    CGlobalRect m_rect;
    int m_state = TextOrdinary;
};

class CTextRects {
public:
    int Add(const CTextRect& text)
    {
        m_texts.push_back(text);
        return GetUpperBound();
    }
    void RemoveAt(int index)
    {
        if (index >= 0 && index < GetSize())
            m_texts.erase(m_texts.begin() + index);
    }
    CTextRect& operator[](int index) { return m_texts[static_cast<std::size_t>(index)]; }
    const CTextRect& operator[](int index) const { return m_texts[static_cast<std::size_t>(index)]; }
    int GetSize() const { return static_cast<int>(m_texts.size()); }
    int GetUpperBound() const { return GetSize() - 1; }

    // Every text, then every rectangle's outline (the current one in red).
    void DrawAll(platform::DC* dc, const cWorldDC& world, int current) const;

private:
    std::vector<CTextRect> m_texts;
};

}  // namespace laymor
