/*
 * Compares texts under the language's flags and converts between 32-bit wchar_t text and UTF-16.
 * With a locale service installed, the comparison is that service's. Otherwise each text is
 * reduced to a key (accents decomposed then dropped, spaces and punctuation removed, case folded),
 * and the two keys are compared in code unit order.
 */
#include "base/ComparaisonTexte.h"
#include "frame/Execution.h"

#include <QChar>
#include <QString>

namespace {

// The comparison key of the fallback: the text as the flags reduce it.
std::u16string sCleSansHote(std::u16string_view s, uint32_t nFlags) {
    QString q = QString::fromUtf16(s.data(), qsizetype(s.size()));
    // Decomposition splits "é" into "e" plus a combining mark, which the loop then drops. So with
    // accents and case ignored, "É" and "e" both reduce to "e".
    if (nFlags & eCMPT_SANS_ACCENTS) q = q.normalized(QString::NormalizationForm_D);
    std::u16string sCle;
    sCle.reserve(size_t(q.size()));
    for (qsizetype i = 0; i < q.size(); ++i) {
        char32_t c = q[i].unicode();
        // A surrogate pair is joined first, so marks, spaces and case are judged on the whole code
        // point.
        if (QChar::isHighSurrogate(c) && i + 1 < q.size() && q[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(q[i].unicode(), q[i + 1].unicode());
            ++i;
        }
        if ((nFlags & eCMPT_SANS_ACCENTS) && QChar::isMark(c)) continue;
        if ((nFlags & eCMPT_SANS_ESPACES) && QChar::isSpace(c)) continue;
        if ((nFlags & eCMPT_SANS_PONCTUATION) && (QChar::isPunct(c) || QChar::isSymbol(c))) continue;
        if (nFlags & eCMPT_SANS_CASSE) c = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(c)) {
            sCle += QChar::highSurrogate(c);
            sCle += QChar::lowSurrogate(c);
        } else {
            sCle += char16_t(c);
        }
    }
    return sCle;
}

int nSigne(int n) { return (n > 0) - (n < 0); }

} // namespace

int nCompareTexte(std::u16string_view a, std::u16string_view b, uint32_t nFlags) {
    if (auto* piLocale = static_cast<IInfoLocale*>(CInformationDLL::s_pInfoLocale))
        return piLocale->nCompareTexte(a.data(), a.size(), b.data(), b.size(), nFlags);
    // With none of the four reducing flags set, no key is built: the texts compare in plain code
    // unit order.
    if (!(nFlags & (eCMPT_SANS_CASSE | eCMPT_SANS_ACCENTS | eCMPT_SANS_ESPACES | eCMPT_SANS_PONCTUATION)))
        return nSigne(a.compare(b));
    return nSigne(sCleSansHote(a, nFlags).compare(sCleSansHote(b, nFlags)));
}

void Utf16Dans(const wchar_t* p, size_t n, std::u16string& s) {
    // A null pointer gives an empty text whatever n is.
    s.resize(p ? n : 0);
    if (!p) return;
    // One unit per character; a pair makes room for itself.
    size_t j = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<char32_t>(p[i]);
        if (c <= 0xFFFF) {
            s[j++] = char16_t(c);
        } else if (c <= 0x10FFFF) {
            // Only a character above U+FFFF grows the buffer, by the one extra unit its pair
            // needs.
            s.resize(s.size() + 1);
            s[j++] = QChar::highSurrogate(c);
            s[j++] = QChar::lowSurrogate(c);
        } else {
            s[j++] = u'\uFFFD';
        }
    }
    s.resize(j);
}

std::u16string Utf16(const wchar_t* p, size_t n) {
    std::u16string s;
    Utf16Dans(p, n, s);
    return s;
}

std::wstring DepuisUtf16(std::u16string_view s) {
    std::wstring r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate not followed by a low one is kept as its own value.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1])) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        r += wchar_t(c);
    }
    return r;
}
