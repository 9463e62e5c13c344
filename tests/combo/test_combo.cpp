// Combo box: the selected entry through every change of the entries, the
// list functions' answers on a combo, the typed text, its record against
// bytes written by hand, its properties, and its drop-down's view following
// the combo's selection whatever Qt's combo box would pick.
#include "Graphique.h"
#include "base/ComparaisonTexte.h"
#include "controls/combo/CChampCombo.h"
#include "frame/Proprietes.h"
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

using namespace kvgraphique;
using namespace kvoctets;

namespace {

std::u16string T(const wchar_t* psz) { return Utf16(psz, std::wcslen(psz)); }

int nErreur(const std::function<void()>& f) {
    try {
        f();
    } catch (const CXError& e) {
        return e.nGetErreur();
    }
    return 0;
}

// The rows of the embedded list that carry the selection flag.
std::vector<int64_t> SelectionListe(const CChampCombo& c) {
    std::vector<int64_t> v;
    for (int64_t i = 0; i < c.nNombreEntrees(); ++i)
        if (c.Liste().Lignes().bSelectionnee(i)) v.push_back(i);
    return v;
}

// ---------------------------------------------------------------- the selected entry

// Entries e, c, a, d, b with "a" (2) selected; each change goes through the
// embedded list's operations, as the list functions of the language call
// them. The selection stays on its entry, or goes with it.
struct CasSelection {
    const char* pszNom;
    std::function<void(CChampListe&)> fn;
    int64_t nSelection;
    const wchar_t* pszAffiche;
};
void PrintTo(const CasSelection& k, std::ostream* os) { *os << k.pszNom; }


class SelectionCombo : public ::testing::TestWithParam<CasSelection> {};

TEST_P(SelectionCombo, FollowsItsEntry) {
    const CasSelection& k = GetParam();
    Champ<CChampCombo> c;
    for (const wchar_t* s : {L"e", L"c", L"a", L"d", L"b"}) c->xnComboAjoute(T(s));
    c->ComboSelect(2);
    CChampListe& l = c->ListeLangage();
    k.fn(l);
    EXPECT_EQ(c->nGetSelection(), k.nSelection);
    EXPECT_EQ(c->sValeurAffichee(), k.pszAffiche);
    EXPECT_EQ(l.nListeSelect(1), k.nSelection) << "ListeSelect answers the combo's entry";
    EXPECT_EQ(l.nListeSelectOccurrence(), k.nSelection >= 0 ? 1 : 0);
    EXPECT_EQ(SelectionListe(*c), k.nSelection >= 0 ? std::vector<int64_t>{k.nSelection} : std::vector<int64_t>{})
        << "the list's selection is kept in step";
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SelectionCombo,
    ::testing::Values(
        CasSelection{"InsertBefore", [](CChampListe& l) { l.xnListeInsere(T(L"z"), 0); }, 3, L"a"},
        CasSelection{"InsertAtIt", [](CChampListe& l) { l.xnListeInsere(T(L"z"), 2); }, 3, L"a"},
        CasSelection{"InsertAfter", [](CChampListe& l) { l.xnListeInsere(T(L"z"), 3); }, 2, L"a"},
        CasSelection{"InsertWithoutIndexGoesBeforeIt", [](CChampListe& l) { l.xnListeInsere(T(L"z"), nINDICE_OMIS); }, 3, L"a"},
        CasSelection{"AddAtTheEnd", [](CChampListe& l) { l.xListeAjouteTexte(T(L"y\nz")); }, 2, L"a"},
        CasSelection{"DeleteBefore", [](CChampListe& l) { l.xbListeSupprime(0); }, 1, L"a"},
        CasSelection{"DeleteIt", [](CChampListe& l) { l.xbListeSupprime(2); }, -1, L""},
        CasSelection{"DeleteAfter", [](CChampListe& l) { l.xbListeSupprime(4); }, 2, L"a"},
        CasSelection{"DeleteWithoutIndexDeletesIt", [](CChampListe& l) { l.xbListeSupprime(nINDICE_OMIS); }, -1, L""},
        CasSelection{"MoveItFirst", [](CChampListe& l) { l.xnListeDeplace(2, 0); }, 0, L"a"},
        CasSelection{"MoveAnEntryOverIt", [](CChampListe& l) { l.xnListeDeplace(0, 4); }, 1, L"a"},
        CasSelection{"SortAscending", [](CChampListe& l) { l.ListeTrieEx(3, -1); }, 0, L"a"},
        CasSelection{"SortDescending", [](CChampListe& l) { l.ListeTrieEx(2, -1); }, 4, L"a"},
        CasSelection{"SortedByTheProperty", [](CChampListe& l) { l.SetTriee(true); }, 0, L"a"},
        CasSelection{"DeleteAll", [](CChampListe& l) { l.ListeSupprimeTout(); }, -1, L""},
        CasSelection{"ModifyIt", [](CChampListe& l) { l.xListeModifie(T(L"A\x1BK1\x1BK"), nINDICE_OMIS); }, 2, L"A"},
        CasSelection{"ModifyAnother", [](CChampListe& l) { l.xListeModifie(T(L"E"), 0); }, 2, L"a"},
        CasSelection{"SelectPlus", [](CChampListe& l) { l.xListeSelectPlus(4); }, 4, L"b"},
        CasSelection{"SelectMinusAnyIndex", [](CChampListe& l) { l.xListeSelectMoins(0); }, -1, L""}),
    [](const auto& i) { return std::string(i.param.pszNom); });

// A sorted combo places a new entry by its text: the selection moves when
// the entry goes before it.
TEST(SelectionCombo, SortedAddBeforeAndAfter) {
    Champ<CChampCombo> c;
    c->Liste().EnregistrementModifiable().bTriee = true;
    for (const wchar_t* s : {L"d", L"b"}) c->xnComboAjoute(T(s));
    c->ComboSelect(1);
    ASSERT_EQ(c->sValeurAffichee(), L"d");
    c->ListeLangage().xnListeAjoute(T(L"a"));
    EXPECT_EQ(c->nGetSelection(), 2);
    c->ListeLangage().xnListeAjoute(T(L"e"));
    EXPECT_EQ(c->nGetSelection(), 2);
    EXPECT_EQ(c->sValeurAffichee(), L"d");
}

// ListeSelect on a combo answers rank 1 only.
TEST(ListeSelectCombo, RankOneOnly) {
    Champ<CChampCombo> c;
    for (const wchar_t* s : {L"a", L"b", L"c"}) c->xnComboAjoute(T(s));
    CChampListe& l = c->ListeLangage();
    EXPECT_EQ(l.nListeSelect(1), -1) << "nothing selected";
    c->ComboSelect(1);
    struct Cas {
        int64_t nRang, nAttendu;
    };
    for (Cas k : {Cas{1, 1}, Cas{2, -1}, Cas{0, -1}, Cas{-1, -1}, Cas{3, -1}})
        EXPECT_EQ(l.nListeSelect(k.nRang), k.nAttendu) << "rank " << k.nRang;
}

// The program's row 0 reaches the model as -1: on a combo it is an invalid
// row, never "the selected entry".
TEST(ListeCombo, RowZeroIsAnInvalidRow) {
    Champ<CChampCombo> c;
    for (const wchar_t* s : {L"a", L"b"}) c->xnComboAjoute(T(s));
    c->ComboSelect(1);
    CChampListe& l = c->ListeLangage();
    EXPECT_EQ(nErreur([&] { l.xbListeSupprime(-1); }), 10015);
    EXPECT_EQ(nErreur([&] { l.xListeSelectPlus(-1); }), 10015);
    EXPECT_EQ(nErreur([&] { l.xListeSelectPlus(2); }), 10015);
    EXPECT_EQ(c->nNombreEntrees(), 2);
    EXPECT_EQ(c->nGetSelection(), 1);
    EXPECT_FALSE(Champ<CChampCombo>()->ListeLangage().xbListeSupprime(nINDICE_OMIS)) << "no selected entry to delete";
}

// ListeSelectMoins clears the selection and empties the entry area,
// whether it showed an entry or text the user typed.
TEST(SaisieCombo, ListeSelectMoinsEmptiesTheTypedText) {
    Champ<CChampCombo> c;
    c->SetSaisie(true);
    for (const wchar_t* s : {L"a", L"b"}) c->xnComboAjoute(T(s));
    c->ComboSelect(0);
    c->SaisieUtilisateur(L"typed");
    EXPECT_EQ(c->nGetSelection(), -1) << "typed text names no entry";
    EXPECT_EQ(c->sValeurAffichee(), L"typed");
    EXPECT_TRUE(SelectionListe(*c).empty());
    c->ListeLangage().xListeSelectMoins(nINDICE_OMIS);
    EXPECT_EQ(c->sValeurAffichee(), L"");
    EXPECT_EQ(c->sValeurMemorisee(), L"");

    c->ComboSelect(1);
    EXPECT_EQ(c->sValeurAffichee(), L"b");
    c->ListeLangage().xListeSelectMoins(nINDICE_OMIS);
    EXPECT_EQ(c->nGetSelection(), -1);
    EXPECT_EQ(c->sValeurAffichee(), L"");
}

// Deleting every entry leaves the text typed in the entry area (a
// search-as-you-type combo refills its entries at each key); a selected
// entry goes with the entries.
TEST(SaisieCombo, DeletingEveryEntryKeepsTheTypedText) {
    Champ<CChampCombo> c;
    c->SetSaisie(true);
    for (const wchar_t* s : {L"a", L"b"}) c->xnComboAjoute(T(s));
    c->SaisieUtilisateur(L"ty");
    c->ListeLangage().ListeSupprimeTout();
    EXPECT_EQ(c->sValeurAffichee(), L"ty");
    EXPECT_EQ(c->sValeurMemorisee(), L"ty");
    c->xnComboAjoute(T(L"ty 1"));
    c->ComboSelect(0);
    c->ListeLangage().ListeSupprimeTout();
    EXPECT_EQ(c->nGetSelection(), -1);
    EXPECT_EQ(c->sValeurAffichee(), L"");
}

// Errors of the list functions name the combo.
TEST(ListeCombo, ErrorsNameTheCombo) {
    Champ<CChampCombo> c;
    c->SetName(L"COMBO_X");
    try {
        c->ListeLangage().xListeModifie(T(L"x"), 3);
        ADD_FAILURE() << "no error";
    } catch (const CXError& e) {
        EXPECT_EQ(e.nGetErreur(), 10060);
        ASSERT_GE(e.tabGetArgs().size(), 2u);
        EXPECT_EQ(e.tabGetArgs()[1], L"COMBO_X");
    }
}

// ---------------------------------------------------------------- position

// Without a widget the position is the remembered entry: kept within the
// entries, and on its entry through insertions and deletions (its own
// deletion gives it to the entry that takes its place). Steps on one combo
// of 20 entries.
TEST(PositionCombo, RememberedWithinTheEntries) {
    Champ<CChampCombo> c;
    EXPECT_EQ(c->nComboPosition(), -1) << "no entries";
    c->ComboPosition(3);
    EXPECT_EQ(c->nComboPosition(), -1);
    for (int i = 0; i < 20; ++i) c->xnComboAjoute(T(std::to_wstring(i).c_str()));
    EXPECT_EQ(c->nComboPosition(), 0);
    struct Etape {
        const char* pszNom;
        std::function<void(CChampCombo&)> fn;
        int64_t nPosition;
    };
    const Etape tab[] = {
        {"set", [](CChampCombo& k) { k.ComboPosition(5); }, 5},
        {"past the end", [](CChampCombo& k) { k.ComboPosition(99); }, 19},
        {"below 0", [](CChampCombo& k) { k.ComboPosition(-3); }, 0},
        {"set again", [](CChampCombo& k) { k.ComboPosition(5); }, 5},
        {"insert before", [](CChampCombo& k) { k.ListeLangage().xnListeInsere(T(L"x"), 0); }, 6},
        {"insert after", [](CChampCombo& k) { k.ListeLangage().xnListeInsere(T(L"y"), 10); }, 6},
        {"delete before", [](CChampCombo& k) { k.ListeLangage().xbListeSupprime(0); }, 5},
        {"delete it", [](CChampCombo& k) { k.ListeLangage().xbListeSupprime(5); }, 5},
        {"delete all", [](CChampCombo& k) { k.ListeLangage().ListeSupprimeTout(); }, -1},
    };
    for (const Etape& e : tab) {
        e.fn(*c);
        EXPECT_EQ(c->nComboPosition(), e.nPosition) << e.pszNom;
    }
}

// ---------------------------------------------------------------- properties

CAny Entier(int n) {
    CAny v;
    v.SetI4(n);
    return v;
}
CAny Texte(const wchar_t* psz) {
    CAny v;
    v.SetPSTRX(psz);
    return v;
}
int64_t nEntierLu(CChampCombo* c, int nPropriete) {
    CXError err;
    CAny v;
    EXPECT_TRUE(bGetProprieteObjet(c, nPropriete, &v, &err)) << err.nGetErreur();
    int64_t n = -100;
    EXPECT_EQ(v.nGetINT_64(n), 0);
    return n;
}
CTString TexteLu(CChampCombo* c, int nPropriete) {
    CXError err;
    CAny v;
    EXPECT_TRUE(bGetProprieteObjet(c, nPropriete, &v, &err)) << err.nGetErreur();
    CTString s;
    v.__nCastToString(s);
    return s;
}

TEST(ProprietesCombo, ValueIsTheSelectedEntry) {
    Champ<CChampCombo> c;
    for (const wchar_t* s : {L"Paris", L"Lyon\x1BK69000\x1BK", L"Nantes"}) c->xnComboAjoute(T(s));
    EXPECT_TRUE(c->bAvecValeursMemorisees());
    CXError err;
    ASSERT_TRUE(bSetProprieteObjet(c.p, PROP_Valeur, Entier(2), &err));
    EXPECT_EQ(c->nGetSelection(), 1);
    EXPECT_EQ(nEntierLu(c.p, PROP_Valeur), 2);
    EXPECT_EQ(TexteLu(c.p, PROP_ValeurAffichee), L"Lyon");
    EXPECT_EQ(TexteLu(c.p, PROP_ValeurMemorisee), L"69000");
    EXPECT_EQ(nEntierLu(c.p, PROP_Occurrence), 3);

    ASSERT_TRUE(bSetProprieteObjet(c.p, PROP_Valeur, Entier(0), &err));
    EXPECT_EQ(c->nGetSelection(), -1);
    EXPECT_EQ(nEntierLu(c.p, PROP_Valeur), 0);
    EXPECT_EQ(TexteLu(c.p, PROP_ValeurAffichee), L"");
    ASSERT_TRUE(bSetProprieteObjet(c.p, PROP_ValeurMemorisee, Texte(L"69000"), &err));
    EXPECT_EQ(c->nGetSelection(), 1);
    ASSERT_TRUE(bSetProprieteObjet(c.p, PROP_ValeurMemorisee, Texte(L"44000"), &err));
    EXPECT_EQ(c->nGetSelection(), -1) << "no entry stores that value";

    EXPECT_FALSE(bSetProprieteObjet(c.p, PROP_Valeur, Entier(4), &err));
    EXPECT_EQ(err.nGetErreur(), 10015);
    EXPECT_FALSE(bSetProprieteObjet(c.p, PROP_Occurrence, Entier(1), &err));
    EXPECT_EQ(err.nGetErreur(), 10072);

    ASSERT_TRUE(bSetProprieteObjet(c.p, PROP_Valeur, Entier(3), &err));
    ASSERT_TRUE(bSetProprieteObjet(c.p, PROP_Triee, Entier(1), &err));
    EXPECT_EQ(c->nGetSelection(), 1) << "Nantes, sorted between Lyon and Paris";
    EXPECT_EQ(nEntierLu(c.p, PROP_Triee), 1);
}

// Without stored values, ValeurMemorisee is the entry's text; with no
// entry selected, the typed text.
TEST(ProprietesCombo, StoredValueOfEntriesWithoutOne) {
    Champ<CChampCombo> c;
    c->SetSaisie(true);
    for (const wchar_t* s : {L"Paris", L"Lyon"}) c->xnComboAjoute(T(s));
    EXPECT_FALSE(c->bAvecValeursMemorisees());
    CXError err;
    ASSERT_TRUE(bSetProprieteObjet(c.p, PROP_ValeurMemorisee, Texte(L"Lyon"), &err));
    EXPECT_EQ(c->nGetSelection(), 1);
    EXPECT_EQ(TexteLu(c.p, PROP_ValeurMemorisee), L"Lyon");
    c->SaisieUtilisateur(L"Brest");
    EXPECT_EQ(TexteLu(c.p, PROP_ValeurMemorisee), L"Brest");
    EXPECT_EQ(TexteLu(c.p, PROP_ValeurAffichee), L"Brest");
    EXPECT_FALSE(bSetProprieteObjet(c.p, PROP_ValeurAffichee, Texte(L"x"), &err));
    EXPECT_EQ(err.nGetErreur(), 10072);
}

// The persisted value is the selected entry; an entry that is gone is ignored.
TEST(PersistanceCombo, SelectedEntry) {
    Champ<CChampCombo> c;
    for (const wchar_t* s : {L"a", L"b", L"c"}) c->xnComboAjoute(T(s));
    c->ComboSelect(2);
    int64_t n = 0;
    ASSERT_EQ(c->_vGetValeurPourPersistance().nGetINT_64(n), 0);
    EXPECT_EQ(n, 3);
    // The store gives the value back as text.
    CAny v;
    v.SetPSTRX(std::to_wstring(n).c_str());
    Champ<CChampCombo> d;
    for (const wchar_t* s : {L"a", L"b", L"c"}) d->xnComboAjoute(T(s));
    d->_vSetValeurPourPersistance(v);
    EXPECT_EQ(d->nGetSelection(), 2);
    Champ<CChampCombo> e;
    e->xnComboAjoute(T(L"a"));
    e->_vSetValeurPourPersistance(v);
    EXPECT_EQ(e->nGetSelection(), -1);
}

// ---------------------------------------------------------------- record

// An entry area, 7 rows in the drop-down, then the embedded list's record:
// entries "a" and "b" (one per line), sorted, stored-value mode, "b"
// selected at first.
const Octets COMBO = {
    LE32(1),    // 0   version
    LE32(66),   // 4   declared size, from this word to the end
    LE32(1),    // 8   entry area
    LE32(7),    // 12  rows the drop-down shows
    LE32(624),  // 16  list: version
    LE32(50),   // 20  list: declared size, from this word to the end
    0x00,       // 24  list: displayed item (none)
    0x00,       // 25  list: stored item (none)
    LE32(0),    // 26  list: access mode, memory
    LE32(0),    // 30  list: multi-selection
    LE32(1),    // 34  list: sorted
    LE32(-1),   // 38  list: sort option, the default
    LE32(1),    // 42  list: stored-value mode
    LE32(0),    // 46  list: row height, the font's
    UTF8_DEBUT(16), 'a', '\n', 'b', UTF8_FIN,  // 50  list: the entries
    LE32(1),    // 66  list: entry selected at first (0-based)
};

TEST(EnregistrementCombo, HandWrittenBytesReadAndWrittenBack) {
    CKVBuffer b(COMBO.data(), COMBO.size());
    STCombo r;
    xLitEnregistrement(b, r);
    EXPECT_EQ(b.nGetPosition(), COMBO.size());
    EXPECT_EQ(r.nVersion, 1u);
    EXPECT_TRUE(r.bSaisie);
    EXPECT_EQ(r.nLignesDeroulees, 7);
    EXPECT_EQ(r.liste.nVersion, 624u);
    EXPECT_EQ(r.liste.nModeAcces, eACCES_MEMOIRE);
    EXPECT_FALSE(r.liste.bMultiSelection);
    EXPECT_TRUE(r.liste.bTriee);
    EXPECT_EQ(r.liste.nOptionTri, -1);
    EXPECT_TRUE(r.liste.bValeurMemorisee);
    EXPECT_EQ(r.liste.sContenuInitial, L"a\nb");
    EXPECT_EQ(r.liste.nSelectionInitiale, 1);

    CKVBuffer w;
    EcritEnregistrement(w, r);
    EXPECT_EQ(w.Octets(), COMBO);
}

// What a combo cannot be is read as the nearest thing it can.
struct CasLecture {
    const char* pszNom;
    size_t nOffset;
    uint32_t nValeur;
    int nErreur;  // 0: read
    std::function<bool(const STCombo&)> bLu;
};
void PrintTo(const CasLecture& k, std::ostream* os) { *os << k.pszNom; }


class LectureCombo : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LectureCombo, Field) {
    const CasLecture& k = GetParam();
    Octets o = COMBO;
    Remplace(o, k.nOffset, k.nValeur);
    CKVBuffer b(o.data(), o.size());
    STCombo r;
    if (k.nErreur) {
        EXPECT_EQ(nErreur([&] { xLitEnregistrement(b, r); }), k.nErreur);
        return;
    }
    xLitEnregistrement(b, r);
    EXPECT_TRUE(k.bLu(r));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, LectureCombo,
    ::testing::Values(CasLecture{"NoDropDownRows", 12, 0, 0, [](const STCombo& r) { return r.nLignesDeroulees == 10; }},
                      CasLecture{"TooManyDropDownRows", 12, 101, 0, [](const STCombo& r) { return r.nLignesDeroulees == 10; }},
                      CasLecture{"MultiSelection", 30, 1, 0, [](const STCombo& r) { return !r.liste.bMultiSelection; }},
                      CasLecture{"VersionTooOld", 0, 0, 10014, {}},
                      CasLecture{"VersionTooNew", 0, 2, 10084, {}},
                      CasLecture{"SizeBeyondTheBytes", 4, 200, 10011, {}}),
    [](const auto& i) { return std::string(i.param.pszNom); });

