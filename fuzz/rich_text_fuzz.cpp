// Arbitrary bytes as a label's text (string tables and scene files are outside data): parsing the
// tags and rasterising the result must stay bounded and never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/text/rich_text.h"
#include "platform/text/text_rasterizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::TextRun base;
  (void)engine::ParseRichText(text, base);
  engine::TextStyle style;
  style.fontSize = 12;
  style.wrapWidth = size % 2 ? 120 : 0;
  (void)engine::TextRasterizer::Render(style, text);
  engine::TextRasterizer::ClearCache();
  return 0;
}
