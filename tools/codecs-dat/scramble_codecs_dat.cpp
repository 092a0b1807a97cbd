// scramble-codecs-dat ENGINE OUT.dat OUT-DIGEST.h — the build step that keeps the MPEG engine as
// codecs.dat: scrambles the engine library into OUT.dat and writes the SHA-256 digest of the
// library as it must come out again into OUT-DIGEST.h, which the program is built with.
#include "video/codecs_dat_scrambling.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

namespace {

bool ReadAll(const char* path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return in.good() || in.eof();
}

// Written beside the target and renamed over it, so a failed build never leaves half a file.
bool WriteAll(const std::string& path, const void* data, size_t size)
{
    const std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), std::streamsize(size));
        if (!out.good())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool Sha256(const std::vector<uint8_t>& bytes, uint8_t digest[32])
{
    AVSHA* sha = av_sha_alloc();
    if (!sha || av_sha_init(sha, 256) < 0) {
        av_free(sha);
        return false;
    }
    av_sha_update(sha, bytes.data(), bytes.size());
    av_sha_final(sha, digest);
    av_free(sha);
    return true;
}

std::string DigestHeader(const uint8_t digest[32])
{
    std::string text =
        "// Made by scramble-codecs-dat: the SHA-256 digest of the MPEG engine kept in codecs.dat.\n"
        "#pragma once\n\n#include <cstdint>\n\nconstexpr uint8_t kCodecsDatDigest[32] = {";
    for (int i = 0; i < 32; ++i) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "%s0x%02x", i ? ", " : "", digest[i]);
        text += byte;
    }
    return text + "};\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: scramble-codecs-dat ENGINE OUT.dat OUT-DIGEST.h\n");
        return 2;
    }
    std::vector<uint8_t> engine;
    uint8_t digest[32];
    if (!ReadAll(argv[1], engine) || engine.size() <= kScrambleStart || !Sha256(engine, digest)) {
        std::fprintf(stderr, "scramble-codecs-dat: cannot read %s\n", argv[1]);
        return 1;
    }
    ScrambleCodecsDat(engine);
    const std::string header = DigestHeader(digest);
    if (!WriteAll(argv[2], engine.data(), engine.size()) || !WriteAll(argv[3], header.data(), header.size())) {
        std::fprintf(stderr, "scramble-codecs-dat: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
