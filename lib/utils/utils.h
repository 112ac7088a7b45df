// Public operations of the utils module: path names, files and directories, country information.
#pragma once

#include "country.h"
#include "files.h"
#include "lib/types.h"
#include "path_names.h"
