#include "platform/gfx/SvgBounds.h"

#include "platform/core/Base64.h"
#include "platform/core/LeakCheck.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/RasterHeader.h"
#include "tests/support/HostileSvg.h"
#include "tests/support/OrdinarySvg.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform {
namespace {

using vesk::test::HostileSvg;

// The document of a picture embedded in another, as a data address.
std::string embedding(const std::string& document) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="64">)"
           R"(<image width="64" height="64" xlink:href="data:image/svg+xml;base64,)" +
           base64Encode(document) + R"("/></svg>)";
}

// A rect filtered by a convolution of 22 by 22 ones, under a document type of
// `declarations`, with `attributes` on the convolution.
std::string declaredConvolution(const std::string& declarations, const std::string& attributes) {
    std::string kernel;
    for (int i = 0; i < 22 * 22; ++i) kernel += i ? " 1" : "1";
    return R"(<?xml version="1.0"?><!DOCTYPE svg [)" + declarations +
           R"(]><svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><filter id="f"><feConvolveMatrix )" + attributes +
           R"( kernelMatrix=")" + kernel +
           R"svg("/></filter><rect width="64" height="64" fill="red" filter="url(#f)"/></svg>)svg";
}

TEST(SvgBounds, OnlyWhatNoDrawingSurvivesIsRefusedNamingIt) {
    struct Case {
        const char* name;
        std::string document;
        std::optional<std::string> fault;
    };
    const std::string beyond = "asks for a convolution order beyond 20";
    const std::string entities = "declares entities that expand to markup or other files";
    const Case cases[] = {
        {"plain", HostileSvg::plain(), std::nullopt},
        // Beyond 20 a side the renderer ends the process that draws the kernel. The
        // order is read as the renderer reads it: through entities, character
        // references and the document type's defaults, and in embedded documents.
        {"convolutionAtTheBound", HostileSvg::convolution(20), std::nullopt},
        {"convolutionPast", HostileSvg::convolution(21), beyond},
        {"convolutionTheRendererFails", HostileSvg::convolution(22), beyond},
        {"convolutionOfTwoOrders", HostileSvg::filtered(R"(<feConvolveMatrix order="3 40"/>)"), beyond},
        {"orderByEntity", declaredConvolution(R"(<!ENTITY o "22">)", R"(order="&o;")"), beyond},
        {"orderByCharacters", declaredConvolution("", R"(order="&#50;&#x32;")"), beyond},
        {"smallOrderByCharacters", declaredConvolution("", R"(order="&#50;")"), std::nullopt},
        {"orderByDefault", declaredConvolution(R"(<!ATTLIST feConvolveMatrix order CDATA "22">)", ""), beyond},
        {"orderByFixedDefault",
         declaredConvolution(R"(<!ATTLIST feConvolveMatrix in CDATA #IMPLIED order CDATA #FIXED '22'>)", ""), beyond},
        {"orderOverTheDefault", declaredConvolution(R"(<!ATTLIST feConvolveMatrix order CDATA "22">)", R"(order="3")"),
         std::nullopt},
        {"bracketsInDeclarations", declaredConvolution(R"(<!ENTITY b "[["><!-- [ --><?note [ ?>)", R"(order="22")"), beyond},
        {"convolutionEmbedded", embedding(HostileSvg::convolution(22)), beyond},
        {"convolutionCompressed", HostileSvg::compressed(HostileSvg::convolution(22)), beyond},
        {"entityBomb", HostileSvg::entityBomb(), entities},
        {"externalEntity", declaredConvolution(R"(<!ENTITY s SYSTEM "file:///etc/hostname">)", R"(order="3")"), entities},
        // An embedded picture is held to the size the caller takes for any picture.
        {"smallPicture", HostileSvg::embeddedPng(100, 100), std::nullopt},
        {"hugePicture", HostileSvg::embeddedPng(20000, 20000), "embeds pictures of more than 67108864 pixels"},
        {"embeddedDocument", embedding(HostileSvg::plain()), std::nullopt},
        {"hugePictureInAnEmbeddedDocument", embedding(HostileSvg::embeddedPng(20000, 20000)),
         "embeds pictures of more than 67108864 pixels"},
        // Each of these holds the renderer long, takes much memory, crashes it or is
        // refused by it: the drawing's limits bound them.
        {"nestedPatterns", HostileSvg::nestedPatterns(1000), std::nullopt},
        {"chainedPatterns", HostileSvg::chainedPatterns(1000), std::nullopt},
        {"manyTexts", HostileSvg::manyTexts(100000), std::nullopt},
        {"blurredRects", HostileSvg::blurredRects(5000, 300), std::nullopt},
        {"turbulence", HostileSvg::turbulence(1000000), std::nullopt},
        {"morphology", HostileSvg::morphology(1600), std::nullopt},
        {"crossingLines", HostileSvg::crossingPath(20000), std::nullopt},
        {"hundredMillionUses", HostileSvg::useChain(8, 10), std::nullopt},
        {"dashBomb", HostileSvg::dashedLine(2e6, 0.01), std::nullopt},
        {"megabytesOfText", HostileSvg::longText(4000000), std::nullopt},
    };
    for (const auto& c : cases) {
        SvgCheck check = checkSvg(c.document);
        EXPECT_EQ(check.fault, c.fault) << c.name;
        if (!c.fault) {
            EXPECT_FALSE(check.document.empty()) << c.name;
        }
    }
}

TEST(SvgBounds, OrdinaryDocumentsAreHandedOverWhole) {
    for (const auto& svg : vesk::test::ordinarySvgs()) {
        SvgCheck check = checkSvg(svg.document);
        EXPECT_EQ(check.fault, std::nullopt) << svg.name;
        EXPECT_EQ(check.document, svg.document) << svg.name;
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
    vesk::test::writeFile(dir / "convolution.svg", HostileSvg::convolution(22));
    vesk::test::writeFile(dir / "nested.svg", HostileSvg::nestedPatterns(1000));
    vesk::test::writeFile(dir / "chain.svg", HostileSvg::chainedPatterns(1000));
    vesk::test::writeFile(dir / "picture.svg", HostileSvg::embeddedPng(5000, 5000));
    std::string reason;
    EXPECT_FALSE(Image::read(dir / "convolution.svg", &reason));
    EXPECT_EQ(reason, "asks for a convolution order beyond 20");
    // Nested deeper than the renderer reads, and linked deeper than its stack holds.
    EXPECT_FALSE(Image::read(dir / "nested.svg", &reason));
    EXPECT_EQ(reason, "does not decode as SVG");
    EXPECT_FALSE(Image::read(dir / "chain.svg", &reason));
    EXPECT_EQ(reason, "fails to draw");
    // A caller that bounds its pictures' sides bounds the pictures they embed too.
    EXPECT_TRUE(Image::read(dir / "picture.svg"));
    EXPECT_FALSE(Image::read(dir / "picture.svg", &reason, 4096));
    EXPECT_EQ(reason, "embeds pictures of more than 16777216 pixels");
}

TEST(SvgBounds, OrdinaryDocumentsAreDrawnAsPictures) {
    vesk::test::TempDir dir;
    for (const auto& svg : vesk::test::ordinarySvgs()) {
        vesk::test::writeFile(dir / svg.name, svg.document);
        std::string reason;
        auto image = Image::read(dir / svg.name, &reason);
        // Under the leak checker each allocation is unwound in full, which takes the
        // larger of these past the two seconds of drawing: there, only that ends them.
        if (!image && leakCheckBuild() && reason == "takes more than 2 seconds to draw") continue;
        ASSERT_TRUE(image) << svg.name << ": " << reason;
        EXPECT_EQ(std::max(image->pixelWidth(), image->pixelHeight()), Image::svgRasterSide) << svg.name;
    }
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
