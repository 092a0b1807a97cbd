#include "control_fixture.h"

#include "platform/controls/tree_view.h"

#include <cstring>
#include <string>

namespace {

constexpr int kTreeId = 800;

class TreeViewTest : public ControlTest {
protected:
    HWND MakeTree()
    {
        return Make(WC_TREEVIEW, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 40, 160, 120,
                    kTreeId);
    }
    static HTREEITEM Insert(HWND tree, HTREEITEM parent, const char16_t* text, bool children = false)
    {
        TVINSERTSTRUCT insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_SORT;
        insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
        insert.item.pszText = const_cast<WCHAR*>(text);
        insert.item.cChildren = children ? 1 : 0;
        return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    static std::u16string Text(HWND tree, HTREEITEM item)
    {
        WCHAR text[64] = {};
        TVITEM info{TVIF_TEXT, item, 0, 0, text, 64, 0, 0, 0, 0};
        SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info));
        return text;
    }
    static HTREEITEM Next(HWND tree, UINT relation, HTREEITEM item)
    {
        return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }
    static RECT LabelRect(HWND tree, HTREEITEM item)
    {
        RECT r{};
        std::memcpy(&r, &item, sizeof(item));
        SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        return r;
    }
};

TEST_F(TreeViewTest, SortedInsertsAndTheFamilyLinks)
{
    HWND tree = MakeTree();
    HTREEITEM root = Insert(tree, TVI_ROOT, u"My Device", true);
    for (const char16_t* name : {u"Windows", u"my documents", u"Temp"}) Insert(tree, root, name);
    HTREEITEM first = Next(tree, TVGN_CHILD, root);
    EXPECT_EQ(Text(tree, first), u"my documents");
    EXPECT_EQ(Text(tree, Next(tree, TVGN_NEXT, first)), u"Temp");
    EXPECT_EQ(Next(tree, TVGN_PARENT, first), root);
    EXPECT_EQ(Next(tree, TVGN_PARENT, root), nullptr);
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 4);
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(Text(tree, Next(tree, TVGN_CHILD, root)), u"Temp");
}

TEST_F(TreeViewTest, ExpandingAsksTheParentWhichMayFillOrRefuse)
{
    HWND tree = MakeTree();
    HTREEITEM root = Insert(tree, TVI_ROOT, u"My Device", true);
    bool refuse = true;
    answer_ = [&](NMHDR* header) -> LRESULT {
        if (header->code != TVN_ITEMEXPANDING) return 0;
        if (refuse) return TRUE;
        Insert(tree, reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem, u"Filled");
        return FALSE;
    };
    EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root)));
    refuse = false;
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root)));
    EXPECT_EQ(Text(tree, Next(tree, TVGN_CHILD, root)), u"Filled");
    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
    Forget();
    // Once expanded, TVM_EXPAND no longer asks; the user's expansions always do.
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    EXPECT_TRUE(Reports(WM_NOTIFY).empty());
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 2);
}

TEST_F(TreeViewTest, HitTestsNameThePartsOfARow)
{
    HWND tree = MakeTree();
    HTREEITEM root = Insert(tree, TVI_ROOT, u"My Device", true);
    HTREEITEM child = Insert(tree, root, u"Pictures", true);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    const RECT label = LabelRect(tree, child);
    const int y = (label.top + label.bottom) / 2;
    const int indent = int(SendMessage(tree, TVM_GETINDENT, 0, 0));
    struct Case {
        int x, y;
        UINT flags;
        HTREEITEM item;
    } cases[] = {
        {label.left + 2, y, TVHT_ONITEMLABEL, child},
        {label.right + 5, y, TVHT_ONITEMRIGHT, child},
        {label.left - indent / 2, y, TVHT_ONITEMBUTTON, child},  // no images: the label follows the button
        {label.left - indent / 2 - indent, y, TVHT_ONITEMINDENT, child},
        {2, y, TVHT_ONITEMINDENT, child},
        {label.left + 2, 110, TVHT_NOWHERE, nullptr},
    };
    for (const Case& c : cases) {
        TVHITTESTINFO hit{{c.x, c.y}, 0, nullptr};
        SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        EXPECT_EQ(hit.flags, c.flags) << c.x << "," << c.y;
        EXPECT_EQ(hit.hItem, c.item) << c.x << "," << c.y;
    }
}

TEST_F(TreeViewTest, ATapSelectsATapOnTheButtonExpands)
{
    HWND tree = MakeTree();
    HTREEITEM root = Insert(tree, TVI_ROOT, u"My Device", true);
    HTREEITEM child = Insert(tree, root, u"Pictures");
    Forget();
    const RECT rootLabel = LabelRect(tree, root);
    const POINT button = OnScreen(tree, rootLabel.left - 8, (rootLabel.top + rootLabel.bottom) / 2);
    Tap(button.x, button.y);
    const RECT label = LabelRect(tree, child);
    ASSERT_GT(label.bottom, label.top) << "the child shows once its parent is expanded";
    const POINT at = OnScreen(tree, label.left + 3, (label.top + label.bottom) / 2);
    Tap(at.x, at.y);
    EXPECT_EQ(Next(tree, TVGN_CARET, nullptr), child);
    std::vector<int> codes = Codes(WM_NOTIFY);
    EXPECT_EQ(codes, (std::vector<int>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, TVN_SELCHANGING, TVN_SELCHANGED}));
}

TEST_F(TreeViewTest, ManyItemsBringABarAndEnsureVisibleOpensTheWay)
{
    HWND tree = MakeTree();
    HTREEITEM root = Insert(tree, TVI_ROOT, u"My Device", true);
    HTREEITEM last = nullptr;
    for (int i = 0; i < 30; ++i) last = Insert(tree, root, (u"Folder " + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'0' + i / 26)).c_str(), true);
    HTREEITEM deep = Insert(tree, last, u"Deep");
    EXPECT_FALSE(GetWindowLong(tree, GWL_STYLE) & WS_VSCROLL);
    SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(deep));
    EXPECT_TRUE(GetWindowLong(tree, GWL_STYLE) & WS_VSCROLL);
    const RECT label = LabelRect(tree, deep);
    EXPECT_GT(label.bottom, label.top);
    EXPECT_LE(label.bottom, 120);
    EXPECT_EQ(Next(tree, TVGN_PARENT, deep), last);
}

}  // namespace
