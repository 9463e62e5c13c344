// The combo box family's descriptor.
#include "controls/combo/CChampCombo.h"
#include "controls/core/Famille.h"

namespace {
// The family covers one kind only, ID_COMBO.
constexpr eID_OBJET tabGenres[] = {ID_COMBO};
// These match the KV_ACCESSEURS properties that CChampCombo declares.
constexpr ePROPRIETE tabProprietes[] = {PROP_Valeur, PROP_ValeurAffichee, PROP_ValeurMemorisee, PROP_Occurrence, PROP_Triee};
} // namespace

// The factory ignores the kind it is given and builds a new CChampCombo.
extern const STFamilleChamp gFamilleCombo = {
    "combo", tabGenres, L"CChampCombo", [](eID_OBJET) -> CObjet* { return new CChampCombo(); }, tabProprietes,
    eTAB_STOP_OUI, "combo",
};
