// The browser on a real folder tree, driven through the platform's input from inside its modal
// loop, as a user would drive it.
#include "browser_driver.h"
#include "device_tree.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/list_view.h"
#include "platform/controls/tree_view.h"
#include "platform/fs/file_api.h"
#include "platform/fs/mount_table.h"
#include "platform/shell/message_box.h"
#include "platform/system/wide_text.h"
#include "platform/window/input_events.h"
#include "resources/program_resources.h"
#include "tests/framework/test_screen.h"
#include "utils/browse_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Registered during static initialisation, so the headless screen environment is set up before any
// test here runs.
const ::testing::Environment* const gScreen = ::testing::AddGlobalTestEnvironment(new HeadlessScreen);

// These ids match the browser's controls. kList and kName equal the ids the driver uses for the
// list and the name box.
constexpr int kList = 701, kUp = 702, kName = 703, kFolderButton = 704, kViewMode = 705, kCancel = 706;
// Each extension ends in a nul, and the literal's own terminator closes the list.
constexpr const WCHAR* kPictures = u"MAB\0jpg\0bmp\0gif\0";
constexpr DWORD kOpenImages = BROWSE_WILDCARDS | BROWSE_STAR_NAME;  // 0xA0
constexpr DWORD kSaveAlbum = BROWSE_SAVE | BROWSE_NEED_NAME;        // 0x14
constexpr DWORD kOpenSound = BROWSE_FILE_ONLY;                      // 0x02

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterProgramResources(nullptr);
        // Sizes for the details test: 0, 1000 and 1536 bytes are each expected to show as 1K and
        // 2048 as 2K. This covers a zero size, one under a kilobyte, one between one and two, and
        // exactly two.
        tree_.File("My Documents/photo.jpg", 1000);
        tree_.File("My Documents/zero.bmp", 0);
        tree_.File("My Documents/mid.bmp", 1536);
        tree_.File("My Documents/big.bmp", 2048);
        tree_.File("My Documents/Holiday.mab", 300);
        // readme.txt, noext, x.DLL and .hidden.jpg are not picture files, so they show what the
        // listing leaves out.
        tree_.File("My Documents/readme.txt");
        tree_.File("My Documents/noext");
        tree_.File("My Documents/x.DLL");
        tree_.File("My Documents/.hidden.jpg");
        tree_.File("My Documents/Pictures/beach.jpg", 5000);
        tree_.File("My Documents/Pictures/Old/scan.gif");
        tree_.Folder("My Documents/My.Pictures");
        tree_.File("My Documents/Sounds/note.wav", 4000);
    }

    // Start must come first: BrowseFile blocks in the browser's modal loop until the browser
    // closes, and that loop is what delivers the posted steps.
    BOOL Browse(WCHAR* path, const WCHAR* extensions, DWORD flags, const WCHAR* title = nullptr,
                const WCHAR* confirm = nullptr)
    {
        driver_.Start();
        return BrowseFile(nullptr, nullptr, path, extensions, title, confirm, flags);
    }

    DeviceTree tree_;
    BrowserDriver driver_;
};

TEST_F(BrowserTest, OpensOnMyDocumentsWithFoldersFirstAndOnlyTheCallersFiles)
{
    WCHAR path[MAX_PATH] = u"\\My Documents\\*.*";
    driver_
        .Then([] {
            // Folders come first, then files sorted without regard to case, so Holiday.mab falls
            // between big.bmp and mid.bmp. readme.txt, noext and x.DLL are absent because only the
            // caller's extensions are listed, and .hidden.jpg is left out as well.
            EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"My.Pictures", u"Pictures", u"Sounds", u"big.bmp",
                                                             u"Holiday.mab", u"mid.bmp", u"photo.jpg", u"zero.bmp"}));
            // The name box starts with the pattern taken from the path the caller gave.
            EXPECT_EQ(ControlText(kName), u"*.*");
            EXPECT_EQ(ControlText(kFolderButton), u"My Documents");
            // Control 700 shows the title passed to Browse.
            EXPECT_EQ(ControlText(700), u"Add image(s) [*? allowed]");
            EXPECT_EQ(GetWindowLong(GetDlgItem(Browser(), kList), GWL_STYLE) & LVS_TYPEMASK, LVS_LIST);
            Shot("list-mode");
        })
        .Then([] { TapControl(kCancel); });
    // Cancel returns FALSE and leaves the path exactly as given.
    EXPECT_FALSE(Browse(path, kPictures, kOpenImages, u"Add image(s) [*? allowed]"));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\*.*");
}

