// The host's locale service (Execution(3053, 12)): how texts compare in the
// language. Lists, combo boxes and tables sort, search and place rows by
// bisection through this one comparison, so that a search never disagrees
// with the order it searches.
#pragma once
#include <cstddef>
#include <cstdint>

// Comparison flags of the language. The low bits say which differences are
// ignored; the service maps them onto its collation (see its implementation
// for the exact mapping). Flags the service does not know are ignored.
enum eFLAGS_COMPARAISON_TEXTE : uint32_t {
    eCMPT_SANS_CASSE = 0x01,          // upper and lower case compare equal
    eCMPT_SANS_ACCENTS = 0x02,        // accented letters compare equal to their base letter
    eCMPT_SANS_ESPACES = 0x04,        // white space is skipped
    eCMPT_SANS_PONCTUATION = 0x08,    // punctuation and symbols are skipped
    eCMPT_SANS_GRAPHIQUE = 0x1000000, // graphic parts removed (done by the caller, who knows the format)
    eCMPT_ANSI = 0x80000000,          // the window runs in ANSI compatibility
};
// The comparison a list uses when it has no sort option of its own.
inline constexpr uint32_t nCMPT_DEFAUT = eCMPT_SANS_CASSE | eCMPT_SANS_ACCENTS;

class IInfoLocale {
public:
    // Compares two UTF-16 texts (lengths in code units, no terminator
    // needed): -1, 0 or 1. Safe to call from any thread.
    virtual int nCompareTexte(const char16_t* pA, size_t nA, const char16_t* pB, size_t nB, uint32_t nFlags) = 0;
    // The name of the collation in use ("root", "fr_FR"...), for messages.
    virtual const char* pszCollation() = 0;

protected:
    ~IInfoLocale() = default;
};
