/*
 * Carries a DICOM decode result from a child process to the parent over a pipe as one fixed-size
 * Summary record followed by the first frame's raw bytes. In the child, SendDicomReply flattens
 * DecodedDicom through Summarise and writes both parts. In the parent, ReceiveDicomReply reads the
 * record, rejects non-finite rescale values, pictures that fail CheckDecodedPicture and byte
 * counts that disagree with the picture's fields, and only then sizes and reads the samples. While
 * it waits, the reader polls in short slices so that LoadAborted is still honoured when the child
 * writes nothing.
 */
#include "outside/dicom_plugin/dicom_reply.h"

#include "imaging/codec_state.h"
#include "imaging/image_error.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// What crosses the pipe ahead of the samples, in fields of fixed size and no padding, so that
// every byte pattern read back is a defined value.
struct Summary {
    int32_t error;
    int32_t width;
    int32_t height;
    int32_t samplesPerPixel;
    int32_t bitsAllocated;
    int32_t bitsStored;
    int32_t highBit;
    uint8_t isSigned;
    uint8_t inverted;
    uint8_t windowPresent;
    uint8_t unused;
    double windowCentre;
    double windowWidth;
    double intercept;
    double slope;
    WCHAR formatText[kFormatTextLength];
    uint64_t frameBytes;
};
static_assert(sizeof(Summary) == 7 * 4 + 4 + 4 * 8 + sizeof(WCHAR) * kFormatTextLength + 8, "padding in the reply");

// How often a waiting parent looks at the abort flag.
constexpr int kAbortPollMilliseconds = 20;

// Loops because a pipe write may take only part of the data; EINTR retries, and any other error or
// a zero-byte write reports failure.
bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// Reads exactly `size` bytes, giving up when the child closes the pipe early or the load is
// aborted.
int32_t ReadAll(int fd, void* data, size_t size)
{
    auto* p = static_cast<uint8_t*>(data);
    while (size > 0) {
        if (LoadAborted()) return IMGERR_ABORTED;
        pollfd waiting{fd, POLLIN, 0};
        // The timeout bounds how long an abort goes unnoticed: with no data arriving, the loop
        // returns to LoadAborted every 20 milliseconds.
        const int ready = poll(&waiting, 1, kAbortPollMilliseconds);
        if (ready < 0 && errno != EINTR) return IMGERR_CORRUPT;
        if (ready <= 0) continue;
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        // A read of zero bytes means the child closed its end before the whole record arrived.
        if (n <= 0) return IMGERR_CORRUPT;
        p += n;
        size -= size_t(n);
    }
    return IMGERR_OK;
}

Summary Summarise(int32_t error, const DecodedDicom& decoded)
{
    Summary summary{};
    summary.error = error;
    summary.width = decoded.width;
    summary.height = decoded.height;
    summary.samplesPerPixel = decoded.samplesPerPixel;
    summary.bitsAllocated = decoded.layout.bitsAllocated;
    summary.bitsStored = decoded.layout.bitsStored;
    summary.highBit = decoded.layout.highBit;
    summary.isSigned = decoded.layout.isSigned;
    summary.inverted = decoded.inverted;
    summary.windowPresent = decoded.window.present;
    summary.windowCentre = decoded.window.centre;
    summary.windowWidth = decoded.window.width;
    summary.intercept = decoded.window.intercept;
    summary.slope = decoded.window.slope;
    std::memcpy(summary.formatText, decoded.formatText, sizeof summary.formatText);
    // A failed decode sends a header with no samples, which matches the receiver: it returns the
    // error before reading any samples.
    summary.frameBytes = error == IMGERR_OK ? decoded.frame.size() : 0;
    return summary;
}

bool Finite(const Summary& s)
{
    return std::isfinite(s.windowCentre) && std::isfinite(s.windowWidth) && std::isfinite(s.intercept) &&
           std::isfinite(s.slope);
}

}  // namespace

bool SendDicomReply(int fd, int32_t error, const DecodedDicom& decoded)
{
    const Summary summary = Summarise(error, decoded);
    return WriteAll(fd, &summary, sizeof summary) && WriteAll(fd, decoded.frame.data(), size_t(summary.frameBytes));
}

int32_t ReceiveDicomReply(int fd, DecodedDicom& out)
{
    Summary summary;
    if (const int32_t error = ReadAll(fd, &summary, sizeof summary); error != IMGERR_OK) return error;
    if (summary.error != IMGERR_OK) return summary.error;
    if (!Finite(summary)) return IMGERR_CORRUPT;
    out.width = summary.width;
    out.height = summary.height;
    out.samplesPerPixel = summary.samplesPerPixel;
    out.layout = GreySampleLayout{summary.bitsAllocated, summary.bitsStored, summary.highBit, summary.isSigned != 0};
    out.inverted = summary.inverted != 0;
    out.window = FileWindow{summary.windowPresent != 0, summary.windowCentre, summary.windowWidth,
                            summary.intercept, summary.slope};
    std::memcpy(out.formatText, summary.formatText, sizeof out.formatText);
    // Forces a terminator whatever the child wrote, so the text is always a bounded string.
    out.formatText[kFormatTextLength - 1] = 0;
    if (const int32_t error = CheckDecodedPicture(out); error != IMGERR_OK) return IMGERR_CORRUPT;
    // The claimed byte count must equal what the copied fields need, so the resize below never
    // takes a size the picture does not account for.
    if (summary.frameBytes != out.FrameBytes()) return IMGERR_CORRUPT;
    out.frame.resize(size_t(summary.frameBytes));
    return ReadAll(fd, out.frame.data(), out.frame.size());
}
