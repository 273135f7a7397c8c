// The check that a kept scaled photo copy is still the picture it was made
// as: the engine writes it as an uncompressed 24-bit bitmap file (a 54-byte
// header, then bottom-up rows padded to 4 bytes and nothing after them). A
// copy cut short, overwritten or of another size is told from its header and
// its length alone, without reading its pixels.
#pragma once

// Whether the open file fd is a whole such picture of width x height.
bool IsWholeBitmapFile(int fd, int width, int height);
