// The plug-in host: which libraries of a folder become codecs, and what is checked of every
// picture a plug-in hands back.
#include "adjust/window_level_state.h"
#include "imaging/plugin_loader.h"
#include "imaging/wide_text.h"
#include "platform/fs/mount_table.h"
#include "platform/system/dynamic_library.h"
#include "tests/plugins/fake_plugin.h"
#include "tests/imaging/image_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Returns the display name of the row that FindCodec matches for the file name, or null when no
// codec claims it. The row is read only after a match, so a miss never dereferences the null
// pointer.
const char16_t* DisplayNameFor(const CodecRegistry& registry, const char16_t* name)
{
    const FormatRow* row = nullptr;
    return FindCodec(registry, name, &row) ? row->displayName : nullptr;
}

// Loads from the program's own folder. The test expects three plug-ins after the one built-in
// entry, four entries in all.
TEST(LoadPlugins, ProgramFolderAddsThePluginsAfterTheBuiltInEntry)
{
    CodecRegistry registry;
    EXPECT_TRUE(LoadPlugins(registry));
    ASSERT_EQ(registry.entries.size(), 4u);
    // The built-in entry is the only one without a loaded module, and it comes first.
    EXPECT_EQ(registry.entries[0]->module, nullptr);
    // The upper-case extension still finds the PNG codec, so extension matching is expected to
    // ignore case.
    EXPECT_EQ(std::u16string(DisplayNameFor(registry, u"scan.PNG")), u"Portable Network Graphics");
    EXPECT_EQ(std::u16string(DisplayNameFor(registry, u"a.webp")), u"WebP Image Format");
    EXPECT_EQ(std::u16string(DisplayNameFor(registry, u"slice.dcm")), u"DICOM Medical Image");

    // The browser's filter and the Associations page see the plug-ins' extensions.
    std::u16string extensions;
    ASSERT_TRUE(ListExtensions(registry, extensions));
    for (const char16_t* extension : {u"png", u"webp", u"dcm"})
        EXPECT_NE(extensions.find(std::u16string(u"\0", 1) + extension + u'\0'), std::u16string::npos);

    // Unloading drops every plug-in entry but keeps the built-in one, after which a PNG name finds
    // no codec.
    UnloadPlugins(registry);
    EXPECT_EQ(registry.entries.size(), 1u);
    EXPECT_EQ(DisplayNameFor(registry, u"scan.png"), nullptr);
}

// A folder of plug-ins good and bad, laid out once for the tests below.
class PluginFolder : public testing::Test {
protected:
    // Runs once for the whole suite. Five fake variants are copied under the RImg prefix,
    // alongside a loadable copy without that prefix, a file of junk bytes and a directory, all
    // carrying the .dll suffix.
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder;
        const fs::path fakes(NIMBALO_FAKE_PLUGIN_DIR);
        for (const char* variant : {"Liar", "OldVersion", "NoLoad", "BrokenTable", "Minimal"})
            fs::copy_file(fakes / ("libFakePlugin" + std::string(variant) + ".so"),
                          folder_->Path("RImg" + std::string(variant) + ".dll"));
        fs::copy_file(fakes / "libFakePluginLiar.so", folder_->Path("NotAPlugin.dll"));
        WriteBytes(folder_->Path("RImgDamaged.dll"), std::vector<uint8_t>(4096, 0x7F));
        fs::create_directory(folder_->Path("RImgFolder.dll"));

        registry_ = new CodecRegistry;
        // Everything the host writes to stderr while loading is kept in notes_, where the tests
        // look for the names of refused libraries.
        testing::internal::CaptureStderr();
        LoadPluginsFrom(*registry_, HostPathToDevicePath(folder_->Path("")).c_str());
        notes_ = new std::string(testing::internal::GetCapturedStderr());
    }
    // Frees the three suite-wide objects that SetUpTestSuite allocated, deleting the registry
    // before the folder its libraries came from.
    static void TearDownTestSuite()
    {
        delete registry_;
        delete notes_;
        delete folder_;
    }

    // Entry 0 is the built-in one and plug-ins follow in name order, so index 1 is the Liar
    // library.
    static CodecEntry& Liar() { return *registry_->entries[1]; }
    // Asks the Liar library how many pictures it has deleted, through its FakeDeleteCount export;
    // returns -1 when that export cannot be found.
    static int DeleteCount()
    {
        const auto count = GetProcAs<int (*)()>(static_cast<HMODULE>(Liar().module), "FakeDeleteCount");
        return count ? count() : -1;
    }

    // Static so that one load serves every test of the suite; they stay null until SetUpTestSuite
    // runs.
    static TempFolder* folder_;
    static CodecRegistry* registry_;
    static std::string* notes_;
};

