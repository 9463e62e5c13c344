// Combo boxes through the real host: the fixture compiled by kvc, the
// module's own functions called through their glue, event code registered
// in the C++ runner, and the user's clicks and keys on the real widgets.
#include "HoteProjet.h"
#include "conteneur/Identifiants.h"
#include "controls/combo/CChampCombo.h"
#include "kv/types.h"
#include "windows/CFenPrincipale.h"
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

namespace {

using JournalCode = std::vector<std::pair<uint64_t, int>>;
using PFN_KSL = int (*)(STKSAppel*, IKSLibrary*, void**);

const std::string& Projet() { return kvtest::ProjetCompile(kvtest::CheminFixture("combo")); }

const uint64_t ID_V = nIdentifiantObjet(L"FEN_C.COMBO_V");
const uint64_t ID_E = nIdentifiantObjet(L"FEN_C.COMBO_E");
const uint64_t ID_X = nIdentifiantObjet(L"FEN_C.BTN_X");

class ComboHote : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Projet().empty()) << "kvc did not compile the fixture";
        std::string sErreur;
        ASSERT_TRUE(hote.bDemarre(Projet(), sErreur)) << sErreur;
        runner = hote->piGetRunnerCPP();
        hote->SetRunner(runner);
        hote.AppelleFenetre("KSL_OuvreFille_0", L"FEN_C");
        f = static_cast<CFenPrincipale*>(hote->piGetExe()->pIGetFenetreFromName(L"FEN_C"));
        ASSERT_TRUE(f && f->pGetWidget());
        f->pGetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f->pGetWidget()));
        runner->ViderJournal();
    }

    CChampCombo* Combo(const wchar_t* pszNom) { return static_cast<CChampCombo*>(f->pclGetChampFromName(pszNom)); }
    static QComboBox* Vue(CChampCombo* c) { return qobject_cast<QComboBox*>(c->pGetWidget()); }
    static bool bOuvert(CChampCombo* c) { return Vue(c)->view()->isVisible(); }
    CObjetAPCodeOBJ* Objet(const wchar_t* pszNom) { return static_cast<CObjetAPCodeOBJ*>(hote.pObjet(pszNom)); }
    // A function of one object argument, as the program calls it.
    STSlotAppel Appelle(const char* pszGlue, const wchar_t* pszObjet) {
        CObjetAPCodeOBJ* o = Objet(pszObjet);
        return hote.Appelle(pszGlue, {&o});
    }
    int64_t nListeSelect(const wchar_t* pszObjet, int64_t nRang) {
        CObjetAPCodeOBJ* o = Objet(pszObjet);
        return hote.Appelle("KSL_ListeSelect_1", {&o, &nRang}).stResultat.nEntier;
    }
    static void Touche(QWidget* w, Qt::Key k) {
        QTest::keyClick(w, k);
        QCoreApplication::processEvents();
    }

    kvtest::HoteProjet hote;
    IRunnerCPP* runner = nullptr;
    CFenPrincipale* f = nullptr;
};

// The combo's functions on objects that are not combo boxes.
TEST_F(ComboHote, OpenAndCloseRefuseWhatIsNoCombo) {
    for (const char* pszGlue : {"KSL_ComboOuvre_0", "KSL_ComboFerme_0"})
        for (const wchar_t* pszNom : {L"FEN_C.BTN_X", L"FEN_C.LST_L", L"FEN_C"}) {
            Appelle(pszGlue, pszNom);
            ASSERT_TRUE(hote.Erreur()->bEstErreur()) << pszGlue;
            EXPECT_EQ(hote.Erreur()->nGetErreur(), 10008) << pszGlue;
            ASSERT_FALSE(hote.Erreur()->tabGetArgs().empty());
            EXPECT_EQ(hote.Erreur()->tabGetArgs()[0], std::wstring(pszNom)) << pszGlue;
        }
    EXPECT_TRUE(runner->Journal().empty());
}

