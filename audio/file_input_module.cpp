#include "audio/file_input_module.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_result.h"
#include "platform/fs/mount_table.h"

namespace {

constexpr int kReadBlockBytes = 32768;

struct FileInput {
    const AudioModuleHost* host;
    std::string path;
    std::vector<unsigned char> buffer;
    FILE* file = nullptr;
    int64_t bufferStart = 0;   // file offset of buffer[0]
    int bufferFill = 0;
    int readPoint = 0;         // within the buffer
    int64_t size = 0;
};

int Probe(const char*)
{
    return 0;   // any file name
}

int Query(AudioModuleInfo* info, int flags)
{
    if ((flags & MODULE_QUERY_DEVICE) && info->deviceIndex > 0)
        return AUDIO_ERR_INVALID_PARAMETER;
    if (flags & MODULE_QUERY_DEVICE_COUNT)
        info->deviceCount = 1;
    if (flags & MODULE_QUERY_DEVICE) {
        std::snprintf(info->name, sizeof info->name, "%s", "file");
        std::snprintf(info->description, sizeof info->description, "%s", "any file name");
    } else {
        std::snprintf(info->name, sizeof info->name, "%s", "Input From File");
        std::snprintf(info->description, sizeof info->description, "%s", "Version 1.0");
    }
    return AUDIO_OK;
}

int Create(const AudioModuleHost* host, const char* name, void** instance)
{
    if (!name || !*name || !instance) {
        if (host)
            host->calls->reportError(host->engine, "internal error", "null params or null/empty input name");
        return AUDIO_ERR_INVALID_PARAMETER;
    }
    auto* input = new (std::nothrow) FileInput;
    if (!input)
        return AUDIO_ERR_OUT_OF_MEMORY;
    input->host = host;
    input->path = name;
    input->buffer.resize(kReadBlockBytes);
    *instance = input;
    return AUDIO_OK;
}

int Close(void* instance)
{
    auto* input = static_cast<FileInput*>(instance);
    if (input->file)
        std::fclose(input->file);
    input->file = nullptr;
    return AUDIO_OK;
}

void Destroy(void* instance)
{
    Close(instance);
    delete static_cast<FileInput*>(instance);
}

int Open(void* instance)
{
    auto* input = static_cast<FileInput*>(instance);
    Close(instance);
    // The name is the program's: a device path is found through the device's mount table.
    const std::optional<std::string> host = HostPathOfFile(std::string_view(input->path));
    input->file = host ? std::fopen(host->c_str(), "rb") : nullptr;
    if (!input->file)
        return AUDIO_ERR_OPEN_FAILED;
    input->size = 0;
    if (std::fseek(input->file, 0, SEEK_END) == 0) {
        input->size = std::ftell(input->file);
        std::fseek(input->file, 0, SEEK_SET);
    }
    input->bufferStart = 0;
    input->bufferFill = 0;
    input->readPoint = 0;
    return AUDIO_OK;
}

int Read(void* instance, void* buffer, int bytes)
{
    auto* input = static_cast<FileInput*>(instance);
    if (!input->file || bytes < 0)
        return AUDIO_ERR_INTERNAL;
    auto* out = static_cast<unsigned char*>(buffer);
    int done = 0;
    while (done < bytes) {
        if (input->readPoint == input->bufferFill) {
            input->bufferStart += input->bufferFill;
            input->bufferFill = int(std::fread(input->buffer.data(), 1, kReadBlockBytes, input->file));
            input->readPoint = 0;
            if (input->bufferFill == 0)
                break;
        }
        const int step = std::min(bytes - done, input->bufferFill - input->readPoint);
        std::memcpy(out + done, input->buffer.data() + input->readPoint, size_t(step));
        input->readPoint += step;
        done += step;
    }
    return done;
}

int Seek(void* instance, int64_t position)
{
    auto* input = static_cast<FileInput*>(instance);
    if (!input->file || position < 0)
        return AUDIO_ERR_INVALID_PARAMETER;
    // Inside the buffered range only the read point moves.
    if (position >= input->bufferStart && position <= input->bufferStart + input->bufferFill) {
        input->readPoint = int(position - input->bufferStart);
        return AUDIO_OK;
    }
    if (std::fseek(input->file, long(position), SEEK_SET) != 0)
        return AUDIO_ERR_OPEN_FAILED;
    input->bufferStart = position;
    input->bufferFill = 0;
    input->readPoint = 0;
    return AUDIO_OK;
}

uint32_t Capabilities(void*)
{
    return INPUT_CAN_SEEK;
}

int64_t Size(void* instance)
{
    return static_cast<FileInput*>(instance)->size;
}

}  // namespace

const AudioInputModule kFileInputModule = {
    AUDIO_MODULE_CLASS, Probe, Query, Create, Destroy, Open, Close, Read, Seek, Capabilities, Size, nullptr,
};