TempFolder* PluginFolder::folder_ = nullptr;
CodecRegistry* PluginFolder::registry_ = nullptr;
std::string* PluginFolder::notes_ = nullptr;

TEST_F(PluginFolder, OnlyLibrariesAnsweringTheInterfaceBecomeCodecs)
{
    // Liar and Minimal, in name order; the minimal one lacks the optional exports.
    ASSERT_EQ(registry_->entries.size(), 3u);
    EXPECT_NE(Liar().RAbortLoading, nullptr);
    const CodecEntry& minimal = *registry_->entries[2];
    EXPECT_EQ(minimal.RAbortLoading, nullptr);
    EXPECT_EQ(minimal.RLoadFrame, nullptr);
    AbortAll(*registry_);  // skips the entry without RAbortLoading

    // Each prefixed library that fails a check must be named in the notes.
    for (const char* skipped : {"RImgOldVersion.dll", "RImgNoLoad.dll", "RImgBrokenTable.dll", "RImgDamaged.dll"})
        EXPECT_NE(notes_->find(skipped), std::string::npos) << skipped << " in:\n" << *notes_;
    // Neither the unprefixed copy, the directory nor the two accepted libraries may appear in the
    // notes.
    for (const char* ignored : {"NotAPlugin", "RImgFolder", "RImgLiar", "RImgMinimal"})
        EXPECT_EQ(notes_->find(ignored), std::string::npos) << ignored;
}

TEST_F(PluginFolder, EveryFlawOfAReturnedPictureFailsTheLoadAndFreesItThroughThePlugin)
{
    // One row per flaw the Liar plug-in can put into a picture, with the load error the host must
    // report for it.
    struct Case {
        LiarFlaw flaw;
        int32_t error;
        bool freedByHost;  // the host had to hand the picture back to the plug-in
    };
    const Case cases[] = {
        {LiarFlaw::kNone, IMGERR_OK, false},
        {LiarFlaw::kImageSize, IMGERR_CORRUPT, true},
        {LiarFlaw::kWidth, IMGERR_CORRUPT, true},
        {LiarFlaw::kTopDown, IMGERR_CORRUPT, true},
        {LiarFlaw::kForeignPixels, IMGERR_CORRUPT, true},
        {LiarFlaw::kNoBitmap, IMGERR_CORRUPT, true},
        {LiarFlaw::kFrameSource, IMGERR_CORRUPT, true},
        {LiarFlaw::kNoFrames, IMGERR_CORRUPT, true},
        {LiarFlaw::kDepth, IMGERR_CORRUPT, true},
        {LiarFlaw::kMovedRecord, IMGERR_OK, false},
        {LiarFlaw::kFailsKeepingImage, IMGERR_COMPRESSION, true},
        {LiarFlaw::kNoImage, IMGERR_CORRUPT, true},
    };
    const std::string path = folder_->Path("picture.fak");
    const std::u16string widePath = Utf8ToWide(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flaw));
        // The picture file holds a single byte, the flaw number, which selects what the Liar
        // plug-in hands back.
        WriteBytes(path, {uint8_t(c.flaw)});
        WindowLevelState state;
        LoadedImage loaded;
        // The caller's window-level state is attached before the load, and the load must leave
        // this pointer in place whether it succeeds or fails.
        loaded.image.windowLevel = &state;
        // The delete count is sampled before and after each load, so the difference counts only
        // the pictures freed by that load: one for each refused picture, none otherwise.
        const int before = DeleteCount();
        LoadImageFile(*registry_, loaded, widePath.c_str(), 0);
        EXPECT_EQ(loaded.lastError, c.error);
        EXPECT_EQ(DeleteCount() - before, c.freedByHost ? 1 : 0);
        EXPECT_EQ(loaded.image.windowLevel, &state);
        EXPECT_EQ(std::u16string(loaded.image.path), widePath);
        if (c.error == IMGERR_OK) {
            EXPECT_EQ(loaded.bitsPerPixel, 24);
            // The format text must end inside its fixed buffer.
            EXPECT_LT(std::u16string_view(loaded.image.formatText).size(), size_t(kFormatTextLength));
        } else {
            // A refused picture must leave none of its parts in the loaded image.
            EXPECT_EQ(loaded.image.header, nullptr);
            EXPECT_EQ(loaded.image.bitmap, nullptr);
            EXPECT_EQ(loaded.image.frameSource, nullptr);
        }
        // Each round's image is released before the next case loads.
        ReleaseLoadedImage(loaded);
    }
}

}  // namespace
