// The text of a list row: plain text, or a graphic row (one holding ESC)
// whose commands are drawn by the drawing string interpreter and whose
// stored value sits between two ESC "K" markers.
#pragma once
#include <string>
#include <string_view>

namespace kvligne {

inline constexpr char16_t cESC = 0x1B;

// Whether a row is a graphic row.
inline bool bGraphique(std::u16string_view s) { return s.find(cESC) != std::u16string_view::npos; }

// gLien(value): ESC "K", the value with backslash doubled, NUL written "\0",
// line feed "\n" and ESC "\e" (so a value holding ESC "K" cannot end the
// marker early and spill into the row's text), then ESC "K".
std::u16string Lien(std::u16string_view sValeur);

// The stored value of a row (between its first two ESC "K" markers, the
// escapes undone); false when the row has none.
bool bValeurMemorisee(std::u16string_view sLigne, std::u16string& sValeur);

// What the row shows as text: every drawing command and every stored value
// left out, the text of aligned-text commands kept.
std::u16string TexteAffiche(std::u16string_view sLigne);

// Splits a text added to a list into rows: CR LF becomes LF, each LF ends a
// row. A text without LF is one row.
template <class F>
void PourChaqueLigne(std::u16string_view s, F&& f) {
    if (s.find(u'\n') == std::u16string_view::npos) {
        f(s);
        return;
    }
    std::u16string t;
    t.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') continue;
        t.push_back(s[i]);
    }
    size_t nDebut = 0;
    for (;;) {
        size_t n = t.find(u'\n', nDebut);
        if (n == std::u16string::npos) {
            f(std::u16string_view(t).substr(nDebut));
            return;
        }
        f(std::u16string_view(t).substr(nDebut, n - nDebut));
        nDebut = n + 1;
    }
}

} // namespace kvligne
