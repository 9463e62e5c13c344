// The list functions of the language, on list boxes and, through their
// embedded list, combo boxes (IAvecListe). Indices are 1-based in the
// language and 0-based here; an index the program left out is nINDICE_OMIS.
#include "base/ComparaisonTexte.h"
#include "base/Export.h"
#include "controls/lists/CChampListe.h"
#include "controls/lists/TexteLigne.h"
#include "frame/CComposanteOBJ.h"
#include "frame/Glue.h"
#include "frame/ModuleInfo.h"
#include <climits>
#include <vector>

namespace {

using kvglue::Protege;

// The list an object designates; null with the error raised: 10009 for no
// object, 10005 (its name) for an object that has no rows.
CChampListe* pclListe(CComposanteOBJ& compo, CObjetAPCodeOBJ* pclObjet) {
    if (!pclObjet) {
        compo._RaiseErrorNum(10009, {L"1"});
        return nullptr;
    }
    if (CChamp* c = pclObjet->pclCastToChamp()) {
        if (c->dwGetId() == ID_LISTE) return static_cast<CChampListe*>(c);
        if (auto* a = dynamic_cast<IAvecListe*>(c)) return &a->ListeLangage();
    }
    compo._RaiseErrorNum(10005, {pclObjet->GetNomComplet()});
    return nullptr;
}

std::u16string Texte(const wchar_t* psz) { return Utf16(psz, std::wcslen(psz)); }

// The text of ListeAjoute, converted into a buffer kept by the thread: a
// program filling a list with a million rows makes no allocation per row.
// A call made while the buffer is in use (code run by an add) converts
// into its own text instead.
class CTexteTampon {
public:
    explicit CTexteTampon(const wchar_t* psz) : m_bPrete(!s_bOccupe) {
        std::u16string& s = m_bPrete ? s_tampon : m_propre;
        Utf16Dans(psz, std::wcslen(psz), s);
        if (m_bPrete) s_bOccupe = true;
    }
    ~CTexteTampon() {
        if (m_bPrete) s_bOccupe = false;
    }
    CTexteTampon(const CTexteTampon&) = delete;
    CTexteTampon& operator=(const CTexteTampon&) = delete;
    std::u16string_view Vue() const { return m_bPrete ? s_tampon : m_propre; }

private:
    static thread_local std::u16string s_tampon;
    static thread_local bool s_bOccupe;
    bool m_bPrete;
    std::u16string m_propre;
};
thread_local std::u16string CTexteTampon::s_tampon;
thread_local bool CTexteTampon::s_bOccupe = false;

// 1-based result of a 0-based row, -1 for none.
int64_t Langage(int64_t n) { return n < 0 ? -1 : n + 1; }

bool ListeAjoute(CComposanteOBJ& compo, CObjetAPCodeOBJ* o, const wchar_t* psz) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return false;
    return Protege(compo, false, [&] {
        CTexteTampon t(psz);
        l->xListeAjouteTexte(t.Vue());
        return true;
    });
}

bool ListeInsere(CComposanteOBJ& compo, CObjetAPCodeOBJ* o, const wchar_t* psz, int64_t nIndice) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return false;
    // Below row 1 the row goes first.
    if (nIndice != nINDICE_OMIS && nIndice < 0) nIndice = 0;
    return Protege(compo, false, [&] {
        l->xnListeInsere(Texte(psz), nIndice);
        return true;
    });
}

bool ListeModifie(CComposanteOBJ& compo, CObjetAPCodeOBJ* o, const wchar_t* psz, int64_t nIndice) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return false;
    if (l->dwGetId() == ID_TABLE) {
        compo._RaiseErrorNum(10018, {l->GetNomComplet()});
        return false;
    }
    return Protege(compo, false, [&] {
        l->xListeModifie(Texte(psz), nIndice);
        return true;
    });
}

bool ListeSupprime(CComposanteOBJ& compo, CObjetAPCodeOBJ* o, int64_t nIndice) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return false;
    return Protege(compo, false, [&] { return l->xbListeSupprime(nIndice); });
}

