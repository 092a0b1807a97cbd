// File-type registrations: the device registry's keys for the program and the two other viewers,
// and the host desktop's entry and defaults in temporary XDG folders.
#include "utils/file_associations.h"

#include "framework/registry_key.h"
#include "platform/fs/mount_table.h"
#include "platform/registry/registry.h"
#include "platform/shell/host_file_types.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Gives "(no key)" when the key does not open, so a missing key differs from an empty value. The
// buffer starts zeroed, so if ReadText writes nothing the result is the empty string, which is
// what the .bmp Content Type check expects. Calls without a value name read the key's own value,
// such as an extension's class.
std::u16string Read(const char16_t* key, const char16_t* value = nullptr)
{
    RegistryKey reader(u"", HKEY_CLASSES_ROOT);
    char16_t text[MAX_PATH] = {};
    if (!reader.Open(key, false)) return u"(no key)";
    reader.ReadText(value, text, MAX_PATH);
    return text;
}

// A missing file leaves the stream failed, which gives an empty string.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AssociationsTest : public ::testing::Test {
protected:
    // Every test gets a fresh device folder holding two .exe files and a .txt file, its own
    // registry file, and XDG data and config homes inside base_. Because of these homes, the
    // desktop entry and mimeapps.list are written there and not in the user's home.
    void SetUp() override
    {
        // The name holds only the process id, so tests in one process reuse the folder; the
        // remove_all on the next line clears what a previous test left.
        base_ = fs::temp_directory_path() / ("nimbalo-associations-" + std::to_string(getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "device" / "Windows");
        fs::create_directories(base_ / "device" / "My Documents");
        SetDeviceRoot((base_ / "device").string());
        UseRegistryFile((base_ / "registry.txt").string());
        for (const char* program : {"Windows/viewer.exe", "My Documents/my viewer.exe", "Windows/notes.txt"})
            std::ofstream(base_ / "device" / program) << "x";
        setenv("XDG_DATA_HOME", (base_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (base_ / "config").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(base_); }
    fs::path base_;
};

TEST_F(AssociationsTest, TheProgramRegistersItsOwnClassIconAndCommand)
{
    // The upper-case extension is stored in lower case, the icon number 101 is written as ",-101",
    // and a path with no space goes into the command unquoted.
    ASSERT_TRUE(RegisterOwnType(u".MAB", u"\\Windows\\viewer.exe", 101));
    EXPECT_EQ(Read(u".mab"), u"mabfile");
    EXPECT_EQ(Read(u".mab", u"Content Type"), u"MAB File");
    EXPECT_EQ(Read(u"mabfile"), u"MAB File");
    EXPECT_EQ(Read(u"mabfile\\DefaultIcon"), u"\\Windows\\viewer.exe,-101");
    EXPECT_EQ(Read(u"mabfile\\Shell\\Open\\Command"), u"\\Windows\\viewer.exe %1");
    ASSERT_TRUE(AssociateExtension(u".jpg", VIEWER_NIMBALO, u"\\My Documents\\my viewer.exe"));
    // A program path with a space is quoted in the command.
    EXPECT_EQ(Read(u"jpgfile\\Shell\\Open\\Command"), u"\"\\My Documents\\my viewer.exe\" %1");
}

TEST_F(AssociationsTest, WhatIsNoProgramIsRefused)
{
    // A folder, a missing file, a non-.exe file and a file with no extension are each refused.
    for (const char16_t* program : {u"\\Windows", u"\\Windows\\missing.exe", u"\\Windows\\notes.txt", u"\\Windows\\nothing"}) {
        EXPECT_FALSE(RegisterOwnType(u".gif", program, 101));
    }
    // A refused registration leaves no extension key behind.
    EXPECT_EQ(Read(u".gif"), u"(no key)");
}

TEST_F(AssociationsTest, TheOtherViewersTakeTheirOwnClasses)
{
    // Viewer 1 puts .2bp and .bmp into one shared class, and .JPG is stored as .jpg.
    for (const char16_t* extension : {u".2bp", u".bmp", u".img", u".JPG"}) ASSERT_TRUE(AssociateExtension(extension, 1, u""));
    EXPECT_EQ(Read(u".2bp"), u"bmpimage");
    EXPECT_EQ(Read(u".bmp"), u"bmpimage");
    EXPECT_EQ(Read(u".img"), u"imgimage");
    EXPECT_EQ(Read(u".img", u"Content Type"), u"image/img");
    EXPECT_EQ(Read(u".bmp", u"Content Type"), u"");
    EXPECT_EQ(Read(u".jpg"), u"jpegimage");
    EXPECT_EQ(Read(u".jpg", u"Content Type"), u"image/jpeg");
    ASSERT_TRUE(AssociateExtension(u".gif", 2, u""));
    EXPECT_EQ(Read(u".gif"), u"ImageFile");
}

TEST_F(AssociationsTest, TheHostEntryAndDefaultsComeAndGoWithTheTypes)
{
    // The file already holds an added association and a png default that belongs to another
    // desktop entry, and both must survive.
    fs::create_directories(base_ / "config");
    std::ofstream(base_ / "config" / "mimeapps.list")
        << "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\nimage/png=other.desktop;\n";
    // The program path has a space and quotes. In the Exec line, each quote is escaped with a
    // backslash, and that backslash is escaped again, which gives the doubled backslashes below.
    ASSERT_TRUE(RegisterHostFileTypes("/opt/my \"viewer\"/nimbalo", {"image/jpeg", "image/png"}));
    const fs::path entry = base_ / "data" / "applications" / "nimbalo.desktop";
    const std::string written = FileText(entry);
    EXPECT_NE(written.find("MimeType=image/jpeg;image/png;"), std::string::npos) << written;
    EXPECT_NE(written.find("Exec=\"/opt/my \\\\\"viewer\\\\\"/nimbalo\" %f"), std::string::npos) << written;
    std::string defaults = FileText(base_ / "config" / "mimeapps.list");
    // The program goes first among the png defaults, and the existing default is kept after it.
    EXPECT_NE(defaults.find("image/png=nimbalo.desktop;other.desktop;"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("image/jpeg=nimbalo.desktop;"), std::string::npos);
    EXPECT_NE(defaults.find("text/plain=editor.desktop;"), std::string::npos);

    // Removing one type takes it out of MimeType and out of the defaults, and leaves the entry
    // file in place.
    ASSERT_TRUE(UnregisterHostFileTypes({"image/jpeg"}));
    EXPECT_NE(FileText(entry).find("MimeType=image/png;"), std::string::npos);
    defaults = FileText(base_ / "config" / "mimeapps.list");
    EXPECT_EQ(defaults.find("image/jpeg"), std::string::npos) << defaults;

    // When the last type goes, the entry file is deleted and the other program's png default is
    // left on its own.
    ASSERT_TRUE(UnregisterHostFileTypes({"image/png"}));
    EXPECT_FALSE(fs::exists(entry));
    defaults = FileText(base_ / "config" / "mimeapps.list");
    EXPECT_NE(defaults.find("image/png=other.desktop;"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("text/plain=editor.desktop;"), std::string::npos);
}

// A mimeapps.list far larger than any a user keeps is not read, and so never written back cut.
TEST_F(AssociationsTest, AnOversizedDefaultsFileIsLeftAlone)
{
    fs::create_directories(base_ / "config");
    // 5 << 20 is 5 MiB of '#' on one line.
    const std::string huge = "[Default Applications]\n" + std::string(5 << 20, '#') + "\n";
    std::ofstream(base_ / "config" / "mimeapps.list") << huge;
    EXPECT_FALSE(RegisterHostFileTypes("/opt/nimbalo", {"image/png"}));
    // The refused file stays byte for byte as it was written.
    EXPECT_EQ(FileText(base_ / "config" / "mimeapps.list"), huge);
}

}  // namespace
