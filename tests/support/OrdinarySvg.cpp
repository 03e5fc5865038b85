#include "tests/support/OrdinarySvg.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vesk::test {
namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A white page of `width` by `height` with its heading at the top left.
std::string page(int width, int height, const std::string& heading, const std::string& headingAttributes = "") {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + std::to_string(width) + R"(" height=")" +
           std::to_string(height) + R"(" font-family="DejaVu Sans"><rect width="100%" height="100%" fill="white"/>)" +
           R"(<text x="40" y="60" font-size="40")" + headingAttributes + ">" + heading + "</text>";
}

// The same numbers every run, spread evenly enough to look like data.
class Samples {
public:
    double next() {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<double>(state_ >> 11) / static_cast<double>(std::uint64_t{1} << 53);
    }

private:
    std::uint64_t state_ = 88;
};

// Axes of a plot in the box from (80, 100) to (960, 560), labelled along both.
std::string axes() {
    std::string svg = R"(<g stroke="black" stroke-width="1"><line x1="80" y1="560" x2="960" y2="560"/>)"
                      R"(<line x1="80" y1="100" x2="80" y2="560"/></g><g font-size="14">)";
    for (int i = 0; i <= 4; ++i) {
        svg += R"(<text x="40" y=")" + std::to_string(565 - i * 115) + R"(">)" + std::to_string(i * 25) + "</text>";
        svg += R"(<text x=")" + std::to_string(70 + i * 220) + R"(" y="585">)" + std::to_string(2020 + i) + "</text>";
    }
    return svg + "</g>";
}

// `count` points of a series across the plot, as "x,y" pairs, in units of `unit`
// of the page.
std::string series(int count, double wobble, double unit = 1) {
    Samples samples;
    std::string points;
    for (int i = 0; i < count; ++i) {
        const double x = 80 + 880.0 * i / (count - 1);
        const double y = 330 - 150 * std::sin(i * 6.0 / count) - wobble * (samples.next() - 0.5);
        if (i) points += ' ';
        points += number(x / unit);
        points += ',';
        points += number(y / unit);
    }
    return points;
}

std::string lineChart(int points, bool asPath) {
    std::string svg = page(1000, 600, "Requests per second") + axes();
    std::string line = series(points, 8);
    if (asPath) {
        for (std::size_t comma = line.find(','); comma != std::string::npos; comma = line.find(',', comma)) line[comma] = ' ';
        svg += R"(<path fill="none" stroke="#1f77b4" d="M)" + line + R"("/>)";
    } else {
        svg += R"(<polyline fill="none" stroke="#1f77b4" points=")" + line + R"("/>)";
    }
    return svg + "</svg>";
}

// The dashed series as plotting programs write it: in points of their own, here
// half the page's units.
std::string dashedSeries() {
    return page(1000, 600, "Forecast and actual") + axes() + R"(<polyline fill="none" stroke="#444" points=")" + series(150, 10) +
           R"svg("/><g transform="scale(0.5)"><polyline fill="none" stroke="#d62728" stroke-width="2")svg" +
           R"( stroke-dasharray="6 4" points=")" + series(150, 60, 0.5) + R"("/></g></svg>)";
}

std::string styledGridlines() {
    std::string svg = page(1000, 600, "Daily temperature") + "<style>.grid line { stroke: #bbb; stroke-dasharray: 2 3 }</style>" +
                      axes() + R"(<g class="grid">)";
    for (int i = 1; i <= 4; ++i) {
        const std::string y = std::to_string(560 - i * 115), x = std::to_string(80 + i * 220);
        svg += R"(<line x1="80" y1=")" + y + R"(" x2="960" y2=")" + y + R"("/>)";
        svg += R"(<line x1=")" + x + R"(" y1="100" x2=")" + x + R"(" y2="560"/>)";
    }
    return svg + R"(</g><polyline fill="none" stroke="#2ca02c" stroke-width="1.5" points=")" + series(1000, 30) + R"("/></svg>)";
}

std::string scatterPlot(int dots) {
    std::string svg = page(1000, 600, "Measured samples") + axes() + R"(<g fill="#9467bd" fill-opacity="0.6">)";
    Samples samples;
    for (int i = 0; i < dots; ++i) {
        const double x = samples.next(), y = samples.next() * samples.next();
        svg +=
            R"(<circle r="1.5" cx=")" + number(90 + 860 * x) + R"(" cy=")" + number(550 - 440 * (x * 0.5 + y * 0.5)) + R"("/>)";
    }
    return svg + "</g></svg>";
}

