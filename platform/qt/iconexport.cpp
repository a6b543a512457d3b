// iconexport.cpp: a build tool that writes the program's icon as the PNG files of the hicolor
// icon theme (DIR/hicolor/NxN/apps/brenvale.png) for the install rule. Each theme size is made
// from the icon resource's image of that size, else from the nearest larger one scaled down
// smoothly (or the largest scaled up by nearest neighbour, keeping the pixels crisp).
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QImage>

#include "resources/resources.h"

namespace {

constexpr int themeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

const IconResource* programIcon() {
    for (int i = 0; i < programResources.iconCount; ++i)
        if (std::strcmp(programResources.icons[i].name, "IDI_VORLIX") == 0) return &programResources.icons[i];
    return nullptr;
}

// The image to scale from for a theme size: the smallest one at least that big, else the largest.
const IconImage* sourceFor(const IconResource& icon, int size) {
    const IconImage* bigger = nullptr;
    const IconImage* largest = nullptr;
    for (int i = 0; i < icon.count; ++i) {
        const IconImage& image = icon.images[i];
        if (image.size >= size && (bigger == nullptr || image.size < bigger->size)) bigger = &image;
        if (largest == nullptr || image.size > largest->size) largest = &image;
    }
    return bigger != nullptr ? bigger : largest;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(root)) return 1;
    const IconResource* icon = programIcon();
    if (icon == nullptr || icon->count == 0) return 0; // no icon yet: nothing to install
    for (int size : themeSizes) {
        const IconImage* source = sourceFor(*icon, size);
        QImage image;
        if (!image.loadFromData(source->png, int(source->length), "PNG")) {
            std::fprintf(stderr, "iconexport: the %dx%d image is not a PNG\n", source->size, source->size);
            return 1;
        }
        if (image.width() != size || image.height() != size) {
            const bool down = image.width() > size;
            image = image.scaled(size, size, Qt::IgnoreAspectRatio,
                                 down ? Qt::SmoothTransformation : Qt::FastTransformation);
        }
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(dir) || !image.save(dir + QStringLiteral("/brenvale.png"), "PNG")) {
            std::fprintf(stderr, "iconexport: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
