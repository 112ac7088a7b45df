// The library's common header: shared types and the public operations of every module.
#pragma once

#include "keyboard/keyboard.h"
#include "keyboard/macros.h"
#include "lists/lists.h"
#include "menus/menus.h"
#include "screen/screen.h"
#include "sheets/sheets.h"
#include "textlib/textlib.h"
#include "types.h"
#include "utils/utils.h"
#include "windows/windows.h"
