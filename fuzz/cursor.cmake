# The animated cursor file reader; seeds in corpus/cursor are made by scripts/make_cursor.py --corpus.
zalindo_add_fuzzer(cursor ${CMAKE_CURRENT_LIST_DIR}/fuzz_cursor.cpp)