// The whole control: the entries and the selection the record describes
// are the combo's once read, and written back the same.
TEST(Combo, WholeControlReadWithItsEntries) {
    Champ<CChampCombo> a;
    a->SetName(L"COMBO_Villes");
    a->SetSaisie(true);
    a->SetLignesDeroulees(7);
    STListe& st = a->Liste().EnregistrementModifiable();
    st.sContenuInitial = L"Paris\nLyon\x1BK69000\x1BK\nBrest";
    st.bTriee = true;
    st.nSelectionInitiale = 1;
    const Octets o = Ecrit(*a);

    Champ<CChampCombo> b;
    EXPECT_EQ(nLit(*b, o), o.size());
    ASSERT_EQ(b->nNombreEntrees(), 3);
    EXPECT_EQ(b->Liste().sTexteAfficheLigne(0), L"Brest") << "sorted as they are added";
    EXPECT_EQ(b->nGetSelection(), 1);
    EXPECT_EQ(b->sValeurMemorisee(), L"69000");
    EXPECT_TRUE(b->bAvecValeursMemorisees());
    EXPECT_TRUE(b->bSaisie());
    EXPECT_EQ(b->nGetLignesDeroulees(), 7);
    EXPECT_EQ(Ecrit(*b), o) << "every field read is written back";
}

