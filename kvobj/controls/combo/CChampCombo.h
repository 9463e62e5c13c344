// The combo box (kind 14): one value shown, and a drop-down of entries held
// by an embedded list box, whose rows follow the list box's format (graphic
// rows, stored values between ESC "K" markers). The combo's selected entry
// is its own 64-bit index, remembered through the row store so that every
// insertion, deletion, move and sort keeps it on its entry; the embedded
// list's selection is kept in step with it. A combo with an entry area also
// holds the text typed there.
//
// The list functions of the language reach the entries through the
// embedded list (IAvecListe), whose operations act as the combo's: adding
// marks a combo carrying stored values, deleting the selected entry clears
// the selection, ListeSelect answers rank 1 only.
#pragma once
#include "controls/combo/VueCombo.h"
#include "controls/core/CChampFamille.h"
#include "controls/lists/CChampListe.h"

class CChampCombo;

// Rows an open drop-down shows before it scrolls.
inline constexpr int32_t nLIGNES_DEROULEES_DEFAUT = 10;
inline constexpr int32_t nLIGNES_DEROULEES_MAX = 100;

// The combo's record, after the common control record. Version 1, with a
// declared size counted from the size word; little-endian.
//
//   offset  size  field
//   0       4     version (1)
//   4       4     declared size
//   8       4     entry area (the user may type a value), bool32
//   12      4     rows the open drop-down shows, int32 1..100 (out of range: 10)
//   16      ...   the embedded list's record (STListe: the entries one per
//                 line, sorted flag and option, stored-value mode, the
//                 entry selected at first)
//
// The embedded list is single-selection: a record that says otherwise is
// read as single-selection.
struct STCombo {
    uint32_t nVersion = 1;
    bool bSaisie = false;
    int32_t nLignesDeroulees = nLIGNES_DEROULEES_DEFAUT;
    // The embedded list's record in transit: read into the list, written
    // from it (the list's own copy is the one in use).
    STListe liste;
};

template <class A>
void serialise(A& ar, STCombo& r) {
    CEnregistrement<A> rec(ar, r.nVersion, {1, 1, 1}, "Combo");
    ar(r.bSaisie, "entry_area");
    ar(r.nLignesDeroulees, "dropdown_rows");
    serialise(ar, r.liste);
    if constexpr (A::bLecture) {
        if (r.nLignesDeroulees < 1 || r.nLignesDeroulees > nLIGNES_DEROULEES_MAX) r.nLignesDeroulees = nLIGNES_DEROULEES_DEFAUT;
        r.liste.bMultiSelection = false;
    }
    rec.Fin();
}

// The table a combo box is the column control of: told when the program
// changes the combo's selection, and asked to redraw when an entry goes.
// Tables do not exist yet; they will implement this and hand themselves
// to their combo columns (CChampCombo::SetTable).
class ITableDuCombo {
public:
    virtual void ComboModifieParProgramme(CChampCombo& combo) = 0;
    virtual void ComboRedessineTable(CChampCombo& combo) = 0;

protected:
    ~ITableDuCombo() = default;
};

// The combo's entries: a list box whose language operations act as the
// combo's (the list functions of the language call these).
class CListeCombo final : public CChampListe {
public:
    explicit CListeCombo(CChampCombo& combo) : m_combo(combo) {}

    const wchar_t* pszGetNomType() const override { return L"combo box"; }
    // Errors name the combo.
    CTString GetNomComplet() const override;

