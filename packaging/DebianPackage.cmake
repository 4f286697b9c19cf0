# The Debian package: `cmake --build --preset default --target package` writes framlet_VERSION_ARCH.deb into
# the build folder, with everything `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME framlet)
set(CPACK_PACKAGE_VENDOR "Framlet developers")
set(CPACK_PACKAGE_CONTACT "Framlet developers <dev@framlet.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "frame size, length and frame rate of AVS scripts and video files")
set(CPACK_PACKAGE_DESCRIPTION "\
Framlet tells you four things about a video clip: its frame width, frame height,
length in frames and exact frame rate, in a small window or, with framlet-info,
in a terminal (as text or JSON, for one file or thousands).
.
It is made for AVS (AviSynth) scripts, which it evaluates without rendering a
frame. It also reads AVI files from their headers only, and any container that
FFmpeg's libavformat recognises (Matroska, WebM, MP4, MOV, MPEG-TS, ...).")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Dependencies: dpkg-shlibdeps reads them off the libraries the programs link (Qt's X11 platform plugin
# comes with libqt6gui6).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# FFmpeg's libraries are loaded when the first media file is opened, not linked, so dpkg-shlibdeps cannot
# see them: AVI files and scripts need none, and without them a media file's failure names the packages.
# Debian names each package after the library and its major version, the one the headers were written for.
set(libavPackages "")
foreach(library libavutil libavcodec libavformat)
  string(REGEX MATCH "^[0-9]+" major "${LIBAV_${library}_VERSION}")
  if(NOT major)
    message(FATAL_ERROR "The version of ${library} is unknown: the package cannot recommend it")
  endif()
  list(APPEND libavPackages ${library}${major})
endforeach()
list(JOIN libavPackages ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)

include(CPack)
