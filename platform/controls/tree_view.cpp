// The tree view. Items own their children; the rows on show are worked out from the expanded
// items whenever the tree changes.
#include "platform/controls/tree_view.h"

#include "platform/controls/child_scroll_bar.h"
#include "platform/controls/control_support.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/scroll_bar.h"
#include "platform/system/wide_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A node of the tree, whose handle is a TreeItem pointer. Each item owns its children, so erasing
// an item frees its whole subtree. parent is a plain back pointer, and top-level items point at
// TreeState::root.
struct TreeItem {
    std::u16string text;
    int image = 0;
    int selectedImage = 0;
    int childrenMark = 0;  // the caller's "has children" before any child is inserted
    LPARAM param = 0;
    // TVIS bits. TVIS_SELECTED is set and cleared only by Select, since Apply never copies it from
    // the caller.
    UINT state = 0;
    int textWidth = -1;  // measured when first needed, again after a change of text or font
    TreeItem* parent = nullptr;
    std::vector<std::unique_ptr<TreeItem>> children;
};

namespace {

constexpr int kDefaultIndent = 16;
constexpr int kButtonSize = 9;
constexpr int kLabelGap = 3;
constexpr int kLabelPadding = 2;
constexpr int kHorizontalLine = 8;  // pixels per sideways scroll step

// One line on show. depth is 0 for top-level items.
struct Row {
    TreeItem* item;
    int depth;
};

// rows lists the items on show, in order, and only Rebuild refills it. selected is null or an item
// in the tree. top indexes rows, and left is in pixels.
struct TreeState {
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;
    HIMAGELIST stateImages = nullptr;
    TreeItem root;
    TreeItem* selected = nullptr;
    int indent = kDefaultIndent;
    int top = 0;   // first row in view
    int left = 0;  // pixels scrolled sideways
    std::vector<Row> rows;
};

DWORD Style(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }
// Declared early because Expand checks validity before Valid is defined.
bool Valid(const TreeState& s, HTREEITEM item);

bool HasChildren(const TreeItem* item) { return !item->children.empty() || item->childrenMark != 0; }
bool IsExpanded(const TreeItem* item) { return item->state & TVIS_EXPANDED; }

// Walks in preorder, so each item comes just above its shown children. The children of a collapsed
// item, and everything under them, are left out.
void CollectRows(TreeItem* parent, int depth, std::vector<Row>& rows)
{
    for (auto& child : parent->children) {
        rows.push_back({child.get(), depth});
        if (IsExpanded(child.get())) CollectRows(child.get(), depth + 1, rows);
    }
}

// Returns -1 for an item hidden under a collapsed ancestor.
int RowOf(const TreeState& s, const TreeItem* item)
{
    for (size_t i = 0; i < s.rows.size(); ++i)
        if (s.rows[i].item == item) return int(i);
    return -1;
}

// ---- geometry -------------------------------------------------------------------------------

int RowHeight(HWND hwnd, const TreeState& s)
{
    int width = 0, height = 0;
    ImageList_GetIconSize(s.images, &width, &height);
    // Without an image list the size query fails, height stays 0 and the text alone sets the
    // height. The extra 2 pixels are spacing.
    return std::max<int>(TextHeight(hwnd, s.font), height) + 2;
}

int ImageWidth(const TreeState& s)
{
    int width = 0, height = 0;
    return ImageList_GetIconSize(s.images, &width, &height) ? width : 0;
}

// Where the parts of a row start, before sideways scrolling.
struct RowParts {
    int level;  // right edge of the indent, where the icon begins
    int label;
    int labelEnd;
};

// Measures on first use and caches the result in the item, which the function can write through
// its non-const pointer even with const state.
int TextWidth(HWND hwnd, const TreeState& s, TreeItem* item)
{
    if (item->textWidth < 0) {
        HDC dc = GetDC(hwnd);
        HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
        SIZE size{};
        GetTextExtentPoint32(dc, item->text.c_str(), int(item->text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        item->textWidth = size.cx;
    }
    return item->textWidth;
}

// Drops every cached width below parent, so the next use measures again in the new font.
void ForgetTextWidths(TreeItem* parent)
{
    for (auto& child : parent->children) {
        child->textWidth = -1;
        ForgetTextWidths(child.get());
    }
}

// With indent 16, depth 1, TVS_LINESATROOT, 16-pixel icons and text 40 wide: level 2 × 16 = 32,
// label 32 + 16 + 3 = 51, labelEnd 51 + 40 + 4 = 95.
RowParts PartsOf(HWND hwnd, const TreeState& s, const Row& row)
{
    const int columns = row.depth + ((Style(hwnd) & (TVS_LINESATROOT)) ? 1 : 0);
    RowParts p;
    p.level = columns * s.indent;
    p.label = p.level + (s.images ? ImageWidth(s) + kLabelGap : 0);
    p.labelEnd = p.label + TextWidth(hwnd, s, row.item) + 2 * kLabelPadding;
    return p;
}

// Measures every row on show, which also caches all their widths. The +2 is a margin at the right.
int WidestRow(HWND hwnd, const TreeState& s)
{
    int widest = 0;
    for (const Row& row : s.rows) widest = std::max(widest, PartsOf(hwnd, s, row).labelEnd);
    return widest + 2;
}

// Counts only whole rows, never fewer than 1.
int VisibleRows(HWND hwnd, const TreeState& s)
{
    const RECT c = ContentRect(hwnd);
    return std::max(1, int(c.bottom - c.top) / RowHeight(hwnd, s));
}

// The vertical range is in rows and the horizontal one in pixels, which is why their line steps
// differ in the scroll handlers.
ScrollRange VerticalRange(HWND hwnd, const TreeState& s) { return {int(s.rows.size()), VisibleRows(hwnd, s), s.top}; }

ScrollRange HorizontalRange(HWND hwnd, const TreeState& s)
{
    const RECT c = ContentRect(hwnd);
    return {WidestRow(hwnd, s), std::max<int>(c.right - c.left, 1), s.left};
}

// Each bar takes room from the other's direction, so both are settled twice.
void UpdateBars(HWND hwnd, TreeState& s)
{
    for (int pass = 0; pass < 2; ++pass) {
        // Offsets are clamped before the bars are shown, so a tree that has shrunk does not leave
        // the view past its last page.
        s.top = std::clamp(s.top, 0, LastScrollPosition(VerticalRange(hwnd, s)));
        s.left = std::clamp(s.left, 0, LastScrollPosition(HorizontalRange(hwnd, s)));
        const bool vertical = Style(hwnd) & WS_VSCROLL, horizontal = Style(hwnd) & WS_HSCROLL;
        ShowChildScrollBar(hwnd, true, VerticalRange(hwnd, s), horizontal);
        ShowChildScrollBar(hwnd, false, HorizontalRange(hwnd, s), vertical);
    }
}

// Every change to the tree's shape or to expansion must come through here before rows is read
// again, or rows would point at deleted or hidden items.
void Rebuild(HWND hwnd, TreeState& s)
{
    s.rows.clear();
    CollectRows(&s.root, 0, s.rows);
    UpdateBars(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Rows above top get a negative y, so the result can lie outside the content.
RECT RowRect(HWND hwnd, const TreeState& s, int row)
{
    const RECT c = ContentRect(hwnd);
    const int height = RowHeight(hwnd, s);
    const int y = c.top + (row - s.top) * height;
    return {c.left, y, c.right, y + height};
}

// flags stays TVHT_NOWHERE, and the result null, for points outside the content or below the last
// row.
HTREEITEM HitTest(HWND hwnd, const TreeState& s, POINT at, UINT* flags)
{
    *flags = TVHT_NOWHERE;
    const RECT c = ContentRect(hwnd);
    if (at.x < c.left || at.x >= c.right || at.y < c.top || at.y >= c.bottom) return nullptr;
    const int row = s.top + (at.y - c.top) / RowHeight(hwnd, s);
    if (row >= int(s.rows.size())) return nullptr;
    const Row& r = s.rows[size_t(row)];
    const RowParts p = PartsOf(hwnd, s, r);
    const int x = at.x + s.left;
    const bool hasButtonColumn = r.depth > 0 || (Style(hwnd) & TVS_LINESATROOT);
    // A row's button column is the indent just before level. With level 32 and indent 16, x < 16
    // is indent, 16–31 is the button when the item has children and TVS_HASBUTTONS is set, and the
    // icon starts at 32.
    if (x < p.level - s.indent || (x < p.level && !hasButtonColumn)) *flags = TVHT_ONITEMINDENT;
    else if (x < p.level) *flags = (Style(hwnd) & TVS_HASBUTTONS) && HasChildren(r.item) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    else if (x < p.label) *flags = TVHT_ONITEMICON;
    else if (x < p.labelEnd) *flags = TVHT_ONITEMLABEL;
    else *flags = TVHT_ONITEMRIGHT;
    return r.item;
}

// ---- painting -------------------------------------------------------------------------------

void DottedLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    // Sets every second pixel from the first point to the second, moving along one axis. Both ends
    // equal gives a single pixel, and the break ends that case.
    for (int x = x1, y = y1; x <= x2 && y <= y2; x += (x1 == x2 ? 0 : 2), y += (y1 == y2 ? 0 : 2)) {
        SetPixel(dc, x, y, colour);
        if (x1 == x2 && y1 == y2) break;
    }
}

// True when item is not the last child of its parent.
bool HasNextSibling(const TreeItem* item)
{
    const auto& siblings = item->parent->children;
    return !siblings.empty() && siblings.back().get() != item;
}

// The very first top-level item starts its vertical line at mid-row, so nothing is drawn above the
// tree's top. It is only called for items in the tree, so root has a child to compare with.
bool IsFirstRoot(const TreeState& s, const TreeItem* item)
{
    return item->parent == &s.root && s.root.children.front().get() == item;
}

void PaintLines(HWND hwnd, HDC dc, const TreeState& s, const Row& row, const RECT& r, int level)
{
    const COLORREF colour = GetSysColor(COLOR_BTNSHADOW);
    const bool linesAtRoot = Style(hwnd) & TVS_LINESATROOT;
    const int middle = (r.top + r.bottom) / 2;
    // The centre of the column for a depth, less the sideways scroll. With indent 16 and lines at
    // root, depth 1 gives 2 × 16 − 8 = 24.
    auto columnCentre = [&](int depth) { return (depth + (linesAtRoot ? 1 : 0)) * s.indent - s.indent / 2 - s.left; };
    if (row.depth > 0 || linesAtRoot) {
        const int x = columnCentre(row.depth);
        DottedLine(dc, x, middle, level - s.left - 1, middle, colour);
        // The vertical line runs through the whole row while a later sibling follows. For the last
        // sibling it stops at mid-row, making an elbow.
        DottedLine(dc, x, IsFirstRoot(s, row.item) ? middle : r.top, x, HasNextSibling(row.item) ? r.bottom - 1 : middle, colour);
    }
    // Each ancestor with a later sibling still has a line passing this row, in its own column one
    // level further left.
    int depth = row.depth - 1;
    for (const TreeItem* a = row.item->parent; a != &s.root; a = a->parent, --depth)
        if (HasNextSibling(a) && (depth > 0 || linesAtRoot)) DottedLine(dc, columnCentre(depth), r.top, columnCentre(depth), r.bottom - 1, colour);
}

void PaintButton(HDC dc, int cx, int cy, bool expanded)
{
    // A kButtonSize square centred on (cx, cy), with a 5-pixel bar across, and the upright bar too
    // while collapsed.
    RECT box{cx - kButtonSize / 2, cy - kButtonSize / 2, cx + kButtonSize / 2 + 1, cy + kButtonSize / 2 + 1};
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT bar{cx - 2, cy, cx + 3, cy + 1};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWTEXT));
    if (!expanded) {
        RECT stem{cx, cy - 2, cx + 1, cy + 3};
        FillRect(dc, &stem, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
}

// Draws lines, then button, then icon, then label, so the label highlight is never covered.
void PaintRow(HWND hwnd, HDC dc, const TreeState& s, const Row& row, const RECT& r)
{
    const RowParts p = PartsOf(hwnd, s, row);
    if (Style(hwnd) & TVS_HASLINES) PaintLines(hwnd, dc, s, row, r, p.level);
    const bool buttonColumn = row.depth > 0 || (Style(hwnd) & TVS_LINESATROOT);
    if ((Style(hwnd) & TVS_HASBUTTONS) && buttonColumn && HasChildren(row.item))
        PaintButton(dc, p.level - s.indent / 2 - s.left, (r.top + r.bottom) / 2, IsExpanded(row.item));
    const bool selected = row.item == s.selected;
    if (s.images) {
        int width = 0, height = 0;
        ImageList_GetIconSize(s.images, &width, &height);
        ImageList_Draw(s.images, selected ? row.item->selectedImage : row.item->image, dc, p.level - s.left,
                       r.top + (r.bottom - r.top - height) / 2, ILD_NORMAL);
    }
    RECT label{p.label - s.left, r.top, p.labelEnd - s.left, r.bottom};
    const bool focused = GetFocus() == hwnd;
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // A focused selection uses the highlight colours. An unfocused one shows only with
    // TVS_SHOWSELALWAYS, on button face with normal text.
    if (selected && (focused || (Style(hwnd) & TVS_SHOWSELALWAYS))) {
        FillRect(dc, &label, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        if (focused) text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    SetTextColor(dc, text);
    RECT inside{label.left + kLabelPadding, label.top, label.right, label.bottom};
    DrawText(dc, row.item->text.c_str(), int(row.item->text.size()), &inside, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Paint(HWND hwnd, TreeState& s)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    const RECT c = ContentRect(hwnd);
    FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    SetBkMode(dc, TRANSPARENT);
    // The +1 paints the partly shown row under the last whole one.
    const int last = std::min<int>(int(s.rows.size()), s.top + VisibleRows(hwnd, s) + 1);
    for (int row = s.top; row < last; ++row) PaintRow(hwnd, dc, s, s.rows[size_t(row)], RowRect(hwnd, s, row));
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &paint);
}

// ---- notifications --------------------------------------------------------------------------

TVITEM Describe(const TreeItem* item)
{
    // Carries only the handle, state and param. A null item gives that mask with a null handle.
    TVITEM out{};
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    if (!item) return out;
    out.hItem = const_cast<TreeItem*>(item);
    out.state = item->state;
    out.lParam = item->param;
    return out;
}

// Returns the parent's answer, or 0 without a parent, so with no parent a change is never refused.
LRESULT Notify(HWND hwnd, int code, UINT action, const TreeItem* oldItem, const TreeItem* newItem)
{
    NMTREEVIEW info{};
    info.hdr = {hwnd, UINT_PTR(GetDlgCtrlID(hwnd)), code};
    info.action = action;
    info.itemOld = Describe(oldItem);
    info.itemNew = Describe(newItem);
    HWND parent = GetParent(hwnd);
    return parent ? SendMessage(parent, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info)) : 0;
}

// ---- changes --------------------------------------------------------------------------------

void ScrollTo(HWND hwnd, TreeState& s, int top, int left)
{
    // Clamps both offsets, moves both child scroll bars and repaints. Nothing happens if neither
    // offset changes.
    top = std::clamp(top, 0, LastScrollPosition(VerticalRange(hwnd, s)));
    left = std::clamp(left, 0, LastScrollPosition(HorizontalRange(hwnd, s)));
    if (top == s.top && left == s.left) return;
    s.top = top;
    s.left = left;
    SetScrollPos(ChildScrollBar(hwnd, true), SB_CTL, top, TRUE);
    SetScrollPos(ChildScrollBar(hwnd, false), SB_CTL, left, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
}

bool Expand(HWND hwnd, TreeState& s, TreeItem* item, UINT code, bool byUser);

// Expands every collapsed ancestor first, which may notify the parent, so that the item gets a
// row. It then scrolls as little as needed: a row above the view becomes the top row, and one
// below becomes the bottom row.
void EnsureVisible(HWND hwnd, TreeState& s, TreeItem* item)
{
    for (TreeItem* a = item->parent; a != &s.root; a = a->parent)
        if (!IsExpanded(a)) Expand(hwnd, s, a, TVE_EXPAND, false);
    const int row = RowOf(s, item);
    if (row < 0) return;
    const int visible = VisibleRows(hwnd, s);
    int top = s.top;
    if (row < top) top = row;
    else if (row >= top + visible) top = row - visible + 1;
    const RowParts p = PartsOf(hwnd, s, s.rows[size_t(row)]);
    const RECT c = ContentRect(hwnd);
    int left = s.left;
    // When the row's start is off to the left or its label runs past the right edge, the view
    // scrolls to one indent before the row's start. With level 64 and indent 16, left becomes 48.
    if (p.level < left || p.labelEnd - left > c.right - c.left) left = std::max(0, p.level - s.indent);
    ScrollTo(hwnd, s, top, left);
}

// A null item clears the selection. A nonzero answer to TVN_SELCHANGING refuses the change and
// gives false; otherwise TVN_SELCHANGED follows with the old and new items.
bool Select(HWND hwnd, TreeState& s, TreeItem* item, UINT action)
{
    if (item == s.selected) return true;
    if (Notify(hwnd, TVN_SELCHANGING, action, s.selected, item)) return false;
    TreeItem* previous = s.selected;
    if (previous) previous->state &= ~TVIS_SELECTED;
    s.selected = item;
    if (item) {
        item->state |= TVIS_SELECTED;
        EnsureVisible(hwnd, s, item);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, TVN_SELCHANGED, action, previous, item);
    return true;
}

// An item counts as inside itself. A null item is inside nothing.
bool Contains(const TreeItem* ancestor, const TreeItem* item)
{
    for (; item; item = item->parent)
        if (item == ancestor) return true;
    return false;
}

// The parent hears of a first expansion through TVM_EXPAND, and of every one the user makes.
bool Expand(HWND hwnd, TreeState& s, TreeItem* item, UINT code, bool byUser)
{
    // TVE_TOGGLE flips the current state. Any other code collapses unless it is TVE_EXPAND.
    const bool expanding = code == TVE_TOGGLE ? !IsExpanded(item) : code == TVE_EXPAND;
    if (expanding == IsExpanded(item)) return false;
    // Once TVIS_EXPANDEDONCE is set, expansions made through TVM_EXPAND go unreported.
    const bool notify = byUser || !(item->state & TVIS_EXPANDEDONCE);
    const UINT action = expanding ? TVE_EXPAND : TVE_COLLAPSE;
    if (notify && Notify(hwnd, TVN_ITEMEXPANDING, action, nullptr, item)) return false;
    if (!Valid(s, item)) return false;  // the parent removed it meanwhile
    // An item marked as having children that still has none after TVN_ITEMEXPANDING loses the
    // mark, so its button goes away and false is returned.
    if (expanding && item->children.empty()) {
        item->childrenMark = 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return false;
    }
    if (expanding) item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else item->state &= ~TVIS_EXPANDED;
    Rebuild(hwnd, s);
    // Collapsing hides a selected descendant, so the selection moves to the collapsed item. This
    // runs after Rebuild so EnsureVisible finds its row.
    if (!expanding && s.selected && s.selected != item && Contains(item, s.selected)) Select(hwnd, s, item, TVC_UNKNOWN);
    if (notify) Notify(hwnd, TVN_ITEMEXPANDED, action, nullptr, item);
    return true;
}

// Counts every item below parent, not parent itself.
int CountItems(const TreeItem* parent)
{
    int count = 0;
    for (const auto& child : parent->children) count += 1 + CountItems(child.get());
    return count;
}

// Searches depth-first. Every handle check walks the tree, so it costs time in proportion to the
// number of items.
bool FindIn(const TreeItem* parent, const TreeItem* wanted)
{
    for (const auto& child : parent->children)
        if (child.get() == wanted || FindIn(child.get(), wanted)) return true;
    return false;
}

bool Valid(const TreeState& s, HTREEITEM item) { return item && FindIn(&s.root, item); }

// Null and TVI_ROOT both mean the top level. A handle not in the tree gives null, and the insert
// fails.
TreeItem* ParentFor(TreeState& s, HTREEITEM parent)
{
    if (!parent || parent == TVI_ROOT) return &s.root;
    return Valid(s, parent) ? parent : nullptr;
}

void Apply(TreeItem* item, const TVITEM& from)
{
    if ((from.mask & TVIF_TEXT) && from.pszText) {
        item->text = from.pszText;
        item->textWidth = -1;
    }
    if (from.mask & TVIF_IMAGE) item->image = from.iImage;
    if (from.mask & TVIF_SELECTEDIMAGE) item->selectedImage = from.iSelectedImage;
    if (from.mask & TVIF_CHILDREN) item->childrenMark = from.cChildren != 0 ? 1 : 0;
    if (from.mask & TVIF_PARAM) item->param = from.lParam;
    // Only bits inside stateMask change. TVIS_SELECTED is masked out so that selection goes
    // through Select. With state EXPANDED|SELECTED and mask the same, only EXPANDED is set.
    if (from.mask & TVIF_STATE) item->state = (item->state & ~from.stateMask) | (from.state & from.stateMask & ~TVIS_SELECTED);
}

// TVI_FIRST puts the item first and TVI_LAST last. TVI_SORT puts it before the first sibling that
// compares greater ignoring case, so "c" among "b" and "d" goes before "d", and equal names keep
// insertion order. Any other handle inserts after that sibling, or at the end if it is not a
// sibling.
HTREEITEM Insert(HWND hwnd, TreeState& s, const TVINSERTSTRUCT* insert)
{
    if (!insert) return nullptr;
    TreeItem* parent = ParentFor(s, insert->hParent);
    if (!parent) return nullptr;
    auto item = std::make_unique<TreeItem>();
    item->parent = parent;
    Apply(item.get(), insert->item);
    auto& siblings = parent->children;
    auto at = siblings.end();
    if (insert->hInsertAfter == TVI_FIRST) at = siblings.begin();
    else if (insert->hInsertAfter == TVI_SORT)
        at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& other) { return CompareNoCase(other->text, item->text) > 0; });
    else if (insert->hInsertAfter != TVI_LAST) {
        at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& other) { return other.get() == insert->hInsertAfter; });
        if (at != siblings.end()) ++at;
    }
    TreeItem* made = item.get();
    siblings.insert(at, std::move(item));
    Rebuild(hwnd, s);
    return made;
}

// Null or TVI_ROOT empties the tree. A deleted selection is dropped without TVN_SELCHANGING or
// TVN_SELCHANGED.
bool Delete(HWND hwnd, TreeState& s, HTREEITEM item)
{
    if (item == TVI_ROOT || !item) {
        s.root.children.clear();
        s.selected = nullptr;
    } else {
        if (!Valid(s, item)) return false;
        // A deleted selection leaves none: nothing is chosen on the user's behalf.
        if (Contains(item, s.selected)) s.selected = nullptr;
        auto& siblings = item->parent->children;
        siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == item; }));
    }
    Rebuild(hwnd, s);
    return true;
}

