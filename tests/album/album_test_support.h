// Shared by the album tests: a private device whose folders the tests fill, and a test codec
// whose loads the tests can watch and steer.
#pragma once

#include "album/image_list.h"
#include "imaging/codec_registry.h"

#include <filesystem>
#include <functional>
#include <string>

// A fresh device root for one test, removed afterwards. Device paths of its files start at "\".
class TestDevice {
public:
    TestDevice();
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    std::filesystem::path Host(const std::string& devicePath) const;
    // Creates a file (and its folders) with some bytes; returns its host path.
    std::filesystem::path Touch(const std::string& devicePath, const std::string& bytes = "x") const;
    void MakeFolder(const std::string& devicePath) const;

private:
    std::filesystem::path root_;
};

// Runs a shell command; true when it exits with 0.
bool Shell(const std::string& command);
std::string Quoted(const std::filesystem::path& path);

// A codec for the extension "tst" whose loads make a picture of the size written in the file
// ("W H", 24 bits) and call `onLoad` first (with the path loaded), so a test can act in the
// middle of a decode. A file reading "fail N" fails with error N.
class TestCodec {
public:
    explicit TestCodec(CodecRegistry& registry);
    ~TestCodec();
    std::function<void(const std::u16string& path)> onLoad;
    int loads = 0;

private:
    CodecRegistry& registry_;
    CodecEntry entry_;
};

std::u16string Wide(const std::string& text);
