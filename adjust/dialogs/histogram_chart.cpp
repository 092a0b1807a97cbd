/*
 * Draws the Adjust Colors histogram into an area of a back buffer by writing pixels directly. It
 * paints the background, grey bands outside the chosen window, one bar per column coloured by its
 * preview level, the red transfer line, the blue centre line, the base line and the two span
 * values. Axis maps data values to columns using the record's spans. Every pixel goes through
 * PutPixel, which drops points outside the canvas, so columns clamped to -1 or to the width draw
 * nothing there.
 */
#include "adjust/dialogs/histogram_chart.h"

#include "platform/gdi/gdi.h"
#include "platform/system/wide_format.h"

#include <algorithm>

namespace {

constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kOutsideShade = RGB(160, 160, 160);
constexpr COLORREF kOutsideBar = RGB(200, 200, 200);
constexpr COLORREF kTransferLine = RGB(255, 0, 0);
constexpr COLORREF kCentreLine = RGB(0, 0, 255);
constexpr COLORREF kBaseLine = RGB(0, 0, 0);
constexpr int kBaseGap = 11;   // the bars rise from this far above the bottom
constexpr int kHeadroom = 14;  // what the tallest bar leaves of the area's height

// Canvas rows are 3 bytes per pixel in blue, green, red order.
void PutPixel(BackBuffer& canvas, int x, int y, COLORREF colour)
{
    if (x < 0 || y < 0 || x >= canvas.Width() || y >= canvas.Height()) return;
    BYTE* p = canvas.PictureRow(y) + x * 3;
    p[0] = GetBValue(colour);
    p[1] = GetGValue(colour);
    p[2] = GetRValue(colour);
}

void VerticalLine(BackBuffer& canvas, int x, int top, int bottom, COLORREF colour)
{
    // Draws from top up to, but not including, bottom.
    for (int y = top; y < bottom; ++y) PutPixel(canvas, x, y, colour);
}

// Bresenham, end points included.
void Line(BackBuffer& canvas, int x0, int y0, int x1, int y1, COLORREF colour)
{
    // dy is kept negative so one error term serves all eight directions.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int error = dx + dy;;) {
        PutPixel(canvas, x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * error;
        if (e2 >= dy) error += dy, x0 += sx;
        if (e2 <= dx) error += dx, y0 += sy;
    }
}

class Axis {
public:
    Axis(const HistogramChart& chart)
        : offset_(SpansOf(*chart.state).offset), lowest_(SpansOf(*chart.state).lowest),
          span_(SpansOf(*chart.state).Span()), left_(chart.area.left), width_(chart.area.right - chart.area.left)
    {
    }
    // A zero span would divide by zero in Column; a zero width leaves no columns.
    bool Usable() const { return span_ > 0 && width_ > 0; }
    // The column of a data value (the signed offset not yet added).
    int Column(int64_t value) const
    {
        // With offset 0, lowest 0, span 4096 and width 240, value 2048 gives column 120. Values
        // past either end clamp to -1 or width, just outside the area.
        const int64_t x = (value + offset_ - lowest_) * width_ / span_;
        return left_ + int(std::clamp<int64_t>(x, -1, width_));
    }

private:
    int64_t offset_, lowest_, span_;
    int left_, width_;
};

COLORREF LevelColour(const HistogramChart& chart, int bin)
{
    // A bin's colour is its preview level, taken through the false-colour palette when the chart
    // has one.
    const BYTE level = (*chart.levels)[size_t(bin)];
    if (!chart.palette) return RGB(level, level, level);
    const RGBQUAD& entry = chart.palette[level];
    return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}

// Each column between the data minimum and maximum shows the average of the bins that fall
// into it; a column narrower than a bin shows that bin.
void DrawBars(BackBuffer& canvas, const HistogramChart& chart, const Axis& axis, int windowStart, int windowEnd)
{
    const int base = chart.area.bottom - kBaseGap;
    const int tallest = chart.area.bottom - chart.area.top - kHeadroom;
    if (chart.maximum == 0 || tallest <= 0) return;
    // Bars span only the columns between the data minimum and maximum.
    const int first = std::max<int>(axis.Column(chart.state->dataMin), chart.area.left);
    const int last = std::min<int>(axis.Column(chart.state->dataMax), chart.area.right - 1);
    const int columns = last - first + 1;
    if (columns <= 0) return;
    for (int x = first; x <= last; ++x) {
        // With 128 columns each column averages two bins (from = 2k, to = 2k + 2). With 512, to is
        // raised to from + 1, so each bin fills two columns.
        const int from = (x - first) * 256 / columns;
        const int to = std::max(from + 1, (x - first + 1) * 256 / columns);
        uint64_t sum = 0;
        for (int b = from; b < to; ++b) sum += (*chart.bins)[size_t(b)];
        const uint64_t average = sum / uint64_t(to - from);
        // Heights scale to the flattened maximum and never exceed the tallest bar.
        const int height = int(std::min<uint64_t>(average * uint64_t(tallest) / chart.maximum, uint64_t(tallest)));
        if (height == 0) continue;
        const bool inside = x >= windowStart && x < windowEnd;
        // The middle bin picks the colour inside the window; bars outside it are light grey.
        const COLORREF colour = inside ? LevelColour(chart, (from + to) / 2) : kOutsideBar;
        VerticalLine(canvas, x, base - height, base, colour);
    }
}

void DrawSpanEnds(BackBuffer& canvas, const HistogramChart& chart, const WindowLevelSpans& spans)
{
    HDC dc = canvas.MemoryDC();
    LOGFONT attributes{};
    // A negative height asks for a 10-pixel character height, which fits the 11-pixel strip under
    // the base line.
    attributes.lfHeight = -(kBaseGap - 1);
    HFONT font = CreateFontIndirect(&attributes);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kBaseLine);
    RECT strip{chart.area.left + 1, chart.area.bottom - kBaseGap + 1, chart.area.right - 1, chart.area.bottom};
    const std::u16string low = FormatWide(u"%lld", static_cast<long long>(spans.lowest));
    const std::u16string high = FormatWide(u"%lld", static_cast<long long>(spans.highest));
    DrawText(dc, low.c_str(), int(low.size()), &strip, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    DrawText(dc, high.c_str(), int(high.size()), &strip, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    // The font is deselected before it is deleted.
    DeleteObject(font);
}

}  // namespace

void DrawHistogramChart(BackBuffer& canvas, const HistogramChart& chart)
{
    const RECT& a = chart.area;
    canvas.FillArea(kBackground, a);
    // Missing inputs leave just the blank background.
    if (!chart.state || !chart.bins || !chart.levels) return;
    const Axis axis(chart);
    const WindowLevelState windowed = ThresholdsOf(*chart.state, chart.choice);
    const int base = a.bottom - kBaseGap;
    if (axis.Usable()) {
        const int start = axis.Column(windowed.lowThreshold), end = axis.Column(windowed.highThreshold);
        // Grey bands cover the area left of the window start and right of its end, down to the
        // base line.
        canvas.FillArea(kOutsideShade, RECT{a.left, a.top, std::max<int>(start, a.left), base});
        canvas.FillArea(kOutsideShade, RECT{std::min<int>(end, a.right), a.top, a.right, base});
        DrawBars(canvas, chart, axis, start, end);
        const bool negative = chart.choice.negative;
        // The transfer line rises from the bottom at the window start to the top at its end (falls
        // when negative), then runs flat to the right edge.
        Line(canvas, start, negative ? a.top + 1 : base - 1, end, negative ? base - 1 : a.top + 1, kTransferLine);
        Line(canvas, end, negative ? base - 1 : a.top + 1, a.right - 1, negative ? base - 1 : a.top + 1, kTransferLine);
        // The centre is stored with the offset added, and Column adds it again, so it is
        // subtracted here first.
        const int centre = axis.Column(int64_t(chart.choice.centre) - SpansOf(*chart.state).offset);
        VerticalLine(canvas, centre, a.top, base, kCentreLine);
    }
    canvas.FillArea(kBaseLine, RECT{a.left, base, a.right, base + 1});
    // Drawn last so the numbers sit over the strip under the base line.
    DrawSpanEnds(canvas, chart, SpansOf(*chart.state));
}