// Returns the sibling step places away, or null past either end.
HTREEITEM Sibling(TreeItem* item, int step)
{
    auto& siblings = item->parent->children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == item) {
            const long next = long(i) + step;
            return next >= 0 && next < long(siblings.size()) ? siblings[size_t(next)].get() : nullptr;
        }
    return nullptr;
}

HTREEITEM NextItem(TreeState& s, UINT relation, HTREEITEM item)
{
    // TVGN_ROOT, TVGN_CARET and TVGN_FIRSTVISIBLE need no item. TVGN_CHILD of null or TVI_ROOT
    // means the first top-level item.
    if (relation == TVGN_ROOT) return s.root.children.empty() ? nullptr : s.root.children.front().get();
    if (relation == TVGN_CARET) return s.selected;
    if (relation == TVGN_FIRSTVISIBLE) return s.top < int(s.rows.size()) ? s.rows[size_t(s.top)].item : nullptr;
    if (relation == TVGN_CHILD && (!item || item == TVI_ROOT)) return NextItem(s, TVGN_ROOT, nullptr);
    if (!Valid(s, item)) return nullptr;
    switch (relation) {
    case TVGN_NEXT: return Sibling(item, 1);
    case TVGN_PREVIOUS: return Sibling(item, -1);
    case TVGN_PARENT: return item->parent == &s.root ? nullptr : item->parent;
    case TVGN_CHILD: return item->children.empty() ? nullptr : item->children.front().get();
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const int row = RowOf(s, item) + (relation == TVGN_NEXTVISIBLE ? 1 : -1);
        // Visible neighbours come from rows, so an item hidden under a collapsed ancestor gives
        // null.
        return row >= 0 && row < int(s.rows.size()) && RowOf(s, item) >= 0 ? s.rows[size_t(row)].item : nullptr;
    }
    default: return nullptr;
    }
}

