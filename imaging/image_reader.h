// The base of every built-in reader, and the operations readers share: creating the image
// (possibly reduced while decoding), handing out rows, and reducing after the load.
//
// Reader conventions: Load first clears the abort flag (ClearAbort) and polls LoadAborted()
// once per row; it creates its image with ReaderCreateImage; it decodes each row into
// RowBuffer(row) and then calls CommitRow(row) (row = memory row, 0 = bottom line), or writes
// straight into the pixel memory and calls FitAfterLoad at the end; and it writes its format
// text into image.formatText. It returns an image error code.
#pragma once

#include "imaging/dib_image.h"
#include "imaging/image_error.h"
#include "imaging/image_file.h"

#include <cstdint>

class ImageReader {
public:
    ImageReader() = default;
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;
    virtual ~ImageReader();

    virtual int32_t Load(ImageFile& file, uint32_t flags);  // the base answers IMGERR_NO_READER
    virtual int32_t Save();                                 // the base answers IMGERR_NO_SAVE
    // Frees the reduction buffers and the working image; readers holding more extend it.
    virtual void Release();

    DibImage image;  // the working image, handed to the caller after a successful load

    // Reduction while decoding (all null / zero when the image is at full size).
    BYTE* rowBuffer = nullptr;    // one source row
    int32_t* columnMap = nullptr; // destination column → source column
    int32_t* rowMap = nullptr;    // source row → destination row
    int64_t step = 0;             // scale in 10-bit fixed point (past 32 bits for a huge width)
    float scale = 0.0f;           // source width ÷ destination width
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;

    bool Reducing() const { return rowBuffer != nullptr; }

private:
    void FreeReductionBuffers();
};

// Whether `dataBytes` left in the file can fill a picture of `pictureBytes` (its rows as the
// file stores them, uncompressed), each data byte giving at most `bestRatio` picture bytes: 1
// for uncompressed data, the format's best compression ratio otherwise. A large picture its
// data cannot fill is a lying header, refused before anything is allocated; small pictures
// always pass, so a file cut short still shows what it holds.
bool DataCanFill(int64_t dataBytes, int64_t pictureBytes, int64_t bestRatio);
constexpr int64_t kPictureBytesAlwaysAllowed = int64_t(1) << 20;

// Creates the reader's image for a width × height picture of `bpp` bits, at full size or, as
// the load flags ask, directly at a reduced size (8 bits per pixel and deeper only). Releases
// the reader's current image first. False when no image could be created.
bool ReaderCreateImage(ImageReader& reader, int width, int height, int bpp,
                       const RGBQUAD* palette = nullptr, int paletteCount = 0);

// Where source row `row` (memory row of the full-size picture) is to be written: the row
// buffer while reducing, otherwise the image row itself. Null for a row outside the picture.
BYTE* RowBuffer(ImageReader& reader, int row);

// Finishes source row `row`: while reducing, copies its sampled pixels into the destination
// row it maps to; otherwise nothing.
void CommitRow(ImageReader& reader, int row);

// Reduces a full-size image after the load as the load flags ask (24-bit copy); keeps the
// image as it is when it already fits the box or no copy can be made.
void FitAfterLoad(ImageReader& reader);
