// The image error codes every load, frame load and reader returns, with their messages.
#pragma once

#include <cstdint>

enum ImageError : int32_t {
    IMGERR_OK = 0,
    IMGERR_NO_MEMORY = 1,
    IMGERR_INTERNAL = 2,
    IMGERR_PATH = 3,
    IMGERR_OPEN = 4,
    IMGERR_CREATE = 5,
    IMGERR_READ = 6,
    IMGERR_WRITE = 7,
    IMGERR_CORRUPT = 8,
    IMGERR_NO_READER = 9,
    IMGERR_VERSION = 10,
    IMGERR_COMPRESSION = 11,
    IMGERR_LZW = 12,
    IMGERR_CMYK_LAB = 13,
    IMGERR_32BIT = 14,
    IMGERR_ABORTED = 15,
    IMGERR_NOT_OPEN = 16,
    IMGERR_NO_FRAME = 17,
    IMGERR_NO_SAVE = 18,
};

// The string-table id of the message shown for `code` (452, "Unknown error", for codes the
// table does not list).
int ImageErrorStringId(int32_t code);

// The message shown for `code`; empty for IMGERR_OK.
const char16_t* ImageErrorMessage(int32_t code);
