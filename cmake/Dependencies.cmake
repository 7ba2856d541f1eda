# Every library of the stack as an imported or interface target, found once here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(XEXTENSIONS REQUIRED IMPORTED_TARGET xext xtst xrandr)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core net base)
add_library(sorvane_wx INTERFACE)
target_include_directories(sorvane_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(sorvane_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(sorvane_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(sorvane_wx INTERFACE ${wxWidgets_LIBRARIES})

# SQLCipher only: linking libsqlite3 as well would let its unencrypted symbols win.
pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)

# Drawing, text layout, image codecs and compression (reports and the workload programs).
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-png)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)

# The PDF writer: a private fontconfig configuration behind pango, and qpdf for encryption and
# embedded files.
pkg_check_modules(PANGOFC REQUIRED IMPORTED_TARGET pangoft2 fontconfig)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)

# The results upload over HTTPS.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