// ComboOuvre runs the opening code and shows the drop-down once; ComboFerme
// closes it and runs the closing code once.
TEST_F(ComboHote, OpenAndCloseRunTheirCodeOnce) {
    CChampCombo* c = Combo(L"COMBO_V");
    bool bOuvertPendantLeCode = true;
    runner->Enregistre(ID_V, 116, [&](const STExecutionCode&) {
        bOuvertPendantLeCode = bOuvert(c);
        return 0;
    });
    Appelle("KSL_ComboOuvre_0", L"FEN_C.COMBO_V");
    EXPECT_FALSE(hote.Erreur()->bEstErreur());
    EXPECT_FALSE(bOuvertPendantLeCode) << "the opening code runs before the drop-down shows";
    EXPECT_TRUE(bOuvert(c));
    EXPECT_TRUE(c->bEstDeroule());
    Appelle("KSL_ComboOuvre_0", L"FEN_C.COMBO_V");
    EXPECT_EQ(runner->Journal(), (JournalCode{{ID_V, 116}}));

    Appelle("KSL_ComboFerme_0", L"FEN_C.COMBO_V");
    Appelle("KSL_ComboFerme_0", L"FEN_C.COMBO_V");
    EXPECT_FALSE(bOuvert(c));
    EXPECT_EQ(runner->Journal(), (JournalCode{{ID_V, 116}, {ID_V, 117}}));
}

// What the user does with the drop-down of COMBO_V (Paris, Lyon, Nantes;
// Lyon selected) once a click opened it: the opening code first; on
// choosing an entry the selection code, the modification code when the
// entry changed, and the closing code last, which reads the entry chosen.
// Closing without a choice runs the closing code alone.
struct CasDeroulement {
    const char* pszNom;
    bool bOuvreAuClavier;                      // F4, else a click
    std::function<void(QComboBox*)> fnAction;  // in the open drop-down
    std::vector<int> tabEvenements;            // after the opening code
    int64_t nSelection;
};
void PrintTo(const CasDeroulement& k, std::ostream* os) { *os << k.pszNom; }

// A key given to the drop-down's list, as the open popup receives the keys.
void ToucheListe(QComboBox* v, Qt::Key k) {
    QTest::keyClick(v->view(), k);
    QCoreApplication::processEvents();
}

// A click on an entry of the open drop-down, in the middle of the list's
// visible width (an entry's own rectangle may be wider than the list).
void ClicEntree(QComboBox* v, int n) {
    QAbstractItemView* l = v->view();
    const QPoint p(l->viewport()->width() / 2, l->visualRect(l->model()->index(n, 0)).center().y());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
}

class DeroulementCombo : public ComboHote, public ::testing::WithParamInterface<CasDeroulement> {};

