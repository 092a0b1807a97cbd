#include "fuzz/readers/reader_fuzz_main.h"

#include "imaging/codec_state.h"
#include "imaging/image_file.h"
#include "imaging/image_reader.h"

#include <memory>

int FuzzReader(ImageReader* (*createReader)(), const uint8_t* data, size_t size)
{
    const uint32_t flags = (size & 1) ? LOADF_REDUCE : 0;
    SetCurrentLoadFlags(flags);
    std::unique_ptr<ImageReader> reader(createReader());
    MemoryImageFile file({data, size});
    if (reader->Load(file, flags) == IMGERR_OK && reader->image.frameLoader) {
        for (int page = 1; page < reader->image.frameCount && page < 4; ++page) {
            MemoryImageFile again({data, size});
            reader->image.frameLoader(again, reader->image, page);
        }
    }
    return 0;
}
