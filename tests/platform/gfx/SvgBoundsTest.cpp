#include "platform/gfx/SvgBounds.h"

#include "platform/core/Base64.h"
#include "platform/core/LeakCheck.h"
#include "platform/gfx/DefaultFontMap.h"
#include "platform/gfx/EmbeddedPicture.h"
#include "platform/gfx/Image.h"
#include "tests/support/HostileSvg.h"
#include "tests/support/OrdinarySvg.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>

namespace platform {
namespace {

using vesk::test::HostileSvg;

// The document of a picture embedded in another, as a data address.
std::string embedding(const std::string& document) { return HostileSvg::embedding(document, "data:image/svg+xml;base64,"); }

// Every byte of `text` percent-encoded.
std::string percentEncoded(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) encoded += std::string("%") + hex[static_cast<unsigned char>(c) >> 4] + hex[c & 15];
    return encoded;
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

// Why the bytes of an SVG file are refused, as the drawing reads them; nothing when they are not.
std::optional<std::string> refusalOf(const std::string& bytes, const SvgLimits& limits = {}) {
    SvgText text = svgText(bytes, limits.maxDocumentBytes);
    if (!text.ok()) return text.fault;
    auto refusal = svgRefusal(text.document, limits);
    if (!refusal) return std::nullopt;
    return reasonFor(*refusal, limits);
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
    for (const auto& c : cases) EXPECT_EQ(refusalOf(c.document), c.fault) << c.name;
}

TEST(SvgBounds, EveryPictureTheRendererWouldDecodeIsHeldToTheCap) {
    // However its address is spelled, and whatever kind of picture it is: the
    // renderer's readers take all of these, and each is refused 9000 pixels a side
    // and taken 100 a side.
    const auto png = [](std::uint32_t side) { return HostileSvg::pngClaiming(side, side); };
    // A portable any-map tells its kind by its bytes; a Targa has nothing to tell it by
    // but its type.
    const auto pnm = [](std::uint32_t side) { return "P6\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n"; };
    const auto targa = [](std::uint32_t side) {
        const char low = static_cast<char>(side & 255), high = static_cast<char>(side >> 8);
        return std::string("\0\0\x02\0\0\0\0\0\0\0\0\0", 12) + low + high + low + high + std::string("\x18\x20", 2);
    };
    const auto bmp = [](std::uint32_t side) { return HostileSvg::bmpClaiming(side, side); };
    // A document is drawn at its own size, however it gives it.
    const auto document = HostileSvg::sizedDocument;
    const auto boxedDocument = [](std::uint32_t side) {
        return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 )" + std::to_string(side) + " " + std::to_string(side) +
               R"("><rect width="10" height="10"/></svg>)";
    };
    // Sized by its content, with no size of its own, one in shares or one the
    // renderer cannot read; and by a style sheet after its start.
    const auto sizedByContent = [](const std::string& size) {
        return [size](std::uint32_t side) {
            const std::string n = std::to_string(side);
            return R"(<svg xmlns="http://www.w3.org/2000/svg" )" + size + R"(><rect width=")" + n + R"(" height=")" + n +
                   R"("/></svg>)";
        };
    };
    const auto styledDocument = [](std::uint32_t side) {
        const std::string n = std::to_string(side) + "px";
        return R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><style>svg{width:)" + n + ";height:" + n +
               R"(}</style></svg>)";
    };
    // Sized at its start, and restyled by a style sheet it includes from elsewhere.
    const auto restyledDocument = [](const std::string& size, std::string (*rule)(std::uint32_t)) {
        return [size, rule](std::uint32_t side) {
            const std::string sheet = R"(<style xmlns="http://www.w3.org/2000/svg">svg{)" + rule(side) + "}</style>";
            return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xi="http://www.w3.org/2001/XInclude" )" + size +
                   R"(><xi:include href="data:application/xml;base64,)" + base64Encode(sheet) + R"("/></svg>)";
        };
    };
    const auto sides = [](std::uint32_t side) {
        const std::string n = std::to_string(side) + "px";
        return "width:" + n + ";height:" + n;
    };
    const auto fontSize = [](std::uint32_t side) { return "font-size:" + std::to_string(side / 10) + "px"; };
    // With no size of its own, and drawn at the size of XML it includes from an
    // address: a square, a square beside a picture (which the renderer measures as
    // nothing), an inclusion of its own, or a square named with text past ASCII, in
    // UTF-8 or in an encoding the XML declares.
    const auto includedByContent = [](std::string (*content)(std::uint32_t)) {
        return [content](std::uint32_t side) {
            return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xi="http://www.w3.org/2001/XInclude"><xi:include href="data:,)" +
                   percentEncoded(content(side)) + R"("/></svg>)";
        };
    };
    static const auto square = +[](std::uint32_t side, const std::string& name) {
        const std::string n = std::to_string(side);
        return R"(<rect xmlns="http://www.w3.org/2000/svg" id=")" + name + R"(" width=")" + n + R"(" height=")" + n + R"("/>)";
    };
    const auto plainSquare = [](std::uint32_t side) { return square(side, "s"); };
    const auto picture = [](std::uint32_t side) {
        return R"(<g xmlns="http://www.w3.org/2000/svg"><image width="10" height="10" href="data:image/png;base64,)" +
               base64Encode(HostileSvg::pngClaiming(10, 10)) + R"("/>)" + square(side, "s") + "</g>";
    };
    const auto inclusion = [](std::uint32_t side) {
        return R"(<g xmlns="http://www.w3.org/2000/svg" xmlns:xi="http://www.w3.org/2001/XInclude"><xi:include href="data:,)" +
               percentEncoded(square(side, "s")) + R"("/></g>)";
    };
    const auto utf8Text = [](std::uint32_t side) { return square(side, "caf\xC3\xA9"); };
    const auto latin1Text = [](std::uint32_t side) {
        return R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" + square(side, "caf\xE9");
    };
    const auto compressedDocument = [&](std::uint32_t side) { return HostileSvg::compressed(document(side)); };
    struct Case {
        const char* name;
        std::function<std::string(std::uint32_t)> picture;
        std::string addressStart;
        bool refused; // at 9000 a side
    };
    const Case cases[] = {
        {"asWritten", png, "data:image/png;base64,", true},
        {"upperCase", png, "DATA:image/png;BASE64,", true},
        {"spaceBeforeBase64", png, "data:image/png; base64,", true},
        {"leadingSpace", png, " data:image/png;base64,", true},
        {"lineEndsInTheScheme", png, "da\nta:image/png;base64,", true},
        {"upperCaseType", png, "data:IMAGE/PNG;base64,", true},
        {"noType", png, "data:;base64,", true},
        {"otherTypeTheBytesTell", png, "data:text/plain;base64,", true},
        {"anyMap", pnm, "data:image/x-portable-anymap;base64,", true},
        {"anyMapByItsBytes", pnm, "data:;base64,", true},
        {"targa", targa, "data:image/x-tga;base64,", true},
        {"bmp", bmp, "data:image/bmp;base64,", true},
        {"bmpAsTheLoadersListIt", bmp, "data:image/x-MS-bmp;base64,", true},
        {"bmpInLowerCase", bmp, "data:image/x-ms-bmp;base64,", true},
        {"bmpInUpperCase", bmp, "data:IMAGE/X-MS-BMP;base64,", true},
        {"pngMentioningSvg", HostileSvg::pngMentioningSvg, "data:;base64,", true},
        {"document", document, "data:image/svg+xml;base64,", true},
        {"documentInUpperCase", document, "data:IMAGE/SVG+XML;base64,", true},
        {"documentOfAnotherSvgType", document, "data:image/svg;base64,", true},
        {"documentOfATextSvgType", document, "data:text/xml-svg;base64,", true},
        {"documentByItsBytes", document, "data:;base64,", true},
        {"documentByItsViewBox", boxedDocument, "data:image/svg+xml;base64,", true},
        {"documentByItsContent", sizedByContent(""), "data:image/svg+xml;base64,", true},
        {"documentInSharesByItsContent", sizedByContent(R"(width="100%" height="100%")"), "data:image/svg+xml;base64,", true},
        {"documentOfAnUnreadWidthByItsContent", sizedByContent(R"(width="wide" height="64")"), "data:image/svg+xml;base64,",
         true},
        {"documentByItsStyle", styledDocument, "data:image/svg+xml;base64,", true},
        // A size the renderer does not read as written: a negative one, or one that
        // ends in a point.
        {"documentOfANegativeSizeByItsContent", sizedByContent(R"(width="-1" height="-1")"), "data:image/svg+xml;base64,", true},
        {"documentOfATrailingPointByItsContent", sizedByContent(R"(width="1." height="1.")"), "data:image/svg+xml;base64,", true},
        {"documentByAnIncludedStyle", restyledDocument(R"(width="10" height="10")", +sides), "data:image/svg+xml;base64,", true},
        {"documentInEmsOfAnIncludedFontSize", restyledDocument(R"(width="10em" height="10em")", +fontSize),
         "data:image/svg+xml;base64,", true},
        {"documentByIncludedContent", includedByContent(+plainSquare), "data:image/svg+xml;base64,", true},
        {"documentByAPictureItIncludes", includedByContent(+picture), "data:image/svg+xml;base64,", true},
        {"documentByContentIncludedTwice", includedByContent(+inclusion), "data:image/svg+xml;base64,", true},
        {"documentByIncludedUtf8", includedByContent(+utf8Text), "data:image/svg+xml;base64,", true},
        {"documentByIncludedLatin1", includedByContent(+latin1Text), "data:image/svg+xml;base64,", true},
        {"compressedDocument", compressedDocument, "data:image/svg+xml;base64,", true},
        {"notBase64", png, "data:image/png;base65,", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusalOf(HostileSvg::embedding(c.picture(9000), c.addressStart)),
                  c.refused ? std::optional<std::string>("embeds pictures of more than 67108864 pixels") : std::nullopt)
            << c.name;
        EXPECT_EQ(refusalOf(HostileSvg::embedding(c.picture(100), c.addressStart)), std::nullopt) << c.name;
    }
    // A document refused for what it holds keeps that reason, whatever size the
    // documents it embeds are drawn at and in whichever order they stand.
    const auto image = [](const std::string& embedded) {
        return R"(<image width="64" height="64" href="data:image/svg+xml;base64,)" + base64Encode(embedded) + R"("/>)";
    };
    const std::string large = image(document(9000)), convolved = image(HostileSvg::convolution(22));
    for (const auto& images : {large + convolved, convolved + large})
        EXPECT_EQ(refusalOf(R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)" + images + "</svg>"),
                  "asks for a convolution order beyond 20");
    // A percent-encoded document is read as one, however its address is spelled.
    const std::string percentEmbedded =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><image width="64" height="64" href="  Data:image/svg+xml,)" +
        percentEncoded(HostileSvg::convolution(22)) + R"("/></svg>)";
    EXPECT_EQ(refusalOf(percentEmbedded), "asks for a convolution order beyond 20");
}