// The overlay the list draws over an entry's icon (0: none).
UINT OverlayOf(const std::u16string& name)
{
    HWND list = GetDlgItem(Browser(), kList);
    LVFINDINFO find{LVFI_STRING, name.c_str(), 0, {}, 0};
    NMLVDISPINFO info{};
    info.hdr = {list, UINT_PTR(kList), LVN_GETDISPINFO};
    info.item.mask = LVIF_IMAGE | LVIF_STATE;
    info.item.iItem = int(SendMessage(list, LVM_FINDITEM, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
    // Only the overlay bits of the state are asked for.
    info.item.stateMask = LVIS_OVERLAYMASK;
    SendMessage(Browser(), WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&info));
    EXPECT_GE(info.item.iImage, 0) << Narrow(name);
    // The overlay index occupies bits 8 to 11 of the item state, so shifting by 8 gives it as a
    // small number, 1 for a shortcut.
    return (info.item.state & LVIS_OVERLAYMASK) >> 8;
}

TEST_F(BrowserTest, EveryFileIsListedWithoutAnExtensionListAndShortcutsAreMarked)
{
    // Added before Browse, so the listing includes it.
    tree_.File("My Documents/Holiday.LNK");
    WCHAR path[MAX_PATH] = u"";
    driver_
        .Then([] {
            EXPECT_EQ(OverlayOf(u"Holiday.LNK"), 1u);
            EXPECT_EQ(OverlayOf(u"readme.txt"), 0u);
            const std::vector<std::u16string> names = Listed();
            for (const char16_t* name : {u"noext", u"readme.txt"})
                EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << Narrow(name);
            for (const char16_t* name : {u"x.DLL", u".hidden.jpg"})
                EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << Narrow(name);
        })
        .Then([] { TapControl(kCancel); });
    // With no extension list every file is shown, yet x.DLL and .hidden.jpg are still excluded.
    Browse(path, nullptr, 0);
}

TEST_F(BrowserTest, ATapOnAFileChoosesItAndAHoldOnlyNamesIt)
{
    WCHAR path[MAX_PATH] = u"";
    // A hold puts the name in the name box and leaves the browser open; only the later tap returns
    // a path.
    driver_.Then([] { HoldEntry(u"photo.jpg"); })
        .Then([] {
            EXPECT_NE(Browser(), nullptr);
            EXPECT_EQ(ControlText(kName), u"photo.jpg");
        })
        .Then([] { TapEntry(u"big.bmp"); });
    EXPECT_TRUE(Browse(path, kPictures, kOpenImages));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\big.bmp");
}

TEST_F(BrowserTest, FoldersOpenWithATapAndUpLeadsBackToTheDevice)
{
    WCHAR path[MAX_PATH] = u"";
    driver_.Then([] { TapEntry(u"Pictures"); })
        .Then([] {
            EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"Old"}));  // sounds only
            EXPECT_EQ(ControlText(kFolderButton), u"Pictures");
            // Up from Pictures leads to My Documents and then to My Device; a further Up at My
            // Device stays there.
            TapControl(kUp);
        })
        .Then([] {
            EXPECT_EQ(ControlText(kFolderButton), u"My Documents");
            TapControl(kUp);
        })
        .Then([] {
            EXPECT_EQ(ControlText(kFolderButton), u"My Device");
            const std::vector<std::u16string> names = Listed();
            EXPECT_NE(std::find(names.begin(), names.end(), u"My Documents"), names.end());
            TapControl(kUp);
        })
        .Then([] {
            EXPECT_EQ(ControlText(kFolderButton), u"My Device");
            TapEntry(u"My Documents");
        })
        .Then([] { TapEntry(u"Sounds"); })
        .Then([] { TapEntry(u"note.wav"); });
    // u"wav\0" plus the literal's terminator gives a list with one entry.
    EXPECT_TRUE(Browse(path, u"wav\0", kOpenSound, u"Open sound file..."));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\Sounds\\note.wav");
}

