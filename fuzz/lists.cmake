# The high-score list files: parsing, sorting, entering a result and writing back.
zalindo_add_fuzzer(lists ${CMAKE_CURRENT_LIST_DIR}/fuzz_lists.cpp)
