/* 16 words of 9 bits, every two at distance 4 or more; written by codedistance-cli. */
#ifndef CODE_H_INCLUDED
#define CODE_H_INCLUDED

#include <stdint.h>

#define CODE_BITS 9u
#define CODE_DISTANCE 4u
#define CODE_COUNT 16u

static const uint32_t code[CODE_COUNT] = {
  0x000u, 0x00Fu, 0x033u, 0x03Cu, 0x055u, 0x05Au, 0x066u, 0x069u,
  0x096u, 0x099u, 0x0A5u, 0x0AAu, 0x0C3u, 0x0CCu, 0x0F0u, 0x0FFu
};

#endif
