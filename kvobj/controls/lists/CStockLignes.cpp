#include "controls/lists/CStockLignes.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {
// Arena blocks: large enough that a million short rows take a few hundred
// blocks, small enough that a nearly empty list costs little.
constexpr uint32_t nTAILLE_BLOC = 1u << 16;

// Calls an observer's Avant/Apres pair around a change.
template <class Avant, class Apres, class F>
void Notifie(IObservateurLignes* o, Avant avant, Apres apres, F&& f) {
    if (o) avant(*o);
    f();
    if (o) apres(*o);
}
} // namespace

CStockLignes::CStockLignes() = default;
CStockLignes::~CStockLignes() = default;

std::u16string_view CStockLignes::Donnees(int64_t n) const {
    const STElemListe& e = m_tabLignes[static_cast<size_t>(n)];
    if (e.nLongueur == 0) return {};
    return {m_tabBlocs[e.nBloc].p.get() + e.nPosition, e.nLongueur};
}

STElemListe CStockLignes::Range(std::u16string_view s, uint32_t dwFlags) {
    STElemListe e;
    e.dwFlags = dwFlags;
    const auto n = static_cast<uint32_t>(s.size());
    e.nLongueur = n;
    if (n == 0) return e;
    if (m_tabBlocs.empty() || m_tabBlocs.back().nTaille - m_tabBlocs.back().nUtilise < n) {
        STBloc b;
        b.nTaille = std::max(n, nTAILLE_BLOC);
        b.p = std::make_unique_for_overwrite<char16_t[]>(b.nTaille);
        m_tabBlocs.push_back(std::move(b));
    }
    STBloc& b = m_tabBlocs.back();
    std::memcpy(b.p.get() + b.nUtilise, s.data(), n * sizeof(char16_t));
    e.nBloc = static_cast<uint32_t>(m_tabBlocs.size() - 1);
    e.nPosition = b.nUtilise;
    b.nUtilise += n;
    m_nUnitesVivantes += n;
    return e;
}

void CStockLignes::Compte(uint32_t dwFlags, int nSens) {
    if (dwFlags & dwLIGNE_SELECTIONNEE) m_nNbSelectionnees += nSens;
    if (dwFlags & dwLIGNE_CLE_PARTICULIERE) m_nNbClesParticulieres += nSens;
    InvalideRang();
}

// Rewrites the live rows into fresh blocks once the dead units outnumber the
// live ones: a constant amortised cost per unit ever freed. The new blocks
// and records are made aside and taken only when all are made, so that a
// failed allocation leaves the store as it was.
void CStockLignes::CompacteSiUtile() {
    if (m_nUnitesMortes < 4 * nTAILLE_BLOC || m_nUnitesMortes < m_nUnitesVivantes) return;
    try {
        std::vector<STBloc> blocs;
        std::vector<STElemListe> lignes(m_tabLignes);
        for (STElemListe& e : lignes) {
            if (e.nLongueur == 0) continue;
            if (blocs.empty() || blocs.back().nTaille - blocs.back().nUtilise < e.nLongueur) {
                STBloc b;
                b.nTaille = std::max(e.nLongueur, nTAILLE_BLOC);
                b.p = std::make_unique_for_overwrite<char16_t[]>(b.nTaille);
                blocs.push_back(std::move(b));
            }
            STBloc& b = blocs.back();
            std::memcpy(b.p.get() + b.nUtilise, m_tabBlocs[e.nBloc].p.get() + e.nPosition, e.nLongueur * sizeof(char16_t));
            e.nBloc = static_cast<uint32_t>(blocs.size() - 1);
            e.nPosition = b.nUtilise;
            b.nUtilise += e.nLongueur;
        }
        m_tabBlocs = std::move(blocs);
        m_tabLignes = std::move(lignes);
        m_nUnitesMortes = 0;
    } catch (const std::bad_alloc&) {
        // Compacting is only an economy: the rows are intact as they are.
    }
}

