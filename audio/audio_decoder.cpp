#include "audio/audio_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr char kInternalError[] = "internal error";

// A registered module: its id and a copy of its descriptor. Lists are newest first.
template <typename Module>
struct ModuleNode {
    int id;
    Module module;
    std::unique_ptr<ModuleNode> next;
};

template <typename Module>
struct ModuleList {
    std::unique_ptr<ModuleNode<Module>> head;
    int count = 0;

    int Add(const Module& module)
    {
        const int id = head ? head->id + 1 : 0;
        head.reset(new ModuleNode<Module>{id, module, std::move(head)});
        ++count;
        return id;
    }
    const Module* Find(int id) const
    {
        for (const ModuleNode<Module>* node = head.get(); node; node = node->next.get())
            if (node->id == id)
                return &node->module;
        return nullptr;
    }
    // The module with the given id or, for id -1, the newest whose probe accepts the name
    // (a module without a probe accepts every name); the chosen id is written back.
    const Module* Pick(const char* name, int& id) const
    {
        if (id != -1)
            return Find(id);
        for (const ModuleNode<Module>* node = head.get(); node; node = node->next.get())
            if (!node->module.probe || node->module.probe(name) == 0) {
                id = node->id;
                return &node->module;
            }
        return nullptr;
    }
};

using Property = std::variant<std::string, int64_t>;

}  // namespace

struct AudioStage {
    AudioDecoder* engine = nullptr;
    const AudioFilterModule* filter = nullptr;   // null for the output stage
    void* instance = nullptr;
    AudioStage* next = nullptr;
};

struct AudioDecoder {
    ModuleList<AudioInputModule> inputs;
    ModuleList<AudioOutputModule> outputs;
    ModuleList<AudioCodecModule> codecs;

    AudioNotification notify = nullptr;
    void* notifyUser = nullptr;

    // input
    const AudioInputModule* inputModule = nullptr;
    int inputModuleId = -1;
    void* input = nullptr;
    std::string inputName;
    bool inputOpen = false;
    uint32_t inputCapabilities = 0;
    int64_t streamSize = 0;

    // codec
    const AudioCodecModule* codecModule = nullptr;
    void* codec = nullptr;
    AudioCodecInfo codecInfo;
    std::vector<int16_t> frameBuffer;

    // output and the chain of filters in front of it
    const AudioOutputModule* outputModule = nullptr;
    int outputModuleId = -1;
    void* output = nullptr;
    std::string outputName;
    bool outputOpen = false;
    AudioFormat outputFormat;
    std::vector<std::unique_ptr<AudioStage>> filters;
    AudioStage outputStage;

    AudioStatus status;
    std::vector<std::pair<std::string, Property>> properties;
};

