// The gateway's mark list: the JSON text of the service data read into the array handed out
// to callers. Every element handed out is freed again, as a caller does.
#include "UserAuthParser.h"
#include "fuzz_support.h"

// The filling side of the store, as a writer of the service data would be.
struct UserAuthFiller {
    static void MarkJson(CUserAuthParser& store, std::string json) { store.m_markListJson = std::move(json); }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CUserAuthParser store;
    UserAuthFiller::MarkJson(store, std::string(reinterpret_cast<const char*>(data), size));
    auth::T_MarkItem* items = nullptr;
    int count = 0;
    if (store.ParseMarkList(items, count) && (count < 0 || (count > 0 && !items)))
        __builtin_trap();
    delete[] items;
    return 0;
}
