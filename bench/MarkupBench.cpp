// Benchmarks of mark-up text: laying out a help-sized page and drawing it from a pixel offset.
#include <benchmark/benchmark.h>

#include <string>

#include "screens/ScrollText.h"

namespace {

// About the size of a help page: headings, bold words, tabs and breaks, 6 KB of text.
std::string HelpSizedPage() {
  std::string text = "<center><font_size_20><b>Title of the page</b></font_size><br><left>";
  for (int part = 0; part < 12; ++part) {
    text += "<font_size_16><b>Heading " + std::to_string(part) + "</b></font_size><br>";
    for (int i = 0; i < 6; ++i) {
      text += "Words of an ordinary sentence with <b>some bold</b> and <i>italic</i> parts in it. ";
    }
    text += "<br><tab><b>Item</b> - a tabbed line of the list;<br><br>";
  }
  return text;
}

void BM_MarkupLayout(benchmark::State& state) {
  const std::string page = HelpSizedPage();
  AScrollText text(nullptr, 0, 0, 670, 370, "", 1, true, 0x000014);
  for (auto _ : state) {
    text.SetText(page, 1, false);
    benchmark::DoNotOptimize(text.lines.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(BM_MarkupLayout)->Unit(benchmark::kMillisecond);

// One scroll step of the help view: the whole canvas redrawn, shadows included.
void BM_MarkupRenderScrollStep(benchmark::State& state) {
  AScrollText text(nullptr, 0, 0, 670, 370, "", 1, true, 0x000014);
  text.SetText(HelpSizedPage(), 1, false);
  int offset = 0;
  for (auto _ : state) {
    text.Render(offset, true);
    offset = (offset + 15) % (text.TotalHeight() + 1);
  }
}
BENCHMARK(BM_MarkupRenderScrollStep)->Unit(benchmark::kMillisecond);

}  // namespace