BOOL GetItem(const TreeState& s, TVITEM* out)
{
    if (!out || !Valid(s, out->hItem)) return FALSE;
    const TreeItem* item = out->hItem;
    if ((out->mask & TVIF_TEXT) && out->pszText && out->cchTextMax > 0) {
        const size_t count = std::min(item->text.size(), size_t(out->cchTextMax - 1));
        std::copy_n(item->text.data(), count, out->pszText);
        out->pszText[count] = 0;
    }
    if (out->mask & TVIF_IMAGE) out->iImage = item->image;
    if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = item->selectedImage;
    if (out->mask & TVIF_CHILDREN) out->cChildren = HasChildren(item) ? 1 : 0;
    if (out->mask & TVIF_PARAM) out->lParam = item->param;
    // A stateMask of 0 returns every state bit.
    if (out->mask & TVIF_STATE) out->state = item->state & (out->stateMask ? out->stateMask : 0xFFFFFFFF);
    return TRUE;
}

BOOL GetItemRect(HWND hwnd, const TreeState& s, bool labelOnly, RECT* inOut)
{
    if (!inOut) return FALSE;
    HTREEITEM item = nullptr;
    // TVM_GETITEMRECT's caller places the handle in the rectangle's first bytes. The rectangle is
    // then written over it.
    std::memcpy(&item, inOut, sizeof(item));  // the item comes in where the rectangle goes out
    const int row = Valid(s, item) ? RowOf(s, item) : -1;
    // Hidden items and unknown handles both give FALSE.
    if (row < 0) return FALSE;
    RECT r = RowRect(hwnd, s, row);
    if (labelOnly) {
        const RowParts p = PartsOf(hwnd, s, s.rows[size_t(row)]);
        r.left = p.label - s.left;
        r.right = p.labelEnd - s.left;
    }
    *inOut = r;
    return TRUE;
}

