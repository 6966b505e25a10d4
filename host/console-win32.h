// How a key of the Windows console reads under DOS,
// by its virtual key, the modifiers held and the character it types.
#pragma once

#include <windows.h>

#include "host/console_keys.h"

// False for a modifier pressed alone, which is no key; else the key as DOS
// reads it: its character code, or 0 and then its scan code (0 where DOS
// has none).
bool ConsoleKeyToDos(WORD virtual_key, DWORD control_state, wchar_t character, DosKey* key);
