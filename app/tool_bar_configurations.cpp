#include "app/tool_bar_configurations.h"

#include "app/private_messages.h"

const std::vector<ToolButtonDefinition>& ToolButtonsOf(UINT configuration)
{
    static const std::vector<ToolButtonDefinition> image = {
        {17001, 21345, false, false}, {17002, 21346, false, false}, {17009, 21347, false, false},
        {17008, 21348, false, false}, {17039, 21349, false, false}, {17027, 21350, false, false},
        {30061, 17505, false, false}, {17303, 17601, false, false},
    };
    static const std::vector<ToolButtonDefinition> video = {
        {30090, 10003, true, false},  {30091, 10004, true, true},   {30092, 10005, false, false},
        {30093, 10006, false, false}, {30094, 10007, false, false}, {30095, 10008, false, false},
        {17039, 21349, false, false}, {17008, 21348, false, false}, {17009, 21347, false, false},
        {17303, 17601, false, false},
    };
    static const std::vector<ToolButtonDefinition> none;
    if (configuration == MENUBAR_IMAGE) return image;
    if (configuration == MENUBAR_VIDEO) return video;
    return none;
}

UINT MenuBarResourceOf(UINT configuration)
{
    switch (configuration) {
    case MENUBAR_IMAGE: return 101;
    case MENUBAR_VIDEO: return 202;
    case MENUBAR_DRAW: return 197;
    default: return 0;
    }
}