void ListeSupprimeTout(CComposanteOBJ& compo, CObjetAPCodeOBJ* o) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return;
    Protege(compo, 0, [&] {
        l->xVerifieModifiable();
        l->ListeSupprimeTout();
        return 0;
    });
}

// ListeCherche(list, value [, exact [, start]]): the first matching row at
// or after start; -1 when none (a start past the end finds nothing).
int64_t ListeCherche(CComposanteOBJ& compo, CObjetAPCodeOBJ* o, const wchar_t* psz, bool bExact, int64_t nDebut) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return -1;
    uint32_t nMode = nCHERCHE_TRIM;
    if (bExact) nMode |= nCHERCHE_EXACT;
    if (!l->bValeurMemoriseeActive()) nMode |= nCHERCHE_TEXTE_AFFICHE;
    return Protege(compo, int64_t{-1}, [&] { return Langage(l->nListeCherche(Texte(psz), nMode, nDebut < 0 ? 0 : nDebut)); });
}

void ListeTrie(CComposanteOBJ& compo, CObjetAPCodeOBJ* o, bool bCroissant, int nOption) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return;
    Protege(compo, 0, [&] {
        l->ListeTrieEx(bCroissant ? 3 : 2, nOption);
        return 0;
    });
}

int64_t ListeSelect(CComposanteOBJ& compo, CObjetAPCodeOBJ* o, int64_t nRang) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return -1;
    return Langage(l->nListeSelect(nRang));
}

// ListeSelectPlus and ListeSelectMoins: the first index and the further ones
// (arguments 3 onwards), each an integer (else 10054 with its argument
// number) and a row of the list; all are checked before any row changes.
template <class F>
void SelectionIndices(CComposanteOBJ& compo, STKSAppel* pAppel, CChampListe* l, int64_t nIndice, F&& fnChange) {
    Protege(compo, 0, [&] {
        if (nIndice == nINDICE_OMIS) {
            fnChange(nIndice);
            return 0;
        }
        std::vector<int64_t> tab{nIndice};
        const int n = pAppel && pAppel->pVM ? pAppel->pVM->nGetNbParametresSupp(pAppel->pSlot) : 0;
        for (int i = 0; i < n; ++i) {
            std::wstring s;
            int nType = 0;
            if (!pAppel->pVM->bGetParametreSupp(pAppel->pSlot, i, s, nType)) break;
            const bool bEntier = nType == KS_I1 || nType == KS_I2 || nType == KS_I4 || nType == KS_I4BIS ||
                                 nType == KS_I8 || nType == KS_UI1 || nType == KS_UI2 || nType == KS_UI4 || nType == KS_UI8;
            if (!bEntier) xThrowErreur(10054, i + 3);
            const long long v = std::wcstoll(s.c_str(), nullptr, 10);
            tab.push_back(v == LLONG_MIN ? LLONG_MIN + 1 : v - 1);
        }
        for (int64_t k : tab) l->xVerifieIndice(k);
        for (int64_t k : tab) fnChange(k);
        return 0;
    });
}

void ListeSelectPlus(CComposanteOBJ& compo, STKSAppel* pAppel, CObjetAPCodeOBJ* o, int64_t nIndice) {
    if (CChampListe* l = pclListe(compo, o))
        SelectionIndices(compo, pAppel, l, nIndice, [&](int64_t k) { l->xListeSelectPlus(k); });
}

void ListeSelectMoins(CComposanteOBJ& compo, STKSAppel* pAppel, CObjetAPCodeOBJ* o, int64_t nIndice) {
    if (CChampListe* l = pclListe(compo, o))
        SelectionIndices(compo, pAppel, l, nIndice, [&](int64_t k) { l->xListeSelectMoins(k); });
}

int64_t ListeSelectOccurrence(CComposanteOBJ& compo, CObjetAPCodeOBJ* o) {
    CChampListe* l = pclListe(compo, o);
    return l ? l->nListeSelectOccurrence() : 0;
}

int ListeOccurrence(CComposanteOBJ& compo, CObjetAPCodeOBJ* o) {
    CChampListe* l = pclListe(compo, o);
    return l ? l->nListeOccurrence() : 0;
}