TEST(SvgBounds, WhatDefaultsAndAddressesStandForIsReadOnce) {
    // A default that every element takes, at every level: read once a level, however
    // many take it (50 to the power of the levels, read each time, would be years).
    SvgLimits limits;
    EXPECT_EQ(svgRefusal(HostileSvg::defaultedImages(8, 50), limits), std::nullopt);
    // With a refused picture at the bottom, the refusal is found all the same.
    std::string nested = HostileSvg::embeddedPng(9000, 9000);
    for (int level = 0; level < 8; ++level) {
        std::string next = "<!DOCTYPE svg [<!ATTLIST image href CDATA \"data:image/svg+xml;base64," + base64Encode(nested) +
                           "\">]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">";
        for (int i = 0; i < 50; ++i) next += "<image/>";
        nested = next + "</svg>";
    }
    EXPECT_EQ(refusalOf(nested), "embeds pictures of more than 67108864 pixels");
    // Ampersands without an end are read once each.
    EXPECT_EQ(svgRefusal(HostileSvg::ampersands(16 << 20), limits), std::nullopt);
}

TEST(SvgBounds, EachNestedLevelIsReadOnceThroughInclusionsToo) {
    // 160 documents, each in the address of the one above, or in XML the one above
    // includes, with sizes or without: read once a level, the check costs about the
    // same for each byte of them. Reading the levels inside again for each level
    // would cost about a hundred times as much.
    const auto seconds = [](const std::string& document) {
        const std::clock_t start = std::clock();
        EXPECT_EQ(svgRefusal(document, {}), std::nullopt);
        return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    };
    const std::string plain = HostileSvg::nestedAddresses(160, true);
    const double reference = seconds(plain);
    for (bool sized : {true, false}) {
        const std::string document = HostileSvg::nestedAddresses(160, sized, true);
        EXPECT_LT(seconds(document),
                  5 * reference * static_cast<double>(document.size()) / static_cast<double>(plain.size()) + 0.05)
            << sized << ": " << reference;
    }
}

