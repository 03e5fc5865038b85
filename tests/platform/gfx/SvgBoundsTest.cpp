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
    };
    for (const auto& c : cases) {
        SvgCheck check = checkSvg(c.document);
        EXPECT_EQ(check.fault, c.fault) << c.name;
        if (!c.fault) {
            EXPECT_FALSE(check.document.empty()) << c.name;
        }
    }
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
