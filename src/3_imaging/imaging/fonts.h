#pragma once
// Font names stored in settings, themes and albums name Windows fonts; on
// Linux they are drawn with the IPA fonts (package fonts-ipafont-gothic).
// The stored names never change: the mapping lives in Qt's substitution table.

namespace qm::imaging {

// Registers the substitutions once per process ("ＭＳ Ｐゴシック" and
// "MS PGothic" → IPAPGothic, "ＭＳ ゴシック" and "MS Gothic" → IPAGothic).
// Safe to call from any thread, any number of times; text drawing calls it
// before it builds a font.
void installFontSubstitutions();

}  // namespace qm::imaging
