// The row store: rows follow every mutation, the indices the owner
// remembers follow their rows, the selection count stays exact, and the
// sort orders what a comparison says.
#include "controls/lists/CStockLignes.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

std::u16string T(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string S(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// A store holding rows "0", "1", ... "n-1".
void Remplit(CStockLignes& st, int n) {
    for (int i = 0; i < n; ++i) st.nAjoute(T(std::to_string(i)));
}

std::vector<std::string> Lignes(const CStockLignes& st) {
    std::vector<std::string> v;
    for (int64_t i = 0; i < st.nNombre(); ++i) v.push_back(S(st.Donnees(i)));
    return v;
}

// Selects the rows, then deletes the selected rows.
void Selection(CStockLignes& st, std::initializer_list<int64_t> l) {
    for (int64_t n : l) st.Selectionne(n, true);
    EXPECT_EQ(st.nSupprimeSelectionnees(), static_cast<int64_t>(l.size()));
    EXPECT_EQ(st.nNbSelectionnees(), 0);
}

struct CasIndice {
    const char* pszNom;
    eSUIVI_SUPPRESSION eSuivi;
    int64_t nAvant;
    std::function<void(CStockLignes&)> fnChange;
    int64_t nApres;
};

class IndicesRetenus : public ::testing::TestWithParam<CasIndice> {};

// Every mutation adjusts a remembered index through the one helper: the
// row it named is still the row it names, and it never points past the end.
TEST_P(IndicesRetenus, FollowTheirRow) {
    const CasIndice& c = GetParam();
    CStockLignes st;
    Remplit(st, 6);
    int64_t n = c.nAvant;
    st.Suit(n, c.eSuivi);
    c.fnChange(st);
    EXPECT_EQ(n, c.nApres);
    if (n >= 0) EXPECT_LT(n, st.nNombre());
    // The index still names the row it named when that row survives.
    if (n >= 0 && c.nAvant >= 0 && c.eSuivi == eSUIVI_SUPPRESSION::AUCUNE) EXPECT_EQ(S(st.Donnees(n)), std::to_string(c.nAvant));
}

const auto SUIVANTE = eSUIVI_SUPPRESSION::LIGNE_SUIVANTE;
const auto AUCUNE = eSUIVI_SUPPRESSION::AUCUNE;

INSTANTIATE_TEST_SUITE_P(
    Mutations, IndicesRetenus,
    ::testing::Values(
        CasIndice{"InsertBefore", SUIVANTE, 3, [](CStockLignes& s) { s.nInsere(1, u"x"); }, 4},
        CasIndice{"InsertAt", AUCUNE, 3, [](CStockLignes& s) { s.nInsere(3, u"x"); }, 4},
        CasIndice{"InsertAfter", AUCUNE, 3, [](CStockLignes& s) { s.nInsere(4, u"x"); }, 3},
        CasIndice{"InsertNegativeGoesFirst", AUCUNE, 0, [](CStockLignes& s) { s.nInsere(-5, u"x"); }, 1},
        CasIndice{"InsertPastEndAppends", AUCUNE, 5, [](CStockLignes& s) { s.nInsere(99, u"x"); }, 5},
        CasIndice{"NoneStaysNone", SUIVANTE, -1, [](CStockLignes& s) { s.nInsere(0, u"x"); }, -1},
        CasIndice{"DeleteBefore", AUCUNE, 3, [](CStockLignes& s) { s.Supprime(0); }, 2},
        CasIndice{"DeleteAfter", AUCUNE, 3, [](CStockLignes& s) { s.Supprime(5); }, 3},
        CasIndice{"DeleteItsRowNone", AUCUNE, 3, [](CStockLignes& s) { s.Supprime(3); }, -1},
        CasIndice{"DeleteItsRowNext", SUIVANTE, 3, [](CStockLignes& s) { s.Supprime(3); }, 3},
        // The current last row deleted: the new last row, never past the end.
        CasIndice{"DeleteLastRowCurrent", SUIVANTE, 5, [](CStockLignes& s) { s.Supprime(5); }, 4},
        CasIndice{"DeleteOnlyRow", SUIVANTE, 0,
                  [](CStockLignes& s) {
                      for (int i = 5; i >= 1; --i) s.Supprime(i);
                      s.Supprime(0);
                  },
                  -1},
        CasIndice{"DeleteAll", SUIVANTE, 2, [](CStockLignes& s) { s.SupprimeTout(); }, -1},
        // Deleting the selected rows in one pass.
        CasIndice{"DeleteSelectedBefore", AUCUNE, 3, [](CStockLignes& s) { Selection(s, {0, 2}); }, 1},
        CasIndice{"DeleteSelectedItsRowNone", AUCUNE, 3, [](CStockLignes& s) { Selection(s, {1, 3}); }, -1},
        CasIndice{"DeleteSelectedItsRowNext", SUIVANTE, 3, [](CStockLignes& s) { Selection(s, {3, 4}); }, 3},
        CasIndice{"DeleteSelectedLastRows", SUIVANTE, 5, [](CStockLignes& s) { Selection(s, {4, 5}); }, 3},
        CasIndice{"DeleteSelectedOne", AUCUNE, 4, [](CStockLignes& s) { Selection(s, {2}); }, 3},
        // Moving row 2 to 5 turns 4 into 3 and 2 into 5; 5 to 2 the reverse.
        CasIndice{"MoveDownBetween", AUCUNE, 4, [](CStockLignes& s) { s.Deplace(2, 5); }, 3},
        CasIndice{"MoveDownItself", AUCUNE, 2, [](CStockLignes& s) { s.Deplace(2, 5); }, 5},
        CasIndice{"MoveDownTarget", AUCUNE, 5, [](CStockLignes& s) { s.Deplace(2, 5); }, 4},
        CasIndice{"MoveUpBetween", AUCUNE, 3, [](CStockLignes& s) { s.Deplace(5, 2); }, 4},
        CasIndice{"MoveUpItself", AUCUNE, 5, [](CStockLignes& s) { s.Deplace(5, 2); }, 2},
        CasIndice{"MoveOutside", AUCUNE, 1, [](CStockLignes& s) { s.Deplace(5, 2); }, 1},
        CasIndice{"SwapA", AUCUNE, 1, [](CStockLignes& s) { s.Echange(1, 4); }, 4},
        CasIndice{"SwapB", AUCUNE, 4, [](CStockLignes& s) { s.Echange(1, 4); }, 1},
        CasIndice{"SwapOther", AUCUNE, 2, [](CStockLignes& s) { s.Echange(1, 4); }, 2},
        // Sorting in reverse: row 1 ends at 4.
        CasIndice{"Sort", AUCUNE, 1,
                  [](CStockLignes& s) {
                      s.Trie([&](int64_t a, int64_t b) { return -S(s.Donnees(a)).compare(S(s.Donnees(b))); });
                  },
                  4}),
    [](const ::testing::TestParamInfo<CasIndice>& i) { return std::string(i.param.pszNom); });

TEST(StockLignes, RowsFollowMutationsAndSelectionCountStaysExact) {
    CStockLignes st;
    Remplit(st, 4);
    st.Selectionne(1, true);
    st.Selectionne(3, true);
    st.Selectionne(3, true);  // twice: counted once
    EXPECT_EQ(st.nNbSelectionnees(), 2);
    st.Deplace(3, 0);  // the selection moves with its row
    EXPECT_EQ(Lignes(st), (std::vector<std::string>{"3", "0", "1", "2"}));
    EXPECT_TRUE(st.bSelectionnee(0));
    EXPECT_EQ(st.nSelectionnee(1), 0);
    EXPECT_EQ(st.nSelectionnee(2), 2);
    EXPECT_EQ(st.nSelectionnee(3), -1);
    st.Supprime(0);
    EXPECT_EQ(st.nNbSelectionnees(), 1);
    st.Modifie(1, u"one");
    EXPECT_TRUE(st.bSelectionnee(1)) << "a modified row keeps its flags";
    EXPECT_EQ(Lignes(st), (std::vector<std::string>{"0", "one", "2"}));
    st.SupprimeTout();
    EXPECT_EQ(st.nNbSelectionnees(), 0);
    EXPECT_TRUE(st.bVide());
    // Out of range: nothing changes, nothing breaks.
    st.Supprime(0);
    st.Modifie(-1, u"x");
    st.Deplace(0, 3);
    st.Selectionne(7, true);
    EXPECT_EQ(st.nNbSelectionnees(), 0);
}

// Rows keep their texts through many replacements and deletions, which
// compact the arena behind them.
// Many separate runs of selected rows go in one pass; the remembered rows
// follow as they do when the runs go one by one.
TEST(StockLignes, ManySelectedRunsDeletedInOnePass) {
    CStockLignes st;
    Remplit(st, 300);
    for (int64_t i = 0; i < 300; i += 2) st.Selectionne(i, true);
    int64_t nSurvit = 151, nSuivante = 150, nAucune = 150, nDerniere = 298;
    st.Suit(nSurvit, AUCUNE);
    st.Suit(nSuivante, SUIVANTE);
    st.Suit(nAucune, AUCUNE);
    st.Suit(nDerniere, SUIVANTE);
    EXPECT_EQ(st.nSupprimeSelectionnees(), 150);
    ASSERT_EQ(st.nNombre(), 150);
    for (int64_t i = 0; i < 150; ++i) ASSERT_EQ(S(st.Donnees(i)), std::to_string(2 * i + 1));
    EXPECT_EQ(nSurvit, 75);
    EXPECT_EQ(nSuivante, 75) << "the row after the deleted one";
    EXPECT_EQ(nAucune, -1);
    EXPECT_EQ(nDerniere, 149);
    EXPECT_EQ(st.nNbSelectionnees(), 0);
}

// Ranks asked in turn, and again after the selection changes.
TEST(StockLignes, SelectedRanksFollowChanges) {
    CStockLignes st;
    Remplit(st, 10);
    for (int64_t n : {1, 4, 7, 8}) st.Selectionne(n, true);
    for (int64_t r = 1; r <= 4; ++r) EXPECT_EQ(st.nSelectionnee(r), (std::vector<int64_t>{1, 4, 7, 8}[r - 1]));
    st.Selectionne(4, false);
    EXPECT_EQ(st.nSelectionnee(2), 7);
    st.nInsere(0, u"x");
    EXPECT_EQ(st.nSelectionnee(1), 2);
    EXPECT_EQ(st.nSelectionnee(3), 9);
    st.Deplace(9, 0);
    EXPECT_EQ(st.nSelectionnee(1), 0);
    st.SelectionneTout(true);
    EXPECT_EQ(st.nNbSelectionnees(), 11);
    EXPECT_EQ(st.nSelectionnee(11), 10);
    EXPECT_EQ(st.nSupprimeSelectionnees(), 11);
    EXPECT_TRUE(st.bVide());
}

TEST(StockLignes, TextsSurviveCompaction) {
    CStockLignes st;
    std::vector<std::string> attendu;
    for (int i = 0; i < 3000; ++i) {
        std::string s(200 + i % 50, static_cast<char>('a' + i % 26));
        s += std::to_string(i);
        st.nAjoute(T(s));
        attendu.push_back(s);
    }
    for (int tour = 0; tour < 5; ++tour)
        for (int i = 0; i < 3000; i += 2) {
            std::string s = "r" + std::to_string(tour) + "_" + std::to_string(i);
            st.Modifie(i, T(s));
            attendu[i] = s;
        }
    for (int i = 2999; i >= 0; i -= 3) {
        st.Supprime(i);
        attendu.erase(attendu.begin() + i);
    }
    st.nInsere(0, u"");
    attendu.insert(attendu.begin(), "");
    EXPECT_EQ(Lignes(st), attendu);
    EXPECT_LT(st.nOctetsUtilises(), 4u * 1024 * 1024) << "dead space is reclaimed";
}

// The quicksort orders like std::sort for every size around its insertion
// sort threshold and on many equal keys, and keeps the store consistent.
TEST(StockLignes, SortOrdersLikeStdSort) {
    std::mt19937 g(42);
    for (int n : {0, 1, 2, 3, 7, 8, 9, 50, 1000}) {
        for (int nCles : {3, 1000000}) {
            CStockLignes st;
            std::vector<std::string> v;
            for (int i = 0; i < n; ++i) {
                std::string s = std::to_string(g() % nCles);
                v.push_back(s);
                st.nAjoute(T(s), i % 4 == 0 ? dwLIGNE_SELECTIONNEE : 0);
            }
            const int64_t nSel = st.nNbSelectionnees();
            st.Trie([&](int64_t a, int64_t b) { return S(st.Donnees(a)).compare(S(st.Donnees(b))); });
            std::sort(v.begin(), v.end());
            EXPECT_EQ(Lignes(st), v) << n << " rows, " << nCles << " keys";
            EXPECT_EQ(st.nNbSelectionnees(), nSel);
        }
    }
}

TEST(StockLignes, SortedPositionGoesAfterEqualRows) {
    CStockLignes st;
    for (const char* s : {"a", "c", "c", "e"}) st.nAjoute(T(s));
    auto Position = [&](const std::string& x) {
        return st.nPositionTriee([&](int64_t k) { return x.compare(S(st.Donnees(k))); });
    };
    EXPECT_EQ(Position("0"), 0);
    EXPECT_EQ(Position("b"), 1);
    EXPECT_EQ(Position("c"), 3);
    EXPECT_EQ(Position("z"), 4);
}

// An observer hears one pair per change, with the rows concerned.
TEST(StockLignes, ObserverHearsEachChangeOnce) {
    struct Journal : IObservateurLignes {
        std::string s;
        void AvantInsertion(int64_t i, int64_t n) override { s += "+" + std::to_string(i) + "x" + std::to_string(n); }
        void ApresInsertion() override { s += ";"; }
        void AvantSuppression(int64_t a, int64_t b) override { s += "-" + std::to_string(a) + ":" + std::to_string(b); }
        void ApresSuppression() override { s += ";"; }
        void AvantDeplacement(int64_t a, int64_t b) override { s += ">" + std::to_string(a) + ":" + std::to_string(b); }
        void ApresDeplacement() override { s += ";"; }
        void AvantReorganisation() override { s += "R"; }
        void ApresReorganisation() override { s += ";"; }
        void LigneModifiee(int64_t i) override { s += "m" + std::to_string(i) + ";"; }
    } j;
    CStockLignes st;
    st.SetObservateur(&j);
    st.nAjoute(u"b");
    st.nInsere(0, u"a");
    st.Modifie(1, u"B");
    st.Deplace(0, 1);
    st.Selectionne(0, true);
    st.Supprime(1);
    st.Trie([](int64_t, int64_t) { return 0; });  // one row: nothing to sort
    st.SupprimeTout();
    EXPECT_EQ(j.s, "+0x1;+0x1;m1;>0:1;m0;-1:1;R;");
}

} // namespace
