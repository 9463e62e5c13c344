#include "controls/lists/CChampListe.h"
#include "base/ComparaisonTexte.h"
#include "controls/lists/TexteLigne.h"
#include "frame/ModuleInfo.h"
#include "frame/Proprietes.h"
#include "kv/locale.h"
#include "windows/CFenPrincipale.h"
#include <algorithm>
#include <climits>
#include <cerrno>
#include <cwchar>

namespace {

std::u16string Trim(std::u16string_view s) {
    size_t d = 0, f = s.size();
    while (d < f && (s[d] == u' ' || s[d] == u'\t')) ++d;
    while (f > d && (s[f - 1] == u' ' || s[f - 1] == u'\t')) --f;
    return std::u16string(s.substr(d, f - d));
}

// The flag of a row whose search key is not its text: drawing commands or a
// stored value, or blanks at its ends (searches trim them).
uint32_t dwCle(std::u16string_view s) {
    const bool bBlanc = !s.empty() && (s.front() == u' ' || s.front() == u'\t' || s.back() == u' ' || s.back() == u'\t');
    return bBlanc || kvligne::bGraphique(s) ? dwLIGNE_CLE_PARTICULIERE : 0;
}

std::u16string Utf16De(const CTString& s) { return Utf16(s.c_str(), s.size()); }

CTString TexteDe(const CAny& v) {
    CTString s;
    if (v.nGetType() != 0 && !v.bEstNull()) v.__nCastToString(s);
    return s;
}

} // namespace

CChampListe::CChampListe() {
    m_lignes.Suit(m_nLigneCourante, eSUIVI_SUPPRESSION::LIGNE_SUIVANTE);
    m_lignes.Suit(m_nPositionValeur, eSUIVI_SUPPRESSION::AUCUNE);
    m_lignes.Suit(m_nPremiereAffichee, eSUIVI_SUPPRESSION::LIGNE_SUIVANTE);
    m_lignes.Suit(m_nAncre, eSUIVI_SUPPRESSION::AUCUNE);
}

CChampListe::~CChampListe() = default;

void CChampListe::_Deserialize(CLecteurKV& ar) {
    CChamp::_Deserialize(ar);
    AppliqueContenuInitial();
}

void CChampListe::AppliqueContenuInitial() {
    m_lignes.SupprimeTout();
    m_bOrdreTri = true;
    // A list filled from a file or a data source has no rows of its own.
    if (!m_st.sContenuInitial.empty() && m_st.nModeAcces == eACCES_MEMOIRE) {
        // One row per line; a line feed at the very end ends the last row
        // (a text without it, the last line is a row too).
        std::u16string s = Utf16De(m_st.sContenuInitial);
        if (s.back() == u'\n') s.pop_back();
        kvligne::PourChaqueLigne(s, [&](std::u16string_view l) { xnListeAjoute(l); });
    }
    if (m_lignes.bIndiceValide(m_st.nSelectionInitiale)) SelectionneSeule(m_st.nSelectionInitiale);
}

// ---------------------------------------------------------------- rows

