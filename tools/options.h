// Strict reading of the command line's values: whole decimal numbers in range, comma lists, sizes and colours.
// Each reader returns false for anything else, so the caller can name the option and the value it refused.
#pragma once

#include <cstdint>
#include <string>

bool ParseInt(const std::string& text, int* value);
// "A,B,..." with exactly count integers.
bool ParseIntList(const std::string& text, int count, int* values);
// "WxH", both from 1 to limit.
bool ParseSize(const std::string& text, int limit, int* width, int* height);
// "#RRGGBB" or "RRGGBB", hexadecimal, or a CSS colour name; the result is 0x00RRGGBB.
bool ParseColour(const std::string& text, uint32_t* colour);
