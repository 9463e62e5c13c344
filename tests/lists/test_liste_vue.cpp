// The list box's view: the item model's signals for each change of the
// rows, the widget's life against the list's, what the view draws, where
// rows are in the view, and the user's clicks and keys on the real widget
// through the host, with the event code they run.
#include "Graphique.h"
#include "HoteProjet.h"
#include "base/ComparaisonTexte.h"
#include "conteneur/Identifiants.h"
#include "kv/types.h"
#include "controls/lists/CChampListe.h"
#include "windows/CFenPrincipale.h"
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

using namespace kvgraphique;

namespace {

std::u16string T(const wchar_t* psz) { return Utf16(psz, std::wcslen(psz)); }

// ---------------------------------------------------------------- item model

// Qt's model checker reports through warnings: they are collected here.
std::vector<std::string>* gpAvertissements = nullptr;
void CollecteAvertissements(QtMsgType e, const QMessageLogContext&, const QString& s) {
    if (gpAvertissements && (e == QtWarningMsg || e == QtCriticalMsg || e == QtFatalMsg))
        gpAvertissements->push_back(s.toStdString());
}

// The signals a model sends, in order, as short texts.
struct JournalSignaux : QObject {
    std::vector<std::string> tab;
    explicit JournalSignaux(QAbstractItemModel* m) {
        auto n = [](int a, int b) { return std::to_string(a) + "-" + std::to_string(b); };
        connect(m, &QAbstractItemModel::rowsInserted, this,
                [=, this](const QModelIndex&, int a, int b) { tab.push_back("inserted " + n(a, b)); });
        connect(m, &QAbstractItemModel::rowsRemoved, this,
                [=, this](const QModelIndex&, int a, int b) { tab.push_back("removed " + n(a, b)); });
        connect(m, &QAbstractItemModel::rowsMoved, this,
                [=, this](const QModelIndex&, int a, int b, const QModelIndex&, int r) {
                    tab.push_back("moved " + n(a, b) + " to " + std::to_string(r));
                });
        connect(m, &QAbstractItemModel::dataChanged, this,
                [=, this](const QModelIndex& a, const QModelIndex& b) { tab.push_back("changed " + n(a.row(), b.row())); });
        connect(m, &QAbstractItemModel::modelReset, this, [this] { tab.push_back("reset"); });
    }
};

struct CasSignaux {
    const char* pszNom;
    std::vector<const wchar_t*> lignes;
    bool bTriee, bMulti;
    std::function<void(CChampListe&)> fnAvant;  // before the signals are recorded (may be empty)
    std::function<void(CChampListe&)> fn;
    std::vector<std::string> attendu;
};
void PrintTo(const CasSignaux& k, std::ostream* os) { *os << k.pszNom; }


class SignauxModele : public ::testing::TestWithParam<CasSignaux> {};

// Each change of the rows is told to the view exactly, and the view then
// shows the list's rows as they are.
TEST_P(SignauxModele, ExactSignalsThenTheSameRows) {
    const CasSignaux& k = GetParam();
    Champ<CChampListe> l;
    l->EnregistrementModifiable().bTriee = k.bTriee;
    l->EnregistrementModifiable().bMultiSelection = k.bMulti;
    for (const wchar_t* s : k.lignes) l->xnListeAjoute(T(s));
    l->SetRectInitial(QRect(0, 0, 150, 200));
    auto* vue = qobject_cast<QListView*>(l.pVue());
    ASSERT_NE(vue, nullptr);
    QAbstractItemModel* m = vue->model();
    ASSERT_NE(m, nullptr);
    if (k.fnAvant) k.fnAvant(*l);

    std::vector<std::string> avertissements;
    gpAvertissements = &avertissements;
    QtMessageHandler ancien = qInstallMessageHandler(&CollecteAvertissements);
    {
        QAbstractItemModelTester testeur(m, QAbstractItemModelTester::FailureReportingMode::Warning);
        JournalSignaux journal(m);
        k.fn(*l);
        EXPECT_EQ(journal.tab, k.attendu);
    }
    qInstallMessageHandler(ancien);
    gpAvertissements = nullptr;
    EXPECT_TRUE(avertissements.empty()) << avertissements.front();

    ASSERT_EQ(m->rowCount(), l->llListeOccurrence());
    if (l->nGetLigneCourante() >= 0)
        EXPECT_EQ(vue->currentIndex().row(), l->nGetLigneCourante()) << "the view's current row is the list's";
    for (int i = 0; i < m->rowCount(); ++i) {
        EXPECT_EQ(m->index(i, 0).data().toString().toStdWString(), l->sTexteAfficheLigne(i)) << "row " << i;
        EXPECT_EQ(m->index(i, 0).data(Qt::UserRole + 1).toBool(), l->bIsSelected(i)) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SignauxModele,
    ::testing::Values(
        CasSignaux{"AddAtTheEnd", {L"a", L"b", L"c"}, false, false, {}, [](CChampListe& l) { l.xnListeAjoute(T(L"d")); },
                   {"inserted 3-3"}},
        CasSignaux{"AddSorted", {L"a", L"c"}, true, false, {}, [](CChampListe& l) { l.xnListeAjoute(T(L"b")); },
                   {"inserted 1-1"}},
        CasSignaux{"AddThreeLines", {L"a"}, false, false, {},
                   [](CChampListe& l) { l.xListeAjouteTexte(T(L"x\r\ny\nz")); },
                   {"inserted 1-1", "inserted 2-2", "inserted 3-3"}},
        CasSignaux{"InsertFirst", {L"a", L"b"}, false, false, {},
                   [](CChampListe& l) { l.xnListeInsere(T(L"z"), 0); }, {"inserted 0-0"}},
        CasSignaux{"Delete", {L"a", L"b", L"c"}, false, false, {}, [](CChampListe& l) { l.xbListeSupprime(1); },
                   {"removed 1-1"}},
        CasSignaux{"DeleteTheSelectedRows", {L"a", L"b", L"c", L"d"}, false, true,
                   [](CChampListe& l) {
                       l.xListeSelectPlus(1);
                       l.xListeSelectPlus(3);
                   },
                   [](CChampListe& l) { l.xbListeSupprime(nINDICE_OMIS); }, {"removed 3-3", "removed 1-1"}},
        CasSignaux{"MoveDown", {L"a", L"b", L"c", L"d"}, false, false, {},
                   [](CChampListe& l) { l.xnListeDeplace(0, 2); }, {"moved 0-0 to 3"}},
        CasSignaux{"MoveUp", {L"a", L"b", L"c", L"d"}, false, false, {},
                   [](CChampListe& l) { l.xnListeDeplace(3, 1); }, {"moved 3-3 to 1"}},
        CasSignaux{"Modify", {L"a", L"b", L"c"}, false, false, {},
                   [](CChampListe& l) { l.xListeModifie(T(L"B\x1BK2\x1BK"), 1); }, {"changed 1-1"}},
        CasSignaux{"Select", {L"a", L"b", L"c"}, false, false, {}, [](CChampListe& l) { l.xListeSelectPlus(2); },
                   {"changed 2-2"}},
        CasSignaux{"SelectAnother", {L"a", L"b", L"c"}, false, false, [](CChampListe& l) { l.xListeSelectPlus(0); },
                   [](CChampListe& l) { l.xListeSelectPlus(2); }, {"changed 0-0", "changed 2-2"}},
        CasSignaux{"Sort", {L"c", L"a", L"b"}, false, false, [](CChampListe& l) { l.xListeSelectPlus(0); },
                   [](CChampListe& l) { l.ListeTrieEx(3, -1); }, {"reset"}},
        CasSignaux{"DeleteAll", {L"a", L"b"}, false, false, {}, [](CChampListe& l) { l.ListeSupprimeTout(); },
                   {"reset"}}),
    [](const auto& i) { return std::string(i.param.pszNom); });

// One rowsInserted per row the program adds, and no reset.
TEST(SignauxModele, OneInsertionPerAddedRowAndNoReset) {
    Champ<CChampListe> l;
    auto* vue = qobject_cast<QListView*>(l.pVue());
    ASSERT_NE(vue, nullptr);
    QSignalSpy insertions(vue->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy raz(vue->model(), &QAbstractItemModel::modelReset);
    for (int i = 0; i < 50; ++i) l->xnListeAjoute(T(L"row"));
    l->xListeAjouteTexte(T(L"one\ntwo"));
    EXPECT_EQ(insertions.count(), 52);
    EXPECT_EQ(raz.count(), 0);
    EXPECT_EQ(vue->model()->rowCount(), 52);
}

// ---------------------------------------------------------------- lives of the widget and of the list

// The widget goes first (its window's widgets are deleted): the rows stop
// telling it anything and the list goes on.
TEST(VieVueListe, WidgetDeletedBeforeTheList) {
    Champ<CChampListe> l;
    l->xnListeAjoute(T(L"a"));
    QPointer<QWidget> w = l.pVue();
    ASSERT_TRUE(w);
    ASSERT_NE(l->Lignes().pObservateur(), nullptr);
    delete w.data();
    EXPECT_EQ(l->Lignes().pObservateur(), nullptr);
    l->xnListeAjoute(T(L"b"));
    l->ListeTrieEx(2, -1);
    l->ListeSupprimeTout();
    EXPECT_EQ(l->pGetWidget(), nullptr);
}

// The list goes first: its widget and the widget's item model go with it,
// without touching rows that no longer exist.
TEST(VieVueListe, ListReleasedWithItsWidget) {
    QWidget hote;
    auto* l = new CChampListe();
    l->xnListeAjoute(T(L"a"));
    l->InitSurOnCreate(&hote);
    QPointer<QWidget> w = l->pGetWidget();
    ASSERT_TRUE(w);
    l->nRelease();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(hote.children().isEmpty());
}

// The list lets its widget go and lives on (a control deleted by the
// program while something still holds it): its rows no longer tell the
// deleted view.
TEST(VieVueListe, ListLivingOnAfterItsWidget) {
    Champ<CChampListe> l;
    l->xnListeAjoute(T(L"a"));
    QPointer<QWidget> w = l.pVue();
    l->vTermSurOnDestroy();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(l->Lignes().pObservateur(), nullptr);
}

// ---------------------------------------------------------------- drawing

QColor Surlignage(QWidget* w) { return w->palette().color(QPalette::Inactive, QPalette::Highlight); }

// The rows of a band of the image in the highlight colour.
int nPixelsSurlignes(const QImage& img, const QColor& c, int yHaut, int yBas) {
    return nPixels(img.copy(0, yHaut, img.width(), yBas - yHaut), c, 20);
}

// The list's selection is what the view draws selected; a greyed list
// draws its text greyed.
TEST(DessinListe, SelectedRowDrawnSelectedAndGreyedTextGreyed) {
    Champ<CChampListe> l;
    l->SetRectInitial(QRect(0, 0, 160, 120));
    l->EnregistrementModifiable().nHauteurLigne = 20;
    l->EnregistrementModifiable().bMultiSelection = true;
    for (const wchar_t* s : {L"Paris", L"Lyon\x1BK69000\x1BK", L"Nantes", L"\x1BTRRouge", L"Lille"}) l->xnListeAjoute(T(s));
    l->xListeSelectPlus(1);
    l->xListeSelectPlus(3);
    l.pVue();
    l->vMAJVue();
    const QImage img = l.Capture();
    img.save("/tmp/kv_liste_vue.png");
    const QColor c = Surlignage(l.pVue());
    for (int i = 0; i < 5; ++i) {
        const int n = nPixelsSurlignes(img, c, i * 20 + 2, i * 20 + 18);
        if (i == 1 || i == 3)
            EXPECT_GT(n, 500) << "row " << i << " is selected";
        else
            EXPECT_LT(n, 10) << "row " << i << " is not selected";
    }
    EXPECT_EQ(nPixelsSurlignes(img, c, 102, 118), 0) << "below the rows";

    auto rouge = [](FEN_ETAT e) {
        Champ<CChampListe> g;
        g->SetRectInitial(QRect(0, 0, 160, 60));
        g->Style().nCouleurTexte = 0x000000FF;
        g->Style().nTaillePolice = 160;
        g->xnListeAjoute(T(L"MWMWM"));
        g.pVue();
        g->SetState(e);
        return nPixels(g.Capture(), QColor(255, 0, 0));
    };
    EXPECT_GT(rouge(eETAT_ACTIF), 30) << "the text in the style's colour";
    EXPECT_EQ(rouge(eETAT_GRISE), 0) << "a greyed list draws its text greyed";
}

// ---------------------------------------------------------------- positions

// Scrolling a row to the top, the rows in view and the row under a point
// are the view's, in rows of the list's height.
TEST(PositionsListe, FirstRowRowsInViewAndRowUnderAPoint) {
    Champ<CChampListe> l;
    // Ten rows of 20 inside the platform's frame.
    l->SetRectInitial(QRect(0, 0, 150, 204));
    l->EnregistrementModifiable().nHauteurLigne = 20;
    for (int i = 0; i < 100; ++i) l->xnListeAjoute(T(std::to_wstring(i).c_str()));
    l.pVue();
    l->vMAJVue();
    l.hote.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.hote));
    EXPECT_EQ(l->nGetPremiereAffichee(), 0);
    l->SetPremiereAffichee(40);
    EXPECT_EQ(l->nGetPremiereAffichee(), 40);
    EXPECT_EQ(l->nListeInfoXY(5, 3 * 20 + 5), 43);
    EXPECT_EQ(l->nListeInfoXY(5, 5), 40);
    EXPECT_EQ(l->nListeInfoXY(5, 260), -1) << "below the list";
    l->SetPremiereAffichee(99);
    EXPECT_EQ(l->nGetPremiereAffichee(), 90) << "the last rows fill the view";
    l->xListeSelectPlus(5);
    EXPECT_EQ(l->nGetPremiereAffichee(), 5) << "a row selected by the program is brought into view";
}

// ---------------------------------------------------------------- the user, through the host

using JournalCode = std::vector<std::pair<uint64_t, int>>;
using PFN_KSL = int (*)(STKSAppel*, IKSLibrary*, void**);

const std::string& Projet() { return kvtest::ProjetCompile(kvtest::CheminFixture("liste_vue")); }

const uint64_t ID_AVANT = nIdentifiantObjet(L"FEN_LV.BTN_Avant");
const uint64_t ID_S = nIdentifiantObjet(L"FEN_LV.LST_S");
const uint64_t ID_M = nIdentifiantObjet(L"FEN_LV.LST_M");

class ListeHote : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Projet().empty()) << "kvc did not compile the fixture";
        std::string sErreur;
        ASSERT_TRUE(hote.bDemarre(Projet(), sErreur)) << sErreur;
        runner = hote->piGetRunnerCPP();
        hote->SetRunner(runner);
        f = Ouvre(L"FEN_LV");
        ASSERT_NE(f, nullptr);
    }

    CFenPrincipale* Ouvre(const wchar_t* pszNom) {
        auto pfn = reinterpret_cast<PFN_KSL>(hote->pSymboleModule("KSL_OuvreFille_0"));
        if (!pfn) return nullptr;
        STSlotAppel slot;
        const wchar_t* psz = pszNom;
        void* tabArgs[1] = {&psz};
        STKSAppel appel;
        appel.pVM = hote->piGetVM();
        appel.pSlot = &slot;
        pfn(&appel, hote->piGetComposante(), tabArgs);
        auto* fen = static_cast<CFenPrincipale*>(hote->piGetExe()->pIGetFenetreFromName(pszNom));
        if (!fen || !fen->pGetWidget()) return nullptr;
        fen->pGetWidget()->activateWindow();
        if (!QTest::qWaitForWindowActive(fen->pGetWidget())) return nullptr;
        runner->ViderJournal();
        return fen;
    }
    CChampListe* Liste(const wchar_t* pszNom) { return static_cast<CChampListe*>(f->pclGetChampFromName(pszNom)); }
    static QListView* Vue(CChampListe* l) { return qobject_cast<QListView*>(l->pGetWidget()); }
    // Clicks a row in view.
    static void Clic(CChampListe* l, int n, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QListView* v = Vue(l);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, m, v->visualRect(v->model()->index(n, 0)).center());
        QCoreApplication::processEvents();
    }
    static void Touche(CChampListe* l, int nTouche, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(Vue(l), static_cast<Qt::Key>(nTouche), m);
        QCoreApplication::processEvents();
    }
    static std::vector<int64_t> Selection(const CChampListe* l) {
        std::vector<int64_t> v;
        for (int64_t i = 0; i < l->llListeOccurrence(); ++i)
            if (l->Lignes().bSelectionnee(i)) v.push_back(i);
        return v;
    }
    int nFois(uint64_t nID, int nEvenement) const {
        const JournalCode& j = runner->Journal();
        return static_cast<int>(std::count(j.begin(), j.end(), std::make_pair(nID, nEvenement)));
    }
    bool bEcritValeur(const wchar_t* pszNom, int64_t n) {
        CXError err;
        CAny v;
        v.SetI8(n);
        return hote->piGetGate()->bSetPropriete(hote.pObjet(pszNom), static_cast<EPropriete>(PROP_Valeur), v, &err) != 0;
    }
    int64_t nValeur(const wchar_t* pszNom) {
        CXError err;
        CAny v;
        hote->piGetGate()->bGetPropriete(hote.pObjet(pszNom), static_cast<EPropriete>(PROP_Valeur), &v, &err);
        int64_t n = -100;
        v.nGetINT_64(n);
        return n;
    }

    kvtest::HoteProjet hote;
    IRunnerCPP* runner = nullptr;
    CFenPrincipale* f = nullptr;
};

