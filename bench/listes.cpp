// A million rows in a list box: adding them through the language's glue,
// the memory they take, sorting them and searching the sorted list, each
// beside what a program would otherwise use (std::vector<std::string>,
// Qt's item models, std::sort and std::lower_bound with the same
// collation).
#include "Ratio.h"
#include "base/ComparaisonTexte.h"
#include "controls/lists/CChampListe.h"
#include "frame/CComposanteOBJ.h"
#include "frame/Execution.h"
#include "kv/tables.h"
#include "vm/InfoLocale.h"
#include <QStandardItemModel>
#include <QStringListModel>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The glue entry point the language calls to add a row. It takes a call record, the component, and
// a null-terminated array of pointers to the arguments.
extern "C" int KSL_ListeAjoute_0(STKSAppel*, CComposanteOBJ*, void**);

namespace {

// Every benchmark works on these same rows. The per-row memory counters divide by this count.
constexpr int nLIGNES = 1000000;

// Town-like rows of 8 to 20 characters, in random order.
const std::vector<std::wstring>& Textes() {
    // Built once, on first use, from a fixed seed (7), so every benchmark and every run gets the
    // same rows in the same order.
    static const std::vector<std::wstring> v = [] {
        const wchar_t* debuts[] = {L"Saint-", L"Mont", L"Ville", L"Bourg", L"Port-", L"Val-", L"Château", L"Pont-"};
        const wchar_t* fins[] = {L"lès-Bains", L"sur-Mer", L"neuve", L"Étienne", L"d'Arc", L"fort", L"aux-Chênes", L"roux"};
        std::mt19937 g(7);
        std::vector<std::wstring> t;
        t.reserve(nLIGNES);
        for (int i = 0; i < nLIGNES; ++i)
            t.push_back(std::wstring(debuts[g() % 8]) + fins[g() % 8] + L" " + std::to_wstring(g() % 100000));
        return t;
    }();
    return v;
}

// Bytes the glibc allocator has handed out and not yet freed. The difference between two readings
// is what the code between them kept on the heap.
size_t nTas() { return mallinfo2().uordblks; }

IInfoLocale& Collation() {
    // Runs once. LC_ALL is set to C before the locale service is first created, and the service is
    // then installed as the module's locale, so the list's own comparisons and nCompare below go
    // through one collation.
    static IInfoLocale& i = [&]() -> IInfoLocale& {
        setenv("LC_ALL", "C", 1);
        CInfoLocale& c = CInfoLocale::Instance();
        CInformationDLL::s_pInfoLocale = static_cast<IInfoLocale*>(&c);
        return c;
    }();
    return i;
}

int nCompare(const std::u16string& a, const std::u16string& b) {
    // Uses nCMPT_DEFAUT (case and accents ignored), the comparison a list uses without a sort
    // option, so both sides of each sort and search pair order rows alike.
    return Collation().nCompareTexte(a.data(), a.size(), b.data(), b.size(), nCMPT_DEFAUT);
}

// ---------------------------------------------------------------- adding

void AjoutListeGlue(benchmark::State& st) {
    const auto& t = Textes();
    CComposanteOBJ compo;
    double nOctets = 0;
    for (auto _ : st) {
        // The heap is read before the list is created and again after the last row, before its
        // release, so the count covers the list and its rows. For example, 64,000,000 bytes kept
        // for 1,000,000 rows gives 64 bytes per row.
        const size_t nAvant = nTas();
        auto* l = new CChampListe();
        CObjetAPCodeOBJ* o = l;
        STKSAppel appel;  // no virtual machine: the result is dropped
        for (const std::wstring& s : t) {
            const wchar_t* psz = s.c_str();
            // The glue reads its arguments through pointers: first the list as its object pointer,
            // then the text pointer. The null ends the array.
            void* args[] = {&o, &psz, nullptr};
            KSL_ListeAjoute_0(&appel, &compo, args);
        }
        nOctets = static_cast<double>(nTas() - nAvant) / nLIGNES;
        // Only the release is left out of the timing. The counter keeps the value from the last
        // iteration.
        st.PauseTiming();
        l->nRelease();
        st.ResumeTiming();
    }
    st.counters["bytes_per_row"] = nOctets;
}

void AjoutVectorString(benchmark::State& st) {
    const auto& t = Textes();
    double nOctets = 0;
    for (auto _ : st) {
        const size_t nAvant = nTas();
        auto* v = new std::vector<std::string>();
        for (const std::wstring& s : t) {
            // The same wide text given, kept as UTF-8.
            std::string u;
            u.reserve(s.size());
            for (wchar_t c : s) {
                // Example: 'é' (U+00E9) is below 0x800, so it becomes the two bytes 0xC3 0xA9.
                if (c < 0x80) u += static_cast<char>(c);
                else if (c < 0x800) u += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
                else u += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
            }
            v->push_back(std::move(u));
        }
        nOctets = static_cast<double>(nTas() - nAvant) / nLIGNES;
        st.PauseTiming();
        delete v;
        st.ResumeTiming();
    }
    st.counters["bytes_per_row"] = nOctets;
}

void AjoutQStringListModel(benchmark::State& st) {
    const auto& t = Textes();
    double nOctets = 0;
    for (auto _ : st) {
        const size_t nAvant = nTas();
        auto* m = new QStringListModel();
        for (const std::wstring& s : t) {
            const int n = m->rowCount();
            // Each row is inserted empty at the end of the model, then given its text through the
            // index of that new row.
            m->insertRows(n, 1);
            m->setData(m->index(n), QString::fromWCharArray(s.c_str(), static_cast<qsizetype>(s.size())));
        }
        nOctets = static_cast<double>(nTas() - nAvant) / nLIGNES;
        st.PauseTiming();
        delete m;
        st.ResumeTiming();
    }
    st.counters["bytes_per_row"] = nOctets;
}

void AjoutQStandardItemModel(benchmark::State& st) {
    const auto& t = Textes();
    double nOctets = 0;
    for (auto _ : st) {
        const size_t nAvant = nTas();
        auto* m = new QStandardItemModel();
        for (const std::wstring& s : t)
            m->appendRow(new QStandardItem(QString::fromWCharArray(s.c_str(), static_cast<qsizetype>(s.size()))));
        nOctets = static_cast<double>(nTas() - nAvant) / nLIGNES;
        st.PauseTiming();
        delete m;
        st.ResumeTiming();
    }
    st.counters["bytes_per_row"] = nOctets;
}

// ---------------------------------------------------------------- sorting and searching

void TriListe(benchmark::State& st) {
    Collation();
    for (auto _ : st) {
        // The list is filled with timing paused, so only ListeTrieEx is measured. A fresh list
        // each iteration means every sort starts from the random order.
        st.PauseTiming();
        CChampListe l;
        for (const std::wstring& s : Textes()) l.xnListeAjoute(Utf16(s));
        st.ResumeTiming();
        l.ListeTrieEx(3, -1);
    }
}

void TriStdSort(benchmark::State& st) {
    Collation();
    for (auto _ : st) {
        st.PauseTiming();
        std::vector<std::u16string> v;
        v.reserve(nLIGNES);
        for (const std::wstring& s : Textes()) v.push_back(Utf16(s));
        st.ResumeTiming();
        std::sort(v.begin(), v.end(), [](const std::u16string& a, const std::u16string& b) { return nCompare(a, b) < 0; });
    }
}

// 10,000 exact searches of rows that exist, on the sorted list.
constexpr int nRECHERCHES = 10000;

void RechercheListe(benchmark::State& st) {
    Collation();
    // Built and sorted on the first call only, then kept for every later run, so only the searches
    // are timed.
    static CChampListe* l = [] {
        auto* p = new CChampListe();
        p->SetTriee(true);
        for (const std::wstring& s : Textes()) p->xnListeAjoute(Utf16(s));
        p->ListeTrieEx(3, -1);
        return p;
    }();
    std::vector<std::u16string> cles;
    // Keys are every 97th row. At i = 9,999 the index is 969,903, still below 1,000,000, so each
    // key is a row that exists.
    for (int i = 0; i < nRECHERCHES; ++i) cles.push_back(Utf16(Textes()[static_cast<size_t>(i) * 97]));
    for (auto _ : st) {
        int64_t n = 0;
        // The found indices are summed and passed to DoNotOptimize, so the searches are not
        // dropped as unused work.
        for (const auto& c : cles) n += l->nListeCherche(c, nCHERCHE_EXACT, 0);
        benchmark::DoNotOptimize(n);
    }
}

void RechercheLowerBound(benchmark::State& st) {
    Collation();
    static std::vector<std::u16string> v = [] {
        std::vector<std::u16string> t;
        for (const std::wstring& s : Textes()) t.push_back(Utf16(s));
        std::sort(t.begin(), t.end(), [](const std::u16string& a, const std::u16string& b) { return nCompare(a, b) < 0; });
        return t;
    }();
    std::vector<std::u16string> cles;
    for (int i = 0; i < nRECHERCHES; ++i) cles.push_back(Utf16(Textes()[static_cast<size_t>(i) * 97]));
    for (auto _ : st) {
        int64_t n = 0;
        for (const auto& c : cles) {
            auto it = std::lower_bound(v.begin(), v.end(), c, [](const std::u16string& a, const std::u16string& b) { return nCompare(a, b) < 0; });
            // lower_bound only gives the first row not less than the key. The equality check makes
            // it an exact search, and -1 counts a miss.
            n += (it != v.end() && nCompare(*it, c) == 0) ? it - v.begin() : -1;
        }
        benchmark::DoNotOptimize(n);
    }
}

// Fixed iteration counts keep the million-row builds to a few runs. The library adds
// "/iterations:N" to these names, and main must repeat that suffix.
BENCHMARK(AjoutListeGlue)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AjoutVectorString)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AjoutQStringListModel)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(AjoutQStandardItemModel)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TriListe)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TriStdSort)->Unit(benchmark::kMillisecond)->Iterations(1);
// No fixed count here: the library chooses how many times to repeat the 10,000 searches.
BENCHMARK(RechercheListe)->Unit(benchmark::kMillisecond);
BENCHMARK(RechercheLowerBound)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Each pair names ours first and the baseline second, exactly as reported. A name that matches
    // no run reads as a time of 0, and its ratio line is left out.
    return kvbench::Main(argc, argv,
                         {{"AjoutListeGlue/iterations:3", "AjoutVectorString/iterations:3"},
                          {"AjoutListeGlue/iterations:3", "AjoutQStringListModel/iterations:1"},
                          {"AjoutListeGlue/iterations:3", "AjoutQStandardItemModel/iterations:1"},
                          {"TriListe/iterations:1", "TriStdSort/iterations:1"},
                          {"RechercheListe", "RechercheLowerBound"}});
}
