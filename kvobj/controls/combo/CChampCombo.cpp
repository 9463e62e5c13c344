#include "controls/combo/CChampCombo.h"
#include "base/CRetenue.h"
#include "base/ComparaisonTexte.h"
#include "controls/lists/TexteLigne.h"
#include "frame/Proprietes.h"
#include <algorithm>
#include <climits>

namespace {

std::u16string Utf16De(const CTString& s) { return Utf16(s.c_str(), s.size()); }

CTString TexteDe(const CAny& v) {
    CTString s;
    if (v.nGetType() != 0 && !v.bEstNull()) v.__nCastToString(s);
    return s;
}

// Mode bit of ListeTrieEx: the combo does not take its value back.
constexpr uint32_t nTRI_SANS_VALEUR = 0x10;

} // namespace

// ---------------------------------------------------------------- the embedded list

CTString CListeCombo::GetNomComplet() const { return m_combo.GetNomComplet(); }

int64_t CListeCombo::xnListeAjoute(std::u16string_view sTexte, uint32_t nOptions) {
    return m_combo.xnComboAjoute(sTexte, nOptions);
}

int64_t CListeCombo::xnListeInsere(std::u16string_view sTexte, int64_t nIndice) {
    return m_combo.xComboInsere(sTexte, nIndice);
}

void CListeCombo::xListeModifie(std::u16string_view sTexte, int64_t nIndice) { m_combo.ComboModifie(sTexte, nIndice); }

bool CListeCombo::xbListeSupprime(int64_t nIndice) {
    // The program's row 0 arrives as -1, which ComboSupprime reads as "the
    // selected entry": an index given is checked first.
    if (nIndice != nINDICE_OMIS) xVerifieIndice(nIndice);
    return m_combo.ComboSupprime(nIndice == nINDICE_OMIS ? -1 : nIndice);
}

void CListeCombo::ListeSupprimeTout() { m_combo.ComboSupprimeTout(); }

void CListeCombo::ListeTrieEx(uint32_t nMode, int32_t nOption) {
    CChampListe::ListeTrieEx(nMode, nOption);
    if (!(nMode & nTRI_SANS_VALEUR)) m_combo.SuitSelection();
}

int64_t CListeCombo::nListeSelect(int64_t nRang) const { return nRang == 1 ? m_combo.nGetSelection() : -1; }

void CListeCombo::xListeSelectPlus(int64_t nIndice) {
    if (nIndice == nINDICE_OMIS) return;
    xVerifieIndice(nIndice);
    m_combo.ComboSelect(nIndice);
}

void CListeCombo::xListeSelectMoins(int64_t) { m_combo.ComboSelect(-1); }

int64_t CListeCombo::nListeSelectOccurrence() const { return m_combo.nGetSelection() >= 0 ? 1 : 0; }

int64_t CListeCombo::nGetPremiereAffichee() const { return m_combo.nComboPosition(); }

void CListeCombo::SetPremiereAffichee(int64_t n) { m_combo.ComboPosition(n); }

void CListeCombo::SelectionneEntree(int64_t n) {
    if (n < 0) m_lignes.SelectionneTout(false);
    else SelectionneSeule(n);
}

// ---------------------------------------------------------------- combo

CChampCombo::CChampCombo() : m_pListe(new CListeCombo(*this)) {
    // The store keeps the selected entry on its row through every change,
    // and makes it -1 when the row goes.
    m_pListe->Lignes().Suit(m_nSelection, eSUIVI_SUPPRESSION::AUCUNE);
    m_pListe->Lignes().Suit(m_nPosition, eSUIVI_SUPPRESSION::LIGNE_SUIVANTE);
}

CChampCombo::~CChampCombo() {
    // The drop-down's item model observes the entries: the widget goes
    // while they still exist.
    m_pListe->Lignes().SetObservateur(nullptr);
    Destroy();
    m_pListe->Lignes().NeSuitPlus(m_nSelection);
    m_pListe->Lignes().NeSuitPlus(m_nPosition);
    m_pListe->nRelease();
}

void CChampCombo::vTermSurOnDestroy() {
    // The widget goes while the combo lives on: its item model no longer
    // hears of the entries.
    m_pListe->Lignes().SetObservateur(nullptr);
    CChampFamille::vTermSurOnDestroy();
}

// ---------------------------------------------------------------- record

void CChampCombo::vLitSpecifique(CLecteurKV& ar) {
    CChampFamille::vLitSpecifique(ar);
    m_pListe->EnregistrementModifiable() = m_st.liste;
    AppliqueContenuInitial();
}

void CChampCombo::vEcritSpecifique(CEcrivainKV& ar) {
    m_st.liste = m_pListe->Enregistrement();
    CChampFamille::vEcritSpecifique(ar);
}

