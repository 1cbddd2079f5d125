// The brick list's screen test's helper: reads the rows of the list in a
// screenshot and says what a child would see in each.
//   list_check SHOT.ppm LEFT TOP WIDTH HEIGHT [last]
// LEFT, TOP, WIDTH and HEIGHT give the list's client area on the screen. Rows are
// told apart by their frames, looked for down a column near the right edge,
// which no row's id text or narrow preview reaches. A row of 20 pixels is a
// class without a preview: its id's glyphs must stand on the row's white
// fill. A row of 80 pixels shows the green preview of a tall class. With
// `last`, the list must show its last page: a tall row last, and less blank
// list below it than the smallest row.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/screen/ppm_picture.h"

namespace {

bool Frame(COLORREF p)
{
    return p == RGB(0, 0, 0) || p == RGB(255, 0, 0);
}

bool Dark(COLORREF p)
{
    return GetRValue(p) + GetGValue(p) + GetBValue(p) < 384;
}

struct Row {
    int top, bottom;  // the frame's first and last lines
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: list_check SHOT.ppm LEFT TOP WIDTH HEIGHT [last]\n");
        return 2;
    }
    screen::Picture shot;
    if (!screen::ReadPpm(argv[1], shot)) {
        std::fprintf(stderr, "list_check: cannot read %s\n", argv[1]);
        return 2;
    }
    const int left = std::atoi(argv[2]), top = std::atoi(argv[3]), width = std::atoi(argv[4]);
    const int bottom = top + std::atoi(argv[5]);
    const bool last = argc == 7 && std::strcmp(argv[6], "last") == 0;
    if (left < 0 || top < 0 || width < 20 || left + width > shot.width || bottom > shot.height || bottom <= top) {
        std::fprintf(stderr, "list_check: the list lies off the screen\n");
        return 2;
    }
    const int column = left + width - 6;
    // A row is a frame line, fill, and a frame line; rows follow each other
    // without a gap. White after a row's end, before a frame, is blank list.
    std::vector<Row> rows;
    int y = top;
    int blank = 0;
    while (y < bottom && Frame(shot.At(column, y))) {
        int end = y + 1;
        while (end < bottom && !Frame(shot.At(column, end)))
            ++end;
        if (end >= bottom || end - y < 2)
            break;  // a row cut by the list's bottom
        rows.push_back(Row{y, end});
        y = end + 1;
    }
    while (y < bottom && shot.At(column, y) == RGB(255, 255, 255)) {
        ++blank;
        ++y;
    }
    int faults = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const int height = r.bottom - r.top + 1;
        if (height == 20) {
            // The id's cell: four digits of the 12-pixel font.
            int fill = 0, glyphs = 0, cell = 0;
            for (int yy = r.top + 1; yy < r.top + 14; ++yy)
                for (int x = left + 1; x < left + 22; ++x) {
                    const COLORREF p = shot.At(x, yy);
                    ++cell;
                    if (p == RGB(255, 255, 255))
                        ++fill;
                    else if (Dark(p))
                        ++glyphs;
                }
            const bool readable = glyphs > 10 && fill > cell / 2;
            std::printf("row at %d: id, %d glyph pixels, %d of %d on the fill%s\n", r.top, glyphs, fill, cell,
                        readable ? "" : ": NOT READABLE (a box where the id should be)");
            faults += readable ? 0 : 1;
        } else if (height == 80) {
            const bool green = shot.At(left + 20, r.top + 40) == RGB(0, 0xC0, 0);
            std::printf("row at %d: tall preview%s\n", r.top, green ? "" : ": NOT SHOWN");
            faults += green ? 0 : 1;
        } else {
            std::printf("row at %d: %d pixels high, which no class of the kit has\n", r.top, height);
            ++faults;
        }
    }
    std::printf("%zu whole rows, %d blank pixels below them\n", rows.size(), blank);
    if (rows.size() < 3) {
        std::printf("list_check: too few rows to judge\n");
        ++faults;
    }
    if (last) {
        if (rows.empty() || rows.back().bottom - rows.back().top + 1 != 80) {
            std::printf("list_check: the last page does not end with the last (tall) row\n");
            ++faults;
        }
        if (blank >= 20) {
            std::printf("list_check: the last page leaves %d pixels of blank list\n", blank);
            ++faults;
        }
    }
    return faults == 0 ? 0 : 1;
}