// A click on a row of a list that did not have the focus: the focus moves
// (exit code of the button, entry code of the list), then the row is
// selected and the selection code runs.
TEST_F(ListeHote, ClickMovesTheFocusThenSelects) {
    CChampListe* l = Liste(L"LST_S");
    ASSERT_EQ(QApplication::focusWidget(), f->pclGetChampFromName(L"BTN_Avant")->pGetWidget());
    Clic(l, 2);
    EXPECT_EQ(runner->Journal(), (JournalCode{{ID_AVANT, 16}, {ID_S, 15}, {ID_S, 33}}));
    EXPECT_EQ(Selection(l), (std::vector<int64_t>{2}));
    EXPECT_EQ(nValeur(L"FEN_LV.LST_S"), 3);
}

// An exit code that keeps the focus where it is: the click selects nothing.
TEST_F(ListeHote, RefusedFocusChangeSelectsNothing) {
    auto pfn = reinterpret_cast<PFN_KSL>(hote->pSymboleModule("KSL_RepriseSaisie_0"));
    ASSERT_NE(pfn, nullptr);
    runner->Enregistre(ID_AVANT, 16, [&](const STExecutionCode&) {
        STSlotAppel slot;
        STKSAppel appel;
        appel.pVM = hote->piGetVM();
        appel.pSlot = &slot;
        pfn(&appel, hote->piGetComposante(), nullptr);
        return 0;
    });
    CChampListe* l = Liste(L"LST_S");
    Clic(l, 2);
    EXPECT_EQ(nFois(ID_S, 33), 0);
    EXPECT_TRUE(Selection(l).empty());
}

