// Text output and measuring over the font engine: cells are placed by their top-left corner,
// glyphs blend onto what is below, lines wrap at spaces.
#include "platform/gdi/font_engine.h"
#include "platform/gdi/painter.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const LOGFONT& FontOf(HDC dc)
{
    static const LOGFONT fallback = [] {
        LOGFONT f{};
        f.lfHeight = -11;
        f.lfWeight = FW_NORMAL;
        return f;
    }();
    const Font* font = FontFromHandle(dc->font);
    return font ? font->logfont : fallback;
}

std::u16string_view TextView(LPCWSTR text, int length)
{
    if (!text) return {};
    if (length < 0) return std::u16string_view(text);
    return std::u16string_view(text, size_t(length));
}

// Draws one line with its cell's top-left at logical (x, y); `underlineAt` is the index of a
// character to underline (an & prefix), or −1.
void DrawLine(Painter& p, const LOGFONT& font, int x, int y, std::u16string_view text, int underlineAt)
{
    const FontMetrics m = FontEngine::Metrics(font);
    const COLORREF color = p.Dc()->textColor;
    const int baseline = y + m.ascent;
    const int width = FontEngine::ForEachGlyph(font, text, [&](const GlyphImage& g, int penX) {
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const uint8_t a = g.alpha[size_t(gy) * g.width + gx];
                if (a) p.Blend(x + penX + g.left + gx, baseline - g.top + gy, color, a);
            }
    });
    const Ink ink = p.SolidInk(color);
    const int underlineY = baseline + std::max(1, m.descent / 3);
    if (font.lfUnderline) p.Span(underlineY, x, x + width, ink);
    if (underlineAt >= 0 && size_t(underlineAt) < text.size()) {
        const std::vector<int> widths = FontEngine::PrefixWidths(font, text);
        const int from = underlineAt > 0 ? widths[size_t(underlineAt) - 1] : 0;
        p.Span(underlineY, x + from, x + widths[size_t(underlineAt)], ink);
    }
    if (font.lfStrikeOut) p.Span(y + m.ascent * 2 / 3, x, x + width, ink);
}

struct Line {
    std::u16string text;
    int underlineAt = -1;
    int width = 0;
};

// Removes & prefixes: "&&" is one ampersand, "&x" underlines x.
std::u16string StripPrefixes(std::u16string_view text, int& underlineAt)
{
    std::u16string out;
    underlineAt = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&') underlineAt = int(out.size());
        }
        out += text[i];
    }
    return out;
}

std::vector<std::u16string> Paragraphs(std::u16string_view text, bool singleLine)
{
    std::vector<std::u16string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // "\r\n" and "\n" break a line, and so does a carriage return alone.
        if (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n') && !singleLine) {
            out.emplace_back();
            continue;
        }
        if (c == u'\r') continue;
        if (c == u'\n' && !singleLine) {
            out.emplace_back();
            continue;
        }
        out.back() += (c == u'\n' || c == u'\t') ? u' ' : c;
    }
    return out;
}

// Greedy wrapping at spaces; a word wider than the line stays whole on its own line.
void WrapParagraph(const LOGFONT& font, const std::u16string& text, int maxWidth, std::vector<std::u16string>& out)
{
    size_t start = 0;
    while (true) {
        while (start < text.size() && text[start] == u' ' && start > 0) ++start;
        const std::u16string_view rest(text.data() + start, text.size() - start);
        if (FontEngine::Measure(font, rest) <= maxWidth || rest.find(u' ') == std::u16string_view::npos) {
            out.emplace_back(rest);
            return;
        }
        size_t best = std::u16string::npos;
        for (size_t space = rest.find(u' '); space != std::u16string_view::npos; space = rest.find(u' ', space + 1)) {
            if (FontEngine::Measure(font, rest.substr(0, space)) > maxWidth) break;
            best = space;
        }
        if (best == std::u16string::npos) best = rest.find(u' ');
        out.emplace_back(rest.substr(0, best));
        start += best + 1;
    }
}

std::u16string WithEndEllipsis(const LOGFONT& font, const std::u16string& text, int maxWidth)
{
    if (FontEngine::Measure(font, text) <= maxWidth) return text;
    const std::u16string dots = u"...";
    std::u16string cut = text;
    while (!cut.empty() && FontEngine::Measure(font, cut + dots) > maxWidth) cut.pop_back();
    return cut + dots;
}

}  // namespace

