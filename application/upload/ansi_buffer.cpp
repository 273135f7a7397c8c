/*
 * Cuts text between characters and wipes the buffer on destruction.
 */
#include "upload/ansi_buffer.h"

#include <string.h>

AnsiBuffer::AnsiBuffer(std::size_t size, std::string_view utf8) : bytes_(size, '\0') {
  if (size == 0) return;
  std::size_t count = utf8.size() < size ? utf8.size() : size - 1;
  // With size 3, the three bytes of "aé" would be cut inside the é, so only "a" is kept.
  if (count < utf8.size())
    while (count > 0 && (static_cast<unsigned char>(utf8[count]) & 0xC0) == 0x80) --count;
  utf8.copy(bytes_.data(), count);
}

// A plain memset on a dying buffer could be optimised away; explicit_bzero is not.
AnsiBuffer::~AnsiBuffer() { ::explicit_bzero(bytes_.data(), bytes_.size()); }

std::string AnsiBuffer::Text() const {
  std::size_t length = 0;
  while (length < bytes_.size() && bytes_[length] != '\0') ++length;
  return std::string(bytes_.data(), length);
}