TEST_F(BrowserTest, WildcardsAreRefusedUnlessAllowedAndTheCorrectedNameIsTaken)
{
    WCHAR path[MAX_PATH] = u"";
    // Without BROWSE_WILDCARDS a typed pattern is refused with a message box. Once the box is
    // answered, the browser is still in the same folder and takes the next name.
    driver_.Then([] { TypeName(u"*.*"); })
        .Then([] { TapControl(IDOK); })
        .Then([] {
            EXPECT_EQ(AnswerMessageBox(IDOK), u"Wildcard (?,*) not allowed.");
        })
        .Then([] {
            EXPECT_EQ(ControlText(kFolderButton), u"My Documents");
            TypeName(u"photo.jpg");
        })
        .Then([] { TapControl(IDOK); });
    EXPECT_TRUE(Browse(path, u"jpg\0", BROWSE_MUST_EXIST));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\photo.jpg");
}

TEST_F(BrowserTest, TheOpenCommandsPatternComesBackWithoutAnyCheck)
{
    WCHAR path[MAX_PATH] = u"\\My Documents\\*.*";
    // With wildcards allowed, OK on a pattern returns the folder shown plus the pattern, with no
    // check that anything matches.
    driver_.Then([] { TapEntry(u"Pictures"); }).Then([] { TapControl(IDOK); });
    EXPECT_TRUE(Browse(path, kPictures, kOpenImages));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\Pictures\\*.*");
}

TEST_F(BrowserTest, OpeningASoundWantsAnExistingFile)
{
    WCHAR path[MAX_PATH] = u"";
    // Under BROWSE_FILE_ONLY, a missing name and a folder's name both get the same file-not-found
    // message.
    driver_.Then([] { TypeName(u"missing.wav"); })
        .Then([] { TapControl(IDOK); })
        .Then([] { EXPECT_EQ(AnswerMessageBox(IDOK), u"The system cannot find the file specified."); })
        .Then([] { TypeName(u"Sounds"); })
        .Then([] { TapControl(IDOK); })
        .Then([] { EXPECT_EQ(AnswerMessageBox(IDOK), u"The system cannot find the file specified."); })
        .Then([] { TapControl(kCancel); });
    EXPECT_FALSE(Browse(path, u"wav\0", kOpenSound));
}

TEST_F(BrowserTest, SavingTakesTheDefaultExtensionAndAsksBeforeOverwriting)
{
    tree_.File("My Documents/Pictures/Trip.mab");
    // The start path names a file that is not in the tree; its name is still put in the name box.
    WCHAR path[MAX_PATH] = u"\\My Documents\\Pictures\\New.mab";
    driver_
        .Then([] {
            EXPECT_EQ(ControlText(kName), u"New.mab");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Browser(), IDOK)));
            // An empty name disables OK, as the next step checks.
            TypeName(u"");
        })
        .Then([] {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Browser(), IDOK)));
            // trip has no extension, so the list's MAB is appended. trip.MAB matches the existing
            // Trip.mab without regard to case, which brings up the overwrite question.
            TypeName(u"trip");
        })
        .Then([] { TapControl(IDOK); })
        .Then([] { EXPECT_EQ(AnswerMessageBox(IDNO), u"Selected path exist. Do you wish to rewrite this file?"); })
        .Then([] {
            EXPECT_NE(Browser(), nullptr);
            TapControl(IDOK);
        })
        .Then([] { AnswerMessageBox(IDYES); });
    EXPECT_TRUE(Browse(path, u"MAB\0", kSaveAlbum, u"Save images...", u"Save"));
    // The typed case of the name is kept, and the extension is taken as the list gives it.
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\Pictures\\trip.MAB");
}

