// The list functions called from Lua event code on the real module through
// the host, with the host's collation: results, omitted and explicit
// indices, errors by number, and the selection code run by a user's click.
#include "HoteProjet.h"
#include "code/CRunnerLua.h"
#include "conteneur/Identifiants.h"
#include "controls/core/CChamp.h"
#include "controls/lists/CChampListe.h"
#include "kv/types.h"
#include "windows/CFenPrincipale.h"
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QTest>
#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const std::wstring& s) { return std::string(s.begin(), s.end()); }

class ListesLua : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        // The collation of the host is the root one whatever the machine says.
        setenv("LC_ALL", "C", 1);
    }
    void SetUp() override {
        const std::string& sProjet = kvtest::ProjetCompile(KV_SOURCE_DIR "/tests/lists/projet_lua");
        ASSERT_FALSE(sProjet.empty()) << "kvc did not compile tests/lists/projet_lua";
        std::string sErreur;
        ASSERT_TRUE(hote.bDemarre(sProjet, sErreur)) << sErreur;
        lua = static_cast<IRunnerLua*>(hote->piGetRunnerProjet());
        ASSERT_NE(lua, nullptr);
        hote.AppelleFenetre("KSL_OuvreFille_0", L"FEN_L");
        ASSERT_FALSE(hote.Erreur()->bEstErreur()) << Utf8(hote.Erreur()->sGetMessage());
    }
    CChamp* Champ(const wchar_t* pszNom) {
        auto* o = static_cast<CObjetAPCodeOBJ*>(hote.pObjet(pszNom));
        return o ? o->pclCastToChamp() : nullptr;
    }
    // Runs the code as the click code of FEN_L.BTN_T, inside pcall.
    void Execute(const std::string& sCode) {
        const std::string s = "local ok, e = pcall(function() " + sCode + " end) _G.OK = ok _G.E = tostring(e)";
        ASSERT_TRUE(lua->bAjouteCode(nIdentifiantObjet(L"FEN_L.BTN_T"), 18, s, "FEN_L.BTN_T")) << lua->sDerniereErreur();
        CChamp* bouton = Champ(L"FEN_L.BTN_T");
        ASSERT_NE(bouton, nullptr);
        QTest::mouseClick(bouton->pGetWidget(), Qt::LeftButton);
    }
    std::string Globale(const char* pszNom) {
        STValeurHote v;
        if (!lua->bLitGlobale(pszNom, v)) return "<nil>";
        if (v.nType == KS_PSTRW) return Utf8(v.sTexte);
        if (v.nType == KS_BOOL) return v.nEntier ? "true" : "false";
        return std::to_string(v.nEntier);
    }
    std::string Resultat(const std::string& sCode) {
        Execute("_G.R = nil " + sCode);
        EXPECT_EQ(Globale("OK"), "true") << sCode << ": " << Globale("E");
        return Globale("R");
    }
    kvtest::HoteProjet hote;
    IRunnerLua* lua = nullptr;
};

// The rows of a list as one text, "|" between rows.
const char* pszLIGNES =
    "local function lignes(l) local t = {} for i = 1, ListeOccurrence(l) do "
    "ListeSelectPlus(l, i) t[#t + 1] = l.ValeurAffichee end ListeSelectMoins(l) return table.concat(t, '|') end ";

// The list's initialisation code, then its end-of-initialisation code, both
// with the initial rows in place.
TEST_F(ListesLua, InitialisationCodesRunInOrder) { EXPECT_EQ(Globale("INIT"), "init 3, end 3"); }

