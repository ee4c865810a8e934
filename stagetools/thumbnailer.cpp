// SPDX-License-Identifier: MIT
// varnhlot3-thumbnailer: the file manager's thumbnail of a stage file.
//   varnhlot3-thumbnailer --size PIXELS FILE OUT.png
// File managers run it on every stage file in a folder they show, so it
// links no more than the stage reader needs (QtCore) to start fast, prints
// nothing, and for a file the editor would not open writes nothing and
// exits 1. Usage errors exit 2. FILE may be named by any bytes (a
// Shift-JIS name from a Windows archive).
#include "files/filename.h"
#include "stagetools/stagepicture.h"
#include "stagetools/stagetools.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    const int side = argc == 5 && std::strcmp(argv[1], "--size") == 0
        ? stagetools::pictureSide(QString::fromLocal8Bit(argv[2]))
        : 0;
    if (side == 0) {
        std::fputs("Usage: varnhlot3-thumbnailer --size PIXELS FILE OUT.png\n", stderr);
        return 2;
    }
    const bool written
        = stagetools::renderStageFile(files::decodeFileName(argv[3]), files::decodeFileName(argv[4]), side,
                                      stagetools::PictureOutput::Thumbnail)
              .isEmpty();
    return written ? 0 : 1;
}