    int64_t xnListeAjoute(std::u16string_view sTexte, uint32_t nOptions = 0) override;
    int64_t xnListeInsere(std::u16string_view sTexte, int64_t nIndice) override;
    void xListeModifie(std::u16string_view sTexte, int64_t nIndice) override;
    bool xbListeSupprime(int64_t nIndice) override;
    void ListeSupprimeTout() override;
    // Sorts; the combo then takes its value back from its entry (unless
    // mode bit 4 is set).
    void ListeTrieEx(uint32_t nMode, int32_t nOption) override;
    // Rank 1: the combo's selected entry; any other rank: -1.
    int64_t nListeSelect(int64_t nRang) const override;
    // Selects the entry (nothing without an index).
    void xListeSelectPlus(int64_t nIndice) override;
    // Clears the combo's selection, whatever the index.
    void xListeSelectMoins(int64_t nIndice) override;
    // 1 when an entry is selected, else 0.
    int64_t nListeSelectOccurrence() const override;
    // ListePosition: the combo's position (the embedded list has no view).
    int64_t nGetPremiereAffichee() const override;
    void SetPremiereAffichee(int64_t n) override;

    // The list's own selection set to the combo's: the entry alone, or none.
    void SelectionneEntree(int64_t n);

private:
    CChampCombo& m_combo;
};

class CChampCombo : public CChampFamille<ID_COMBO, STCombo, IVueCombo>, public IAvecListe {
public:
    CChampCombo();
    ~CChampCombo() override;

    const wchar_t* pszGetNomType() const override { return L"combo box"; }
    CChampListe& ListeLangage() override { return *m_pListe; }
    CListeCombo& Liste() { return *m_pListe; }
    const CListeCombo& Liste() const { return *m_pListe; }
    int64_t nNombreEntrees() const { return m_pListe->llListeOccurrence(); }

    // ---- record
    bool bSaisie() const { return m_st.bSaisie; }
    void SetSaisie(bool b);
    int32_t nGetLignesDeroulees() const { return m_st.nLignesDeroulees; }
    void SetLignesDeroulees(int32_t n);

    // ---- entries (0-based; nINDICE_OMIS where an index may be left out)
    // Adds an entry with the list's rules (sorted position on a sorted list).
    // The list's rules and errors apply; the selected entry stays on its row.
    int64_t xnComboAjoute(std::u16string_view sTexte, uint32_t nOptions = 0);
    int64_t xComboInsere(std::u16string_view sTexte, int64_t nIndice);
    void ComboModifie(std::u16string_view sTexte, int64_t nIndice);
    // Deletes an entry; -1 or omitted: the selected entry (false when there
    // is none). Deleting the selected entry clears the selection.
    bool ComboSupprime(int64_t nIndice);
    void ComboSupprimeTout();
    // Whether one of the entries added carries a stored value.
    bool bAvecValeursMemorisees() const { return m_bAvecValeursMemorisees; }

    // ---- selection
    int64_t nGetSelection() const { return m_nSelection; }
    // -1: no entry selected, the value reset and the entry area emptied;
    // otherwise the entry becomes the selection and the value (an invalid
    // index raises the list's index error). A table holding the combo is told.
    void ComboSelect(int64_t n);
    // What the combo shows: the typed text, else the selected entry's text.
    CTString sValeurAffichee() const;
    // The selected entry's stored value (its text when it has none); with no
    // entry selected, the typed text.
    CTString sValeurMemorisee() const;
    const CTString& sGetTexteSaisi() const { return m_sSaisie; }

    // ---- drop-down
    bool bEstDeroule() const { return m_bDeroule; }
    // Opens the drop-down and runs the opening code; nothing when it is open.
    // A closing code the user's closing left waiting runs first.
    void DerouleCombo();
    // Closes the drop-down and runs the closing code; nothing when it is closed.
    void FermeCombo();
    // The position: the first entry the open drop-down shows; closed, the
    // one it showed last or the one the program set since. Kept within the
    // entries; -1 when there are none.
    int64_t nComboPosition() const;
    // The entry (kept within the entries) becomes the first shown: at once
    // in the open drop-down, else at its next opening.
    void ComboPosition(int64_t n);

