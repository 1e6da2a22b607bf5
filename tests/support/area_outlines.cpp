// Reads the stand-in host's live window as the screen shows it, for a shell
// test of the areas it outlines. In a part of its client area, given in
// percent of the client's width and height, the first row (or column) that
// holds nothing but the window's white and the areas' outline colour, so
// one between two lines of text and off every label, and where that colour
// lies along it, as lines for the shell to eval:
//   at=Y                     the row's y (a column's x)
//   runs="A-B C-D"           each run of the colour: first and last x (y)
//   origin_x=X origin_y=Y    the client area's top left corner on the screen
// Exit status 1 when there is no live window, 2 when no row (column) of
// that part is clear of text.
// Usage: area_outlines rows|columns LEFT TOP RIGHT BOTTOM
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The areas' outline colour in the live window (standin/modes/live_mode.cpp), and its background.
const COLORREF Outline = RGB(0, 96, 192);
const COLORREF Background = RGB(255, 255, 255);

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 || (std::strcmp(argv[1], "rows") && std::strcmp(argv[1], "columns"))) {
        std::fprintf(stderr, "usage: area_outlines rows|columns LEFT TOP RIGHT BOTTOM (percent of the client area)\n");
        return 2;
    }
    HWND window = FindWindowA("WheelThrottleStandInHost", nullptr);
    if (!window) {
        std::fprintf(stderr, "area_outlines: no live window\n");
        return 1;
    }
    RECT client;
    GetClientRect(window, &client);
    LONG width = client.right, height = client.bottom;
    // The client area as the screen shows it, copied once.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HDC copy = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();

    bool rows = !std::strcmp(argv[1], "rows");
    LONG left = width * std::atoi(argv[2]) / 100, top = height * std::atoi(argv[3]) / 100;
    LONG right = width * std::atoi(argv[4]) / 100, bottom = height * std::atoi(argv[5]) / 100;
    LONG lineEnd = rows ? bottom : right, alongStart = rows ? left : top, alongEnd = rows ? right : bottom;
    // The pixel at a place along a row (column).
    auto pixel = [&](LONG line, LONG along) {
        LONG x = rows ? along : line, y = rows ? line : along;
        DWORD bgr = static_cast<const DWORD*>(bits)[y * width + x];
        return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    };
    int status = 2;
    for (LONG line = rows ? top : left; line < lineEnd; ++line) {
        bool clear = true;
        std::string runs;
        for (LONG along = alongStart; along < alongEnd && clear; ++along) {
            COLORREF c = pixel(line, along);
            clear = c == Background || c == Outline;
            if (c != Outline || (along > alongStart && pixel(line, along - 1) == Outline))
                continue;
            LONG last = along;
            while (last + 1 < alongEnd && pixel(line, last + 1) == Outline)
                ++last;
            runs += (runs.empty() ? "" : " ") + std::to_string(along) + "-" + std::to_string(last);
        }
        if (!clear)
            continue;
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        std::printf("at=%ld\nruns=\"%s\"\norigin_x=%ld origin_y=%ld\n", line, runs.c_str(), origin.x, origin.y);
        status = 0;
        break;
    }
    if (status)
        std::printf("at=none\n");
    SelectObject(copy, old);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(window, screen);
    return status;
}