// Keys move the selection of a single-selection list of 30 rows with 10
// rows in view; each move runs the selection code once, a key that stays
// on the selected row runs nothing.
struct CasTouche {
    const char* pszNom;
    int64_t nDepart;  // 0-based row selected before the key
    int nTouche;
    int64_t nArrivee;
};
void PrintTo(const CasTouche& k, std::ostream* os) { *os << k.pszNom; }


class ToucheListe : public ListeHote, public ::testing::WithParamInterface<CasTouche> {};

TEST_P(ToucheListe, MovesTheSelection) {
    const CasTouche& k = GetParam();
    CChampListe* l = Liste(L"LST_S");
    Clic(l, 0);  // the focus
    ASSERT_TRUE(bEcritValeur(L"FEN_LV.LST_S", k.nDepart + 1));
    runner->ViderJournal();
    Touche(l, k.nTouche);
    EXPECT_EQ(Selection(l), (std::vector<int64_t>{k.nArrivee}));
    EXPECT_EQ(l->nGetLigneCourante(), k.nArrivee);
    EXPECT_EQ(nFois(ID_S, 33), k.nArrivee == k.nDepart ? 0 : 1);
    EXPECT_EQ(Vue(l)->currentIndex().row(), k.nArrivee) << "the view's current row is the list's";
}

