/*
 * Builds, titles and shows the program's message boxes and questions. Each request first goes to
 * an optional interceptor, then to the project's own box procedure, then to the display callback
 * in gpfnAfficheBoite. nBoiteMessage is the entry point. It shows the box directly on the main
 * thread, or when no marshalling callback is set. Otherwise it runs the same work through
 * gpfnSurThreadPrincipal and rethrows any CXError on the calling thread. The helpers turn box
 * flags into button sets, default indices, custom box genres and confirmation results.
 * CDelaiTemporaire swaps the application's box delay for one scope.
 */
#include "drawing/CommandesDessin.h"
#include "frame/BoitesMessage.h"
#include "base/Texte.h"
#include "frame/CExe.h"
#include "windows/CFenPrincipale.h"
#include "windows/Questions.h"
#include <algorithm>
#include <cwctype>
#include <optional>

namespace kvboites {

// Display callback installed by the interface layer; while it is null, a box that neither the
// interceptor nor the project procedure handled ends with nRESULTAT_AUCUN or the no-input result.
int (*gpfnAfficheBoite)(STAffichageBoite& st) = nullptr;
// Runs a function on the interface thread; while it is null, nBoiteMessage shows boxes on
// whichever thread calls it.
void (*gpfnSurThreadPrincipal)(const std::function<void()>& fn) = nullptr;

std::vector<int> BoutonsDuJeu(uint32_t nFlags) { return ResultatsDuJeu(nFlags); }

int nIndiceBoutonParDefaut(uint32_t nFlags) {
    // DEFBUTTON3 is tested before DEFBUTTON2, then the index is clamped to the last button:
    // DEFBUTTON3 on a two-button set gives min(2, 1) = 1, and an empty set gives -1.
    int n = (nFlags & nMB_DEFBUTTON3) ? 2 : (nFlags & nMB_DEFBUTTON2) ? 1 : 0;
    return std::min(n, static_cast<int>(BoutonsDuJeu(nFlags).size()) - 1);
}

std::wstring sLibelleCompteARebours(const std::wstring& sLibelle, int nSecondes) {
    return kvtexte::Format(pszFORMAT_COMPTE_A_REBOURS, sLibelle.c_str(), nSecondes);
}

STGenreBoite GenrePersonnalise(uint32_t nFlags) {
    // Only these exact flag values match here, so any extra bit sends a combination on to the
    // generic rule below.
    switch (nFlags) {
    case 0x10: return {1, 1};
    case 0x34: return {2, 1};
    case 0x134: return {2, 2};
    case 0x30: return {4, 1};
    case 0x31: return {5, 1};
    case 0x131: return {5, 2};
    default: break;
    }
    uint32_t nJeu = nFlags & nMB_JEU;
    // Button sets matched here get genre 3 with a 1-based default: DEFBUTTON3 gives 3, DEFBUTTON2
    // gives 2, otherwise 1; every other set gets genre 0 with default 1.
    if (nJeu == nMB_OKCANCEL || nJeu == nMB_YESNOCANCEL)
        return {3, (nFlags & nMB_DEFBUTTON3) ? 3 : (nFlags & nMB_DEFBUTTON2) ? 2 : 1};
    return {0, 1};
}

uint32_t nFlagsConfirmer(int nDefaut) {
    // Defaults 0 and 2 each have their own flag values; any other default, 1 included, gets the
    // last value.
    switch (nDefaut) {
    case 0: return 0x133;
    case 2: return 0x233;
    default: return 0x33;
    }
}

int nResultatConfirmer(int nResultat) {
    if (nResultat == nID_YES) return 1;
    if (nResultat == nID_NO) return 0;
    // Any result other than Yes or No, including nRESULTAT_AUCUN, reads as 2.
    return 2;
}

std::wstring sSansCommandesDessin(const std::wstring& s) { return kvdessin::SansCommandes(std::wstring_view(s)); }

uint32_t nIconeQuestion(int nGenre) {
    switch (nGenre) {
    case 2: return nMB_ICONWARNING;
    case 3: return nMB_ICONINFORMATION;
    // Genres other than 2 and 3 all get the question icon.
    default: return nMB_ICONQUESTION;
    }
}

namespace {
// %1, %2... replaced by the arguments.
std::wstring sCompleteMessage(const std::wstring& s, const std::vector<std::wstring>& tab) {
    return sRemplaceMarques(s, [&](int n, std::wstring& sValeur) {
        // Marker numbers are 1-based: with two arguments %2 takes tab[1], while %3 is refused and
        // left as written.
        if (static_cast<size_t>(n) > tab.size()) return false;
        sValeur = tab[n - 1];
        return true;
    });
}
} // namespace

STQuestionBoite QuestionDepuis(const CQuestionExec& q, const std::vector<std::wstring>& tabArguments) {
    STQuestionBoite st;
    st.nIdentifiant = q.qwID;
    st.sMessage = sCompleteMessage(q.sMessage, tabArguments);
    st.nGenre = q.nGenre;
    for (const auto& b : q.tabBoutons) st.tabBoutons.push_back(b.sLibelle);
    // A question without buttons still gets one, so the view always has a button to return.
    if (st.tabBoutons.empty()) st.tabBoutons.push_back(L"OK");
    st.nDefaut = q.nDefaut;
    st.nAnnulation = q.nAnnulation;
    for (const auto& s : q.tabSaisies) st.tabSaisies.push_back({s.sLibelle, s.sValeurInitiale, 0});
    return st;
}

STQuestionBoite QuestionSaisie(const std::wstring& sMessage, std::vector<STSaisieBoite> tabSaisies) {
    STQuestionBoite st;
    st.sMessage = sMessage;
    st.nGenre = 1;
    // The default 1 and cancel 2 below follow the order of these two buttons.
    st.tabBoutons = {L"OK", L"Cancel"};
    st.nDefaut = 1;
    st.nAnnulation = 2;
    st.tabSaisies = std::move(tabSaisies);
    return st;
}

std::wstring sTitreBoite(const std::wstring& sExplicite, const std::wstring& sSuivant, CFenPrincipale* pclProprietaire,
                         const std::wstring& sNomProjet) {
    // Precedence: explicit title, then the title reserved for the next box, then the owner's title
    // or its name when the title is empty, and finally the project name.
    if (!sExplicite.empty()) return sExplicite;
    if (!sSuivant.empty()) return sSuivant;
    if (pclProprietaire) {
        const CTString& sTitre = pclProprietaire->Description().sTitre;
        std::wstring s = sTitre.empty() ? std::wstring(pclProprietaire->sGetNom()) : std::wstring(sTitre);
        // Only a title holding the escape character (27) goes through the drawing-command
        // stripper.
        return s.find(wchar_t(27)) != std::wstring::npos ? sSansCommandesDessin(s) : s;
    }
    return sNomProjet;
}

// The delay in force (0 without an application) is saved before the new one is set, so the
// destructor restores exactly it; without gpclExe neither does anything.
CDelaiTemporaire::CDelaiTemporaire(int nMs) : m_nAvant(gpclExe ? gpclExe->nGetDelaiBoites() : 0) {
    if (gpclExe) gpclExe->SetDelaiBoites(nMs);
}

CDelaiTemporaire::~CDelaiTemporaire() {
    if (gpclExe) gpclExe->SetDelaiBoites(m_nAvant);
}

namespace {

// The project's own message box: its result, or -1 when it cannot be run.
int nBoitePersonnalisee(IVM* piVM, const STAffichageBoite& st) {
    if (!piVM) return nRESULTAT_AUCUN;
    STGenreBoite g = GenrePersonnalise(st.nFlags);
    int nResultat = 0;
    // The procedure gets title, message, genre and default as text; a nonzero return means it
    // could not run, and the caller then falls back to the display callback.
    if (piVM->nExecuteProcedureNommee(L"KorvelMessageBox", {st.sTitre, st.sMessage, std::to_wstring(g.nGenre), std::to_wstring(g.nDefaut)},
                                      nResultat) != 0)
        return nRESULTAT_AUCUN;
    return nResultat;
}

int nBoiteSurThreadPrincipal(STDemandeBoite& d, bool bAutreThread) {
    CExe* exe = gpclExe;
    IIntercepteurBoites* piIntercepteur = exe ? exe->piGetIntercepteurBoites() : nullptr;

    STAffichageBoite st;
    st.nFlags = d.nFlags;
    st.bAutreThread = bAutreThread;
    st.pQuestion = d.pQuestion;
    st.sImage = d.sImage;
    // Owner: the given window, else the window of the running code.
    CFenPrincipale* pclProprietaire = d.pclProprietaire;
    if (!pclProprietaire && exe && exe->pclGetObjetCourant()) pclProprietaire = exe->pclGetObjetCourant()->vpclGetFenPrincipale();
    // An owner that is no longer an open window is dropped, so the box gets no owner and its title
    // skips to the project name.
    if (pclProprietaire && (!exe || !exe->bEstFenOuverte(pclProprietaire))) pclProprietaire = nullptr;
    st.pclProprietaire = pclProprietaire;
    st.sTitre = sTitreBoite(d.sTitre, exe ? exe->sGetTitreSuivant() : std::wstring(), pclProprietaire,
                            exe ? exe->pszGetNomProjet() : std::wstring());
    // The title set for the next box served this one, whatever happens to it.
    if (exe) exe->SetTitreSuivant(std::wstring());
    st.sMessage = d.pQuestion ? d.pQuestion->sMessage : d.sMessage;
    if (st.sMessage.size() > nLONGUEUR_MAX_MESSAGE) st.sMessage.resize(nLONGUEUR_MAX_MESSAGE);
    // Written back so the question and the shown box carry the same truncated text.
    if (d.pQuestion) d.pQuestion->sMessage = st.sMessage;
    st.nDelaiMs = exe ? exe->nGetDelaiBoites() : 0;

    STBoiteMessage vue;
    vue.nFlags = st.nFlags;
    // 0 for a plain message, -1 for a question without input fields, -2 for one with fields.
    vue.nGenre = !d.pQuestion ? 0 : d.pQuestion->tabSaisies.empty() ? -1 : -2;
    vue.pszTitre = st.sTitre.c_str();
    vue.pszMessage = st.sMessage.c_str();
    // The interceptor edits this copy of the field values; they return to the question only when
    // it answers the box itself.
    std::vector<std::wstring> tabSaisies;
    if (d.pQuestion) {
        vue.pBoutons = &d.pQuestion->tabBoutons;
        for (const auto& s : d.pQuestion->tabSaisies) tabSaisies.push_back(s.sValeur);
        if (!tabSaisies.empty()) vue.pSaisies = &tabSaisies;
    }

    // The interceptor answers first.
    if (piIntercepteur) {
        int nResultat = 0;
        std::wstring sErreur;
        switch (piIntercepteur->ePropose(vue, nResultat, sErreur)) {
        case eBOITE_REPONDUE:
            if (d.pQuestion)
                for (size_t i = 0; i < tabSaisies.size() && i < d.pQuestion->tabSaisies.size(); ++i)
                    d.pQuestion->tabSaisies[i].sValeur = tabSaisies[i];
            piIntercepteur->Resultat(vue, nResultat);
            return nResultat;
        case eBOITE_ERREUR:
            // Reported to the program by the language function, in the
            // interceptor's own words.
            throw CXError(KVOBJ_MODULE, 10003, {sErreur}, sErreur);
        case eBOITE_MONTREE:
            break;
        }
    }

    int nResultat = nRESULTAT_AUCUN;
    // The project's own box serves plain messages only, and only when the application enables
    // custom boxes; a VM given with the request is used before the application's.
    if (!d.pQuestion && exe && exe->bMsgBoxPersonalisees()) nResultat = nBoitePersonnalisee(d.piVM ? d.piVM : exe->piGetVM(), st);
    if (nResultat == nRESULTAT_AUCUN && gpfnAfficheBoite) nResultat = gpfnAfficheBoite(st);
    // A question with input fields that nothing displayed gets its own result, distinct from
    // nRESULTAT_AUCUN.
    if (nResultat == nRESULTAT_AUCUN && d.pQuestion && !d.pQuestion->tabSaisies.empty()) nResultat = nRESULTAT_AUCUN_SAISIE;
    // The interceptor hears the final result even when it let the box be shown or nothing showed
    // it.
    if (piIntercepteur) piIntercepteur->Resultat(vue, nResultat);
    return nResultat;
}

} // namespace

int nBoiteMessage(STDemandeBoite& d) {
    if (!gpclExe) return nRESULTAT_AUCUN;
    // Without an application there is nothing to show or own the box.
    if (gpclExe->bEstThreadPrincipal() || !gpfnSurThreadPrincipal) return nBoiteSurThreadPrincipal(d, false);
    // Built and shown on the interface thread; an error comes back here.
    int nResultat = nRESULTAT_AUCUN;
    std::optional<CXError> erreur;
    // The lambda captures locals by reference, so this relies on gpfnSurThreadPrincipal running it
    // before returning.
    gpfnSurThreadPrincipal([&] {
        try {
            nResultat = nBoiteSurThreadPrincipal(d, true);
        } catch (const CXError& e) {
            // Only CXError is carried back; it is rethrown below on the requesting thread.
            erreur = e;
        }
    });
    if (erreur) throw *erreur;
    return nResultat;
}

} // namespace kvboites