void CStockLignes::Reserve(int64_t nLignes, size_t nUnites) {
    const size_t n = m_tabLignes.size() + static_cast<size_t>(std::max<int64_t>(nLignes, 0));
    if (n > m_tabLignes.capacity()) m_tabLignes.reserve(std::max(n, m_tabLignes.capacity() * 2));
    if (nUnites == 0 || (!m_tabBlocs.empty() && m_tabBlocs.back().nTaille - m_tabBlocs.back().nUtilise >= nUnites)) return;
    if (nUnites > UINT32_MAX) throw std::bad_alloc();
    STBloc b;
    b.nTaille = std::max(static_cast<uint32_t>(nUnites), nTAILLE_BLOC);
    b.p = std::make_unique_for_overwrite<char16_t[]>(b.nTaille);
    m_tabBlocs.push_back(std::move(b));
}

int64_t CStockLignes::nAjoute(std::u16string_view s, uint32_t dwFlags) { return nInsere(nNombre(), s, dwFlags); }

int64_t CStockLignes::nInsere(int64_t nIndice, std::u16string_view s, uint32_t dwFlags) {
    if (nIndice < 0) nIndice = 0;
    if (nIndice > nNombre()) nIndice = nNombre();
    // The record is made before anything changes: an allocation failure
    // leaves the rows as they were.
    STElemListe e = Range(s, dwFlags);
    // Geometric growth (reserve of one more row would copy the whole array
    // on every add).
    if (m_tabLignes.size() == m_tabLignes.capacity()) m_tabLignes.reserve(std::max<size_t>(16, m_tabLignes.capacity() * 2));
    IObservateurLignes* o = m_pObservateur;
    if (o) o->AvantInsertion(nIndice, 1);
    m_tabLignes.insert(m_tabLignes.begin() + nIndice, e);
    Compte(e.dwFlags, 1);
    AjusteIndices(eCHANGE::INSERTION, nIndice, 0);
    if (o) o->ApresInsertion();
    return nIndice;
}

void CStockLignes::Modifie(int64_t nIndice, std::u16string_view s, uint32_t dwMasque, uint32_t dwFlags) {
    if (!bIndiceValide(nIndice)) return;
    const uint32_t dwAncien = m_tabLignes[static_cast<size_t>(nIndice)].dwFlags;
    STElemListe e = Range(s, (dwAncien & ~dwMasque) | (dwFlags & dwMasque));
    STElemListe& cible = m_tabLignes[static_cast<size_t>(nIndice)];
    Libere(cible);
    m_nUnitesVivantes -= cible.nLongueur;
    Compte(cible.dwFlags, -1);
    cible = e;
    Compte(cible.dwFlags, 1);
    if (m_pObservateur) m_pObservateur->LigneModifiee(nIndice);
    CompacteSiUtile();
}

void CStockLignes::Supprime(int64_t nIndice) { SupprimePlage(nIndice, nIndice); }

void CStockLignes::SupprimePlage(int64_t nPremier, int64_t nDernier) {
    if (!bIndiceValide(nPremier) || !bIndiceValide(nDernier) || nDernier < nPremier) return;
    IObservateurLignes* o = m_pObservateur;
    if (o) o->AvantSuppression(nPremier, nDernier);
    for (int64_t i = nPremier; i <= nDernier; ++i) {
        const STElemListe& e = m_tabLignes[static_cast<size_t>(i)];
        Compte(e.dwFlags, -1);
        Libere(e);
        m_nUnitesVivantes -= e.nLongueur;
    }
    m_tabLignes.erase(m_tabLignes.begin() + nPremier, m_tabLignes.begin() + nDernier + 1);
    AjusteIndices(eCHANGE::SUPPRESSION, nPremier, nDernier);
    if (o) o->ApresSuppression();
    if (m_tabLignes.empty()) {
        m_tabBlocs.clear();
        m_nUnitesMortes = m_nUnitesVivantes = 0;
    } else {
        CompacteSiUtile();
    }
}