// ListePosition(list): the first displayed row; ListePosition(list, row):
// scrolls the row to the top and returns it.
int64_t ListePosition(CComposanteOBJ& compo, CObjetAPCodeOBJ* o, int64_t nIndice) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return 0;
    return Protege(compo, int64_t{0}, [&] {
        if (nIndice != nINDICE_OMIS) {
            l->xVerifieIndice(nIndice);
            l->SetPremiereAffichee(nIndice);
        }
        const int64_t n = l->nGetPremiereAffichee();
        return n < 0 ? int64_t{0} : n + 1;
    });
}

// ListeDeplaceLigne(list, from, to [, mode]): the row's new index, 0 on failure.
// Mode bit 0x80000000 swaps the two rows instead.
int64_t ListeDeplaceLigne(CComposanteOBJ& compo, CObjetAPCodeOBJ* o, int64_t nDe, int64_t nVers, uint32_t nMode) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return 0;
    return Protege(compo, int64_t{0}, [&] { return l->xnListeDeplace(nDe, nVers, nMode) + 1; });
}

bool ListeAffiche(CComposanteOBJ& compo, CObjetAPCodeOBJ* o) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return false;
    // Only a list linked to a file is displayed again from its file; no
    // list is linked to a file in this version of the module.
    compo._RaiseErrorNum(10050, {l->GetNomComplet(), l->pszGetNomType()});
    return false;
}

int64_t ListeInfoXY(CComposanteOBJ& compo, CObjetAPCodeOBJ* o, int x, int y) {
    CChampListe* l = pclListe(compo, o);
    if (!l) return -1;
    return Langage(l->nListeInfoXY(x, y));
}

std::wstring gLien(const wchar_t* psz) { return DepuisUtf16(kvligne::Lien(Texte(psz))); }

} // namespace

// ---------------------------------------------------------------- glue

using namespace kvglue;

KV_GLUE(ListeAffiche, 0) { ResultatBooleen(pAppel, ListeAffiche(*pclCompo, Objet(tabArgs, 0))); }
KV_GLUE(ListeAffiche, 1) { ResultatBooleen(pAppel, ListeAffiche(*pclCompo, Objet(tabArgs, 0))); }

KV_GLUE(ListeAjoute, 0) { ResultatBooleen(pAppel, ListeAjoute(*pclCompo, Objet(tabArgs, 0), Chaine(tabArgs, 1))); }

KV_GLUE(ListeCherche, 0) { ResultatEntier8(pAppel, ListeCherche(*pclCompo, Objet(tabArgs, 0), Chaine(tabArgs, 1), true, 0)); }
KV_GLUE(ListeCherche, 1) {
    ResultatEntier8(pAppel, ListeCherche(*pclCompo, Objet(tabArgs, 0), Chaine(tabArgs, 1), Entier(tabArgs, 2) != 0, 0));
}
KV_GLUE(ListeCherche, 2) {
    ResultatEntier8(pAppel, ListeCherche(*pclCompo, Objet(tabArgs, 0), Chaine(tabArgs, 1), Entier(tabArgs, 2) != 0,
                                         IndiceLigne(tabArgs, 3)));
}

KV_GLUE(ListeDeplaceLigne, 0) {
    ResultatEntier8(pAppel, ListeDeplaceLigne(*pclCompo, Objet(tabArgs, 0), IndiceLigne(tabArgs, 1), IndiceLigne(tabArgs, 2), 0));
}
KV_GLUE(ListeDeplaceLigne, 1) {
    ResultatEntier8(pAppel, ListeDeplaceLigne(*pclCompo, Objet(tabArgs, 0), IndiceLigne(tabArgs, 1), IndiceLigne(tabArgs, 2),
                                              static_cast<uint32_t>(Entier8(tabArgs, 3))));
}

KV_GLUE(ListeInfoXY, 0) { ResultatEntier8(pAppel, ListeInfoXY(*pclCompo, Objet(tabArgs, 0), Entier(tabArgs, 1), Entier(tabArgs, 2))); }

