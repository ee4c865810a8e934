// SPDX-License-Identifier: MIT
// varnhlot3-thumbnailer: the file manager's thumbnail of a stage file.
//   varnhlot3-thumbnailer --size PIXELS FILE OUT.png
// File managers run it on every stage file in a folder they show, so it
// links no Qt at all (its loading would take most of a thumbnail's time):
// the stage reader's core, the tiles' pixels, libdeflate and the one writer.
// It prints nothing, and for a file the editor would not open writes
// nothing and exits 1. Usage errors exit 2. FILE and OUT.png may be named
// by any bytes (a Shift-JIS name from a Windows archive): they go to the
// system as given.
#include "files/filewriter.h"
#include "stage/stagereader.h"
#include "stagetools/pngfile.h"
#include "stagetools/stagepicture.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    const int side = argc == 5 && std::strcmp(argv[1], "--size") == 0 ? stagetools::pictureSide(argv[2]) : 0;
    if (side == 0) {
        std::fputs("Usage: varnhlot3-thumbnailer --size PIXELS FILE OUT.png\n", stderr);
        return 2;
    }
    const stage::StageReading reading = stage::readStageFile(argv[3]);
    if (!reading.read())
        return 1;
    const std::string png
        = stagetools::pngFile(stagetools::stagePicture(reading.grid, side), stagetools::PngPacking::Fast);
    files::WriteRules rules;
    // A thumbnail service's scratch file is read once and thrown away, and
    // the service may hold it open already: written into, not replaced, and
    // not synced, which would cost more than all the rest. The picture must
    // never take the place of the stage it shows.
    rules.sync = false;
    rules.inPlace = true;
    rules.keep = argv[3];
    return files::writeFile(argv[4], png, rules).written() ? 0 : 1;
}
