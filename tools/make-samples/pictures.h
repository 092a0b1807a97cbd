// The sample pictures, each drawn by a few lines of arithmetic.
#pragma once

#include "bmp_file.h"

Picture24 DrawSunset(int width, int height);
Picture24 DrawMandelbrot(int width, int height);
Picture24 DrawColourBars(int width, int height);
Picture8 DrawRipples(int width, int height);
Picture8 DrawMoon(int width, int height);