TEST_P(DeroulementCombo, EventsInTheOrderTheUserSeesThem) {
    const CasDeroulement& k = GetParam();
    CChampCombo* c = Combo(L"COMBO_V");
    QComboBox* v = Vue(c);
    ASSERT_EQ(QApplication::focusWidget(), v) << "first in the tab order";
    ASSERT_EQ(c->nGetSelection(), 1);
    int64_t nVuALaFermeture = -2;
    bool bDerouleALaFermeture = true;
    runner->Enregistre(ID_V, 117, [&](const STExecutionCode&) {
        nVuALaFermeture = c->nGetSelection();
        bDerouleALaFermeture = c->bEstDeroule();
        return 0;
    });
    if (k.bOuvreAuClavier) QTest::keyClick(v, Qt::Key_F4);
    else QTest::mouseClick(v, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(bOuvert(c));
    EXPECT_EQ(runner->Journal(), (JournalCode{{ID_V, 116}}));
    runner->ViderJournal();

    k.fnAction(v);
    EXPECT_FALSE(bOuvert(c));
    JournalCode attendu;
    for (int n : k.tabEvenements) attendu.emplace_back(ID_V, n);
    EXPECT_EQ(runner->Journal(), attendu);
    EXPECT_EQ(c->nGetSelection(), k.nSelection);
    EXPECT_EQ(nVuALaFermeture, k.nSelection) << "the closing code reads the entry chosen";
    EXPECT_FALSE(bDerouleALaFermeture);
    EXPECT_EQ(nListeSelect(L"FEN_C.COMBO_V", 1), k.nSelection + 1);
    EXPECT_EQ(v->currentIndex(), k.nSelection);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DeroulementCombo,
    ::testing::Values(
        CasDeroulement{"ClickAnotherEntry", true, [](QComboBox* v) { ClicEntree(v, 2); }, {33, 17, 117}, 2},
        CasDeroulement{"ClickTheSelectedEntry", true, [](QComboBox* v) { ClicEntree(v, 1); }, {33, 117}, 1},
        CasDeroulement{"DownThenReturn", false,
                       [](QComboBox* v) {
                           ToucheListe(v, Qt::Key_Down);
                           ToucheListe(v, Qt::Key_Return);
                       },
                       {33, 17, 117}, 2},
        CasDeroulement{"Escape", false, [](QComboBox* v) { ToucheListe(v, Qt::Key_Escape); }, {117}, 1},
        CasDeroulement{"DownThenEscape", true,
                       [](QComboBox* v) {
                           ToucheListe(v, Qt::Key_Down);
                           ToucheListe(v, Qt::Key_Escape);
                       },
                       {117}, 1}),
    [](const auto& i) { return std::string(i.param.pszNom); });

// The choice's codes may run an event loop (a dialog's): the closing code
// still waits for them to end.
TEST_F(ComboHote, ClosingCodeAfterAChoiceWhoseCodeRunsAnEventLoop) {
    CChampCombo* c = Combo(L"COMBO_V");
    QComboBox* v = Vue(c);
    bool bModificationEnCours = false;
    bool bFermeturePendantModification = false;
    runner->Enregistre(ID_V, 17, [&](const STExecutionCode&) {
        bModificationEnCours = true;
        QCoreApplication::processEvents();
        bModificationEnCours = false;
        return 0;
    });
    runner->Enregistre(ID_V, 117, [&](const STExecutionCode&) {
        bFermeturePendantModification = bModificationEnCours;
        return 0;
    });
    QTest::keyClick(v, Qt::Key_F4);
    QCoreApplication::processEvents();
    ASSERT_TRUE(bOuvert(c));
    ClicEntree(v, 2);
    EXPECT_EQ(runner->Journal(), (JournalCode{{ID_V, 116}, {ID_V, 33}, {ID_V, 17}, {ID_V, 117}}));
    EXPECT_FALSE(bFermeturePendantModification);
}

// Keys on the closed COMBO_V (Lyon selected): the arrows, Home and End
// choose an entry (selection code, then modification code), nothing past
// the ends; F4 and Alt+Down open the drop-down, Escape closes it. The
// embedded list's selection follows.
struct CasTouches {
    const char* pszNom;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> tabTouches;
    std::vector<int> tabEvenements;
    int64_t nSelection;
};
void PrintTo(const CasTouches& k, std::ostream* os) { *os << k.pszNom; }

class TouchesCombo : public ComboHote, public ::testing::WithParamInterface<CasTouches> {};

TEST_P(TouchesCombo, OnTheClosedCombo) {
    const CasTouches& k = GetParam();
    CChampCombo* c = Combo(L"COMBO_V");
    QComboBox* v = Vue(c);
    ASSERT_EQ(QApplication::focusWidget(), v);
    for (const auto& [t, m] : k.tabTouches) {
        // An open drop-down receives the keys.
        QTest::keyClick(bOuvert(c) ? static_cast<QWidget*>(v->view()) : v, t, m);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(bOuvert(c));
    JournalCode attendu;
    for (int n : k.tabEvenements) attendu.emplace_back(ID_V, n);
    EXPECT_EQ(runner->Journal(), attendu);
    EXPECT_EQ(c->nGetSelection(), k.nSelection);
    EXPECT_EQ(c->Liste().Lignes().nNbSelectionnees(), 1);
    EXPECT_TRUE(c->Liste().Lignes().bSelectionnee(k.nSelection));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, TouchesCombo,
    ::testing::Values(
        CasTouches{"Up", {{Qt::Key_Up, Qt::NoModifier}}, {33, 17}, 0},
        CasTouches{"Down", {{Qt::Key_Down, Qt::NoModifier}}, {33, 17}, 2},
        CasTouches{"DownPastTheLast", {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier}}, {33, 17}, 2},
        CasTouches{"Home", {{Qt::Key_Home, Qt::NoModifier}}, {33, 17}, 0},
        CasTouches{"End", {{Qt::Key_End, Qt::NoModifier}}, {33, 17}, 2},
        CasTouches{"F4ThenEscape", {{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}}, {116, 117}, 1},
        CasTouches{"AltDownThenEscape", {{Qt::Key_Down, Qt::AltModifier}, {Qt::Key_Escape, Qt::NoModifier}}, {116, 117}, 1}),
    [](const auto& i) { return std::string(i.param.pszNom); });

// The list functions through their glue on a combo: rank 1 only, an insert
// before the selection moves it, ListeSelectMoins empties the typed text.
TEST_F(ComboHote, ListFunctionsOnACombo) {
    EXPECT_EQ(nListeSelect(L"FEN_C.COMBO_V", 1), 2) << "the fixture's selected entry";
    EXPECT_EQ(nListeSelect(L"FEN_C.COMBO_V", 2), -1);
    CObjetAPCodeOBJ* o = Objet(L"FEN_C.COMBO_V");
    const wchar_t* psz = L"Amiens";
    int64_t n = 1;
    hote.Appelle("KSL_ListeInsere_1", {&o, &psz, &n});
    EXPECT_EQ(nListeSelect(L"FEN_C.COMBO_V", 1), 3);
    EXPECT_EQ(Vue(Combo(L"COMBO_V"))->currentText(), QStringLiteral("Lyon"));

    CChampCombo* e = Combo(L"COMBO_E");
    Touche(Vue(Combo(L"COMBO_V")), Qt::Key_Tab);
    QTest::keyClicks(Vue(e), "typed");
    ASSERT_EQ(Vue(e)->lineEdit()->text(), QStringLiteral("typed"));
    Appelle("KSL_ListeSelectMoins_0", L"FEN_C.COMBO_E");
    EXPECT_FALSE(hote.Erreur()->bEstErreur());
    EXPECT_EQ(e->sValeurAffichee(), L"");
    EXPECT_EQ(Vue(e)->lineEdit()->text(), QString());
    EXPECT_EQ(hote.Appelle("KSL_ListeSelectOccurrence_0", {&o}).stResultat.nEntier, 1);
}

// Typing in the entry area runs the modification code; leaving it asks the
// combo whether it accepts the exit, then the focus moves on.
TEST_F(ComboHote, TypingThenLeavingTheEntryArea) {
    CChampCombo* e = Combo(L"COMBO_E");
    QComboBox* v = Vue(e);
    ASSERT_TRUE(v->isEditable());
    EXPECT_EQ(v->count(), 3);
    EXPECT_EQ(v->itemText(0), QStringLiteral("a")) << "sorted";
    Touche(Vue(Combo(L"COMBO_V")), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), v);
    runner->ViderJournal();
    QTest::keyClicks(v, "xy");
    QCoreApplication::processEvents();
    EXPECT_EQ(runner->Journal(), (JournalCode{{ID_E, 17}, {ID_E, 17}}));
    EXPECT_EQ(e->sValeurAffichee(), L"xy");
    EXPECT_EQ(e->nGetSelection(), -1);
    runner->ViderJournal();
    Touche(v, Qt::Key_Tab);
    EXPECT_EQ(runner->Journal(), (JournalCode{{ID_E, 175}, {ID_E, 16}, {ID_X, 15}}));
    EXPECT_EQ(e->sValeurAffichee(), L"xy") << "text that names no entry stays typed";
}

