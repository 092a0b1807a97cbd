/*
 * Reads and writes the little-endian integer fields of a notes record; the reader fails for good
 * once any field runs past its bytes.
 */
#include "notes/note_bytes.h"

#include "platform/system/little_endian.h"

const uint8_t* NoteReader::Bytes(size_t n)
{
    // Once failed, every later read fails too, and moving to the end leaves nothing remaining.
    if (failed_ || n > Remaining()) {
        failed_ = true;
        pos_ = size_;
        return nullptr;
    }
    const uint8_t* at = data_ + pos_;
    pos_ += n;
    return at;
}

uint8_t NoteReader::U8()
{
    const uint8_t* p = Bytes(1);
    return p ? *p : 0;
}

uint16_t NoteReader::U16()
{
    const uint8_t* p = Bytes(2);
    return p ? LoadLe16(p) : 0;
}

uint32_t NoteReader::U32()
{
    const uint8_t* p = Bytes(4);
    return p ? LoadLe32(p) : 0;
}

// Low byte first: 0x1234 is written as 0x34, then 0x12.
void NoteWriter::U16(uint16_t v)
{
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
}

void NoteWriter::U32(uint32_t v)
{
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
}
