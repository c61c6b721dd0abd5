// The printer's command interpreter: carriage, line spacing, pitch, bit images, and the
// parameter lengths of the commands it skips.
#include "host/common/printer_stream.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr int kPicaPitch = 24;      // 10 characters per inch
constexpr int kCondensedPitch = 14; // about 17 characters per inch
constexpr int kTabColumns = 8;      // default horizontal tab stops every 8 characters

struct Head {
  int64_t x = 0;
  int64_t y = 0;
  int line_spacing = 36;   // 1/6 inch
  int pending_spacing = 36; // ESC A n: n/72 inch, in force after ESC 2
  bool condensed = false;  // SI
  bool wide_line = false;  // SO: double width until the end of the line
  bool wide = false;       // ESC W 1
  int64_t last_image_y = -1;  // the print line of the last bit image
};

int pitch(const Head& h) {
  const int p = h.condensed ? kCondensedPitch : kPicaPitch;
  return h.wide || h.wide_line ? 2 * p : p;
}

void lineFeed(Head& h, int64_t units) {
  h.y += units;
  h.wide_line = false;
}

// Parameter bytes of an ESC command that is skipped: a fixed number, or -1 for those with a
// form of their own (handled by the caller).
// ORDER: byte, parameters, meaning
int fixedParameters(uint8_t command) {
  switch (command) {
    case '0': case '1': case '2':       // line spacing 1/8, 7/72, ESC A's (acted upon)
    case '4': case '6': case '7':       // top of form here; character sets
    case '8': case '9': case '<':       // paper-out detection off/on; one line unidirectional
    case 'E': case 'F': case 'G': case 'H':  // emphasised, double strike on/off
    case 'O': case 'R': case 'T': case '@': case ':':  // skip perforation off; tabs reset;
      return 0;                         // sub/superscript off; initialise; 12 cpi
    case '-': case '3': case 'A': case 'J':  // underline; n/216 spacing; n/72 spacing; feed n/216
    case 'N': case 'S': case 'U': case 'W':  // skip perforation; sub/superscript; unidirectional;
    case 'Q': case 'I': case '_': case 'j':  // double width; deselect; quality; overline; reverse
    case '5': case 'P':                 // automatic line feed; proportional spacing
      return 1;
    case 'X':                           // left and right margin
      return 2;
    default:
      return -1;
  }
}

std::string at(size_t offset) { return " at byte " + std::to_string(offset); }

}  // namespace