namespace {

void Report(AudioDecoder* engine, const char* heading, const char* text)
{
    if (engine->notify)
        engine->notify(engine->notifyUser, heading, text);
}

int InternalError(AudioDecoder* engine, const char* text)
{
    Report(engine, kInternalError, text);
    return AUDIO_ERR_INTERNAL;
}

bool ClassMatches(uint32_t classWord)
{
    return (classWord >> 8 & 0xFFFF) == (AUDIO_MODULE_CLASS >> 8 & 0xFFFF);
}

Property* FindProperty(AudioDecoder* engine, const char* name)
{
    for (auto& [key, value] : engine->properties)
        if (key == name)
            return &value;
    return nullptr;
}

void SetProperty(AudioDecoder* engine, const char* name, Property value)
{
    if (Property* existing = FindProperty(engine, name))
        *existing = std::move(value);
    else
        engine->properties.emplace_back(name, std::move(value));
}

// The operations modules call back.
int EngineReadInput(AudioDecoder* engine, void* buffer, int bytes)
{
    if (!engine->inputOpen)
        return InternalError(engine, "input not open");
    const int got = engine->inputModule->read(engine->input, buffer, bytes);
    if (got > 0)
        engine->status.bytesRead += got;
    return got;
}

void EngineSetText(AudioDecoder* engine, const char* name, const char* value)
{
    SetProperty(engine, name, std::string(value));
}

void EngineSetNumber(AudioDecoder* engine, const char* name, int64_t value)
{
    SetProperty(engine, name, value);
}

void EngineSetTiming(AudioDecoder* engine, int64_t positionMs, int64_t lengthMs)
{
    engine->status.positionMs = positionMs;
    engine->status.lengthMs = lengthMs;
}

const AudioEngineCalls kEngineCalls = {EngineReadInput, EngineSetText, EngineSetNumber, EngineSetTiming, Report};

int QueryModule(int (*query)(AudioModuleInfo*, int), AudioModuleInfo* info, int flags)
{
    if (!info)
        return AUDIO_ERR_INVALID_PARAMETER;
    if (query)
        return query(info, flags);
    // A module without a query operation still answers, with placeholder names.
    if ((flags & MODULE_QUERY_DEVICE) && info->deviceIndex > 0)
        return AUDIO_ERR_INVALID_PARAMETER;
    if (flags & MODULE_QUERY_DEVICE_COUNT)
        info->deviceCount = 1;
    const char* text = (flags & MODULE_QUERY_DEVICE) ? "unknown device name" : "unknown module name";
    std::snprintf(info->name, sizeof info->name, "%s", text);
    std::snprintf(info->description, sizeof info->description, "%s", text);
    return AUDIO_OK;
}

void DestroyCodec(AudioDecoder* engine)
{
    if (engine->codec)
        engine->codecModule->destroy(engine->codec);
    engine->codec = nullptr;
    engine->codecModule = nullptr;
}

void DestroyInput(AudioDecoder* engine)
{
    if (engine->input)
        engine->inputModule->destroy(engine->input);
    engine->input = nullptr;
    engine->inputModule = nullptr;
    engine->inputModuleId = -1;
    engine->inputName.clear();
}

void DestroyOutput(AudioDecoder* engine)
{
    if (engine->output)
        engine->outputModule->destroy(engine->output);
    engine->output = nullptr;
    engine->outputModule = nullptr;
    engine->outputModuleId = -1;
    engine->outputName.clear();
}

// Codec choice: the first codec, newest first, whose probe accepts the stream's type.
int ChooseCodec(AudioDecoder* engine)
{
    for (const auto* node = engine->codecs.head.get(); node; node = node->next.get()) {
        if (node->module.probe("audio/unknown") != 0)
            continue;
        AudioCodecInfo info;
        if (node->module.info(&info) != AUDIO_OK || info.bufferBytes <= 0)
            continue;
        const AudioModuleHost host{engine, &kEngineCalls};
        void* instance = nullptr;
        const int result = node->module.create(&host, &instance);
        if (result != AUDIO_OK)
            return result;
        engine->codecModule = &node->module;
        engine->codec = instance;
        engine->codecInfo = info;
        engine->frameBuffer.assign(size_t(info.bufferBytes + 1) / 2, 0);
        return AUDIO_OK;
    }
    return AUDIO_ERR_NO_CODEC;
}

int DecodeNext(AudioDecoder* engine, AudioFrame* frame)
{
    if (!engine->inputOpen)
        return InternalError(engine, "input not open");
    frame->samples = engine->frameBuffer.data();
    frame->bytes = 0;
    return engine->codecModule->decode(engine->codec, frame);
}

AudioStage* ChainHead(AudioDecoder* engine)
{
    return engine->filters.empty() ? &engine->outputStage : engine->filters.front().get();
}

void RelinkChain(AudioDecoder* engine)
{
    for (size_t i = 0; i < engine->filters.size(); ++i)
        engine->filters[i]->next = i + 1 < engine->filters.size() ? engine->filters[i + 1].get() : &engine->outputStage;
}

}  // namespace

int AudioStageWrite(AudioStage* stage, const void* samples, int bytes)
{
    if (stage->filter)
        return stage->filter->write(stage->instance, stage->next, samples, bytes);
    AudioDecoder* engine = stage->engine;
    return engine->outputModule->write(engine->output, samples, bytes);
}

