// Text comparison on ICU collation.
//
// The comparison flags map onto the collator's strength and case level, and
// onto transformations of the texts made before collating:
//
//   flags                     what is done
//   ------------------------  ---------------------------------------------------
//   none                      strength tertiary: case and accents count
//   SANS_CASSE                strength secondary: accents count, case does not
//   SANS_ACCENTS              strength primary with the case level on: case
//                             counts, accents do not
//   SANS_CASSE | SANS_ACCENTS strength primary: base letters only
//   SANS_ESPACES              code points with the White_Space property are
//                             removed from both texts
//   SANS_PONCTUATION          code points of the general categories P* and S*
//                             (punctuation, symbols, currency signs) are removed
//                             from both texts
//   ANSI                      code points outside code page 1252 become '?'
//                             first (before the removals above): the text as an
//                             ANSI window holds it; one '?' per code point, a
//                             surrogate pair included
//   anything else             ignored (graphic parts are the caller's)
//
// Spaces and punctuation are removed rather than made variable (alternate
// handling shifted): ICU's variable range is a prefix of the groups
// space < punctuation < symbol < currency, so it cannot make punctuation
// ignorable while spaces still count; and with the variable top at the end
// of the space group, ICU 72's ucol_strcoll does not ignore the non-ASCII
// spaces (U+00A0 and the like) that its sort keys do ignore. Removing the
// code points gives one rule for both flags, the same through every ICU path.
// Alternate handling is set to non-ignorable whatever the locale's default.
//
// Every collator also normalises (UCOL_NORMALIZATION_MODE on), so that
// canonically equivalent texts compare equal ("é" and "e" + U+0301).
//
// Threads: one collator per combination of case and accents (4 at most),
// opened lazily under a mutex, its attributes set before its pointer is
// published and never changed after. ICU allows concurrent ucol_strcoll calls
// on a collator nobody modifies, so the comparison itself takes no lock.
#include "vm/InfoLocale.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

constexpr uint32_t nCLE_COLLATEUR = eCMPT_SANS_CASSE | eCMPT_SANS_ACCENTS;
constexpr uint32_t nFLAGS_TEXTE = eCMPT_ANSI | eCMPT_SANS_ESPACES | eCMPT_SANS_PONCTUATION;

// The locale of collation, as POSIX defines its precedence: LC_ALL, then
// LC_COLLATE, then LANG, the first that is set and not empty. The codeset
// and modifier ("fr_FR.UTF-8@euro") mean nothing to ICU and are dropped; "C"
// and "POSIX" are the root collation ("").
std::string LocaleDeLEnvironnement() {
    std::string s;
    for (const char* pszVariable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* psz = std::getenv(pszVariable);
        if (psz && *psz) {
            s = psz;
            break;
        }
    }
    s = s.substr(0, s.find_first_of(".@"));
    if (s == "C" || s == "POSIX") s.clear();
    return s;
}

// Code page 1252 where it differs from Latin-1: bytes 0x80..0x9F. Zero for
// the five bytes the code page leaves undefined, which the host's conversions
// read as U+0081, U+008D, U+008F, U+0090 and U+009D.
constexpr char16_t kCP1252_80_9F[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool bDansCP1252(UChar32 c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    if (c <= 0x9F) return kCP1252_80_9F[c - 0x80] == 0;  // an undefined byte, kept as itself
    return c <= 0xFFFF && std::find(std::begin(kCP1252_80_9F), std::end(kCP1252_80_9F), char16_t(c)) != std::end(kCP1252_80_9F);
}

// What the flags ANSI, SANS_ESPACES and SANS_PONCTUATION make of a code
// point: itself, '?', or nothing (U_SENTINEL).
UChar32 cTransforme(UChar32 c, uint32_t nFlags) {
    if ((nFlags & eCMPT_ANSI) && !bDansCP1252(c)) c = u'?';
    if ((nFlags & eCMPT_SANS_ESPACES) && u_isUWhiteSpace(c)) return U_SENTINEL;
    if ((nFlags & eCMPT_SANS_PONCTUATION) && (U_GET_GC_MASK(c) & (U_GC_P_MASK | U_GC_S_MASK))) return U_SENTINEL;
    return c;
}

// The text as those flags make it, in sTexte; false (sTexte untouched) when
// they change nothing, the common case, which then costs no copy.
bool bTransforme(const char16_t* p, size_t n, uint32_t nFlags, std::u16string& sTexte) {
    size_t i = 0;
    for (;;) {
        if (i == n) return false;
        const size_t iDebut = i;
        UChar32 c;
        U16_NEXT(p, i, n, c);  // a lone surrogate comes out as itself
        if (cTransforme(c, nFlags) != c) {
            i = iDebut;
            break;
        }
    }
    sTexte.assign(p, i);
    while (i < n) {
        UChar32 c;
        U16_NEXT(p, i, n, c);
        c = cTransforme(c, nFlags);
        if (c == U_SENTINEL) continue;
        if (U_IS_BMP(c)) {
            sTexte += char16_t(c);
        } else {
            sTexte += char16_t(U16_LEAD(c));
            sTexte += char16_t(U16_TRAIL(c));
        }
    }
    return true;
}

int nSigne(int n) { return (n > 0) - (n < 0); }

// Code unit order, when no collator can be opened at all.
int nCompareUnites(std::u16string_view a, std::u16string_view b) { return nSigne(a.compare(b)); }

} // namespace

