// SPDX-License-Identifier: MIT
// varnhlot3-thumbnailer: the file manager's thumbnail of a stage file.
//   varnhlot3-thumbnailer --size PIXELS FILE OUT.png
// File managers run it on every stage file in a folder they show, so it
// links no Qt at all (its loading would take most of a thumbnail's time):
// the stage reader's core, the tiles' pixels, libdeflate and the one writer.
// For a file the editor would not open it writes nothing, prints the line
// varnhlot3 --render prints, with the reason, and exits 1: a thumbnail
// service logs its thumbnailers' standard error, the one place where anyone
// can learn why a file has no thumbnail. Usage errors exit 2. FILE and
// OUT.png may be named by any bytes (a Shift-JIS name from a Windows
// archive): they go to the system as given.
#include "stagetools/stagepicture.h"
#include "stagetools/stagetools.h"
#include "stagetools/standardstreams.h"

#include <cstdio>
#include <cstring>

namespace {

int thumbnail(int argc, char *argv[])
{
    const int side = argc == 5 && std::strcmp(argv[1], "--size") == 0 ? stagetools::pictureSide(argv[2]) : 0;
    if (side == 0) {
        std::fputs("Usage: varnhlot3-thumbnailer --size PIXELS FILE OUT.png\n", stderr);
        return 2;
    }
    return stagetools::renderStage({argv[3]}, argv[4], side, stagetools::PictureOutput::Thumbnail);
}

} // namespace

int main(int argc, char *argv[])
{
    return stagetools::runProgram("varnhlot3-thumbnailer", argc, argv, thumbnail);
}