int DecoderNew(AudioDecoder** engine)
{
    if (!engine)
        return AUDIO_ERR_INVALID_PARAMETER;
    *engine = new (std::nothrow) AudioDecoder;
    if (!*engine)
        return AUDIO_ERR_OUT_OF_MEMORY;
    (*engine)->outputStage.engine = *engine;
    return AUDIO_OK;
}

void DecoderDelete(AudioDecoder* engine)
{
    if (!engine)
        return;
    if (engine->outputOpen)
        OutputClose(engine);
    if (engine->inputOpen)
        InputClose(engine);
    DestroyOutput(engine);
    DestroyInput(engine);
    for (auto& stage : engine->filters)
        stage->filter->destroy(stage->instance);
    delete engine;
}

void SetNotification(AudioDecoder* engine, AudioNotification callback, void* user)
{
    engine->notify = callback;
    engine->notifyUser = user;
}

// The operations every input and output module must offer.
template <typename Module>
int CheckStreamModule(AudioDecoder* engine, const Module* m)
{
    if (!m)
        return AUDIO_ERR_INVALID_PARAMETER;
    if (!ClassMatches(m->classWord))
        return AUDIO_ERR_CLASS_MISMATCH;
    if (!m->create || !m->destroy)
        return InternalError(engine, "null 'new' method in module");
    if (!m->open)
        return InternalError(engine, "null 'open' method in module");
    if (!m->close)
        return InternalError(engine, "null 'close' method in module");
    return AUDIO_OK;
}

int RegisterInputModule(AudioDecoder* engine, const AudioInputModule* m)
{
    if (const int result = CheckStreamModule(engine, m); result != AUDIO_OK)
        return result;
    if (!m->read)
        return InternalError(engine, "null 'read' method in module");
    return engine->inputs.Add(*m);
}

int RegisterOutputModule(AudioDecoder* engine, const AudioOutputModule* m)
{
    if (const int result = CheckStreamModule(engine, m); result != AUDIO_OK)
        return result;
    if (!m->write)
        return InternalError(engine, "null 'write' method in module");
    return engine->outputs.Add(*m);
}

int RegisterCodecModule(AudioDecoder* engine, const AudioCodecModule* m)
{
    if (!m)
        return AUDIO_ERR_INVALID_PARAMETER;
    if (!ClassMatches(m->classWord))
        return AUDIO_ERR_CLASS_MISMATCH;
    if (!m->probe)
        return InternalError(engine, "null 'probe' method in module");
    if (!m->info)
        return InternalError(engine, "null 'get_info' method");
    if (!m->create || !m->destroy)
        return InternalError(engine, "null 'new' method in module");
    if (!m->decode)
        return InternalError(engine, "null 'decode' method in module");
    return engine->codecs.Add(*m);
}

int QueryInputModule(AudioDecoder* engine, int moduleId, AudioModuleInfo* info, int flags)
{
    const AudioInputModule* m = engine->inputs.Find(moduleId);
    return m ? QueryModule(m->query, info, flags) : AUDIO_ERR_NO_MODULE;
}

int QueryOutputModule(AudioDecoder* engine, int moduleId, AudioModuleInfo* info, int flags)
{
    const AudioOutputModule* m = engine->outputs.Find(moduleId);
    return m ? QueryModule(m->query, info, flags) : AUDIO_ERR_NO_MODULE;
}

int InputNew(AudioDecoder* engine, const char* name, int moduleId)
{
    if (!name || !*name)
        return AUDIO_ERR_INVALID_PARAMETER;
    const AudioInputModule* module = engine->inputs.Pick(name, moduleId);
    if (!module)
        return AUDIO_ERR_NO_MODULE;
    if (engine->input && engine->inputModuleId == moduleId && engine->inputName == name)
        return AUDIO_OK;
    if (engine->inputOpen)
        return InternalError(engine, "input not closed");
    DestroyInput(engine);
    const AudioModuleHost host{engine, &kEngineCalls};
    void* instance = nullptr;
    const int result = module->create(&host, name, &instance);
    if (result != AUDIO_OK)
        return result;
    engine->inputModule = module;
    engine->inputModuleId = moduleId;
    engine->input = instance;
    engine->inputName = name;
    return AUDIO_OK;
}

