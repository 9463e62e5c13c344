// What the list box's model asks of its view. The view reads the rows from
// the model's row store itself (a thin Qt model over it, told of each change
// by the store's observer): nothing is copied into the view.
#pragma once
#include "controls/core/CStyleChamp.h"
#include <cstdint>

struct STListe;
class CStockLignes;

class IVueListe {
public:
    virtual ~IVueListe() = default;
    // Style, record (multi-selection, row height) and greyed state.
    virtual void AfficheListe(const STStyleChamp& s, const STListe& st, bool bGrise) = 0;
    // Scrolls so that the row is the first displayed.
    virtual void AffichePremiere(int64_t nLigne) = 0;
    // Brings the row into view (after a selection by the program).
    virtual void RendVisible(int64_t nLigne) = 0;
    // The first row shown, and how many rows fit in the view.
    virtual int64_t nPremiereVisible() const = 0;
    virtual int64_t nLignesVisibles() const = 0;
    // The row under a point in the view's coordinates; -1 when none.
    virtual int64_t nLigneEn(int x, int y) const = 0;
};
