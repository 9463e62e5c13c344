// The list box: text rows, each of which may carry a stored value between
// ESC "K" markers and drawing commands, held in the row store; the current
// row, the value position, the first displayed row and the selection. It is
// also the list part of the combo box (embedded) and, later, of tables.
#pragma once
#include "controls/core/CChampFamille.h"
#include "controls/lists/CStockLignes.h"
#include "controls/lists/VueListe.h"
#include <climits>
#include <string>
#include <string_view>

// An index argument the program left out (an explicit 0 is the invalid
// 1-based row 0, not "omitted").
inline constexpr int64_t nINDICE_OMIS = INT64_MIN;

// Access modes of a list.
enum eMODE_ACCES_LISTE : int32_t {
    eACCES_MEMOIRE = 0,
    eACCES_FICHIER = 1,     // rows read from a data file
    eACCES_SOURCE = 2,      // filled from a data source held by the program
};

// Search mode bits of nListeCherche.
inline constexpr uint32_t nCHERCHE_EXACT = 0x01;
inline constexpr uint32_t nCHERCHE_TRIM = 0x02;
inline constexpr uint32_t nCHERCHE_TEXTE_AFFICHE = 0x04;  // a graphic row by its shown text, not its stored value
inline constexpr uint32_t nCHERCHE_SANS_DICHOTOMIE = 0x08;
inline constexpr uint32_t nCHERCHE_FLAGS_0 = 0x10;        // comparison flags 0 instead of 3
inline constexpr uint32_t nCHERCHE_BITS = 0x1F;

// Sort option bit: compare the texts without their graphic parts.
inline constexpr int32_t nOPTION_TRI_SANS_GRAPHIQUE = 0x1000000;

// The list's own record, after the common control record. Versions 602 to
// 711 are read; the writer writes 624, from which a declared size covers
// the rest (newer records are read up to their end).
struct STListe {
    uint32_t nVersion = 624;
    CTString sRubriqueAffichee;   // displayed item of a file-linked list
    CTString sRubriqueMemorisee;  // stored item of a file-linked list
    int32_t nModeAcces = eACCES_MEMOIRE;  // from 606
    bool bMultiSelection = false;         // from 607
    bool bTriee = false;                  // from 607
    int32_t nOptionTri = -1;              // from 611: comparison flags, -1 the default
    bool bValeurMemorisee = false;        // from 615: searches compare stored values
    int32_t nHauteurLigne = 0;            // from 620: 0 the font's
    CTString sContenuInitial;             // from 624: initial rows, each ended by LF (the last one may not be)
    int32_t nSelectionInitiale = -1;      // from 624: 0-based initially selected row
};

template <class A>
void serialise(A& ar, STListe& r) {
    CEnregistrement<A> rec(ar, r.nVersion, {602, 711, 624}, "List");
    ar.TexteTechnique(r.sRubriqueAffichee, "displayed_item");
    ar.TexteTechnique(r.sRubriqueMemorisee, "stored_item");
    if (rec.bDepuis(606)) ar(r.nModeAcces, "access_mode");
    if (rec.bDepuis(607)) {
        ar(r.bMultiSelection, "multi_selection");
        ar(r.bTriee, "sorted");
    }
    if (rec.bDepuis(611)) ar(r.nOptionTri, "sort_option");
    if (rec.bDepuis(615)) ar(r.bValeurMemorisee, "stored_value_mode");
    if (rec.bDepuis(620)) ar(r.nHauteurLigne, "row_height");
    if (rec.bDepuis(624)) {
        ar.TexteUtilisateur(r.sContenuInitial, "initial_rows");
        ar(r.nSelectionInitiale, "initial_selection");
    }
    if constexpr (A::bLecture) {
        if (r.nModeAcces < eACCES_MEMOIRE || r.nModeAcces > eACCES_SOURCE) r.nModeAcces = eACCES_MEMOIRE;
        if (r.nHauteurLigne < 0 || r.nHauteurLigne > 1000) r.nHauteurLigne = 0;
    }
    rec.Fin();
}

class CChampListe;

// A row number read back from the persisted values, which give it as text
// (an integer value is taken as it is); false when it is not a number.
bool bEntierPersiste(const CAny& cl, int64_t& n);

// Controls whose rows the list functions of the language act on: the list
// box itself, and the combo box through its embedded list.
class IAvecListe {
public:
    virtual CChampListe& ListeLangage() = 0;

protected:
    ~IAvecListe() = default;
};

class CChampListe : public CChampFamille<ID_LISTE, STListe, IVueListe>, public IAvecListe {
public:
    CChampListe();
    ~CChampListe() override;

    CChampListe& ListeLangage() override { return *this; }
    const wchar_t* pszGetNomType() const override { return L"list box"; }
    void _Deserialize(CLecteurKV& ar) override;

    // ---- rows
    const CStockLignes& Lignes() const { return m_lignes; }
    CStockLignes& Lignes() { return m_lignes; }
    int64_t llListeOccurrence() const { return m_lignes.nNombre(); }
    // ListeOccurrence: 32-bit, saturating.
    int nListeOccurrence() const;
    bool bEstVide() const { return m_lignes.bVide(); }
    std::wstring sTexteLigne(int64_t n) const;          // the row as stored (commands included)
    std::wstring sTexteAfficheLigne(int64_t n) const;   // what the row shows
    std::wstring sValeurMemoriseeLigne(int64_t n) const;// its stored value, else what it shows

    eMODE_ACCES_LISTE eGetModeAccesDonnees() const { return static_cast<eMODE_ACCES_LISTE>(m_st.nModeAcces); }
    // Throws 10043 for a list whose rows come from a file or a data source.
    void xVerifieModifiable() const;

