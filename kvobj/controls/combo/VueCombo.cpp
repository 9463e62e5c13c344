// The combo box's Qt view: a combo box whose entries are the item model
// over the embedded list's rows. What the user does goes to the model
// first (an entry chosen, text typed, the drop-down opened or closed); the
// entry shown is always the model's selection, put back after every change
// of the rows, whatever Qt's combo box would have picked by itself.
#include "controls/combo/VueCombo.h"
#include "controls/combo/CChampCombo.h"
#include "controls/core/VueChamp_QT.h"
#include "controls/core/VueStyle.h"
#include "controls/lists/VueModeleLignes.h"
#include "windows/CQTDispatcher.h"
#include "windows/Focus_QT.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <climits>

namespace {

class CVueCombo_QT : public QComboBox, public IVueCombo {
public:
    explicit CVueCombo_QT(QWidget* pParent) : QComboBox(pParent) {
        // The entries are the program's: Enter never adds the typed text.
        setInsertPolicy(QComboBox::NoInsert);
        // Sizing to the contents would read every entry.
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setFocusPolicy(Qt::StrongFocus);
        if (auto* v = qobject_cast<QListView*>(view())) v->setUniformItemSizes(true);
    }

    // The entries' model; the entry shown is put back after each change of
    // the rows (these connections come after the combo box's own).
    void Connecte(CModeleLignes_QT* m) {
        setModel(m);
        auto f = [this] { RemetSelection(); };
        connect(m, &QAbstractItemModel::rowsInserted, this, f);
        connect(m, &QAbstractItemModel::rowsRemoved, this, f);
        connect(m, &QAbstractItemModel::rowsMoved, this, f);
        connect(m, &QAbstractItemModel::modelReset, this, f);
        connect(m, &QAbstractItemModel::dataChanged, this, f);
        connect(this, &QComboBox::activated, this, [this](int n) { Choix(n); });
    }

    void AfficheCombo(const STStyleChamp& s, const STCombo& st, bool bGrise) override {
        kvvue::AppliqueStyle(this, s);
        setContentsMargins(0, 0, 0, 0);
        if (isEditable() != st.bSaisie) {
            setEditable(st.bSaisie);
            if (QLineEdit* e = lineEdit()) {
                // No completion: the text is what the user typed.
                setCompleter(nullptr);
                // Qt's own choice of the entry named by the text when the
                // editing finishes is the combo's (its rule in
                // CChampCombo::AdopteEntreeSaisie): Qt would make it after
                // the exit codes.
                QObject::disconnect(e, &QLineEdit::editingFinished, this, nullptr);
                connect(e, &QLineEdit::textEdited, this, [this](const QString& t) { Saisie(t); });
                connect(e, &QLineEdit::returnPressed, this, [this] {
                    if (CChampCombo* c = pclCombo()) c->ValidationSaisieUtilisateur();
                });
            }
        }
        if (QLineEdit* e = lineEdit()) e->setReadOnly(bGrise);
        setMaxVisibleItems(st.nLignesDeroulees);
        if (m_bGrise != bGrise) {
            m_bGrise = bGrise;
            update();
        }
    }

    void AfficheSelection(int64_t nSelection, const CTString& sTexte) override {
        QSignalBlocker b(this);
        const int k = nSelection >= 0 && nSelection < count() ? static_cast<int>(nSelection) : -1;
        QLineEdit* e = lineEdit();
        const QString q = QString::fromStdWString(sTexte);
        // While the user types, the text stays as it is, caret included.
        const bool bMeme = e && e->text() == q;
        const int nCurseur = e ? e->cursorPosition() : 0;
        if (currentIndex() != k) setCurrentIndex(k);
        if (e && e->text() != q) e->setText(q);
        if (e && bMeme) e->setCursorPosition(nCurseur);
        update();
    }

    void AfficheDeroulement(bool bOuvert, int64_t nPremiere) override {
        m_bParModele = true;
        if (bOuvert) QComboBox::showPopup();
        else QComboBox::hidePopup();
        m_bParModele = false;
        // After Qt's own scrolling, which brings the selected entry into view.
        if (bOuvert && nPremiere >= 0) AffichePremiere(nPremiere);
    }

    int64_t nPremiereVisible() const override {
        QAbstractItemView* l = view();
        if (!l->isVisible() || count() == 0) return -1;
        const QModelIndex i = l->indexAt(QPoint(0, 0));
        return i.isValid() ? i.row() : -1;
    }

