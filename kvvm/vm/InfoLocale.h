// The host's locale service (Execution(3053, eIVM_INFO_LOCALE)): texts
// compare on ICU collation, in the collation of the process's locale.
#pragma once
#include "kv/locale.h"
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

struct UCollator;

class CInfoLocale final : public IInfoLocale {
public:
    // The process-wide instance, created on first use; the locale is read
    // from the environment then. Collators open on the first comparison
    // that needs them, so creating the instance costs nothing at start-up.
    static CInfoLocale& Instance();

    int nCompareTexte(const char16_t* pA, size_t nA, const char16_t* pB, size_t nB, uint32_t nFlags) override;
    const char* pszCollation() override;

    CInfoLocale(const CInfoLocale&) = delete;
    CInfoLocale& operator=(const CInfoLocale&) = delete;
    ~CInfoLocale();

private:
    CInfoLocale();
    // The collator for the case and accent flags of nFlags, opened on first
    // use; null when ICU cannot open any collator.
    UCollator* pCollateur(uint32_t nFlags);
    UCollator* pOuvreCollateur(uint32_t nCle) const;

    std::string m_sLocale;     // ICU locale identifier, "" for the root collation
    std::string m_sCollation;  // the collation's name, for messages, set once
    std::once_flag m_nomCollation;
    std::mutex m_mutex;        // serialises the opening of collators
    // One collator per combination of the flags that change the collator's
    // attributes (case, accents), never modified once published.
    std::array<std::atomic<UCollator*>, 4> m_apCollateurs{};
};
