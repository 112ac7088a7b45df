// The library's common header: shared types and the public operations of every module.
#pragma once

#include "lib/keyboard/keyboard.h"
#include "lib/keyboard/macros.h"
#include "lib/lists/lists.h"
#include "lib/menus/menus.h"
#include "lib/mouse/mouse.h"
#include "lib/screen/screen.h"
#include "lib/sheets/sheets.h"
#include "lib/textlib/textlib.h"
#include "lib/types.h"
#include "lib/utils/utils.h"
#include "lib/windows/windows.h"
