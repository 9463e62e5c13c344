// The list box's model: rows added as the program writes them, stored
// values and their escapes, searching with and without bisection, sorted
// insertion, selection, and the remembered rows after deletions.
#include "base/ComparaisonTexte.h"
#include "controls/lists/CChampListe.h"
#include "controls/lists/TexteLigne.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace {

std::u16string T(const std::wstring& s) { return Utf16(s.c_str(), s.size()); }
std::u16string T(const wchar_t* s) { return T(std::wstring(s)); }

std::vector<std::wstring> Lignes(const CChampListe& l) {
    std::vector<std::wstring> v;
    for (int64_t i = 0; i < l.llListeOccurrence(); ++i) v.push_back(l.sTexteLigne(i));
    return v;
}

int nErreur(const std::function<void()>& f) {
    try {
        f();
    } catch (const CXError& e) {
        return e.nGetErreur();
    }
    return 0;
}

TEST(ListeAjoute, SplitsTextIntoRows) {
    struct Cas {
        const wchar_t* pszTexte;
        std::vector<std::wstring> attendu;
    };
    const Cas tab[] = {
        {L"a\r\nb\nc", {L"a", L"b", L"c"}},
        {L"one", {L"one"}},
        {L"", {L""}},
        {L"a\n", {L"a", L""}},
        {L"\n\n", {L"", L"", L""}},
        {L"a\rb", {L"a\rb"}},  // a lone CR is text
    };
    for (const Cas& c : tab) {
        CChampListe l;
        l.xListeAjouteTexte(T(c.pszTexte));
        EXPECT_EQ(Lignes(l), c.attendu) << "adding \"" << std::string(c.pszTexte, c.pszTexte + wcslen(c.pszTexte)) << "\"";
    }
}

// The initial rows of the record: each row ends with its line feed, so one
// empty row is not the same as none; a last row without it counts too.
TEST(ContenuInitial, OneRowPerLine) {
    struct Cas {
        const wchar_t* pszContenu;
        std::vector<std::wstring> attendu;
    };
    const Cas tab[] = {
        {L"", {}},
        {L"\n", {L""}},
        {L"a\nb\n", {L"a", L"b"}},
        {L"a\nb", {L"a", L"b"}},
        {L"a\n\n", {L"a", L""}},
    };
    for (const Cas& c : tab) {
        CChampListe l;
        l.EnregistrementModifiable().sContenuInitial = c.pszContenu;
        l.AppliqueContenuInitial();
        EXPECT_EQ(Lignes(l), c.attendu);
    }
}

// gLien's stored value reads back whatever it holds, and the row shows only
// its text.
TEST(ValeurMemorisee, RoundTripsEveryEscape) {
    const std::wstring tab[] = {
        L"69000", L"", L"back\\slash", std::wstring(L"nul\0here", 8), L"line\nfeed", L"\\n literally",
        L"esc\x1BK inside", L"\x1B", L"trailing\\",
    };
    for (const std::wstring& v : tab) {
        CChampListe l;
        l.xnListeAjoute(T(L"Lyon") + kvligne::Lien(T(v)));
        EXPECT_EQ(l.sValeurMemoriseeLigne(0), v);
        EXPECT_EQ(l.sTexteAfficheLigne(0), L"Lyon") << "the stored value is not shown";
    }
}

TEST(TexteAffiche, LeavesOutDrawingCommands) {
    struct Cas {
        const wchar_t* pszLigne;
        const wchar_t* pszAffiche;
    };
    const Cas tab[] = {
        {L"plain", L"plain"},
        {L"\x1BTRred\x1BTN black", L"red black"},
        {L"\x1B" L"Frgb(1,2,3)x\x1BTRVB(9,(9),9)y", L"xy"},
        {L"\x1BP(Arial)\x1BPT12.000000T\x1BPG+bold", L"bold"},
        {L"\x1BR(1,2,3,4)\x1BX+12\x1BY0005after", L"after"},
        {L"\x1B" L"BN[]img\x1BVx", L"imgx"},
        {L"\x1B" L"CCV(\x1E" L"centred\x1E,3)!", L"centred!"},
        {L"a\x1BLhidden\x1BLb", L"ab"},
        {L"\x1BZ", L"Z"},  // an unknown command letter is text
        {L"cut\x1B", L"cut"},
    };
    for (const Cas& c : tab) {
        CChampListe l;
        l.xnListeAjoute(T(c.pszLigne));
        EXPECT_EQ(l.sTexteAfficheLigne(0), c.pszAffiche);
    }
}

// A list of towns with their postcodes as stored values.
class ListeVilles : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [v, c] : std::vector<std::pair<std::wstring, std::wstring>>{
                 {L"Paris", L"75000"}, {L"Lyon", L"69000"}, {L"Nantes", L"44000"}, {L"Lille", L"59000"}})
            l.xnListeAjoute(T(v) + kvligne::Lien(T(c)));
    }
    CChampListe l;
};