TEST_F(BrowserTest, AnExistingFileOpensItsFolderAndStaysAPatternAfterCancel)
{
    // A path to an existing file opens its folder with *.* in the name box. Cancel writes back the
    // folder plus *.*, not the file.
    WCHAR path[MAX_PATH] = u"\\My Documents\\Pictures\\beach.jpg";
    driver_
        .Then([] {
            EXPECT_EQ(ControlText(kFolderButton), u"Pictures");
            EXPECT_EQ(ControlText(kName), u"*.*");
        })
        .Then([] { TapControl(kCancel); });
    EXPECT_FALSE(Browse(path, kPictures, kOpenImages));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\Pictures\\*.*");
}

TEST_F(BrowserTest, DetailsShowSizesDatesAndTypesAndTheModeIsRemembered)
{
    WCHAR path[MAX_PATH] = u"";
    // The view mode button switches the list to report style.
    driver_.Then([] { TapControl(kViewMode); })
        .Then([] {
            EXPECT_EQ(GetWindowLong(GetDlgItem(Browser(), kList), GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
            // Columns 0 to 3 are read one row at a time, so index i refers to the same entry in
            // each vector.
            const std::vector<std::u16string> names = Listed(0), sizes = Listed(1), dates = Listed(2), types = Listed(3);
            for (size_t i = 0; i < names.size(); ++i) {
                const std::u16string& name = names[i];
                const bool small = name == u"zero.bmp" || name == u"photo.jpg" || name == u"mid.bmp";
                if (small) {
                    EXPECT_EQ(sizes[i], u"1K") << Narrow(name);
                }
                if (name == u"big.bmp") {
                    EXPECT_EQ(sizes[i], u"2K");
                }
                if (name == u"photo.jpg") {
                    EXPECT_EQ(types[i], u"JPEG Image");
                }
                if (name == u"Holiday.mab") {
                    EXPECT_EQ(types[i], u"Picture Album");
                }
                // A folder shows no size, and every entry, folder or file, must have a date.
                if (name == u"Pictures") {
                    EXPECT_EQ(sizes[i], u"");
                    EXPECT_EQ(types[i], u"File Folder");
                }
                EXPECT_FALSE(dates[i].empty()) << Narrow(name);
            }
            Shot("details-mode");
        })
        .Then([] { TapControl(kCancel); });
    Browse(path, kPictures, kOpenImages);
    // driver_ has used up its steps, so a second driver runs the second browsing. Its first step
    // checks that report mode carried over from the first call.
    BrowserDriver again;
    again.Then([] { EXPECT_EQ(GetWindowLong(GetDlgItem(Browser(), kList), GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT); })
        .Then([] { TapControl(kViewMode); })
        .Then([] { TapControl(kCancel); });
    again.Start();
    // BrowseFile is called directly because Browse would start driver_ again.
    BrowseFile(nullptr, nullptr, path, kPictures, nullptr, nullptr, kOpenImages);
}

// The folder tree drops under the folder button; where it is tapped decides.
POINT TreeItemPoint(const std::u16string& text)
{
    HWND tree = nullptr;
    // Searches the active window's children for a tree view; the callback stops the walk once one
    // is found.
    EnumChildWindows(GetActiveWindow(), [&](HWND child) {
        WCHAR name[32] = {};
        GetClassName(child, name, 32);
        if (std::u16string(name) == WC_TREEVIEW) tree = child;
        return tree ? FALSE : TRUE;
    });
    EXPECT_NE(tree, nullptr) << "no folder tree";
    if (!tree) return {};
    // Depth-first search with an explicit stack. The child is pushed after the next sibling, so it
    // is popped first, giving the tree's top-to-bottom order. Null handles from the ends of
    // sibling and child chains are pushed and skipped.
    std::vector<HTREEITEM> pending{reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0))};
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        if (!item) continue;
        WCHAR label[MAX_PATH] = {};
        TVITEM info{TVIF_TEXT, item, 0, 0, label, MAX_PATH, 0, 0, 0, 0};
        SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info));
        // The first item whose label equals the text wins; it is scrolled into view before its
        // rectangle is taken.
        if (text == label) {
            SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
            RECT r{};
            std::memcpy(&r, &item, sizeof(item));  // the item goes in where the rectangle comes out
            // TRUE asks for the rectangle of the label text only, in the tree's client
            // coordinates.
            SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
            POINT p{r.left + 4, (r.top + r.bottom) / 2};
            ClientToScreen(tree, &p);
            return p;
        }
        pending.push_back(reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))));
        pending.push_back(reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))));
    }
    ADD_FAILURE() << "no tree item " << Narrow(text);
    return {};
}

