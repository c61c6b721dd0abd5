// Attribute bytes to display colours.
#include "platform/text_display.h"

#include "platform/machine.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kMonoNormal = 0xAAAAAA;
constexpr uint32_t kMonoBright = 0xFFFFFF;

}  // namespace

AttributeColours attributeColours(uint8_t attr, bool monochrome) {
  if (!monochrome) {
    const auto& palette = pcPalette();
    return {palette[attr & 0x0F], palette[(attr >> 4) & 0x07], false};
  }
  const uint8_t colours = attr & 0x77;
  if (colours == 0x00) return {kBlack, kBlack, false};
  if (colours == 0x70) return {kBlack, kMonoNormal, false};
  return {(attr & 0x08) != 0 ? kMonoBright : kMonoNormal, kBlack, colours == 0x01};
}
