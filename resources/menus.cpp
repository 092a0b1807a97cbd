// Menus and menu bars. The main menu's "Recent files" pop-up must stay at position 15 of the
// File pop-up and "Output to VGA" at position 1 of the Image pop-up (position 5 of the Video
// pop-up): the frame finds them by position.
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

MenuItemTemplate Item(UINT id, const char16_t* text) { return {id, text, MF_STRING, {}}; }
MenuItemTemplate Separator() { return {0, u"", MF_SEPARATOR, {}}; }
MenuItemTemplate Popup(const char16_t* text, std::vector<MenuItemTemplate> items)
{
    return {0, text, MF_POPUP, std::move(items)};
}

MenuItemTemplate OutputToVga()
{
    return Popup(u"Output to &VGA", {Item(17310, u"&Margi"), Item(17311, u"&Voyager"),
                                     Item(17312, u"Enable &PocketPC display")});
}

MenuItemTemplate ZoomPopup()
{
    return Popup(u"&Zoom", {Item(17007, u"Zoom To &Fit"), Separator(), Item(17008, u"Zoom &In"),
                            Item(17009, u"Zoom &Out"), Separator(), Item(17010, u"50%"),
                            Item(17011, u"75%"), Item(17012, u"100%"), Item(17013, u"200%"),
                            Item(17014, u"300%"), Item(17015, u"400%"), Separator(),
                            Item(17320, u"Zoom Rect &Small"), Item(17321, u"Zoom Rect &Medium"),
                            Item(17322, u"Zoom Rect &Large")});
}

MenuTemplate MainMenu()
{
    MenuItemTemplate file = Popup(u"File", {
        Item(17026, u"&Open..."), Item(17022, u"&Add Image(s)..."), Item(17302, u"Open &Url..."),
        Separator(),
        Item(17024, u"&Save..."),
        Separator(),
        Item(17301, u"Save S&napshot..."), Item(17315, u"Save Current &View..."),
        Item(17304, u"Save Scree&nshot..."),
        Separator(),
        Item(17000, u"System &info..."),
        Separator(),
        Item(17020, u"O&ptions..."), Item(17025, u"&Help..."),
        Separator(),
        Popup(u"&Recent files", {{ID_NO_RECENT_FILE, u"No recent file", MF_GRAYED, {}}}),
        Separator(),
        Item(57665, u"E&xit"),
    });
    MenuItemTemplate image = Popup(u"Image", {
        Item(17003, u"&Full Screen"),
        OutputToVga(),
        Separator(),
        Popup(u"&Go To", {Item(17005, u"&First Image"), Item(17001, u"&Previous Image"),
                          Item(17002, u"&Next Image"), Item(17006, u"&Last Image"), Separator(),
                          Item(17044, u"Previous Pa&ge"), Item(17045, u"Next P&age")}),
        ZoomPopup(),
        Popup(u"&Rotate", {Item(17028, u"Rotate To &Fit"), Separator(), Item(17016, u"Rotate +&90"),
                           Item(17017, u"Rotate &180"), Item(17018, u"Rotate -9&0"), Separator(),
                           Item(17040, u"All To &Portrait"), Item(17041, u"All To &Landscape"),
                           Item(17042, u"All To &Auto Landscape")}),
        Popup(u"&Thumbnails", {Item(17039, u"Hide Thumbnails"), Separator(),
                               Item(17033, u"Sort By &Name"), Item(17034, u"Sort By &Time"),
                               Item(17035, u"Sort By &Size"), Item(17036, u"Sort &Manually..."),
                               Separator(), Item(17037, u"Move To &Left"),
                               Item(17038, u"Move To &Right"), Separator(),
                               Item(17021, u"&Delete Image")}),
        Separator(),
        Item(17004, u"&Start Slide Show"),
        Item(30060, u"Start Video"),
        Popup(u"&Annotations", {Item(30061, u"&Draw notes"), Item(17027, u"&Record Sound...")}),
        Separator(),
        Item(17303, u"&Contrast/Brightness..."), Item(30059, u"&Window/Level..."),
        Separator(),
        Item(31904, u"Pr&operties..."), Item(17314, u"C&leaner..."),
    });
    return {IDR_MAIN, {file, image}};
}

MenuTemplate VideoMenu()
{
    return {IDR_VIDEO_MENU, {Popup(u"Video", {
        Item(30090, u"Start Video"), Item(30091, u"Stop Video"),
        Separator(),
        Item(17323, u"Show/Hide &Slider"), Item(17301, u"Save Single &Frame..."),
        OutputToVga(),
        Separator(),
        Item(30092, u"First Frame"), Item(30093, u"Previous Frame"), Item(30094, u"Next Frame"),
        Item(30095, u"Last Frame"),
        Separator(),
        Item(30061, u"Draw &Annotations"),
    })}};
}

MenuTemplate DrawMenu()
{
    return {IDR_DRAW_MENU, {Popup(u"Draw", {
        Item(30084, u"&Pen width..."), Item(30077, u"Clear &All"), Separator(), ZoomPopup(),
        Separator(), Item(30075, u"&Close"),
    })}};
}

MenuTemplate StripMenu()
{
    return {IDR_STRIP_MENU, {Popup(u"", {
        Item(17023, u"&View"), Separator(), Item(17021, u"&Delete Image"),
        Item(31904, u"&Properties..."), Separator(), Item(17037, u"Move To &Left"),
        Item(17038, u"Move To &Right"), Separator(), Item(17022, u"&Add Image(s)..."),
    })}};
}

}  // namespace

const std::vector<MenuTemplate>& ProgramMenus()
{
    static const std::vector<MenuTemplate> menus = {MainMenu(), VideoMenu(), DrawMenu(), StripMenu()};
    return menus;
}

const std::vector<MenuBarTemplate>& ProgramMenuBars()
{
    static const std::vector<MenuBarTemplate> bars = {
        {IDR_MAIN, IDR_MAIN, {{17502, 17500, 0}, {17503, 17019, 1}}},
        {IDR_VIDEO_MENU, IDR_VIDEO_MENU, {{17047, 30081, 0}}},
        {IDR_DRAW_MENU, IDR_DRAW_MENU, {{17051, 17050, 0}}},
    };
    return bars;
}