TEST_F(BrowserTest, TheFolderTreeJumpsToAFolderAndLeavesItAloneOtherwise)
{
    WCHAR path[MAX_PATH] = u"";
    driver_.Then([] { TapControl(kFolderButton); })
        .Then([] {
            Shot("folder-tree");
            TapAt(TreeItemPoint(u"My Documents"));  // the folder shown: nothing changes
        })
        .Then([] {
            EXPECT_NE(Browser(), nullptr);
            EXPECT_EQ(ControlText(kFolderButton), u"My Documents");
            TapControl(kFolderButton);
        })
        .Then([] { TapAt({235, 300}); })  // outside the tree's items: nothing changes
        .Then([] {
            EXPECT_EQ(ControlText(kFolderButton), u"My Documents");
            TapControl(kFolderButton);
        })
        .Then([] { TapAt(TreeItemPoint(u"Sounds")); })
        .Then([] {
            EXPECT_EQ(ControlText(kFolderButton), u"Sounds");
            // After the jump only note.wav shows, because only wav files are listed.
            EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"note.wav"}));
            TapControl(kCancel);
        });
    Browse(path, u"wav\0", kOpenSound);
}

HWND OpenTree()
{
    HWND tree = nullptr;
    // Unlike TreeItemPoint, this returns null without recording a failure, so a step can check
    // whether the tree is still open.
    EnumChildWindows(GetActiveWindow(), [&](HWND child) {
        WCHAR name[32] = {};
        GetClassName(child, name, 32);
        if (std::u16string(name) == WC_TREEVIEW) tree = child;
        return tree ? FALSE : TRUE;
    });
    return tree;
}

TEST_F(BrowserTest, TheFolderTreeScrollsUnderThePenAndStaysOpen)
{
    // Thirty folders in My Documents make the tree taller than its window, so it gets a vertical
    // bar.
    for (int i = 0; i < 30; ++i) tree_.Folder("My Documents/Folder " + std::to_string(10 + i));
    WCHAR path[MAX_PATH] = u"";
    // Captured by reference: the steps run inside Browse, while this variable is still in scope.
    HTREEITEM firstShown = nullptr;
    driver_.Then([] { TapControl(kFolderButton); })
        .Then([&firstShown] {
            HWND tree = OpenTree();
            ASSERT_NE(tree, nullptr);
            EXPECT_TRUE(GetWindowLong(tree, GWL_STYLE) & WS_VSCROLL);
            // The first visible item before the tap is kept, to show afterwards that the tap
            // scrolled the tree.
            firstShown = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
            RECT r{};
            GetWindowRect(tree, &r);
            TapAt({r.right - 4, r.bottom - 4});  // the bar's down arrow
        })
        .Then([&firstShown] {
            HWND tree = OpenTree();
            ASSERT_NE(tree, nullptr) << "the tree closed";
            EXPECT_NE(reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)), firstShown);
            // Folder 20 may lie below the visible part; TreeItemPoint scrolls it into view before
            // taking its point.
            TapAt(TreeItemPoint(u"Folder 20"));
        })
        .Then([] {
            EXPECT_EQ(ControlText(kFolderButton), u"Folder 20");
            TapControl(kCancel);
        });
    Browse(path, kPictures, kOpenImages);
}

