// The blocks in which QGIF_DrawFile makes its rows: one small block is kept from call to call, so that drawing
// pictures of screen size again takes no fresh pages; larger blocks go back to the system at once.
#pragma once

#include <cstddef>
#include <cstdint>

// The most a kept block holds: a 1920 x 1080 picture's rows and the decoder after them, and nothing larger.
constexpr size_t kKeptGifBlockBytes = size_t(8) << 20;

// A block of at least bytes bytes, aligned as malloc aligns (to 8 bytes at least): the kept one when it is free
// and large enough, else a new one. Null when it cannot be had.
uint8_t* TakeGifDrawBlock(size_t bytes);

// Gives a block of TakeGifDrawBlock back: kept when it holds at most kKeptGifBlockBytes and more than the block
// kept (which is then freed), else freed. Null is passed over.
void GiveBackGifDrawBlock(uint8_t* block);

// Frees the kept block, when the module is unloaded.
void ReleaseKeptGifDrawBlock();