// ---------------------------------------------------------------- view

QComboBox* VueCombo(Champ<CChampCombo>& c) { return qobject_cast<QComboBox*>(c.pVue()); }

// The entry Qt's combo box shows is the combo's selection after every
// change of the entries: Qt would pick the first entry after a sort or
// when the first entry arrives, and another one when the shown one goes.
TEST(VueCombo, ShowsTheCombosSelectionWhateverQtPicks) {
    Champ<CChampCombo> c;
    c->SetRectInitial(QRect(0, 0, 150, 26));
    QComboBox* v = VueCombo(c);
    ASSERT_NE(v, nullptr);
    CChampListe& l = c->ListeLangage();
    l.xnListeAjoute(T(L"e"));
    EXPECT_EQ(v->currentIndex(), -1) << "the first entry is not selected by arriving";
    for (const wchar_t* s : {L"c", L"a", L"d"}) l.xnListeAjoute(T(s));
    ASSERT_EQ(v->count(), 4);
    c->ComboSelect(2);
    EXPECT_EQ(v->currentIndex(), 2);
    EXPECT_EQ(v->currentText(), QStringLiteral("a"));
    l.xnListeInsere(T(L"z"), 0);
    EXPECT_EQ(v->currentIndex(), 3);
    l.ListeTrieEx(2, -1);
    EXPECT_EQ(v->currentIndex(), 4) << "z e d c a";
    l.xbListeSupprime(4);
    EXPECT_EQ(v->currentIndex(), -1);
    c->ComboSelect(0);
    l.xListeModifie(T(L"Z\x1BK9\x1BK"), 0);
    EXPECT_EQ(v->currentText(), QStringLiteral("Z"));
    l.ListeSupprimeTout();
    EXPECT_EQ(v->count(), 0);
    EXPECT_EQ(v->currentIndex(), -1);
}

