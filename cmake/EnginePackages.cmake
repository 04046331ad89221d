# The libraries the engine's layers link, found once for the main build and the fuzz build alike.
# scripts/setup installs their Debian packages.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
# Drawing: cairo, pango and gdk-pixbuf behind the GDI+ layer.
pkg_check_modules(DRAWING REQUIRED IMPORTED_TARGET cairo pangocairo gdk-pixbuf-2.0 fontconfig)
# Windows: Xlib (with the shape extension of Xext and the colour cursors of Xcursor), drawn on with cairo-xlib.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xext xcursor cairo-xlib)
# The ZIP container of schematics: zlib's DEFLATE through minizip.
pkg_check_modules(ZIP REQUIRED IMPORTED_TARGET minizip zlib)
# SVG text of the SVG component: read with pugixml, drawn by our own code.
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# MPEG audio files: libmpg123's feeder interface.
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
# The Ruby interpreter of the Ruby code components.
pkg_check_modules(RUBY REQUIRED IMPORTED_TARGET ruby-3.1)
# Stand-alone audio devices: PortAudio's ALSA and JACK host APIs.
pkg_check_modules(PORTAUDIO REQUIRED IMPORTED_TARGET portaudio-2.0)
# MIDI devices: the ALSA sequencer and its MIDI event codec.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# HTTP GET and POST components: its headers only, the library is opened at the first HTTP call
# (components/io/network/LibCurlOnDemand.cpp).
pkg_check_modules(CURL REQUIRED libcurl)

# Links each package into the lowest layer that uses it, for the layers made with <prefix>.
function(quillmere_link_engine_packages prefix)
  target_link_libraries(${prefix}_platform_objects PUBLIC Threads::Threads ${CMAKE_DL_LIBS} PkgConfig::DRAWING
                        PkgConfig::PORTAUDIO PkgConfig::ALSA)
  target_link_libraries(${prefix}_window_objects PUBLIC PkgConfig::X11)
  target_link_libraries(${prefix}_modules_objects PUBLIC PkgConfig::ZIP)
  target_link_libraries(${prefix}_midiaudio_objects PUBLIC PkgConfig::MPG123)
  target_link_libraries(${prefix}_frontpanel_objects PUBLIC PkgConfig::PUGIXML)
  target_include_directories(${prefix}_network_objects PUBLIC ${CURL_INCLUDE_DIRS})
  target_link_libraries(${prefix}_ruby_objects PUBLIC PkgConfig::RUBY)
endfunction()