int DrawText(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format)
{
    if (!IsValidDc(dc) || !rect) return 0;
    const LOGFONT& font = FontOf(dc);
    const FontMetrics m = FontEngine::Metrics(font);
    const bool single = format & DT_SINGLELINE;
    const int boxWidth = rect->right - rect->left;

    std::vector<Line> lines;
    for (const std::u16string& paragraph : Paragraphs(TextView(text, length), single)) {
        std::vector<std::u16string> pieces;
        if ((format & DT_WORDBREAK) && !single) WrapParagraph(font, paragraph, boxWidth, pieces);
        else pieces.push_back(paragraph);
        for (std::u16string& piece : pieces) {
            Line line;
            if (format & DT_NOPREFIX) line.text = std::move(piece);
            else line.text = StripPrefixes(piece, line.underlineAt);
            if (format & DT_END_ELLIPSIS) line.text = WithEndEllipsis(font, line.text, boxWidth);
            line.width = FontEngine::Measure(font, line.text);
            lines.push_back(std::move(line));
        }
    }
    const int totalHeight = int(lines.size()) * m.height;
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines) widest = std::max(widest, line.width);
        if (!(format & DT_WORDBREAK) || widest > boxWidth) rect->right = rect->left + widest;
        rect->bottom = rect->top + totalHeight;
        return totalHeight;
    }

    Painter p(dc);
    if (!p.Ok()) return 0;
    if (!(format & DT_NOCLIP)) p.LimitTo(*rect);
    int y = rect->top;
    if (single && (format & DT_VCENTER)) y = rect->top + (rect->bottom - rect->top - m.height) / 2;
    else if (single && (format & DT_BOTTOM)) y = rect->bottom - m.height;
    for (const Line& line : lines) {
        int x = rect->left;
        if (format & DT_CENTER) x = rect->left + (boxWidth - line.width) / 2;
        else if (format & DT_RIGHT) x = rect->right - line.width;
        if (dc->bkMode == OPAQUE) p.Fill(RECT{x, y, x + line.width, y + m.height}, p.SolidInk(dc->bkColor));
        DrawLine(p, font, x, y, line.text, line.underlineAt);
        y += m.height;
    }
    return totalHeight;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const int*)
{
    Painter p(dc);
    if (!p.Ok()) return FALSE;
    const LOGFONT& font = FontOf(dc);
    const std::u16string_view view = TextView(text, int(length));
    if (rect && (options & ETO_OPAQUE)) p.Fill(*rect, p.SolidInk(dc->bkColor));
    if (rect && (options & ETO_CLIPPED)) p.LimitTo(*rect);
    if (dc->bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
        const int width = FontEngine::Measure(font, view);
        p.Fill(RECT{x, y, x + width, y + FontEngine::Metrics(font).height}, p.SolidInk(dc->bkColor));
    }
    DrawLine(p, font, x, y, view, -1);
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int length)
{
    return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(std::max(0, length)), nullptr);
}

BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int length, SIZE* size)
{
    if (!IsValidDc(dc) || !size || length < 0) return FALSE;
    const LOGFONT& font = FontOf(dc);
    size->cx = FontEngine::Measure(font, TextView(text, length));
    size->cy = FontEngine::Metrics(font).height;
    return TRUE;
}

BOOL GetTextExtentExPoint(HDC dc, LPCWSTR text, int length, int maxExtent, int* fit, int* dx, SIZE* size)
{
    if (!IsValidDc(dc) || !size || length < 0) return FALSE;
    const LOGFONT& font = FontOf(dc);
    const std::vector<int> widths = FontEngine::PrefixWidths(font, TextView(text, length));
    if (fit) {
        int count = 0;
        while (count < length && widths[size_t(count)] <= maxExtent) ++count;
        *fit = count;
    }
    if (dx) std::copy(widths.begin(), widths.end(), dx);
    size->cx = widths.empty() ? 0 : widths.back();
    size->cy = FontEngine::Metrics(font).height;
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics)
{
    if (!IsValidDc(dc) || !metrics) return FALSE;
    const LOGFONT& font = FontOf(dc);
    const FontMetrics m = FontEngine::Metrics(font);
    *metrics = TEXTMETRIC{};
    metrics->tmHeight = m.height;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = std::max(0, m.height - m.pixelSize);
    metrics->tmAveCharWidth = m.averageWidth;
    metrics->tmMaxCharWidth = m.maxWidth;
    metrics->tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
    metrics->tmItalic = font.lfItalic;
    metrics->tmUnderlined = font.lfUnderline;
    metrics->tmFirstChar = u' ';
    metrics->tmLastChar = 0xFFFC;
    metrics->tmDefaultChar = u'?';
    metrics->tmBreakChar = u' ';
    metrics->tmDigitizedAspectX = metrics->tmDigitizedAspectY = 96;
    return TRUE;
}

int GetTextFace(HDC dc, int bufferChars, LPWSTR buffer)
{
    if (!IsValidDc(dc)) return 0;
    const LOGFONT& font = FontOf(dc);
    std::u16string face(font.lfFaceName, std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, u'\0'));
    if (face.empty()) face = u"DejaVu Sans";
    if (!buffer || bufferChars <= 0) return int(face.size()) + 1;
    const size_t n = std::min(face.size(), size_t(bufferChars - 1));
    std::copy_n(face.begin(), n, buffer);
    buffer[n] = 0;
    return int(n);
}

int EnumFontFamilies(HDC dc, LPCWSTR family, FONTENUMPROC proc, LPARAM lParam)
{
    static const char16_t* const faces[] = {u"DejaVu Sans", u"DejaVu Sans Mono", u"DejaVu Serif"};
    int result = 1;
    for (const char16_t* face : faces) {
        if (family && std::u16string_view(family) != std::u16string_view(face)) continue;
        LOGFONT lf{};
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        std::copy_n(face, std::char_traits<char16_t>::length(face), lf.lfFaceName);
        if (!FontEngine::FaceAvailable(FontFileFor(lf))) continue;
        TEXTMETRIC tm{};
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = dc ? SelectObject(dc, font) : nullptr;
        if (dc) GetTextMetrics(dc, &tm);
        if (old) SelectObject(dc, old);
        DeleteObject(font);
        result = proc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
        if (!result) break;
    }
    return result;
}

bool CheckFontsAvailable(char* message, size_t messageSize)
{
    LOGFONT regular{};
    LOGFONT bold{};
    bold.lfWeight = FW_BOLD;
    for (const LOGFONT* lf : {&regular, &bold}) {
        const char* path = FontFileFor(*lf);
        if (!FontEngine::FaceAvailable(path)) {
            if (message && messageSize) std::snprintf(message, messageSize, "cannot open the font %s (package fonts-dejavu-core)", path);
            return false;
        }
    }
    return true;
}