KV_GLUE(ListeInsere, 0) { ResultatBooleen(pAppel, ListeInsere(*pclCompo, Objet(tabArgs, 0), Chaine(tabArgs, 1), nINDICE_OMIS)); }
KV_GLUE(ListeInsere, 1) {
    ResultatBooleen(pAppel, ListeInsere(*pclCompo, Objet(tabArgs, 0), Chaine(tabArgs, 1), IndiceLigne(tabArgs, 2)));
}

KV_GLUE(ListeModifie, 0) { ResultatBooleen(pAppel, ListeModifie(*pclCompo, Objet(tabArgs, 0), Chaine(tabArgs, 1), nINDICE_OMIS)); }
KV_GLUE(ListeModifie, 1) {
    ResultatBooleen(pAppel, ListeModifie(*pclCompo, Objet(tabArgs, 0), Chaine(tabArgs, 1), IndiceLigne(tabArgs, 2)));
}

KV_GLUE(ListeOccurrence, 0) { ResultatEntier(pAppel, ListeOccurrence(*pclCompo, Objet(tabArgs, 0))); }

KV_GLUE(ListePosition, 0) { ResultatEntier8(pAppel, ListePosition(*pclCompo, Objet(tabArgs, 0), nINDICE_OMIS)); }
KV_GLUE(ListePosition, 1) { ResultatEntier8(pAppel, ListePosition(*pclCompo, Objet(tabArgs, 0), IndiceLigne(tabArgs, 1))); }

KV_GLUE(ListeSelect, 0) { ResultatEntier8(pAppel, ListeSelect(*pclCompo, Objet(tabArgs, 0), 1)); }
KV_GLUE(ListeSelect, 1) { ResultatEntier8(pAppel, ListeSelect(*pclCompo, Objet(tabArgs, 0), Entier8(tabArgs, 1))); }

KV_GLUE(ListeSelectMoins, 0) { ListeSelectMoins(*pclCompo, pAppel, Objet(tabArgs, 0), nINDICE_OMIS); }
KV_GLUE(ListeSelectMoins, 1) { ListeSelectMoins(*pclCompo, pAppel, Objet(tabArgs, 0), IndiceLigne(tabArgs, 1)); }

KV_GLUE(ListeSelectOccurrence, 0) { ResultatEntier8(pAppel, ListeSelectOccurrence(*pclCompo, Objet(tabArgs, 0))); }

KV_GLUE(ListeSelectPlus, 0) { ListeSelectPlus(*pclCompo, pAppel, Objet(tabArgs, 0), nINDICE_OMIS); }
KV_GLUE(ListeSelectPlus, 1) { ListeSelectPlus(*pclCompo, pAppel, Objet(tabArgs, 0), IndiceLigne(tabArgs, 1)); }

KV_GLUE(ListeSupprime, 0) { ResultatBooleen(pAppel, ListeSupprime(*pclCompo, Objet(tabArgs, 0), nINDICE_OMIS)); }
KV_GLUE(ListeSupprime, 1) { ResultatBooleen(pAppel, ListeSupprime(*pclCompo, Objet(tabArgs, 0), IndiceLigne(tabArgs, 1))); }

KV_GLUE(ListeSupprimeTout, 0) { ListeSupprimeTout(*pclCompo, Objet(tabArgs, 0)); }
KV_GLUE(ListeSupprimeTout, 1) {
    // The image cache the second argument empties is the drawing code's;
    // rows hold no images of their own yet.
    ListeSupprimeTout(*pclCompo, Objet(tabArgs, 0));
}

KV_GLUE(ListeTrie, 0) { ListeTrie(*pclCompo, Objet(tabArgs, 0), true, -1); }
KV_GLUE(ListeTrie, 1) { ListeTrie(*pclCompo, Objet(tabArgs, 0), Entier(tabArgs, 1) != 0, -1); }
KV_GLUE(ListeTrie, 2) { ListeTrie(*pclCompo, Objet(tabArgs, 0), Entier(tabArgs, 1) != 0, Entier(tabArgs, 2)); }

KV_GLUE(gLien, 0) { ResultatChaine(pAppel, CTString(gLien(Chaine(tabArgs, 0)))); }
