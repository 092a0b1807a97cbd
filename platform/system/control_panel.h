// The control panel: a small page with the battery ("cplmain.cpl 3,0") or memory
// ("cplmain.cpl 4,0") figures of the device, shown modally over the active window.
#pragma once

#include <string>
#include <vector>

// The lines the page shows for an argument text (also what tests check).
std::vector<std::u16string> ControlPanelLines(const std::u16string& arguments);
// Runs the page; false for an argument naming no page this panel has.
bool ShowControlPanel(const std::u16string& arguments);
