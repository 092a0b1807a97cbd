// The ".dcm" offer for files without an extension: the question, the rename on Yes (a name
// ending in a dot only gains "dcm"), nothing opened on No, and the error when the rename fails.
#include "adjust/dicom_extension.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/display/screen.h"
#include "platform/fs/mount_table.h"
#include "platform/shell/message_box.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The text of each message box shown, and the buttons that answer them in turn.
std::vector<std::u16string> gBoxes;
std::vector<int> gAnswers;

// Answers the open box once its loop runs, and asks to be called again for the next one.
LRESULT OwnerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_APP) return DefWindowProc(hwnd, message, wParam, lParam);
    HWND box = GetOpenMessageBox();
    if (!box || gAnswers.empty()) return 0;
    gBoxes.push_back(GetOpenMessageBoxText());
    const int answer = gAnswers.front();
    gAnswers.erase(gAnswers.begin());
    PostMessage(hwnd, WM_APP, 0, 0);
    SendMessage(GetDlgItem(box, answer), BM_CLICK, 0, 0);
    return 0;
}

class DicomExtensionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DisplayOptions options;
        options.headless = true;
        std::string error;
        ASSERT_TRUE(StartDisplay(options, error)) << error;
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProcedure;
        wc.lpszClassName = u"DicomOfferOwner";
        RegisterClass(&wc);
    }
    static void TearDownTestSuite() { StopDisplay(); }

    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("nimbalo-dcm-" + std::to_string(getpid()));
        fs::create_directories(root_ / "Scans.2026");
        SetDeviceRoot(root_.string());
        owner_ = CreateWindowEx(0, u"DicomOfferOwner", nullptr, WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr,
                                nullptr);
        gBoxes.clear();
    }
    void TearDown() override
    {
        DestroyWindow(owner_);
        fs::remove_all(root_);
    }

    void Touch(const std::string& name) const { std::ofstream(root_ / "Scans.2026" / name) << "DICM"; }
    bool Exists(const std::string& name) const { return fs::exists(root_ / "Scans.2026" / name); }

    bool Offer(std::u16string& path, std::vector<int> answers)
    {
        gAnswers = std::move(answers);
        PostMessage(owner_, WM_APP, 0, 0);
        const bool result = OfferDicomExtension(owner_, path);
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
        return result;
    }

    fs::path root_;
    HWND owner_ = nullptr;
};

const std::u16string kQuestion = u"Do you want to apply .DCM extension to the file?";

TEST_F(DicomExtensionTest, ANameWithAnExtensionGoesOnUnasked)
{
    Touch("slice.dcm");
    std::u16string path = u"\\Scans.2026\\slice.dcm";
    EXPECT_TRUE(Offer(path, {}));
    EXPECT_EQ(path, u"\\Scans.2026\\slice.dcm");
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(DicomExtensionTest, YesRenamesTheFileAndNoOpensNothing)
{
    struct Case {
        const char* file;
        int answer;
        bool opens;
        const char16_t* openedAs;
        const char* onDisk;
    };
    const Case cases[] = {
        {"IM0001", IDYES, true, u"\\Scans.2026\\IM0001.dcm", "IM0001.dcm"},
        {"IM0002.", IDYES, true, u"\\Scans.2026\\IM0002.dcm", "IM0002.dcm"},
        {"IM0003", IDNO, false, u"\\Scans.2026\\IM0003", "IM0003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        gBoxes.clear();
        Touch(c.file);
        std::u16string path = u"\\Scans.2026\\" + std::u16string(c.file, c.file + std::strlen(c.file));
        EXPECT_EQ(Offer(path, {c.answer}), c.opens);
        ASSERT_EQ(gBoxes.size(), 1u);
        EXPECT_EQ(gBoxes[0], kQuestion);
        if (c.opens) {
            EXPECT_EQ(path, c.openedAs);
        }
        EXPECT_TRUE(Exists(c.onDisk));
    }
}

TEST_F(DicomExtensionTest, AFailedRenameIsReportedAndNothingOpens)
{
    std::u16string path = u"\\Scans.2026\\gone";  // no such file
    EXPECT_FALSE(Offer(path, {IDYES, IDOK}));
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[1], u"Failed to add .DCM extension");
    EXPECT_FALSE(Exists("gone.dcm"));
}

}  // namespace
