// Posts wheel messages to a window found by its title, as a wheel driver that
// sends part-notches does (xdotool sends whole notches only).
// Usage: post_wheel TITLE DELTA [COUNT]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: post_wheel TITLE DELTA [COUNT]\n");
        return 2;
    }
    HWND window = FindWindowA(nullptr, argv[1]);
    if (!window) {
        std::fprintf(stderr, "post_wheel: no window \"%s\"\n", argv[1]);
        return 1;
    }
    int delta = std::atoi(argv[2]);
    int count = argc > 3 ? std::atoi(argv[3]) : 1;
    for (int i = 0; i < count; ++i)
        if (!PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(delta)), MAKELPARAM(200, 150)))
            return 1;
    return 0;
}