void CStockLignes::SupprimeTout() {
    IObservateurLignes* o = m_pObservateur;
    Notifie(o, [](IObservateurLignes& x) { x.AvantReorganisation(); },
            [](IObservateurLignes& x) { x.ApresReorganisation(); },
            [&] {
                std::vector<STElemListe>().swap(m_tabLignes);
                m_tabBlocs.clear();
                m_nUnitesMortes = m_nUnitesVivantes = 0;
                m_nNbSelectionnees = m_nNbClesParticulieres = 0;
                InvalideRang();
                AjusteIndices(eCHANGE::VIDE, 0, 0);
            });
}

void CStockLignes::Deplace(int64_t nDe, int64_t nVers) {
    if (!bIndiceValide(nDe) || !bIndiceValide(nVers) || nDe == nVers) return;
    IObservateurLignes* o = m_pObservateur;
    if (o) o->AvantDeplacement(nDe, nVers);
    auto debut = m_tabLignes.begin();
    if (nDe < nVers) std::rotate(debut + nDe, debut + nDe + 1, debut + nVers + 1);
    else std::rotate(debut + nVers, debut + nDe, debut + nDe + 1);
    InvalideRang();
    AjusteIndices(eCHANGE::DEPLACEMENT, nDe, nVers);
    if (o) o->ApresDeplacement();
}

void CStockLignes::Echange(int64_t a, int64_t b) {
    if (!bIndiceValide(a) || !bIndiceValide(b) || a == b) return;
    std::swap(m_tabLignes[static_cast<size_t>(a)], m_tabLignes[static_cast<size_t>(b)]);
    InvalideRang();
    AjusteIndices(eCHANGE::ECHANGE, a, b);
    if (m_pObservateur) {
        m_pObservateur->LigneModifiee(a);
        m_pObservateur->LigneModifiee(b);
    }
}

void CStockLignes::AjusteIndices(eCHANGE e, int64_t a, int64_t b) {
    const int64_t n = nNombre();  // the count after the change
    for (const STSuivi& s : m_tabSuivis) {
        int64_t& k = *s.pIndice;
        switch (e) {
        case eCHANGE::INSERTION:
            if (k >= a) ++k;
            break;
        case eCHANGE::SUPPRESSION:  // rows a to b
            if (k < a) break;
            if (k > b) k -= b - a + 1;
            else if (s.e == eSUIVI_SUPPRESSION::AUCUNE) k = -1;
            else k = a;  // the row after the deleted ones; past the end is handled below
            break;
        case eCHANGE::DEPLACEMENT:
            if (k < 0) break;
            if (k == a) k = b;
            else if (a < k && k <= b) --k;
            else if (b <= k && k < a) ++k;
            break;
        case eCHANGE::ECHANGE:
            if (k == a) k = b;
            else if (k == b) k = a;
            break;
        case eCHANGE::VIDE:
            k = -1;
            break;
        }
        // Never past the end, whatever the owner had stored.
        if (k >= n) k = n - 1;
    }
}

void CStockLignes::Trie(const std::function<int(int64_t, int64_t)>& fnCompare) {
    const int64_t n = nNombre();
    if (n < 2) return;
    // The reorganisation pair is closed even when a comparison throws.
    struct Garde {
        IObservateurLignes* o;
        ~Garde() {
            if (o) o->ApresReorganisation();
        }
    };
    if (m_pObservateur) m_pObservateur->AvantReorganisation();
    Garde garde{m_pObservateur};
    InvalideRang();
    auto inf = [&](int64_t a, int64_t b) { return fnCompare(a, b) < 0; };
    auto echange = [&](int64_t a, int64_t b) {
        if (a == b) return;
        std::swap(m_tabLignes[static_cast<size_t>(a)], m_tabLignes[static_cast<size_t>(b)]);
        AjusteIndices(eCHANGE::ECHANGE, a, b);
    };
    // Ranges still to sort, the larger side pushed so that the stack stays
    // logarithmic.
    std::vector<std::pair<int64_t, int64_t>> pile;
    pile.emplace_back(0, n - 1);
    while (!pile.empty()) {
        auto [bas, haut] = pile.back();
        pile.pop_back();
        while (haut - bas + 1 > 7) {
            // Median of three: bas <= bas+1 <= haut afterwards, the pivot
            // at bas+1 and a sentinel at each end of the partition.
            const int64_t milieu = bas + (haut - bas) / 2;
            echange(milieu, bas + 1);
            if (inf(haut, bas)) echange(bas, haut);
            if (inf(haut, bas + 1)) echange(bas + 1, haut);
            if (inf(bas + 1, bas)) echange(bas, bas + 1);
            const int64_t p = bas + 1;
            int64_t i = p, j = haut;
            for (;;) {
                do ++i; while (inf(i, p));
                do --j; while (inf(p, j));
                if (j < i) break;
                echange(i, j);
            }
            echange(p, j);
            // Left: bas..j-1, right: j+1..haut. The smaller goes on now.
            if (j - bas < haut - j) {
                pile.emplace_back(j + 1, haut);
                haut = j - 1;
            } else {
                pile.emplace_back(bas, j - 1);
                bas = j + 1;
            }
        }
        for (int64_t i = bas + 1; i <= haut; ++i)
            for (int64_t j = i; j > bas && inf(j, j - 1); --j) echange(j, j - 1);
    }
}

