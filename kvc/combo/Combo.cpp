// The own keys of the combo box. Its entries are written with the list
// box's keys, read by the list box's compiler into the embedded list:
//
//   - combo: COMBO_Town
//     rows:                       the entries, in order (as a list's rows)
//       - Paris
//       - {text: Lyon, value: "69000"}
//     sorted: true                sort_option: -1
//     stored_values: true         searches compare the entries' stored values
//     selected: 2                 the entry selected at first, counted from 1
//     editable: true              an entry area where the user may type a value
//     dropdown_rows: 8            rows the open drop-down shows (1..100, 10 by default)
//
// A combo box has one selected entry and no row height of its own: the
// list box's multi_selection and row_height are refused, and so are the
// keys of a list linked to a file.
#include "EntreeYAML.h"
#include "Registre.h"
#include "controls/combo/CChampCombo.h"
#include <string>

namespace {

bool bCompileCombo(CEntreeYAML& e, CChamp& c, STContexteCompilation& ctx) {
    auto* combo = dynamic_cast<CChampCombo*>(&c);
    if (!combo) return false;
    for (const char* pszCle : {"multi_selection", "row_height", "access", "displayed_item", "stored_item"})
        if (e.bPresent(pszCle)) e.Erreur(pszCle, std::string("a combo box has no '") + pszCle + "'");
    const STGenreChamp* pListe = pGenreChamp(ID_LISTE);
    const bool bEntrees = pListe && pListe->pfnCompile && pListe->pfnCompile(e, combo->Liste(), ctx);

    bool bSaisie = false;
    if (e.bBooleen("editable", bSaisie)) combo->SetSaisie(bSaisie);
    int32_t n = 0;
    if (e.bEntier("dropdown_rows", n, 1, nLIGNES_DEROULEES_MAX)) combo->SetLignesDeroulees(n);
    return e.bOk() && bEntrees;
}

const CInscription s_inscription([] { bInscritCompilateurChamp(ID_COMBO, &bCompileCombo); });

} // namespace