    // ---- model operations (0-based; nINDICE_OMIS where an index may be left out)
    // Adds one row (sorted position on a sorted list); its index.
    virtual int64_t xnListeAjoute(std::u16string_view sTexte, uint32_t nOptions = 0);
    // Adds a text of one or more lines (CR LF or LF).
    void xListeAjouteTexte(std::u16string_view sTexte);
    // Inserts before nIndice (below 0: 0; past the end: appends); omitted:
    // before the value position, at the end when there is none.
    virtual int64_t xnListeInsere(std::u16string_view sTexte, int64_t nIndice);
    // Replaces a row's text (omitted: the value position).
    virtual void xListeModifie(std::u16string_view sTexte, int64_t nIndice);
    // Deletes the row; omitted: the selected rows. False when nothing was deleted.
    virtual bool xbListeSupprime(int64_t nIndice);
    virtual void ListeSupprimeTout();
    // First row at or after nDebut matching the value; -1 when none.
    int64_t nListeCherche(std::u16string_view sValeur, uint32_t nMode, int64_t nDebut) const;
    // Mode bit 0 ascending, bit 1 redisplay; option -1: the list's own.
    virtual void ListeTrieEx(uint32_t nMode, int32_t nOption);
    // Selection (0-based rows; -1 when none).
    virtual int64_t nListeSelect(int64_t nRang) const;
    virtual void xListeSelectPlus(int64_t nIndice);   // omitted: every row (multi-selection)
    virtual void xListeSelectMoins(int64_t nIndice);  // omitted: the whole selection
    virtual int64_t nListeSelectOccurrence() const { return m_lignes.nNbSelectionnees(); }
    bool bIsSelected(int64_t n) const { return m_lignes.bSelectionnee(n); }
    bool bMultiSelection() const { return m_st.bMultiSelection; }
    void SetMultiSelection(bool b);
    // Moves a row (mode bit 0x80000000: swaps the two rows); its new index.
    int64_t xnListeDeplace(int64_t nDe, int64_t nVers, uint32_t nMode = 0);
    // The first displayed row, and scrolling a row to the top.
    virtual int64_t nGetPremiereAffichee() const;
    virtual void SetPremiereAffichee(int64_t n);
    // The row under a point of the window's client area; -1 when none.
    int64_t nListeInfoXY(int x, int y) const;

    // Current row, value position.
    int64_t nGetLigneCourante() const { return m_nLigneCourante; }
    void SetValeurPosition(int64_t n);
    // The row set by the program, else the first selected, else the current row.
    int64_t nGetValeurPosition() const;

    // Index check of a language function (nSource 1) or of an internal
    // operation (0): 10060 on an empty list, 10015 / 10038 out of range.
    virtual void xVerifieIndice(int64_t nIndice, int nSource = 1) const;

    // ---- sorting and comparison
    bool bEstTriee() const { return m_st.bTriee; }
    void SetTriee(bool b);
    int32_t nGetOptionTri() const { return m_st.nOptionTri; }
    void SetOptionTri(int32_t n);
    bool bValeurMemoriseeActive() const { return m_st.bValeurMemorisee; }
    void SetValeurMemoriseeActive(bool b) { m_st.bValeurMemorisee = b; }
    // Two row texts under a sort option (-1 the list's); -1, 0 or 1.
    int nCompareLignes(std::u16string_view a, std::u16string_view b, int32_t nOption) const;

    // ---- user actions (from the view)
    // A click or key on a row: bCtrl toggles in multi-selection, bShift
    // extends from the current row. Runs the selection code.
    void SelectionUtilisateur(int64_t nLigne, bool bCtrl, bool bShift);
    // The row whose tool tip is asked for: runs the tool tip code.
    void BulleLigne(int64_t nLigne);

    // ---- record and initial content
    STListe& EnregistrementModifiable() { return m_st; }
    void AppliqueContenuInitial();

    // ---- control
    void vMAJVue() override;
    // The row store stops telling the view, which goes with the widget.
    void vTermSurOnDestroy() override;
    void vExecutePCodeInit() override;
    bool vbResetValue(bool bValeurInitiale) override;
    CAny _vGetValeurPourPersistance() const override;
    void _vSetValeurPourPersistance(const CAny& cl) override;
    int vnGetOccurrence() const override { return nListeOccurrence(); }
    int vnGetIndiceEnCours() const override;

    KV_ACCESSEURS(Valeur)
    KV_ACCESSEURS(Occurrence)
    KV_ACCESSEURS(Triee)
    KV_ACCESSEURS(MultiSelection)
    KV_ACCESSEURS(ValeurAffichee)
    KV_ACCESSEURS(ValeurMemorisee)
    KV_ACCESSEURS(OptionTri)
    KV_ACCESSEURS(HauteurLigne)
    KV_ACCESSEURS(ContenuInitial)

protected:
    // Selects one row as the current row, alone in single selection.
    void SelectionneSeule(int64_t n);
    // The view's first displayed row follows; a redraw is asked.
    void MAJVueLignes();

    CStockLignes m_lignes;
    int64_t m_nLigneCourante = -1;
    int64_t m_nPositionValeur = -1;   // set by the program (SetValeurPosition)
    int64_t m_nPremiereAffichee = -1;
    // Where a Shift selection by the user starts: the row last chosen
    // without Shift.
    int64_t m_nAncre = -1;
    // Whether the rows are in the list's ascending order under its own
    // comparison (so that a bisection may search them).
    bool m_bOrdreTri = true;
};
