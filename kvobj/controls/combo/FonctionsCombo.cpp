// The combo box's own functions of the language: opening and closing its
// drop-down. The list functions reach combo boxes through their embedded
// list (controls/lists/FonctionsListe.cpp).
#include "base/Export.h"
#include "controls/combo/CChampCombo.h"
#include "frame/CComposanteOBJ.h"
#include "frame/Glue.h"

namespace {

// The combo an object designates; null with the error raised: 10009 for
// no object, 10008 (its name) for an object that is not a combo box. (The
// combo box of a table column will be accepted here once tables exist.)
CChampCombo* pclCombo(CComposanteOBJ& compo, CObjetAPCodeOBJ* pclObjet) {
    if (!pclObjet) {
        compo._RaiseErrorNum(10009, {L"1"});
        return nullptr;
    }
    if (CChamp* c = pclObjet->pclCastToChamp())
        if (auto* combo = dynamic_cast<CChampCombo*>(c)) return combo;
    compo._RaiseErrorNum(10008, {pclObjet->GetNomComplet()});
    return nullptr;
}

void ComboOuvre(CComposanteOBJ& compo, CObjetAPCodeOBJ* pclObjet) {
    if (CChampCombo* c = pclCombo(compo, pclObjet)) c->DerouleCombo();
}

void ComboFerme(CComposanteOBJ& compo, CObjetAPCodeOBJ* pclObjet) {
    if (CChampCombo* c = pclCombo(compo, pclObjet)) c->FermeCombo();
}

} // namespace

using namespace kvglue;

KV_GLUE(ComboOuvre, 0) { ComboOuvre(*pclCompo, Objet(tabArgs, 0)); }

KV_GLUE(ComboFerme, 0) { ComboFerme(*pclCompo, Objet(tabArgs, 0)); }
