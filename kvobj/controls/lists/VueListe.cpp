// The list box's Qt view: a list view over the row store's item model.
// The selection is the list's own (bit 0 of each row): the view draws it
// from the model and sends every click and navigation key to the list,
// which selects and runs the selection code; Qt's selection model is not
// used, so nothing flows back from the view into the rows.
#include "controls/lists/VueListe.h"
#include "controls/core/VueChamp_QT.h"
#include "controls/core/VueStyle.h"
#include "controls/lists/CChampListe.h"
#include "controls/lists/VueModeleLignes.h"
#include "windows/CQTDispatcher.h"
#include "windows/Focus_QT.h"
#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

namespace {

// Draws each row as selected when the list says so, in the row height the
// list asks for (0: the font's), greyed with the control.
class CDelegueLignes_QT : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int m_nHauteur = 0;
    bool m_bGrise = false;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        if (index.data(nROLE_LIGNE_SELECTIONNEE).toBool()) o.state |= QStyle::State_Selected;
        else o.state &= ~QStyle::State_Selected;
        if (m_bGrise) {
            o.state &= ~QStyle::State_Enabled;
            o.palette.setCurrentColorGroup(QPalette::Disabled);
        }
        QStyledItemDelegate::paint(p, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize t = QStyledItemDelegate::sizeHint(option, index);
        if (m_nHauteur > 0) t.setHeight(m_nHauteur);
        return t;
    }
};

class CControleurListe_QT;

// The list box's widget. Rows have one height, so that laying out,
// painting and scrolling cost the same whatever the number of rows.
class CVueListe_QT : public QListView, public IVueListe {
public:
    explicit CVueListe_QT(QWidget* pParent) : QListView(pParent), m_pDelegue(new CDelegueLignes_QT(this)) {
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setItemDelegate(m_pDelegue);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTextElideMode(Qt::ElideRight);
        setFocusPolicy(Qt::StrongFocus);
    }

    void AfficheListe(const STStyleChamp& s, const STListe& st, bool bGrise) override {
        kvvue::AppliqueStyle(this, s);
        // The frame is the view's own: the style's kind and width; without
        // one in its style, the platform's frame, as edits have theirs.
        setContentsMargins(0, 0, 0, 0);
        const int nCadre = kvvue::nLargeurCadre(s);
        switch (nCadre ? s.nCadre : 0) {
        case 1: setFrameStyle(QFrame::Box | QFrame::Plain); break;
        case 2: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
        case 3: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
        default: setFrameStyle(QFrame::StyledPanel | QFrame::Sunken); break;
        }
        if (nCadre) setLineWidth(nCadre);
        if (m_pDelegue->m_nHauteur != st.nHauteurLigne) {
            m_pDelegue->m_nHauteur = st.nHauteurLigne;
            scheduleDelayedItemsLayout();
        }
        m_pDelegue->m_bGrise = bGrise;
        viewport()->update();
    }

    void AffichePremiere(int64_t nLigne) override {
        const QModelIndex i = Index(nLigne);
        if (i.isValid()) scrollTo(i, QAbstractItemView::PositionAtTop);
    }

    void RendVisible(int64_t nLigne) override {
        const QModelIndex i = Index(nLigne);
        if (!i.isValid()) return;
        // The keyboard's current row is the list's current row; the
        // selection stays the list's.
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        scrollTo(i, QAbstractItemView::EnsureVisible);
    }

    void RemetLigneCourante() {
        CChampListe* l = pclListe();
        const QModelIndex i = Index(l ? l->nGetLigneCourante() : -1);
        if (i.isValid()) selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    }

    int64_t nPremiereVisible() const override {
        auto* moi = const_cast<CVueListe_QT*>(this);
        moi->executeDelayedItemsLayout();
        if (!model() || model()->rowCount() == 0) return -1;
        const QModelIndex i = indexAt(QPoint(0, 0));
        return i.isValid() ? i.row() : 0;
    }

    int64_t nLignesVisibles() const override {
        const int h = nHauteurLigne();
        return std::max(1, viewport()->height() / std::max(1, h));
    }

    int64_t nLigneEn(int x, int y) const override {
        const QPoint p = viewport()->mapFrom(this, QPoint(x, y));
        if (!viewport()->rect().contains(p)) return -1;
        const QModelIndex i = indexAt(p);
        return i.isValid() ? i.row() : -1;
    }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        // No rubber band and no drag: the move only updates the hover.
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    QModelIndex Index(int64_t n) const {
        if (!model() || n < 0 || n >= model()->rowCount()) return {};
        return model()->index(static_cast<int>(n), 0);
    }
    int nHauteurLigne() const {
        if (m_pDelegue->m_nHauteur > 0) return m_pDelegue->m_nHauteur;
        if (model() && model()->rowCount() > 0) return std::max(1, sizeHintForRow(0));
        return fontMetrics().height();
    }
    CControleurListe_QT* pControleur() const;
    CChampListe* pclListe() const;

    CDelegueLignes_QT* m_pDelegue;
};

// The controller of the list's widget: a click that moved the focus here
// selects only when the focus change was accepted.
class CControleurListe_QT : public CControleurChamp_QT {
public:
    using CControleurChamp_QT::CControleurChamp_QT;

    CChampListe* pclListe() const {
        CChamp* c = m_pclObjet ? m_pclObjet->pclCastToChamp() : nullptr;
        return dynamic_cast<CChampListe*>(c);
    }

    int veQuandRecoitFocus(const CInfoEveFocus& info) override {
        m_bFocusClicRefuse = false;
        QPointer<QWidget> w(info.pDispatcher);
        const int n = CControleurChamp_QT::veQuandRecoitFocus(info);
        if (!w) return 0;
        auto* e = static_cast<QFocusEvent*>(info.pEvenement);
        if (e->reason() == Qt::MouseFocusReason && QApplication::focusWidget() != w) m_bFocusClicRefuse = true;
        return n;
    }