    void AffichePremiere(int64_t n) override {
        if (n < 0 || n >= count()) return;
        view()->scrollTo(model()->index(static_cast<int>(n), modelColumn()), QAbstractItemView::PositionAtTop);
    }

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent*) override {
        // A greyed combo keeps an enabled widget: it is drawn greyed here.
        QStylePainter p(this);
        QStyleOptionComboBox o;
        initStyleOption(&o);
        if (m_bGrise) {
            o.state &= ~QStyle::State_Enabled;
            o.palette.setCurrentColorGroup(QPalette::Disabled);
        }
        p.drawComplexControl(QStyle::CC_ComboBox, o);
        p.drawControl(QStyle::CE_ComboBoxLabel, o);
    }

private:
    CChampCombo* pclCombo() const;
    void RemetSelection() {
        if (CChampCombo* c = pclCombo()) AfficheSelection(c->nGetSelection(), c->sValeurAffichee());
    }
    void Choix(int n);
    void Saisie(const QString& s);

    bool m_bGrise = false;
    bool m_bParModele = false;
};

// The controller of the combo's widget: leaving the entry area asks the
// combo whether it accepts the exit.
class CControleurCombo_QT : public CControleurChamp_QT {
public:
    using CControleurChamp_QT::CControleurChamp_QT;

    CChampCombo* pclCombo() const {
        CChamp* c = m_pclObjet ? m_pclObjet->pclCastToChamp() : nullptr;
        return dynamic_cast<CChampCombo*>(c);
    }

    int veQuandPerdFocus(const CInfoEveFocus& info) override {
        auto* e = static_cast<QFocusEvent*>(info.pEvenement);
        // The drop-down opening, or the window losing the activation, is no exit.
        if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return 1;
        if (CChampCombo* c = pclCombo()) {
            QPointer<QWidget> w(info.pDispatcher);
            c->SortieSaisieUtilisateur();
            if (!w) return 0;
        }
        return 1;
    }
};

CChampCombo* CVueCombo_QT::pclCombo() const {
    // The view is always made inside its dispatcher (pclCreeWidget), with
    // the combo's controller.
    auto* d = static_cast<const CQTDispatcher<CVueCombo_QT>*>(this);
    auto* c = static_cast<CControleurCombo_QT*>(d->pGetControleur());
    return c ? c->pclCombo() : nullptr;
}

void CVueCombo_QT::Choix(int n) {
    CChampCombo* c = pclCombo();
    if (!c || n < 0) return;
    // The code may close the window and delete this widget.
    QPointer<CVueCombo_QT> moi(this);
    c->SelectionUtilisateur(n);
    // A refused choice (greyed combo) leaves the entry shown as it was.
    if (moi) moi->RemetSelection();
}

void CVueCombo_QT::Saisie(const QString& s) {
    CChampCombo* c = pclCombo();
    QPointer<QLineEdit> e = lineEdit();
    if (!c || !e) return;
    // The combo, its modification code (refilling the entries, say) and
    // Qt's handlers of the entries' changes may set the line edit's text
    // again, which puts the caret at the end and drops the selected text:
    // both are put back when the text is still what the user typed.
    const int nCurseur = e->cursorPosition();
    const int nDebut = e->selectionStart();
    const int nLongueur = e->selectionLength();
    c->SaisieUtilisateur(CTString(s.toStdWString()));
    if (!e || e->text() != s) return;
    if (nLongueur <= 0) e->setCursorPosition(nCurseur);
    // A selection made leftwards keeps the caret at its start.
    else if (nCurseur == nDebut) e->setSelection(nDebut + nLongueur, -nLongueur);
    else e->setSelection(nDebut, nLongueur);
}

void CVueCombo_QT::showPopup() {
    CChampCombo* c = pclCombo();
    if (m_bParModele || !c) {
        QComboBox::showPopup();
        return;
    }
    // The combo opens it (AfficheDeroulement) after its opening code.
    if (c->bIsEnabled()) c->DerouleCombo();
}

void CVueCombo_QT::hidePopup() {
    CChampCombo* c = pclCombo();
    if (m_bParModele || !c) {
        QComboBox::hidePopup();
        return;
    }
    QPointer<CVueCombo_QT> moi(this);
    c->FermetureUtilisateur();
    if (!moi) return;
    // A drop-down the combo did not know open is closed all the same.
    if (view()->isVisible()) AfficheDeroulement(false, -1);
    // Qt reports the entry chosen after this closing: the choice runs the
    // closing code after its own codes. Without a choice (Escape, a click
    // elsewhere) the closing code runs once Qt is done with this event.
    QTimer::singleShot(0, this, [this] {
        if (CChampCombo* c = pclCombo()) c->ExecuteFermetureEnAttente();
    });
}

QWidget* pclCreeWidget(CChamp& champ, QWidget* pParent) {
    auto& combo = static_cast<CChampCombo&>(champ);
    auto* d = new CQTDispatcher<CVueCombo_QT>(pParent, new CControleurCombo_QT(&combo));
    d->Connecte(new CModeleLignes_QT(combo.Liste(), combo, d));
    combo.SetVueFamille(d);
    return d;
}

const CInscriptionVue s_vue(ID_COMBO, &pclCreeWidget);

} // namespace
