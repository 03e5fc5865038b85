#include "tools/picture-overview/PictureOverview.h"

#include <cstdio>
#include <string>
#include <vector>

// picture-overview OUT.png PICTURE.png...: one image of the pictures side by
// side with their names under them. Nothing is written unless every picture reads.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: picture-overview OUT.png PICTURE.png...\n", stderr);
        return 2;
    }
    std::vector<tools::OverviewPicture> pictures;
    for (int i = 2; i < argc; ++i) {
        std::string reason;
        auto picture = tools::readOverviewPicture(argv[i], reason);
        if (!picture) {
            std::fprintf(stderr, "picture-overview: %s %s\n", argv[i], reason.c_str());
            return 1;
        }
        pictures.push_back(std::move(*picture));
    }
    std::string failure = tools::writeOverview(tools::drawOverview(pictures), argv[1]);
    if (!failure.empty()) {
        std::fprintf(stderr, "picture-overview: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
