#include "controls/lists/VueModeleLignes.h"
#include <algorithm>
#include "controls/lists/CChampListe.h"
#include "windows/CFenQT.h"
#include <QWidget>
#include <climits>

CModeleLignes_QT::CModeleLignes_QT(CChampListe& liste, CFenQT& proprietaire, QWidget* pWidget)
    : QAbstractListModel(pWidget), m_pListe(&liste), m_pStock(&liste.Lignes()), m_pProprietaire(&proprietaire),
      m_pWidget(pWidget) {
    m_pStock->SetObservateur(this);
}

// The model goes with its widget. The widget goes either on its own (its
// window's widgets are deleted) while its control lives on, or from the
// control's destruction (CFenQT::Destroy), when the rows may already be
// gone. The control forgets its widget (and its entry in the widget table)
// before deleting it, so the entry tells the two apart: only a control that
// still owns the widget has a store to leave. A control that lets its widget
// go while it lives on clears the store's observer itself.
CModeleLignes_QT::~CModeleLignes_QT() {
    if (CFenQT::pclGetWindowFromWidget(m_pWidget) != m_pProprietaire) return;
    if (m_pStock->pObservateur() == this) m_pStock->SetObservateur(nullptr);
}

int CModeleLignes_QT::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    const int64_t n = m_pStock->nNombre();
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

QVariant CModeleLignes_QT::data(const QModelIndex& index, int nRole) const {
    if (!index.isValid() || index.parent().isValid()) return {};
    const int64_t n = index.row();
    if (!m_pStock->bIndiceValide(n)) return {};
    switch (nRole) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Commands and stored values are left out: only what the row shows.
        return QString::fromStdWString(m_pListe->sTexteAfficheLigne(n));
    case nROLE_LIGNE_SELECTIONNEE:
        return m_pStock->bSelectionnee(n);
    default:
        return {};
    }
}

Qt::ItemFlags CModeleLignes_QT::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool CModeleLignes_QT::bAuDelaDesIndicesQt(int64_t nNombreApres) const {
    return m_pStock->nNombre() > INT_MAX || nNombreApres > INT_MAX;
}

void CModeleLignes_QT::AvantInsertion(int64_t nIndice, int64_t nNombre) {
    if (bAuDelaDesIndicesQt(m_pStock->nNombre() + nNombre)) {
        beginResetModel();
        m_eSignal = eSIGNAL::RAZ;
        return;
    }
    beginInsertRows(QModelIndex(), static_cast<int>(nIndice), static_cast<int>(nIndice + nNombre - 1));
    m_eSignal = eSIGNAL::INSERTION;
}

void CModeleLignes_QT::ApresInsertion() {
    if (m_eSignal == eSIGNAL::RAZ) endResetModel();
    else if (m_eSignal == eSIGNAL::INSERTION) endInsertRows();
    m_eSignal = eSIGNAL::AUCUN;
}

void CModeleLignes_QT::AvantSuppression(int64_t nPremier, int64_t nDernier) {
    if (bAuDelaDesIndicesQt(m_pStock->nNombre())) {
        beginResetModel();
        m_eSignal = eSIGNAL::RAZ;
        return;
    }
    beginRemoveRows(QModelIndex(), static_cast<int>(nPremier), static_cast<int>(nDernier));
    m_eSignal = eSIGNAL::SUPPRESSION;
}

void CModeleLignes_QT::ApresSuppression() {
    if (m_eSignal == eSIGNAL::RAZ) endResetModel();
    else if (m_eSignal == eSIGNAL::SUPPRESSION) endRemoveRows();
    m_eSignal = eSIGNAL::AUCUN;
}

void CModeleLignes_QT::AvantDeplacement(int64_t nDe, int64_t nVers) {
    if (bAuDelaDesIndicesQt(m_pStock->nNombre())) {
        beginResetModel();
        m_eSignal = eSIGNAL::RAZ;
        return;
    }
    // The store puts the row at nVers once it is taken out; Qt names the
    // row before which it goes while it is still in place.
    const int nDestination = static_cast<int>(nDe < nVers ? nVers + 1 : nVers);
    m_eSignal = beginMoveRows(QModelIndex(), static_cast<int>(nDe), static_cast<int>(nDe), QModelIndex(), nDestination)
                    ? eSIGNAL::DEPLACEMENT
                    : eSIGNAL::AUCUN;
}

void CModeleLignes_QT::ApresDeplacement() {
    if (m_eSignal == eSIGNAL::RAZ) endResetModel();
    else if (m_eSignal == eSIGNAL::DEPLACEMENT) endMoveRows();
    m_eSignal = eSIGNAL::AUCUN;
}

void CModeleLignes_QT::AvantReorganisation() {
    beginResetModel();
    m_eSignal = eSIGNAL::RAZ;
}

void CModeleLignes_QT::ApresReorganisation() {
    endResetModel();
    m_eSignal = eSIGNAL::AUCUN;
}

void CModeleLignes_QT::LigneModifiee(int64_t nIndice) {
    if (nIndice < 0 || nIndice >= INT_MAX) return;
    const QModelIndex i = index(static_cast<int>(nIndice));
    Q_EMIT dataChanged(i, i);
}

void CModeleLignes_QT::LignesModifiees(int64_t nPremier, int64_t nDernier) {
    if (nPremier < 0 || nPremier >= INT_MAX || nDernier < nPremier) return;
    Q_EMIT dataChanged(index(static_cast<int>(nPremier)), index(static_cast<int>(std::min<int64_t>(nDernier, INT_MAX - 1))));
}
