// Helpers shared by the sound tests: WAV files made in memory and read back.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline void Put16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); }
inline void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, uint16_t(x)); Put16(v, uint16_t(x >> 16)); }

inline std::vector<uint8_t> MakeWav(uint32_t rate, uint16_t channels, uint16_t bits, const std::vector<uint8_t>& samples)
{
    std::vector<uint8_t> v;
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    Put32(v, uint32_t(36 + samples.size()));
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(v, 16);
    Put16(v, 1);
    Put16(v, channels);
    Put32(v, rate);
    Put32(v, rate * channels * bits / 8);
    Put16(v, uint16_t(channels * bits / 8));
    Put16(v, bits);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    Put32(v, uint32_t(samples.size()));
    v.insert(v.end(), samples.begin(), samples.end());
    return v;
}

inline std::vector<uint8_t> Ramp(size_t size)
{
    std::vector<uint8_t> v(size);
    for (size_t i = 0; i < size; ++i)
        v[i] = uint8_t(i * 7 + i / 256);
    return v;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The samples of a WAV file the test device wrote (its header is always 44 bytes).
inline std::vector<uint8_t> RecordedSamples(const std::string& path)
{
    std::vector<uint8_t> file = ReadBytes(path);
    if (file.size() < 44)
        return {};
    uint32_t size = file[40] | (file[41] << 8) | (file[42] << 16) | (uint32_t(file[43]) << 24);
    return std::vector<uint8_t>(file.begin() + 44, file.begin() + 44 + std::min<size_t>(size, file.size() - 44));
}

inline std::string TestFolder(const std::string& name)
{
    auto folder = std::filesystem::temp_directory_path() / ("nimbalo-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder.string();
}
