// Albums arrive from storage cards and other people: every length, count, slot and thumbnail
// header in them is outside input.
#include "album/album_file.h"
#include "album/field_transfer.h"
#include "album/image_list.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool Collect(void* context, const void* bytes, size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* in = static_cast<const uint8_t*>(bytes);
    out->insert(out->end(), in, in + count);
    return true;
}

std::vector<uint8_t> Written(ImageList& list)
{
    std::vector<uint8_t> bytes;
    BufferedFieldWriter writer(Collect, &bytes);
    if (TransferAlbum(list, writer) != 0 || !writer.Finish()) std::abort();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageList list;
    MemoryFieldReader reader(data, size);
    if (TransferAlbum(list, reader) != 0) return 0;
    // An album that was read must save, and read back to the same bytes.
    const std::vector<uint8_t> saved = Written(list);
    ImageList again;
    MemoryFieldReader second(saved.data(), saved.size());
    if (TransferAlbum(again, second) != 0 || Written(again) != saved) std::abort();
    return 0;
}
