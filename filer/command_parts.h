// The commands behind the menus, one file of them per concern: files (copy, move, delete),
// folders (open, make, remove, change, drive) and the viewer.
#pragma once

#include "filer/dos_services.h"

namespace filer {

void CopyCommand(const Entry& current);
void MoveCommand(const Entry& current, char* follow);
void DeleteCommand(const Entry& current);

void OpenFolder(const char* name, char* follow);
void MakeFolderCommand(char* follow);
void RemoveFolderCommand(const Entry& current);
void ChangeFolderCommand();
void DriveCommand();

void ViewFile(const char* name);

}  // namespace filer
