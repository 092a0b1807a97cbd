#include "video/libav_library.h"

#include <dlfcn.h>

#include <memory>
#include <string>

namespace {

// The libraries of the major versions whose headers we were built with.
void* OpenLibrary(const char* name, int major)
{
    const std::string soname = std::string(name) + ".so." + std::to_string(major);
    return dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
}

template <typename Function>
bool Bind(void* library, const char* name, Function* out)
{
    *out = reinterpret_cast<Function>(dlsym(library, name));
    return *out != nullptr;
}

std::unique_ptr<LibavFunctions> Load()
{
    void* codec = OpenLibrary("libavcodec", LIBAVCODEC_VERSION_MAJOR);
    void* util = OpenLibrary("libavutil", LIBAVUTIL_VERSION_MAJOR);
    void* scale = OpenLibrary("libswscale", LIBSWSCALE_VERSION_MAJOR);
    if (!codec || !util || !scale)
        return nullptr;
    auto f = std::make_unique<LibavFunctions>();
    const bool bound =
        Bind(codec, "avcodec_find_decoder", &f->findDecoder) && Bind(codec, "avcodec_alloc_context3", &f->allocContext) &&
        Bind(codec, "avcodec_open2", &f->openContext) && Bind(codec, "avcodec_free_context", &f->freeContext) &&
        Bind(codec, "avcodec_send_packet", &f->sendPacket) && Bind(codec, "avcodec_receive_frame", &f->receiveFrame) &&
        Bind(codec, "av_packet_alloc", &f->allocPacket) && Bind(codec, "av_packet_free", &f->freePacket) &&
        Bind(util, "av_frame_alloc", &f->allocFrame) && Bind(util, "av_frame_free", &f->freeFrame) &&
        Bind(util, "av_frame_unref", &f->unrefFrame) && Bind(scale, "sws_getCachedContext", &f->cachedScaler) &&
        Bind(scale, "sws_getCoefficients", &f->coefficients) &&
        Bind(scale, "sws_setColorspaceDetails", &f->setColorspace) && Bind(scale, "sws_scale", &f->scale) &&
        Bind(scale, "sws_freeContext", &f->freeScaler) && Bind(util, "av_sha_alloc", &f->allocSha) &&
        Bind(util, "av_sha_init", &f->initSha) && Bind(util, "av_sha_update", &f->updateSha) &&
        Bind(util, "av_sha_final", &f->finalSha) && Bind(util, "av_free", &f->free);
    return bound ? std::move(f) : nullptr;
}

}  // namespace

const LibavFunctions* Libav()
{
    static const std::unique_ptr<LibavFunctions> functions = Load();
    return functions.get();
}