void CChampCombo::SetSaisie(bool b) {
    if (b == m_st.bSaisie) return;
    m_st.bSaisie = b;
    // Without an entry area there is no typed text.
    if (!b) m_sSaisie.clear();
    vMAJVue();
}

void CChampCombo::SetLignesDeroulees(int32_t n) {
    bChange(m_st.nLignesDeroulees, n < 1 || n > nLIGNES_DEROULEES_MAX ? nLIGNES_DEROULEES_DEFAUT : n);
}

void CChampCombo::AppliqueContenuInitial() {
    m_bAvecValeursMemorisees = false;
    m_pListe->AppliqueContenuInitial();
    const int64_t n = m_pListe->Enregistrement().nSelectionInitiale;
    Selectionne(m_pListe->Lignes().bIndiceValide(n) ? n : -1);
    MAJVueSelection();
}

// ---------------------------------------------------------------- entries

int64_t CChampCombo::xnComboAjoute(std::u16string_view sTexte, uint32_t nOptions) {
    const int64_t n = m_pListe->CChampListe::xnListeAjoute(sTexte, nOptions);
    std::u16string sValeur;
    if (!m_bAvecValeursMemorisees && kvligne::bValeurMemorisee(sTexte, sValeur)) m_bAvecValeursMemorisees = true;
    return n;
}

int64_t CChampCombo::xComboInsere(std::u16string_view sTexte, int64_t nIndice) {
    const int64_t n = m_pListe->CChampListe::xnListeInsere(sTexte, nIndice);
    std::u16string sValeur;
    if (!m_bAvecValeursMemorisees && kvligne::bValeurMemorisee(sTexte, sValeur)) m_bAvecValeursMemorisees = true;
    return n;
}

void CChampCombo::ComboModifie(std::u16string_view sTexte, int64_t nIndice) {
    // Left out: the list's value position, which is the selected entry.
    if (nIndice == nINDICE_OMIS) nIndice = m_pListe->nGetValeurPosition();
    m_pListe->CChampListe::xListeModifie(sTexte, nIndice);
    if (nIndice == m_nSelection) MAJVueSelection();
}

bool CChampCombo::ComboSupprime(int64_t nIndice) {
    if (nIndice == -1) {
        if (m_nSelection < 0) return false;
        nIndice = m_nSelection;
    }
    const bool bSelection = nIndice == m_nSelection;
    // The store moves the selection down when an entry before it goes.
    m_pListe->CChampListe::xbListeSupprime(nIndice);
    if (bSelection) Selectionne(-1);
    if (m_pTable) m_pTable->ComboRedessineTable(*this);
    MAJVueSelection();
    return true;
}

void CChampCombo::ComboSupprimeTout() {
    // The store makes the selection -1 with its entry. Text typed in the
    // entry area stays: a search-as-you-type combo refills its entries from
    // its modification code at each key.
    m_pListe->CChampListe::ListeSupprimeTout();
    if (m_pTable) m_pTable->ComboRedessineTable(*this);
    MAJVueSelection();
}

// ---------------------------------------------------------------- selection

void CChampCombo::Selectionne(int64_t n) {
    m_pListe->SelectionneEntree(n);
    m_nSelection = n;
    // A selected entry is the value; without one the entry area is empty.
    m_sSaisie.clear();
}

void CChampCombo::ComboSelect(int64_t n) {
    if (n != -1) m_pListe->xVerifieIndice(n);
    Selectionne(n);
    NotifieTable();
    MAJVueSelection();
}

void CChampCombo::SuitSelection() {
    // The entry moved with its row (the store follows it); the list's
    // selection flags moved with the rows too.
    m_pListe->SelectionneEntree(m_nSelection);
    MAJVueSelection();
}

CTString CChampCombo::sValeurAffichee() const {
    if (m_nSelection >= 0) return m_pListe->sTexteAfficheLigne(m_nSelection);
    return m_sSaisie;
}

CTString CChampCombo::sValeurMemorisee() const {
    if (m_nSelection >= 0) return m_pListe->sValeurMemoriseeLigne(m_nSelection);
    return m_sSaisie;
}

void CChampCombo::NotifieTable() {
    if (m_pTable) m_pTable->ComboModifieParProgramme(*this);
}

void CChampCombo::MAJVueSelection() {
    if (IVueCombo* v = pclVue()) v->AfficheSelection(m_nSelection, sValeurAffichee());
}

// ---------------------------------------------------------------- drop-down

