#include "imaging/builtin_codec.h"
#include "imaging/codec_registry.h"
#include "imaging/codec_state.h"
#include "imaging/image_error.h"

#include <gtest/gtest.h>

namespace {

const FormatRow kPluginRows[] = {
    {u"Plug-in Bitmap", u"bmp", u"bmp\0xyz\0", 0},
    {nullptr, nullptr, nullptr, 0},
};

bool g_pluginAborted = false;

struct PluginScope {
    CodecEntry plugin;
    explicit PluginScope(CodecRegistry& registry)
    {
        plugin.formats = kPluginRows;
        plugin.RAbortLoading = [] { g_pluginAborted = true; };
        registry.entries.push_back(&plugin);
    }
};

TEST(FindCodec, ExtensionRules)
{
    CodecRegistry registry;
    PluginScope plugin(registry);
    struct Case {
        const char16_t* name;
        const char16_t* displayName;  // null: no codec
        bool builtin;
    };
    const Case cases[] = {
        {u"PHOTO.JPG", u"Standard JPEG Format", true},
        {u"a.b.bmp", u"Window and OS2 Bitmap Format", true},
        {u"a.bmp.jpeg", u"Standard JPEG Format", true},
        {u"scan.img", u"Window and OS2 Bitmap Format", true},
        {u"clip.WMV", u"Windows Media Files", true},
        {u"x.xyz", u"Plug-in Bitmap", false},
        {u"noextension", nullptr, false},
        {u"dot.", nullptr, false},
        {u"x.jp", nullptr, false},
    };
    for (const Case& c : cases) {
        const FormatRow* row = nullptr;
        CodecEntry* entry = FindCodec(registry, c.name, &row);
        if (!c.displayName) {
            EXPECT_EQ(entry, nullptr);
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::u16string(row->displayName), c.displayName);
        EXPECT_EQ(entry == BuiltinCodecEntry(), c.builtin);
    }
}

TEST(ListExtensions, EveryExtensionInOrder)
{
    CodecRegistry registry;
    std::u16string list;
    ASSERT_TRUE(ListExtensions(registry, list));
    EXPECT_EQ(list.substr(0, 18), std::u16string(u"2bp\0bmp\0img\0jpg\0jp", 18));
    EXPECT_EQ(list.substr(list.size() - 5), std::u16string(u"url\0\0", 5));
    PluginScope plugin(registry);
    ASSERT_TRUE(ListExtensions(registry, list));
    EXPECT_EQ(list.substr(list.size() - 13), std::u16string(u"url\0bmp\0xyz\0\0", 13));
}

TEST(ImageErrorMessage, KnownAndUnknownCodes)
{
    EXPECT_EQ(std::u16string(ImageErrorMessage(IMGERR_CORRUPT)), u"Image data file corrupted or file has a unknown data format.");
    EXPECT_EQ(ImageErrorStringId(IMGERR_CORRUPT), 21322);
    EXPECT_EQ(std::u16string(ImageErrorMessage(IMGERR_ABORTED)), u"Loading aborted...");
    for (int32_t code : {16, 17, 18, 19, -1, 1000}) {
        EXPECT_EQ(std::u16string(ImageErrorMessage(code)), u"Unknown error") << code;
        EXPECT_EQ(ImageErrorStringId(code), 452) << code;
    }
}

TEST(AbortAll, ReachesEveryEntry)
{
    CodecRegistry registry;
    PluginScope plugin(registry);
    ClearAbort();
    g_pluginAborted = false;
    AbortAll(registry);
    EXPECT_TRUE(LoadAborted());
    EXPECT_TRUE(g_pluginAborted);
    ClearAbort();
}

}  // namespace
