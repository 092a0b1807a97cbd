#include "platform/gdi/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr int kMaxPixelSize = 400;  // bigger requests are clamped; nothing on a handheld needs more

struct SizedFace {
    FT_Face face = nullptr;
    bool monochrome = false;
    FontMetrics metrics;
    std::map<char32_t, GlyphImage> glyphs;
};

std::mutex g_lock;
FT_Library g_library = nullptr;
std::map<std::tuple<std::string, int, bool>, std::unique_ptr<SizedFace>> g_faces;

std::u16string Lower(const WCHAR* name)
{
    std::u16string out;
    for (int i = 0; i < LF_FACESIZE && name[i]; ++i)
        out += (name[i] >= u'A' && name[i] <= u'Z') ? char16_t(name[i] + 32) : name[i];
    return out;
}

int PixelSizeFor(const LOGFONT& font, FT_Face face)
{
    int size = 11;
    if (font.lfHeight < 0) size = -font.lfHeight;
    else if (font.lfHeight > 0) {
        // A positive height is the whole cell: ascent plus descent.
        const double cell = double(face->ascender - face->descender) / face->units_per_EM;
        size = int(std::lround(font.lfHeight / cell));
    }
    return std::clamp(size, 1, kMaxPixelSize);
}

SizedFace* FaceFor(const LOGFONT& font)
{
    if (!g_library && FT_Init_FreeType(&g_library) != 0) return nullptr;
    const std::string path = FontFileFor(font);
    const bool mono = font.lfQuality == NONANTIALIASED_QUALITY;
    // The size needs the face's units, so look up by the requested height first.
    auto key = std::make_tuple(path, int(font.lfHeight), mono);
    auto it = g_faces.find(key);
    if (it != g_faces.end()) return it->second.get();
    auto sized = std::make_unique<SizedFace>();
    if (FT_New_Face(g_library, path.c_str(), 0, &sized->face) != 0) {
        g_faces[key] = nullptr;
        return nullptr;
    }
    const int pixels = PixelSizeFor(font, sized->face);
    FT_Set_Pixel_Sizes(sized->face, 0, FT_UInt(pixels));
    sized->monochrome = mono;
    FontMetrics& m = sized->metrics;
    m.pixelSize = pixels;
    m.ascent = int((sized->face->size->metrics.ascender + 63) >> 6);
    m.descent = int((-sized->face->size->metrics.descender + 63) >> 6);
    m.height = m.ascent + m.descent;
    SizedFace* result = sized.get();
    g_faces[key] = std::move(sized);
    return result;
}

const GlyphImage& GlyphFor(SizedFace& face, char32_t code)
{
    auto it = face.glyphs.find(code);
    if (it != face.glyphs.end()) return it->second;
    GlyphImage& glyph = face.glyphs[code];
    const FT_Int32 flags = FT_LOAD_RENDER | (face.monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    if (FT_Load_Char(face.face, code, flags) != 0) return glyph;
    const FT_GlyphSlot slot = face.face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    glyph.width = int(bm.width);
    glyph.height = int(bm.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = int((slot->advance.x + 32) >> 6);
    glyph.alpha.resize(size_t(glyph.width) * size_t(glyph.height));
    for (int y = 0; y < glyph.height; ++y) {
        const unsigned char* row = bm.buffer + y * bm.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            const uint8_t value = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
            glyph.alpha[size_t(y) * glyph.width + x] = value;
        }
    }
    return glyph;
}

// UTF-16 to code points; a lone surrogate becomes U+FFFD.
template <typename F>
void ForEachCodePoint(std::u16string_view text, F&& f)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            f(c, i, 2);
            ++i;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        f(c, i, 1);
    }
}

}  // namespace

const char* FontFileFor(const LOGFONT& font)
{
    const std::u16string face = Lower(font.lfFaceName);
    const bool bold = font.lfWeight >= 600;
    const bool italic = font.lfItalic != 0;
    std::string family = "DejaVuSans";
    if (face.find(u"mono") != std::u16string::npos || face.find(u"courier") != std::u16string::npos) family = "DejaVuSansMono";
    else if ((face.find(u"serif") != std::u16string::npos && face.find(u"sans") == std::u16string::npos) ||
             face.find(u"times") != std::u16string::npos)
        family = "DejaVuSerif";
    std::string style;
    if (bold) style = "Bold";
    if (italic) style += family == "DejaVuSerif" ? "Italic" : "Oblique";
    static thread_local std::string path;
    path = std::string(kFontDir) + family + (style.empty() ? "" : "-" + style) + ".ttf";
    return path.c_str();
}

int FontEngine::Walk(const LOGFONT& font, std::u16string_view text, GlyphVisitor visit, void* context)
{
    std::lock_guard<std::mutex> lock(g_lock);
    SizedFace* face = FaceFor(font);
    if (!face) return 0;
    int pen = 0;
    ForEachCodePoint(text, [&](char32_t c, size_t, size_t) {
        const GlyphImage& glyph = GlyphFor(*face, c);
        if (visit) visit(context, glyph, pen);
        pen += glyph.advance;
    });
    return pen;
}

int FontEngine::Measure(const LOGFONT& font, std::u16string_view text) { return Walk(font, text, nullptr, nullptr); }

std::vector<int> FontEngine::PrefixWidths(const LOGFONT& font, std::u16string_view text)
{
    std::vector<int> widths(text.size(), 0);
    std::lock_guard<std::mutex> lock(g_lock);
    SizedFace* face = FaceFor(font);
    int pen = 0;
    ForEachCodePoint(text, [&](char32_t c, size_t index, size_t units) {
        if (face) pen += GlyphFor(*face, c).advance;
        for (size_t k = 0; k < units; ++k) widths[index + k] = pen;
    });
    return widths;
}

FontMetrics FontEngine::Metrics(const LOGFONT& font)
{
    std::lock_guard<std::mutex> lock(g_lock);
    SizedFace* face = FaceFor(font);
    if (!face) return FontMetrics{};
    FontMetrics m = face->metrics;
    m.averageWidth = GlyphFor(*face, U'x').advance;
    m.maxWidth = GlyphFor(*face, U'W').advance;
    return m;
}

bool FontEngine::FaceAvailable(const char* path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_library && FT_Init_FreeType(&g_library) != 0) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, path, 0, &face) != 0) return false;
    FT_Done_Face(face);
    return true;
}