    // Navigation keys are the list's; the others go on to the window
    // (default button, call letters...).
    int veQuandPresseBoutonClavier(const CInfoEvenement& info) override {
        auto* e = static_cast<QKeyEvent*>(info.pEvenement);
        return sbToucheListe(e) ? 1 : 0;
    }
    static bool sbToucheListe(const QKeyEvent* e) {
        if (e->modifiers() & Qt::AltModifier) return false;
        switch (e->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_End:
        case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Space:
            return true;
        default:
            return false;
        }
    }

    // Whether the press being handled may select (the flag serves one press).
    bool bClicAccepte() {
        const bool b = !m_bFocusClicRefuse;
        m_bFocusClicRefuse = false;
        return b;
    }

private:
    bool m_bFocusClicRefuse = false;
};

CControleurListe_QT* CVueListe_QT::pControleur() const {
    // The view is always made inside its dispatcher (pclCreeWidget).
    auto* d = static_cast<const CQTDispatcher<CVueListe_QT>*>(this);
    return static_cast<CControleurListe_QT*>(d->pGetControleur());
}

CChampListe* CVueListe_QT::pclListe() const {
    CControleurListe_QT* c = pControleur();
    return c ? c->pclListe() : nullptr;
}

void CVueListe_QT::mousePressEvent(QMouseEvent* e) {
    // The press is the list's whatever it does with it: nothing reaches
    // Qt's own selection or the parent widget.
    e->accept();
    CControleurListe_QT* c = pControleur();
    if (!c || !c->bClicAccepte() || e->button() != Qt::LeftButton) return;
    CChampListe* l = c->pclListe();
    const QModelIndex i = indexAt(e->position().toPoint());
    if (!l || !i.isValid()) return;
    const Qt::KeyboardModifiers m = e->modifiers();
    // The selection code may close the window and delete this widget:
    // nothing of the widget is used afterwards.
    l->SelectionUtilisateur(i.row(), m & Qt::ControlModifier, m & Qt::ShiftModifier);
}

void CVueListe_QT::keyPressEvent(QKeyEvent* e) {
    if (!CControleurListe_QT::sbToucheListe(e)) {
        e->ignore();
        return;
    }
    e->accept();
    CChampListe* l = pclListe();
    const int64_t nNombre = l ? l->llListeOccurrence() : 0;
    const int k = e->key();
    if (!l || nNombre == 0) return;
    const int64_t nCourante = l->nGetLigneCourante();
    const bool bShift = e->modifiers() & Qt::ShiftModifier;
    if (k == Qt::Key_Space) {
        // Space toggles the current row in multi-selection and selects it otherwise.
        if (nCourante >= 0) l->SelectionUtilisateur(nCourante, l->bMultiSelection(), false);
        return;
    }
    const int64_t nPage = std::max<int64_t>(1, nLignesVisibles() - 1);
    int64_t n = 0;
    switch (k) {
    case Qt::Key_Up: n = nCourante < 0 ? 0 : nCourante - 1; break;
    case Qt::Key_Down: n = nCourante < 0 ? 0 : nCourante + 1; break;
    case Qt::Key_Home: n = 0; break;
    case Qt::Key_End: n = nNombre - 1; break;
    case Qt::Key_PageUp: n = nCourante < 0 ? 0 : nCourante - nPage; break;
    case Qt::Key_PageDown: n = nCourante < 0 ? nPage : nCourante + nPage; break;
    default: return;
    }
    n = std::clamp<int64_t>(n, 0, nNombre - 1);
    // A key that stays on the row already selected alone (Up on the first)
    // selects nothing anew.
    if (n == nCourante && l->bIsSelected(n) && l->nListeSelectOccurrence() == 1 && !bShift) return;
    l->SelectionUtilisateur(n, false, bShift);
}

bool CVueListe_QT::viewportEvent(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QListView::viewportEvent(e);
    auto* h = static_cast<QHelpEvent*>(e);
    const QModelIndex i = indexAt(h->pos());
    CChampListe* l = pclListe();
    if (!i.isValid() || !l) {
        QToolTip::hideText();
        return true;
    }
    QPointer<QWidget> moi(this);
    l->BulleLigne(i.row());
    if (!moi) return true;
    // The control's own tool tip (an error mark) first; else the row's text
    // when the row is too narrow to show it all.
    QString s = toolTip();
    const QRect r = visualRect(i);
    if (s.isEmpty()) {
        const QString sLigne = i.data().toString();
        if (fontMetrics().horizontalAdvance(sLigne) > r.width()) s = sLigne;
    }
    if (s.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(h->globalPos(), s, viewport(), r);
    return true;
}

QWidget* pclCreeWidget(CChamp& champ, QWidget* pParent) {
    auto& liste = static_cast<CChampListe&>(champ);
    auto* d = new CQTDispatcher<CVueListe_QT>(pParent, new CControleurListe_QT(&liste));
    auto* m = new CModeleLignes_QT(liste, liste, d);
    d->setModel(m);
    // Qt's current row follows its row through insertions and moves, as the
    // list's does; when the row goes (or all of them), the list's is put back.
    QObject::connect(m, &QAbstractItemModel::rowsRemoved, d, [d] { d->RemetLigneCourante(); });
    QObject::connect(m, &QAbstractItemModel::modelReset, d, [d] { d->RemetLigneCourante(); });
    liste.SetVueFamille(d);
    return d;
}

const CInscriptionVue s_vue(ID_LISTE, &pclCreeWidget);

} // namespace