// A sized document holding `content`.
std::string sizedAround(const std::string& content) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)" + content + "</svg>";
}

const std::string overTheCap = "embeds pictures of more than 67108864 pixels";

TEST(SvgBounds, OnlyWhatTheRendererLoadsIsRead) {
    // A picture past the cap behind each kind of address, itself or in a document an
    // element is drawn from: refused where the renderer loads it, taken where it never
    // does.
    const std::string picture = "data:image/png;base64," + base64Encode(HostileSvg::pngClaiming(9000, 9000));
    const std::string image = R"(<image width="10" height="10" href=")" + picture + R"("/>)";
    const std::string holder =
        "data:image/svg+xml," +
        HostileSvg::percentEncoded(R"(<svg xmlns="http://www.w3.org/2000/svg"><g id="g">)" + image +
                                   R"(</g><pattern id="p" width="10" height="10">)" + image + "</pattern></svg>");
    // Without a size of its own, a document drawn at the size of an element it draws
    // from another: 9000 pixels a side, or 10.
    const std::string squares =
        "data:image/svg+xml," +
        HostileSvg::percentEncoded(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="large" )"
                                   R"(width="9000" height="9000"/><rect id="small" width="10" height="10"/></svg>)");
    const auto unsizedUsing = [&](const std::string& id) {
        return embedding(R"(<svg xmlns="http://www.w3.org/2000/svg"><use href=")" + squares + "#" + id + R"("/></svg>)");
    };
    struct Case {
        const char* name;
        std::string document;
        bool refused;
    };
    const Case cases[] = {
        {"picture", sizedAround(image), true},
        {"pictureOfAFragment", sizedAround(R"(<image width="10" height="10" href=")" + picture + R"(#x"/>)"), false},
        {"link", sizedAround(R"(<a href=")" + picture + R"("><rect width="9" height="9"/></a>)"), false},
        {"linkToADocument", sizedAround(R"(<a href=")" + holder + R"(#g"><rect width="9" height="9"/></a>)"), false},
        {"elementOfADocument", sizedAround(R"(<use href=")" + holder + R"(#g"/>)"), true},
        {"documentWithoutAnElement", sizedAround(R"(<use href=")" + holder + R"("/>)"), false},
        {"patternOfADocument",
         sizedAround(R"(<pattern id="q" href=")" + holder + R"svg(#p"/><rect width="64" height="64" fill="url(#q)"/>)svg"), true},
        {"filterPictureOfAnElement",
         sizedAround(R"(<filter id="f"><feImage href=")" + holder +
                     R"svg(#g"/></filter><rect width="9" height="9" filter="url(#f)"/>)svg"),
         true},
        {"elementNoPictureIsDrawnFor", sizedAround(R"(<script href=")" + picture + R"("/>)"), false},
        {"unsizedByALargeElement", unsizedUsing("large"), true},
        {"unsizedByASmallElement", unsizedUsing("small"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusalOf(c.document), c.refused ? std::optional<std::string>(overTheCap) : std::nullopt) << c.name;
}

TEST(SvgBounds, ChainsThroughLinksAndElementsCostWhatAChainOfPicturesCosts) {
    // 200 restyled documents, each holding the one below as a picture it draws, behind
    // a link, or as a document it draws an element of. Each level is read once, and
    // measured alone: the work of the check grows with the bytes as for the pictures.
    // Measuring each level with all the text inside it would be about seventy times
    // the document; behind a link nothing below the first level is read at all.
    const auto costOf = [](const std::string& document) {
        SvgReadingCost cost;
        EXPECT_EQ(svgRefusal(document, {}, &cost), std::nullopt);
        return cost;
    };
    const std::string pictures = HostileSvg::styledLevels(200, HostileSvg::Holding::picture);
    const SvgReadingCost reference = costOf(pictures);
    const std::string linked = HostileSvg::styledLevels(200, HostileSvg::Holding::link);
    const SvgReadingCost link = costOf(linked);
    EXPECT_LE(link.bytesRead, 2 * linked.size());
    EXPECT_LE(link.bytesMeasured, 2 * linked.size());
    const std::string elements = HostileSvg::styledLevels(200, HostileSvg::Holding::element);
    const SvgReadingCost element = costOf(elements);
    const double scale = static_cast<double>(elements.size()) / static_cast<double>(pictures.size());
    EXPECT_LE(static_cast<double>(element.bytesRead), 2 * scale * static_cast<double>(reference.bytesRead));
    EXPECT_LE(static_cast<double>(element.bytesMeasured), 2 * scale * static_cast<double>(reference.bytesMeasured));
}

TEST(SvgBounds, AnElementOfVeryManyAttributesCostsWhatItsTextCosts) {
    // The renderer's parse of an element takes time that grows with the square of its
    // attributes: 200,000 of them would take it many seconds. Behind a link it is never
    // read; drawn, it is not measured, and the drawing's limits bound it; nor is one
    // whose size would be past the cap, which is left to those limits too.
    const std::string crowded = HostileSvg::crowdedElement(200000);
    std::string unsized = crowded;
    unsized.replace(unsized.find(R"(width="64" height="64" )"), 23, "");
    unsized.replace(unsized.find(R"(<rect width="64" height="64")"), 28, R"(<rect width="9000" height="9000")");
    const std::string documents[] = {
        HostileSvg::linkedTo(crowded),
        HostileSvg::besideText(crowded),
        HostileSvg::besideText(unsized),
    };
    for (const auto& document : documents) {
        SvgReadingCost cost;
        EXPECT_EQ(svgRefusal(document, {}, &cost), std::nullopt);
        EXPECT_LE(cost.bytesRead, 2 * document.size());
        EXPECT_LE(cost.bytesMeasured, document.size() / 100);
    }
}

TEST(SvgBounds, TextIsMeasuredInTheCharactersItsReferencesStandFor) {
    // Twelve characters 1000 pixels high over a column 8,800 tall: drawn wider than
    // 7,626 pixels, the document is past the cap. Full-width letters are, however they
    // are written (and so is the box drawn where no face has them); letters x are not.
    struct Case {
        const char* name;
        std::string character;
        bool refused;
    };
    const Case cases[] = {
        {"fullWidthByHexadecimalReference", "&#xFF37;", true},
        {"fullWidthByDecimalReference", "&#65335;", true},
        {"fullWidthAsWritten", "\xEF\xBC\xB7", true},
        {"wideLetter", "W", true},
        {"narrowLetter", "x", false},
        {"narrowLetterByReference", "&#x78;", false},
    };
    // The renderer lays the text out in this process, with a font map that keeps what
    // it loads until it goes.
    struct FontMapGoes {
        ~FontMapGoes() { letDefaultFontMapGo(); }
    } fontMapGoes;
    const SvgLimits limits;
    for (const auto& c : cases) {
        const std::string document = HostileSvg::includedTextOver(c.character, 12, 8800);
        // The renderer's own reading of the document, inclusion and all.
        const auto drawn = embeddedDocumentExtent(document);
        ASSERT_TRUE(drawn) << c.name;
        ASSERT_EQ(drawn->pixels() > limits.maxEmbeddedPixels, c.refused) << c.name << ": the faces draw it " << drawn->width;
        EXPECT_EQ(refusalOf(embedding(document)), c.refused ? std::optional<std::string>(overTheCap) : std::nullopt) << c.name;
    }
}

TEST(SvgBounds, AnInclusionIsReadAsTheRendererReadsIt) {
    // What a document without a size of its own includes, or falls back to, sizes it:
    // past the cap where the renderer includes a square 9000 pixels a side.
    const std::string large = R"(<rect xmlns="http://www.w3.org/2000/svg" width="9000" height="9000"/>)";
    const std::string small = R"(<rect xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)";
    const std::string picture =
        R"(<image xmlns="http://www.w3.org/2000/svg" width="10" height="10" href="data:image/png;base64,)" +
        base64Encode(HostileSvg::pngClaiming(9000, 9000)) + R"("/>)";
    const auto including = [](const std::string& attributes, const std::string& fallback) {
        return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xi="http://www.w3.org/2001/XInclude" )"
               R"(xmlns:xlink="http://www.w3.org/1999/xlink"><rect width="64" height="64"/><xi:include parse="xml" )" +
               attributes + "><xi:fallback>" + fallback + "</xi:fallback></xi:include></svg>";
    };
    struct Case {
        const char* name;
        std::string document;
        bool refused;
    };
    const Case cases[] = {
        {"included", HostileSvg::inclusionOf(large, ""), true},
        // The renderer reads no such address, nor the document that includes it,
        // whatever its fallback.
        {"ofAFragment", HostileSvg::inclusionOf(large, "#x"), false},
        {"ofAFragmentWithAFallback", HostileSvg::inclusionOf(small, "#x", large), false},
        {"ofAnUnknownKind", HostileSvg::inclusionOf(large, "", "", "html"), false},
        // A fallback is read only where the address cannot be loaded.
        {"fallbackNotTaken", HostileSvg::inclusionOf(small, "", large), false},
        {"pictureInAFallbackNotTaken", HostileSvg::inclusionOf(small, "", picture), false},
        {"textOfAFragmentFallsBack", HostileSvg::inclusionOf("words", "#x", large, "text"), true},
        {"textFallbackNotTaken", HostileSvg::inclusionOf("words", "", large, "text"), false},
        // Without an address of its own it includes nothing, fallback or not; an empty
        // one cannot be loaded.
        {"fallbackOfNoAddress", including("", picture), false},
        {"fallbackOfAnotherAttribute",
         including(R"(xlink:href="data:application/xml,)" + HostileSvg::percentEncoded(small) + R"(")", picture), false},
        {"fallbackOfAnEmptyAddress", including(R"(href="")", large), true},
        // Text is never read as a document.
        {"markupAsText", HostileSvg::inclusionOf(picture, "", "", "text"), false},
    };
    const SvgLimits limits;
    for (const auto& c : cases) {
        // The renderer's own reading of the document agrees.
        const auto drawn = embeddedDocumentExtent(c.document);
        ASSERT_EQ(drawn && drawn->pixels() > limits.maxEmbeddedPixels, c.refused) << c.name;
        EXPECT_EQ(refusalOf(embedding(c.document)), c.refused ? std::optional<std::string>(overTheCap) : std::nullopt) << c.name;
    }
}

TEST(SvgBounds, OrdinaryDocumentsAreHandedOverWhole) {
    for (const auto& svg : vesk::test::ordinarySvgs()) {
        SvgText text = svgText(svg.document);
        EXPECT_EQ(text.fault, std::nullopt) << svg.name;
        EXPECT_EQ(text.document, svg.document) << svg.name;
        EXPECT_EQ(svgRefusal(text.document, {}), std::nullopt) << svg.name;
    }
}

TEST(SvgBounds, ACompressedDocumentIsInflatedWithinItsCap) {
    SvgText text = svgText(HostileSvg::compressed(HostileSvg::plain()));
    ASSERT_TRUE(text.ok()) << *text.fault;
    EXPECT_EQ(text.document, HostileSvg::plain());
    EXPECT_EQ(svgText(HostileSvg::compressed(HostileSvg::plain()), 100).fault,
              "does not inflate to a document of at most 100 bytes");
    EXPECT_EQ(svgText(HostileSvg::plain(), 100).fault, "is larger than 100 bytes");
    // So is one that a document embeds.
    SvgLimits small;
    small.maxDocumentBytes = 300;
    EXPECT_EQ(svgRefusal(embedding(HostileSvg::compressed(HostileSvg::manyTexts(100))), small), SvgRefusal::inflating);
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

} // namespace
} // namespace platform
