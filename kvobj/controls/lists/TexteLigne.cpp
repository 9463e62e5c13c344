/*
 * Writes a row's stored value between two ESC "K" markers with its escapes applied, reads it back
 * by undoing them, and gives the row's shown text through the drawing-command stripper, which
 * skips the marked span.
 */
#include "controls/lists/TexteLigne.h"
#include "drawing/CommandesDessin.h"

namespace kvligne {

std::u16string Lien(std::u16string_view sValeur) {
    std::u16string s;
    s.reserve(sValeur.size() + 4);
    s += cESC;
    s += u'K';
    for (char16_t c : sValeur) {
        switch (c) {
        case u'\\': s += u"\\\\"; break;
        case u'\0': s += u"\\0"; break;
        case u'\n': s += u"\\n"; break;
        case cESC: s += u"\\e"; break;
        default: s += c; break;
        }
    }
    s += cESC;
    s += u'K';
    return s;
}

bool bValeurMemorisee(std::u16string_view sLigne, std::u16string& sValeur) {
    const std::u16string_view sMarque = u"\x1BK";
    size_t nDebut = sLigne.find(sMarque);
    if (nDebut == std::u16string_view::npos) return false;
    // Steps past the two marker characters; with no closing marker, the value runs to the row's
    // end.
    nDebut += 2;
    size_t nFin = sLigne.find(sMarque, nDebut);
    if (nFin == std::u16string_view::npos) nFin = sLigne.size();
    sValeur.clear();
    for (size_t i = nDebut; i < nFin; ++i) {
        char16_t c = sLigne[i];
        // A backslash that is the last character before the end is kept as it is.
        if (c == u'\\' && i + 1 < nFin) {
            switch (sLigne[i + 1]) {
            case u'\\': c = u'\\'; ++i; break;
            case u'0': c = u'\0'; ++i; break;
            case u'n': c = u'\n'; ++i; break;
            case u'e': c = cESC; ++i; break;
            default: break;  // a lone backslash stays
            }
        }
        sValeur += c;
    }
    return true;
}

std::u16string TexteAffiche(std::u16string_view s) { return kvdessin::SansCommandes(s); }

} // namespace kvligne
