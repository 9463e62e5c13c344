// The list box's own record against bytes written by hand, and its keys in
// the compiler: the fixture's rows, stored values, sort and selection reach
// the list the module reads, and mistakes are reported where they are.
#include "Binaires.h"
#include "Octets.h"
#include "conteneur/CConteneurProjet.h"
#include "controls/core/Archive.h"
#include "controls/lists/CChampListe.h"
#include "windows/CFenPrincipale.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace kvoctets;

namespace {

namespace fs = std::filesystem;

// A list filled from a data source, in multi-selection, not sorted, with
// its items, a sort option, stored values searched, rows of 22 pixels and
// two rows, the second selected. Strings are marked UTF-8: FFCE88F1, the
// length L (bytes + 13), the bytes, a zero, FEED98E1.
const Octets LISTE_624 = Hex(
    "70020000"                                                          //   0 version 624
    "67000000"                                                          //   4 declared size, from this word: 103
    "FFCE88F1 10000000 4E6F6D 00 FEED98E1"                              //   8 displayed item "Nom"
    "FFCE88F1 17000000 436F6465506F7374616C 00 FEED98E1"                //  24 stored item "CodePostal"
    "02000000"                                                          //  47 access: data source
    "01000000"                                                          //  51 multi-selection
    "00000000"                                                          //  55 not sorted
    "03000001"                                                          //  59 sort option 0x01000003
    "01000000"                                                          //  63 searches compare stored values
    "16000000"                                                          //  67 row height 22
    "FFCE88F1 20000000 5061726973 1B4B 3735303030 1B4B 0A 4C796F6E 00 FEED98E1"  //  71 "Paris" ESC K "75000" ESC K LF "Lyon"
    "01000000"                                                          // 103 selected row (0-based): 1
);

STListe Lit(const Octets& o, size_t* pnPosition = nullptr) {
    CKVBuffer b(o.data(), o.size());
    STListe r;
    xLitEnregistrement(b, r);
    if (pnPosition) *pnPosition = b.nGetPosition();
    return r;
}

Octets Ecrit(STListe r) {
    CKVBuffer b;
    EcritEnregistrement(b, r);
    return b.Octets();
}

TEST(EnregistrementListe, HandWrittenBytesReadAndWrittenBack) {
    size_t nPos = 0;
    const STListe r = Lit(LISTE_624, &nPos);
    EXPECT_EQ(nPos, LISTE_624.size());
    EXPECT_EQ(r.nVersion, 624u);
    EXPECT_EQ(r.sRubriqueAffichee, L"Nom");
    EXPECT_EQ(r.sRubriqueMemorisee, L"CodePostal");
    EXPECT_EQ(r.nModeAcces, eACCES_SOURCE);
    EXPECT_TRUE(r.bMultiSelection);
    EXPECT_FALSE(r.bTriee);
    EXPECT_EQ(r.nOptionTri, 0x01000003);
    EXPECT_TRUE(r.bValeurMemorisee);
    EXPECT_EQ(r.nHauteurLigne, 22);
    EXPECT_EQ(r.sContenuInitial, L"Paris\x1BK75000\x1BK\nLyon");
    EXPECT_EQ(r.nSelectionInitiale, 1);
    EXPECT_EQ(Ecrit(r), LISTE_624);
}

// Older records carry no declared size and only the fields of their
// version; the rest keep their defaults. A byte of the next record follows
// each one and is not read.
TEST(EnregistrementListe, OlderVersionsReadTheirOwnFieldsOnly) {
    struct Cas {
        uint32_t nVersion;
        const char* pszCorps;  // after the version word
        const wchar_t* pszAffichee;
        int32_t nModeAcces;
        bool bMulti, bTriee;
        int32_t nOptionTri;
        bool bValeurMemorisee;
        int32_t nHauteurLigne;
    } tab[] = {
        // the two items only
        {602, "FFCE88F1 0E000000 41 00 FEED98E1  00", L"A", 0, false, false, -1, false, 0},
        // + access
        {606, "00 00  01000000", L"", 1, false, false, -1, false, 0},
        // + multi-selection, sorted
        {607, "00 00  00000000  00000000 01000000", L"", 0, false, true, -1, false, 0},
        // + sort option (from 611)
        {614, "00 00  00000000  01000000 01000000  03000000", L"", 0, true, true, 3, false, 0},
        // + stored values (615), row height (620); no rows yet
        {623, "00 00  02000000  00000000 00000000  FFFFFFFF  01000000  20000000", L"", 2, false, false, -1, true, 32},
    };
    for (const Cas& c : tab) {
        SCOPED_TRACE(c.nVersion);
        const Octets o = Hex(Le32(c.nVersion) + c.pszCorps);
        size_t nPos = 0;
        const STListe r = Lit(o + Octets{0xAB}, &nPos);
        EXPECT_EQ(nPos, o.size());
        EXPECT_EQ(r.nVersion, c.nVersion);
        EXPECT_EQ(r.sRubriqueAffichee, c.pszAffichee);
        EXPECT_EQ(r.sRubriqueMemorisee, L"");
        EXPECT_EQ(r.nModeAcces, c.nModeAcces);
        EXPECT_EQ(r.bMultiSelection, c.bMulti);
        EXPECT_EQ(r.bTriee, c.bTriee);
        EXPECT_EQ(r.nOptionTri, c.nOptionTri);
        EXPECT_EQ(r.bValeurMemorisee, c.bValeurMemorisee);
        EXPECT_EQ(r.nHauteurLigne, c.nHauteurLigne);
        EXPECT_EQ(r.sContenuInitial, L"");
        EXPECT_EQ(r.nSelectionInitiale, -1);
        EXPECT_EQ(Ecrit(r), o) << "written back in its own version";
    }
}

// A newer writer's fields after the known ones are skipped up to the
// declared end.
TEST(EnregistrementListe, NewerRecordReadUpToItsDeclaredEnd) {
    Octets o = LISTE_624 + Hex("DEADBEEF");
    Remplace(o, 0, 711);
    Remplace(o, 4, 107);
    size_t nPos = 0;
    const STListe r = Lit(o + Octets{0xAB}, &nPos);
    EXPECT_EQ(nPos, o.size());
    EXPECT_EQ(r.nVersion, 711u);
    EXPECT_EQ(r.sContenuInitial, L"Paris\x1BK75000\x1BK\nLyon");
    EXPECT_EQ(r.nSelectionInitiale, 1);
}

TEST(EnregistrementListe, RefusedRecords) {
    const Octets v607 = Hex("5F020000 00 00 00000000 00000000 01000000");
    auto version = [](Octets o, uint32_t n) {
        Remplace(o, 0, n);
        return o;
    };
    auto taille = [](Octets o, uint32_t n) {
        Remplace(o, 4, n);
        return o;
    };
    struct Cas {
        const char* pszNom;
        Octets o;
        int nErreur;
    } tab[] = {
        {"version 601", version(v607, 601), 10014},
        {"version 712", version(LISTE_624, 712), 10084},
        {"624 cut short", Octets(LISTE_624.begin(), LISTE_624.end() - 1), 10011},
        {"607 cut short", Octets(v607.begin(), v607.end() - 2), 10011},
        {"fields past the declared size", taille(LISTE_624, 99), 10011},
    };
    for (const Cas& c : tab) {
        SCOPED_TRACE(c.pszNom);
        try {
            Lit(c.o);
            ADD_FAILURE() << "read without error";
        } catch (const CXError& e) {
            EXPECT_EQ(e.nGetErreur(), c.nErreur);
        }
    }
}

// Values a list cannot have are read as the default.
TEST(EnregistrementListe, UnknownValuesReadAsTheDefault) {
    struct Cas {
        size_t nOffset;
        uint32_t nValeur;
        int32_t STListe::*pChamp;
        int32_t nLu;
    } tab[] = {
        {47, 3, &STListe::nModeAcces, eACCES_MEMOIRE},
        {47, 0xFFFFFFFF, &STListe::nModeAcces, eACCES_MEMOIRE},
        {67, 1000, &STListe::nHauteurLigne, 1000},
        {67, 1001, &STListe::nHauteurLigne, 0},
        {67, 0xFFFFFFFF, &STListe::nHauteurLigne, 0},
    };
    for (const Cas& c : tab) {
        SCOPED_TRACE(std::to_string(c.nOffset) + " = " + std::to_string(c.nValeur));
        Octets o = LISTE_624;
        Remplace(o, c.nOffset, c.nValeur);
        EXPECT_EQ(Lit(o).*c.pChamp, c.nLu);
    }
}

// ------------------------------------------------------------------ kvc

// Runs kvc with its arguments; its exit code, what it wrote on stdout and
// on stderr.
int nKvc(const std::string& sArguments, std::string& sSortie, std::string& sErreurs) {
    const std::string sRep = kvtest::RepertoireTemporaire();
    std::string sCommande = "'" + kvtest::CheminBinaire("kvc") + "' " + sArguments + " > '" + sRep + "/out' 2> '" +
                            sRep + "/err'";
    int n = std::system(sCommande.c_str());
    auto lit = [](const std::string& sFichier) {
        std::ifstream f(sFichier);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    sSortie = lit(sRep + "/out");
    sErreurs = lit(sRep + "/err");
    return WIFEXITED(n) ? WEXITSTATUS(n) : -1;
}

int nCompile(const std::string& sProjet, const std::string& sKvp, std::string& sErreurs) {
    std::string sSortie;
    return nKvc("'" + sProjet + "' -o '" + sKvp + "'", sSortie, sErreurs);
}

// A window of the compiled fixture, read by the module's own reader.
struct FenetreLue {
    CFenPrincipale* f = new CFenPrincipale(L"");
    ~FenetreLue() { f->nRelease(); }
    CChampListe* Liste(const wchar_t* pszNom) { return dynamic_cast<CChampListe*>(f->pclGetChampFromName(pszNom)); }
};

TEST(ListeKvc, FixtureRowsReachTheList) {
    const std::string sSortie = kvtest::RepertoireTemporaire() + "/listes.kvp";
    std::string sErreurs;
    ASSERT_EQ(nCompile(kvtest::CheminFixture("lists"), sSortie, sErreurs), 0) << sErreurs;
    EXPECT_EQ(sErreurs, "") << "the fixture compiles without a word";
    CConteneurProjet c;
    ASSERT_TRUE(c.bOuvre(sSortie)) << c.sGetErreur();
    std::vector<uint8_t> tab;
    ASSERT_EQ(c.eLitDescription("FEN_Listes", eTYPE_DESCRIPTION_FENETRE, tab), eLECTURE_OK);
    FenetreLue lue;
    CKVBuffer b(tab.data(), tab.size());
    lue.f->xCree(b);

    // Rows as written, stored values after their texts, the second selected.
    CChampListe* villes = lue.Liste(L"LST_Villes");
    ASSERT_NE(villes, nullptr);
    const STListe& v = villes->Enregistrement();
    EXPECT_EQ(v.sContenuInitial,
              L"Paris\x1BK75000\x1BK\nLyon\x1BK69000\x1BK\nNantes\nCaf\u00E9\x1BK" L"a\\\\b\\nc\x1BK\n\n");
    EXPECT_TRUE(v.bValeurMemorisee);
    EXPECT_FALSE(v.bTriee);
    EXPECT_EQ(v.nSelectionInitiale, 1);
    ASSERT_EQ(villes->llListeOccurrence(), 5);
    const struct {
        const wchar_t* pszAffiche;
        const wchar_t* pszValeur;
    } lignes[] = {{L"Paris", L"75000"}, {L"Lyon", L"69000"}, {L"Nantes", L"Nantes"}, {L"Caf\u00E9", L"a\\b\nc"}, {L"", L""}};
    for (int64_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(villes->sTexteAfficheLigne(i), lignes[i].pszAffiche);
        EXPECT_EQ(villes->sValeurMemoriseeLigne(i), lignes[i].pszValeur);
        EXPECT_EQ(villes->bIsSelected(i), i == 1);
    }
    EXPECT_EQ(villes->nListeCherche(u"69000", nCHERCHE_EXACT | nCHERCHE_TRIM, 0), 1) << "found by its stored value";

    // Sorted in the list's order, with its option, several rows selectable.
    CChampListe* fruits = lue.Liste(L"LST_Fruits");
    ASSERT_NE(fruits, nullptr);
    const STListe& f = fruits->Enregistrement();
    EXPECT_TRUE(f.bTriee);
    EXPECT_EQ(f.nOptionTri, 0x1000003);
    EXPECT_TRUE(f.bMultiSelection);
    EXPECT_FALSE(f.bValeurMemorisee);
    EXPECT_EQ(f.nHauteurLigne, 20);
    EXPECT_EQ(f.nSelectionInitiale, -1);
    ASSERT_EQ(fruits->llListeOccurrence(), 3);
    EXPECT_EQ(fruits->sTexteLigne(0), L"Apple");
    EXPECT_EQ(fruits->sTexteLigne(1), L"Banana");
    EXPECT_EQ(fruits->sTexteLigne(2), L"Pear");
    EXPECT_EQ(fruits->nListeSelectOccurrence(), 0);

    CChampListe* clients = lue.Liste(L"LST_Clients");
    ASSERT_NE(clients, nullptr);
    const STListe& k = clients->Enregistrement();
    EXPECT_EQ(k.nModeAcces, eACCES_FICHIER);
    EXPECT_EQ(k.sRubriqueAffichee, L"CLIENT.Nom");
    EXPECT_EQ(k.sRubriqueMemorisee, L"CLIENT.Id");
    EXPECT_EQ(k.sContenuInitial, L"");

    // The dump prints the list's own record by its fields' names.
    std::string sDump;
    ASSERT_EQ(nKvc("dump '" + sSortie + "' FEN_Listes", sDump, sErreurs), 0) << sErreurs;
    for (const char* psz : {"List = { version 624, declared size ", "stored_value_mode = true\n",
                            "initial_selection = 1\n", "sort_option = 16777219\n", "access_mode = 1\n",
                            "displayed_item = \"CLIENT.Nom\"\n", "initial_rows = \"Paris"})
        EXPECT_NE(sDump.find(psz), std::string::npos) << psz << "\n" << sDump;
}

TEST(ListeKvc, MistakesReportedWhereTheyAre) {
    const std::string LST = "window: FEN_A\nsize: [200, 100]\ncontrols:\n  - list: LST_A\n    at: [0, 0, 80, 60]\n";
    struct Cas {
        std::string sCles;      // line 6 on
        const char* pszPlace;   // line:column
        const char* pszMessage;
    };
    const Cas tabCas[] = {
        {"    rows: Paris\n", "6:11", "'rows' needs a list of rows"},
        {"    rows: [[a]]\n", "6:12", "a row of 'rows' is a text or {text: ..., value: ...}"},
        {"    rows: [\"a\\nb\"]\n", "6:12", "a row of 'rows' is one line"},
        {"    rows:\n      - {text: Paris, valeur: 75000}\n", "7:23",
         "unknown key 'valeur' in a row of 'rows' (did you mean 'value'?)"},
        {"    rows:\n      - {value: 75000}\n", "7:9", "a row written as a mapping needs 'text'"},
        {"    rows: [a, b]\n    selected: 3\n", "7:15", "'selected' must be a row of 'rows', between 1 and 2 (not 3)"},
        {"    rows: [a, b]\n    selected: 0\n", "7:15", "'selected' must be a row of 'rows', between 1 and 2 (not 0)"},
        {"    selected: 1\n", "6:15", "'selected' names a row of 'rows', and the list has none"},
        {"    rows: [a]\n    selected: first\n", "7:15", "'selected' needs a whole number"},
        {"    sorted: yes\n", "6:13", "'sorted' needs true or false"},
        {"    stored_values: 1\n", "6:20", "'stored_values' needs true or false"},
        {"    row_height: 1001\n", "6:17", "'row_height' must be between 0 and 1000 (not 1001)"},
        {"    access: disk\n", "6:13", "'access' is one of: memory, file, source (not 'disk')"},
        {"    access: file\n    rows: [a]\n", "7:5", "'rows' is for a list in memory"},
        {"    stored_item: CLIENT.Id\n", "6:5", "'stored_item' is for a list linked to a file or a data source"},
        {"    sort: true\n", "6:5", "unknown key 'sort' in list LST_A (did you mean 'sorted'?)"},
    };
    const std::string sRep = kvtest::RepertoireTemporaire();
    int i = 0;
    for (const auto& c : tabCas) {
        SCOPED_TRACE(c.sCles);
        const std::string sProjet = sRep + "/p" + std::to_string(i++);
        fs::create_directory(sProjet);
        std::ofstream(sProjet + "/project.yaml") << "name: P\nfirst_window: FEN_A\n";
        std::ofstream(sProjet + "/a.yaml") << LST + c.sCles;
        const std::string sSortie = sRep + "/p.kvp";
        std::string sErreurs;
        EXPECT_EQ(nCompile(sProjet, sSortie, sErreurs), 1);
        const std::string sAttendu = sProjet + "/a.yaml:" + c.pszPlace + ": error: " + c.pszMessage;
        EXPECT_NE(sErreurs.find(sAttendu), std::string::npos) << sAttendu << "\n" << sErreurs;
        EXPECT_FALSE(fs::exists(sSortie));
    }
}

} // namespace
