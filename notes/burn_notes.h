// Burning draw notes into a saved picture: the notes drawn in the picture's own pixels, onto a
// copy that is then written out, so a saved frame or view shows what the screen showed.
#pragma once

#include "imaging/dib_image.h"
#include "notes/draw_notes.h"

// Draws the notes onto `part`, a copy of the picture's stored pixels starting at column and row
// `origin` of a picture of `picture` size. False when the copy cannot be drawn on.
bool BurnNotes(DrawNotes& notes, DibImage& part, POINT origin, SIZE picture);
