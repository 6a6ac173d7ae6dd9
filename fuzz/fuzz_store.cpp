// The preference store: the input is the bytes of its database file, opened
// and checked (a damaged or foreign file is moved aside), read, written and
// opened again; a write reported as saved must be there on the next opening.
#include <filesystem>

#include "FuzzFiles.h"
#include "FuzzRuntime.h"
#include "engine/services/prefs/SqlitePrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::fuzz::runtime();
    const std::filesystem::path folder = qel::fuzz::scratch() / "store";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = qel::fuzz::write_input("store/prefs.db", data, size);
    bool saved = false;
    {
        const std::unique_ptr<qel::PrefStore> store = qel::open_sqlite_store(path);
        for (const char* key : {"money", "levels", "sound", "1"}) {
            store->has_key(key);
            store->get_int(key);
            store->get_float(key);
            store->get_string(key);
        }
        saved = store->commit(qel::PrefBatch().set_int("money", 4321).set_string("2", "true")) &&
                store->unsaved_reason().empty();
    }
    const std::unique_ptr<qel::PrefStore> again = qel::open_sqlite_store(path);
    if (saved && (again->get_int("money") != 4321 || again->get_string("2") != "true")) __builtin_trap();
    return 0;
}
