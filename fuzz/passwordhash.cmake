# The Argon2id hash string read from the settings file (the deletion password).
zalindo_add_fuzzer(passwordhash ${CMAKE_CURRENT_LIST_DIR}/passwordhash_fuzz.cpp)
