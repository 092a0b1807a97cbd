// Running the real program head-less with scripted input, and reading its screenshots.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb At(int x, int y) const
    {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// A PNG as 8-bit RGB; empty when it cannot be read.
Picture ReadPng(const fs::path& path);

bool IsDark(Rgb c);
bool IsLight(Rgb c);

// Colours within 8 of each other in every channel (the screen keeps 5-6-5 bits).
bool Near(Rgb a, Rgb b);

// The share of reference pixels that the screenshot shows at their place (`left`, `top`) or one
// pixel off.
double Agreement(const Picture& shot, const Picture& reference, int left, int top);

// How many pixels of a rectangle differ between two pictures.
int Differences(const Picture& a, const Picture& b, int left, int top, int right, int bottom);

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

bool IsBlack(Rgb c);
// Where the picture is: everything inside `area` that is not the black background.
Box FindPicture(const Picture& shot, Box area);
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A private configuration, device and socket folder, so runs never meet the user's own.
    std::string Environment() const;
    virtual std::string Program() const;
    fs::path Script(const std::string& text) const;
    fs::path Shot(const std::string& name) const;
    // The settings as the program left them in its registry file.
    std::string RegistryText() const;
    // Starts the program with these Options values (name and number) already stored.
    void PresetOptions(const std::vector<std::pair<std::string, unsigned>>& values) const;
    fs::path DeviceFolder() const;
    // Waits (up to 10 s) for a file a running program writes, such as a screenshot.
    static bool AppearsSoon(const fs::path& path);
    // Runs the program; returns its exit code (-1 when it could not be run).
    int Run(const std::string& arguments, std::string* errorOutput = nullptr) const;

    fs::path home_;
};