// Keys typed in COMBO_E's entry area one at a time: Home, "abc", two steps
// left, "XY". Each key that changes the text runs the modification code
// once; the text and the caret are where the user put them, whether an
// entry was shown first (the first key then leaves it) and whether the
// modification code refills the entries at each key, as a search-as-you-type
// combo does.
struct CasFrappe {
    const char* pszNom;
    bool bEntreeAffichee;  // "b" selected, and shown, before typing
    bool bRemplit;         // the modification code deletes every entry and adds two made of the typed text
    const char* pszTexte;
    int nCurseur;
};
void PrintTo(const CasFrappe& k, std::ostream* os) { *os << k.pszNom; }

class FrappeCombo : public ComboHote, public ::testing::WithParamInterface<CasFrappe> {};

TEST_P(FrappeCombo, TextAndCaretAsTyped) {
    const CasFrappe& k = GetParam();
    CChampCombo* e = Combo(L"COMBO_E");
    QComboBox* v = Vue(e);
    if (k.bEntreeAffichee) e->ComboSelect(1);
    if (k.bRemplit)
        runner->Enregistre(ID_E, 17, [&](const STExecutionCode&) {
            CObjetAPCodeOBJ* o = Objet(L"FEN_C.COMBO_E");
            hote.Appelle("KSL_ListeSupprimeTout_0", {&o});
            for (const wchar_t* pszSuffixe : {L" 1", L" 2"}) {
                const std::wstring s = std::wstring(e->sValeurAffichee().c_str()) + pszSuffixe;
                const wchar_t* psz = s.c_str();
                hote.Appelle("KSL_ListeAjoute_0", {&o, &psz});
            }
            return 0;
        });
    Touche(Vue(Combo(L"COMBO_V")), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), v);
    QLineEdit* le = v->lineEdit();
    ASSERT_NE(le, nullptr);
    runner->ViderJournal();

    Touche(v, Qt::Key_Home);
    for (char ch : std::string("abc")) {
        QTest::keyClick(v, ch);
        QCoreApplication::processEvents();
    }
    Touche(v, Qt::Key_Left);
    Touche(v, Qt::Key_Left);
    for (char ch : std::string("XY")) {
        QTest::keyClick(v, ch);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(le->text(), QString::fromLatin1(k.pszTexte));
    EXPECT_EQ(le->cursorPosition(), k.nCurseur);
    EXPECT_EQ(e->sValeurAffichee(), QString::fromLatin1(k.pszTexte).toStdWString());
    EXPECT_EQ(e->nGetSelection(), -1);
    EXPECT_EQ(runner->Journal(), JournalCode(5, {ID_E, 17})) << "one modification per key that changed the text";
    if (k.bRemplit) {
        ASSERT_EQ(v->count(), 2);
        EXPECT_EQ(v->itemText(0), QString::fromLatin1(k.pszTexte) + " 1");
        EXPECT_EQ(v->currentIndex(), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, FrappeCombo,
                         ::testing::Values(CasFrappe{"Empty", false, false, "aXYbc", 3},
                                           CasFrappe{"OverAnEntry", true, false, "aXYbcb", 3},
                                           CasFrappe{"EntriesRefilled", false, true, "aXYbc", 3},
                                           CasFrappe{"OverAnEntryEntriesRefilled", true, true, "aXYbcb", 3}),
                         [](const auto& i) { return std::string(i.param.pszNom); });

// Leaving COMBO_E's entry area (entries a, b, c) with a typed text: a text
// that is exactly an entry's names that entry, which becomes the selection
// as a choice does (selection code, modification code) before the combo is
// asked whether it accepts the exit (175) and before its exit code (16);
// Return does the same and stays. A text that differs, even by case only,
// stays typed, and so does any text while another window is active (the
// combo is not left).
struct CasSortie {
    const char* pszNom;
    const char* pszTape;
    std::function<void(QComboBox*)> fnSortie;
    JournalCode journal;  // after the typing's modification code
    int64_t nSelection;
};

void Tab(QComboBox* v) {
    QTest::keyClick(v, Qt::Key_Tab);
    QCoreApplication::processEvents();
}
void Entree(QComboBox* v) {
    QTest::keyClick(v, Qt::Key_Return);
    QCoreApplication::processEvents();
}
void AutreFenetreActive(QComboBox*) {
    static QWidget autre;
    autre.resize(100, 100);
    autre.show();
    autre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&autre));
    QCoreApplication::processEvents();
    autre.hide();
}
void PrintTo(const CasSortie& k, std::ostream* os) { *os << k.pszNom; }

