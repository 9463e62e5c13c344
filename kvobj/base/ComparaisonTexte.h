// How the module compares texts: through the host's locale service
// (kv/locale.h), so that lists, combo boxes and tables sort and search in
// the collation of the program's locale, and the UTF-16 conversions of the
// texts the row store keeps.
#pragma once
#include "kv/locale.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Compares two texts under the language's comparison flags
// (eFLAGS_COMPARAISON_TEXTE): -1, 0 or 1. With a host, this is its ICU
// collation. Without one (the compiler, model tests) it falls back to a plain
// comparison that is not a collation: case folded with SANS_CASSE, combining
// marks dropped after canonical decomposition with SANS_ACCENTS, white space
// dropped with SANS_ESPACES, punctuation and symbols dropped with
// SANS_PONCTUATION, then code unit order ("B" before "a", "f" before "é").
// ANSI and the other flags do nothing there.
int nCompareTexte(std::u16string_view a, std::u16string_view b, uint32_t nFlags);

// wchar_t is 32 bits: code points above U+FFFF become surrogate pairs, values
// beyond U+10FFFF become U+FFFD. A surrogate value stored alone in a wchar_t
// is kept as it is, so that such a text comes back unchanged.
std::u16string Utf16(const wchar_t* p, size_t n);
// The same into a buffer the caller keeps (no allocation once it is large enough).
void Utf16Dans(const wchar_t* p, size_t n, std::u16string& s);
inline std::u16string Utf16(std::wstring_view s) { return Utf16(s.data(), s.size()); }
// The reverse: a surrogate pair becomes one code point, a lone surrogate is
// kept as its own value.
std::wstring DepuisUtf16(std::u16string_view s);