int InputOpen(AudioDecoder* engine)
{
    if (!engine->inputModule)
        return InternalError(engine, "null input module");
    if (!engine->input)
        return InternalError(engine, "null input instance");
    if (engine->inputOpen)
        return InternalError(engine, "input not closed");
    int result = engine->inputModule->open(engine->input);
    if (result != AUDIO_OK)
        return result;
    engine->inputOpen = true;
    engine->inputCapabilities = engine->inputModule->capabilities ? engine->inputModule->capabilities(engine->input) : 0;
    engine->streamSize = engine->inputModule->size ? engine->inputModule->size(engine->input) : 0;
    engine->status = AudioStatus();
    result = ChooseCodec(engine);
    if (result != AUDIO_OK) {
        engine->inputModule->close(engine->input);
        engine->inputOpen = false;
        return result;
    }
    if (engine->codecModule->inputNotification)
        engine->codecModule->inputNotification(engine->codec, engine->streamSize, engine->inputCapabilities);
    return AUDIO_OK;
}

int InputSeek(AudioDecoder* engine, int64_t position)
{
    if (!engine->inputOpen)
        return InternalError(engine, "input not open");
    if (!engine->inputModule->seek)
        return AUDIO_ERR_INTERNAL;
    const int result = engine->inputModule->seek(engine->input, position);
    if (result != AUDIO_OK)
        return result;
    engine->status.bytesRead = position;
    if (engine->codecModule->reset)
        engine->codecModule->reset(engine->codec);
    return AUDIO_OK;
}

int InputClose(AudioDecoder* engine)
{
    if (!engine->inputOpen)
        return InternalError(engine, "input not open");
    DestroyCodec(engine);
    engine->inputOpen = false;
    return engine->inputModule->close(engine->input);
}

int OutputNew(AudioDecoder* engine, const char* name, int moduleId)
{
    const char* device = name ? name : "";
    const AudioOutputModule* module = engine->outputs.Pick(device, moduleId);
    if (!module)
        return AUDIO_ERR_NO_MODULE;
    if (engine->output && engine->outputModuleId == moduleId && engine->outputName == device)
        return AUDIO_OK;
    if (engine->outputOpen)
        return InternalError(engine, "output not closed");
    DestroyOutput(engine);
    const AudioModuleHost host{engine, &kEngineCalls};
    void* instance = nullptr;
    const int result = module->create(&host, device, &instance);
    if (result != AUDIO_OK)
        return result;
    engine->outputModule = module;
    engine->outputModuleId = moduleId;
    engine->output = instance;
    engine->outputName = device;
    return AUDIO_OK;
}

int AddFilter(AudioDecoder* engine, const AudioFilterModule* filter, int position)
{
    if (!filter || !filter->create || !filter->destroy || !filter->write)
        return AUDIO_ERR_INVALID_PARAMETER;
    auto stage = std::unique_ptr<AudioStage>(new (std::nothrow) AudioStage);
    if (!stage)
        return AUDIO_ERR_OUT_OF_MEMORY;
    const int result = filter->create(&stage->instance);
    if (result != AUDIO_OK)
        return result;
    stage->engine = engine;
    stage->filter = filter;
    const size_t at = position < 0 ? engine->filters.size() : std::min(size_t(position), engine->filters.size());
    engine->filters.insert(engine->filters.begin() + ptrdiff_t(at), std::move(stage));
    RelinkChain(engine);
    return AUDIO_OK;
}

int OutputOpen(AudioDecoder* engine)
{
    if (!engine->outputModule)
        return InternalError(engine, "null output module");
    if (!engine->output)
        return InternalError(engine, "null output instance");
    if (engine->outputOpen)
        return InternalError(engine, "output not closed");
    AudioFormat chosen;
    const int result = engine->outputModule->open(engine->output, &chosen);
    if (result != AUDIO_OK)
        return result;
    engine->outputFormat = chosen;
    engine->outputOpen = true;
    return AUDIO_OK;
}

