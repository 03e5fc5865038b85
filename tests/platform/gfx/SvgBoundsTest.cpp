#include "platform/gfx/SvgBounds.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/RasterHeader.h"
#include "tests/support/HostileSvg.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using vesk::test::HostileSvg;

TEST(SvgBounds, DocumentsBeyondABoundAreRefusedNamingIt) {
    struct Case {
        const char* name;
        std::string document;
        std::optional<std::string> fault;
    };
    const std::string loop =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg"><pattern id="a"><rect fill="url(#a)"/></pattern></svg>)svg";
    const std::string styled = R"svg(<svg xmlns="http://www.w3.org/2000/svg"><style>rect { fill: url(#p0) }</style></svg>)svg";
    const Case cases[] = {
        {"plain", HostileSvg::plain(), std::nullopt},
        {"chainAtTheBound", HostileSvg::chainedPatterns(16), std::nullopt},
        {"chainPastTheBound", HostileSvg::chainedPatterns(17), "links more than 16 elements one inside another"},
        {"longChain", HostileSvg::chainedPatterns(1000), "links more than 16 elements one inside another"},
        {"nestingWithin", HostileSvg::nestedPatterns(62), std::nullopt},
        {"nestingPast", HostileSvg::nestedPatterns(63), "nests elements deeper than 64 levels"},
        {"deepNesting", HostileSvg::nestedPatterns(1000), "nests elements deeper than 64 levels"},
        {"elementsAtTheBound", HostileSvg::manyTexts(9999), std::nullopt},
        {"elementsPast", HostileSvg::manyTexts(10000), "holds more than 10000 elements"},
        {"manyTexts", HostileSvg::manyTexts(100000), "holds more than 10000 elements"},
        {"smallPicture", HostileSvg::embeddedPng(100, 100), std::nullopt},
        {"hugePicture", HostileSvg::embeddedPng(20000, 20000), "embeds pictures of more than 67108864 pixels"},
        {"unknownPicture", R"(<svg xmlns="http://www.w3.org/2000/svg"><image href="data:image/svg+xml;base64,PHN2Zy8+"/></svg>)",
         "embeds a picture whose size cannot be read"},
        {"entities", HostileSvg::entityBomb(), "declares entities that expand to markup or other files"},
        {"loop", loop, "links an element into itself"},
        {"styleSheetLinks", styled, std::nullopt},
        {"compressedBomb", HostileSvg::compressed(HostileSvg::chainedPatterns(1000)),
         "links more than 16 elements one inside another"},
        // The values that multiply one element's work, each at and past its bound.
        {"convolutionAtTheBound", HostileSvg::convolution(16), std::nullopt},
        {"convolutionPast", HostileSvg::convolution(17), "asks for a convolution order beyond 16"},
        {"convolutionTheRendererFails", HostileSvg::convolution(22), "asks for a convolution order beyond 16"},
        {"convolutionOfTwoOrders", HostileSvg::filtered(R"(<feConvolveMatrix order="3 40"/>)"),
         "asks for a convolution order beyond 16"},
        {"octavesAtTheBound", HostileSvg::turbulence(10), std::nullopt},
        {"octavesPast", HostileSvg::turbulence(11), "asks for more than 10 octaves of noise"},
        {"octavesWithoutEnd", HostileSvg::turbulence(1000000), "asks for more than 10 octaves of noise"},
        {"morphologyAtTheBound", HostileSvg::morphology(4), std::nullopt},
        {"morphologyPast", HostileSvg::morphology(5), "asks for a morphology radius beyond 4"},
        {"morphologyWide", HostileSvg::morphology(1600), "asks for a morphology radius beyond 4"},
        {"blurAtTheBound", HostileSvg::blurredRects(32, 256), std::nullopt},
        {"blurPast", HostileSvg::blurredRects(1, 257), "blurs by a deviation beyond 256"},
        {"blurredRects", HostileSvg::blurredRects(5000, 300), "blurs by a deviation beyond 256"},
        {"filteredPast", HostileSvg::blurredRects(33, 2), "draws more than 32 elements through filters"},
        {"pathAtTheBound", HostileSvg::crossingPath(9999), std::nullopt},
        {"pathPast", HostileSvg::crossingPath(10000), "holds a path of more than 10000 segments"},
        {"crossingLines", HostileSvg::crossingPath(20000), "holds a path of more than 10000 segments"},
        {"usesWithin", HostileSvg::useChain(4, 10), std::nullopt},
        {"usesPast", HostileSvg::useChain(5, 10), "draws more than 100000 elements, its uses included"},
        {"hundredMillionUses", HostileSvg::useChain(8, 10), "draws more than 100000 elements, its uses included"},
        {"dashes", HostileSvg::dashedLine(64, 4), std::nullopt},
        {"dashBomb", HostileSvg::dashedLine(2e6, 0.01), "dashes a stroke into more than 100000 pieces"},
        {"textAtTheBound", HostileSvg::longText(10000), std::nullopt},
        {"textPast", HostileSvg::longText(10001), "holds more than 10000 characters of text"},
        {"megabytesOfText", HostileSvg::longText(4000000), "holds more than 10000 characters of text"},
    };
    for (const auto& c : cases) {
        SvgCheck check = checkSvg(c.document);
        EXPECT_EQ(check.fault, c.fault) << c.name;
        if (!c.fault) {
            EXPECT_FALSE(check.document.empty()) << c.name;
        }
    }
}

TEST(SvgBounds, StylesAndInheritanceCountAsTheAttributesDo) {
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)";
    std::string styledFilters = head + R"svg(<filter id="f"><feFlood/></filter><style>rect { filter: url(#f) }</style>)svg";
    for (int i = 0; i < 40; ++i) styledFilters += R"(<rect width="64" height="64"/>)";
    std::string styledAttributes = head + R"(<filter id="f"><feFlood/></filter>)";
    for (int i = 0; i < 33; ++i) styledAttributes += R"svg(<rect width="64" height="64" style="fill: red; filter: url(#f)"/>)svg";
    const std::string line = R"(<path d="M-1000000 32 L1000000 32" stroke="black"/>)";
    struct Case {
        const char* name;
        std::string document;
        std::optional<std::string> fault;
    };
    const Case cases[] = {
        {"filtersByStyleSheet", styledFilters + "</svg>", "draws more than 32 elements through filters"},
        {"filtersByStyleAttribute", styledAttributes + "</svg>", "draws more than 32 elements through filters"},
        {"undashed", head + line + "</svg>", std::nullopt},
        {"dashesInherited", head + R"(<g stroke-dasharray="0.01">)" + line + "</g></svg>",
         "dashes a stroke into more than 100000 pieces"},
        {"dashesByStyle", head + R"(<g style="stroke-dasharray: 0.01 0.02">)" + line + "</g></svg>",
         "dashes a stroke into more than 100000 pieces"},
        {"dashesBySheetAfterwards", head + line + "<style>path { stroke-dasharray: 0.01 }</style></svg>",
         "dashes a stroke into more than 100000 pieces"},
        {"dashesUndone",
         head + R"(<g stroke-dasharray="0.01"><path stroke-dasharray="none" d="M-1000000 32 L1000000 32"/></g></svg>)",
         std::nullopt},
        {"textInSpans",
         head + "<text><tspan>" + std::string(6000, 'a') + "</tspan><tspan>" + std::string(6000, 'b') + "</tspan></text></svg>",
         "holds more than 10000 characters of text"},
        {"textUsedTwice",
         head + R"(<defs><text id="t">)" + std::string(6000, 'a') + R"(</text></defs><use href="#t"/><use href="#t"/></svg>)",
         "holds more than 10000 characters of text"},
    };
    for (const auto& c : cases) EXPECT_EQ(checkSvg(c.document).fault, c.fault) << c.name;
}

TEST(SvgBounds, ACompressedDocumentIsInflatedWithinItsCap) {
    SvgCheck check = checkSvg(HostileSvg::compressed(HostileSvg::plain()));
    ASSERT_TRUE(check.ok()) << *check.fault;
    EXPECT_EQ(check.document, HostileSvg::plain());
    SvgLimits small;
    small.maxDocumentBytes = 100;
    EXPECT_EQ(checkSvg(HostileSvg::compressed(HostileSvg::plain()), small).fault,
              "does not inflate to a document of at most 100 bytes");
    EXPECT_EQ(checkSvg(HostileSvg::plain(), small).fault, "is larger than 100 bytes");
}

TEST(SvgBounds, AnSvgPictureIsReadOnlyWithinTheBounds) {
    vesk::test::TempDir dir;
    vesk::test::writeFile(dir / "nested.svg", HostileSvg::nestedPatterns(1000));
    vesk::test::writeFile(dir / "chain.svg", HostileSvg::chainedPatterns(1000));
    vesk::test::writeFile(dir / "picture.svg", HostileSvg::embeddedPng(5000, 5000));
    std::string reason;
    EXPECT_FALSE(Image::read(dir / "nested.svg", &reason));
    EXPECT_EQ(reason, "nests elements deeper than 64 levels");
    EXPECT_FALSE(Image::read(dir / "chain.svg", &reason));
    EXPECT_EQ(reason, "links more than 16 elements one inside another");
    // A caller that bounds its pictures' sides bounds the pictures they embed too.
    EXPECT_TRUE(Image::read(dir / "picture.svg"));
    EXPECT_FALSE(Image::read(dir / "picture.svg", &reason, 4096));
    EXPECT_EQ(reason, "embeds pictures of more than 16777216 pixels");
}

TEST(RasterHeader, EachFormatGivesTheSizeItsHeaderClaims) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::pair<std::int64_t, std::int64_t>> size;
    };
    const Case cases[] = {
        {"png", "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\0\x07\x08\x02\0\0\0"s, std::pair{20000, 7}},
        {"jpeg", "\xFF\xD8\xFF\xE0\0\x04\0\0\xFF\xC2\0\x11\x08\x20\0\x10\0\x03"s, std::pair{4096, 8192}},
        {"gif", "GIF89a\x30\x75\x01\0\0\0"s, std::pair{30000, 1}},
        {"webpLossless", "RIFF\0\0\0\0WEBPVP8L\0\0\0\0\x2f\x63\x00\x00\x00\0\0\0\0\0"s, std::pair{100, 1}},
        {"webpExtended", "RIFF\0\0\0\0WEBPVP8X\x0a\0\0\0\0\0\0\0\x1f\x4e\0\x09\0\0"s, std::pair{20000, 10}},
        {"bmpTopDown", "BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\x10\0\0\0\xf0\xff\xff\xff"s, std::pair{16, 16}},
        {"jpegWithoutFrame", "\xFF\xD8\xFF\xDA\0\x02"s, std::nullopt},
        {"cutPng", "\x89PNG\r\n\x1a\n\0\0"s, std::nullopt},
        {"other", "II*\0"s, std::nullopt},
    };
    for (const auto& c : cases) {
        auto extent = rasterExtent(c.bytes);
        ASSERT_EQ(extent.has_value(), c.size.has_value()) << c.name;
        if (extent) {
            EXPECT_EQ(extent->width, c.size->first) << c.name;
            EXPECT_EQ(extent->height, c.size->second) << c.name;
        }
    }
}

} // namespace
} // namespace platform
