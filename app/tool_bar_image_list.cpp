#include "app/tool_bar_image_list.h"

namespace {
HIMAGELIST gToolBarImageList = nullptr;
}

HIMAGELIST GetToolBarImageList() { return gToolBarImageList; }
void SetToolBarImageList(HIMAGELIST list) { gToolBarImageList = list; }
