// Drawing strings: text with commands introduced by ESC and one letter
// (fonts, colours, lines, images, aligned text, links). What such a string
// shows as plain text, without its commands: message boxes show it, lists
// show, compare and search rows by it.
#pragma once
#include <algorithm>
#include <cwctype>
#include <string>
#include <string_view>

namespace kvdessin {

template <class C>
struct CommandesDessin {
    using Vue = std::basic_string_view<C>;
    static constexpr C cESC = 27;

    // Past a parenthesised group starting at i (nested parentheses counted);
    // the text's end when it is not closed.
    static size_t nApresParentheses(Vue s, size_t i) {
        int nProfondeur = 0;
        for (; i < s.size(); ++i) {
            if (s[i] == C('(')) ++nProfondeur;
            else if (s[i] == C(')') && --nProfondeur <= 0) return i + 1;
        }
        return s.size();
    }

    // Past a colour: "RVB(...)" / "RGB(...)" (any case) or one letter.
    static size_t nApresCouleur(Vue s, size_t i) {
        if (i + 3 < s.size() && s[i + 3] == C('(')) {
            auto maj = [&](size_t k) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(s[k]))); };
            if (maj(i) == L'R' && (maj(i + 1) == L'V' || maj(i + 1) == L'G') && maj(i + 2) == L'B')
                return nApresParentheses(s, i + 3);
        }
        return std::min(i + 1, s.size());
    }

    static size_t nApres(Vue s, size_t i, C c) {
        size_t n = s.find(c, i);
        return n == Vue::npos ? s.size() : n + 1;
    }

    static std::basic_string<C> SansCommandes(Vue s) {
        std::basic_string<C> r;
        r.reserve(s.size());
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] != cESC) {
                r += s[i++];
                continue;
            }
            if (++i >= s.size()) break;
            const C c = s[i++];
            switch (c) {
            case C('D'): case C('E'): case C('R'): case C('A'): i = nApresParentheses(s, i); break;
            case C('T'): case C('F'): i = nApresCouleur(s, i); break;
            case C('P'):
                if (i < s.size() && (s[i] == C('(') || s[i] == C('C'))) i = nApresParentheses(s, s[i] == C('C') ? i + 1 : i);
                else if (i < s.size() && s[i] == C('T')) i = nApres(s, i + 1, C('T'));
                else i = std::min(i + 2, s.size());  // G, I or S and its sign
                break;
            case C('X'): case C('Y'):
                if (i < s.size() && (s[i] == C('+') || s[i] == C('-'))) ++i;
                for (int n = 0; n < 4 && i < s.size() && s[i] >= C('0') && s[i] <= C('9'); ++n) ++i;
                break;
            case C('C'): {
                // Aligned text: its text is kept.
                size_t nDebut = s.find(C('('), i);
                if (nDebut == Vue::npos) {
                    i = s.size();
                    break;
                }
                size_t a = s.find(C(0x1E), nDebut);
                size_t b = a == Vue::npos ? a : s.find(C(0x1E), a + 1);
                if (b != Vue::npos) r += s.substr(a + 1, b - a - 1);
                size_t nFin = s.find(C(')'), b == Vue::npos ? nDebut : b);
                i = nFin == Vue::npos ? s.size() : nFin + 1;
                break;
            }
            case C('B'): i = nApres(s, i, C(']')); break;
            case C('K'): case C('L'): {
                // Up to the closing marker of the same letter.
                const C m[] = {cESC, c};
                size_t n = s.find(Vue(m, 2), i);
                i = n == Vue::npos ? s.size() : n + 2;
                break;
            }
            case C('V'): break;
            default: r += c; break;  // any other character after ESC is text
            }
        }
        return r;
    }
};

template <class C>
std::basic_string<C> SansCommandes(std::basic_string_view<C> s) {
    return CommandesDessin<C>::SansCommandes(s);
}

} // namespace kvdessin
