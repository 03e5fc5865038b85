#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;

namespace {

// Sends each request and reads one answer line for it.
std::vector<Json> ask(const std::vector<std::string>& requests, const std::string& program = programPath("cursor-lab")) {
    ChildProcess lab(program);
    std::vector<Json> answers;
    for (const auto& request : requests) {
        EXPECT_TRUE(lab.writeLine(request));
        auto line = lab.readLine();
        EXPECT_TRUE(line) << request;
        if (!line) break;
        auto parsed = platform::parseJsonLine(*line);
        EXPECT_TRUE(parsed) << *line;
        answers.push_back(parsed.value_or(Json()));
    }
    lab.closeStdin();
    EXPECT_EQ(lab.wait(), 0);
    return answers;
}

struct Pixel {
    int r, g, b, a;
};

// A PNG read back with straight alpha.
class Png {
public:
    explicit Png(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Png() { cairo_surface_destroy(surface_); }
    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    Pixel at(int x, int y) const {
        auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
        int a = int(v >> 24);
        auto un = [a](int c) { return a == 0 ? 0 : int(std::lround(c * 255.0 / a)); };
        return {un(int((v >> 16) & 0xff)), un(int((v >> 8) & 0xff)), un(int(v & 0xff)), a};
    }

private:
    cairo_surface_t* surface_;
};

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool near(const Pixel& p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

} // namespace

TEST(CursorLab, PlansAFlightToItsOwnStartThatArrivesAtOnce) {
    auto answers =
        ask({R"({"op":"plan","from":[50,50],"heading":0.7853981633974483,"to":[50,50],"box":[40,40,20,20],"reduceMotion":false})",
             R"({"op":"plan","from":[0,0],"heading":0.7853981633974483,"to":[40,0],"box":[20,-20,40,40],"reduceMotion":false})",
             R"({"op":"plan","from":[0,0],"heading":1.5,"to":[300,0],"box":[0,0,0,0],"reduceMotion":true})"});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["arrival"], 0);
    EXPECT_EQ(answers[0]["release"], 0);
    ASSERT_GE(answers[0]["samples"].size(), 3u);
    // A 40-point flight to a 40-point box lasts 100 ms.
    bool endsAt100 = false;
    for (const auto& s : answers[1]["samples"]) {
        ASSERT_EQ(s.size(), 4u);
        if (s[1].get<double>() == 40 && s[2].get<double>() == 0) {
            endsAt100 = endsAt100 || std::fabs(s[0].get<double>() - 0.1) < 1e-9;
        }
    }
    EXPECT_TRUE(endsAt100);
    EXPECT_NEAR(answers[1]["release"].get<double>(), answers[1]["arrival"].get<double>() - 1.0 / 60, 1e-12);
    const auto& glide = answers[2]["samples"];
    ASSERT_GE(glide.size(), 16u);
    EXPECT_NEAR(glide[15][0].get<double>(), 0.12, 1e-12);
    EXPECT_EQ(glide[15][1], 300);
    EXPECT_EQ(glide.back()[3], M_PI / 4);
}

TEST(CursorLab, SeedsTracksAndErrors) {
    auto answers =
        ask({R"({"op":"seed","target":[5,5],"bounds":[0,0,1440,900]})",
             R"({"op":"seed","target":[10,10],"bounds":[0,0,1440,900]})", R"({"op":"seed","target":[5,5],"bounds":null})",
             R"({"op":"track","name":"clickPointerScale","frame":7})", R"({"op":"track","name":"clickOpacity","frame":-2})",
             R"({"op":"track","name":"wobble","frame":1})", "not json", R"({"op":"fly"})", R"({"op":"seed","target":[5]})",
             R"({"op":"badge","label":"Vesk","scale":0,"file":"/tmp/x.png"})", R"({"op":"seed","target":[1,2],"bounds":null})"});
    ASSERT_EQ(answers.size(), 11u);
    EXPECT_EQ(answers[0], Json::parse(R"({"seed":[145,145]})"));
    EXPECT_EQ(answers[1], Json::parse(R"({"seed":[2,2]})"));
    EXPECT_EQ(answers[2], Json::parse(R"({"seed":[2,2]})"));
    EXPECT_EQ(answers[3], Json::parse(R"({"values":[93]})"));
    EXPECT_EQ(answers[4], Json::parse(R"({"values":[0]})"));
    for (std::size_t i = 5; i < 10; ++i) {
        ASSERT_TRUE(answers[i].contains("error")) << i;
        EXPECT_TRUE(answers[i]["error"].is_string());
        EXPECT_EQ(answers[i].size(), 1u);
    }
    // The lab goes on after bad requests.
    EXPECT_EQ(answers[10], Json::parse(R"({"seed":[2,2]})"));
}

TEST(CursorLab, BadgeAtDoubleScale) {
    vesk::test::TempDir dir;
    std::string file = dir.path() + "/badge.png";
    auto answers = ask({R"({"op":"badge","label":"Vesk","scale":2,"file":")" + file + R"("})"});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], Json::parse(R"({"size":[71,44]})"));
    Png png(file);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 142);
    EXPECT_EQ(png.height(), 88);
    // Three points inside the pill's left end, at its middle.
    Pixel inside = png.at(22, 44);
    EXPECT_TRUE(near(inside, 35, 55, 65, 20)) << inside.r << "," << inside.g << "," << inside.b;
    EXPECT_GE(inside.a, 225);
    int white = 0;
    for (int y = 16; y < 72; ++y) {
        for (int x = 16; x < 126; ++x) {
            Pixel p = png.at(x, y);
            white += p.a == 255 && p.r >= 250 && p.g >= 250 && p.b >= 250;
        }
    }
    EXPECT_GT(white, 10);
    EXPECT_EQ(png.at(0, 0).a, 0);
}

