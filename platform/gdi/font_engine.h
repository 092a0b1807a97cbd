// Rasterised fonts: a LOGFONT resolved to a DejaVu face at a pixel size, with its glyphs
// cached. Shared by all threads; every call takes the engine's lock.
#pragma once

#include "platform/gdi/gdi.h"

#include <string_view>
#include <vector>

struct GlyphImage {
    std::vector<uint8_t> alpha;  // width × height coverage, 0..255
    int width = 0;
    int height = 0;
    int left = 0;     // from the pen position to the first column
    int top = 0;      // from the baseline up to the first row
    int advance = 0;  // whole pixels
};

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int pixelSize = 0;
    int averageWidth = 0;
    int maxWidth = 0;
};

class FontEngine {
public:
    // Calls `draw` with each glyph and its pen x (from 0) and returns the total advance; a
    // face that cannot be loaded draws and measures nothing.
    template <typename F>
    static int ForEachGlyph(const LOGFONT& font, std::u16string_view text, F&& draw);
    static int Measure(const LOGFONT& font, std::u16string_view text);
    // Width after each character (prefix widths), for fitting and ellipses.
    static std::vector<int> PrefixWidths(const LOGFONT& font, std::u16string_view text);
    static FontMetrics Metrics(const LOGFONT& font);
    static bool FaceAvailable(const char* path);

    using GlyphVisitor = void (*)(void* context, const GlyphImage& glyph, int penX);
    static int Walk(const LOGFONT& font, std::u16string_view text, GlyphVisitor visit, void* context);
};

template <typename F>
int FontEngine::ForEachGlyph(const LOGFONT& font, std::u16string_view text, F&& draw)
{
    return Walk(font, text, [](void* context, const GlyphImage& glyph, int penX) { (*static_cast<F*>(context))(glyph, penX); },
                &draw);
}

// The font files of the system's faces.
const char* FontFileFor(const LOGFONT& font);
