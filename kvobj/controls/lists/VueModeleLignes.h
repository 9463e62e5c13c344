// The Qt item model over a list's rows, shared by the list box's view and
// the combo box's drop-down. Nothing is copied into Qt: the model answers
// from the row store, converting only the row a view asks for, and turns
// each change the store reports into the matching Qt signals, so views
// update only what changed (an insertion is one rowsInserted; a reset is
// reserved for a sort and a delete-all, where every row may have moved).
#pragma once
#include "controls/lists/CStockLignes.h"
#include <QAbstractListModel>

class CChampListe;
class CFenQT;
class QWidget;

// Whether the row is selected in the list (bool): the views draw the
// list's own selection from it, not from a Qt selection model.
inline constexpr int nROLE_LIGNE_SELECTIONNEE = Qt::UserRole + 1;

class CModeleLignes_QT final : public QAbstractListModel, public IObservateurLignes {
public:
    // The model of liste's rows, shown in pWidget, the widget of the control
    // pProprietaire (the list itself, or the combo box that embeds it).
    // Registers itself as the store's observer; pWidget becomes its parent.
    CModeleLignes_QT(CChampListe& liste, CFenQT& proprietaire, QWidget* pWidget);
    ~CModeleLignes_QT() override;

    // The store holds 64-bit indices; a view sees at most INT_MAX rows.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int nRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The store's changes.
    void AvantInsertion(int64_t nIndice, int64_t nNombre) override;
    void ApresInsertion() override;
    void AvantSuppression(int64_t nPremier, int64_t nDernier) override;
    void ApresSuppression() override;
    void AvantDeplacement(int64_t nDe, int64_t nVers) override;
    void ApresDeplacement() override;
    void AvantReorganisation() override;
    void ApresReorganisation() override;
    void LigneModifiee(int64_t nIndice) override;
    void LignesModifiees(int64_t nPremier, int64_t nDernier) override;

private:
    // What the Avant half of a pair began, for its Apres half to end.
    enum class eSIGNAL { AUCUN, INSERTION, SUPPRESSION, DEPLACEMENT, RAZ };
    // A change that reaches past the rows a view can address is shown as
    // a reset: the view cannot be told the exact rows.
    bool bAuDelaDesIndicesQt(int64_t nNombreApres) const;

    CChampListe* m_pListe;
    CStockLignes* m_pStock;
    CFenQT* m_pProprietaire;
    QWidget* m_pWidget;
    eSIGNAL m_eSignal = eSIGNAL::AUCUN;
};