TEST_F(ListeVilles, SearchesStoredValuesOnlyInStoredValueMode) {
    // ListeCherche sets bit 2 (shown text) when the stored-value mode is off.
    EXPECT_EQ(l.nListeCherche(u"69000", nCHERCHE_EXACT | nCHERCHE_TRIM | nCHERCHE_TEXTE_AFFICHE, 0), -1);
    EXPECT_EQ(l.nListeCherche(u"Lyon", nCHERCHE_EXACT | nCHERCHE_TRIM | nCHERCHE_TEXTE_AFFICHE, 0), 1);
    l.SetValeurMemoriseeActive(true);
    EXPECT_EQ(l.nListeCherche(u"69000", nCHERCHE_EXACT | nCHERCHE_TRIM, 0), 1);
    EXPECT_EQ(l.nListeCherche(u" 59000 ", nCHERCHE_EXACT | nCHERCHE_TRIM, 0), 3);
    EXPECT_EQ(l.nListeCherche(u"590", nCHERCHE_TRIM, 0), 3) << "a search that is not exact matches the beginning";
}

// The search modes, on a sorted list (bisection possible) and the same rows
// unsorted (scan): both give the first match at or after the start.
TEST(ListeCherche, ModesWithAndWithoutBisection) {
    struct Cas {
        const char16_t* pszValeur;
        uint32_t nMode;
        int64_t nDebut;
        int64_t nAttendu;  // in the sorted order below
    };
    // Sorted: ab, abc, abc, abd, b, B c
    const Cas tab[] = {
        {u"abc", nCHERCHE_EXACT, 0, 1},
        {u"abc", nCHERCHE_EXACT, 2, 2},
        {u"abc", nCHERCHE_EXACT, 3, -1},
        {u"ab", nCHERCHE_EXACT, 0, 0},
        {u"ab", 0, 1, 1},           // not exact: "abc" begins with "ab"
        {u"ABD", nCHERCHE_EXACT, 0, 3},  // default comparison ignores case
        {u"ABD", nCHERCHE_EXACT | nCHERCHE_FLAGS_0, 0, -1},
        {u"abd", nCHERCHE_EXACT | nCHERCHE_SANS_DICHOTOMIE, 0, 3},
        {u"zz", nCHERCHE_EXACT, 0, -1},
        {u"ab", nCHERCHE_EXACT, 6, -1},  // start past the end
        {u"ab", nCHERCHE_EXACT, -4, 0},  // negative start: from the first row
        {u"  b c ", nCHERCHE_EXACT | nCHERCHE_TRIM, 0, 5},
    };
    const char16_t* lignes[] = {u"abd", u"b", u"abc", u"ab", u"B c", u"abc"};
    CChampListe triee, brute;
    triee.SetTriee(true);
    for (const char16_t* s : lignes) triee.xnListeAjoute(s);
    // The same rows in the same order, in a list that is not sorted.
    for (int64_t i = 0; i < triee.llListeOccurrence(); ++i) brute.xnListeAjoute(triee.Lignes().Donnees(i));
    ASSERT_EQ(Lignes(triee), (std::vector<std::wstring>{L"ab", L"abc", L"abc", L"abd", L"b", L"B c"}));
    for (const Cas& c : tab) {
        const std::string s(c.pszValeur, c.pszValeur + std::char_traits<char16_t>::length(c.pszValeur));
        EXPECT_EQ(triee.nListeCherche(c.pszValeur, c.nMode, c.nDebut), c.nAttendu) << "sorted, " << s << " mode " << c.nMode;
        EXPECT_EQ(brute.nListeCherche(c.pszValeur, c.nMode, c.nDebut), c.nAttendu) << "unsorted, " << s << " mode " << c.nMode;
    }
}

// A bisection is used only while the rows are in the list's own order: a
// descending sort or an insertion leaves a sorted list searched by a scan.
TEST(ListeCherche, NoBisectionOnRowsOutOfOrder) {
    CChampListe l;
    l.SetTriee(true);
    for (const char16_t* s : {u"a", u"b", u"c", u"d", u"e", u"f", u"g"}) l.xnListeAjoute(s);
    l.ListeTrieEx(2, -1);  // descending
    EXPECT_EQ(l.nListeCherche(u"b", nCHERCHE_EXACT, 0), 5);
    l.ListeTrieEx(3, -1);
    l.xnListeInsere(u"zz", 0);
    EXPECT_EQ(l.nListeCherche(u"zz", nCHERCHE_EXACT, 0), 0);
    EXPECT_EQ(l.nListeCherche(u"g", nCHERCHE_EXACT, 0), 7);
}

