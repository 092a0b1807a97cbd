// What every window on the screen says, for scripted runs to check texts the way a user reads
// them: which control shows what, where, and whether its text needs more room than it has.
#pragma once

// Writes one line per visible window that has an id or a text, front to back, tab-separated:
// id, class, left top right bottom (screen pixels), the text's width in the window's font
// (single line, pixels), 1 when enabled else 0, 1 when checked (check boxes and radio buttons)
// else 0, and the text (UTF-8, line breaks as "\n").
// False when the file cannot be written.
bool SaveWindowTexts(const char* path);
