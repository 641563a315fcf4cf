/*
 * Turns pixel arrays into complete PNG files held in memory. EncodePng and EncodeIndexedPng lay
 * out rows, each with a leading filter byte, and pass them to ZlibCompress, whose result becomes
 * the single IDAT chunk. Compression goes through Lz77 for tokens, then WriteBlock, which counts
 * symbols, builds Huffman codes with CodeLengths and CanonicalCodes and emits bits. One BitWriter
 * is shared by the blocks of a stream, because a deflate block can start in the middle of a byte.
 * Both encoders expect width times height entries of input and do not check for them.
 */
#pragma once

// A small, dependency-free PNG encoder. It carries its own deflate (LZ77 with
// dynamic Huffman codes) so the committed art is byte-identical on every
// machine, whatever zlib or libpng version is installed.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <string>
#include <vector>

namespace tools {

namespace png_detail {

// Appends bit fields to a byte vector it only refers to, so the vector must outlive the writer.
// Between calls fewer than 8 bits wait in acc_; they reach the vector only once Flush runs.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // Deflate packs fields starting at the least significant bit.
  void Bits(uint32_t value, int count) {
    // The value must have no bits set above `count`, or they would mix with the next field. With
    // at most 7 bits waiting, the 64-bit accumulator has ample room for the fields used here.
    acc_ |= static_cast<uint64_t>(value) << fill_;
    fill_ += count;
    while (fill_ >= 8) {
      out_.push_back(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      fill_ -= 8;
    }
  }
  // Huffman codes go most significant bit first.
  void Code(uint32_t code, int length) {
    // Reversing the code lets Bits send its top bit first. Code 110 of length 3 becomes 011, and
    // Bits then emits 1, 1, 0.
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    Bits(reversed, length);
  }
  void Flush() {
    // Pads the last partial byte with zero bits. Anything written straight to the vector, such as
    // the checksum, has to wait for this.
    if (fill_ > 0) out_.push_back(static_cast<uint8_t>(acc_));
    acc_ = 0;
    fill_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int fill_ = 0;
};

// Code lengths of a Huffman code for `freq`, no longer than `limit`. Ties are
// broken by symbol index so the result never depends on the platform. When the
// tree is too deep the counts are flattened and the tree built again.
inline std::vector<int> CodeLengths(std::vector<uint32_t> freq, int limit) {
  const int n = static_cast<int>(freq.size());
  std::vector<int> lengths(n, 0);
  for (;;) {
    struct Node {
      uint64_t weight;
      int id;
    };
    auto later = [](const Node& a, const Node& b) { return a.weight != b.weight ? a.weight > b.weight : a.id > b.id; };
    // The comparator puts the lightest node on top and, at equal weight, the lowest id. Merged
    // nodes get ids from n upward, so at equal weight a leaf is taken before a merged node.
    std::priority_queue<Node, std::vector<Node>, decltype(later)> heap(later);
    std::vector<int> parent;
    parent.reserve(2 * n);
    for (int s = 0; s < n; ++s) {
      parent.push_back(-1);
      if (freq[s]) heap.push({freq[s], s});
    }
    // With no symbol in use the lengths stay zero. A lone symbol gets length 1, since the merge
    // loop would leave it at depth 0 and a code of no bits cannot be written.
    if (heap.empty()) return lengths;
    if (heap.size() == 1) {
      lengths[heap.top().id] = 1;
      return lengths;
    }
    // Joins the two lightest nodes until one root is left. Counts {1, 1, 2, 4} end up with lengths
    // {3, 3, 2, 1}.
    while (heap.size() > 1) {
      Node a = heap.top();
      heap.pop();
      Node b = heap.top();
      heap.pop();
      int id = static_cast<int>(parent.size());
      parent.push_back(-1);
      parent[a.id] = id;
      parent[b.id] = id;
      heap.push({a.weight + b.weight, id});
    }
    int deepest = 0;
    for (int s = 0; s < n; ++s) {
      if (!freq[s]) {
        lengths[s] = 0;
        continue;
      }
      int depth = 0;
      // A leaf's code length is the number of parent links up to the root, whose parent is -1.
      for (int p = parent[s]; p != -1; p = parent[p]) ++depth;
      lengths[s] = depth;
      deepest = std::max(deepest, depth);
    }
    if (deepest <= limit) return lengths;
    // Halving and setting the low bit narrows the spread while used symbols stay above zero: 8
    // becomes 5, then 3, then 1. Once the counts are all 1 the tree is balanced, about 9 levels
    // for 286 symbols, so the loop ends for the limits used here.
    for (auto& f : freq)
      if (f) f = (f >> 1) | 1;
  }
}

inline std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
  // Codes are rebuilt from lengths alone, as the decoder will do, so only the lengths need to be
  // stored. Lengths {3, 3, 2, 1} give codes 110, 111, 10 and 0. The arrays hold lengths up to 16.
  std::array<int, 17> count{};
  for (int l : lengths) count[l]++;
  // Unused symbols have length 0 and must not shift the first code of length 1.
  count[0] = 0;
  std::array<uint32_t, 17> next{};
  uint32_t code = 0;
  for (int bits = 1; bits <= 16; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  std::vector<uint32_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  return codes;
}

// Smallest match length of each length symbol; the table below gives the number of extra bits that
// select a length above it. Length 12 is entry 8: base 11, one extra bit with value 1.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The same scheme for distances: 100 falls in entry 13, base 97, with 5 extra bits holding 3.
constexpr std::array<int, 30> kDistBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                           33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// One LZ77 token: a literal byte (length 0) or a back reference.
struct Token {
  // Zero is free to mark a literal because a real match is at least 3 bytes long.
  uint16_t length;
  uint16_t distanceOrLiteral;
};

inline int LengthSymbol(int length) {
  // Finds the last entry whose base does not exceed the length. 257 gives entry 27, while 258 has
  // entry 28 to itself and needs no extra bits. Callers add 257 to get the symbol.
  int i = 0;
  while (i + 1 < 29 && kLengthBase[i + 1] <= length) ++i;
  return i;
}
inline int DistanceSymbol(int distance) {
  // The distance must be at least 1; the result is the symbol itself, with no offset.
  int i = 0;
  while (i + 1 < 30 && kDistBase[i + 1] <= distance) ++i;
  return i;
}

inline std::vector<Token> Lz77(const std::vector<uint8_t>& data) {
  constexpr int kWindow = 32768, kMaxMatch = 258, kMinMatch = 3, kChain = 48, kHashBits = 15;
  std::vector<Token> tokens;
  tokens.reserve(data.size() / 2 + 16);
  // head holds the newest position for each hash and prev links a position to the one before it
  // with the same hash, so a walk goes from near to far. -1 ends a chain.
  std::vector<int> head(1 << kHashBits, -1), prev(data.size(), -1);
  const int n = static_cast<int>(data.size());
  auto hash = [&](int i) {
    // Reads three bytes, so the caller must make sure that i + 2 is inside the data.
    uint32_t h = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
    return static_cast<int>((h * 2654435761u) >> (32 - kHashBits));
  };
  auto insert = [&](int i) {
    if (i + 2 >= n) return;
    int h = hash(i);
    prev[i] = head[h];
    head[h] = i;
  };
  int i = 0;
  while (i < n) {
    int bestLen = 0, bestDist = 0;
    if (i + kMinMatch <= n) {
      int limit = std::min(kMaxMatch, n - i);
      int candidate = head[hash(i)];
      // Gives up after 48 candidates or once the distance passes the 32768-byte deflate window.
      // This bounds the time spent on repetitive data, at the price of sometimes missing a longer
      // match.
      for (int chain = 0; candidate >= 0 && i - candidate <= kWindow && chain < kChain; ++chain) {
        // A candidate can only beat the best match if it also agrees at offset bestLen, so one
        // comparison rejects most others. The index stays in range because the search stops once
        // bestLen reaches limit. Different bytes can share a hash, hence the full comparison that
        // follows.
        if (data[candidate + bestLen] == data[i + bestLen]) {
          int len = 0;
          while (len < limit && data[candidate + len] == data[i + len]) ++len;
          // Strictly longer only: at equal length the nearer match stays, and a nearer one never
          // costs more extra bits.
          if (len > bestLen) {
            bestLen = len;
            bestDist = i - candidate;
            if (len == limit) break;
          }
        }
        candidate = prev[candidate];
      }
    }
    if (bestLen >= kMinMatch) {
      tokens.push_back({static_cast<uint16_t>(bestLen), static_cast<uint16_t>(bestDist)});
      // Positions inside the match are entered too, so later data can refer to them. This happens
      // after the search, or position i would find itself at distance 0.
      for (int k = 0; k < bestLen; ++k) insert(i + k);
      i += bestLen;
    } else {
      tokens.push_back({0, data[i]});
      insert(i);
      ++i;
    }
  }
  return tokens;
}

inline void WriteBlock(BitWriter& bits, const Token* tokens, std::size_t count, bool last) {
  std::vector<uint32_t> litFreq(286, 0), distFreq(30, 0);
  for (std::size_t t = 0; t < count; ++t) {
    if (tokens[t].length == 0) {
      // First pass: counts the symbols the second pass will write. Both must map tokens to symbols
      // in the same way, or a symbol could turn up without a code.
      litFreq[tokens[t].distanceOrLiteral]++;
    } else {
      litFreq[257 + LengthSymbol(tokens[t].length)]++;
      distFreq[DistanceSymbol(tokens[t].distanceOrLiteral)]++;
    }
  }
  // Symbol 256 ends the block and is written exactly once.
  litFreq[256] = 1;
  // Some inflaters reject a tree with fewer than two codes.
  if (std::count_if(litFreq.begin(), litFreq.end(), [](uint32_t f) { return f > 0; }) < 2) litFreq[0]++;
  // Gives the distance tree two codes even when the block holds only literals.
  for (int d = 0; d < 2; ++d)
    if (!distFreq[d]) distFreq[d] = 1;

  std::vector<int> litLen = CodeLengths(litFreq, 15), distLen = CodeLengths(distFreq, 15);
  int hlit = 286, hdist = 30;
  while (hlit > 257 && litLen[hlit - 1] == 0) --hlit;
  while (hdist > 1 && distLen[hdist - 1] == 0) --hdist;

  // Run-length code the two length tables together (symbols 16, 17, 18).
  std::vector<int> all(litLen.begin(), litLen.begin() + hlit);
  // Runs may cross from the first table into the second, which deflate permits.
  all.insert(all.end(), distLen.begin(), distLen.begin() + hdist);
  struct Rle {
    int symbol, extra, extraBits;
  };
  std::vector<Rle> rle;
  for (std::size_t k = 0; k < all.size();) {
    int value = all[k];
    std::size_t run = 1;
    while (k + run < all.size() && all[k + run] == value) ++run;
    std::size_t left = run;
    if (value == 0) {
      // Symbol 18 covers 11 to 138 zeros and symbol 17 covers 3 to 10. A run of 150 zeros becomes
      // 138 (extra 127) and then 12 (extra 1).
      while (left >= 11) {
        int take = static_cast<int>(std::min<std::size_t>(left, 138));
        rle.push_back({18, take - 11, 7});
        left -= take;
      }
      if (left >= 3) {
        rle.push_back({17, static_cast<int>(left) - 3, 3});
        left = 0;
      }
    } else {
      // Symbol 16 repeats the previous length, so the value itself has to come first. Eight
      // lengths of 5 are sent as 5, a repeat of 6, and another 5 from the loop below.
      rle.push_back({value, 0, 0});
      --left;
      while (left >= 3) {
        int take = static_cast<int>(std::min<std::size_t>(left, 6));
        rle.push_back({16, take - 3, 2});
        left -= take;
      }
    }
    for (; left > 0; --left) rle.push_back({value, 0, 0});
    k += run;
  }
  std::vector<uint32_t> clFreq(19, 0);
  for (const auto& r : rle) clFreq[r.symbol]++;
  // Adds a second code by raising a symbol that is not yet in use.
  if (std::count_if(clFreq.begin(), clFreq.end(), [](uint32_t f) { return f > 0; }) < 2) clFreq[clFreq[0] ? 1 : 0]++;
  std::vector<int> clLen = CodeLengths(clFreq, 7);
  std::vector<uint32_t> clCode = CanonicalCodes(clLen);
  // Deflate stores these lengths in this fixed order, with seldom used ones late, so that trailing
  // zeros can be dropped.
  static constexpr std::array<int, 19> kOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  int hclen = 19;
  while (hclen > 4 && clLen[kOrder[hclen - 1]] == 0) --hclen;

  // Block header: the final-block flag, type 2 for dynamic Huffman codes, then the three table
  // sizes less their minimums of 257, 1 and 4.
  bits.Bits(last ? 1 : 0, 1);
  bits.Bits(2, 2);
  bits.Bits(hlit - 257, 5);
  bits.Bits(hdist - 1, 5);
  bits.Bits(hclen - 4, 4);
  for (int k = 0; k < hclen; ++k) bits.Bits(clLen[kOrder[k]], 3);
  for (const auto& r : rle) {
    bits.Code(clCode[r.symbol], clLen[r.symbol]);
    if (r.extraBits) bits.Bits(r.extra, r.extraBits);
  }

  std::vector<uint32_t> litCode = CanonicalCodes(litLen), distCode = CanonicalCodes(distLen);
  for (std::size_t t = 0; t < count; ++t) {
    const Token& tk = tokens[t];
    if (tk.length == 0) {
      bits.Code(litCode[tk.distanceOrLiteral], litLen[tk.distanceOrLiteral]);
      continue;
    }
    int ls = LengthSymbol(tk.length);
    bits.Code(litCode[257 + ls], litLen[257 + ls]);
    if (kLengthExtra[ls]) bits.Bits(tk.length - kLengthBase[ls], kLengthExtra[ls]);
    int ds = DistanceSymbol(tk.distanceOrLiteral);
    bits.Code(distCode[ds], distLen[ds]);
    if (kDistExtra[ds]) bits.Bits(tk.distanceOrLiteral - kDistBase[ds], kDistExtra[ds]);
  }
  bits.Code(litCode[256], litLen[256]);
}

inline uint32_t Adler32(const std::vector<uint8_t>& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    // Reducing at each byte keeps both sums below 65521, so neither addition can overflow. Empty
    // data gives 1.
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

inline uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting on entry and on exit lets a caller pass an earlier result as `crc` to continue over
  // more data. A size of 0 returns `crc` unchanged.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Most significant byte first, as PNG fields and the zlib checksum require.
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

inline void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& body) {
  PutU32(out, static_cast<uint32_t>(body.size()));
  // Taken after the length field because the CRC covers the type and body only; the stored length
  // counts the body alone.
  std::size_t start = out.size();
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(type[i]));
  out.insert(out.end(), body.begin(), body.end());
  PutU32(out, Crc32(out.data() + start, out.size() - start));
}

inline int Paeth(int a, int b, int c) {
  // Picks the neighbour closest to a + b - c. The tie order a, b, c must match the decoder's: with
  // 10, 20 and 15 the estimate is 15, so c wins.
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace png_detail

// zlib stream (RFC 1950) of `data`.
inline std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data) {
  using namespace png_detail;
  // Two-byte zlib header announcing deflate with a 32K window, which fits the reach of Lz77.
  std::vector<uint8_t> out = {0x78, 0xDA};
  std::vector<Token> tokens = Lz77(data);
  BitWriter bits(out);
  constexpr std::size_t kBlock = 1 << 16;
  if (tokens.empty()) {
    // Empty input still needs one final block holding just the end symbol.
    WriteBlock(bits, nullptr, 0, true);
  } else {
    // Each run of up to 65536 tokens gets codes fitted to its own statistics. Matches may reach
    // back into earlier blocks, as the window spans the whole stream.
    for (std::size_t start = 0; start < tokens.size(); start += kBlock) {
      std::size_t count = std::min(kBlock, tokens.size() - start);
      WriteBlock(bits, tokens.data() + start, count, start + count == tokens.size());
    }
  }
  bits.Flush();
  PutU32(out, Adler32(data));
  return out;
}

// PNG bytes of an RGBA8 image (pixel = R | G<<8 | B<<16 | A<<24, rows top first).
// Fully opaque images are stored as RGB. Each row gets the filter that suits
// it best, or `filter` (0 none, 1 sub, 2 up, 3 average, 4 Paeth) on every row.
inline std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint32_t>& pixels, int filter = -1) {
  using namespace png_detail;
  // A single pixel with alpha below 255 switches the whole image to four channels.
  bool opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
  const int channels = opaque ? 3 : 4;
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  std::vector<uint8_t> raw(stride * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      uint8_t* dst = &raw[y * stride + static_cast<std::size_t>(x) * channels];
      for (int c = 0; c < channels; ++c) dst[c] = static_cast<uint8_t>(p >> (8 * c));
    }

  // Per row, the filter whose output has the smallest sum of magnitudes.
  std::vector<uint8_t> filtered;
  filtered.reserve((stride + 1) * height);
  std::vector<uint8_t> candidate(stride), best(stride);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &raw[y * stride];
    const uint8_t* up = y > 0 ? &raw[(y - 1) * stride] : nullptr;
    long bestScore = -1;
    int bestType = 0;
    // A negative `filter` tries types 0 to 4; otherwise the loop runs once. The number is also
    // written as the row's tag, so it has to be one of those five.
    for (int type = filter < 0 ? 0 : filter; type < (filter < 0 ? 5 : filter + 1); ++type) {
      long score = 0;
      for (std::size_t i = 0; i < stride; ++i) {
        // Neighbours are the same channel one pixel to the left, above, and above left, with 0
        // outside the image. They come from the unfiltered rows, which is what a decoder has
        // rebuilt by then.
        int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
        int b = up ? up[i] : 0;
        int c = (up && i >= static_cast<std::size_t>(channels)) ? up[i - channels] : 0;
        int predicted = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : Paeth(a, b, c);
        // The difference wraps modulo 256 and the decoder's addition wraps back. A byte of 5
        // predicted as 10 is stored as 251 and scores 5.
        uint8_t v = static_cast<uint8_t>(row[i] - predicted);
        candidate[i] = v;
        score += v < 128 ? v : 256 - v;
      }
      // On equal scores the lower filter number stays, which keeps the choice fixed.
      if (bestScore < 0 || score < bestScore) {
        bestScore = score;
        bestType = type;
        // Swapping avoids a copy; the old contents left in candidate are overwritten in full by
        // the next filter.
        best.swap(candidate);
      }
    }
    filtered.push_back(static_cast<uint8_t>(bestType));
    filtered.insert(filtered.end(), best.begin(), best.end());
  }

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, static_cast<uint32_t>(width));
  PutU32(ihdr, static_cast<uint32_t>(height));
  ihdr.push_back(8);
  // Colour type 2 is RGB and 6 is RGBA; it has to agree with `channels` above. The three zeros
  // stand for the standard compression, the standard filter method and no interlacing.
  ihdr.push_back(opaque ? 2 : 6);
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(0);
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", ZlibCompress(filtered));
  Chunk(out, "IEND", {});
  return out;
}