// Rows whose search key is not their text (blanks the search trims, a
// stored value or drawing commands) are found though they sort elsewhere.
TEST(ListeCherche, RowsSearchedByAnotherKeyAreFound) {
    struct Cas {
        std::vector<std::u16string> lignes;
        const char16_t* pszValeur;
        uint32_t nMode;
        int64_t nAttendu;
    };
    const Cas tab[] = {
        {{u"a", u" b", u"c"}, u"b", nCHERCHE_EXACT | nCHERCHE_TRIM, 0},
        {{u"Paris" + kvligne::Lien(u"75000"), u"Parisa", u"Pas"}, u"Paris", nCHERCHE_EXACT | nCHERCHE_TEXTE_AFFICHE, -2},
    };
    for (const Cas& c : tab) {
        CChampListe l;
        l.SetTriee(true);
        for (const auto& s : c.lignes) l.xnListeAjoute(s);
        int64_t nAttendu = c.nAttendu;
        if (nAttendu == -2) {  // wherever the row sorted
            for (int64_t i = 0; i < l.llListeOccurrence(); ++i)
                if (l.sTexteAfficheLigne(i) == L"Paris") nAttendu = i;
        }
        EXPECT_EQ(l.nListeCherche(c.pszValeur, c.nMode, 0), nAttendu);
        // Modified into a plain row, the bisection is back and still right.
        for (int64_t i = 0; i < l.llListeOccurrence(); ++i) l.xListeModifie(std::u16string(1, char16_t(u'a' + i)), i);
        l.ListeTrieEx(3, -1);
        EXPECT_EQ(l.Lignes().nNbClesParticulieres(), 0);
        EXPECT_EQ(l.nListeCherche(u"b", nCHERCHE_EXACT, 0), 1);
    }
}

TEST(ListeTriee, AddsAtTheSortedPosition) {
    CChampListe l;
    l.SetTriee(true);
    l.xnListeAjoute(u"a");
    l.xnListeAjoute(u"c");
    EXPECT_EQ(l.xnListeAjoute(u"b"), 1);
    EXPECT_EQ(l.xnListeAjoute(u"B"), 2) << "equal under the default comparison: after the equal row";
    // A graphic row is placed by the text it shows.
    EXPECT_EQ(l.xnListeAjoute(u"\x1BTR" u"aa"), 1);
    EXPECT_EQ(Lignes(l), (std::vector<std::wstring>{L"a", L"\x1BTR" L"aa", L"b", L"B", L"c"}));
}

TEST(ListeTrie, SortsAndKeepsSelectionAndCurrentRowOnTheirRows) {
    CChampListe l;
    l.SetMultiSelection(true);
    for (const char16_t* s : {u"d", u"b", u"e", u"a", u"c"}) l.xnListeAjoute(s);
    l.xListeSelectPlus(2);  // "e", current row
    l.xListeSelectPlus(4);  // "c"
    l.ListeTrieEx(3, -1);
    EXPECT_EQ(Lignes(l), (std::vector<std::wstring>{L"a", L"b", L"c", L"d", L"e"}));
    EXPECT_EQ(l.nListeSelect(1), 2);
    EXPECT_EQ(l.nListeSelect(2), 4);
    EXPECT_EQ(l.nGetLigneCourante(), 4);
    l.ListeTrieEx(2, -1);
    EXPECT_EQ(Lignes(l), (std::vector<std::wstring>{L"e", L"d", L"c", L"b", L"a"}));
    EXPECT_EQ(l.nGetLigneCourante(), 0);
}

// After the current last row is deleted the current row is the new last
// row, not a row past the end.
TEST(ListeSupprime, CurrentRowStaysInsideTheList) {
    CChampListe l;
    for (const char16_t* s : {u"a", u"b", u"c"}) l.xnListeAjoute(s);
    l.xListeSelectPlus(2);
    EXPECT_TRUE(l.xbListeSupprime(2));
    EXPECT_EQ(l.nGetLigneCourante(), 1);
    EXPECT_EQ(l.nGetValeurPosition(), 1);
    EXPECT_EQ(l.nListeSelectOccurrence(), 0);
    // Without an index and with nothing selected, nothing is deleted.
    EXPECT_FALSE(l.xbListeSupprime(nINDICE_OMIS));
    EXPECT_EQ(l.llListeOccurrence(), 2);
}

TEST(ListeSupprime, WithoutIndexDeletesTheSelectedRows) {
    CChampListe l;
    l.SetMultiSelection(true);
    for (const char16_t* s : {u"a", u"b", u"c", u"d", u"e"}) l.xnListeAjoute(s);
    for (int64_t i : {0, 2, 4}) l.xListeSelectPlus(i);
    EXPECT_TRUE(l.xbListeSupprime(nINDICE_OMIS));
    EXPECT_EQ(Lignes(l), (std::vector<std::wstring>{L"b", L"d"}));
}

