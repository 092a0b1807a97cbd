#include "platform/sound/wav_file.h"

#include "platform/system/little_endian.h"

#include <cstring>

namespace {


void Put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void Put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kFormatBlockSize = 16;     // the PCM fields every format block starts with
constexpr size_t kExtensibleBlockSize = 40; // ... plus cbSize, valid bits, mask and the sub-format
constexpr size_t kHeaderSize = 44;          // RIFF + fmt (16) + data chunk header

bool Fail(std::string* reason, const char* why)
{
    if (reason) *reason = why;
    return false;
}

bool ParseFormat(const uint8_t* chunk, uint32_t size, PcmFormat* format, std::string* reason)
{
    if (size < kFormatBlockSize)
        return Fail(reason, "format block too short");
    uint16_t tag = LoadLe16(chunk);
    if (tag == kFormatExtensible) {
        // The sub-format's first two bytes hold the plain format tag.
        if (size < kExtensibleBlockSize)
            return Fail(reason, "extensible format block too short");
        tag = LoadLe16(chunk + 24);
    }
    if (tag != kFormatPcm)
        return Fail(reason, "not PCM");
    format->channels = LoadLe16(chunk + 2);
    format->rate = LoadLe32(chunk + 4);
    uint32_t bytesPerSecond = LoadLe32(chunk + 8);
    uint16_t blockAlign = LoadLe16(chunk + 12);
    format->bits = LoadLe16(chunk + 14);
    if (format->channels < 1 || format->channels > 2)
        return Fail(reason, "unsupported channel count");
    if (format->bits != 8 && format->bits != 16)
        return Fail(reason, "unsupported sample size");
    if (format->rate < 4000 || format->rate > 192000)
        return Fail(reason, "unsupported sample rate");
    if (blockAlign != format->BytesPerFrame() || bytesPerSecond != format->BytesPerSecond())
        return Fail(reason, "format block contradicts itself");
    return true;
}

}  // namespace

size_t RiffFileSize(const uint8_t* header)
{
    if (std::memcmp(header, "RIFF", 4) != 0)
        return 0;
    return size_t(LoadLe32(header + 4)) + 8;
}

bool ParseWavFile(const uint8_t* data, size_t size, WavSound* sound, std::string* reason)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail(reason, "not a RIFF WAVE file");
    bool haveFormat = false;
    size_t pos = 12;
    while (pos <= size && size - pos >= 8) {
        const uint8_t* chunk = data + pos;
        uint32_t chunkSize = LoadLe32(chunk + 4);
        size_t left = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize > left)
                return Fail(reason, "format chunk runs past the end of the file");
            if (!ParseFormat(chunk + 8, chunkSize, &sound->format, reason))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return Fail(reason, "data before format");
            if (chunkSize > left)
                return Fail(reason, "data chunk claims more than the file holds");
            sound->samples = chunk + 8;
            sound->size = chunkSize - chunkSize % sound->format.BytesPerFrame();
            return true;
        }
        if (chunkSize > left)
            break;
        pos += 8 + size_t(chunkSize) + (chunkSize & 1);  // chunks are padded to even sizes
    }
    return Fail(reason, haveFormat ? "no data chunk" : "no format chunk");
}

bool WavFileWriter::Open(const std::string& hostPath, const PcmFormat& format, Placement placement)
{
    Close();
    dataSize_ = 0;
    failed_ = false;
    if (placement == Placement::AsItGrows) {
        growing_ = std::fopen(hostPath.c_str(), "wb");
        if (!growing_)
            return false;
    } else {
        saved_ = std::make_unique<FileReplacement>(hostPath);
        if (!saved_->Open()) {
            saved_.reset();
            return false;
        }
    }
    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, kFormatBlockSize);
    Put16(header + 20, kFormatPcm);
    Put16(header + 22, format.channels);
    Put32(header + 24, format.rate);
    Put32(header + 28, format.BytesPerSecond());
    Put16(header + 32, uint16_t(format.BytesPerFrame()));
    Put16(header + 34, format.bits);
    std::memcpy(header + 36, "data", 4);
    return Write(header, sizeof header);
}

bool WavFileWriter::Write(const void* data, size_t size)
{
    const bool written = growing_ ? std::fwrite(data, 1, size, growing_) == size : saved_->Write(data, size);
    failed_ = failed_ || !written;
    return written;
}

bool WavFileWriter::WriteAt(uint64_t offset, const void* data, size_t size)
{
    if (saved_)
        return saved_->WriteAt(offset, data, size);
    return std::fseek(growing_, long(offset), SEEK_SET) == 0 && std::fwrite(data, 1, size, growing_) == size;
}

bool WavFileWriter::Append(const uint8_t* data, size_t size)
{
    // The RIFF sizes are 32-bit; past that the file stops growing rather than lying.
    if ((!saved_ && !growing_) || dataSize_ + size > 0xFFFFFFFFu - kHeaderSize)
        return false;
    dataSize_ += size;
    return Write(data, size);
}

bool WavFileWriter::Close()
{
    if (!saved_ && !growing_)
        return true;
    const uint8_t pad = 0;
    uint8_t size[4];
    bool ok = (dataSize_ & 1) == 0 || Write(&pad, 1);
    Put32(size, uint32_t(kHeaderSize - 8 + dataSize_ + (dataSize_ & 1)));
    ok = ok && WriteAt(4, size, 4);
    Put32(size, uint32_t(dataSize_));
    ok = ok && WriteAt(40, size, 4) && !failed_;
    if (growing_) {
        ok = (std::fclose(growing_) == 0) && ok;
        growing_ = nullptr;
    } else {
        ok = ok && saved_->Commit();
        saved_.reset();
    }
    return ok;
}

void WavFileWriter::Discard()
{
    if (growing_)
        std::fclose(growing_);
    growing_ = nullptr;
    saved_.reset();
}
