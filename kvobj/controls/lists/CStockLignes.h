// The rows of lists, combo boxes, tables and loopers.
//
// One record of 16 bytes per row, in display order, in one contiguous array
// that grows geometrically; the row's data (a list row's text, a table row's
// packed cells) is a run of UTF-16 code units in an arena of large blocks,
// so that no row and no cell is a heap object of its own. A row replaced or
// deleted leaves its units behind as dead space, reclaimed by compacting the
// arena once the dead units outnumber the live ones.
//
// The store also keeps the row indices that its owner remembers (current
// row, value position, first displayed row, a combo's entry, the edited
// cell...): every mutation goes through one helper that adjusts each of
// them, so none of them can point at the wrong row or past the end.
//
// Indices are 0-based 64-bit signed integers; -1 is "none".
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// Row flags.
inline constexpr uint32_t dwLIGNE_SELECTIONNEE = 0x0001;
inline constexpr uint32_t dwLIGNE_AJOUT_1000 = 0x4000;  // added with add option 0x1000
// The row is searched through another key than its data (a list row with
// drawing commands or blanks at its ends): the store counts such rows, so
// that a search knows when a bisection over the data would disagree.
inline constexpr uint32_t dwLIGNE_CLE_PARTICULIERE = 0x8000;

struct STElemListe {
    uint32_t nBloc = 0;      // arena block of the row's data
    uint32_t nPosition = 0;  // first code unit in that block
    uint32_t nLongueur = 0;  // code units
    uint32_t dwFlags = 0;
};
static_assert(sizeof(STElemListe) == 16);

// What becomes of a remembered index when its own row is deleted.
enum class eSUIVI_SUPPRESSION {
    LIGNE_SUIVANTE,  // the row that takes its place; the last row past the end; -1 when empty
    AUCUNE,          // -1: the row it named is gone
};

// Told of every change, so that a view can follow it exactly (the Qt model
// of lists and combo boxes). Calls come in pairs around the change.
class IObservateurLignes {
public:
    virtual void AvantInsertion(int64_t /*nIndice*/, int64_t /*nNombre*/) {}
    virtual void ApresInsertion() {}
    virtual void AvantSuppression(int64_t /*nPremier*/, int64_t /*nDernier*/) {}
    virtual void ApresSuppression() {}
    virtual void AvantDeplacement(int64_t /*nDe*/, int64_t /*nVers*/) {}
    virtual void ApresDeplacement() {}
    // Every row may have moved or gone (sort, delete all).
    virtual void AvantReorganisation() {}
    virtual void ApresReorganisation() {}
    // One row's data or flags changed.
    virtual void LigneModifiee(int64_t /*nIndice*/) {}
    // The flags of rows nPremier to nDernier changed (a whole selection).
    virtual void LignesModifiees(int64_t nPremier, int64_t nDernier) {
        for (int64_t i = nPremier; i <= nDernier; ++i) LigneModifiee(i);
    }

protected:
    ~IObservateurLignes() = default;
};

class CStockLignes {
public:
    CStockLignes();
    ~CStockLignes();
    CStockLignes(const CStockLignes&) = delete;
    CStockLignes& operator=(const CStockLignes&) = delete;

    int64_t nNombre() const { return static_cast<int64_t>(m_tabLignes.size()); }
    bool bVide() const { return m_tabLignes.empty(); }
    bool bIndiceValide(int64_t n) const { return n >= 0 && n < nNombre(); }

    // The row's data; valid until the next change of the store.
    std::u16string_view Donnees(int64_t n) const;
    uint32_t dwFlags(int64_t n) const { return m_tabLignes[static_cast<size_t>(n)].dwFlags; }