TEST(VueCombo, EntryAreaShowsTheTypedText) {
    Champ<CChampCombo> c;
    c->SetRectInitial(QRect(0, 0, 150, 26));
    for (const wchar_t* s : {L"a", L"b"}) c->xnComboAjoute(T(s));
    QComboBox* v = VueCombo(c);
    EXPECT_FALSE(v->isEditable());
    c->SetSaisie(true);
    ASSERT_TRUE(v->isEditable());
    ASSERT_NE(v->lineEdit(), nullptr);
    c->SaisieUtilisateur(L"typed");
    EXPECT_EQ(v->lineEdit()->text(), QStringLiteral("typed"));
    EXPECT_EQ(v->currentIndex(), -1);
    c->ListeLangage().xnListeAjoute(T(L"0"));
    EXPECT_EQ(v->lineEdit()->text(), QStringLiteral("typed")) << "a new entry leaves the typed text";
    c->ComboSelect(1);
    EXPECT_EQ(v->lineEdit()->text(), QStringLiteral("b"));
    c->ComboSelect(-1);
    EXPECT_EQ(v->lineEdit()->text(), QString());
}

// ---------------------------------------------------------------- lives of the widget and of the combo

TEST(VieVueCombo, WidgetGoesFirstOrComboGoesFirst) {
    {
        Champ<CChampCombo> c;
        c->xnComboAjoute(T(L"a"));
        QPointer<QWidget> w = c.pVue();
        delete w.data();
        EXPECT_EQ(c->Liste().Lignes().pObservateur(), nullptr);
        c->xnComboAjoute(T(L"b"));
    }
    {
        Champ<CChampCombo> c;
        c->xnComboAjoute(T(L"a"));
        QPointer<QWidget> w = c.pVue();
        c->vTermSurOnDestroy();
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(c->Liste().Lignes().pObservateur(), nullptr);
        c->ComboSupprimeTout();
    }
    QWidget hote;
    auto* c = new CChampCombo();
    c->xnComboAjoute(T(L"a"));
    c->InitSurOnCreate(&hote);
    QPointer<QWidget> w = c->pGetWidget();
    c->nRelease();
    EXPECT_TRUE(w.isNull());
}

} // namespace
