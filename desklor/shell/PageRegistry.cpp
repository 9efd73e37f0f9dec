/*
 * Keeps one factory per page kind in a process-wide array, filled by the family functions and read
 * when a page is created.
 */
#include "shell/PageRegistry.h"

#include <array>
#include <mutex>

#include "pages/PageBase.h"
#include "shell/PageFamilies.h"

namespace {

std::array<PageFactory, size_t(PageKind::Count)>& Factories()
{
    // Built on first use, so registration does not depend on the order in which static objects are
    // initialised.
    static std::array<PageFactory, size_t(PageKind::Count)> factories;
    return factories;
}

}  // namespace

void RegisterPageFactory(PageKind kind, PageFactory factory)
{
    if (kind < PageKind::Count)
        Factories()[size_t(kind)] = std::move(factory);
}

CDlgCurPageNumber* CreateRegisteredPage(PageKind kind)
{
    if (kind >= PageKind::Count || !Factories()[size_t(kind)])
        return nullptr;
    return Factories()[size_t(kind)]();
}

void RegisterPageFamilies()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (void (*registerFamily)() : kPageFamilies)
            registerFamily();
    });
}
