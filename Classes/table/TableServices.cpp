/*
 * Keeps the installed services in one atomic pointer; the release store and acquire load let
 * another thread see the object fully built.
 */
#include "Classes/table/TableServices.h"

#include <atomic>

namespace {

NoTableServices g_none;
std::atomic<ITableServices*> g_installed{nullptr};

}  // namespace

ITableServices* TableServices::get() {
    ITableServices* services = g_installed.load(std::memory_order_acquire);
    return services != nullptr ? services : &g_none;
}

void TableServices::install(ITableServices* services) { g_installed.store(services, std::memory_order_release); }
