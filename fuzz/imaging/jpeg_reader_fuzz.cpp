#include "fuzz/imaging/reader_fuzz_support.h"
#include "imaging/jpeg_memory.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// The library decodes every block a frame declares, even when the picture made of them is
// reduced to the device's size: an arithmetic-coded file of 200 bytes may declare 15 million
// pixels and take 80 ms. As the library's own fuzzers do, frames above a megapixel are left
// out; the reducing paths are reached by every frame between the device's size and this one.
constexpr int64_t kDecodedPixels = int64_t(1) << 20;

struct HeaderError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void LeaveHeader(j_common_ptr info) { std::longjmp(reinterpret_cast<HeaderError*>(info->err)->jump, 1); }
void DropMessage(j_common_ptr) {}

bool ReadHeader(jpeg_decompress_struct& info, const uint8_t* data, size_t size)
{
    if (setjmp(reinterpret_cast<HeaderError*>(info.err)->jump)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
}

// The pixels the first frame header declares; 0 when the header cannot be read.
int64_t DeclaredPixels(const uint8_t* data, size_t size)
{
    jpeg_decompress_struct info{};
    HeaderError error{};
    info.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = LeaveHeader;
    error.pub.output_message = DropMessage;
    const int64_t pixels = ReadHeader(info, data, size) ? int64_t(info.image_width) * info.image_height : 0;
    jpeg_destroy_decompress(&info);
    return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A tiny file may declare a 16384 × 16384 progressive picture; the library's budget, not
    // the fuzzer's memory limit, has to be what refuses it.
    static const bool budget = (SetJpegMemoryBudget(size_t(32) << 20), true);
    (void)budget;
    if (DeclaredPixels(data, size) > kDecodedPixels) return 0;
    FuzzBuiltinLoad(u"fuzz.jpg", data, size);
    if (JpegMemoryInUse() != 0) std::abort();  // every load must give back all library memory
    return 0;
}