void CChampCombo::DerouleCombo() {
    if (m_bDeroule || !m_bVivant) return;
    CRetenue retient(this);
    // The closing code of the user's last closing comes before this opening.
    ExecuteFermeture();
    if (!m_bVivant || m_bDeroule) return;
    m_bDeroule = true;
    ExecutePCode(eTRT_OUVERTURE_COMBO);
    // The opening code may have closed it again, or deleted the combo.
    if (!m_bVivant || !m_bDeroule) return;
    const int64_t nPremiere = m_bPositionDemandee ? nComboPosition() : -1;
    m_bPositionDemandee = false;
    if (IVueCombo* v = pclVue()) v->AfficheDeroulement(true, nPremiere);
}

void CChampCombo::FermeCombo() {
    if (!m_bDeroule) return;
    Ferme();
    if (!m_bVivant) return;
    CRetenue retient(this);
    ExecutePCode(eTRT_FERMETURE_COMBO);
}

void CChampCombo::Ferme() {
    m_bDeroule = false;
    if (IVueCombo* v = pclVue()) {
        const int64_t n = v->nPremiereVisible();
        if (n >= 0) m_nPosition = n;
        v->AfficheDeroulement(false, -1);
    }
}

void CChampCombo::FermetureUtilisateur() {
    if (!m_bDeroule) return;
    Ferme();
    m_bFermetureEnAttente = true;
}

void CChampCombo::ExecuteFermetureEnAttente() {
    if (m_nChoixEnCours == 0) ExecuteFermeture();
}

void CChampCombo::ExecuteFermeture() {
    if (!m_bFermetureEnAttente) return;
    m_bFermetureEnAttente = false;
    if (!m_bVivant) return;
    CRetenue retient(this);
    ExecutePCode(eTRT_FERMETURE_COMBO);
}

int64_t CChampCombo::nComboPosition() const {
    if (m_pListe->bEstVide()) return -1;
    if (IVueCombo* v = pclVue(); v && m_bDeroule) {
        const int64_t n = v->nPremiereVisible();
        if (n >= 0) return n;
    }
    return std::clamp<int64_t>(m_nPosition, 0, nNombreEntrees() - 1);
}

void CChampCombo::ComboPosition(int64_t n) {
    if (m_pListe->bEstVide()) return;
    m_nPosition = std::clamp<int64_t>(n, 0, nNombreEntrees() - 1);
    IVueCombo* v = pclVue();
    if (v && m_bDeroule) v->AffichePremiere(m_nPosition);
    else m_bPositionDemandee = true;
}

// ---------------------------------------------------------------- user

void CChampCombo::SelectionUtilisateur(int64_t n) {
    if (!m_bVivant) return;
    CRetenue retient(this);
    if (bIsEnabled() && m_pListe->Lignes().bIndiceValide(n)) {
        // The waiting closing code does not run inside these codes (from a
        // dialog's event loop, say), but after them.
        ++m_nChoixEnCours;
        const bool bChange = n != m_nSelection || !m_sSaisie.empty();
        Selectionne(n);
        MAJVueSelection();
        ExecutePCode(eTRT_SELECTION_LIGNE);
        if (m_bVivant && bChange) _ExecuteCodeModification();
        --m_nChoixEnCours;
    }
    ExecuteFermetureEnAttente();
}

// The entry area's text is the combo's own, not an embedded edit control's:
// an edit control's model runs its own focus change through its own widget
// (entry and exit code, the window's focused control), whereas the user
// types in the drop-down's line edit, which is the combo's, and an entry
// area has no input mask to apply. The combo keeps the text itself.
void CChampCombo::SaisieUtilisateur(const CTString& s) {
    if (!m_bVivant || !m_st.bSaisie || !bIsEnabled()) return;
    CRetenue retient(this);
    // What is typed is the value: it no longer names an entry. The combo's
    // own state comes first: deselecting the entry in the list redraws its
    // row in the view, which then reads the combo's state and must find the
    // typed text there, not the entry's.
    const bool bEntree = m_nSelection >= 0;
    m_nSelection = -1;
    m_sSaisie = s;
    if (bEntree) m_pListe->SelectionneEntree(-1);
    MAJVueSelection();
    _ExecuteCodeModification();
}

// The rule for typed text that names an entry: text that is exactly an
// entry's shown text (same case) becomes that entry, as if the user had
// chosen it (selection code, then modification code), when the user
// presses Return in the entry area and when the combo is left, before any
// code of the exit: the combo's exit acceptance code (175, as the focus
// leaves its widget) and its exit code (16, from the focus change, a menu
// option...). The text shown does not change. Text that differs stays
// typed. Qt's own matching when the line edit's editing finishes is
// switched off in the view: it would choose the entry after those codes.
int64_t CChampCombo::nEntreeDeSaisie() const {
    if (m_sSaisie.empty()) return -1;
    const std::wstring_view s(m_sSaisie.c_str(), m_sSaisie.size());
    for (int64_t i = 0; i < nNombreEntrees(); ++i)
        if (m_pListe->sTexteAfficheLigne(i) == s) return i;
    return -1;
}

