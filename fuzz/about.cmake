# The banner decoder and header reader, fed arbitrary bytes.
zalindo_add_fuzzer(about ${CMAKE_CURRENT_LIST_DIR}/fuzz_about.cpp)
