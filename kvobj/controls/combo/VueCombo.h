// What the combo box's model asks of its view. The drop-down's entries are
// read by the view from the embedded list's row store (the shared item
// model of the lists folder): nothing is copied into the view.
#pragma once
#include "base/CTString.h"
#include "controls/core/CStyleChamp.h"
#include <cstdint>

struct STCombo;

class IVueCombo {
public:
    virtual ~IVueCombo() = default;
    // Style, record (entry area, rows shown by the drop-down) and greyed state.
    virtual void AfficheCombo(const STStyleChamp& s, const STCombo& st, bool bGrise) = 0;
    // The selected entry (-1: none) and the text the entry area shows.
    virtual void AfficheSelection(int64_t nSelection, const CTString& sTexte) = 0;
    // Opens or closes the drop-down; opening with nPremiere >= 0 shows that
    // entry first.
    virtual void AfficheDeroulement(bool bOuvert, int64_t nPremiere) = 0;
    // The first entry the open drop-down shows; -1 when it is closed or shows none.
    virtual int64_t nPremiereVisible() const = 0;
    // Scrolls the open drop-down so that the entry is the first shown.
    virtual void AffichePremiere(int64_t n) = 0;
};