int CChampListe::nListeOccurrence() const {
    const int64_t n = m_lignes.nNombre();
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

std::wstring CChampListe::sTexteLigne(int64_t n) const {
    if (!m_lignes.bIndiceValide(n)) return {};
    return DepuisUtf16(m_lignes.Donnees(n));
}

std::wstring CChampListe::sTexteAfficheLigne(int64_t n) const {
    if (!m_lignes.bIndiceValide(n)) return {};
    std::u16string_view s = m_lignes.Donnees(n);
    return DepuisUtf16(kvligne::bGraphique(s) ? std::u16string_view(kvligne::TexteAffiche(s)) : s);
}

std::wstring CChampListe::sValeurMemoriseeLigne(int64_t n) const {
    if (!m_lignes.bIndiceValide(n)) return {};
    std::u16string v;
    if (kvligne::bValeurMemorisee(m_lignes.Donnees(n), v)) return DepuisUtf16(v);
    return sTexteAfficheLigne(n);
}

void CChampListe::xVerifieModifiable() const {
    if (m_st.nModeAcces != eACCES_MEMOIRE) xThrowErreur(10043, GetNomComplet(), CTString(pszGetNomType()));
}

void CChampListe::xVerifieIndice(int64_t nIndice, int nSource) const {
    if (m_lignes.bIndiceValide(nIndice)) return;
    // Errors name the row as the program wrote it (1-based).
    const long long nLangage = nIndice == nINDICE_OMIS ? 0 : static_cast<long long>(nIndice) + 1;
    if (m_lignes.bVide()) xThrowErreur(10060, nLangage, GetNomComplet());
    xThrowErreur(nSource == 1 ? 10015 : 10038, nLangage, GetNomComplet(), static_cast<long long>(m_lignes.nNombre()));
}

// ---------------------------------------------------------------- comparison

int CChampListe::nCompareLignes(std::u16string_view a, std::u16string_view b, int32_t nOption) const {
    if (nOption == -1) nOption = m_st.nOptionTri;
    uint32_t nFlags;
    if (nOption == -1) {
        nFlags = nCMPT_DEFAUT;
    } else {
        nFlags = static_cast<uint32_t>(nOption);
        if (nFlags & nOPTION_TRI_SANS_GRAPHIQUE) {
            nFlags &= ~static_cast<uint32_t>(nOPTION_TRI_SANS_GRAPHIQUE);
            const std::u16string sa = kvligne::bGraphique(a) ? kvligne::TexteAffiche(a) : std::u16string(a);
            const std::u16string sb = kvligne::bGraphique(b) ? kvligne::TexteAffiche(b) : std::u16string(b);
            return nCompareTexte(sa, sb, nFlags);
        }
        // Bit 8 asks for the ANSI comparison in a window that runs in ANSI
        // compatibility; windows here always run in Unicode, so the bit
        // changes nothing (an ANSI comparison would turn every character
        // outside code page 1252 into '?').
    }
    return nCompareTexte(a, b, nFlags);
}

// ---------------------------------------------------------------- adding, inserting, modifying

int64_t CChampListe::xnListeAjoute(std::u16string_view sTexte, uint32_t nOptions) {
    xVerifieModifiable();
    const uint32_t dwFlags = ((nOptions & 0x1000) ? dwLIGNE_AJOUT_1000 : 0) | dwCle(sTexte);
    try {
        if (!m_st.bTriee || m_lignes.bVide()) return m_lignes.nAjoute(sTexte, dwFlags);
        // Sorted: the position by bisection with the list's comparison. A
        // graphic row under the default option (or the option that strips
        // graphic parts) is placed by the text it shows.
        std::u16string sCle(sTexte);
        if (kvligne::bGraphique(sTexte) && (m_st.nOptionTri == -1 || (m_st.nOptionTri & nOPTION_TRI_SANS_GRAPHIQUE)))
            sCle = kvligne::TexteAffiche(sTexte);
        const int64_t n = m_lignes.nPositionTriee([&](int64_t k) { return nCompareLignes(sCle, m_lignes.Donnees(k), -1); });
        return m_lignes.nInsere(n, sTexte, dwFlags);
    } catch (const std::bad_alloc&) {
        xThrowErreur(10027, 1);
    }
}

void CChampListe::xListeAjouteTexte(std::u16string_view sTexte) {
    xVerifieModifiable();
    // Room for every line first: the text is added whole or not at all.
    const int64_t nLignes = 1 + std::count(sTexte.begin(), sTexte.end(), u'\n');
    try {
        m_lignes.Reserve(nLignes, sTexte.size());
    } catch (const std::bad_alloc&) {
        xThrowErreur(10027, 1);
    }
    kvligne::PourChaqueLigne(sTexte, [&](std::u16string_view l) { xnListeAjoute(l); });
}

int64_t CChampListe::xnListeInsere(std::u16string_view sTexte, int64_t nIndice) {
    xVerifieModifiable();
    if (nIndice == nINDICE_OMIS) {
        nIndice = nGetValeurPosition();
        if (nIndice < 0) nIndice = m_lignes.nNombre();
    }
    try {
        if (m_lignes.nNombre() > 0) m_bOrdreTri = false;
        return m_lignes.nInsere(nIndice, sTexte, dwCle(sTexte));
    } catch (const std::bad_alloc&) {
        xThrowErreur(10027, 1);
    }
}

void CChampListe::xListeModifie(std::u16string_view sTexte, int64_t nIndice) {
    xVerifieModifiable();
    if (nIndice == nINDICE_OMIS) nIndice = nGetValeurPosition();
    xVerifieIndice(nIndice);
    try {
        m_lignes.Modifie(nIndice, sTexte, dwLIGNE_CLE_PARTICULIERE, dwCle(sTexte));
        if (m_lignes.nNombre() > 1) m_bOrdreTri = false;
    } catch (const std::bad_alloc&) {
        xThrowErreur(10027, 1);
    }
}

// ---------------------------------------------------------------- deleting

bool CChampListe::xbListeSupprime(int64_t nIndice) {
    xVerifieModifiable();
    if (nIndice == nINDICE_OMIS) {
        // Every selected row, in one pass over the rows.
        return m_lignes.nSupprimeSelectionnees() > 0;
    }
    xVerifieIndice(nIndice);
    m_lignes.Supprime(nIndice);
    return true;
}

void CChampListe::ListeSupprimeTout() {
    if (m_st.nModeAcces != eACCES_MEMOIRE) return;
    m_lignes.SupprimeTout();
}

// ---------------------------------------------------------------- searching

int64_t CChampListe::nListeCherche(std::u16string_view sValeur, uint32_t nMode, int64_t nDebut) const {
    const int64_t nNombre = m_lignes.nNombre();
    if (nDebut < 0) nDebut = 0;
    if (nDebut >= nNombre) return -1;
    const uint32_t nFlags = (nMode & nCHERCHE_FLAGS_0) ? 0 : nCMPT_DEFAUT;
    const bool bExact = nMode & nCHERCHE_EXACT;
    const std::u16string sCherche = (nMode & nCHERCHE_TRIM) ? Trim(sValeur) : std::u16string(sValeur);

    // What a row is compared through: a graphic row by its stored value, or
    // by its shown text when asked (or when it has no stored value).
    std::u16string sTampon;
    auto Cle = [&](int64_t k) -> std::u16string_view {
        std::u16string_view s = m_lignes.Donnees(k);
        if (kvligne::bGraphique(s)) {
            if (!(nMode & nCHERCHE_TEXTE_AFFICHE) && kvligne::bValeurMemorisee(s, sTampon)) {
            } else {
                sTampon = kvligne::TexteAffiche(s);
            }
            s = sTampon;
        }
        if (nMode & nCHERCHE_TRIM) {
            sTampon = Trim(s);
            s = sTampon;
        }
        return s;
    };
    auto Compare = [&](std::u16string_view sLigne) {
        if (!bExact && sLigne.size() > sCherche.size()) sLigne = sLigne.substr(0, sCherche.size());
        return nCompareTexte(sCherche, sLigne, nFlags);
    };

    // A bisection only where it agrees with the list's order: an exact
    // search, on a list sorted ascending by the same comparison, whose rows
    // are all searched through their own texts (no drawing commands, no
    // stored value, no blanks that the search trims).
    const bool bDichotomie = bExact && !(nMode & nCHERCHE_SANS_DICHOTOMIE) && m_st.bTriee && !m_st.bValeurMemorisee &&
                             m_lignes.nNbClesParticulieres() == 0 &&
                             m_bOrdreTri && (m_st.nOptionTri == -1 ? nFlags == nCMPT_DEFAUT : static_cast<uint32_t>(m_st.nOptionTri) == nFlags);
    if (bDichotomie) {
        // The first row not below the value, at or after the start.
        int64_t bas = nDebut, haut = nNombre;
        while (bas < haut) {
            const int64_t m = bas + (haut - bas) / 2;
            if (nCompareTexte(Cle(m), sCherche, nFlags) < 0) bas = m + 1;
            else haut = m;
        }
        if (bas < nNombre && Compare(Cle(bas)) == 0) return bas;
        return -1;
    }
    for (int64_t k = nDebut; k < nNombre; ++k)
        if (Compare(Cle(k)) == 0) return k;
    return -1;
}

// ---------------------------------------------------------------- sorting

void CChampListe::ListeTrieEx(uint32_t nMode, int32_t nOption) {
    if (m_st.nModeAcces == eACCES_FICHIER) return;
    const bool bCroissant = nMode & 1;
    // The rows are in the list's own order only after an ascending sort
    // under the list's own comparison.
    m_bOrdreTri = bCroissant && (nOption == -1 || nOption == m_st.nOptionTri);
    m_lignes.Trie([&](int64_t a, int64_t b) {
        const int c = nCompareLignes(m_lignes.Donnees(a), m_lignes.Donnees(b), nOption);
        return bCroissant ? c : -c;
    });
    if (nMode & 2) MAJVueLignes();
}

void CChampListe::SetTriee(bool b) {
    if (m_st.bTriee == b) return;
    m_st.bTriee = b;
    if (b) ListeTrieEx(3, -1);
}

void CChampListe::SetOptionTri(int32_t n) {
    if (m_st.nOptionTri == n) return;
    m_st.nOptionTri = n;
    // Rows sorted under the former option are not in the new order.
    if (m_lignes.nNombre() > 1) m_bOrdreTri = false;
}

// ---------------------------------------------------------------- selection

void CChampListe::SelectionneSeule(int64_t n) {
    if (!m_lignes.bIndiceValide(n)) return;
    if (!m_st.bMultiSelection) {
        // In single selection the selected row is normally the current one:
        // only it is cleared, with no walk over the rows.
        if (m_lignes.nNbSelectionnees() == 1 && m_lignes.bSelectionnee(m_nLigneCourante)) {
            if (m_nLigneCourante != n) m_lignes.Selectionne(m_nLigneCourante, false);
        } else if (m_lignes.nNbSelectionnees() > 0) {
            m_lignes.SelectionneTout(false);
        }
    }
    m_lignes.Selectionne(n, true);
    m_nLigneCourante = n;
    if (IVueListe* v = pclVue()) v->RendVisible(n);
}

int64_t CChampListe::nListeSelect(int64_t nRang) const {
    if (nRang < 1) return -1;
    if (!m_st.bMultiSelection && nRang == 1 && m_nLigneCourante >= 0 && m_lignes.bSelectionnee(m_nLigneCourante))
        return m_nLigneCourante;
    return m_lignes.nSelectionnee(nRang);
}

void CChampListe::xListeSelectPlus(int64_t nIndice) {
    if (nIndice == nINDICE_OMIS) {
        if (m_st.bMultiSelection) m_lignes.SelectionneTout(true);
        else if (!m_lignes.bVide()) SelectionneSeule(m_nLigneCourante >= 0 ? m_nLigneCourante : 0);
        return;
    }
    xVerifieIndice(nIndice);
    if (!m_st.bMultiSelection || m_lignes.nNbSelectionnees() == 0) {
        SelectionneSeule(nIndice);
        return;
    }
    m_lignes.Selectionne(nIndice, true);
}

void CChampListe::xListeSelectMoins(int64_t nIndice) {
    if (nIndice == nINDICE_OMIS) {
        m_lignes.SelectionneTout(false);
        return;
    }
    xVerifieIndice(nIndice);
    m_lignes.Selectionne(nIndice, false);
}

void CChampListe::SetMultiSelection(bool b) {
    if (m_st.bMultiSelection == b) return;
    if (!b && m_lignes.nNbSelectionnees() > 1) {
        // Only the value-position row stays selected.
        const int64_t n = nGetValeurPosition();
        m_lignes.SelectionneTout(false);
        m_st.bMultiSelection = false;
        if (n >= 0) SelectionneSeule(n);
    }
    m_st.bMultiSelection = b;
    vMAJVue();
}

void CChampListe::SetValeurPosition(int64_t n) { m_nPositionValeur = m_lignes.bIndiceValide(n) ? n : -1; }

int64_t CChampListe::nGetValeurPosition() const {
    if (m_lignes.bIndiceValide(m_nPositionValeur)) return m_nPositionValeur;
    if (m_lignes.nNbSelectionnees() > 0) {
        if (m_lignes.bSelectionnee(m_nLigneCourante) && (!m_st.bMultiSelection || m_lignes.nNbSelectionnees() == 1))
            return m_nLigneCourante;
        return m_lignes.nSelectionnee(1);
    }
    return m_nLigneCourante;
}

void CChampListe::SelectionUtilisateur(int64_t nLigne, bool bCtrl, bool bShift) {
    if (!m_lignes.bIndiceValide(nLigne) || !bIsEnabled()) return;
    // The program's position gives way to what the user chose.
    m_nPositionValeur = -1;
    if (!bShift || !m_lignes.bIndiceValide(m_nAncre)) m_nAncre = m_lignes.bIndiceValide(m_nLigneCourante) && bShift ? m_nLigneCourante : nLigne;
    if (m_st.bMultiSelection && bShift) {
        const int64_t a = std::min(m_nAncre, nLigne), b = std::max(m_nAncre, nLigne);
        if (!bCtrl) m_lignes.SelectionneTout(false);
        for (int64_t i = a; i <= b; ++i) m_lignes.Selectionne(i, true);
        m_nLigneCourante = nLigne;
    } else if (m_st.bMultiSelection && bCtrl) {
        m_lignes.Selectionne(nLigne, !m_lignes.bSelectionnee(nLigne));
        m_nLigneCourante = nLigne;
    } else {
        if (m_st.bMultiSelection) m_lignes.SelectionneTout(false);
        SelectionneSeule(nLigne);
    }
    if (IVueListe* v = pclVue()) v->RendVisible(nLigne);
    AddRef();
    ExecutePCode(eTRT_SELECTION_LIGNE);
    nRelease();
}

void CChampListe::BulleLigne(int64_t nLigne) {
    if (!m_lignes.bIndiceValide(nLigne)) return;
    ExecutePCode(eTRT_BULLE_LISTE);
}

// ---------------------------------------------------------------- moving, position

int64_t CChampListe::xnListeDeplace(int64_t nDe, int64_t nVers, uint32_t nMode) {
    xVerifieModifiable();
    const long long nMax = static_cast<long long>(m_lignes.nNombre());
    if (!m_lignes.bIndiceValide(nDe)) xThrowErreur(10055, 2, static_cast<long long>(nDe) + 1, 1, nMax);
    if (!m_lignes.bIndiceValide(nVers)) xThrowErreur(10055, 3, static_cast<long long>(nVers) + 1, 1, nMax);
    if (nDe != nVers) m_bOrdreTri = false;
    if (nMode & 0x80000000u) m_lignes.Echange(nDe, nVers);
    else m_lignes.Deplace(nDe, nVers);
    return nVers;
}

int64_t CChampListe::nGetPremiereAffichee() const {
    if (IVueListe* v = pclVue()) return v->nPremiereVisible();
    if (m_lignes.bVide()) return -1;
    return m_nPremiereAffichee < 0 ? 0 : m_nPremiereAffichee;
}

void CChampListe::SetPremiereAffichee(int64_t n) {
    if (m_lignes.bVide()) return;
    m_nPremiereAffichee = std::clamp<int64_t>(n, 0, m_lignes.nNombre() - 1);
    if (IVueListe* v = pclVue()) v->AffichePremiere(m_nPremiereAffichee);
}

int64_t CChampListe::nListeInfoXY(int x, int y) const {
    IVueListe* v = pclVue();
    if (!v) return -1;
    return v->nLigneEn(x - nGetPosX(), y - nGetPosY());
}

// ---------------------------------------------------------------- control

void CChampListe::MAJVueLignes() {
    if (IVueListe* v = pclVue(); v && m_nPremiereAffichee >= 0) v->AffichePremiere(m_nPremiereAffichee);
}

void CChampListe::vMAJVue() {
    CChamp::vMAJVue();
    if (IVueListe* v = pclVue()) v->AfficheListe(m_style, m_st, bIsGrayed());
}

void CChampListe::vTermSurOnDestroy() {
    m_lignes.SetObservateur(nullptr);
    CChampFamille::vTermSurOnDestroy();
}

void CChampListe::vExecutePCodeInit() {
    CChamp::vExecutePCodeInit();
    ExecutePCode(eTRT_FIN_INIT_LISTE);
}

bool CChampListe::vbResetValue(bool bValeurInitiale) {
    m_nPositionValeur = -1;
    if (bValeurInitiale) {
        AppliqueContenuInitial();
    } else {
        m_lignes.SelectionneTout(false);
    }
    return true;
}

int CChampListe::vnGetIndiceEnCours() const {
    const int64_t n = nGetValeurPosition();
    return n < 0 || n >= INT_MAX ? 0 : static_cast<int>(n + 1);
}

// The persisted value is the selected row (1-based, 0 for none).
CAny CChampListe::_vGetValeurPourPersistance() const {
    CAny cl;
    const int64_t n = nListeSelect(1);
    cl.SetI8(n < 0 ? 0 : n + 1);
    return cl;
}

bool bEntierPersiste(const CAny& cl, int64_t& n) {
    if (cl.nGetINT_64(n) == 0) return true;
    const CTString s = TexteDe(cl);
    wchar_t* pFin = nullptr;
    errno = 0;
    n = std::wcstoll(s.c_str(), &pFin, 10);
    return !s.empty() && pFin && !*pFin && errno == 0;
}

void CChampListe::_vSetValeurPourPersistance(const CAny& cl) {
    int64_t n = 0;
    if (!bEntierPersiste(cl, n)) return;
    // A stored row that no longer exists is ignored.
    if (n >= 1 && n <= m_lignes.nNombre()) SelectionneSeule(n - 1);
}

// ---------------------------------------------------------------- properties

// Valeur: the selected row, 1-based, 0 for none; setting it selects.
void CChampListe::xGet_PropValeur(CAny* v) { *v = _vGetValeurPourPersistance(); }
void CChampListe::xSet_PropValeur(const CAny& v) {
    const int n = nEntierPropriete(v, PROP_Valeur);
    if (n <= 0) {
        m_lignes.SelectionneTout(false);
        return;
    }
    xVerifieIndice(n - 1);
    SelectionneSeule(n - 1);
}

void CChampListe::xGet_PropOccurrence(CAny* v) { v->SetI4(nListeOccurrence()); }
void CChampListe::xSet_PropOccurrence(const CAny&) { xLectureSeule(PROP_Occurrence); }

void CChampListe::xGet_PropTriee(CAny* v) { v->SetBOOL(m_st.bTriee); }
void CChampListe::xSet_PropTriee(const CAny& v) { SetTriee(bBooleenPropriete(v, PROP_Triee)); }

void CChampListe::xGet_PropMultiSelection(CAny* v) { v->SetBOOL(m_st.bMultiSelection); }
void CChampListe::xSet_PropMultiSelection(const CAny& v) { SetMultiSelection(bBooleenPropriete(v, PROP_MultiSelection)); }

// ValeurAffichee: what the selected row shows; ValeurMemorisee: its stored
// value (its shown text when it has none).
void CChampListe::xGet_PropValeurAffichee(CAny* v) {
    const std::wstring s = sTexteAfficheLigne(nGetValeurPosition());
    v->SetPSTRX(s.c_str(), s.size());
}
void CChampListe::xSet_PropValeurAffichee(const CAny& v) {
    const int64_t n = nGetValeurPosition();
    xVerifieIndice(n);
    const CTString s = TexteDe(v);
    xListeModifie(Utf16De(s), n);
}

void CChampListe::xGet_PropValeurMemorisee(CAny* v) {
    const std::wstring s = sValeurMemoriseeLigne(nGetValeurPosition());
    v->SetPSTRX(s.c_str(), s.size());
}
void CChampListe::xSet_PropValeurMemorisee(const CAny& v) {
    // Selects the first row whose stored value is the value.
    const CTString s = TexteDe(v);
    const int64_t n = nListeCherche(Utf16De(s), nCHERCHE_EXACT | nCHERCHE_SANS_DICHOTOMIE, 0);
    if (n >= 0) SelectionneSeule(n);
    else m_lignes.SelectionneTout(false);
}

void CChampListe::xGet_PropOptionTri(CAny* v) { v->SetI4(m_st.nOptionTri); }
void CChampListe::xSet_PropOptionTri(const CAny& v) { SetOptionTri(nEntierPropriete(v, PROP_OptionTri)); }

void CChampListe::xGet_PropHauteurLigne(CAny* v) { v->SetI4(m_st.nHauteurLigne); }
void CChampListe::xSet_PropHauteurLigne(const CAny& v) {
    const int n = nEntierPropriete(v, PROP_HauteurLigne);
    if (n < 0 || n > 1000) xThrowErreur(10002, std::to_wstring(n), L"HauteurLigne");
    bChange(m_st.nHauteurLigne, n);
}

// ContenuInitial: the rows the list starts with, one per line.
void CChampListe::xGet_PropContenuInitial(CAny* v) { v->SetPSTRX(m_st.sContenuInitial.c_str()); }
void CChampListe::xSet_PropContenuInitial(const CAny& v) { m_st.sContenuInitial = TexteDe(v); }