INSTANTIATE_TEST_SUITE_P(Cas, ToucheListe,
                         ::testing::Values(CasTouche{"Down", 4, Qt::Key_Down, 5}, CasTouche{"Up", 4, Qt::Key_Up, 3},
                                           CasTouche{"UpOnTheFirst", 0, Qt::Key_Up, 0},
                                           CasTouche{"DownOnTheLast", 29, Qt::Key_Down, 29},
                                           CasTouche{"Home", 12, Qt::Key_Home, 0}, CasTouche{"End", 3, Qt::Key_End, 29},
                                           CasTouche{"PageDown", 0, Qt::Key_PageDown, 9},
                                           CasTouche{"PageDownNearTheEnd", 25, Qt::Key_PageDown, 29},
                                           CasTouche{"PageUp", 25, Qt::Key_PageUp, 16},
                                           CasTouche{"PageUpNearTheStart", 3, Qt::Key_PageUp, 0}),
                         [](const auto& i) { return std::string(i.param.pszNom); });

// Gestures on a multi-selection list: Ctrl toggles a row, Shift extends
// from the current row, Space toggles the current row, a plain click
// selects one row; each gesture runs the selection code once.
enum class Geste { Clic, CtrlClic, ShiftClic, ShiftBas, Espace };
struct CasMulti {
    const char* pszNom;
    std::vector<std::pair<Geste, int>> gestes;
    std::vector<int64_t> selection;
};
void PrintTo(const CasMulti& k, std::ostream* os) { *os << k.pszNom; }