int OutputControl(AudioDecoder* engine, uint32_t flags)
{
    if (!engine->outputOpen)
        return InternalError(engine, "output not open");
    if (!engine->outputModule->setFormat)
        return AUDIO_OK;
    return engine->outputModule->setFormat(engine->output, &engine->outputFormat, flags);
}

int OutputPause(AudioDecoder* engine, bool pause)
{
    if (!engine->outputOpen)
        return InternalError(engine, "output not open");
    return engine->outputModule->pause ? engine->outputModule->pause(engine->output, pause) : AUDIO_OK;
}

int OutputClose(AudioDecoder* engine)
{
    if (!engine->outputOpen)
        return InternalError(engine, "output not open");
    engine->outputOpen = false;
    return engine->outputModule->close(engine->output);
}

int OutputStatus(AudioDecoder* engine, AudioOutputStatus* status, uint32_t flags)
{
    if (!engine->outputOpen)
        return InternalError(engine, "output not open");
    if (!status)
        return AUDIO_ERR_INVALID_PARAMETER;
    return engine->outputModule->status ? engine->outputModule->status(engine->output, status, flags) : AUDIO_OK;
}

int OutputMessage(AudioDecoder* engine, int message, void* parameter)
{
    if (!engine->outputModule)
        return InternalError(engine, "null output module");
    if (!engine->output)
        return InternalError(engine, "null output instance");
    if (!engine->outputModule->message)
        return AUDIO_ERR_INVALID_PARAMETER;
    return engine->outputModule->message(engine->output, message, parameter);
}

int PlayFrame(AudioDecoder* engine)
{
    if (!engine->outputOpen)
        return InternalError(engine, "output not open");
    AudioFrame frame;
    int result = DecodeNext(engine, &frame);
    if (result != AUDIO_OK)
        return result;
    if (!SameSampleFormat(frame.format, engine->outputFormat)) {
        if (!engine->outputModule->setFormat)
            return AUDIO_ERR_FORMAT_UNSUPPORTED;
        AudioFormat wanted = engine->outputFormat;
        wanted.sampleRate = frame.format.sampleRate;
        wanted.channels = frame.format.channels;
        wanted.bitsPerSample = frame.format.bitsPerSample;
        result = engine->outputModule->setFormat(engine->output, &wanted, OUTPUT_SET_RATE | OUTPUT_SET_CHANNELS);
        if (result != AUDIO_OK)
            return result;
        engine->outputFormat = wanted;
    }
    if (frame.bytes == 0)
        return AUDIO_OK;
    return AudioStageWrite(ChainHead(engine), frame.samples, frame.bytes) == 0 ? AUDIO_OK : AUDIO_ERR_OPEN_FAILED;
}

int DecodeFrame(AudioDecoder* engine)
{
    AudioFrame frame;
    return DecodeNext(engine, &frame);
}

AudioStatus GetStatus(const AudioDecoder* engine)
{
    return engine->status;
}

int GetTextProperty(const AudioDecoder* engine, const char* name, const char** value)
{
    for (const auto& [key, property] : engine->properties) {
        if (key != name)
            continue;
        const std::string* text = std::get_if<std::string>(&property);
        if (!text)
            return AUDIO_ERR_PROPERTY_TYPE;
        *value = text->c_str();
        return AUDIO_OK;
    }
    return AUDIO_ERR_PROPERTY_NOT_FOUND;
}

int GetNumberProperty(const AudioDecoder* engine, const char* name, int64_t* value)
{
    for (const auto& [key, property] : engine->properties) {
        if (key != name)
            continue;
        const int64_t* number = std::get_if<int64_t>(&property);
        if (!number)
            return AUDIO_ERR_PROPERTY_TYPE;
        *value = *number;
        return AUDIO_OK;
    }
    return AUDIO_ERR_PROPERTY_NOT_FOUND;
}
