/*
 * Rewrites only the Alt entries of the calling thread's key table, where 0x80 means down.
 */
#include "hostkit/keyboard.h"

#include <windows.h>

namespace hostkit {

void HoldAlt(bool held) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_MENU] = keys[VK_LMENU] = held ? 0x80 : 0;
    SetKeyboardState(keys);
}

}  // namespace hostkit
