// The AVI parser on small files built here, including files whose sizes and offsets lie.
#include "net/clip_stream.h"
#include "tests/video/clip_fixture.h"
#include "video/avi_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

// All fields are written little-endian, as RIFF needs.
void Put32(Bytes& b, uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); }
void Put16(Bytes& b, uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void PutId(Bytes& b, const char* id) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(id[i])); }

// The size field counts only the body. An odd body gets one pad byte, so the next chunk starts on
// an even offset.
Bytes Chunk(const char* id, const Bytes& body)
{
    Bytes c;
    PutId(c, id);
    Put32(c, uint32_t(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() & 1)
        c.push_back(0);
    return c;
}

// The LIST size covers the 4-byte type as well as the body.
Bytes List(const char* type, const Bytes& body)
{
    Bytes inner;
    PutId(inner, type);
    inner.insert(inner.end(), body.begin(), body.end());
    return Chunk("LIST", inner);
}

// The default shape gives a valid file, and each test changes only the fields it is about.
struct AviShape {
    bool with_index = true;
    bool relative_offsets = true;
    bool with_sound = true;
    bool nested_record_list = false;
    uint32_t microseconds_per_frame = 33367;
    uint32_t index_offset_bump = 0;  // added to the last index entry's offset
    uint16_t bits_per_pixel = 24;
};

// Scale and rate sit 20 and 24 bytes into the body, and rate / scale is the stream's rate (30
// frames per second for the video).
Bytes StreamHeader(const char* type, uint32_t scale, uint32_t rate)
{
    Bytes h;
    PutId(h, type);
    Put32(h, 0);  // handler
    for (int i = 0; i < 3; ++i) Put32(h, 0);
    Put32(h, scale);
    Put32(h, rate);
    for (int i = 0; i < 9; ++i) Put32(h, 0);
    return Chunk("strh", h);
}

// Two 4 x 2 uncompressed 24-bit frames, and (optionally) two chunks of 16-bit stereo sound.
Bytes BuildAvi(const AviShape& s)
{
    Bytes avih;
    // The frame duration is the first avih field, and the total frame count is the fifth.
    Put32(avih, s.microseconds_per_frame);
    for (int i = 0; i < 3; ++i) Put32(avih, 0);
    Put32(avih, 2);  // total frames
    for (int i = 0; i < 9; ++i) Put32(avih, 0);
    Bytes bitmap;
    // A 40-byte bitmap header with width 4, height 2, one plane, the chosen depth and six zero
    // fields after them.
    Put32(bitmap, 40); Put32(bitmap, 4); Put32(bitmap, 2); Put16(bitmap, 1); Put16(bitmap, s.bits_per_pixel);
    for (int i = 0; i < 6; ++i) Put32(bitmap, 0);
    Bytes video = StreamHeader("vids", 1, 30);
    Bytes vf = Chunk("strf", bitmap);
    video.insert(video.end(), vf.begin(), vf.end());
    Bytes hdrl = Chunk("avih", avih);
    Bytes vl = List("strl", video);
    hdrl.insert(hdrl.end(), vl.begin(), vl.end());
    if (s.with_sound) {
        Bytes wave;
        // PCM with 2 channels at 44 100 Hz, 16 bits and a block of 4, so 176 400 bytes per second.
        // This is 16 bytes, the format_block size the test checks.
        Put16(wave, 1); Put16(wave, 2); Put32(wave, 44100); Put32(wave, 176400); Put16(wave, 4); Put16(wave, 16);
        Bytes sound = StreamHeader("auds", 1, 44100);
        Bytes sf = Chunk("strf", wave);
        sound.insert(sound.end(), sf.begin(), sf.end());
        Bytes sl = List("strl", sound);
        hdrl.insert(hdrl.end(), sl.begin(), sl.end());
    }
    Bytes file;
    PutId(file, "RIFF");
    // The RIFF size is a placeholder until the whole file is built.
    Put32(file, 0);
    PutId(file, "AVI ");
    Bytes h = List("hdrl", hdrl);
    file.insert(file.end(), h.begin(), h.end());

    // This is where the movi LIST header starts in the file.
    const size_t movi_position = file.size();
    struct Entry { const char* id; size_t position; uint32_t size; };
    std::vector<Entry> entries;
    Bytes movi;
    for (int f = 0; f < 2; ++f) {
        Bytes pixels(24, uint8_t(0x10 * (f + 1)));
        // The sound chunks hold 100 and 60 bytes, so the second one starts at sound byte 100.
        Bytes sound(f == 0 ? 100 : 60, uint8_t(f));
        for (auto [id, body] : {std::pair{"00dc", pixels}, std::pair{"01wb", sound}}) {
            if (!s.with_sound && id[1] == '1')
                continue;
            // The first chunk comes after the movi list's 12-byte header (LIST, size, "movi"), and
            // each entry records where its chunk header starts.
            entries.push_back({id, movi_position + 12 + movi.size(), uint32_t(body.size())});
            Bytes c = Chunk(id, body);
            movi.insert(movi.end(), c.begin(), c.end());
        }
    }
    // A 'rec ' list adds a second 12-byte header, which moves every chunk 12 bytes later.
    if (s.nested_record_list) {
        for (Entry& e : entries)
            e.position += 12;
        movi = List("rec ", movi);
    }
    Bytes m = List("movi", movi);
    file.insert(file.end(), m.begin(), m.end());
    if (s.with_index) {
        Bytes idx;
        for (size_t i = 0; i < entries.size(); ++i) {
            PutId(idx, entries[i].id);
            // 0x10 is the idx1 key-frame flag.
            Put32(idx, 0x10);
            // Relative offsets count from the "movi" id at movi_position + 8, so the first chunk,
            // at movi_position + 12, gets offset 4.
            uint32_t offset = uint32_t(s.relative_offsets ? entries[i].position - movi_position - 8 : entries[i].position);
            if (i + 1 == entries.size())
                offset += s.index_offset_bump;
            Put32(idx, offset);
            Put32(idx, entries[i].size);
        }
        Bytes ix = Chunk("idx1", idx);
        file.insert(file.end(), ix.begin(), ix.end());
    }
    // The RIFF size leaves out the 8 bytes of the RIFF id and the size field itself.
    const uint32_t riff_size = uint32_t(file.size() - 8);
    for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(riff_size >> (8 * i));
    return file;
}

int Parse(const Bytes& bytes, ClipDescription& clip)
{
    // Every case overwrites the same scratch file.
    const std::string path = (clip_fixture::ScratchFolder() / "parser_case.avi").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ClipStream stream;
    if (!stream.OpenFile(path))
        return -1;
    return ParseAvi(stream, clip);
}

TEST(AviParserTest, IndexIsTheSameWithRelativeAbsoluteOrNoIdx1)
{
    ClipDescription expected;
    ASSERT_EQ(Parse(BuildAvi({}), expected), CLIP_OK);
    ASSERT_EQ(expected.FrameCount(), 2u);
    ASSERT_EQ(expected.sound_chunks.size(), 2u);
    EXPECT_EQ(expected.sound_chunks[1].position, 100);
    EXPECT_EQ(expected.width, 4);
    EXPECT_EQ(expected.height, 2);
    EXPECT_EQ(expected.bits_per_pixel, 24);
    EXPECT_EQ(expected.frames[0].size, 24u);
    EXPECT_TRUE(expected.sound_present);
    EXPECT_EQ(expected.sound.channels, 2);
    EXPECT_EQ(expected.sound.format_block.size(), 16u);

    AviShape absolute, walked, nested;
    absolute.relative_offsets = false;
    walked.with_index = false;
    nested.with_index = false;
    nested.nested_record_list = true;
    for (const AviShape& shape : {absolute, walked, nested}) {
        ClipDescription clip;
        ASSERT_EQ(Parse(BuildAvi(shape), clip), CLIP_OK);
        ASSERT_EQ(clip.FrameCount(), 2u);
        for (int i = 0; i < 2; ++i) {
            // With the 'rec ' list, each frame sits 12 bytes later than in the default layout.
            EXPECT_EQ(clip.frames[i].offset - (shape.nested_record_list ? 12 : 0), expected.frames[i].offset);
            EXPECT_EQ(clip.frames[i].size, expected.frames[i].size);
        }
        EXPECT_EQ(clip.sound_chunks.size(), 2u);
    }
}

// 33,367 us x 176,400 bytes/s overflows 32 bits before the division; the product is taken in 64.
TEST(AviParserTest, SoundBytesPerFrameDoNotOverflow)
{
    ClipDescription clip;
    ASSERT_EQ(Parse(BuildAvi({}), clip), CLIP_OK);
    EXPECT_EQ(clip.sound_bytes_per_frame, 5885u);  // a 32-bit product would give 1590
}

TEST(AviParserTest, ZeroFrameDurationFallsBackToStreamRate)
{
    AviShape shape;
    shape.microseconds_per_frame = 0;
    ClipDescription clip;
    ASSERT_EQ(Parse(BuildAvi(shape), clip), CLIP_OK);
    // With no frame duration, the video stream's rate gives it: 1 000 000 × 1 / 30 = 33 333 µs.
    EXPECT_EQ(clip.microseconds_per_frame, 33333u);
}

TEST(AviParserTest, IndexEntryOutsideTheFileIsDropped)
{
    AviShape shape;
    shape.with_sound = false;
    // Without sound there are two index entries. The bump puts the second one far past the end of
    // the file, so only the first frame is left.
    shape.index_offset_bump = 0x7FFFFFF0;
    ClipDescription clip;
    ASSERT_EQ(Parse(BuildAvi(shape), clip), CLIP_OK);
    EXPECT_EQ(clip.FrameCount(), 1u);
}

TEST(AviParserTest, BrokenFilesFailWithCannotRead)
{
    const Bytes good = BuildAvi({});
    Bytes not_riff = good;
    not_riff[0] = 'X';
    Bytes no_movi = good;
    // end - 1 leaves the literal's NUL out of the search, and one changed letter makes the movi
    // list unknown.
    const size_t movi = std::search(no_movi.begin(), no_movi.end(), std::begin("movi"), std::end("movi") - 1) - no_movi.begin();
    no_movi[movi] = 'x';
    Bytes no_video = good;
    const size_t vids = std::search(no_video.begin(), no_video.end(), std::begin("vids"), std::end("vids") - 1) - no_video.begin();
    no_video[vids] = 'x';
    // The cases are a RIFF header with nothing after it, an empty file, a file that is not RIFF, a
    // file with no movi list, and a file with no video stream.
    for (const Bytes& bytes : {Bytes(good.begin(), good.begin() + 12), Bytes{}, not_riff, no_movi, no_video}) {
        ClipDescription clip;
        EXPECT_EQ(Parse(bytes, clip), CLIP_CANNOT_READ);
    }
}

// Uncompressed bitmap rows come only in the depths a bitmap has.
TEST(AviParserTest, UncompressedVideoOfNoBitmapDepthIsRefused)
{
    // 0, 3 and 33 are not depths that a bitmap row can have.
    for (uint16_t depth : {0, 3, 33}) {
        AviShape shape;
        shape.bits_per_pixel = depth;
        ClipDescription clip;
        EXPECT_EQ(Parse(BuildAvi(shape), clip), CLIP_CANNOT_READ) << depth;
    }
}

// Chunk sizes near 4 GB must neither wrap the walk nor run it past the file.
TEST(AviParserTest, LyingChunkSizesEndTheWalk)
{
    Bytes bytes = BuildAvi({});
    // The movi LIST header begins 8 bytes before its "movi" type: 4 for the LIST id and 4 for the
    // size.
    const size_t list = std::search(bytes.begin(), bytes.end(), std::begin("movi"), std::end("movi") - 1) - bytes.begin() - 8;
    // With the 8-byte header added, 0xFFFFFFF8 wraps to 0 in 32 bits, and 0xFFFFFFFF with its pad
    // byte wraps to 8. 0x80000000 runs far past the file.
    for (uint32_t size : {0xFFFFFFFFu, 0xFFFFFFF8u, 0x80000000u}) {
        Bytes lying = bytes;
        for (int i = 0; i < 4; ++i) lying[list + 4 + i] = uint8_t(size >> (8 * i));
        ClipDescription clip;
        // Parsing still succeeds, with no more than the two frames that are really there.
        EXPECT_EQ(Parse(lying, clip), CLIP_OK);
        EXPECT_LE(clip.FrameCount(), 2u);
    }
}

}  // namespace