TEST_F(BrowserTest, UnreadableMissingAndVanishingFoldersListNothing)
{
    tree_.Folder("My Documents/Locked/inside");
    tree_.File("My Documents/Locked/inside.jpg");
    // Removing every permission makes the folder unreadable, unless the process can bypass
    // permissions, which canStillRead detects.
    std::filesystem::permissions(tree_.Host("My Documents/Locked"), std::filesystem::perms::none);
    const bool canStillRead = std::filesystem::exists(tree_.Host("My Documents/Locked/inside.jpg"));  // running as root
    WCHAR path[MAX_PATH] = u"";
    driver_.Then([] { TapEntry(u"Locked"); })
        .Then([canStillRead] {
            if (!canStillRead) {
                // The empty-list check applies only when the folder really could not be read.
                EXPECT_TRUE(Listed().empty());
            }
            TapControl(kUp);
        })
        .Then([this] { std::filesystem::remove_all(tree_.Host("My Documents/Pictures")); })
        .Then([] { TapEntry(u"Pictures"); })
        .Then([] {
            // Opening the vanished folder lists nothing, and the folder button then reads My
            // Device.
            EXPECT_TRUE(Listed().empty());
            EXPECT_EQ(ControlText(kFolderButton), u"My Device");
            TapControl(kCancel);
        });
    Browse(path, kPictures, kOpenImages);
}

TEST_F(BrowserTest, ADeviceRootThatCannotExistListsNothing)
{
    SetDeviceRoot("/dev/null/device");  // below a file: it can never be made
    WCHAR path[MAX_PATH] = u"\\My Documents\\a.jpg";
    driver_
        .Then([] {
            // With a root that cannot exist, the list is empty and My Device is shown. Typing a
            // name, going up and tapping beside the folder tree must still leave the browser
            // usable, so Cancel can close it.
            EXPECT_TRUE(Listed().empty());
            EXPECT_EQ(ControlText(kFolderButton), u"My Device");
            TypeName(u"a.jpg");
        })
        .Then([] { TapControl(IDOK); })
        .Then([] { EXPECT_EQ(AnswerMessageBox(IDOK), u"The system cannot find the path specified."); })
        .Then([] { TapControl(kUp); })
        .Then([] { TapControl(kFolderButton); })
        .Then([] { TapAt({235, 300}); })
        .Then([] { TapControl(kCancel); });
    EXPECT_FALSE(Browse(path, kPictures, BROWSE_MUST_EXIST));
}

TEST_F(BrowserTest, ANameTooLongForAPathIsRefusedNotCut)
{
    const std::string longName = std::string(251, 'n') + ".jpg";  // 255 bytes: the host's longest
    tree_.File("My Documents/" + longName);
    // A link whose target does not exist is still listed, but choosing it gives file-not-found.
    std::filesystem::create_symlink("nowhere.jpg", tree_.Host("My Documents/dangling.jpg"));
    WCHAR path[MAX_PATH] = u"";
    driver_
        .Then([longName] {
            const std::vector<std::u16string> names = Listed();
            EXPECT_NE(std::find(names.begin(), names.end(), std::u16string(longName.begin(), longName.end())), names.end());
            EXPECT_NE(std::find(names.begin(), names.end(), u"dangling.jpg"), names.end());
            TapEntry(std::u16string(longName.begin(), longName.end()));
        })
        .Then([] { EXPECT_EQ(AnswerMessageBox(IDOK), u"The system cannot find the path specified."); })
        .Then([] { TapEntry(u"dangling.jpg"); })
        .Then([] { EXPECT_EQ(AnswerMessageBox(IDOK), u"The system cannot find the file specified."); })
        .Then([] { TapControl(kCancel); });
    EXPECT_FALSE(Browse(path, kPictures, BROWSE_FILE_ONLY));
}

