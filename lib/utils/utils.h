// Public operations of the utils module: path names, files and directories, country information.
#pragma once

#include "../types.h"
#include "country.h"
#include "files.h"
#include "path_names.h"
