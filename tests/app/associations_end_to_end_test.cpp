// The Associations page in the real program: the album type and every codec's rows as check
// boxes; Associate writes the device registry's classes and, on the host, the desktop entry and
// defaults in the test's own XDG folders; unchecking and associating again gives a type back.
#include "end_to_end_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The check boxes: two columns of nine, "MAB" first, then the codecs' rows in order.
const std::string kOpenPage = "tap 120 160\nidle\ncommand 17020\nidle\ntap 146 282\nidle\n";
const std::string kMab = "tap 14 75\n", kJpeg = "tap 14 107\n", kPng = "tap 130 185\n";
const std::string kAssociate = "tap 190 253\nidle\n";

std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AssociationsEndToEnd : public EndToEnd {
protected:
    int RunScript(const std::string& steps) const { return Run("--headless --script '" + Script(steps + "quit\n").string() + "'"); }
    fs::path Entry() const { return home_ / "data" / "applications" / "nimbalo.desktop"; }
    fs::path Defaults() const { return home_ / "config" / "mimeapps.list"; }
};

TEST_F(AssociationsEndToEnd, AssociatingRegistersOnTheDeviceAndTheHostAndUncheckingGivesBack)
{
    std::ofstream(Defaults()) << "[Default Applications]\nimage/png=other.desktop;\n";
    ASSERT_EQ(RunScript(kOpenPage + "idle\nshot " + Shot("page.png").string() + "\n" + kMab + kJpeg + kPng + kAssociate +
                        "shot " + Shot("report.png").string() + "\nkey Return\nidle\ntap 213 37\nidle\n"),
              0);
    const std::string registry = RegistryText();
    EXPECT_NE(registry.find("[HKEY_CLASSES_ROOT\\.mab]\n@=sz:\"mabfile\""), std::string::npos) << registry;
    EXPECT_NE(registry.find("[HKEY_CLASSES_ROOT\\mabfile\\DefaultIcon]\n@=sz:\"\\\\Program Files\\\\Nimbalo\\\\nimbalo,-101\""),
              std::string::npos);
    EXPECT_NE(registry.find("[HKEY_CLASSES_ROOT\\.jpeg]\n@=sz:\"jpegfile\""), std::string::npos);
    EXPECT_NE(registry.find("[HKEY_CLASSES_ROOT\\pngfile\\Shell\\Open\\Command]"), std::string::npos);
    EXPECT_EQ(registry.find("[HKEY_CLASSES_ROOT\\.gif]"), std::string::npos) << "unchecked types stay as they were";

    const std::string entry = FileText(Entry());
    EXPECT_NE(entry.find("Exec=\"" + Program() + "\" %f"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=image/jpeg;image/png;"), std::string::npos) << entry;
    std::string defaults = FileText(Defaults());
    EXPECT_NE(defaults.find("image/jpeg=nimbalo.desktop;"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("image/png=nimbalo.desktop;other.desktop;"), std::string::npos) << defaults;

    // Only PNG checked this time: JPEG goes back to whoever had it.
    ASSERT_EQ(RunScript(kOpenPage + kPng + kAssociate + "key Return\nidle\ntap 213 37\nidle\n"), 0);
    EXPECT_NE(FileText(Entry()).find("MimeType=image/png;"), std::string::npos) << FileText(Entry());
    defaults = FileText(Defaults());
    EXPECT_EQ(defaults.find("image/jpeg"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("image/png=nimbalo.desktop;other.desktop;"), std::string::npos) << defaults;
}

}  // namespace