    // ---- what the user does (from the view)
    // An entry chosen in the drop-down or with the keys: selected, then the
    // selection code and, when the selection changed, the modification
    // code; then the closing code of a drop-down the choice closed.
    void SelectionUtilisateur(int64_t n);
    // Text typed in the entry area: no entry is selected any more; the
    // modification code runs.
    void SaisieUtilisateur(const CTString& s);
    // Return in the entry area: typed text that names an entry selects it
    // (see AdopteEntreeSaisie).
    void ValidationSaisieUtilisateur();
    // The user leaves the entry area: typed text that names an entry
    // selects it, then the combo's exit acceptance code runs.
    void SortieSaisieUtilisateur();
    // The user closes the drop-down (a choice, Escape, a click elsewhere):
    // closed at once, its closing code left waiting. Qt closes the
    // drop-down before it reports the entry chosen, and the closing code
    // comes after the choice's codes and reads the new value: the choice
    // runs it (SelectionUtilisateur), else the view calls
    // ExecuteFermetureEnAttente once Qt is done with the event.
    void FermetureUtilisateur();
    // The closing code left waiting, if any; not while a choice's codes run
    // (the choice runs it after them).
    void ExecuteFermetureEnAttente();

    // ---- table column
    void SetTable(ITableDuCombo* p) { m_pTable = p; }
    bool bDansTable() const { return m_pTable != nullptr; }

    // ---- control
    // Typed text that names an entry selects it first (see AdopteEntreeSaisie).
    bool vbAccepteSortie() override;
    void vMAJVue() override;
    void vExecutePCodeInit() override;
    bool vbResetValue(bool bValeurInitiale) override;
    void vTermSurOnDestroy() override;
    CAny _vGetValeurPourPersistance() const override;
    void _vSetValeurPourPersistance(const CAny& cl) override;
    int vnGetOccurrence() const override { return m_pListe->nListeOccurrence(); }
    int vnGetIndiceEnCours() const override;

    KV_ACCESSEURS(Valeur)
    KV_ACCESSEURS(ValeurAffichee)
    KV_ACCESSEURS(ValeurMemorisee)
    KV_ACCESSEURS(Occurrence)
    KV_ACCESSEURS(Triee)

protected:
    void vLitSpecifique(CLecteurKV& ar) override;
    void vEcritSpecifique(CEcrivainKV& ar) override;

private:
    friend class CListeCombo;
    // The entries and selection the record describes.
    void AppliqueContenuInitial();
    // The selection set to an entry (valid) or to none (-1), the list's
    // selection with it; no check, no view, no table.
    void Selectionne(int64_t n);
    // After the rows changed under the selection: the list's selection, the
    // typed text and the view follow the selected entry.
    void SuitSelection();
    void MAJVueSelection();
    void NotifieTable();
    // The drop-down closed and the view told; the position remembers the
    // first entry it showed.
    void Ferme();
    // The closing code left waiting by the user's closing, if any.
    void ExecuteFermeture();
    // The entry whose shown text is exactly the typed text; -1 when none.
    int64_t nEntreeDeSaisie() const;
    // Typed text that names an entry selects it as the user's choice.
    void AdopteEntreeSaisie();

    CListeCombo* m_pListe;
    int64_t m_nSelection = -1;
    CTString m_sSaisie;  // text typed in the entry area while no entry is selected (see SaisieUtilisateur)
    bool m_bAvecValeursMemorisees = false;
    bool m_bDeroule = false;
    // The user closed the drop-down; its closing code has not run yet.
    bool m_bFermetureEnAttente = false;
    // Choices by the user running (their codes may open a dialog, whose
    // event loop must not run the waiting closing code before them).
    int m_nChoixEnCours = 0;
    // The first entry shown by the drop-down, remembered while it is
    // closed; the row store keeps it on its entry.
    int64_t m_nPosition = -1;
    // Set by the program while closed: the next opening shows it first.
    bool m_bPositionDemandee = false;
    ITableDuCombo* m_pTable = nullptr;
};
