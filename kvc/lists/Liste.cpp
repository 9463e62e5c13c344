// The own keys of the list box.
//
//   - list: LST_Cities
//     rows:                       the rows the list starts with, in order
//       - Paris                   a row of text
//       - {text: Lyon, value: "69000"}   a row carrying a stored value
//     sorted: true                rows kept in order (the runtime sorts the rows above)
//     sort_option: -1             comparison flags of the sort, -1 the default
//     multi_selection: true
//     stored_values: true         searches compare the rows' stored values
//     row_height: 20              pixels, 0 the font's
//     selected: 2                 the row selected at first, counted from 1 as
//                                 the list shows them (sorted when 'sorted')
//     access: memory | file | source
//     displayed_item: Name        stored_item: Id   (a list linked to a file
//                                 or filled from a data source)
//
// The rows are written one per line into the record; a stored value goes
// after the row's text between the ESC "K" markers of gLien, so it never
// holds a line feed of its own.
#include "EntreeYAML.h"
#include "Registre.h"
#include "base/ComparaisonTexte.h"
#include "conteneur/Identifiants.h"
#include "controls/lists/CChampListe.h"
#include "controls/lists/TexteLigne.h"
#include <string>
#include <string_view>
#include <utility>

namespace {

// A row's own text: one line.
bool bUneLigne(CEntreeYAML& e, const YAML::Node& n, std::wstring_view s) {
    if (s.find_first_of(L"\r\n") == std::wstring_view::npos) return true;
    e.Erreur(n, "a row of 'rows' is one line (a list adds one row per line)");
    return false;
}

// One item of 'rows': a text, or {text, value}. False after an error.
bool bLigne(CEntreeYAML& e, const YAML::Node& item, std::wstring& sLigne) {
    if (item.IsNull()) {
        sLigne.clear();
        return true;
    }
    if (item.IsScalar()) {
        std::wstring w;
        if (!bDepuisUtf8(item.Scalar(), w)) {
            e.Erreur(item, "a row of 'rows' is not valid UTF-8");
            return false;
        }
        if (!bUneLigne(e, item, w)) return false;
        sLigne = w;
        return true;
    }
    if (!item.IsMap()) {
        e.Erreur(item, "a row of 'rows' is a text or {text: ..., value: ...}");
        return false;
    }
    CEntreeYAML r(item, e.sFichier(), e.Diag(), "a row of 'rows'");
    CTString sTexte, sValeur;
    bool bOk = true;
    if (!r.bPresent("text")) {
        r.Erreur(item, "a row written as a mapping needs 'text'");
        bOk = false;
    } else if (r.bTexte("text", sTexte)) {
        bOk = bUneLigne(r, r.Valeur("text"), sTexte) && bOk;
    }
    const bool bValeur = r.bTexte("value", sValeur);
    bOk = r.bFin() && bOk;
    if (!bOk) return false;
    sLigne = sTexte;
    if (bValeur) sLigne += DepuisUtf16(kvligne::Lien(Utf16(sValeur)));
    return true;
}

bool bCompileListe(CEntreeYAML& e, CChamp& c, STContexteCompilation&) {
    auto* l = dynamic_cast<CChampListe*>(&c);
    if (!l) return false;
    STListe& st = l->EnregistrementModifiable();
    bool bOk = true;

    e.bChoix("access", {{"memory", eACCES_MEMOIRE}, {"file", eACCES_FICHIER}, {"source", eACCES_SOURCE}},
             st.nModeAcces);
    const bool bMemoire = st.nModeAcces == eACCES_MEMOIRE;
    for (auto [pszCle, ps] : {std::pair{"displayed_item", &st.sRubriqueAffichee},
                              std::pair{"stored_item", &st.sRubriqueMemorisee}})
        if (e.bTexte(pszCle, *ps) && bMemoire)
            e.Erreur(pszCle, std::string("'") + pszCle +
                                 "' is for a list linked to a file or a data source ('access: file' or 'access: source')");

    size_t nLignes = 0;
    YAML::Node rows = e.Valeur("rows");
    if (rows.IsDefined()) {
        if (!rows.IsSequence()) {
            e.Erreur(rows, "'rows' needs a list of rows ([Paris, Lyon], or items {text: ..., value: ...})");
        } else if (!bMemoire) {
            e.Erreur("rows", "'rows' is for a list in memory: a list linked to a file or a data source is filled from it");
        } else {
            std::wstring sContenu, sLigne;
            for (auto it = rows.begin(); it != rows.end(); ++it) {
                if (!bLigne(e, *it, sLigne)) {
                    bOk = false;
                    continue;
                }
                // Each row ends with its line feed, so that one empty row
                // is told apart from no row at all.
                ++nLignes;
                sContenu += sLigne;
                sContenu += L'\n';
            }
            st.sContenuInitial = sContenu;
        }
    }

    e.bBooleen("sorted", st.bTriee);
    e.bEntier("sort_option", st.nOptionTri, INT32_MIN, INT32_MAX);
    e.bBooleen("multi_selection", st.bMultiSelection);
    e.bBooleen("stored_values", st.bValeurMemorisee);
    e.bEntier("row_height", st.nHauteurLigne, 0, 1000);

    YAML::Node vSelection = e.Valeur("selected");
    int64_t nSelection = 0;
    if (vSelection.IsDefined()) {
        if (!vSelection.IsScalar() || !CEntreeYAML::sbEntier(vSelection.Scalar(), nSelection))
            e.Erreur(vSelection, "'selected' needs a whole number (the row, counted from 1)");
        else if (nLignes == 0)
            e.Erreur(vSelection, "'selected' names a row of 'rows', and the list has none");
        else if (nSelection < 1 || nSelection > static_cast<int64_t>(nLignes))
            e.Erreur(vSelection, "'selected' must be a row of 'rows', between 1 and " + std::to_string(nLignes) +
                                     " (not " + vSelection.Scalar() + ")");
        else
            st.nSelectionInitiale = static_cast<int32_t>(nSelection - 1);
    }
    return e.bOk() && bOk;
}

const CInscription s_inscription([] { bInscritCompilateurChamp(ID_LISTE, &bCompileListe); });

} // namespace
