// The list box family's descriptor.
#include "controls/core/Famille.h"
#include "controls/lists/CChampListe.h"

namespace {
// Only the list box kind belongs to this family.
constexpr eID_OBJET tabGenres[] = {ID_LISTE};
// The properties this family exposes.
constexpr ePROPRIETE tabProprietes[] = {
    PROP_Valeur,         PROP_Occurrence, PROP_Triee,      PROP_MultiSelection, PROP_ValeurAffichee,
    PROP_ValeurMemorisee, PROP_OptionTri, PROP_HauteurLigne, PROP_ContenuInitial,
};
} // namespace

// The factory ignores the kind it receives and always makes a new CChampListe.
extern const STFamilleChamp gFamilleListe = {
    "lists", tabGenres, L"CChampListe", [](eID_OBJET) -> CObjet* { return new CChampListe(); }, tabProprietes,
    eTAB_STOP_OUI, "list",
};
