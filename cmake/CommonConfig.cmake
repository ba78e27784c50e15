# SPDX-License-Identifier: GPL-3.0-or-later
# Flags shared by every target of the project.
add_library(tillmark_flags INTERFACE)
target_compile_features(tillmark_flags INTERFACE cxx_std_20)
target_compile_options(tillmark_flags INTERFACE -Wall -Wextra -pedantic -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor)
target_compile_definitions(tillmark_flags INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_CONTEXTLESS_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS
    _GLIBCXX_ASSERTIONS)
if(TILLMARK_WERROR)
    target_compile_options(tillmark_flags INTERFACE -Werror)
endif()
if(TILLMARK_SPLIT_DEBUG)
    # Symbols for the debug file that the package build splits off (ui/CMakeLists.txt).
    target_compile_options(tillmark_flags INTERFACE -g)
endif()
if(TILLMARK_SANITIZE)
    target_compile_options(tillmark_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(tillmark_flags INTERFACE -fsanitize=address,undefined)
endif()
if(TILLMARK_FUZZ)
    target_compile_options(tillmark_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(tillmark_flags INTERFACE -fsanitize=address,undefined)
endif()