CInfoLocale& CInfoLocale::Instance() {
    static CInfoLocale s_Instance;
    return s_Instance;
}

CInfoLocale::CInfoLocale() : m_sLocale(LocaleDeLEnvironnement()) {}

const char* CInfoLocale::pszCollation() {
    std::call_once(m_nomCollation, [this] {
        m_sCollation = "root";
        UCollator* p = pCollateur(0);
        if (!p || m_sLocale.empty()) return;
        // The locale ICU found data for: "root" when it knows nothing of the
        // locale asked for.
        UErrorCode nErreur = U_ZERO_ERROR;
        const char* pszValide = ucol_getLocaleByType(p, ULOC_VALID_LOCALE, &nErreur);
        if (U_SUCCESS(nErreur) && pszValide && *pszValide) m_sCollation = pszValide;
    });
    return m_sCollation.c_str();
}

CInfoLocale::~CInfoLocale() {
    for (auto& p : m_apCollateurs)
        if (UCollator* pc = p.exchange(nullptr)) ucol_close(pc);
}

UCollator* CInfoLocale::pOuvreCollateur(uint32_t nCle) const {
    UErrorCode nErreur = U_ZERO_ERROR;
    UCollator* p = ucol_open(m_sLocale.c_str(), &nErreur);
    if (U_FAILURE(nErreur)) {
        if (p) ucol_close(p);
        nErreur = U_ZERO_ERROR;
        p = ucol_open("", &nErreur);
        if (U_FAILURE(nErreur)) {
            if (p) ucol_close(p);
            return nullptr;
        }
    }
    // Every attribute the flags speak of is set, whatever the locale's
    // tailoring chose as its default.
    ucol_setAttribute(p, UCOL_NORMALIZATION_MODE, UCOL_ON, &nErreur);
    switch (nCle & (eCMPT_SANS_CASSE | eCMPT_SANS_ACCENTS)) {
    case 0:
        ucol_setStrength(p, UCOL_TERTIARY);
        ucol_setAttribute(p, UCOL_CASE_LEVEL, UCOL_OFF, &nErreur);
        break;
    case eCMPT_SANS_CASSE:
        ucol_setStrength(p, UCOL_SECONDARY);
        ucol_setAttribute(p, UCOL_CASE_LEVEL, UCOL_OFF, &nErreur);
        break;
    case eCMPT_SANS_ACCENTS:
        ucol_setStrength(p, UCOL_PRIMARY);
        ucol_setAttribute(p, UCOL_CASE_LEVEL, UCOL_ON, &nErreur);
        break;
    default:
        ucol_setStrength(p, UCOL_PRIMARY);
        ucol_setAttribute(p, UCOL_CASE_LEVEL, UCOL_OFF, &nErreur);
        break;
    }
    ucol_setAttribute(p, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &nErreur);
    // An attribute ICU refuses leaves the collator usable, as it was.
    return p;
}

UCollator* CInfoLocale::pCollateur(uint32_t nFlags) {
    std::atomic<UCollator*>& a = m_apCollateurs[nFlags & nCLE_COLLATEUR];
    if (UCollator* p = a.load(std::memory_order_acquire)) return p;
    std::lock_guard verrou(m_mutex);
    UCollator* p = a.load(std::memory_order_relaxed);
    if (!p) {
        p = pOuvreCollateur(nFlags & nCLE_COLLATEUR);
        a.store(p, std::memory_order_release);
    }
    return p;
}

int CInfoLocale::nCompareTexte(const char16_t* pA, size_t nA, const char16_t* pB, size_t nB, uint32_t nFlags) {
    if (!pA) nA = 0;
    if (!pB) nB = 0;
    std::u16string sA, sB;
    if (nFlags & nFLAGS_TEXTE) {
        if (bTransforme(pA, nA, nFlags, sA)) {
            pA = sA.data();
            nA = sA.size();
        }
        if (bTransforme(pB, nB, nFlags, sB)) {
            pB = sB.data();
            nB = sB.size();
        }
    }
    std::u16string_view a(nA ? pA : u"", nA), b(nB ? pB : u"", nB);
    UCollator* p = pCollateur(nFlags);
    if (!p) return nCompareUnites(a, b);
    // ICU takes 32-bit lengths: longer texts compare on their first 2^31-1
    // code units, then the shorter first.
    constexpr size_t nMax = size_t(std::numeric_limits<int32_t>::max());
    const int32_t nLA = int32_t(std::min(a.size(), nMax)), nLB = int32_t(std::min(b.size(), nMax));
    switch (ucol_strcoll(p, a.data(), nLA, b.data(), nLB)) {
    case UCOL_LESS: return -1;
    case UCOL_GREATER: return 1;
    default:
        if (a.size() <= nMax && b.size() <= nMax) return 0;
        return nSigne(int(a.size() > b.size()) - int(a.size() < b.size()));
    }
}
