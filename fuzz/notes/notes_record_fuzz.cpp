// Draw notes arrive inside albums from other people: every count and length in them is outside
// input. What was read must write out and read back to the same bytes.
#include "notes/notes_record.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NoteList notes;
    if (!ReadNotesRecord(data, size, notes)) return 0;
    std::vector<uint8_t> written;
    if (!WriteNotesRecord(notes, written)) std::abort();
    NoteList again;
    std::vector<uint8_t> rewritten;
    if (!written.empty() && !ReadNotesRecord(written.data(), written.size(), again)) std::abort();
    if (!WriteNotesRecord(again, rewritten) || rewritten != written) std::abort();
    return 0;
}
