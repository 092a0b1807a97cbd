// "Save Single Frame...": the shown picture (a clip's frame, or any image) as a BMP file under
// a name the user confirms in the program's browser. The file is written under a temporary name
// and renamed into place, so a failed save never costs the file it would have replaced.
#pragma once

#include "imaging/dib_image.h"
#include "platform/win_types.h"

#include <string>

// The name proposed for saving a frame of `path`: path + ".frame.bmp", or the first free
// path + ".frame-N.bmp" (N up to 999); the first when all are taken.
std::u16string ProposedFrameName(const std::u16string& path);

class DrawNotes;

// Asks for the name and writes `image` (null: nothing shown) with the picture's draw notes
// burned into the file, telling the user what failed.
void SaveSingleFrame(HINSTANCE instance, HWND owner, const DibImage* image, const std::u16string& path, DrawNotes& notes);
