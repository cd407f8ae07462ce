#include "engine/SoftwareFill.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zx {

namespace {

// Two 8-bit products (each at most 255 * 255) in the low bytes' lanes of a
// word, each divided by 255 and rounded down: (x + 1 + (x >> 8)) >> 8 is
// exact for every such product, and no lane carries into the other.
inline uint32_t divide255(uint32_t lanes) {
  lanes += 0x00010001u;
  lanes += (lanes >> 8) & 0x00ff00ffu;
  return (lanes >> 8) & 0x00ff00ffu;
}

inline uint32_t byMul(uint32_t v, uint32_t a) {
  return v * a / 255;
}

}  // namespace

void blendFillArgb(uint32_t* pixels, int pitch, int x0, int y0, int x1, int y1, Color4B c) {
  if (x1 <= x0 || y1 <= y0) return;
  const uint32_t a = c.a, keep = 255 - a;
  // What the colour adds to every pixel: each channel times its opacity;
  // the alpha channel gains the opacity itself. Each sum stays within 255.
  const uint32_t add = (a << 24) | (byMul(c.r, a) << 16) | (byMul(c.g, a) << 8) | byMul(c.b, a);
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes: the same arithmetic.
  const __m128i keep16 = _mm_set1_epi16(int16_t(keep));
  const __m128i one16 = _mm_set1_epi16(1);
  const __m128i add4 = _mm_set1_epi32(int32_t(add));
  const __m128i zero = _mm_setzero_si128();
  auto divide = [&](__m128i v) {
    v = _mm_add_epi16(_mm_mullo_epi16(v, keep16), one16);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
  };
#endif
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = pixels + size_t(y) * size_t(pitch);
    int x = x0;
#if defined(__SSE2__)
    for (; x + 4 <= x1; x += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      const __m128i lo = divide(_mm_unpacklo_epi8(p, zero)), hi = divide(_mm_unpackhi_epi8(p, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_add_epi8(_mm_packus_epi16(lo, hi), add4));
    }
#endif
    for (; x < x1; ++x) {
      const uint32_t p = row[x];
      const uint32_t rb = divide255((p & 0x00ff00ffu) * keep);
      const uint32_t ag = divide255(((p >> 8) & 0x00ff00ffu) * keep);
      row[x] = (rb | (ag << 8)) + add;
    }
  }
}

}  // namespace zx