PrinterPaper readPrinterStream(std::span<const uint8_t> s) {
  PrinterPaper paper;
  Head h;
  const size_t n = s.size();
  size_t i = 0;
  auto advanceText = [&](int count) {
    for (int k = 0; k < count; ++k) {
      ++paper.text_bytes;
      h.x += pitch(h);
      if (h.x > kLineWidthX) {  // the line is full: the printer starts a new one
        h.x = pitch(h);
        lineFeed(h, h.line_spacing);
      }
    }
  };
  while (i < n && paper.fault.empty()) {
    const uint8_t b = s[i];
    const size_t start = i++;
    if (b != kEsc) {
      switch (b) {
        case 0x08: h.x = h.x >= pitch(h) ? h.x - pitch(h) : 0; break;
        case 0x09: {
          const int64_t tab = static_cast<int64_t>(kTabColumns) * pitch(h);
          h.x = (h.x / tab + 1) * tab;
          if (h.x > kLineWidthX) h.x = kLineWidthX;
          break;
        }
        case 0x0A: case 0x0B: lineFeed(h, h.line_spacing); break;
        case 0x0C: lineFeed(h, kPageHeightY - h.y % kPageHeightY); h.x = 0; break;
        case 0x0D: h.x = 0; h.wide_line = false; break;
        case 0x0E: h.wide_line = true; break;
        case 0x0F: h.condensed = true; break;
        case 0x12: h.condensed = false; break;
        case 0x14: h.wide_line = false; break;
        default:
          if (b >= 0x20 && b != 0x7F) advanceText(1);  // other control bytes do nothing here
      }
      continue;
    }
    if (i >= n) {
      paper.fault = "ESC without a command" + at(start);
      break;
    }
    const uint8_t c = s[i++];
    if (c == 'K' || c == 'L' || c == 'Y' || c == 'Z') {
      if (n - i < 2) {
        paper.fault = std::string("ESC ") + static_cast<char>(c) + at(start) + " is cut off before its column count";
        break;
      }
      const size_t count = s[i] + 256u * s[i + 1];
      i += 2;
      const size_t have = n - i;
      BitImage image;
      image.x = h.x;
      image.y = h.y;
      image.step = c == 'K' ? 4 : c == 'Z' ? 1 : 2;
      const size_t taken = count <= have ? count : have;
      image.columns.assign(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(i + taken));
      i += taken;
      const int64_t room = h.x >= kLineWidthX ? 0 : (kLineWidthX - h.x) / image.step;
      if (static_cast<int64_t>(image.columns.size()) > room) {
        paper.columns_beyond_edge += static_cast<int>(static_cast<int64_t>(image.columns.size()) - room);
        image.columns.resize(static_cast<size_t>(room));
      }
      h.x += static_cast<int64_t>(image.columns.size()) * image.step;
      if (h.last_image_y < 0 || h.y - h.last_image_y > h.line_spacing) ++paper.pictures;
      h.last_image_y = h.y;
      if (!image.columns.empty()) paper.images.push_back(std::move(image));
      if (taken < count)
        paper.fault = std::string("ESC ") + static_cast<char>(c) + at(start) + " announces " + std::to_string(count) +
                      " columns but only " + std::to_string(have) + " bytes follow";
      continue;
    }
    const int fixed = fixedParameters(c);
    if (fixed >= 0) {
      if (n - i < static_cast<size_t>(fixed)) {
        paper.fault = std::string("ESC ") + static_cast<char>(c) + at(start) + " is cut off before its parameter";
        break;
      }
      const uint8_t p = fixed > 0 ? s[i] : 0;
      i += static_cast<size_t>(fixed);
      switch (c) {
        case '0': h.line_spacing = 27; break;
        case '1': h.line_spacing = 21; break;
        case '2': h.line_spacing = h.pending_spacing; break;
        case '3': h.line_spacing = p; break;
        case 'A': h.pending_spacing = 3 * (p & 0x7F); break;
        case 'J': lineFeed(h, p); break;
        case 'W': h.wide = (p & 1) != 0; break;
        case '@': {
          const Head fresh;
          h.line_spacing = fresh.line_spacing;
          h.pending_spacing = fresh.pending_spacing;
          h.condensed = h.wide = h.wide_line = false;
          break;
        }
        default: break;
      }
      continue;
    }
    if (c == 'B' || c == 'D') {  // tab stops, ended by a NUL
      while (i < n && s[i] != 0) ++i;
      if (i >= n) {
        paper.fault = std::string("ESC ") + static_cast<char>(c) + at(start) + " has no closing NUL";
        break;
      }
      ++i;
    } else if (c == 'C') {  // form length: n lines, or ESC C NUL n inches
      if (n - i < 1 || (s[i] == 0 && n - i < 2)) {
        paper.fault = "ESC C" + at(start) + " is cut off before its parameter";
        break;
      }
      i += s[i] == 0 ? 2 : 1;
    } else if (c == '\\') {  // the next n bytes print as characters
      if (n - i < 2) {
        paper.fault = "ESC \\" + at(start) + " is cut off before its count";
        break;
      }
      const size_t count = s[i] + 256u * s[i + 1];
      i += 2;
      const size_t taken = count <= n - i ? count : n - i;
      advanceText(static_cast<int>(taken));
      i += taken;
      if (taken < count) paper.fault = "ESC \\" + at(start) + " announces more characters than follow";
    } else if (c == '^') {  // one byte printed as a character
      if (i >= n) {
        paper.fault = "ESC ^" + at(start) + " is cut off";
        break;
      }
      ++i;
      advanceText(1);
    } else if (c == '[') {  // ESC [ letter n1 n2, then n1 + 256 n2 parameter bytes
      if (n - i < 3) {
        paper.fault = "ESC [" + at(start) + " is cut off before its count";
        break;
      }
      const size_t count = s[i + 1] + 256u * s[i + 2];
      i += 3;
      if (count > n - i) {
        paper.fault = "ESC [" + at(start) + " announces more parameter bytes than follow";
        break;
      }
      i += count;
    } else {
      ++paper.unknown_commands;
    }
  }
  paper.paper_used_y = h.y;
  for (const BitImage& image : paper.images)
    if (image.y + 8 * kDotPitchY > paper.paper_used_y) paper.paper_used_y = image.y + 8 * kDotPitchY;
  if (paper.fault.empty() && paper.images.empty()) paper.fault = "no bit images in the stream";
  return paper;
}