void CChampCombo::AdopteEntreeSaisie() {
    if (!m_st.bSaisie || m_nSelection >= 0) return;
    const int64_t n = nEntreeDeSaisie();
    if (n >= 0) SelectionUtilisateur(n);
}

void CChampCombo::ValidationSaisieUtilisateur() {
    if (!m_bVivant) return;
    AdopteEntreeSaisie();
}

void CChampCombo::SortieSaisieUtilisateur() {
    if (!m_bVivant || !m_st.bSaisie) return;
    CRetenue retient(this);
    AdopteEntreeSaisie();
    if (!m_bVivant) return;
    ExecutePCode(eTRT_COMBO_ACCEPTE_SORTIE);
}

// ---------------------------------------------------------------- control

bool CChampCombo::vbAccepteSortie() {
    CRetenue retient(this);
    AdopteEntreeSaisie();
    if (!m_bVivant) return false;
    return CChampFamille::vbAccepteSortie();
}

void CChampCombo::vMAJVue() {
    CChamp::vMAJVue();
    if (IVueCombo* v = pclVue()) {
        v->AfficheCombo(m_style, m_st, bIsGrayed());
        v->AfficheSelection(m_nSelection, sValeurAffichee());
    }
}

void CChampCombo::vExecutePCodeInit() {
    CChamp::vExecutePCodeInit();
    ExecutePCode(eTRT_FIN_INIT_LISTE);
}

bool CChampCombo::vbResetValue(bool bValeurInitiale) {
    if (bValeurInitiale) {
        AppliqueContenuInitial();
    } else {
        Selectionne(-1);
        MAJVueSelection();
    }
    return true;
}

int CChampCombo::vnGetIndiceEnCours() const {
    return m_nSelection < 0 || m_nSelection >= INT_MAX ? 0 : static_cast<int>(m_nSelection + 1);
}

// The persisted value is the selected entry (1-based, 0 for none).
CAny CChampCombo::_vGetValeurPourPersistance() const {
    CAny cl;
    cl.SetI8(m_nSelection < 0 ? 0 : m_nSelection + 1);
    return cl;
}

void CChampCombo::_vSetValeurPourPersistance(const CAny& cl) {
    int64_t n = 0;
    if (!bEntierPersiste(cl, n)) return;
    // An entry that no longer exists is ignored.
    if (n < 1 || n > nNombreEntrees()) return;
    Selectionne(n - 1);
    MAJVueSelection();
}

// ---------------------------------------------------------------- properties

// Valeur: the selected entry, 1-based, 0 for none; setting it selects.
void CChampCombo::xGet_PropValeur(CAny* v) { *v = _vGetValeurPourPersistance(); }
void CChampCombo::xSet_PropValeur(const CAny& v) {
    const int n = nEntierPropriete(v, PROP_Valeur);
    ComboSelect(n <= 0 ? -1 : n - 1);
}

// ValeurAffichee: the entry's text, or the typed text (read only).
void CChampCombo::xGet_PropValeurAffichee(CAny* v) {
    const CTString s = sValeurAffichee();
    v->SetPSTRX(s.c_str(), s.size());
}
void CChampCombo::xSet_PropValeurAffichee(const CAny&) { xLectureSeule(PROP_ValeurAffichee); }

// ValeurMemorisee: the entry's stored value (its text when it has none),
// or the typed text. Setting it selects the first entry with that stored
// value (by text when no entry carries one), or none.
void CChampCombo::xGet_PropValeurMemorisee(CAny* v) {
    const CTString s = sValeurMemorisee();
    v->SetPSTRX(s.c_str(), s.size());
}
void CChampCombo::xSet_PropValeurMemorisee(const CAny& v) {
    uint32_t nMode = nCHERCHE_EXACT | nCHERCHE_SANS_DICHOTOMIE;
    if (!m_bAvecValeursMemorisees) nMode |= nCHERCHE_TEXTE_AFFICHE;
    ComboSelect(m_pListe->nListeCherche(Utf16De(TexteDe(v)), nMode, 0));
}

void CChampCombo::xGet_PropOccurrence(CAny* v) { v->SetI4(m_pListe->nListeOccurrence()); }
void CChampCombo::xSet_PropOccurrence(const CAny&) { xLectureSeule(PROP_Occurrence); }

void CChampCombo::xGet_PropTriee(CAny* v) { v->SetBOOL(m_pListe->bEstTriee()); }
void CChampCombo::xSet_PropTriee(const CAny& v) { m_pListe->SetTriee(bBooleenPropriete(v, PROP_Triee)); }