class SortieCombo : public ComboHote, public ::testing::WithParamInterface<CasSortie> {};

TEST_P(SortieCombo, TypedTextThatNamesAnEntry) {
    const CasSortie& k = GetParam();
    CChampCombo* e = Combo(L"COMBO_E");
    QComboBox* v = Vue(e);
    Touche(Vue(Combo(L"COMBO_V")), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), v);
    QTest::keyClicks(v, k.pszTape);
    QCoreApplication::processEvents();
    runner->ViderJournal();
    k.fnSortie(v);
    EXPECT_EQ(runner->Journal(), k.journal);
    EXPECT_EQ(e->nGetSelection(), k.nSelection);
    EXPECT_EQ(e->sValeurAffichee(), QString::fromLatin1(k.pszTape).toStdWString()) << "the text shown stays the same";
    EXPECT_EQ(v->lineEdit()->text(), QString::fromLatin1(k.pszTape));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SortieCombo,
    ::testing::Values(
        CasSortie{"EntryThenTab", "b", &Tab, {{ID_E, 33}, {ID_E, 17}, {ID_E, 175}, {ID_E, 16}, {ID_X, 15}}, 1},
        CasSortie{"EntryThenReturn", "b", &Entree, {{ID_E, 33}, {ID_E, 17}}, 1},
        CasSortie{"EntryThenAnotherWindow", "b", &AutreFenetreActive, {}, -1},
        CasSortie{"OtherCaseThenTab", "B", &Tab, {{ID_E, 175}, {ID_E, 16}, {ID_X, 15}}, -1},
        CasSortie{"OtherCaseThenReturn", "B", &Entree, {}, -1}),
    [](const auto& i) { return std::string(i.param.pszNom); });

