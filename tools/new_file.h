// A file that did not exist before, made under a name of its own: the command's temporary files.
#pragma once

#include <cstdio>
#include <string>

// Creates stem + a part unique to this process and attempt + suffix, open for binary writing; null, with errno
// set, when no such file can be made. The name made is left in path.
std::FILE* CreateNewFile(const std::string& stem, const std::string& suffix, std::string* path);
