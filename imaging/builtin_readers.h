// Factories of the built-in readers. The built-in format table (builtin_codec.cpp) names one
// per row; a row whose reader has not landed yet names none and answers "no reader".
#pragma once

class ImageReader;

ImageReader* CreateBmpReader();
ImageReader* CreateJpegReader();
ImageReader* CreateGifReader();
ImageReader* CreateTiffReader();
ImageReader* CreatePcxReader();
ImageReader* CreatePcdReader();
ImageReader* CreatePnmReader();
