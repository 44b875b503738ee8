// Colour names for the command line: the CSS names (navy, rebeccapurple, ...), in any case.
#pragma once

#include <cstdint>
#include <string>

// 0x00RRGGBB of a CSS colour name; false for any other word.
bool ColourByName(const std::string& name, uint32_t* colour);
