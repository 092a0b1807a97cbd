// Writing the generator's pictures as BMP files: 24-bit, or 8-bit with a palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

struct Picture24 {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // top row first
    Picture24(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
    Rgb& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct Picture8 {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indexes;  // top row first
    std::array<Rgb, 256> palette{};
    Picture8(int w, int h) : width(w), height(h), indexes(size_t(w) * size_t(h)) {}
};

// Written to a temporary file and renamed, so an interrupted build leaves no half file.
bool WriteBmp(const std::string& path, const Picture24& picture);
bool WriteBmp(const std::string& path, const Picture8& picture);
