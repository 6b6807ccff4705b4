/*
 * Blends a row of source pixels onto a row of destination pixels in place, in two flavours.
 * alphaRow goes in the widest steps available, eight pixels, then four, then a padded last group,
 * and works pixel by pixel where SSE2 is not compiled in. modulatedRow takes four pixels at a time
 * and finishes the rest singly. The scalar and vector helpers of a flavour must round alike, since
 * the build and a pixel's place in the row decide which one handles it. The flavours themselves
 * round differently: the first shifts by 8, the second divides by 255.
 */
#include "engine/renderer/SoftwareBlend.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <cstring>

namespace eng::softblend {

namespace {

// x / 255 rounded down, exact for 0 <= x <= 65534.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// Every channel takes (s * a >> 8) + (d * (255 - a) >> 8), the source's alpha channel counting as 255.
inline uint32_t mixPixel(uint32_t s, uint32_t d) {
    // The shift divides by 256, so results come out slightly low. With a = 128, a source channel
    // of 200 over 100 gives (25600 >> 8) + (12700 >> 8) = 100 + 49 = 149, and a destination alpha
    // of 255 becomes 127 + 126 = 253.
    const uint32_t a = s >> 24, na = 255 - a;
    uint32_t out = (((255 * a) >> 8) + (((d >> 24) * na) >> 8)) << 24;
    // The two shares add up to 254 at most, so no channel carries into the one above it and plain
    // ORs can assemble the pixel.
    for (int sh = 0; sh < 24; sh += 8) out |= (((((s >> sh) & 255) * a) >> 8) + ((((d >> sh) & 255) * na) >> 8)) << sh;
    return out;
}

// The same, but clear pixels leave the destination and opaque ones replace it.
inline uint32_t alphaPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    // Both ends need their own case because of the shift: at a = 0 the mix would turn a
    // destination channel of 255 into 65025 >> 8 = 254, and at a = 255 it would dim the source the
    // same way.
    if (a == 0) return d;
    if (a == 255) return s;
    return mixPixel(s, d);
}

#if defined(__SSE2__)
// Four pixels at once: the same arithmetic in 16-bit lanes (every product fits).
inline __m128i alphaPixels(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i v255 = _mm_set1_epi16(255);
    // Lanes 3 and 7 hold the alphas of a half's two pixels. The value 255 serves both as the mask
    // that clears them and as the number put in their place.
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    auto half = [&](__m128i s16, __m128i d16) {
        // Spreads each pixel's alpha over its four lanes, so that one multiply weights the whole
        // pixel.
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        __m128i na = _mm_sub_epi16(v255, a);
        __m128i sv = _mm_or_si128(_mm_andnot_si128(alphaLanes, s16), alphaLanes);
        // The largest product is 255 * 255 = 65025, so the low 16 bits hold all of it. The shift
        // must be the logical one, as products above 32767 would count as negative in an
        // arithmetic shift.
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sv, a), 8), _mm_srli_epi16(_mm_mullo_epi16(d16, na), 8));
    };
    __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    // The unpacks put pixels 0 and 1 in lo and 2 and 3 in hi; the pack joins them again in that
    // order.
    __m128i out = _mm_packus_epi16(lo, hi);
    const __m128i sa = _mm_and_si128(s, alphaMask);
    const __m128i opaque = _mm_cmpeq_epi32(sa, alphaMask), clear = _mm_cmpeq_epi32(sa, zero);
    // The compares give all ones or all zeros per pixel, so each and/andnot pair picks whole
    // pixels, matching the two early returns of alphaPixel.
    out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
}
#endif

}  // namespace

#if defined(__SSE2__) && defined(__GNUC__)
// The code below needs the GNU target attribute and processor check, which let AVX2 instructions
// sit in a build whose baseline is only SSE2.
#define ENG_BLEND_AVX2 1
namespace {

// Eight pixels at once where the processor has AVX2 (the same arithmetic, lane for lane).
__attribute__((target("avx2"))) void alphaRowAvx2(const uint32_t* src, uint32_t* dst, int count) {
    // Call this only after hasAvx2 returned true: other processors cannot execute these
    // instructions. It covers whole groups of eight and leaves the last count % 8 pixels to the
    // caller.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i v255 = _mm256_set1_epi16(255);
    const __m256i alphaLanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    for (int i = 0; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i sa = _mm256_and_si256(s, alphaMask);
        const __m256i opaque = _mm256_cmpeq_epi32(sa, alphaMask), clear = _mm256_cmpeq_epi32(sa, zero);
        // The byte mask has 32 bits, so all of them set reads as -1 in an int.
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        if (_mm256_movemask_epi8(clear) == -1) continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i mixed[2];
        for (int h = 0; h < 2; ++h) {
            // AVX2 unpacks within each 128-bit half: h = 0 takes pixels 0, 1, 4 and 5, h = 1 takes
            // 2, 3, 6 and 7. The pack after the loop works by halves too, which restores the order
            // 0 to 7 without a permute.
            const __m256i s16 = h ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
            const __m256i d16 = h ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
            const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)),
                                                     _MM_SHUFFLE(3, 3, 3, 3));
            const __m256i sv = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, s16), alphaLanes);
            mixed[h] = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sv, a), 8),
                                        _mm256_srli_epi16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(v255, a)), 8));
        }
        __m256i out = _mm256_packus_epi16(mixed[0], mixed[1]);
        // A pixel cannot be both opaque and clear, so the order of these two selections does not
        // matter.
        out = _mm256_blendv_epi8(out, s, opaque);
        out = _mm256_blendv_epi8(out, d, clear);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
}

// The static keeps the first answer, so later rows do not query the processor again.
bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

}  // namespace
#endif