TEST_F(ListesLua, FunctionsAnswerFromLua) {
    struct Cas {
        const char* pszCode;
        const char* pszAttendu;
    } tab[] = {
        {"_G.R = ListeOccurrence(LST_A)", "3"},
        {"ListeAjoute(LST_A, 'a\\r\\nb\\nc') _G.R = ListeOccurrence(LST_A)", "6"},
        // The host's collation: case is not what orders the rows.
        {"ListeTrie(LST_A) _G.R = lignes(LST_A)", "apple|Mango|zebra"},
        {"ListeTrie(LST_A, false) _G.R = lignes(LST_A)", "zebra|Mango|apple"},
        {"_G.R = ListeCherche(LST_A, 'MANGO')", "3"},
        {"_G.R = ListeCherche(LST_A, 'man', false)", "3"},
        {"_G.R = ListeCherche(LST_A, 'man', true)", "-1"},
        {"_G.R = ListeCherche(LST_A, 'zebra', true, 4)", "-1"},
        {"_G.R = ListeCherche(LST_A, 'apple', true, 0)", "2"},
        // An explicit index is a row; a missing one is the value position.
        {"ListeInsere(LST_A, 'first', 1) _G.R = lignes(LST_A)", "first|zebra|apple|Mango"},
        {"ListeSelectPlus(LST_A, 2) ListeSupprime(LST_A) _G.R = lignes(LST_A)", "zebra|Mango"},
        {"ListeModifie(LST_A, 'ZEBRA', 1) _G.R = lignes(LST_A)", "ZEBRA|apple|Mango"},
        {"_G.R = ListeDeplaceLigne(LST_A, 1, 3) .. ':' .. lignes(LST_A)", "3:apple|Mango|zebra"},
        {"_G.R = ListeDeplaceLigne(LST_A, 1, 3, 0x80000000) .. ':' .. lignes(LST_A)", "3:Mango|apple|zebra"},
        {"ListeSelectPlus(LST_A, 3) _G.R = ListeSelect(LST_A) .. ',' .. ListeSelect(LST_A, 2) .. ',' .. "
         "ListeSelectOccurrence(LST_A)",
         "3,-1,1"},
        {"ListeSupprimeTout(LST_A) _G.R = ListeOccurrence(LST_A) .. ',' .. ListePosition(LST_A)", "0,0"},
        // Sorted list with stored values: added in order, searched by value.
        {"ListeAjoute(LST_V, 'Paris' .. gLien('75000')) ListeAjoute(LST_V, 'Lyon' .. gLien('69000')) "
         "ListeAjoute(LST_V, 'Nantes' .. gLien('44000')) "
         "local n = ListeCherche(LST_V, '69000') ListeSelectPlus(LST_V, n) "
         "_G.R = n .. ':' .. LST_V.ValeurAffichee .. ':' .. LST_V.ValeurMemorisee",
         "1:Lyon:69000"},
        {"ListeAjoute(LST_V, 'x') ListeAjoute(LST_V, 'y') ListeAjoute(LST_V, 'z') ListeSelectPlus(LST_V, 1, 3) "
         "_G.R = ListeSelectOccurrence(LST_V) .. ',' .. ListeSelect(LST_V, 2)",
         "2,3"},
        {"_G.R = LST_A.Occurrence .. ',' .. tostring(LST_V.Triee) .. ',' .. tostring(LST_V.MultiSelection)", "3,true,true"},
    };
    for (const auto& c : tab) {
        SCOPED_TRACE(c.pszCode);
        Execute("ListeSupprimeTout(LST_A) ListeAjoute(LST_A, 'zebra\\napple\\nMango') ListeSupprimeTout(LST_V) "
                "ListeSelectMoins(LST_A)");
        EXPECT_EQ(Resultat(std::string(pszLIGNES) + c.pszCode), c.pszAttendu);
    }
}

TEST_F(ListesLua, ErrorsCarryTheirNumbersAndChangeNothing) {
    struct Cas {
        const char* pszCode;
        const char* pszNumero;
    } tab[] = {
        // Row 0 given explicitly is a bad row, not the selection.
        {"ListeSupprime(LST_A, 0)", "10015"},
        {"ListeSupprime(LST_A, 4)", "10015"},
        {"ListeModifie(LST_A, 'x', -1)", "10015"},
        {"ListeSelectPlus(LST_A, 9)", "10015"},
        {"ListeSelectPlus(LST_V, 1)", "10060"},
        {"ListeSelectPlus(LST_A, 1, 'two')", "10054"},
        {"ListeDeplaceLigne(LST_A, 1, 7)", "10055"},
        {"ListeAjoute(BTN_T, 'x')", "10005"},
        {"ListeOccurrence(BTN_T)", "10005"},
        {"ListeAffiche(LST_A)", "10050"},
    };
    for (const auto& c : tab) {
        SCOPED_TRACE(c.pszCode);
        Execute(c.pszCode);
        EXPECT_EQ(Globale("OK"), "false");
        EXPECT_NE(Globale("E").find(c.pszNumero), std::string::npos) << Globale("E");
    }
    EXPECT_EQ(Resultat(std::string(pszLIGNES) + "_G.R = lignes(LST_A)"), "zebra|apple|Mango");
}

// A remembered list gets its selected row back when its window opens again.
TEST_F(ListesLua, RememberedSelectionComesBack) {
    EXPECT_EQ(Resultat("ListeSelectPlus(LST_M, 3) _G.R = LST_M.Valeur"), "3");
    Execute("Ferme()");
    hote.AppelleFenetre("KSL_OuvreFille_0", L"FEN_L");
    ASSERT_FALSE(hote.Erreur()->bEstErreur()) << Utf8(hote.Erreur()->sGetMessage());
    EXPECT_EQ(Resultat("_G.R = LST_M.Valeur .. ',' .. LST_M.ValeurAffichee"), "3,three");
    EXPECT_EQ(Resultat("_G.R = LST_A.Valeur"), "0") << "a list that is not remembered starts unselected";
}

// A user's click on a row selects it and runs the selection code once.
TEST_F(ListesLua, ClickSelectsAndRunsSelectionCode) {
    auto* l = dynamic_cast<CChampListe*>(Champ(L"FEN_L.LST_A"));
    ASSERT_NE(l, nullptr);
    auto* vue = l->pGetWidget()->findChild<QAbstractItemView*>();
    if (!vue) vue = qobject_cast<QAbstractItemView*>(l->pGetWidget());
    ASSERT_NE(vue, nullptr);
    const QRect r = vue->visualRect(vue->model()->index(1, 0));
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(Globale("J"), " s2");
    EXPECT_EQ(l->nListeSelect(1), 1);
    QTest::keyClick(vue, Qt::Key_Down);
    EXPECT_EQ(Globale("J"), " s2 s3");
}

} // namespace
