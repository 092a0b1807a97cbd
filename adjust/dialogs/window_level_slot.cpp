#include "adjust/dialogs/window_level_slot.h"

#include "album/image_entry.h"

namespace {

constexpr size_t kWindowLevelSlotBytes = 32;

void PutLittleEndian32(uint8_t* out, int32_t value)
{
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(uint32_t(value) >> (8 * i));
}

}  // namespace

bool StoreWindowLevelChoice(ImageEntry& entry, const WindowLevelChoice& choice)
{
    NoteSlot* slot = entry.FindSlot(SLOT_WINDOW_LEVEL);
    if (!slot) return false;
    std::vector<uint8_t> data(kWindowLevelSlotBytes, 0);
    PutLittleEndian32(&data[0], choice.centre);
    PutLittleEndian32(&data[4], choice.width);
    PutLittleEndian32(&data[8], choice.palette);
    PutLittleEndian32(&data[12], choice.negative ? 1 : 0);
    slot->kind = SLOT_WINDOW_LEVEL;
    slot->data = std::move(data);
    return true;
}
