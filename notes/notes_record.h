// The stored form of a picture's draw notes ("RDrwObj"): a 52-byte header with the object
// count and total length, then one record per object in drawing order (kind, payload length,
// position, size, payload). Little-endian, no alignment. An empty drawing is stored as no data.
#pragma once

#include "notes/note_object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kNotesHeaderSize = 52;
constexpr size_t kNoteRecordHeaderSize = 19;

// Reads a stored drawing into `out` (emptied first). False when the data is not a drawing;
// a record whose counts do not fit its payload is skipped, a record cut short ends the reading,
// and an unknown kind is stepped over.
bool ReadNotesRecord(const uint8_t* data, size_t size, NoteList& out);

// The stored form of `notes` (no bytes for an empty list). False, with `out` untouched, when an
// object is too long for its 16-bit payload length.
bool WriteNotesRecord(const NoteList& notes, std::vector<uint8_t>& out);