    // Mutations. An insertion index below 0 is 0, at or past the count
    // appends; each returns the row's index.
    int64_t nAjoute(std::u16string_view s, uint32_t dwFlags = 0);
    int64_t nInsere(int64_t nIndice, std::u16string_view s, uint32_t dwFlags = 0);
    // Makes room for nLignes more rows holding nUnites code units in all,
    // so that adding them allocates nothing (and so cannot fail half-way).
    void Reserve(int64_t nLignes, size_t nUnites);
    // Replaces the data; the flags in dwMasque take their value from dwFlags.
    void Modifie(int64_t nIndice, std::u16string_view s, uint32_t dwMasque = 0, uint32_t dwFlags = 0);
    void Supprime(int64_t nIndice);
    // Deletes rows nPremier to nDernier (both valid), with one notification.
    void SupprimePlage(int64_t nPremier, int64_t nDernier);
    // Deletes every selected row in one pass; their count.
    int64_t nSupprimeSelectionnees();
    void SupprimeTout();
    // Moves row nDe to nVers (both valid): an index equal to nDe becomes
    // nVers, nDe < k <= nVers becomes k-1, nVers <= k < nDe becomes k+1.
    void Deplace(int64_t nDe, int64_t nVers);
    void Echange(int64_t a, int64_t b);
    // Sorts the rows: fnCompare(a, b) < 0 when row a goes before row b.
    // Quicksort over the row records (median of three, ranges of at most 7
    // rows finished by insertion sort, explicit stack, smaller side first);
    // rows that compare equal may change order. Remembered indices follow
    // their rows.
    void Trie(const std::function<int(int64_t, int64_t)>& fnCompare);
    // Finds by bisection the position where a row comparing as fnCompare(k)
    // (< 0: the new row goes before row k) is inserted: after every row it
    // does not precede.
    int64_t nPositionTriee(const std::function<int(int64_t)>& fnCompare) const;

    // Selection: bit 0 of each row's flags, and its count.
    bool bSelectionnee(int64_t n) const { return bIndiceValide(n) && (dwFlags(n) & dwLIGNE_SELECTIONNEE); }
    void Selectionne(int64_t n, bool b);
    void SelectionneTout(bool b);
    int64_t nNbSelectionnees() const { return m_nNbSelectionnees; }
    // Rows flagged dwLIGNE_CLE_PARTICULIERE.
    int64_t nNbClesParticulieres() const { return m_nNbClesParticulieres; }
    // The rank-th selected row (1-based rank) in display order; -1 when none.
    int64_t nSelectionnee(int64_t nRang) const;

    // Remembered indices: the address of the owner's member, adjusted on
    // every mutation while it is followed.
    void Suit(int64_t& nIndice, eSUIVI_SUPPRESSION e);
    void NeSuitPlus(int64_t& nIndice);

    void SetObservateur(IObservateurLignes* p) { m_pObservateur = p; }
    IObservateurLignes* pObservateur() const { return m_pObservateur; }

    // Memory in use: the records and the arena blocks (for measurements).
    size_t nOctetsUtilises() const;

private:
    struct STSuivi {
        int64_t* pIndice;
        eSUIVI_SUPPRESSION e;
    };
    enum class eCHANGE { INSERTION, SUPPRESSION, DEPLACEMENT, ECHANGE, VIDE };
    // The one helper that adjusts every remembered index.
    void AjusteIndices(eCHANGE e, int64_t a, int64_t b);

    STElemListe Range(std::u16string_view s, uint32_t dwFlags);
    void Libere(const STElemListe& e) { m_nUnitesMortes += e.nLongueur; }
    // The counts kept from the rows' flags, for a row coming or going.
    void Compte(uint32_t dwFlags, int nSens);
    void InvalideRang() { m_nRangCache = 0; }
    void CompacteSiUtile();

    std::vector<STElemListe> m_tabLignes;
    struct STBloc {
        std::unique_ptr<char16_t[]> p;
        uint32_t nTaille = 0;
        uint32_t nUtilise = 0;
    };
    std::vector<STBloc> m_tabBlocs;
    uint64_t m_nUnitesMortes = 0;
    uint64_t m_nUnitesVivantes = 0;
    int64_t m_nNbSelectionnees = 0;
    int64_t m_nNbClesParticulieres = 0;
    // The last rank found by nSelectionnee and its row: asking the ranks in
    // turn walks the rows once, not once per rank.
    mutable int64_t m_nRangCache = 0;
    mutable int64_t m_nLigneRangCache = -1;
    std::vector<STSuivi> m_tabSuivis;
    IObservateurLignes* m_pObservateur = nullptr;
};