TEST(ListeInsere, BeforeTheValuePositionOrAtTheEnd) {
    CChampListe l;
    l.xnListeInsere(u"x", nINDICE_OMIS);  // empty list: appends
    l.xnListeAjoute(u"y");
    l.xnListeInsere(u"z", nINDICE_OMIS);  // no position: appends
    l.xListeSelectPlus(1);
    l.xnListeInsere(u"w", nINDICE_OMIS);
    l.xnListeInsere(u"v", 99);
    EXPECT_EQ(Lignes(l), (std::vector<std::wstring>{L"x", L"w", L"y", L"z", L"v"}));
    EXPECT_EQ(l.nGetLigneCourante(), 2) << "the selected row moved down with the insertion";
}

TEST(SelectionSimple, OneRowSelectedAtATime) {
    CChampListe l;
    for (const char16_t* s : {u"a", u"b", u"c"}) l.xnListeAjoute(s);
    l.xListeSelectPlus(0);
    l.xListeSelectPlus(2);
    EXPECT_EQ(l.nListeSelectOccurrence(), 1);
    EXPECT_EQ(l.nListeSelect(1), 2);
    EXPECT_EQ(l.nListeSelect(2), -1);
    EXPECT_EQ(l.nListeSelect(0), -1);
    l.xListeSelectMoins(nINDICE_OMIS);
    EXPECT_EQ(l.nListeSelectOccurrence(), 0);
    // Turning multi-selection off keeps only the value-position row.
    l.SetMultiSelection(true);
    for (int64_t i : {0, 1, 2}) l.xListeSelectPlus(i);
    l.SetValeurPosition(1);
    l.SetMultiSelection(false);
    EXPECT_EQ(l.nListeSelectOccurrence(), 1);
    EXPECT_TRUE(l.bIsSelected(1));
}

// Bad indices raise their error and change nothing.
TEST(ListeIndices, ErrorsByNumberLeaveTheListUnchanged) {
    CChampListe vide;
    EXPECT_EQ(nErreur([&] { vide.xListeModifie(u"x", 0); }), 10060);
    EXPECT_EQ(nErreur([&] { vide.xbListeSupprime(3); }), 10060);
    CChampListe l;
    for (const char16_t* s : {u"a", u"b"}) l.xnListeAjoute(s);
    struct Cas {
        const char* pszNom;
        std::function<void()> f;
        int nErreur;
    };
    const Cas tab[] = {
        {"delete row 0 (given, not omitted)", [&] { l.xbListeSupprime(-1); }, 10015},
        {"delete past the end", [&] { l.xbListeSupprime(2); }, 10015},
        {"modify past the end", [&] { l.xListeModifie(u"x", 5); }, 10015},
        {"select past the end", [&] { l.xListeSelectPlus(2); }, 10015},
        {"deselect before the start", [&] { l.xListeSelectMoins(-3); }, 10015},
        {"internal check", [&] { l.xVerifieIndice(9, 0); }, 10038},
        {"move from outside", [&] { l.xnListeDeplace(5, 0); }, 10055},
        {"move to outside", [&] { l.xnListeDeplace(0, -1); }, 10055},
    };
    for (const Cas& c : tab) EXPECT_EQ(nErreur(c.f), c.nErreur) << c.pszNom;
    EXPECT_EQ(Lignes(l), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(l.nListeSelectOccurrence(), 0);
}

TEST(ListeAcces, FileAndSourceListsRefuseChanges) {
    for (int32_t nMode : {eACCES_FICHIER, eACCES_SOURCE}) {
        CChampListe l;
        l.EnregistrementModifiable().nModeAcces = nMode;
        EXPECT_EQ(nErreur([&] { l.xnListeAjoute(u"a"); }), 10043);
        EXPECT_EQ(nErreur([&] { l.xnListeInsere(u"a", 0); }), 10043);
        EXPECT_EQ(nErreur([&] { l.xbListeSupprime(0); }), 10043);
        EXPECT_EQ(l.llListeOccurrence(), 0);
    }
}

TEST(ListeDeplace, MovesARowAndTheCurrentRowFollows) {
    CChampListe l;
    for (const char16_t* s : {u"a", u"b", u"c", u"d", u"e", u"f"}) l.xnListeAjoute(s);
    l.xListeSelectPlus(3);
    EXPECT_EQ(l.xnListeDeplace(1, 4), 4);
    EXPECT_EQ(Lignes(l), (std::vector<std::wstring>{L"a", L"c", L"d", L"e", L"b", L"f"}));
    EXPECT_EQ(l.nGetLigneCourante(), 2);
    EXPECT_TRUE(l.bIsSelected(2));
}

} // namespace
