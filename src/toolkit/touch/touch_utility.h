// Screen units for touch: pixels as the platform reports them, centimetres of real glass.
//
// The stick and the swipe rules measure finger travel in centimetres so that they feel the same
// on every screen density. The density is the platform's (engine::Screen::dpi()); a screen that
// reports none is taken to be `defaultDPI`.
#pragma once

#include "platform/core/class_wide.h"

namespace UniButton {

struct TouchUtility {
  static inline engine::ClassWideValue<bool> deactivateMultiTouch{false};
  static inline engine::ClassWideValue<float> defaultDPI{326.0f};
  static inline engine::ClassWideValue<float> inchToCentimeters{2.54f};

  // The platform's density, or defaultDPI when it reports 0 or less.
  static float DPI();
  static float PixelToCentimeter();
  static float CentimetersToPixel();
  // Touches are read finger by finger: the platform hands out touches (a touch screen, or the
  // desktop's mouse standing in for a finger, plus scripted fingers) and multi-touch is not
  // switched off. Otherwise only the mouse buttons are read.
  static bool MultiTouchEnabled();
};

}  // namespace UniButton
