/*
 * Derives both conversion factors from one density, so they stay reciprocal: at 127 dpi, 127 /
 * 2.54 gives 50 pixels per centimetre and 0.02 centimetres per pixel.
 */
#include "toolkit/touch/touch_utility.h"

#include "platform/input/input.h"

namespace UniButton {

float TouchUtility::DPI() {
  const float dpi = engine::Screen::dpi();
  return dpi > 0 ? dpi : static_cast<float>(defaultDPI);
}

float TouchUtility::PixelToCentimeter() { return inchToCentimeters / DPI(); }

float TouchUtility::CentimetersToPixel() { return DPI() / inchToCentimeters; }

bool TouchUtility::MultiTouchEnabled() {
  return !deactivateMultiTouch && (engine::Input::touchSupported() || engine::Input::mousePresent());
}

}  // namespace UniButton
