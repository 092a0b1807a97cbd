#include "adjust/false_colour_palette.h"

#include <array>
#include <span>

namespace {

// One control point: position and the red, green and blue values there; -1 means this
// channel has no point at this position and is interpolated straight through it.
struct ControlPoint {
    int position;
    int channel[3];  // red, green, blue
};

constexpr int kNone = -1;

constexpr ControlPoint kGrayscale[] = {{0, {0, 0, 0}}, {255, {255, 255, 255}}};

constexpr ControlPoint kGrayRain[] = {
    {0, {0, 0, 0}},         {15, {15, 15, 15}},     {16, {175, 0, 255}},     {17, {17, 17, 17}},
    {31, {31, 31, 31}},     {32, {95, 0, 255}},     {33, {33, 33, 33}},      {47, {47, 47, 47}},
    {48, {15, 0, 255}},     {49, {49, 49, 49}},     {63, {63, kNone, 63}},   {64, {0, kNone, 255}},
    {65, {65, kNone, 65}},  {79, {79, 79, 79}},     {80, {0, 143, 255}},     {81, {81, 81, 81}},
    {95, {95, 95, 95}},     {96, {0, 223, 255}},    {97, {97, 97, 97}},      {111, {111, 111, 111}},
    {112, {0, 255, 207}},   {113, {113, 113, 113}}, {127, {127, 127, kNone}}, {128, {0, 255, kNone}},
    {129, {129, 129, kNone}}, {143, {143, 143, 143}}, {144, {0, 255, 47}},   {145, {145, 145, 145}},
    {159, {159, 159, 159}}, {160, {31, 255, 0}},    {161, {161, 161, 161}},  {175, {175, 175, 175}},
    {176, {111, 255, 0}},   {177, {177, 177, 177}}, {191, {kNone, 191, 191}}, {192, {kNone, 255, 0}},
    {193, {kNone, 193, 193}}, {207, {207, 207, 207}}, {208, {255, 239, 0}},  {209, {209, 209, 209}},
    {223, {223, 223, 223}}, {224, {255, 159, 0}},   {225, {225, 225, 225}},  {239, {239, 239, 239}},
    {240, {255, 79, 0}},    {241, {241, 241, 241}}, {255, {255, 255, 255}},
};

constexpr ControlPoint kHotIron[] = {
    {0, {0, 0, 0}}, {128, {255, 0, kNone}}, {191, {kNone, kNone, 0}}, {255, {255, 255, 255}}};

constexpr ControlPoint kBlackBody[] = {
    {0, {0, 0, 0}}, {85, {255, 0, kNone}}, {170, {kNone, 255, 0}}, {255, {255, 255, 255}}};

constexpr ControlPoint kNih[] = {
    {0, {0, 0, 0}},          {15, {85, kNone, 170}},     {31, {0, kNone, 85}},
    {63, {kNone, 0, 255}},   {79, {kNone, kNone, 255}},  {95, {kNone, kNone, 170}},
    {111, {kNone, 255, 170}}, {127, {0, kNone, 0}},      {143, {kNone, kNone, 85}},
    {159, {255, 255, 0}},    {217, {255, 0, kNone}},     {255, {170, 0, 0}},
};

constexpr ControlPoint kFlow[] = {
    {0, {32, 200, 255}},      {60, {kNone, 20, kNone}}, {63, {kNone, kNone, 255}}, {127, {0, 0, 0}},
    {191, {255, 2, kNone}},   {223, {kNone, kNone, 0}}, {255, {255, 255, 255}},
};

constexpr ControlPoint kCardiac[] = {
    {0, {72, 192, 0}},       {15, {47, 223, kNone}},   {31, {0, 233, 255}},    {47, {kNone, 127, kNone}},
    {63, {0, kNone, kNone}}, {79, {15, 15, 255}},      {95, {19, 0, kNone}},   {111, {31, kNone, 207}},
    {143, {kNone, kNone, 127}}, {159, {223, 0, kNone}}, {175, {225, 31, 0}},   {223, {255, 239, 0}},
    {239, {175, 223, 11}},   {255, {71, 191, 0}},
};

constexpr ControlPoint kSpektrum[] = {
    {0, {255, 0, 255}},     {51, {0, 0, kNone}},     {102, {kNone, 255, 255}},
    {153, {0, kNone, 0}},   {204, {255, 255, kNone}}, {255, {255, 0, 0}},
};

struct Palette {
    const char16_t* name;
    std::span<const ControlPoint> points;
};

constexpr std::array<Palette, kFalseColourPaletteCount> kPalettes = {{
    {u"Grayscale", kGrayscale},
    {u"GrayRain", kGrayRain},
    {u"HotIron", kHotIron},
    {u"BlackBody", kBlackBody},
    {u"NIH", kNih},
    {u"Flow", kFlow},
    {u"Cardiac", kCardiac},
    {u"Spektrum", kSpektrum},
}};

// Linear interpolation between consecutive points that define this channel.
void FillChannel(std::span<const ControlPoint> points, int channel, int values[256])
{
    const ControlPoint* previous = nullptr;
    for (const ControlPoint& point : points) {
        if (point.channel[channel] == kNone) continue;
        if (previous) {
            const int x0 = previous->position, y0 = previous->channel[channel];
            const int span = point.position - x0;
            for (int k = 0; k < span; ++k) values[x0 + k] = y0 + (k * (point.channel[channel] - y0)) / span;
        }
        previous = &point;
    }
    if (previous) values[previous->position] = previous->channel[channel];
}

}  // namespace

const char16_t* FalseColourPaletteName(int index)
{
    if (index < 0 || index >= kFalseColourPaletteCount) return nullptr;
    return kPalettes[size_t(index)].name;
}

void BuildFalseColourPalette(RGBQUAD* entries, int index, int count)
{
    if (!entries || index < 0 || index >= kFalseColourPaletteCount) return;
    int red[256] = {}, green[256] = {}, blue[256] = {};
    const auto points = kPalettes[size_t(index)].points;
    FillChannel(points, 0, red);
    FillChannel(points, 1, green);
    FillChannel(points, 2, blue);
    if (count > 256) count = 256;
    for (int i = 0; i < count; ++i) {
        entries[i].rgbRed = BYTE(red[i]);
        entries[i].rgbGreen = BYTE(green[i]);
        entries[i].rgbBlue = BYTE(blue[i]);
    }
}
