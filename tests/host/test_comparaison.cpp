// The host's text comparison service, reached as the module reaches it:
// Execution(3053, eIVM_INFO_LOCALE) of kv190vm.so loaded with dlopen.
#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Binaires.h"
#include "kv/locale.h"
#include "kv/module.h"
#include "kv/vm.h"

namespace {

IInfoLocale* piLocale() {
    static IInfoLocale* const s_pi = [] {
        // The service reads the locale from the environment on its first
        // use: the root collation, whatever the machine's locale.
        setenv("LC_ALL", "C", 1);
        static const kvtest::Bibliotheque s_lib(kvtest::CheminBinaire("kv190vm.so"));
        auto pExecution = s_lib.Symbole<PFN_ExecutionVM>("Execution");
        return reinterpret_cast<IInfoLocale*>(pExecution(KV_EXEC_INFO_VM, eIVM_INFO_LOCALE));
    }();
    return s_pi;
}

int nCompare(std::u16string_view a, std::u16string_view b, uint32_t nFlags) {
    return piLocale()->nCompareTexte(a.data(), a.size(), b.data(), b.size(), nFlags);
}

std::string sUtf8(std::u16string_view s) {
    return QString::fromUtf16(s.data(), qsizetype(s.size())).toStdString();
}

constexpr uint32_t kCasse = eCMPT_SANS_CASSE;
constexpr uint32_t kAccents = eCMPT_SANS_ACCENTS;
constexpr uint32_t kEspaces = eCMPT_SANS_ESPACES;
constexpr uint32_t kPonctuation = eCMPT_SANS_PONCTUATION;
constexpr uint32_t kAnsi = eCMPT_ANSI;

struct CasComparaison {
    std::u16string_view a, b;
    uint32_t nFlags;
    int nSigne;  // of a against b; b against a gives the opposite
};

const CasComparaison kCas[] = {
    // Case and accents, each flag alone and both.
    {u"a", u"A", 0, -1},
    {u"a", u"A", kCasse, 0},
    {u"a", u"A", kAccents, -1},  // case still counts
    {u"a", u"A", kCasse | kAccents, 0},
    {u"e", u"\u00e9", 0, -1},
    {u"e", u"\u00e9", kCasse, -1},  // accents still count
    {u"e", u"\u00e9", kAccents, 0},
    {u"\u00c9T\u00c9", u"ete", kCasse | kAccents, 0},
    {u"\u00c9", u"e", kAccents, 1},
    {u"\u00c9", u"\u00e9", kCasse, 0},
    // Canonically equivalent texts are the same text.
    {u"\u00e9", u"e\u0301", 0, 0},
    // A collation, not code point order: "B" (U+0042) sorts after "a"
    // (U+0061), "é" (U+00E9) between "e" and "f".
    {u"a", u"B", kCasse | kAccents, -1},
    {u"a", u"B", kCasse, -1},
    {u"a", u"B", 0, -1},
    {u"\u00e9", u"f", 0, -1},
    {u"\u00e9", u"f", kCasse | kAccents, -1},
    {u"\u00e9t\u00e9", u"etre", kCasse | kAccents, -1},
    // White space, punctuation and symbols.
    {u"a b", u"ab", 0, -1},
    {u"a b", u"ab", kEspaces, 0},
    {u"a\tb\u00a0\u2003\u3000", u"ab", kEspaces, 0},  // non-ASCII spaces too
    {u"a b", u"ab", kPonctuation, -1},  // spaces still count
    {u"a-b", u"ab", kEspaces, -1},      // punctuation still counts
    {u"l'a.b", u"lab", kPonctuation, 0},
    {u"a$b+", u"ab", kPonctuation, 0},  // currency signs and symbols too
    {u"a1b", u"ab", kEspaces | kPonctuation, -1},  // digits are neither
    {u"A - b !", u"ab", kEspaces | kPonctuation | kCasse, 0},
    // ANSI: what code page 1252 lacks reads as '?'.
    {u"\u2192", u"?", 0, 1},
    {u"\u2192", u"?", kAnsi, 0},
    {u"a\u2192b", u"a\u2190b", kAnsi, 0},
    {u"\u20ac", u"?", kAnsi, 1},  // '€' is in 1252 (0x80)
    {u"\u0152", u"?", kAnsi, 1},  // so is 'Œ' (0x8C)
    {u"\u0100", u"?", kAnsi, 0},
    {u"\U0001D11E", u"?", kAnsi, 0},  // one '?' for a surrogate pair
    {u"\U0001D11E", u"??", kAnsi, -1},
    {u"a\u2192b", u"ab", kAnsi | kPonctuation, 0},  // the '?' is punctuation
    // Empty texts.
    {u"", u"", 0, 0},
    {u"", u"a", 0, -1},
    {u"", u" ", kEspaces, 0},
    {u"", u"!?", kPonctuation, 0},
    // Surrogate pairs: Deseret letters have case, a musical symbol sorts
    // before letters although its code units are above theirs.
    {u"\U00010428", u"\U00010400", 0, -1},
    {u"\U00010428", u"\U00010400", kCasse, 0},
    {u"a\U0001D11E", u"a\U0001D11E", 0, 0},
    {u"\U0001D11E", u"a", 0, -1},
    {u"a\xD800", u"a\xD800", 0, 0},  // a lone surrogate
    // Flags the service does not know change nothing.
    {u"a", u"A", kCasse | eCMPT_SANS_GRAPHIQUE, 0},
    {u"a", u"A", 0x40, -1},
};

TEST(ServiceComparaisonTexte, UsesTheRootCollationUnderLcAllC) {
    ASSERT_NE(piLocale(), nullptr);
    EXPECT_STREQ(piLocale()->pszCollation(), "root");
}

TEST(ServiceComparaisonTexte, ComparesByTheFlags) {
    ASSERT_NE(piLocale(), nullptr);
    for (const CasComparaison& c : kCas) {
        SCOPED_TRACE("\"" + sUtf8(c.a) + "\" against \"" + sUtf8(c.b) + "\", flags 0x" +
                     QString::number(c.nFlags, 16).toStdString());
        EXPECT_EQ(nCompare(c.a, c.b, c.nFlags), c.nSigne);
        EXPECT_EQ(nCompare(c.b, c.a, c.nFlags), -c.nSigne);
    }
}

TEST(ServiceComparaisonTexte, NullPointersAreEmptyTexts) {
    ASSERT_NE(piLocale(), nullptr);
    for (uint32_t nFlags : {0u, kCasse | kAccents, kEspaces | kPonctuation | kAnsi}) {
        EXPECT_EQ(piLocale()->nCompareTexte(nullptr, 0, nullptr, 0, nFlags), 0);
        EXPECT_EQ(piLocale()->nCompareTexte(nullptr, 0, u"a", 1, nFlags), -1);
        EXPECT_EQ(piLocale()->nCompareTexte(u"a", 1, nullptr, 0, nFlags), 1);
    }
}

// Collators are opened on first use (this test's own, when it runs in a
// process of its own): threads that reach them together, each starting at
// other flags, all get the answers of the table.
TEST(ServiceComparaisonTexte, AnswersTheSameFromSeveralThreads) {
    ASSERT_NE(piLocale(), nullptr);
    constexpr int nFils = 4;
    std::vector<int> anErreurs(nFils, 0);
    std::vector<std::thread> fils;
    for (int f = 0; f < nFils; ++f) {
        fils.emplace_back([f, &anErreurs] {
            for (int nTour = 0; nTour < 50; ++nTour) {
                // Each thread walks the table from another place.
                const size_t n = std::size(kCas);
                for (size_t i = 0; i < n; ++i) {
                    const CasComparaison& c = kCas[(i + size_t(f) * n / nFils) % n];
                    if (nCompare(c.a, c.b, c.nFlags) != c.nSigne) ++anErreurs[size_t(f)];
                }
            }
        });
    }
    for (auto& t : fils)
        t.join();
    for (int f = 0; f < nFils; ++f)
        EXPECT_EQ(anErreurs[size_t(f)], 0) << "thread " << f;
}

} // namespace