class MultiSelection : public ListeHote, public ::testing::WithParamInterface<CasMulti> {};

TEST_P(MultiSelection, Gestures) {
    const CasMulti& k = GetParam();
    CChampListe* l = Liste(L"LST_M");
    Clic(l, 0);  // the focus
    ASSERT_TRUE(bEcritValeur(L"FEN_LV.LST_M", 0));
    runner->ViderJournal();
    for (auto [g, n] : k.gestes) {
        switch (g) {
        case Geste::Clic: Clic(l, n); break;
        case Geste::CtrlClic: Clic(l, n, Qt::ControlModifier); break;
        case Geste::ShiftClic: Clic(l, n, Qt::ShiftModifier); break;
        case Geste::ShiftBas: Touche(l, Qt::Key_Down, Qt::ShiftModifier); break;
        case Geste::Espace: Touche(l, Qt::Key_Space); break;
        }
    }
    EXPECT_EQ(Selection(l), k.selection);
    EXPECT_EQ(nFois(ID_M, 33), static_cast<int>(k.gestes.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, MultiSelection,
    ::testing::Values(CasMulti{"CtrlAddsARow", {{Geste::Clic, 1}, {Geste::CtrlClic, 3}}, {1, 3}},
                      CasMulti{"CtrlTogglesBack", {{Geste::Clic, 1}, {Geste::CtrlClic, 3}, {Geste::CtrlClic, 1}}, {3}},
                      CasMulti{"ShiftExtendsDown", {{Geste::Clic, 1}, {Geste::ShiftClic, 4}}, {1, 2, 3, 4}},
                      CasMulti{"ShiftExtendsUp", {{Geste::Clic, 4}, {Geste::ShiftClic, 2}}, {2, 3, 4}},
                      CasMulti{"ShiftDownKeys", {{Geste::Clic, 0}, {Geste::ShiftBas, 0}, {Geste::ShiftBas, 0}}, {0, 1, 2}},
                      CasMulti{"SpaceTogglesTheCurrentRow", {{Geste::Clic, 0}, {Geste::CtrlClic, 2}, {Geste::Espace, 0}}, {0}},
                      CasMulti{"PlainClickSelectsOneRow", {{Geste::Clic, 2}, {Geste::CtrlClic, 3}, {Geste::Clic, 5}}, {5}}),
    [](const auto& i) { return std::string(i.param.pszNom); });

// A tool tip asked over a row runs the list's tool tip code.
TEST_F(ListeHote, ToolTipOverARowRunsTheToolTipCode) {
    CChampListe* l = Liste(L"LST_S");
    QListView* v = Vue(l);
    const QPoint p = v->visualRect(v->model()->index(1, 0)).center();
    QHelpEvent e(QEvent::ToolTip, p, v->viewport()->mapToGlobal(p));
    QApplication::sendEvent(v->viewport(), &e);
    EXPECT_EQ(runner->Journal(), (JournalCode{{ID_S, 167}}));
    runner->ViderJournal();
    // LST_M's six rows end at 120 pixels.
    QListView* m = Vue(Liste(L"LST_M"));
    QHelpEvent dehors(QEvent::ToolTip, QPoint(5, 190), m->viewport()->mapToGlobal(QPoint(5, 190)));
    QApplication::sendEvent(m->viewport(), &dehors);
    EXPECT_TRUE(runner->Journal().empty()) << "no row under the point: no code";
}

} // namespace
