// Writes the moon's 512-pixel face as a C++ source, so the program carries the picture rather
// than computing it at every start.
//     lumivex-moon-texture OUT.cpp
#include <QImage>
#include <cstdio>
#include <fstream>

#include "lumivex/ui/sky/MoonTexture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumivex-moon-texture OUT.cpp\n");
        return 2;
    }
    constexpr int kSide = 512;
    const QImage face = lumivex::ui::moonTexture(kSide);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Made by tools/moontexture from lumivex/ui/sky/MoonTexture.cpp; do not edit.\n"
           "namespace lumivex::ui::shipped {\n"
           "extern const int kMoonSide = "
        << kSide
        << ";\n"
           "// One grey level per pixel, row by row.\n"
           "extern const unsigned char kMoonFace[] = {\n";
    for (int y = 0; y < kSide; ++y) {
        const auto* line = face.constScanLine(y);
        for (int x = 0; x < kSide; ++x) {
            out << int(line[x * 4]) << ',';
            if (x % 32 == 31) out << '\n';
        }
    }
    out << "};\n}  // namespace lumivex::ui::shipped\n";
    out.close();
    return out ? 0 : 1;
}
