// The tool-bar buttons of the image and video menu-bar configurations.
#pragma once

#include "platform/win_types.h"

#include <vector>

struct ToolButtonDefinition {
    UINT commandId;
    UINT tooltipStringId;
    bool checkGroup;
    bool initiallyChecked;
};

// The buttons of configuration 21000 or 187 (empty for any other), in bar order; button i shows
// image i of the configuration's bitmap.
const std::vector<ToolButtonDefinition>& ToolButtonsOf(UINT configuration);
// The menu-bar resource of a configuration.
UINT MenuBarResourceOf(UINT configuration);