// PNG bytes of a palette image: one index a pixel into at most 256 opaque colours.
inline std::vector<uint8_t> EncodeIndexedPng(int width, int height, const std::vector<uint32_t>& palette,
                                             const std::vector<uint8_t>& indices) {
  using namespace png_detail;
  // One byte a pixel, even for a small palette. Each index must be below the palette size, which
  // is not checked here.
  const std::size_t stride = static_cast<std::size_t>(width);
  std::vector<uint8_t> filtered;
  filtered.reserve((stride + 1) * height);
  for (int y = 0; y < height; ++y) {
    filtered.push_back(0);  // indices do not predict each other: no filter
    filtered.insert(filtered.end(), indices.begin() + y * stride, indices.begin() + (y + 1) * stride);
  }
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, static_cast<uint32_t>(width));
  PutU32(ihdr, static_cast<uint32_t>(height));
  // Bit depth 8 and colour type 3, meaning palette indices.
  for (uint8_t v : {8, 3, 0, 0, 0}) ihdr.push_back(v);
  Chunk(out, "IHDR", ihdr);
  std::vector<uint8_t> plte;
  // PLTE takes three bytes a colour, so the top byte of each entry is dropped. The chunk has to
  // come before IDAT.
  for (uint32_t c : palette)
    for (int k = 0; k < 3; ++k) plte.push_back(static_cast<uint8_t>(c >> (8 * k)));
  Chunk(out, "PLTE", plte);
  Chunk(out, "IDAT", ZlibCompress(filtered));
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace tools