// `lines` lines of 50 characters each, in three columns.
std::string textPage(int lines) {
    const int perColumn = (lines + 2) / 3;
    std::string svg = page(1300, 140 + perColumn * 18, "Release notes") + R"(<g font-size="12">)";
    const std::string words = " alpha bravo charlie delta echo foxtrot golf hotel india";
    for (int i = 0; i < lines; ++i) {
        std::string line = "Line " + std::to_string(i + 1) + words;
        line.resize(50, '.');
        svg += R"(<text x=")" + std::to_string(40 + (i / perColumn) * 420) + R"(" y=")" +
               std::to_string(120 + (i % perColumn) * 18) + R"(">)" + line + "</text>";
    }
    return svg + "</g></svg>";
}

// `count` boxes, each a rect of `boxAttributes` with its label, in rows of ten.
std::string labelledBoxes(int count, const std::string& boxAttributes) {
    std::string svg;
    for (int i = 0; i < count; ++i) {
        const int x = 40 + (i % 10) * 92, y = 100 + (i / 10) * 48;
        svg += R"(<rect x=")" + std::to_string(x) + R"(" y=")" + std::to_string(y) + R"(" width="80" height="36" rx="6")" +
               boxAttributes + "/>";
        svg += R"(<text x=")" + std::to_string(x + 8) + R"(" y=")" + std::to_string(y + 23) + R"(" font-size="13">Item )" +
               std::to_string(i + 1) + "</text>";
    }
    return svg;
}

std::string sheetWithoutFilters() {
    return page(1000, 620, "Team overview") + "<style>rect { fill: #e8eef7; stroke: #5b7db1; filter: none }</style>" +
           labelledBoxes(100, "") + "</svg>";
}

std::string filterChips() {
    return page(1000, 340, "Filter options") + "<style>.filter-chip { fill: #eef; stroke: #88a }</style>" +
           labelledBoxes(40, R"( class="filter-chip")") + "</svg>";
}

std::string dropShadows(int boxes) {
    return page(1000, 340, "Project board") +
           R"(<filter id="shadow" x="-20%" y="-20%" width="150%" height="160%">)"
           R"(<feGaussianBlur in="SourceAlpha" stdDeviation="3"/><feOffset dx="2" dy="3"/>)"
           R"(<feComponentTransfer result="drop"><feFuncA type="linear" slope="0.25"/></feComponentTransfer>)"
           R"(<feMerge><feMergeNode in="drop"/><feMergeNode in="SourceGraphic"/></feMerge></filter>)" +
           labelledBoxes(boxes, R"svg( fill="#fafafa" stroke="#999" filter="url(#shadow)")svg") + "</svg>";
}

std::string outlinedHeading() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="200" font-family="DejaVu Sans">)"
           R"(<filter id="halo"><feMorphology in="SourceAlpha" operator="dilate" radius="5" result="thick"/>)"
           R"(<feFlood flood-color="#fff4c8"/><feComposite in2="thick" operator="in"/>)"
           R"(<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>)"
           R"(<rect width="800" height="200" fill="white"/>)"
           R"svg(<text x="40" y="110" font-size="48" filter="url(#halo)">Welcome back</text></svg>)svg";
}

} // namespace

const std::vector<OrdinarySvg>& ordinarySvgs() {
    static const std::vector<OrdinarySvg> all = {
        {"polyline-chart.svg", lineChart(50000, false), "Requests per second"},
        {"path-chart.svg", lineChart(50000, true), "Requests per second"},
        {"dashed-series.svg", dashedSeries(), "Forecast and actual"},
        {"styled-gridlines.svg", styledGridlines(), "Daily temperature"},
        {"scatter-plot.svg", scatterPlot(12000), "Measured samples"},
        {"text-page.svg", textPage(300), "Release notes"},
        {"sheet-without-filters.svg", sheetWithoutFilters(), "Team overview"},
        {"filter-chips.svg", filterChips(), "Filter options"},
        {"drop-shadows.svg", dropShadows(40), "Project board"},
        {"outlined-heading.svg", outlinedHeading(), "Welcome back"},
    };
    return all;
}

} // namespace vesk::test
