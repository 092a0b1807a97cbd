// Image lists: a row of equal-sized images kept in one bitmap, drawn by index. Images added
// with a mask colour leave that colour unpainted; the tool bars' strips use magenta.
#pragma once

#include "platform/win_types.h"

struct ImageList;
using HIMAGELIST = ImageList*;

constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF kToolImageMask = 0x00FF00FF;  // magenta

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_OVERLAYMASK = 0x0F00;
// Draw style bits that lay overlay `overlay` (1 … 4) over the image.
constexpr UINT INDEXTOOVERLAYMASK(UINT overlay) { return overlay << 8; }

// `grow` 0 means the list never grows beyond its capacity.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
// Refused (FALSE) for the system's shared lists, which live as long as the program.
BOOL ImageList_Destroy(HIMAGELIST list);
void ImageList_MarkShared(HIMAGELIST list);
// Adds the images of a bitmap strip (as many as fit its width); returns the first new index or
// -1 (also when the list is full).
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// Loads bitmap resource `id` and adds it with the given mask colour.
HIMAGELIST ImageList_LoadBitmap(HINSTANCE instance, UINT id, int width, int grow, COLORREF mask);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// Makes image `image` overlay number `overlay` (1 … 4).
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
// Draws image `index` with its top-left at (x, y); the mask colour (if any) stays unpainted.
// INDEXTOOVERLAYMASK(n) in `style` draws overlay n over it.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