int64_t CStockLignes::nPositionTriee(const std::function<int(int64_t)>& fnCompare) const {
    int64_t bas = 0, haut = nNombre();
    while (bas < haut) {
        const int64_t milieu = bas + (haut - bas) / 2;
        if (fnCompare(milieu) < 0) haut = milieu;
        else bas = milieu + 1;
    }
    return bas;
}

void CStockLignes::Selectionne(int64_t n, bool b) {
    if (!bIndiceValide(n)) return;
    uint32_t& f = m_tabLignes[static_cast<size_t>(n)].dwFlags;
    if (static_cast<bool>(f & dwLIGNE_SELECTIONNEE) == b) return;
    if (b) {
        f |= dwLIGNE_SELECTIONNEE;
        ++m_nNbSelectionnees;
    } else {
        f &= ~dwLIGNE_SELECTIONNEE;
        --m_nNbSelectionnees;
    }
    InvalideRang();
    if (m_pObservateur) m_pObservateur->LigneModifiee(n);
}

void CStockLignes::SelectionneTout(bool b) {
    if (b ? m_nNbSelectionnees == nNombre() : m_nNbSelectionnees == 0) return;
    // One pass, one notification for the rows that changed.
    int64_t nPremier = -1, nDernier = -1;
    for (int64_t i = 0; i < nNombre(); ++i) {
        uint32_t& f = m_tabLignes[static_cast<size_t>(i)].dwFlags;
        if (static_cast<bool>(f & dwLIGNE_SELECTIONNEE) == b) continue;
        f ^= dwLIGNE_SELECTIONNEE;
        m_nNbSelectionnees += b ? 1 : -1;
        if (nPremier < 0) nPremier = i;
        nDernier = i;
        if (!b && m_nNbSelectionnees == 0) break;
    }
    InvalideRang();
    if (m_pObservateur && nPremier >= 0) m_pObservateur->LignesModifiees(nPremier, nDernier);
}

int64_t CStockLignes::nSelectionnee(int64_t nRang) const {
    if (nRang < 1 || nRang > m_nNbSelectionnees) return -1;
    int64_t nRangCourant = 0, i = 0;
    if (m_nRangCache > 0 && m_nRangCache <= nRang) {
        nRangCourant = m_nRangCache;
        i = m_nLigneRangCache;
        if (nRangCourant == nRang) return i;
        ++i;
    }
    for (; i < nNombre(); ++i) {
        if ((dwFlags(i) & dwLIGNE_SELECTIONNEE) && ++nRangCourant == nRang) {
            m_nRangCache = nRang;
            m_nLigneRangCache = i;
            return i;
        }
    }
    return -1;
}