TEST(CursorLab, BadgeFontComesFromBesideTheProgramOrFallsBack) {
    // A copy of the lab with a different font two levels above it, and one with a file that is not a font.
    vesk::test::TempDir dir;
    namespace fs = std::filesystem;
    auto install = [&](const std::string& name, const std::string& fontSource) {
        fs::path root = fs::path(dir.path()) / name;
        fs::create_directories(root / "bin");
        fs::create_directories(root / "fonts");
        fs::copy_file(programPath("cursor-lab"), root / "bin" / "cursor-lab");
        if (fontSource.empty())
            std::ofstream(root / "fonts" / "Inter.ttf") << "not a font";
        else
            fs::copy_file(fontSource, root / "fonts" / "Inter.ttf");
        return (root / "bin" / "cursor-lab").string();
    };
    std::string serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    if (!fs::exists(serif)) GTEST_SKIP() << "no DejaVu Serif Bold installed";
    std::string label = "Vesk helps with everything";
    auto request = [&](const std::string& file) {
        return R"({"op":"badge","label":")" + label + R"(","scale":1,"file":")" + file + R"("})";
    };
    auto system = ask({request(dir.path() + "/system.png")});
    auto shipped = ask({request(dir.path() + "/shipped.png")}, install("shipped", serif));
    auto broken = ask({request(dir.path() + "/broken.png")}, install("broken", ""));
    ASSERT_EQ(system.size(), 1u);
    ASSERT_EQ(shipped.size(), 1u);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_NE(shipped[0]["size"][0], system[0]["size"][0]);
    EXPECT_EQ(broken[0], system[0]);
    EXPECT_EQ(bytesOf(dir.path() + "/broken.png"), bytesOf(dir.path() + "/system.png"));
}

TEST(CursorLab, IdlePointerPanel) {
    vesk::test::TempDir dir;
    auto request = [&](const std::string& action, int frame, const std::string& name) {
        return R"({"op":"pointer","action":")" + action + R"(","frame":)" + std::to_string(frame) + R"(,"scale":2,"file":")" +
               dir.path() + "/" + name + R"("})";
    };
    auto answers = ask({request("idle", 0, "a.png"), request("click", 8, "c.png")});
    ASSERT_EQ(answers.size(), 2u);
    // A second run of the lab draws the same bytes.
    ASSERT_EQ(ask({request("idle", 0, "b.png")}).size(), 1u);
    EXPECT_EQ(answers[0], Json::parse(R"({"size":[160,160]})"));
    Png png(dir.path() + "/a.png");
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 320);
    EXPECT_EQ(png.height(), 320);
    Pixel body = png.at(int((80 + 6.6) * 2), int((80 + 9.8) * 2));
    EXPECT_TRUE(near(body, 10, 10, 10, 15)) << body.r << "," << body.g << "," << body.b;
    EXPECT_EQ(body.a, 255);
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 319}, {319, 319}}) EXPECT_EQ(png.at(x, y).a, 0);
    EXPECT_EQ(bytesOf(dir.path() + "/a.png"), bytesOf(dir.path() + "/b.png"));
    // A click shows its cue lines beside the tip, where the idle arrow leaves the panel clear.
    Png click(dir.path() + "/c.png");
    ASSERT_TRUE(click.ok());
    auto ink = [](const Png& p, int x0, int y0) {
        int sum = 0;
        for (int y = y0; y < y0 + 10; ++y)
            for (int x = x0; x < x0 + 10; ++x) sum += p.at(x, y).a;
        return sum;
    };
    // Around canvas (27, 25), the middle click line, relative to the tip (55, 30).
    int cx = int((80 + (27 - 55) * 0.328125) * 2) - 5, cy = int((80 + (25 - 30) * 0.328125) * 2) - 5;
    EXPECT_GT(ink(click, cx, cy), ink(png, cx, cy) + 1000);
}