// The combo's position: while the drop-down is open, the first entry it
// shows; closed, the one it showed last or the one the program set, which
// the next opening shows first. Always within the entries. COMBO_E (a, b, c
// sorted, then e03 to e29) shows 10 entries when open.
TEST_F(ComboHote, PositionOfTheDropDown) {
    CChampCombo* c = Combo(L"COMBO_E");
    QComboBox* v = Vue(c);
    for (int i = 3; i < 30; ++i) c->xnComboAjoute(QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0')).toStdU16String());
    ASSERT_EQ(c->nNombreEntrees(), 30);
    auto PremiereVue = [&] { return v->view()->indexAt(QPoint(0, 0)).row(); };
    EXPECT_EQ(c->nComboPosition(), 0);
    c->ComboPosition(99);
    EXPECT_EQ(c->nComboPosition(), 29) << "within the entries";
    c->ComboPosition(12);
    EXPECT_EQ(c->nComboPosition(), 12);

    c->DerouleCombo();
    QCoreApplication::processEvents();
    ASSERT_TRUE(bOuvert(c));
    EXPECT_EQ(PremiereVue(), 12) << "the position set while closed shows first";
    EXPECT_EQ(c->nComboPosition(), 12);
    v->view()->scrollTo(v->model()->index(20, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(c->nComboPosition(), 20) << "the user scrolled";
    c->ComboPosition(3);
    EXPECT_EQ(PremiereVue(), 3);
    EXPECT_EQ(c->nComboPosition(), 3);
    c->FermeCombo();
    EXPECT_EQ(c->nComboPosition(), 3) << "the last entry shown first";
    c->xComboInsere(u"0", 0);
    EXPECT_EQ(c->nComboPosition(), 4) << "it stays on its entry";

    // Opened again with no position set since: Qt brings the selected entry
    // into view, and the position is what it shows.
    c->ComboSelect(28);
    c->DerouleCombo();
    QCoreApplication::processEvents();
    ASSERT_TRUE(bOuvert(c));
    EXPECT_EQ(c->nComboPosition(), PremiereVue());
    EXPECT_GT(c->nComboPosition(), 4);
    c->FermeCombo();
}

// ListePosition on a combo answers and sets the combo's position, closed
// and open (COMBO_E shows 10 of its 30 entries).
TEST_F(ComboHote, ListePositionIsTheCombosPosition) {
    CChampCombo* c = Combo(L"COMBO_E");
    for (int i = 3; i < 30; ++i) c->xnComboAjoute(QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0')).toStdU16String());
    CObjetAPCodeOBJ* o = Objet(L"FEN_C.COMBO_E");
    int64_t n = 12;
    EXPECT_EQ(hote.Appelle("KSL_ListePosition_1", {&o, &n}).stResultat.nEntier, 12);
    EXPECT_EQ(c->nComboPosition(), 11);
    c->DerouleCombo();
    QCoreApplication::processEvents();
    ASSERT_TRUE(bOuvert(c));
    EXPECT_EQ(Vue(c)->view()->indexAt(QPoint(0, 0)).row(), 11);
    n = 21;
    EXPECT_EQ(hote.Appelle("KSL_ListePosition_1", {&o, &n}).stResultat.nEntier, 21);
    EXPECT_EQ(Vue(c)->view()->indexAt(QPoint(0, 0)).row(), 20);
    c->ComboPosition(5);
    EXPECT_EQ(hote.Appelle("KSL_ListePosition_0", {&o}).stResultat.nEntier, 6);
    c->FermeCombo();
}

} // namespace