// ---- input ----------------------------------------------------------------------------------

void PenDown(HWND hwnd, TreeState& s, UINT message, LPARAM lParam)
{
    // Focus is taken even when the press hits no item.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    UINT flags = 0;
    TreeItem* item = HitTest(hwnd, s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &flags);
    if (!item) return;
    // A button press toggles the item without selecting it.
    if (flags & TVHT_ONITEMBUTTON) {
        Expand(hwnd, s, item, TVE_TOGGLE, true);
        return;
    }
    // TVHT_ONITEM covers the icon and label, so presses in the indent or to the right of the label
    // only take focus.
    if (!(flags & TVHT_ONITEM)) return;
    Select(hwnd, s, item, TVC_BYMOUSE);
    // The first click of the double-click has already selected the item. The handle is checked
    // again because the parent may have deleted it while hearing of the selection.
    if (message == WM_LBUTTONDBLCLK && Valid(s, item)) Expand(hwnd, s, item, TVE_TOGGLE, true);
}

void OnKey(HWND hwnd, TreeState& s, WPARAM key)
{
    NMTVKEYDOWN info{};
    info.hdr = {hwnd, UINT_PTR(GetDlgCtrlID(hwnd)), TVN_KEYDOWN};
    info.wVKey = WORD(key);
    // The parent hears of every key before the control acts. Its answer is not read.
    if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    if (s.rows.empty()) return;
    TreeItem* current = s.selected ? s.selected : s.rows.front().item;
    // With no selection the first row is used, and an item not found among rows counts as row 0.
    const int row = std::max(RowOf(s, current), 0);
    const int page = VisibleRows(hwnd, s);
    // Clamps to the first and last rows, so Up on row 0 reselects the same item, which Select
    // treats as done.
    auto rowItem = [&](int r) { return s.rows[size_t(std::clamp(r, 0, int(s.rows.size()) - 1))].item; };
    switch (key) {
    case VK_UP: Select(hwnd, s, rowItem(row - 1), TVC_BYKEYBOARD); break;
    case VK_DOWN: Select(hwnd, s, rowItem(row + 1), TVC_BYKEYBOARD); break;
    case VK_PRIOR: Select(hwnd, s, rowItem(row - page), TVC_BYKEYBOARD); break;
    case VK_NEXT: Select(hwnd, s, rowItem(row + page), TVC_BYKEYBOARD); break;
    case VK_HOME: Select(hwnd, s, rowItem(0), TVC_BYKEYBOARD); break;
    case VK_END: Select(hwnd, s, rowItem(int(s.rows.size()) - 1), TVC_BYKEYBOARD); break;
    // Left collapses an expanded item, or else moves to its parent. Right expands a collapsed item
    // with children, or else moves to its first child.
    case VK_LEFT:
        if (IsExpanded(current)) Expand(hwnd, s, current, TVE_COLLAPSE, true);
        else if (current->parent != &s.root) Select(hwnd, s, current->parent, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        if (HasChildren(current) && !IsExpanded(current)) Expand(hwnd, s, current, TVE_EXPAND, true);
        else if (!current->children.empty()) Select(hwnd, s, current->children.front().get(), TVC_BYKEYBOARD);
        break;
    default: break;
    }
}

LRESULT TreeViewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TreeState& s = EnsureControlState<TreeState>(hwnd);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        UpdateBars(hwnd, s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFONT:
        // The font changes row height and every text width, so widths are forgotten and the rows
        // and bars rebuilt.
        StoreControlFont(hwnd, s.font, wParam, lParam);
        ForgetTextWidths(&s.root);
        Rebuild(hwnd, s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        PenDown(hwnd, s, message, lParam);
        return 0;
    case WM_KEYDOWN:
        OnKey(hwnd, s, wParam);
        return 0;
    case WM_VSCROLL:
        // The vertical line step is one row. Sideways it is kHorizontalLine pixels.
        ScrollTo(hwnd, s, ScrolledPosition(reinterpret_cast<HWND>(lParam), LOWORD(wParam), VerticalRange(hwnd, s), 1), s.left);
        return 0;
    case WM_HSCROLL:
        ScrollTo(hwnd, s, s.top,
                 ScrolledPosition(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HorizontalRange(hwnd, s), kHorizontalLine));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TVM_INSERTITEM: return reinterpret_cast<LRESULT>(Insert(hwnd, s, reinterpret_cast<const TVINSERTSTRUCT*>(lParam)));
    case TVM_DELETEITEM: return Delete(hwnd, s, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_EXPAND: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        // Masking with TVE_TOGGLE keeps just the expand and collapse bits of wParam.
        return Valid(s, item) && Expand(hwnd, s, item, UINT(wParam) & TVE_TOGGLE, false);
    }
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(NextItem(s, UINT(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        // Only TVGN_CARET is handled. A null item clears the selection, while an unknown handle is
        // refused.
        if (wParam != TVGN_CARET || (item && !Valid(s, item))) return FALSE;
        return Select(hwnd, s, item, TVC_UNKNOWN);
    }
    case TVM_GETITEM: return GetItem(s, reinterpret_cast<TVITEM*>(lParam));
    case TVM_SETITEM: {
        const auto* item = reinterpret_cast<const TVITEM*>(lParam);
        if (!item || !Valid(s, item->hItem)) return FALSE;
        // Rebuild follows because new text, children mark or expanded bit can change rows, widths
        // and bars.
        Apply(item->hItem, *item);
        Rebuild(hwnd, s);
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info) return 0;
        info->hItem = HitTest(hwnd, s, info->pt, &info->flags);
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_ENSUREVISIBLE: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        if (!Valid(s, item)) return FALSE;
        EnsureVisible(hwnd, s, item);
        return TRUE;
    }
    case TVM_GETITEMRECT: return GetItemRect(hwnd, s, wParam != 0, reinterpret_cast<RECT*>(lParam));
    case TVM_GETCOUNT: return CountItems(&s.root);
    case TVM_GETINDENT: return s.indent;
    case TVM_SETINDENT:
        // The indent never drops below kButtonSize + 2, so a button always fits in its column.
        s.indent = std::max(int(wParam), kButtonSize + 2);
        Rebuild(hwnd, s);
        return 0;
    case TVM_SETIMAGELIST: {
        // TVSIL_STATE picks the state list. Any other value sets the normal one, and the previous
        // handle is returned.
        HIMAGELIST& slot = wParam == TVSIL_STATE ? s.stateImages : s.images;
        HIMAGELIST previous = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        Rebuild(hwnd, s);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s.stateImages : s.images);
    case WM_NCDESTROY:
        FreeControlState<TreeState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterTreeViewClass() { RegisterControlClass(WC_TREEVIEW, TreeViewProcedure); }