int64_t CStockLignes::nSupprimeSelectionnees() {
    const int64_t nSupprimees = m_nNbSelectionnees;
    if (nSupprimees == 0) return 0;
    // A few runs of selected rows: each run deleted with its own exact
    // notification, from the last so that the earlier ones keep their
    // indices. Many runs: one pass and one reorganisation, rather than a
    // move of the rows after each run.
    constexpr size_t nMAX_PLAGES = 64;
    std::vector<std::pair<int64_t, int64_t>> tabPlages;
    for (int64_t i = 0; i < nNombre() && tabPlages.size() <= nMAX_PLAGES; ++i) {
        if (!(dwFlags(i) & dwLIGNE_SELECTIONNEE)) continue;
        if (!tabPlages.empty() && tabPlages.back().second == i - 1) tabPlages.back().second = i;
        else tabPlages.emplace_back(i, i);
    }
    if (tabPlages.size() <= nMAX_PLAGES) {
        for (auto it = tabPlages.rbegin(); it != tabPlages.rend(); ++it) SupprimePlage(it->first, it->second);
        return nSupprimees;
    }
    // Many rows: one pass that keeps the others in order; every remembered
    // index moves down by the deleted rows before it, or follows its rule
    // when its own row goes.
    IObservateurLignes* o = m_pObservateur;
    if (o) o->AvantReorganisation();
    const int64_t nAvant = nNombre();
    std::vector<int64_t> tabNouveaux(m_tabSuivis.size());
    for (size_t k = 0; k < m_tabSuivis.size(); ++k) tabNouveaux[k] = *m_tabSuivis[k].pIndice;
    size_t j = 0;
    int64_t nMortes = 0;
    // New index of each remembered row, computed in the same pass.
    std::vector<int> tabFait(m_tabSuivis.size(), 0);
    for (int64_t i = 0; i < nAvant; ++i) {
        const STElemListe& e = m_tabLignes[static_cast<size_t>(i)];
        const bool bSupprimee = e.dwFlags & dwLIGNE_SELECTIONNEE;
        for (size_t k = 0; k < m_tabSuivis.size(); ++k) {
            if (tabFait[k] || *m_tabSuivis[k].pIndice != i) continue;
            tabFait[k] = bSupprimee ? 2 : 1;
            tabNouveaux[k] = static_cast<int64_t>(j);  // where it is, or where its successor goes
        }
        if (bSupprimee) {
            Libere(e);
            m_nUnitesVivantes -= e.nLongueur;
            if (e.dwFlags & dwLIGNE_CLE_PARTICULIERE) --m_nNbClesParticulieres;
            ++nMortes;
            continue;
        }
        m_tabLignes[j++] = e;
    }
    m_tabLignes.resize(j);
    m_nNbSelectionnees = 0;
    InvalideRang();
    const int64_t n = nNombre();
    for (size_t k = 0; k < m_tabSuivis.size(); ++k) {
        int64_t& x = *m_tabSuivis[k].pIndice;
        if (tabFait[k] == 1) x = tabNouveaux[k];
        else if (tabFait[k] == 2) x = m_tabSuivis[k].e == eSUIVI_SUPPRESSION::AUCUNE ? -1 : std::min(tabNouveaux[k], n - 1);
        else if (x >= n) x = n - 1;  // out of range before: kept inside
    }
    if (o) o->ApresReorganisation();
    if (m_tabLignes.empty()) {
        m_tabBlocs.clear();
        m_nUnitesMortes = m_nUnitesVivantes = 0;
    } else {
        CompacteSiUtile();
    }
    return nMortes;
}

void CStockLignes::Suit(int64_t& nIndice, eSUIVI_SUPPRESSION e) {
    NeSuitPlus(nIndice);
    m_tabSuivis.push_back({&nIndice, e});
}

void CStockLignes::NeSuitPlus(int64_t& nIndice) {
    std::erase_if(m_tabSuivis, [&](const STSuivi& s) { return s.pIndice == &nIndice; });
}

size_t CStockLignes::nOctetsUtilises() const {
    size_t n = m_tabLignes.capacity() * sizeof(STElemListe);
    for (const STBloc& b : m_tabBlocs) n += b.nTaille * sizeof(char16_t);
    return n;
}