// The index i carries the progress, so each step starts where the wider one stopped. With AVX2 and
// count = 23, the first step takes pixels 0 to 15, the four-pixel loop 16 to 19 and the padded
// step 20 to 22. A count of zero or less touches nothing.
void alphaRow(const uint32_t* src, uint32_t* dst, int count) {
    int i = 0;
#if defined(ENG_BLEND_AVX2)
    if (count >= 8 && hasAvx2()) {
        alphaRowAvx2(src, dst, count);
        // Rounds count down to a multiple of eight, exactly the part alphaRowAvx2 has covered.
        i = count & ~7;
    }
#endif
#if defined(__SSE2__)
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Four clear pixels change nothing, four opaque ones need not read what is under them.
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), alphaMask));
        if (opaque == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), _mm_setzero_si128())) == 0xffff) continue;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), alphaPixels(s, d));
    }
    if (i < count) {
        // The last few pixels through the same four-pixel step.
        const size_t bytes = static_cast<size_t>(count - i) * 4;
        // Going through local arrays keeps the four-pixel load and store from reaching past the
        // end of either row. The zero padding counts as clear pixels, and only the real bytes are
        // copied back.
        uint32_t s4[4] = {0, 0, 0, 0}, d4[4] = {0, 0, 0, 0};
        std::memcpy(s4, src + i, bytes);
        std::memcpy(d4, dst + i, bytes);
        __m128i out = alphaPixels(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s4)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(d4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d4), out);
        std::memcpy(dst + i, d4, bytes);
        return;
    }
#endif
    for (; i < count; ++i) dst[i] = alphaPixel(src[i], dst[i]);
}

namespace {

// With a source alpha of 255 and mod.a = 128, sa is 128. A red of 200 with mod.r = 255 stays 200,
// then becomes 25600 / 255 = 100 when multiplied by sa. Blended over a red of 100 it gives 100 +
// 12700 / 255 = 100 + 49 = 149.
inline uint32_t modulatedPixel(uint32_t s, uint32_t d, const Color4B& mod, bool additive) {
    const uint32_t sa = div255((s >> 24) * mod.a);
    // Modulated, then multiplied by its alpha.
    const uint32_t sr = div255(div255(((s >> 16) & 255) * mod.r) * sa);
    const uint32_t sg = div255(div255(((s >> 8) & 255) * mod.g) * sa);
    const uint32_t sb = div255(div255((s & 255) * mod.b) * sa);
    uint32_t dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
    // Sums can reach 510 here, so each is clamped before packing; otherwise the excess would spill
    // into the channel above.
    if (additive) {
        dr = dr + sr > 255 ? 255 : dr + sr;
        dg = dg + sg > 255 ? 255 : dg + sg;
        db = db + sb > 255 ? 255 : db + sb;
    } else {
        // No clamp is needed: a premultiplied colour is at most sa, and the destination's share at
        // most 255 - sa. At sa = 0 the destination comes back unchanged, because div255(255 * d)
        // is exactly d.
        const uint32_t na = 255 - sa;
        dr = sr + div255(na * dr);
        dg = sg + div255(na * dg);
        db = sb + div255(na * db);
        da = sa + div255(na * da);
    }
    return (da << 24) | (dr << 16) | (dg << 8) | db;
}

#if defined(__SSE2__)
// Expects products of two bytes. The largest gives 65025 + 1 + 254 = 65280, so the 16-bit sum does
// not wrap.
inline __m128i div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Four pixels at once: the same arithmetic in 16-bit lanes. `mod16` holds the modulation for two
// pixels (b, g, r, a each), the order of the pixels' own channels.
inline __m128i modulatedPixels(__m128i s, __m128i d, __m128i mod16, bool additive) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i v255 = _mm_set1_epi16(255);
    // All ones, unlike the 255 in alphaPixels, because here it is purely a mask for selecting
    // lanes.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    __m128i out[2];
    for (int h = 0; h < 2; ++h) {
        const __m128i s16 = h ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero);
        const __m128i d16 = h ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
        const __m128i m = div255x8(_mm_mullo_epi16(s16, mod16));  // every channel modulated, alpha too
        // Taken from m, not s16, so this is the alpha after modulation, like sa in modulatedPixel.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        // Colours times their alpha; the alpha lane keeps the alpha.
        const __m128i pre = _mm_or_si128(_mm_andnot_si128(alphaLanes, div255x8(_mm_mullo_epi16(m, a))),
                                         _mm_and_si128(alphaLanes, a));
        if (additive) {
            out[h] =
                    _mm_or_si128(_mm_andnot_si128(alphaLanes, _mm_add_epi16(pre, d16)), _mm_and_si128(alphaLanes, d16));
        } else {
            out[h] = _mm_add_epi16(pre, div255x8(_mm_mullo_epi16(_mm_sub_epi16(v255, a), d16)));
        }
    }
    // Sums past 255 (adding) saturate in the pack.
    return _mm_packus_epi16(out[0], out[1]);
}
#endif

}  // namespace

void modulatedRow(const uint32_t* src, uint32_t* dst, int count, const Color4B& mod, bool additive) {
    int i = 0;
#if defined(__SSE2__)
    // The arguments run from the highest lane down, so blue lands in lane 0 and alpha in lane 3 of
    // each pixel, as the unpacked pixels have them.
    const __m128i mod16 = _mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), modulatedPixels(s, d, mod16, additive));
    }
#endif
    // Handles the up to three pixels left over, or the whole row without SSE2.
    for (; i < count; ++i) dst[i] = modulatedPixel(src[i], dst[i], mod, additive);
}

}  // namespace eng::softblend
