// The process-wide image list of the video tool bar's disabled buttons (bitmap 17451), made at
// start-up and handed to the bar whenever the video configuration is shown.
#pragma once

#include "platform/controls/image_list.h"

HIMAGELIST GetToolBarImageList();
void SetToolBarImageList(HIMAGELIST list);