TEST_F(BrowserTest, AFullFolderScrollsInBothViews)
{
    // Sixty pictures of 0 to 41300 bytes, in steps of 700, overflow the list; picture_150.jpg is
    // the one for i = 50.
    for (int i = 0; i < 60; ++i) tree_.File("My Documents/Pictures/picture_" + std::to_string(100 + i) + ".jpg", size_t(i) * 700);
    WCHAR path[MAX_PATH] = u"\\My Documents\\Pictures\\*.*";
    driver_
        .Then([] {
            HWND list = GetDlgItem(Browser(), kList);
            // In list mode the overflow scrolls sideways; the next step checks that it scrolls
            // down in details mode.
            EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_HSCROLL);
            Shot("list-mode-full");
            TapControl(kViewMode);
        })
        .Then([] {
            HWND list = GetDlgItem(Browser(), kList);
            EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
            RECT bar{};
            GetWindowRect(GetDlgItem(list, 0xFFF0), &bar);
            TapAt({(bar.left + bar.right) / 2, bar.bottom - 20});  // a page down
        })
        .Then([] {
            // A top index above 0 shows that the tap moved the list down.
            EXPECT_GT(SendMessage(GetDlgItem(Browser(), kList), LVM_GETTOPINDEX, 0, 0), 0);
            Shot("details-mode-full");
            // TapEntry scrolls the entry into view before tapping, wherever the page down left the
            // list.
            TapEntry(u"picture_150.jpg");
        });
    EXPECT_TRUE(Browse(path, kPictures, kOpenImages));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\Pictures\\picture_150.jpg");
}

TEST_F(BrowserTest, HostNamesInAnyCharacterSetListSortAndOpen)
{
    tree_.File("My Documents/\xd0\xa4\xd0\xbe\xd1\x82\xd0\xbe.jpg");  // Cyrillic, in UTF-8
    tree_.File("My Documents/\xce\x98\xce\xac\xce\xbb\xce\xb1\xcf\x83\xcf\x83\xce\xb1.jpg");  // Greek
    tree_.File("My Documents/caf\xe9.jpg", 77);  // Latin-1 bytes that are not UTF-8
    WCHAR path[MAX_PATH] = u"";
    driver_
        .Then([] {
            const std::vector<std::u16string> names = Listed();
            // Each host name must appear converted to UTF-16, the one whose bytes are not UTF-8
            // included.
            for (const char16_t* name : {u"\u0424\u043e\u0442\u043e.jpg", u"\u0398\u03ac\u03bb\u03b1\u03c3\u03c3\u03b1.jpg", u"caf\u00e9.jpg"})
                EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << Narrow(name);
            // The first three entries are the folders, listed ahead of the files. The rest must be
            // in the order CompareNoCase gives.
            EXPECT_TRUE(std::is_sorted(names.begin() + 3, names.end(),
                                       [](const auto& a, const auto& b) { return CompareNoCase(a, b) < 0; }));
            Shot("names");
            TapEntry(u"caf\u00e9.jpg");
        });
    EXPECT_TRUE(Browse(path, u"jpg\0", BROWSE_FILE_ONLY));
    EXPECT_EQ(std::u16string(path), u"\\My Documents\\caf\u00e9.jpg");
    // Opening the returned path and finding 77 bytes shows that it leads back to the host file
    // with the non-UTF-8 name.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 77u);
    CloseHandle(file);
}

}  // namespace
